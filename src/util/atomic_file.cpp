// Crash-safe file writes.
#include "util/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

// Writes `content` to a new temporary file beside `target`, flushed and closed: its
// path, or the system's error.
Result<std::string> write_temporary(const fs::path& target, std::string_view content, mode_t mode) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = (folder / ("." + target.filename().string() + std::string(kTempMarker) + "XXXXXX")).string();
  int fd = mkstemp(name.data());
  if (fd < 0) return Status::system_failure(errno);
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(name.c_str());
    return Status::system_failure(err);
  };
  if (fchmod(fd, mode) != 0) return fail(errno);
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(name.c_str());
    return Status::system_failure(err);
  }
  return name;
}

}  // namespace

void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

Status write_file_atomically(const fs::path& target, std::string_view content, mode_t mode) {
  Result<std::string> temp = write_temporary(target, content, mode);
  if (!temp.ok()) return temp.status();
  if (::rename(temp->c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp->c_str());
    return Status::system_failure(err);
  }
  sync_folder(target.parent_path());
  return Status::success();
}

Status create_file_exclusively(const fs::path& target, std::string_view content, mode_t mode) {
  Result<std::string> temp = write_temporary(target, content, mode);
  if (!temp.ok()) return temp.status();
  // link() refuses an existing name, so two starts racing for the file agree on one.
  int rc = ::link(temp->c_str(), target.c_str());
  int err = errno;
  ::unlink(temp->c_str());
  if (rc != 0) return Status::system_failure(err);
  sync_folder(target.parent_path());
  return Status::success();
}

}  // namespace sorvane
