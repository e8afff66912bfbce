// Binding JSON values to statement parameters as the stored values the rules give, and running
// statements that return no rows.
#pragma once

#include "db/connection.hpp"
#include "util/json_text.hpp"
#include "util/status.hpp"

#include <string>
#include <string_view>

namespace sorvane {

// Binds one JSON value as the stored value the rules give: null, 1/0 for booleans,
// INTEGER for integral numbers in the 64-bit range, REAL for other numbers, TEXT for
// strings, and compact JSON text for arrays and objects. Fails with the database's message.
Status bind_json(sqlite3_stmt* stmt, int index, const Json& value);

// Binds a text (not copied: it must outlive the statement's step). Fails with the
// database's message.
Status bind_text(sqlite3_stmt* stmt, int index, std::string_view text);

// Steps a statement that returns no rows; fails with the database's message.
Status execute(const Connection& db, sqlite3_stmt* stmt);

}  // namespace sorvane
