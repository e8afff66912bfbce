// The collections the interface may name, each the name of one table, and nothing else ever
// reaches SQL as a table name. They and their columns come from one table, ui/core/columns.json,
// made into constant C++ data as the program is built (tools/columns_table): a collection or a
// column exists for the interface, for a new file's schema and for an older file's add-column step
// alike, or for none of them.
#pragma once

#include "util/status.hpp"

#include <span>
#include <string>
#include <string_view>

namespace sorvane {

// One column as the table gives it. `kind` is how the interface sees it (text, integer, real,
// flag, list); `definition` is what follows its name where it is made: its SQL type, then PRIMARY
// KEY, NOT NULL, UNIQUE, DEFAULT and REFERENCES as it has them ("REAL NOT NULL DEFAULT 0").
struct ColumnFacts {
  const char* name;
  const char* kind;
  const char* definition;
};

struct TableColumns {
  const char* name;
  std::span<const ColumnFacts> columns;
};

}  // namespace sorvane

#include "columns_table.inc"  // sorvane::column_table, made from ui/core/columns.json

namespace sorvane {

// Every collection's table, in the table's order (the full backup's order too).
inline constexpr std::span<const TableColumns> kTables = column_table::kTableList;

// The collections' names, in the same order.
inline constexpr std::span<const char* const> kCollections = column_table::kCollectionNames;

// Never defined: a column looked up while the program is built that the table does not hold
// stops the build here, at the line that names it.
void column_not_in_the_table();

// The definition of table.column in the table ("TEXT NOT NULL DEFAULT 'SYP'"), found while the
// program is built: an add-column step takes its column's definition from here.
consteval const char* column_definition(std::string_view table, std::string_view column) {
  for (const TableColumns& t : kTables) {
    if (table != t.name) continue;
    for (const ColumnFacts& c : t.columns)
      if (column == c.name) return c.definition;
  }
  column_not_in_the_table();
  return nullptr;
}

// True when `name` is one of the collections, byte for byte.
bool is_allowed_collection(std::string_view name);

// Ok when allowed, else fails with "Collection not allowed: {name}".
Status check_collection(std::string_view name);

// The column with its definition, as a CREATE TABLE names it: "role TEXT NOT NULL DEFAULT 'owner'".
std::string column_definition(const ColumnFacts& column);

// The table's CREATE TABLE IF NOT EXISTS, with every column of the table.
std::string create_table_sql(const TableColumns& table);

}  // namespace sorvane
