// The single-record write statements of the collection store.
#include "db/record_writes.hpp"

#include "db/binding.hpp"
#include "db/record_columns.hpp"
#include "db/sql_text.hpp"

namespace sorvane {
namespace {

// Runs a prepared write and reports how many rows it changed.
std::string run_write(const Connection& db, sqlite3_stmt* stmt, int* changed) {
  std::string error = execute(db, stmt);
  if (error.empty() && changed) *changed = sqlite3_changes(db.get());
  return error;
}

}  // namespace

std::string insert_record(const Connection& db, std::string_view table, const std::vector<std::string>& existing,
                          const Json& record, std::string_view verb) {
  Result<RecordColumns> columns = record_columns(existing, table, record, ColumnUse::Insert);
  if (!columns.ok()) return columns.message();
  Result<Statement> prepared = db.prepare(insert_sql(verb, table, columns->columns));
  if (!prepared.ok()) return prepared.message();
  const Statement& stmt = prepared.value();
  if (bind_record(stmt.get(), columns.value(), record) != SQLITE_OK) return db.error();
  return execute(db, stmt.get());
}

std::string update_record(const Connection& db, std::string_view table, const std::string& id, const Json& record,
                          int* changed) {
  Result<RecordColumns> columns = record_columns(db, table, record, ColumnUse::Update);
  if (!columns.ok()) return columns.message();
  std::string sql = "UPDATE " + std::string(table) + " SET " + assignment_list(columns->columns, 0) +
                    " WHERE id = ?" + std::to_string(columns->columns.size() + 1);
  Result<Statement> prepared = db.prepare(sql);
  if (!prepared.ok()) return prepared.message();
  const Statement& stmt = prepared.value();
  if (bind_record(stmt.get(), columns.value(), record) != SQLITE_OK ||
      bind_text(stmt.get(), static_cast<int>(columns->columns.size() + 1), id) != SQLITE_OK)
    return db.error();
  return run_write(db, stmt.get(), changed);
}

std::string delete_record(const Connection& db, std::string_view table, const std::string& id, int* changed) {
  Result<Statement> prepared = db.prepare("DELETE FROM " + std::string(table) + " WHERE id = ?1");
  if (!prepared.ok()) return prepared.message();
  const Statement& stmt = prepared.value();
  if (bind_text(stmt.get(), 1, id) != SQLITE_OK) return db.error();
  return run_write(db, stmt.get(), changed);
}

}  // namespace sorvane
