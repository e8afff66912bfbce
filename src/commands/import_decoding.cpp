// Import decoding over glibc's iconv.
#include "commands/import_decoding.hpp"

#include "commands/file_io.hpp"

#include <iconv.h>

#include <cerrno>
#include <system_error>

namespace sorvane {
namespace {

// One iconv conversion descriptor, closed when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`. On an invalid or incomplete sequence, `on_invalid` decides:
  // it returns false to stop (the conversion fails) or true after skipping bytes.
  // Returns 0 or the errno of the failure.
  template <typename OnInvalid>
  int convert(std::string_view in, std::string& out, OnInvalid on_invalid) {
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[16384];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t rc = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (rc != static_cast<size_t>(-1)) continue;
      int error = errno;
      if (error == E2BIG) continue;
      if (error != EILSEQ && error != EINVAL) return error;
      if (!on_invalid(src, left, out)) return error;
    }
    // Flush any shift state (none for these encodings, but cheap).
    char* dst = buf;
    size_t room = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    return 0;
  }

 private:
  iconv_t cd_;
};

Status failure(std::string message) { return Status::failure(std::move(message)); }

Result<std::string> decode_utf16(std::string_view units, const char* encoding) {
  if (units.size() % 2 != 0) units.remove_suffix(1);
  Converter converter("UTF-8", encoding);
  if (!converter.ok()) return failure(std::system_category().message(errno));
  std::string text;
  int error = converter.convert(units, text, [](char*&, size_t&, std::string&) { return false; });
  if (error == EILSEQ || error == EINVAL) return failure(kBadUtf16Message);
  if (error != 0) return failure(std::system_category().message(error));
  return text;
}

Result<std::string> decode_windows_1256(std::string_view bytes) {
  Converter converter("UTF-8", "WINDOWS-1256");
  if (!converter.ok()) return failure(std::system_category().message(errno));
  std::string text;
  // A byte that has no character in the code page becomes U+FFFD.
  int error = converter.convert(bytes, text, [](char*& src, size_t& left, std::string& out) {
    out += "\xEF\xBF\xBD";
    ++src;
    --left;
    return true;
  });
  if (error != 0) return failure(std::system_category().message(error));
  return text;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

Result<std::string> decode_import_bytes(std::string_view bytes) {
  if (bytes.size() >= 3 && starts_with(bytes, "\xEF\xBB\xBF")) {
    std::string_view rest = bytes.substr(3);
    if (!is_well_formed_utf8(rest)) return failure(kBadUtf8Message);
    return std::string(rest);
  }
  if (bytes.size() >= 2 && starts_with(bytes, "\xFF\xFE")) return decode_utf16(bytes.substr(2), "UTF-16LE");
  if (bytes.size() >= 2 && starts_with(bytes, "\xFE\xFF")) return decode_utf16(bytes.substr(2), "UTF-16BE");
  if (is_well_formed_utf8(bytes)) return std::string(bytes);
  return decode_windows_1256(bytes);
}

}  // namespace sorvane
