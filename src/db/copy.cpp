// Online copies and integrity checks of database files.
#include "db/copy.hpp"

#include <system_error>

namespace sorvane {

Status copy_pages(sqlite3* dest, sqlite3* source) {
  sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
  if (!backup) return Status::sqlite_failure(sqlite3_extended_errcode(dest), sqlite3_errmsg(dest));
  // A page count of -1 copies all remaining pages in one step, so only SQLITE_DONE means a full
  // copy. A busy or locked database counts as failure and is not retried.
  int rc = sqlite3_backup_step(backup, -1);
  // Finishing comes before the result check because it must run on failure too: it frees the
  // backup and rolls back an incomplete write to `dest`.
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return Status::sqlite_failure(sqlite3_extended_errcode(dest), sqlite3_errmsg(dest));
  return Status::success();
}

Status online_copy(sqlite3* source, const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::remove(target, ec);
  Result<Connection> dest = open_plain(target);
  if (!dest.ok()) return dest.status();
  return copy_pages(dest->get(), source);
}

std::string integrity_result(const Connection& db) {
  Result<Statement> prepared = db.prepare("PRAGMA integrity_check");
  if (!prepared.ok()) return "";
  const Statement& stmt = prepared.value();
  // Only the first row is read, so of several reported problems just the first comes back.
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return "";
  if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) return "";
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  return text ? text : "";
}

}  // namespace sorvane
