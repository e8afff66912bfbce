// The JSON writer: number forms, escaping and key order of what the program answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/json_text.hpp"

using sorvane::Json;

// Compares the exact text the JSON writers append or return, so a change of notation, escape or
// key order fails here. Finite doubles are also parsed back and must equal the value they came
// from.
TEST(JsonText, DoublesInShortestRoundTripForm) {
  struct Case { double value; const char* text; };
  // Both exponent limits are pinned: 1e20 is written out in full but 1e21 is not, and 1.25e-6 is
  // written out but 1e-7 is not. 2^63 keeps its sixteen shortest digits, padded with zeros.
  const Case cases[] = {
      {5.0, "5.0"},       {0.1, "0.1"},          {-2.5, "-2.5"},
      {31.5, "31.5"},     {1e21, "1e21"},        {1.5e21, "1.5e21"},
      {1e20, "100000000000000000000.0"},         {1e-7, "1e-7"},
      {1.25e-6, "0.00000125"},                   {0.0, "0.0"},
      {9223372036854775808.0, "9223372036854776000.0"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    std::string out;
    sorvane::append_json_double(out, c.value);
    EXPECT_EQ(out, c.text) << "for " << c.value;
    // NaN and infinity become null, which holds no number to read back.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(Json::parse(out).get<double>(), c.value);
    }
  }
}

TEST(JsonText, StringsEscapeOnlyWhatJsonNeeds) {
  struct Case { std::string in; std::string out; };
  const Case cases[] = {
      {"زبون", "\"زبون\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nbreak\t\x01", "\"line\\nbreak\\t\\u0001\""},
      {"/ slash", "\"/ slash\""},
      {std::string("bad\xff") + "x", "\"bad\xEF\xBF\xBDx\""},   // not UTF-8: replaced
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},              // overlong form
  };
  for (const auto& c : cases) {
    std::string out;
    sorvane::append_json_string(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

TEST(JsonText, ObjectsCompactWithKeysInByteOrder) {
  Json v = Json::parse(R"({"id":1,"created_at":"x","Zed":[1,2.0,{"b":true,"a":null}],"_u":0,"9":-3})");
  EXPECT_EQ(sorvane::to_json_text(v), R"({"9":-3,"Zed":[1,2.0,{"a":null,"b":true}],"_u":0,"created_at":"x","id":1})");
  // 2^64 - 1 fits neither a signed 64-bit integer nor a double exactly.
  EXPECT_EQ(sorvane::to_json_text(Json::parse("18446744073709551615")), "18446744073709551615");
}
