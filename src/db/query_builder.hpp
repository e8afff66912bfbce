// Reads with a where, an order and a limit, and sums by group, built from the
// interface's query objects. Columns come only from the table's own (in the table's
// spelling), operators and directions from fixed lists, and every value is bound.
#pragma once

#include "db/connection.hpp"
#include "util/json_text.hpp"
#include "util/status.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The most rows one read answers, and the most values one where binds.
constexpr std::int64_t kMaxQueryRows = 20000;
constexpr size_t kMaxWhereValues = 10000;
constexpr size_t kMaxConditions = 64;

enum class QueryKind { Select, Sum };

struct BuiltQuery {
  std::string sql;
  std::vector<const Json*> params;  // into the query object, bound ?1, ?2, ... in order
  bool capped = false;              // no limit was given: one row past the cap is read to tell
};

// The columns of another allowed collection's table (empty when it has none), for the
// conditions that match against a read of that table.
using ColumnsOf = std::function<std::vector<std::string>(std::string_view collection)>;

// select_rows: {"columns":[column, ...], "where":[...], "order":[[column, "asc"|"desc"], ...],
//               "limit":n, "offset":n}
// sum_rows:    {"where":[...], "group":[column, ...], "sum":[column or {"as":name, "value":v}, ...], "count":bool}
// Either may take "join":{"collection":C, "on":K, "first":bool}: each row with the row of C whose
// id is its K, whose columns the query names "C.column" (answered under that key); "first" reads
// the query's own rows first.
// A condition [column, "in", {"collection":C, "column":K, "where":[...]}] keeps the rows whose
// column is among K (default "id") of C's rows that match that where (itself without such reads).
// `columns` are the table's (table_columns); `query` must outlive the result.
Result<BuiltQuery> build_query(QueryKind kind, std::string_view table, const std::vector<std::string>& columns,
                               const Json& query, const ColumnsOf& columns_of = {});

// Binds the built query's parameters; fails with the first failure's message.
Status bind_query(sqlite3_stmt* stmt, const BuiltQuery& query);

}  // namespace sorvane
