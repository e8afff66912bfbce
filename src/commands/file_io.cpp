// Whole-file reads, atomic writes, UTF-8 validation and trimming.
#include "commands/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

std::string errno_text(int error) { return std::system_category().message(error); }

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

mode_t current_umask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string read_file_bytes(const fs::path& path, std::string& out, int* error_number) {
  out.clear();
  auto fail = [&](int error) {
    if (error_number) *error_number = error;
    out.clear();
    return errno_text(error);
  };
  if (error_number) *error_number = 0;
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return fail(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    out.reserve(static_cast<size_t>(info.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return "";
}

std::string write_file_atomically(const fs::path& requested, std::string_view content) {
  // Write beside the real file when the name is a symbolic link, so the link stays.
  fs::path path = requested;
  std::error_code ec;
  if (fs::is_symlink(requested, ec)) {
    fs::path resolved = fs::canonical(requested, ec);
    if (!ec) path = resolved;
  }

  mode_t mode = 0666 & ~current_umask();
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return errno_text(EISDIR);
    // Replacing by rename would get past a read-only file; refuse as opening it would.
    if (::access(path.c_str(), W_OK) != 0) return errno_text(errno);
    mode = existing.st_mode & 07777;
  } else if (errno != ENOENT) {
    return errno_text(errno);
  }

  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  Fd file{::mkstemp(temp.data())};
  if (file.fd < 0) return errno_text(errno);
  auto fail = [&](int error) {
    ::unlink(temp.c_str());
    return errno_text(error);
  };
  if (!write_all(file.fd, content)) return fail(errno);
  if (::fchmod(file.fd, mode) != 0) return fail(errno);
  if (::fsync(file.fd) != 0) return fail(errno);
  int closed = ::close(file.fd);
  file.fd = -1;
  if (closed != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  // Make the rename itself durable; a failure here loses nothing that was there.
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
  return "";
}

bool is_valid_utf8(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned min_second = 0x80, max_second = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) min_second = 0xA0;  // overlong
      if (c == 0xED) max_second = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) min_second = 0x90;  // overlong
      if (c == 0xF4) max_second = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (i + len > n) return false;
    auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < min_second || second > max_second) return false;
    for (size_t k = 2; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

namespace {

// Length of the white-space character that starts (or, backwards, ends) at `i`.
size_t white_space_at(std::string_view s, size_t i, bool backwards) {
  static constexpr std::string_view kSpaces[] = {
      " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
      "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
      "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80"};
  for (std::string_view w : kSpaces) {
    if (!backwards) {
      if (s.substr(i, w.size()) == w) return w.size();
    } else if (i >= w.size() && s.substr(i - w.size(), w.size()) == w) {
      return w.size();
    }
  }
  return 0;
}

}  // namespace

std::string trim_white_space(std::string_view s) {
  size_t begin = 0, end = s.size();
  while (begin < end) {
    size_t n = white_space_at(s, begin, false);
    if (n == 0) break;
    begin += n;
  }
  while (end > begin) {
    size_t n = white_space_at(s, end, true);
    if (n == 0) break;
    end -= n;
  }
  return std::string(s.substr(begin, end - begin));
}

}  // namespace sorvane
