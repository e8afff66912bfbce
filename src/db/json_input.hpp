// Reading a JSON argument (a record, a filter, a list) with the nesting limit checked first.
#pragma once

#include "util/json_text.hpp"
#include "util/status.hpp"

#include <string>
#include <string_view>

namespace sorvane {

// Parses a JSON argument: the document, or the nesting refusal or the reader's own
// message for invalid JSON.
Result<Json> parse_json(std::string_view text);

// The same for a record or filter: besides, "Expected JSON object" for valid JSON of
// another shape.
Result<Json> parse_record(std::string_view text);

}  // namespace sorvane
