// Reading a whole regular file.
#include "util/whole_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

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

// Opens `path` for reading when it is a regular file: its descriptor in `file` and its size.
Status open_regular(const fs::path& path, Fd& file, struct stat& info) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file.fd < 0) return Status::system_failure(errno);
  if (::fstat(file.fd, &info) != 0) return Status::system_failure(errno);
  if (S_ISDIR(info.st_mode)) return Status::system_failure(EISDIR);
  if (!S_ISREG(info.st_mode)) return Status::failure("not a regular file");
  return Status::success();
}

}  // namespace

Result<std::string> read_file_bytes(const fs::path& path) {
  Fd file;
  struct stat info {};
  if (Status opened = open_regular(path, file, info); !opened.ok()) return opened;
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

namespace {

// A file without a name in `folder`, for reading and writing: gone with its last descriptor.
int unnamed_file(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without unnamed files (FAT on a stick): a name taken away at once.
  std::string name = (folder / ".sorvane-read-XXXXXX").string();
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// Copies `size` bytes of `from` into `to`: ok, the system's error, or kFileChangedWhileRead
// when `from` ends sooner.
Status copy_bytes(int from, int to, std::uint64_t size) {
  std::uint64_t copied = 0;
  bool in_kernel = true;
  std::string buffer;
  while (copied < size) {
    const size_t step = static_cast<size_t>(std::min<std::uint64_t>(size - copied, 8u << 20));
    ssize_t n = -1;
    if (in_kernel) {
      n = ::copy_file_range(from, nullptr, to, nullptr, step, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        in_kernel = false;
        continue;
      }
    } else {
      buffer.resize(1u << 20);
      n = ::read(from, buffer.data(), std::min(step, buffer.size()));
      for (ssize_t put = 0; n > 0 && put < n;) {
        ssize_t w = ::write(to, buffer.data() + put, static_cast<size_t>(n - put));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return Status::system_failure(w < 0 ? errno : EIO);
        put += w;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::system_failure(errno);
    if (n == 0) return Status::failure(kFileChangedWhileRead);
    copied += static_cast<std::uint64_t>(n);
  }
  return Status::success();
}

bool same_time(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

Result<MappedFile> MappedFile::open(const fs::path& path, const fs::path& scratch) {
  Fd file;
  struct stat info {};
  if (Status opened = open_regular(path, file, info); !opened.ok()) return opened;
  // Reading waits for the data; a file opened without waiting for a writer reads as usual.
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  Fd copy;
  if (size > 0) {
    copy.fd = unnamed_file(scratch);
    if (copy.fd < 0) return Status::system_failure(errno);
    if (Status copied = copy_bytes(file.fd, copy.fd, size); !copied.ok()) return copied;
  }
  struct stat after {};
  if (::fstat(file.fd, &after) != 0) return Status::system_failure(errno);
  if (after.st_size != info.st_size || !same_time(after.st_ctim, info.st_ctim)) return Status::failure(kFileChangedWhileRead);
  const char* data = nullptr;
  if (size > 0) {
    void* mapped = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, copy.fd, 0);
    if (mapped == MAP_FAILED) return Status::system_failure(errno);
    (void)::madvise(mapped, static_cast<size_t>(size), MADV_SEQUENTIAL);
    data = static_cast<const char*>(mapped);
  }
  MappedFile result(data, static_cast<size_t>(size), file.fd, info.st_ctim);
  file.fd = -1;  // kept by the result
  return result;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(other.data_), size_(other.size_), source_(other.source_), changed_(other.changed_), mark_(other.mark_),
      last_(other.last_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.source_ = -1;
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
  if (source_ >= 0) ::close(source_);
}

Status MappedFile::unchanged() const {
  struct stat now {};
  if (source_ < 0) return Status::success();
  if (::fstat(source_, &now) != 0) return Status::system_failure(errno);
  if (static_cast<std::uint64_t>(now.st_size) != size_ || !same_time(now.st_ctim, changed_))
    return Status::failure(kFileChangedWhileRead);
  return Status::success();
}

void MappedFile::passed(const char* position) const {
  constexpr size_t kStep = 16u << 20;
  if (!data_ || position < data_ || position > data_ + size_) return;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  size_t at = static_cast<size_t>(position - data_) / page * page;
  // Pages of a private, unwritten file mapping: dropping them loses nothing.
  auto drop = [&](size_t from, size_t to) {
    if (to > from) (void)::madvise(const_cast<char*>(data_) + from, to - from, MADV_DONTNEED);
  };
  if (at < last_) {
    // A new pass further back: what the last one read goes now.
    drop(mark_, last_ + page > size_ ? size_ : last_ + page);
    mark_ = at;
  } else if (at >= mark_ + kStep) {
    drop(mark_, at);
    mark_ = at;
  }
  last_ = at;
}

void MappedFile::give_back_all() const {
  if (data_) (void)::madvise(const_cast<char*>(data_), size_, MADV_DONTNEED);
  mark_ = last_ = 0;
}

}  // namespace sorvane
