// The owner-PIN recovery codes this installation has taken: each is taken once. They are kept
// beside the installation id, not in the database, so that neither a restore of an older backup
// nor a demo load or a wipe makes a taken code usable again; a new installation (a new id) is
// named by no earlier code anyway.
#pragma once

#include "util/status.hpp"

#include <filesystem>
#include <string_view>

namespace sorvane {

// The file in the application-data folder: one code's fingerprint a line.
inline constexpr const char* kUsedRecoveryCodesFile = "used_recovery_codes";

// Whether the code of `fingerprint` (recovery_code_fingerprint) was taken here. Fails when the
// file is there but cannot be read: a code is never taken on a guess.
Result<bool> recovery_code_taken(const std::filesystem::path& app_data_dir, std::string_view fingerprint);

// Records the code as taken, on the disk before this answers.
Status take_recovery_code(const std::filesystem::path& app_data_dir, std::string_view fingerprint);

}  // namespace sorvane
