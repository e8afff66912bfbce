// Resolving the automatic backup folder.
#include "paths/backup_folder.hpp"

#include "util/text.hpp"

namespace sorvane {

std::optional<std::string> read_backup_dir_setting(const Connection& db) {
  std::string error;
  Statement stmt = db.prepare("SELECT value FROM application_settings WHERE key = 'backup_dir'", &error);
  if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW) return std::nullopt;
  if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  int bytes = sqlite3_column_bytes(stmt.get(), 0);
  return std::string(text ? text : "", static_cast<size_t>(bytes));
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
