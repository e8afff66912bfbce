// Opening connections with the program's defaults.
#include "db/connection.hpp"

namespace sorvane {

// What a connection answers once it is closed (a restore whose file could not be opened again).
constexpr const char* kClosed = "the database is not open";

Result<Statement> Connection::prepare(std::string_view sql) const {
  if (!db_) return Status::failure(kClosed);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Status failed = Status::sqlite_failure(rc, error());
    sqlite3_finalize(stmt);
    return failed;
  }
  if (!stmt) return Status::failure("not an SQL statement");
  return Statement(stmt);
}

Status Connection::exec(const char* sql) const {
  if (!db_) return Status::failure(kClosed);
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return Status::success();
  std::string text = message ? message : error();
  sqlite3_free(message);
  return Status::sqlite_failure(rc, std::move(text));
}

Status Connection::rolled_back(const Status& failure) const {
  if (sqlite3_get_autocommit(db_)) return failure;
  if (Status rollback = exec("ROLLBACK"); !rollback.ok())
    return failure.told(failure.message() + " (the rollback failed too: " + rollback.message() + ")");
  return failure;
}

Result<Connection> open_plain(const std::filesystem::path& path) {
  // The connection is opened without its own mutex; our DbState mutex guards it. That
  // is only sound on a library built thread-safe and not switched to single-thread use.
  if (sqlite3_threadsafe() == 0)
    return Status::failure("the SQLite library is not built for use from several threads");
  std::string name = path.string();
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return Status::sqlite_failure(rc, std::move(message));
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  return Connection(db);
}

Result<Connection> open_database(const std::filesystem::path& path) {
  Result<Connection> opened = open_plain(path);
  if (!opened.ok()) return opened;
  // On a failure the connection is closed as `opened` goes out of scope.
  if (Status set = set_database_modes(opened.value()); !set.ok()) return set;
  return opened;
}

Status set_database_modes(const Connection& db) { return db.exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"); }

}  // namespace sorvane
