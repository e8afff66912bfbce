// Whole-file reads and writes for the file commands: errors as the system's own
// texts, and writes that never leave a half-written file in place of the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/status.hpp"
#include "util/text.hpp"
#include "util/whole_file.hpp"

namespace sorvane {

// Writes `content` to `path` through a temporary file beside it that is renamed over
// the target, so a failed write leaves the earlier file untouched. The folder must
// exist. An existing file keeps its permission bits and must be writable. Fails with
// the system's error.
Status write_file_atomically(const std::filesystem::path& path, std::string_view content);

// The text that reading a file as UTF-8 reports for bytes that are not UTF-8.
inline constexpr const char* kNotUtf8Error = "stream did not contain valid UTF-8";

}  // namespace sorvane
