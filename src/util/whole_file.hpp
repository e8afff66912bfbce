// The program's one reader of a whole file.
#pragma once

#include "util/status.hpp"

#include <cstdint>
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

// A regular file of any size mapped read-only, for work that passes over it from front
// to back (a backup of many years): the pages behind the reader are given back as it
// goes, so the file's size never counts in the program's memory. Refuses what
// read_file_bytes refuses but the size.
class MappedFile {
 public:
  static Result<MappedFile> open(const std::filesystem::path& path);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile();

  std::string_view text() const { return {data_, size_}; }
  // The reader has passed `position` (inside text()): the whole pages before it may go.
  // They are read again from the file should they be needed once more. Cheap to call
  // often: it acts only every few megabytes.
  void passed(const char* position) const;
  void give_back_all() const;

 private:
  MappedFile(const char* data, size_t size) : data_(data), size_(size) {}
  const char* data_ = nullptr;
  size_t size_ = 0;
  mutable size_t mark_ = 0;  // the first page that may still be held
  mutable size_t last_ = 0;  // where the reader last was
};

}  // namespace sorvane
