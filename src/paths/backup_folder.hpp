// The automatic backup folder: the `backup_dir` setting when it names a folder, else
// "Backups" inside the data folder.
#pragma once

#include "db/connection.hpp"
#include "db/settings.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace sorvane {

inline constexpr const char* kDefaultBackupFolder = "Backups";

// The stored text of the setting; nullopt for a missing row, a value that is not
// text, or a failing read (none of which is reported). The caller holds the lock.
std::optional<std::string> read_backup_dir_setting(const Connection& db);

// The setting trimmed of white space when that leaves an absolute path; anything
// else (empty, blanks, a relative path or one written on another system) counts as
// unset and gives `data_root`/Backups.
std::filesystem::path effective_backup_dir(const std::optional<std::string>& setting,
                                           const std::filesystem::path& data_root);

}  // namespace sorvane
