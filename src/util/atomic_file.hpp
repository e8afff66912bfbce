// Writing whole files so that a crash or a full disk never leaves a half-written file
// under the real name: a temporary file in the same folder, flushed to disk, then
// renamed over the target.
#pragma once

#include "util/status.hpp"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace sorvane {

// The temporary name used for `target` while it is written: "." + its name +
// ".tmp-" + six random characters, in the same folder.
inline constexpr std::string_view kTempMarker = ".tmp-";

// A file written piece by piece under a temporary name beside `target` and given the
// real name only by commit(): until then (and whatever happens to the process) the
// target keeps what it held. Pieces are gathered into large writes. Destroyed without
// a successful commit, it removes its temporary file.
class AtomicFileWriter {
 public:
  // Creates the temporary file with exactly `mode` (the umask does not apply).
  static Result<AtomicFileWriter> open(const std::filesystem::path& target, mode_t mode);
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&&) = delete;
  ~AtomicFileWriter();

  // Fails with the system's error (a full disk, say); the writer is then spent and
  // only its destruction (which cleans up) remains.
  Status append(std::string_view piece);
  // Flushes to disk and renames over the target.
  Status commit();
  // Flushes and closes the temporary file and hands it over under its temporary name
  // (the caller then owns it: this writer no longer removes it).
  Result<std::string> release_temporary();

 private:
  AtomicFileWriter(std::filesystem::path target, std::string temp, int fd);
  Status flush();
  Status close_flushed();
  Status fail(int error_number);

  std::filesystem::path target_;
  std::string temp_;
  int fd_ = -1;
  std::string buffer_;
};

// Replaces `target` with `content` in a file of exactly `mode` (the umask does not
// apply). Fails with the system's error; then the target is untouched and no temporary
// file is left behind.
Status write_file_atomically(const std::filesystem::path& target, std::string_view content, mode_t mode);

// Creates `target` with `content` only when no entry of that name exists; the file
// appears complete or not at all. When the name was taken (by us or by anyone else)
// the failure's error_number() is EEXIST; else it is the system's error.
Status create_file_exclusively(const std::filesystem::path& target, std::string_view content, mode_t mode);

// Deletes what writes of `target` that died before their rename left beside it: its
// temporary names ("." + its name + kTempMarker + six characters). Only regular files
// are deleted; failures are ignored.
void remove_unfinished_writes(const std::filesystem::path& target);

// Flushes a folder's entries (a rename or a new name) to disk; errors are ignored.
void sync_folder(const std::filesystem::path& folder);

}  // namespace sorvane
