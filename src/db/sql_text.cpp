/*
 * Builds parameterised SQL from names and counts. Names go in as given, unquoted, so callers pass
 * checked ones; values appear only as numbered placeholders, bound in column order.
 */
#include "db/sql_text.hpp"

namespace sorvane {

std::string insert_sql(std::string_view verb, std::string_view table, const std::vector<std::string>& columns) {
  std::string sql(verb);
  sql.append(" INTO ").append(table).append(" (");
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) sql.append(", ");
    sql.append(columns[i]);
  }
  sql.append(") VALUES (").append(numbered_placeholders(columns.size(), 0)).append(")");
  return sql;
}

// `offset` is how many parameters come earlier: count 2 and offset 3 give "?4, ?5"; count 0 gives
// an empty string.
std::string numbered_placeholders(size_t count, size_t offset) {
  std::string out;
  for (size_t i = 1; i <= count; ++i) {
    if (i > 1) out.append(", ");
    out.push_back('?');
    out.append(std::to_string(offset + i));
  }
  return out;
}

std::string assignment_list(const std::vector<std::string>& columns, size_t offset,
                            std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(columns[i]);
    out.append(" = ?");
    // Parameters count from 1, so column 0 with offset 0 is ?1.
    out.append(std::to_string(offset + i + 1));
  }
  return out;
}

}  // namespace sorvane
