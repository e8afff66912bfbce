// Reading a whole regular file.
#include "util/whole_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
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

Result<MappedFile> MappedFile::open(const fs::path& path) {
  Fd file;
  struct stat info {};
  if (Status opened = open_regular(path, file, info); !opened.ok()) return opened;
  if (info.st_size == 0) return MappedFile(nullptr, 0);
  void* mapped = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, file.fd, 0);
  if (mapped == MAP_FAILED) return Status::system_failure(errno);
  (void)::madvise(mapped, static_cast<size_t>(info.st_size), MADV_SEQUENTIAL);
  return MappedFile(static_cast<const char*>(mapped), static_cast<size_t>(info.st_size));
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(other.data_), size_(other.size_), mark_(other.mark_), last_(other.last_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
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
