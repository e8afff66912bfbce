// Deriving and keeping the installation code.
#include "paths/installation_code.hpp"

#include "util/whole_file.hpp"

#include "util/atomic_file.hpp"
#include "util/text.hpp"

#include <sodium.h>

#include <cerrno>


namespace sorvane {
namespace fs = std::filesystem;

namespace {

constexpr size_t kIdBytes = 16;

// The file's text, or "" when it cannot be read.
std::string read_file(const fs::path& path) {
  Result<std::string> text = read_file_bytes(path);
  return text.ok() ? std::move(text).value() : "";
}

// The id as 32 lower-case hexadecimal characters; false when the text is anything else.
bool parse_id(const std::string& text, unsigned char (&id)[kIdBytes]) {
  std::string hex = trim_unicode_space(text);
  size_t length = 0;
  return hex.size() == 2 * kIdBytes &&
         sodium_hex2bin(id, kIdBytes, hex.data(), hex.size(), nullptr, &length, nullptr) == 0 &&
         length == kIdBytes;
}

std::string machine_id() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = trim_unicode_space(read_file(path));
    if (!id.empty()) return id;
  }
  return "";
}

}  // namespace

Result<std::string> installation_code(const fs::path& app_data_dir) {
  if (sodium_init() < 0) return Status::failure("تعذر تهيئة مكتبة التشفير");
  fs::path file = app_data_dir / kInstallationIdFile;
  unsigned char id[kIdBytes];
  if (!parse_id(read_file(file), id)) {
    randombytes_buf(id, sizeof id);
    char hex[2 * kIdBytes + 1];
    sodium_bin2hex(hex, sizeof hex, id, sizeof id);
    std::string content = std::string(hex) + "\n";
    // A damaged file (never a valid one) is replaced; a file another start has just
    // created wins over ours.
    std::error_code ec;
    bool damaged = fs::exists(fs::symlink_status(file, ec));
    Status written = damaged ? write_file_atomically(file, content, 0600)
                             : create_file_exclusively(file, content, 0600);
    if (!damaged && written.error_number() == EEXIST) {
      if (!parse_id(read_file(file), id)) return Status::failure("تعذر قراءة رمز الجهاز من " + file.string());
    } else if (!written.ok()) {
      return Status::failure("تعذر حفظ رمز الجهاز في " + file.string() + ": " + written.message());
    }
  }

  std::string machine = machine_id();
  unsigned char hash[8];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(machine.data()), machine.size(), id,
                     sizeof id);
  // 50 bits in ten characters.
  unsigned long long bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | hash[i];
  std::string code;
  for (int i = 0; i < 10; ++i) {
    if (i == 5) code.push_back('-');
    code.push_back(kInstallationCodeAlphabet[(bits >> (59 - 5 * i)) & 0x1F]);
  }
  return code;
}

}  // namespace sorvane
