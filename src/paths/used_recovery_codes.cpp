// Keeping the recovery codes that were taken.
#include "paths/used_recovery_codes.hpp"

#include "util/atomic_file.hpp"
#include "util/whole_file.hpp"

#include <cerrno>
#include <string>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

// The file's lines; empty when there is no file yet.
Result<std::string> taken_codes(const fs::path& app_data_dir) {
  Result<std::string> text = read_file_bytes(app_data_dir / kUsedRecoveryCodesFile);
  // Only a missing file counts as an empty list; any other read error goes on to both callers.
  if (!text.ok() && text.status().error_number() == ENOENT) return std::string();
  return text;
}

}  // namespace

Result<bool> recovery_code_taken(const fs::path& app_data_dir, std::string_view fingerprint) {
  Result<std::string> text = taken_codes(app_data_dir);
  if (!text.ok()) return text.status();
  const std::string& codes = text.value();
  for (size_t at = 0; at < codes.size();) {
    size_t end = codes.find('\n', at);
    // A last line without a newline still counts: for "AB\nCD", the second pass ends at 5, and at
    // becomes 6, which stops the loop.
    if (end == std::string::npos) end = codes.size();
    if (codes.compare(at, end - at, fingerprint) == 0) return true;
    at = end + 1;
  }
  return false;
}

Status take_recovery_code(const fs::path& app_data_dir, std::string_view fingerprint) {
  Result<std::string> text = taken_codes(app_data_dir);
  // Stopping here keeps the rewrite below from replacing an unreadable list with this one code.
  if (!text.ok()) return text.status();
  std::string codes = std::move(text).value();
  // Without this, appending "CD" to a file ending in "AB" would give the line "ABCD" and lose both
  // codes.
  if (!codes.empty() && codes.back() != '\n') codes.push_back('\n');
  codes.append(fingerprint).push_back('\n');
  return write_file_atomically(app_data_dir / kUsedRecoveryCodesFile, codes, 0600);
}

}  // namespace sorvane
