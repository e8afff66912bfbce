// Replacing the whole content of the database by the rows of a backup's data object
// (table name -> array of row objects), in one transaction. Shared by the restore of a
// backup and the demo loader.
#pragma once

#include "db/connection.hpp"
#include "util/progress.hpp"
#include "util/status.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace sorvane {

// The order in which the tables are emptied and refilled: parents first.
extern const char* const kRestoreTableOrder[26];

// Ok when `text` is one JSON value and that value is an object; else fails with the
// JSON reader's own error text, or "Expected JSON object". Builds no document.
Status check_data_object(std::string_view text);

struct RestoreOptions {
  bool keep_users = false;  // leave the users table as it is (the demo data set)
  // Told the bytes of the tables' rows written so far, out of all of them.
  ProgressReport::Sink progress;
  // Told now and then how far the reading has come (a mapped file gives its pages back).
  std::function<void(const char*)> passed;
};

// Empties every table of the order (but users when kept) and refills each from the
// member of that name. Every member must name a table and hold a list of rows, and at least one
// must be there; otherwise nothing changes. The rows go into a staging file beside the database,
// made its twin (schema, header values, the rows of every table left as it is), in one
// transaction; once it is whole on the disk it takes the database file's place and `db` is
// opened again on it (where another connection has the file open, its pages are copied over in
// one transaction instead). On any failure before that the database is as it was. The caller
// holds the lock. The text is
// read in one pass: the data object's structure is walked, and each row is parsed on
// its own just before it is inserted, so a backup of many years never exists as a
// whole document. Whatever goes wrong, text that is not JSON fails with the JSON
// reader's own message (and the database stays as it was).
Status restore_tables(Connection& db, std::string_view text, const RestoreOptions& options);

// What a restore's staging file adds to the database's name; it lies beside the database only
// while a restore runs.
inline constexpr const char* kRestoreStagingSuffix = "-restoring";

// Removes the staging file a restore that was cut off (the program killed, the power gone) left
// beside `database`.
void remove_restore_staging(const std::filesystem::path& database);

// Runs `body` with foreign keys off, and switches them on again afterwards whatever it
// gave. Answers the failure of switching them off, or what `body` answered; a body that
// succeeded fails after all when they cannot be switched on again.
Status with_foreign_keys_off(const Connection& db, const std::function<Status()>& body);

}  // namespace sorvane
