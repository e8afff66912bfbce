// Small text helpers shared by the whole-data commands: Unicode white-space trimming
// and calendar dates written year-month-day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// `text` without the Unicode white space (line breaks included) at either end.
std::string trim_unicode_space(std::string_view text);

// Well-formed UTF-8: no overlong forms, surrogates or values beyond U+10FFFF.
bool is_well_formed_utf8(std::string_view text);

// Length of the well-formed UTF-8 sequence at `p` (of `left` bytes), or 0 when the
// bytes there are not one.
size_t utf8_sequence_length(const unsigned char* p, size_t left);

// Days since 1970-01-01 of a date written exactly "YYYY-MM-DD" (four-digit year,
// two-digit month and day, a real calendar day); nullopt for anything else.
std::optional<long long> parse_iso_date(std::string_view text);

// A moment written as ISO 8601 the way the program writes them: "YYYY-MM-DD" (a real
// calendar day), optionally followed by "THH:MM", ":SS", a fraction of a second and "Z".
bool is_iso_time(std::string_view text);

// The date `days` after 1970-01-01, written "YYYY-MM-DD".
std::string format_iso_date(long long days);

// A file-name pattern for an extension that matches it in any case ("json" gives
// "*.[jJ][sS][oO][nN]"), for dialogs whose patterns match case-sensitively.
std::string any_case_glob(std::string_view extension);

// The computer's local calendar date now, written "YYYY-MM-DD".
std::string local_date_today();

}  // namespace sorvane
