// The automatic backup folder: the `backup_dir` setting when it names a folder, else
// "Backups" inside the data folder.
#pragma once

#include "db/connection.hpp"
#include "db/settings.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

inline constexpr const char* kDefaultBackupFolder = "Backups";

// The rotation's automatic backups: the prefix, the seconds, ".json".
inline constexpr std::string_view kAutoBackupPrefix = "sorvane_pro_backup_";
// The backup written before an update: kept apart from the rotation (no exit's backup pushes it
// out) until an update has started well, when it joins the rotation under the same seconds.
inline constexpr std::string_view kUpdateBackupPrefix = "sorvane_pro_before_update_";

// A name the program gives its backups in the backup folder: one of the two prefixes,
// decimal digits, ".json".
bool is_program_backup_name(std::string_view name);

// The stored text of the setting; nullopt for a missing row, a value that is not
// text, or a failing read (none of which is reported). The caller holds the lock.
std::optional<std::string> read_backup_dir_setting(const Connection& db);

// The setting trimmed of white space when that leaves an absolute path; anything
// else (empty, blanks, a relative path or one written on another system) counts as
// unset and gives `data_root`/Backups.
std::filesystem::path effective_backup_dir(const std::optional<std::string>& setting,
                                           const std::filesystem::path& data_root);

// Renames every backup written before an update in `folder` to the rotation's name of its
// second (one already there keeps its place). How many joined.
size_t rejoin_update_backups(const std::filesystem::path& folder);

// Removes every backup written before an update in `folder` but the one named `kept` (the one
// just written): an attempt that failed leaves its backup, and the next attempt's is newer. How
// many went.
size_t prune_update_backups(const std::filesystem::path& folder, const std::string& kept);

}  // namespace sorvane
