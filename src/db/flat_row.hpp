// The quick way through a backup's rows: a row object whose values are all plain (text,
// numbers, true, false, null), as every row the program writes is, read straight from its
// text without building a document. Anything else is left to the JSON reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

struct FlatValue {
  enum Kind { Null, Integer, Real, Text } kind = Null;
  long long integer = 0;  // also true (1) and false (0)
  double real = 0;
  std::string text;       // decoded
};

struct FlatMember {
  std::string_view key;  // a key without escapes, as written
  FlatValue value;
};

// Reads the row object at the very start of `text` into the first `*count` of `members` (in
// the text's order; the vector only grows, so its texts are reused from row to row).
// Answers how many bytes it took, or 0 when the row is not of that plain shape or is not
// valid JSON text in some way (a key with escapes, a nested value, an integer beyond 18
// digits, bad escapes, control characters or invalid UTF-8 in a string): the caller then
// reads it the general way, which also gives the reader's own message for a fault.
size_t read_flat_row(std::string_view text, std::vector<FlatMember>& members, size_t* count);

}  // namespace sorvane
