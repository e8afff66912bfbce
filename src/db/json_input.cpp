/*
 * Turns JSON text into a document, reporting failures as a Status and not as an exception.
 */
#include "db/json_input.hpp"

namespace sorvane {

Result<Json> parse_json(std::string_view text) {
  if (std::string error = json_nesting_error(text); !error.empty()) return Status::failure(std::move(error));
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    return Status::failure(reader_message(e));
  }
}

Result<Json> parse_record(std::string_view text) {
  Result<Json> parsed = parse_json(text);
  // A failed parse passes through unchanged, so its message is kept; `ok()` must be tested before
  // the value is touched.
  if (parsed.ok() && !parsed->is_object()) return Status::failure("Expected JSON object");
  return parsed;
}

}  // namespace sorvane
