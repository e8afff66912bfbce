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

namespace {

// The seconds of a backup the program named `prefix` + decimal digits + ".json"; empty for any
// other name, which is never touched.
std::string_view backup_seconds(std::string_view name, std::string_view prefix) {
  constexpr std::string_view suffix = ".json";
  // The length must exceed prefix and suffix together, which demands at least one digit and keeps
  // the subtraction below from wrapping. "sorvane_pro_backup_1700.json" gives "1700", a view into
  // `name`.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return {};
  std::string_view seconds = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return seconds.find_first_not_of("0123456789") == std::string_view::npos ? seconds : std::string_view{};
}

}  // namespace

bool is_program_backup_name(std::string_view name) {
  return !backup_seconds(name, kAutoBackupPrefix).empty() || !backup_seconds(name, kUpdateBackupPrefix).empty();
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
    // Nothing is expanded, so "~/Backups" is relative and falls through to the default. The folder
    // is neither looked up nor created here.
    if (!folder.empty() && std::filesystem::path(folder).is_absolute()) return folder;
  }
  return data_root / kDefaultBackupFolder;
}

// Errors are not reported: a folder that cannot be opened gives 0, and a file that cannot be
// renamed is left as it is and not counted.
size_t rejoin_update_backups(const std::filesystem::path& folder) {
  size_t joined = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::string_view seconds = backup_seconds(name, kUpdateBackupPrefix);
    if (seconds.empty()) continue;
    // The digits are carried over unchanged: "sorvane_pro_before_update_1700.json" becomes
    // "sorvane_pro_backup_1700.json". Should the running iteration meet the new name, it no longer
    // has the update prefix and is passed over.
    std::filesystem::path joined_name = folder / (std::string(kAutoBackupPrefix) + std::string(seconds) + ".json");
    // Never over a backup of the rotation.
    if (renameat2(AT_FDCWD, it->path().c_str(), AT_FDCWD, joined_name.c_str(), RENAME_NOREPLACE) == 0) ++joined;
  }
  return joined;
}

size_t prune_update_backups(const std::filesystem::path& folder, const std::string& kept) {
  size_t removed = 0;
  std::error_code ec;
  // Collected first and removed after the loop, so the folder is not changed while it is being
  // read.
  std::vector<std::filesystem::path> older;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // `kept` is compared with the bare file name; given a full path, it would match nothing and
    // the backup just written would be removed too. Folders are left alone even when their name
    // fits.
    if (name != kept && !backup_seconds(name, kUpdateBackupPrefix).empty() && it->is_regular_file(ec)) older.push_back(it->path());
  }
  // A file that cannot be removed is left out of the count and does not stop the others.
  for (const std::filesystem::path& file : older)
    if (unlink(file.c_str()) == 0) ++removed;
  return removed;
}

}  // namespace sorvane
