// The program's one reader of a whole file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sorvane {

// The largest file the program reads whole.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// Reads every byte of the regular file `path` into `out`. Returns "" or the system's
// error text; `error_number` (when given) receives errno of the failure, 0 on success.
// Anything but a regular file is refused without being read (a named pipe would wait
// for a writer, a device might never end), and so is a file beyond kMaxFileBytes.
std::string read_file_bytes(const std::filesystem::path& path, std::string& out, int* error_number = nullptr);

}  // namespace sorvane
