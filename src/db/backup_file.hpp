// Reading a whole backup file where it lies, without building it as one document: its
// look-over (what the restore screen shows before it asks to confirm) and the text of
// its data object for the restore.
#pragma once

#include "db/connection.hpp"
#include "util/json_text.hpp"
#include "util/status.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane {

enum class BackupVerdict {
  Backup,     // one of our full backups
  NotJson,    // not JSON text at all (a cut-off file, another kind of file)
  NotBackup,  // JSON, but no backup: no data object, a member that is no table, a table that is
              // not a list of row objects, or no user to log in with afterwards
};

// What the restore needs of each table to take a row: its columns, which of them a row must
// give (NOT NULL without a default), and the column that names a row ("id", or "key").
struct TableFacts {
  std::vector<std::string> columns;
  std::vector<bool> required;
  std::string key;
};
using BackupTables = std::map<std::string, TableFacts, std::less<>>;

// The facts of every collection's table, read from the database's own description.
Result<BackupTables> backup_tables(const Connection& db);

// What a backup file says of itself: the program that wrote it and the form of its data.
inline constexpr const char* kBackupApp = "sorvane-pro";
inline constexpr int kBackupFormatVersion = 1;

// The texts a refused backup file is told with (what the restore screen shows).
inline constexpr const char* kBackupNotJson = "تعذر قراءة الملف — تأكد أنه ملف JSON صالح";
inline constexpr const char* kBackupNotOurs = "الملف ليس نسخة احتياطية صالحة لسورفان برو";

struct BackupLook {
  BackupVerdict verdict = BackupVerdict::NotJson;
  // Why it is no backup: kBackupNotJson, or kBackupNotOurs with what is wrong, in Arabic.
  std::string reason;
  std::string_view data;                   // the data object's text, for the restore
  Json app, version, exported_at;         // as the file gives them; null when absent
  std::optional<std::string> salon_name;  // the salon_name setting, trimmed, when not blank
  // Each table the data object holds with its number of rows, in the file's order.
  std::vector<std::pair<std::string, std::uint64_t>> counts;
};

// Looks the whole text over in one pass: the one judgement of a file that both the restore
// screen's look-over and the restore go by. A backup is an object whose members are JSON
// nested no deeper than the rows may be, whose `app` is kBackupApp and whose `version`, if
// given, is kBackupFormatVersion, whose `data` is an object of the program's tables,
// each a list of row objects, with an active owner whose stored PIN the login can check (a
// digest, or an older file's plain four-digit PIN): a file whose accounts could never log in
// would lock the salon out, since the first-start screen shows only when there are no users
// at all. Each row (but `{}`, which the restore
// skips) names only columns of its table, none twice ("id" and "ID"), gives its id (or
// key) as text and every column that has to be given. `passed` is told how far it has read.
BackupLook look_over_backup(std::string_view text, const BackupTables& tables,
                            const std::function<void(const char*)>& passed = {});

}  // namespace sorvane
