// Whole-file reads and the file commands' atomic writes.
#include "commands/file_io.hpp"

#include "util/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The process's umask, read without changing it: setting it to read it back would
// let another thread create a file unmasked meanwhile.
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

}  // namespace

std::string read_file_bytes(const fs::path& path, std::string& out, int* error_number) {
  out.clear();
  auto fail = [&](int error) {
    if (error_number) *error_number = error;
    out.clear();
    return system_error_text(error);
  };
  auto refuse = [&](std::string message) {
    if (error_number) *error_number = EINVAL;
    out.clear();
    return message;
  };
  if (error_number) *error_number = 0;
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return fail(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return fail(errno);
  if (S_ISDIR(info.st_mode)) return fail(EISDIR);
  if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
  const std::string too_large = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
  if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) return refuse(too_large);
  if (info.st_size > 0) out.reserve(static_cast<size_t>(info.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;
    // A file that grows while it is read (or reports no size) is held to the cap too.
    if (out.size() + static_cast<size_t>(n) > kMaxFileBytes) return refuse(too_large);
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
    if (S_ISDIR(existing.st_mode)) return system_error_text(EISDIR);
    // Replacing by rename would get past a read-only file; refuse as opening it would.
    if (::access(path.c_str(), W_OK) != 0) return system_error_text(errno);
    mode = existing.st_mode & 07777;
  } else if (errno != ENOENT) {
    return system_error_text(errno);
  }

  return write_file_atomically(path, content, mode);
}

}  // namespace sorvane
