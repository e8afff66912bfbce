#include "db/json_input.hpp"

namespace sorvane {

ParsedJson parse_json(std::string_view text) {
  ParsedJson result;
  if (result.error = json_nesting_error(text); !result.ok()) return result;
  try {
    result.value = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    result.error = reader_message(e);
  }
  return result;
}

ParsedJson parse_record(std::string_view text) {
  ParsedJson result = parse_json(text);
  if (result.ok() && !result.value.is_object()) result.error = "Expected JSON object";
  return result;
}

}  // namespace sorvane
