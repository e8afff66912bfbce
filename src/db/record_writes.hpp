// Writing one record of a collection: the statements and checks shared by insert_row,
// update_row, delete_row, bulk_insert and apply_writes. The caller has checked the
// collection against the allow-list and holds the database lock.
#pragma once

#include "db/connection.hpp"
#include "util/json_text.hpp"
#include "util/status.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The column that names a row of `table`: "key" for application_settings, else "id".
std::string_view key_column(std::string_view table);

// Ok when the record carries its key column (any ASCII case) as text that names a row
// (key_text_fault); else "an inserted record needs its id as a string", or the fault.
Status check_record_key(std::string_view table, const Json& record);

// What keeps a key's text from naming a row: empty, or holding a NUL (which the interface and
// the backup's readers would cut short). None for any other text.
enum class KeyFault { None, Empty, Nul };
KeyFault key_text_fault(std::string_view text);
// The write's refusal for a key's fault: "an inserted record's id may not be empty", or "... hold
// a NUL character"; ok for None.
Status key_fault_status(std::string_view table, KeyFault fault);

// What an update that would change the row's id answers.
inline constexpr const char* kIdChanged = "the record's id differs from the row's id";

// Checks the record's key (check_record_key) and its keys against `existing` (the
// table's columns) and inserts it; `verb` is "INSERT" or "INSERT OR IGNORE".
Status insert_record(const Connection& db, std::string_view table, const std::vector<std::string>& existing,
                     const Json& record, std::string_view verb);

// Checks the record's keys against `existing` as above and sets them on the row with
// `id`: the number of rows changed. A record whose id differs from `id` is refused
// with kIdChanged.
Result<int> update_record(const Connection& db, std::string_view table, const std::vector<std::string>& existing,
                          const std::string& id, const Json& record);

// Deletes the row with `id`: the number of rows changed.
Result<int> delete_record(const Connection& db, std::string_view table, const std::string& id);

}  // namespace sorvane
