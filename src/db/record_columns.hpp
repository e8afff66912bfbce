// A record's keys checked against the real table's columns, so that only the table's own
// spelling of a column ever goes into SQL, and the record's values bound in that order.
#pragma once

#include "db/connection.hpp"
#include "util/json_text.hpp"
#include "util/status.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

enum class ColumnUse { Insert, Update, Filter };

inline constexpr const char* kRecordWithoutFields = "the record has no fields";

// The record's keys, in ascending byte order, each checked against the table's
// columns (compared as SQLite compares names). `columns` holds the table's own
// spelling of each, for the SQL text. A key that names no column fails with the
// database's wording: "table T has no column named K" for inserts, else
// "no such column: K" (the key cut short when long). A record without keys is
// refused with kRecordWithoutFields for inserts and updates; as a filter it matches
// every row. A written record whose keys name one column twice ("id" and "ID") is
// refused with column_named_twice.
struct RecordColumns {
  std::vector<const std::string*> keys;
  std::vector<std::string> columns;
};
Result<RecordColumns> record_columns(const Connection& db, std::string_view table, const Json& record,
                                     ColumnUse use);

// The same against the table's columns already read with table_columns, for commands
// that check many records of one table.
Result<RecordColumns> record_columns(const std::vector<std::string>& existing, std::string_view table,
                                     const Json& record, ColumnUse use);

// The table's own spelling of the column `name` (compared as SQLite compares names), or
// null when `existing` has no such column.
const std::string* find_column(const std::vector<std::string>& existing, std::string_view name);

// Whether two names are one column's (SQLite compares names without regard to ASCII case).
bool same_column_name(std::string_view a, std::string_view b);

// "the record names the column C twice".
std::string column_named_twice(std::string_view column);

// The table's column names in declaration order (empty when the table is missing).
std::vector<std::string> table_columns(const Connection& db, std::string_view table);

// Binds the record's value for each key, ?1 for the first; fails with the first
// failure's message.
Status bind_record(sqlite3_stmt* stmt, const RecordColumns& columns, const Json& record);

}  // namespace sorvane
