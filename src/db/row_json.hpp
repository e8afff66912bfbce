// Writing result rows straight from a statement into JSON text, with no intermediate objects.
#pragma once

#include "db/connection.hpp"
#include "util/json_text.hpp"
#include "util/progress.hpp"
#include "util/status.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {

// Appends one cell as a JSON value: NULL as null, INTEGER, finite REAL (else null),
// TEXT as a string, BLOB as lower-case hex.
void append_cell(std::string& out, sqlite3_stmt* stmt, int column);

// Writes result rows of one statement as JSON objects whose keys (the column names)
// come out in ascending byte order; with duplicate names the last column wins.
class RowWriter {
 public:
  explicit RowWriter(sqlite3_stmt* stmt);
  void append_row(std::string& out) const;
  // The same row as two-space indented JSON text: its members on lines of their own at
  // `indent` and two spaces, the closing brace at `indent` (the opening one is not indented).
  void append_row_indented(std::string& out, std::string_view indent) const;

 private:
  // Compact without `indent`, else indented at it.
  void append(std::string& out, const std::string_view* indent) const;
  sqlite3_stmt* stmt_;
  std::vector<std::pair<std::string, int>> columns_;  // quoted key text, column index
};

// Steps `stmt` to the end and appends a JSON array of its rows to `out`. Fails with the
// database's message for a failing step; the caller then must not answer rows.
// `expected_rows`, when known, lets the text be reserved once from the first rows' size
// instead of growing (and being copied) step by step.
// `rows`, when given, receives how many rows were written; `progress`, when given, is
// told of the rows written as they go.
Status collect_rows(const Connection& db, sqlite3_stmt* stmt, std::string& out,
                    std::int64_t expected_rows = -1, std::int64_t* rows = nullptr,
                    ProgressReport* progress = nullptr);

}  // namespace sorvane
