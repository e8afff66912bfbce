// Rows and values between the interface's JSON records and SQLite: the collection
// allow-list, reading a JSON argument, binding values, writing rows back as JSON text,
// and building column lists from a record's keys (checked against the real table).
#pragma once

#include "db/connection.hpp"
#include "util/progress.hpp"
#include "util/json_text.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The 26 collections, each the name of a table.
extern const char* const kCollections[26];

// True when `name` is one of the collections, byte for byte.
bool is_allowed_collection(std::string_view name);

// "" when allowed, else "Collection not allowed: {name}".
std::string check_collection(std::string_view name);

// Parses a record or filter: the reader's own message for invalid JSON,
// "Expected JSON object" for valid JSON of another shape.
struct ParsedJson {
  Json value;
  std::string error;
  bool ok() const { return error.empty(); }
};
ParsedJson parse_json(std::string_view text);
ParsedJson parse_record(std::string_view text);

// Binds one JSON value as the stored value the rules give: null, 1/0 for booleans,
// INTEGER for integral numbers in the 64-bit range, REAL for other numbers, TEXT for
// strings, and compact JSON text for arrays and objects.
int bind_json(sqlite3_stmt* stmt, int index, const Json& value);

// Appends one cell as a JSON value: NULL as null, INTEGER, finite REAL (else null),
// TEXT as a string, BLOB as lower-case hex.
void append_cell(std::string& out, sqlite3_stmt* stmt, int column);

// Writes result rows of one statement as JSON objects whose keys (the column names)
// come out in ascending byte order; with duplicate names the last column wins.
class RowWriter {
 public:
  explicit RowWriter(sqlite3_stmt* stmt);
  void append_row(std::string& out) const;

 private:
  sqlite3_stmt* stmt_;
  std::vector<std::pair<std::string, int>> columns_;  // quoted key text, column index
};

// Steps `stmt` to the end and appends a JSON array of its rows to `out`. Returns "" or
// the database's message for a failing step; the caller then must not answer rows.
// `expected_rows`, when known, lets the text be reserved once from the first rows' size
// instead of growing (and being copied) step by step.
// `rows`, when given, receives how many rows were written; `progress`, when given, is
// told of the rows written as they go.
std::string collect_rows(const Connection& db, sqlite3_stmt* stmt, std::string& out,
                         std::int64_t expected_rows = -1, std::int64_t* rows = nullptr,
                         ProgressReport* progress = nullptr);

enum class ColumnUse { Insert, Update, Filter };

inline constexpr const char* kRecordWithoutFields = "the record has no fields";

// The record's keys, in ascending byte order, each checked against the table's
// columns (compared as SQLite compares names). `columns` holds the table's own
// spelling of each, for the SQL text. On a key that names no column, `error` holds the
// database's wording: "table T has no column named K" for inserts, else
// "no such column: K" (the key cut short when long). A record without keys is
// refused with kRecordWithoutFields for inserts and updates; as a filter it matches
// every row.
struct RecordColumns {
  std::vector<const std::string*> keys;
  std::vector<std::string> columns;
  std::string error;
  bool ok() const { return error.empty(); }
};
RecordColumns record_columns(const Connection& db, std::string_view table, const Json& record,
                             ColumnUse use);

// The same against the table's columns already read with table_columns, for commands
// that check many records of one table.
RecordColumns record_columns(const std::vector<std::string>& existing, std::string_view table,
                             const Json& record, ColumnUse use);

// The table's own spelling of the column `name` (compared as SQLite compares names), or
// null when `existing` has no such column.
const std::string* find_column(const std::vector<std::string>& existing, std::string_view name);

// "{verb} INTO {table} (a, b) VALUES (?1, ?2)" for the checked columns; `verb` is
// "INSERT", "INSERT OR IGNORE" or "INSERT OR REPLACE".
std::string insert_sql(std::string_view verb, std::string_view table, const std::vector<std::string>& columns);

// The table's column names in declaration order (empty when the table is missing).
std::vector<std::string> table_columns(const Connection& db, std::string_view table);

// "?1, ?2, ..." and "a = ?1, b = ?2, ..." joined with ", " (or `separator`).
std::string numbered_placeholders(size_t count, size_t offset);
std::string assignment_list(const std::vector<std::string>& columns, size_t offset,
                            std::string_view separator = ", ");

// Binds the record's value for each key, ?1 for the first. Returns the first SQLite
// error code, or SQLITE_OK.
int bind_record(sqlite3_stmt* stmt, const RecordColumns& columns, const Json& record);

// Steps a statement that returns no rows; "" or the database's message.
std::string execute(const Connection& db, sqlite3_stmt* stmt);

}  // namespace sorvane
