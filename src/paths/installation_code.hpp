// The installation code that owner-PIN recovery codes name: stable for this
// installation on this computer, short enough to read out over the telephone.
#pragma once

#include "util/status.hpp"

#include <filesystem>
#include <string>

namespace sorvane {

// The file in the application-data folder that holds this installation's random id.
// It lives beside the database, not in it, so a restore or a demo load keeps the code.
inline constexpr const char* kInstallationIdFile = "installation_id";

// "XXXXX-XXXXX" in Crockford's Base32 alphabet: a keyed BLAKE2b hash of the computer's
// machine id, keyed with the installation's random id (created on first use). Fails
// when the id can be neither read nor created.
Result<std::string> installation_code(const std::filesystem::path& app_data_dir);

}  // namespace sorvane
