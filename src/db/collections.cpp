/*
 * Checks names against the fixed collection list and turns a table's column facts into its CREATE
 * TABLE text.
 */
#include "db/collections.hpp"

#include "util/json_text.hpp"

namespace sorvane {

bool is_allowed_collection(std::string_view name) {
  for (const char* c : kCollections)
    if (name == c) return true;
  return false;
}

Status check_collection(std::string_view name) {
  if (is_allowed_collection(name)) return Status::success();
  return Status::failure("Collection not allowed: " + echoed(name));
}

std::string column_definition(const ColumnFacts& column) {
  return std::string(column.name) + " " + column.definition;
}

std::string create_table_sql(const TableColumns& table) {
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + table.name + " (";
  // The comma goes before each column but the first, giving "\n  id TEXT,\n  name TEXT" for two; a
  // trailing comma would be a syntax error.
  for (size_t i = 0; i < table.columns.size(); ++i) sql += (i ? ",\n  " : "\n  ") + column_definition(table.columns[i]);
  return sql + "\n)";
}

}  // namespace sorvane
