// The shared text helpers: trimming, the UTF-8 check, calendar dates, dialog patterns.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include "util/text.hpp"

using namespace sorvane;

// Checks the text helpers with tables of inputs and expected results, each failure naming its
// input. Dates are checked as day numbers counted from 1970-01-01, and dialog patterns by their
// exact text as well as by what fnmatch accepts.
TEST(Text, TrimsUnicodeWhiteSpaceOnly) {
  struct Case { std::string in, out; };
  const Case cases[] = {
      {"  /srv/salon \r\n", "/srv/salon"},
      {"\xC2\xA0\xE3\x80\x80x\xE2\x80\xA8", "x"},      // no-break, ideographic, line separator
      {"\xEF\xBB\xBF/srv", "\xEF\xBB\xBF/srv"},         // a byte-order mark is not white space
      {" \t\n", ""},
      {"a b", "a b"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_space(c.in), c.out) << c.in;
}

TEST(Text, Utf8MustBeWellFormed) {
  struct Case { std::string bytes; bool ok; };
  const Case cases[] = {
      {"زبون", true}, {"\xF0\x9F\x92\x87", true}, {"", true},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xD8", false},              // cut short
      {"\xFF", false},
  };
  // PrintToString escapes the bytes, so a failing case with broken UTF-8 still prints readably.
  for (const auto& c : cases) EXPECT_EQ(is_well_formed_utf8(c.bytes), c.ok) << testing::PrintToString(c.bytes);
}

TEST(Text, CalendarDates) {
  EXPECT_EQ(parse_iso_date("1970-01-01"), 0);
  // 2028 is a leap year, so 29 February exists and the day after it is 1 March.
  EXPECT_EQ(format_iso_date(*parse_iso_date("2028-02-29") + 1), "2028-03-01");
  // Sixteen days back from 16 December is 30 November; the other fourteen lead to 16 November.
  EXPECT_EQ(format_iso_date(*parse_iso_date("2026-12-16") - 30), "2026-11-16");
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-1-05", "26-01-05", "2026/01/05", "2026-01-05T00", "abcd-ef-gh", ""})
    EXPECT_FALSE(parse_iso_date(bad).has_value()) << bad;
}

TEST(Text, DialogPatternsMatchExtensionsInAnyCase) {
  EXPECT_EQ(any_case_glob("json"), "*.[jJ][sS][oO][nN]");
  EXPECT_EQ(any_case_glob("vcf"), "*.[vV][cC][fF]");
  std::string json = any_case_glob("json");
  for (const char* name : {"backup.json", "BACKUP.JSON", "Backup.Json"})
    EXPECT_EQ(fnmatch(json.c_str(), name, 0), 0) << name;
  // The bare name json fails because the pattern asks for a dot before the extension.
  for (const char* name : {"backup.jsonx", "backup.txt", "json"})
    EXPECT_NE(fnmatch(json.c_str(), name, 0), 0) << name;
}
