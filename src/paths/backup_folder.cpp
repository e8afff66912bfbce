// Resolving the automatic backup folder.
#include "paths/backup_folder.hpp"

#include "db/settings.hpp"
#include "util/text.hpp"

namespace sorvane {

std::optional<std::string> read_backup_dir_setting(const Connection& db) {
  Result<std::optional<std::string>> setting = read_setting(db, kBackupDirSetting);
  // A setting that cannot be read counts as unset: the backups go to the default folder.
  return setting.ok() ? setting.value() : std::nullopt;
}

std::filesystem::path effective_backup_dir(const std::optional<std::string>& setting,
                                           const std::filesystem::path& data_root) {
  if (setting) {
    std::string folder = trim_unicode_space(*setting);
    if (!folder.empty() && std::filesystem::path(folder).is_absolute()) return folder;
  }
  return data_root / kDefaultBackupFolder;
}

}  // namespace sorvane
