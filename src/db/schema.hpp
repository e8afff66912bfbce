// The database schema: 26 tables, their indexes, the later column additions and the
// one-time marker migrations, all applied by init_db.
#pragma once

#include "db/connection.hpp"

#include <string>

namespace sorvane {

// Creates what is missing and brings an older file up to date. Returns "" or the
// message of the statement that failed. The caller holds the database lock.
std::string init_schema(const Connection& db);

}  // namespace sorvane
