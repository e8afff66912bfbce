// JSON text as the native side writes it: compact, UTF-8 as it is, object keys in
// ascending byte order, integers in plain decimal, floats in their shortest form that
// reads back to the same float, with a whole float keeping its fraction (5.0).
#pragma once

#include <nlohmann/json.hpp>
#include <functional>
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

// The deepest nesting of arrays and objects the program reads. Copying and writing a
// document recurse once per level, so far deeper input would overflow the stack;
// nothing the program stores comes near this.
inline constexpr size_t kMaxJsonDepth = 1000;

// "" when no array or object in `text` lies deeper than kMaxJsonDepth, else the refusal.
// Looks only at brackets outside strings (the syntax is the JSON reader's to check), so
// it can run before any document is built.
std::string json_nesting_error(std::string_view text);
// The same, telling `passed` now and then how far it has read (for a mapped file).
std::string json_nesting_error(std::string_view text, const std::function<void(const char*)>& passed);

// Cuts input that a message repeats to its first `limit` bytes (whole UTF-8
// characters), marked with "…" when something was cut.
std::string echoed(std::string_view text, size_t limit = 200);

// The JSON reader's message, cut as above (it repeats the token it stopped at, which
// can be a whole string of the input).
std::string reader_message(const std::exception& e);

}  // namespace sorvane
