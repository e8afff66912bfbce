// The collections the interface may name: each the name of one table, and nothing else ever
// reaches SQL as a table name.
#pragma once

#include "util/status.hpp"

#include <string>
#include <string_view>

namespace sorvane {

// The 26 collections, each the name of a table.
extern const char* const kCollections[26];

// True when `name` is one of the collections, byte for byte.
bool is_allowed_collection(std::string_view name);

// Ok when allowed, else fails with "Collection not allowed: {name}".
Status check_collection(std::string_view name);

}  // namespace sorvane
