// JSON text as the native side writes it: compact, UTF-8 as it is, object keys in
// ascending byte order, integers in plain decimal, floats in their shortest form that
// reads back to the same float, with a whole float keeping its fraction (5.0).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sorvane {

using Json = nlohmann::json;

// Appends `text` as a JSON string literal. Only the quotation mark, the backslash and
// control characters are escaped; a byte sequence that is not UTF-8 becomes U+FFFD so
// the reply always parses.
void append_json_string(std::string& out, std::string_view text);

// Appends a finite double in the shortest round-trip form; NaN and infinities as null.
void append_json_double(std::string& out, double value);

void append_json_int(std::string& out, long long value);

// Appends any JSON value in the compact form above.
void append_json(std::string& out, const Json& value);

std::string to_json_text(const Json& value);

}  // namespace sorvane
