// Whole-file copies of a database through SQLite's online backup, and the integrity
// check that accepts a copy. Used by the legacy migration, by moving the database and by a restore into a file held open elsewhere.
#pragma once

#include "db/connection.hpp"

#include <filesystem>
#include <string>

namespace sorvane {

// Writes every page of the database open on `source` over the one open on `dest`, in one
// transaction of `dest`. Fails with the library's message.
Status copy_pages(sqlite3* dest, sqlite3* source);

// Writes a consistent copy of the database open on `source` to the file `target`
// (replaced when present). Fails with the library's message.
Status online_copy(sqlite3* source, const std::filesystem::path& target);

// First column of the first row of "PRAGMA integrity_check" on an open connection, as
// text; "" when the statement cannot run or gives no text.
std::string integrity_result(const Connection& db);

}  // namespace sorvane
