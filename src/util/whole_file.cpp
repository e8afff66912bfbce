// Reading a whole regular file.
#include "util/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

Result<std::string> read_file_bytes(const fs::path& path) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return Status::system_failure(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return Status::system_failure(errno);
  if (S_ISDIR(info.st_mode)) return Status::system_failure(EISDIR);
  if (!S_ISREG(info.st_mode)) return Status::failure("not a regular file");
  const std::string too_large = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
  if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) return Status::failure(too_large);
  std::string out;
  if (info.st_size > 0) out.reserve(static_cast<size_t>(info.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::system_failure(errno);
    }
    if (n == 0) break;
    // A file that grows while it is read (or reports no size) is held to the cap too.
    if (out.size() + static_cast<size_t>(n) > kMaxFileBytes) return Status::failure(too_large);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace sorvane
