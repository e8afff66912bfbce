// The single-record write statements of the collection store.
#include "db/record_writes.hpp"

#include "db/binding.hpp"
#include "db/record_columns.hpp"
#include "db/settings.hpp"
#include "db/sql_text.hpp"

namespace sorvane {
namespace {

// Runs a prepared write: how many rows it changed.
Result<int> run_write(const Connection& db, sqlite3_stmt* stmt) {
  // sqlite3_changes reports the connection's latest finished write, so it is read straight after
  // execute, before another statement can replace the count.
  if (Status done = execute(db, stmt); !done.ok()) return done;
  return sqlite3_changes(db.get());
}

}  // namespace

std::string_view key_column(std::string_view table) { return table == "application_settings" ? "key" : "id"; }

// The search covers the text's full length, so "a\0b" gives Nul; a NUL doesn't end it early.
KeyFault key_text_fault(std::string_view text) {
  if (text.empty()) return KeyFault::Empty;
  if (text.find('\0') != std::string_view::npos) return KeyFault::Nul;
  return KeyFault::None;
}

Status key_fault_status(std::string_view table, KeyFault fault) {
  const std::string key(key_column(table));
  switch (fault) {
    case KeyFault::None: return Status::success();
    case KeyFault::Empty: return Status::failure("an inserted record's " + key + " may not be empty");
    case KeyFault::Nul: return Status::failure("an inserted record's " + key + " may not hold a NUL character");
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return Status::success();
}

// The first string under a key that matches in any ASCII case decides. With key column "id",
// {"ID": "a1"} passes, while {"id": 5} is skipped by the loop and ends in the failure below.
Status check_record_key(std::string_view table, const Json& record) {
  const std::string_view key = key_column(table);
  for (auto it = record.begin(); it != record.end(); ++it)
    if (same_column_name(it.key(), key) && it->is_string())
      return key_fault_status(table, key_text_fault(it->get_ref<const std::string&>()));
  return Status::failure("an inserted record needs its " + std::string(key) + " as a string");
}

// All checks run before anything is prepared, so a refused record never reaches the database.
// Columns are resolved first, which rules out a key column named twice before check_record_key
// looks for it.
Status insert_record(const Connection& db, std::string_view table, const std::vector<std::string>& existing,
                     const Json& record, std::string_view verb) {
  Result<RecordColumns> columns = record_columns(existing, table, record, ColumnUse::Insert);
  if (!columns.ok()) return columns.status();
  // A row without its key could never be found, changed or deleted again.
  if (Status keyed = check_record_key(table, record); !keyed.ok()) return keyed;
  // The backup folder is the one the owner picked in a folder dialog: only set_backup_dir sets it.
  if (table == "application_settings")
    for (auto it = record.begin(); it != record.end(); ++it)
      if (same_column_name(it.key(), "key") && *it == kBackupDirSetting)
        return Status::failure("backup_dir is set with set_backup_dir");
  Result<Statement> prepared = db.prepare(insert_sql(verb, table, columns->columns));
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (Status bound = bind_record(stmt.get(), columns.value(), record); !bound.ok()) return bound;
  return execute(db, stmt.get());
}

// For id "a1", a record holding {"ID": "a1"} passes the first check, but {"id": "a2"} and {"id":
// 7} fail with kIdChanged. An id that matches no row isn't a failure: the result is then 0.
Result<int> update_record(const Connection& db, std::string_view table, const std::vector<std::string>& existing,
                          const std::string& id, const Json& record) {
  // The id is the row's name: it may be repeated, never changed (the key names the
  // column whatever its ASCII case).
  for (auto it = record.begin(); it != record.end(); ++it)
    if (same_column_name(it.key(), "id") && !(it->is_string() && it->get_ref<const std::string&>() == id))
      return Status::failure(kIdChanged);
  Result<RecordColumns> columns = record_columns(existing, table, record, ColumnUse::Update);
  if (!columns.ok()) return columns.status();
  // The fields take the parameters from ?1 on, as bind_record binds them, and the id takes the
  // next one: with two fields it is ?3. The table name is joined into the text because SQL can't
  // bind an identifier, so callers must pass a known table.
  std::string sql = "UPDATE " + std::string(table) + " SET " + assignment_list(columns->columns, 0) +
                    " WHERE id = ?" + std::to_string(columns->columns.size() + 1);
  Result<Statement> prepared = db.prepare(sql);
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (Status bound = bind_record(stmt.get(), columns.value(), record); !bound.ok()) return bound;
  if (Status bound = bind_text(stmt.get(), static_cast<int>(columns->columns.size() + 1), id); !bound.ok())
    return bound;
  return run_write(db, stmt.get());
}

// Gives the number of rows removed; an id that matches nothing gives 0 and still succeeds.
Result<int> delete_record(const Connection& db, std::string_view table, const std::string& id) {
  Result<Statement> prepared = db.prepare("DELETE FROM " + std::string(table) + " WHERE id = ?1");
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, id); !bound.ok()) return bound;
  return run_write(db, stmt.get());
}

}  // namespace sorvane
