// The program's one reader of a whole file.
#pragma once

#include "util/status.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace sorvane {

// The largest file the program reads whole.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// Every byte of the regular file `path`, or the failure: the system's error
// (Status::system_failure, so that a missing file can be told) or a refusal. Anything
// but a regular file is refused without being read (a named pipe would wait for a
// writer, a device might never end), and so is a file beyond kMaxFileBytes.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace sorvane
