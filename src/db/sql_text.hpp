// The SQL text of inserts and updates: column lists and numbered placeholders.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// "{verb} INTO {table} (a, b) VALUES (?1, ?2)" for the checked columns; `verb` is
// "INSERT", "INSERT OR IGNORE" or "INSERT OR REPLACE".
std::string insert_sql(std::string_view verb, std::string_view table, const std::vector<std::string>& columns);

// "?1, ?2, ..." and "a = ?1, b = ?2, ..." joined with ", " (or `separator`).
std::string numbered_placeholders(size_t count, size_t offset);
std::string assignment_list(const std::vector<std::string>& columns, size_t offset,
                            std::string_view separator = ", ");

}  // namespace sorvane
