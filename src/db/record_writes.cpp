// The single-record write statements of the collection store.
#include "db/record_writes.hpp"

#include "db/binding.hpp"
#include "db/record_columns.hpp"
#include "db/sql_text.hpp"

namespace sorvane {
namespace {

// Runs a prepared write: how many rows it changed.
Result<int> run_write(const Connection& db, sqlite3_stmt* stmt) {
  if (Status done = execute(db, stmt); !done.ok()) return done;
  return sqlite3_changes(db.get());
}

}  // namespace

Status insert_record(const Connection& db, std::string_view table, const std::vector<std::string>& existing,
                     const Json& record, std::string_view verb) {
  Result<RecordColumns> columns = record_columns(existing, table, record, ColumnUse::Insert);
  if (!columns.ok()) return columns.status();
  Result<Statement> prepared = db.prepare(insert_sql(verb, table, columns->columns));
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (Status bound = bind_record(stmt.get(), columns.value(), record); !bound.ok()) return bound;
  return execute(db, stmt.get());
}

Result<int> update_record(const Connection& db, std::string_view table, const std::vector<std::string>& existing,
                          const std::string& id, const Json& record) {
  Result<RecordColumns> columns = record_columns(existing, table, record, ColumnUse::Update);
  if (!columns.ok()) return columns.status();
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

Result<int> delete_record(const Connection& db, std::string_view table, const std::string& id) {
  Result<Statement> prepared = db.prepare("DELETE FROM " + std::string(table) + " WHERE id = ?1");
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, id); !bound.ok()) return bound;
  return run_write(db, stmt.get());
}

}  // namespace sorvane
