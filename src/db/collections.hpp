// The collections the interface may name, each the name of one table, and nothing else ever
// reaches SQL as a table name. They and their columns come from one table, ui/core/columns.json,
// made into C++ data when the build is configured (cmake/columns_table.cmake): a collection or a
// column exists for the interface and for a new file's schema alike, or for neither.
#pragma once

#include "util/status.hpp"

#include <span>
#include <string>
#include <string_view>

namespace sorvane {

// One column as the table gives it. `kind` is how the interface sees it (text, integer, real,
// flag, list); `default_sql` is the SQL of its DEFAULT and `references` the "table(column)" it
// refers to, each null when it has none.
struct ColumnFacts {
  const char* name;
  const char* kind;
  const char* type;
  bool not_null;
  const char* default_sql;
  bool primary_key;
  bool unique;
  const char* references;
};

struct TableColumns {
  const char* name;
  std::span<const ColumnFacts> columns;
};

// Every collection's table, in the table's order (the full backup's order too).
extern const std::span<const TableColumns> kTables;

// The collections' names, in the same order.
extern const std::span<const char* const> kCollections;

// True when `name` is one of the collections, byte for byte.
bool is_allowed_collection(std::string_view name);

// Ok when allowed, else fails with "Collection not allowed: {name}".
Status check_collection(std::string_view name);

// The column's definition in a CREATE TABLE: "role TEXT NOT NULL DEFAULT 'owner'".
std::string column_definition(const ColumnFacts& column);

// The table's CREATE TABLE IF NOT EXISTS, with every column of the table.
std::string create_table_sql(const TableColumns& table);

}  // namespace sorvane
