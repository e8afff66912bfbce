// The SQLite connection: RAII handles, the open defaults, and DbState (one
// connection behind one mutex, shared by every database command).
#pragma once

#include "util/status.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace sorvane {

// Owns a prepared statement; finalized when it goes out of scope.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    if (this != &other) {
      sqlite3_finalize(stmt_);
      stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Owns a connection; closed when it goes out of scope.
class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      close();
      db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { close(); }

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  void close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  // The library's message for the last failure on this connection.
  std::string error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }
  // The last failure on this connection as a status: the library's message and its code.
  Status last_failure() const {
    return Status::sqlite_failure(db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM, error());
  }

  // Prepares `sql`: the statement, or the library's message ("not an SQL statement"
  // for text that holds none).
  Result<Statement> prepare(std::string_view sql) const;

  // Runs statements that take no parameters; rows are ignored.
  Status exec(const char* sql) const;

  // After a failure inside a transaction: rolls back what is still open and answers the
  // failure, with the rollback's own failure added to its message when that fails too.
  Status rolled_back(const Status& failure) const;

 private:
  sqlite3* db_ = nullptr;
};

// Opens `path` read-write (created when missing) with URI names, no per-connection
// mutex, extended result codes and a 5000 ms busy timeout: the connection, or the
// library's message. No pragma is run: this is the form used for short-lived
// connections that check copies of a database file.
Result<Connection> open_plain(const std::filesystem::path& path);

// The long-lived connection's modes: WAL journal and foreign keys on. The first writes
// the file's header when it was in another journal mode.
Status set_database_modes(const Connection& db);

// The long-lived connection: open_plain plus set_database_modes.
Result<Connection> open_database(const std::filesystem::path& path);

// The program's one connection behind one mutex. A command locks it only after its
// argument checks and only for its database work.
class DbState {
 public:
  explicit DbState(Connection connection) : connection_(std::move(connection)) {}

  class Guard {
   public:
    explicit Guard(DbState& state) : lock_(state.mutex_), state_(state) {}
    // Writable for the restore, which puts another file in the database's place and opens it.
    Connection& connection() const { return state_.connection_; }
    sqlite3* db() const { return state_.connection_.get(); }

   private:
    std::unique_lock<std::mutex> lock_;
    DbState& state_;
  };

  Guard lock() { return Guard(*this); }

  // Set once the database has been copied elsewhere: from then on writes would go
  // to a file that the next start no longer uses.
  void set_write_refusal(std::string message) {
    std::lock_guard<std::mutex> g(mutex_);
    write_refusal_ = std::move(message);
  }
  std::string write_refusal() {
    std::lock_guard<std::mutex> g(mutex_);
    return write_refusal_;
  }

 private:
  std::mutex mutex_;
  Connection connection_;
  std::string write_refusal_;
};

}  // namespace sorvane
