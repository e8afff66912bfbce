// Resolving the automatic backup folder.
#include "paths/backup_folder.hpp"

#include "db/settings.hpp"
#include "util/text.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <system_error>
#include <vector>

namespace sorvane {

bool is_program_backup_name(std::string_view name) {
  constexpr std::string_view suffix = ".json";
  for (std::string_view prefix : {kAutoBackupPrefix, kUpdateBackupPrefix}) {
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    std::string_view seconds = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (seconds.find_first_not_of("0123456789") == std::string_view::npos) return true;
  }
  return false;
}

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

namespace {

// The seconds of a backup written before an update (the prefix, decimal digits, ".json"); empty
// for any other name, which is never touched.
std::string update_backup_seconds(const std::string& name) {
  constexpr std::string_view suffix = ".json";
  if (name.size() <= kUpdateBackupPrefix.size() + suffix.size() || !name.starts_with(kUpdateBackupPrefix) ||
      !name.ends_with(suffix))
    return "";
  std::string seconds = name.substr(kUpdateBackupPrefix.size(), name.size() - kUpdateBackupPrefix.size() - suffix.size());
  return seconds.find_first_not_of("0123456789") == std::string::npos ? seconds : "";
}

}  // namespace

size_t rejoin_update_backups(const std::filesystem::path& folder) {
  size_t joined = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string seconds = update_backup_seconds(it->path().filename().string());
    if (seconds.empty()) continue;
    std::filesystem::path joined_name = folder / (std::string(kAutoBackupPrefix) + seconds + ".json");
    // Never over a backup of the rotation.
    if (renameat2(AT_FDCWD, it->path().c_str(), AT_FDCWD, joined_name.c_str(), RENAME_NOREPLACE) == 0) ++joined;
  }
  return joined;
}

size_t prune_update_backups(const std::filesystem::path& folder, const std::string& kept) {
  size_t removed = 0;
  std::error_code ec;
  std::vector<std::filesystem::path> older;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name != kept && !update_backup_seconds(name).empty() && it->is_regular_file(ec)) older.push_back(it->path());
  }
  for (const std::filesystem::path& file : older)
    if (unlink(file.c_str()) == 0) ++removed;
  return removed;
}

}  // namespace sorvane
