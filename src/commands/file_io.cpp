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

Status write_file_atomically(const fs::path& requested, std::string_view content) {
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
    if (S_ISDIR(existing.st_mode)) return Status::system_failure(EISDIR);
    // Replacing by rename would get past a read-only file; refuse as opening it would.
    if (::access(path.c_str(), W_OK) != 0) return Status::system_failure(errno);
    mode = existing.st_mode & 07777;
  } else if (errno != ENOENT) {
    return Status::system_failure(errno);
  }

  return write_file_atomically(path, content, mode);
}

}  // namespace sorvane
