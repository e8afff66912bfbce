/*
 * Ties the keys of a JSON record to the columns a table really has, then binds the record's values
 * in the same order. The usual path reads the names with table_columns, looks up each key with
 * find_column, and hands the resulting RecordColumns first to whoever writes the SQL and then to
 * bind_record. Its two lists run in parallel: entry i of one belongs to entry i of the other, and
 * to parameter i + 1.
 */
#include "db/record_columns.hpp"

#include "db/binding.hpp"
#include <algorithm>

namespace sorvane {

std::vector<std::string> table_columns(const Connection& db, std::string_view table) {
  std::vector<std::string> columns;
  Result<Statement> prepared = db.prepare("SELECT name FROM pragma_table_info(?1)");
  if (!prepared.ok()) return columns;
  const Statement& stmt = prepared.value();
  if (!bind_text(stmt.get(), 1, table).ok()) return columns;
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    // SQLite's text pointer lasts only until the next step, so the name is copied into the vector.
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    if (name) columns.emplace_back(name);
  }
  return columns;
}

bool same_column_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Only A to Z are folded: 'I' (73) becomes 73 - 65 + 97 = 105, 'i'. Other bytes must match
    // exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const std::string* find_column(const std::vector<std::string>& existing, std::string_view name) {
  auto found = std::find_if(existing.begin(), existing.end(),
                            [&](const std::string& c) { return same_column_name(c, name); });
  // The pointer leads into `existing` and dangles once that vector is changed or destroyed.
  return found == existing.end() ? nullptr : &*found;
}

std::string column_named_twice(std::string_view column) {
  return "the record names the column " + std::string(column) + " twice";
}

Result<RecordColumns> record_columns(const Connection& db, std::string_view table, const Json& record,
                                     ColumnUse use) {
  // An empty record needs no column names, so the table isn't read; the other overload settles the
  // outcome by `use`.
  if (record.empty()) return record_columns(std::vector<std::string>(), table, record, use);
  return record_columns(table_columns(db, table), table, record, use);
}

Result<RecordColumns> record_columns(const std::vector<std::string>& existing, std::string_view table,
                                     const Json& record, ColumnUse use) {
  RecordColumns result;
  if (record.empty()) {
    // A filter without fields matches every row; a row written without any is refused.
    if (use != ColumnUse::Filter) return Status::failure(kRecordWithoutFields);
    return result;
  }
  if (existing.empty()) return Status::failure("no such table: " + std::string(table));
  for (auto it = record.begin(); it != record.end(); ++it) {
    const std::string& key = it.key();
    const std::string* found = find_column(existing, key);
    if (!found)
      return Status::failure(use == ColumnUse::Insert
                                 ? "table " + std::string(table) + " has no column named " + echoed(key)
                                 : "no such column: " + echoed(key));
    // Two keys of one column ("id" and "ID") would set it twice and leave the row with
    // whichever comes last, whatever the other checks judged.
    if (use != ColumnUse::Filter &&
        std::find(result.columns.begin(), result.columns.end(), *found) != result.columns.end())
      return Status::failure(column_named_twice(*found));
    // Points at the record's own key, so the record must outlive the result.
    result.keys.push_back(&key);
    result.columns.push_back(*found);
  }
  return result;
}

Status bind_record(sqlite3_stmt* stmt, const RecordColumns& columns, const Json& record) {
  for (size_t i = 0; i < columns.keys.size(); ++i)
    if (Status done = bind_json(stmt, static_cast<int>(i + 1), record.at(*columns.keys[i])); !done.ok()) return done;
  return Status::success();
}

}  // namespace sorvane
