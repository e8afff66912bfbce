// Crash-safe file writes.
#include "util/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

// 4 MiB (4 × 1,048,576 bytes): both the space reserved for the buffer and the size from which a
// piece is written directly.
constexpr size_t kWriteSize = 4u << 20;

// write() may take fewer bytes than offered, so the loop moves on by what was taken until nothing
// is left. An interrupted call is repeated with the same bytes; empty content succeeds without a
// call.
Status write_all(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::system_failure(errno);
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return Status::success();
}

// Writes `content` to a new temporary file beside `target`, flushed and closed: its
// path, or the system's error.
Result<std::string> write_temporary(const fs::path& target, std::string_view content, mode_t mode) {
  Result<AtomicFileWriter> file = AtomicFileWriter::open(target, mode);
  if (!file.ok()) return file.status();
  if (Status written = file->append(content); !written.ok()) return written;
  // From here the caller has to unlink the path, as create_file_exclusively does.
  return file->release_temporary();
}

}  // namespace

// The name cannot tell an abandoned file from one still being written, so call this only while no
// writer of `target` is at work.
void remove_unfinished_writes(const std::filesystem::path& target) {
  const std::string prefix = "." + target.filename().string() + std::string(kTempMarker);
  std::error_code ec;
  std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // For a target "a.db" the prefix ".a.db.tmp-" has 10 characters, so only names of 16 pass. The
    // last six are not looked at.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code kind;
    // symlink_status does not follow links, so a symbolic link with a fitting name is left alone.
    if (it->symlink_status(kind).type() == std::filesystem::file_type::regular) ::unlink(it->path().c_str());
  }
}

void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

AtomicFileWriter::AtomicFileWriter(fs::path target, std::string temp, int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {
  buffer_.reserve(kWriteSize);
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(other.fd_), buffer_(std::move(other.buffer_)) {
  // Moving does not reset an int, nor promise an empty string. Both are reset by hand, or the
  // destructor of `other` would close and delete the file this writer now owns.
  other.fd_ = -1;
  other.temp_.clear();
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

Result<AtomicFileWriter> AtomicFileWriter::open(const fs::path& target, mode_t mode) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // "data/a.json" gives "data/.a.json.tmp-XXXXXX", whose X's mkostemp replaces in place. It must
  // be the same folder because rename and link do not work across file systems.
  std::string name = (folder / ("." + target.filename().string() + std::string(kTempMarker) + "XXXXXX")).string();
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Status::system_failure(errno);
  // The writer takes the descriptor and the name before the mode is set, so a failing fchmod is
  // cleaned up by fail().
  AtomicFileWriter file(target, name, fd);
  if (fchmod(fd, mode) != 0) return file.fail(errno);
  return file;
}

// The error number comes in as an argument because close and unlink here may change errno. With
// fd_ at -1, later calls on this writer return EBADF.
Status AtomicFileWriter::fail(int error_number) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
  return Status::system_failure(error_number);
}

Status AtomicFileWriter::flush() {
  if (fd_ < 0) return Status::system_failure(EBADF);
  Status written = write_all(fd_, buffer_);
  buffer_.clear();
  if (!written.ok()) return fail(written.error_number());
  return written;
}

// Keeps the buffer below kWriteSize and the bytes in order. With 3 MiB gathered, a 2 MiB piece
// first sends out the 3 and is then gathered itself; a 6 MiB piece is written directly after them.
Status AtomicFileWriter::append(std::string_view piece) {
  if (fd_ < 0) return Status::system_failure(EBADF);
  if (buffer_.size() + piece.size() < kWriteSize) {
    buffer_.append(piece);
    return Status::success();
  }
  if (Status flushed = flush(); !flushed.ok()) return flushed;
  if (piece.size() >= kWriteSize) {
    if (Status written = write_all(fd_, piece); !written.ok()) return fail(written.error_number());
    return Status::success();
  }
  buffer_.append(piece);
  return Status::success();
}

Status AtomicFileWriter::close_flushed() {
  if (!buffer_.empty())
    if (Status flushed = flush(); !flushed.ok()) return flushed;
  if (fd_ < 0) return Status::system_failure(EBADF);
  // The data must be on disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (fsync(fd_) != 0) return fail(errno);
  int fd = fd_;
  // Given up before close(), so that neither fail() nor the destructor closes the same number a
  // second time.
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  return Status::success();
}

Result<std::string> AtomicFileWriter::release_temporary() {
  if (Status closed = close_flushed(); !closed.ok()) return closed;
  std::string temp = std::move(temp_);
  temp_.clear();
  return temp;
}

Status AtomicFileWriter::commit() {
  if (Status closed = close_flushed(); !closed.ok()) return closed;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
  // The temporary name is gone after the rename; clearing it keeps the destructor from unlinking
  // it.
  temp_.clear();
  sync_folder(target_.parent_path());
  return Status::success();
}

Status write_file_atomically(const fs::path& target, std::string_view content, mode_t mode) {
  Result<AtomicFileWriter> file = AtomicFileWriter::open(target, mode);
  if (!file.ok()) return file.status();
  if (Status written = file->append(content); !written.ok()) return written;
  return file->commit();
}

Status create_file_exclusively(const fs::path& target, std::string_view content, mode_t mode) {
  Result<std::string> temp = write_temporary(target, content, mode);
  if (!temp.ok()) return temp.status();
  // link() refuses an existing name, so two starts racing for the file agree on one.
  int rc = ::link(temp->c_str(), target.c_str());
  // Saved at once, since the unlink below may overwrite errno and the caller relies on seeing
  // EEXIST.
  int err = errno;
  ::unlink(temp->c_str());
  if (rc != 0) return Status::system_failure(err);
  sync_folder(target.parent_path());
  return Status::success();
}

}  // namespace sorvane
