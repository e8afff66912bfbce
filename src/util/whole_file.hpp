// The program's one reader of a whole file.
#pragma once

#include "util/status.hpp"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace sorvane {

// The largest file the program reads whole.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// Every byte of the regular file `path`, or the failure: the system's error
// (Status::system_failure, so that a missing file can be told) or a refusal. Anything
// but a regular file is refused without being read (a named pipe would wait for a
// writer, a device might never end), and so is a file beyond kMaxFileBytes.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

// What a file that changed while it was read (a USB stick pulled, a copy still being
// written) answers.
inline constexpr const char* kFileChangedWhileRead = "الملف تغيّر أثناء القراءة — لم يتغيّر شيء في البيانات";

// A regular file of any size for work that passes over it from front to back (a backup
// of many years): read once into a private copy without a name in `scratch` (a folder of
// the program's), which is mapped read-only. The file itself is never mapped, so one that
// shrinks meanwhile is a refusal, never a crash; the pages behind the reader are given
// back as it goes, so the file's size never counts in the program's memory. Refuses what
// read_file_bytes refuses but the size, and a file that ends before its size
// (kFileChangedWhileRead).
class MappedFile {
 public:
  static Result<MappedFile> open(const std::filesystem::path& path, const std::filesystem::path& scratch);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile();

  std::string_view text() const { return {data_, size_}; }
  // The reader has passed `position` (inside text()): the whole pages before it may go.
  // They are read again from the copy should they be needed once more. Cheap to call
  // often: it acts only every few megabytes.
  void passed(const char* position) const;
  void give_back_all() const;
  // Fails with kFileChangedWhileRead once the file itself has another size or time of
  // change than when it was read: what text() holds is no longer what the file says.
  Status unchanged() const;

 private:
  MappedFile(const char* data, size_t size, int source, const struct timespec& changed)
      : data_(data), size_(size), source_(source), changed_(changed) {}
  const char* data_ = nullptr;
  size_t size_ = 0;
  int source_ = -1;           // the file itself, kept open to see whether it changes
  struct timespec changed_{};  // its time of change when it was read
  mutable size_t mark_ = 0;  // the first page that may still be held
  mutable size_t last_ = 0;  // where the reader last was
};

}  // namespace sorvane
