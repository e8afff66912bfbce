// The installation code that owner-PIN recovery codes name: stable for this
// installation on this computer, short enough to read out over the telephone.
#pragma once

#include "util/status.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace sorvane {

// The file in the application-data folder that holds this installation's random id.
// It lives beside the database, not in it, so a restore or a demo load keeps the code.
inline constexpr const char* kInstallationIdFile = "installation_id";

// The code's alphabet: Crockford's Base32 (no I, L, O or U).
inline constexpr std::string_view kInstallationCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Whether `text` is written as an installation code: two groups of five of the alphabet's
// characters joined by "-".
inline bool is_installation_code(std::string_view text) {
  if (text.size() != 11 || text[5] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != 5 && kInstallationCodeAlphabet.find(text[i]) == std::string_view::npos) return false;
  return true;
}

// "XXXXX-XXXXX" in Crockford's Base32 alphabet: a keyed BLAKE2b hash of the computer's
// machine id, keyed with the installation's random id (created on first use). Fails
// when the id can be neither read nor created.
Result<std::string> installation_code(const std::filesystem::path& app_data_dir);

}  // namespace sorvane
