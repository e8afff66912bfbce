// Reading a JSON argument (a record, a filter, a list) with the nesting limit checked first.
#pragma once

#include "util/json_text.hpp"

#include <string>
#include <string_view>

namespace sorvane {

// Parses a record or filter: the reader's own message for invalid JSON,
// "Expected JSON object" for valid JSON of another shape.
struct ParsedJson {
  Json value;
  std::string error;
  bool ok() const { return error.empty(); }
};
ParsedJson parse_json(std::string_view text);
ParsedJson parse_record(std::string_view text);

}  // namespace sorvane
