// The database's roundings of money, each held to the whole number the interface's rule gives, over
// one table of cases that the interface's tests run through its rule too
// (tests/fixtures/rounding-cases.json).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "db/money_rules.hpp"

namespace {

using Json = nlohmann::json;

const std::filesystem::path kCases = std::filesystem::path(SORVANE_TEST_SOURCE_DIR) / ".." / "fixtures" / "rounding-cases.json";

// The SQL each kind of case is worked out by: a figure, a foreign amount x its rate and an amount x
// a percentage as the query builder writes them (its "round", "*" and "/"), and a service line's
// share read from a visit's row in the columns' own types.
const std::map<std::string, std::string> kSql = {
    {"value", "SELECT " SORVANE_HALF_UP("?1")},
    {"product", "SELECT " SORVANE_HALF_UP("(?1 * ?2)")},
    {"percent", "SELECT " SORVANE_HALF_UP("((?1 * ?2) * 1.0 / 100)")},
    {"share", "SELECT " SORVANE_LINE_RECEIVED("v", "v.price_at_time") " FROM v"},
};

class Rounding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    exec("CREATE TABLE v (paid_amount_syp INTEGER, final_amount REAL, total_amount REAL, price_at_time REAL)");
  }
  void TearDown() override { sqlite3_close(db_); }

  void exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }

  static void bind(sqlite3_stmt* stmt, int at, const Json& number) {
    if (number.is_number_integer()) sqlite3_bind_int64(stmt, at, number.get<sqlite3_int64>());
    else sqlite3_bind_double(stmt, at, number.get<double>());
  }

  // The SQL's answer for a case, as the text of its value and its type ("integer 32").
  std::string answer(const std::string& kind, const Json& of) {
    if (kind == "share") {
      // A visit that received `of[0]` of its final amount, billed `of[2]` in all, and its line of `of[1]`.
      exec("DELETE FROM v");
      sqlite3_stmt* insert = nullptr;
      EXPECT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO v VALUES (?1, ?1, ?3, ?2)", -1, &insert, nullptr), SQLITE_OK);
      for (int i = 0; i < 3; ++i) bind(insert, i + 1, of[i]);
      EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_finalize(insert);
    }
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, kSql.at(kind).c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    if (kind != "share")
      for (size_t i = 0; i < of.size(); ++i) bind(stmt, static_cast<int>(i) + 1, of[i]);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    std::string got = sqlite3_column_type(stmt, 0) == SQLITE_INTEGER
                          ? "integer " + std::to_string(sqlite3_column_int64(stmt, 0))
                          : std::string("not a whole number: ") + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return got;
  }

  sqlite3* db_ = nullptr;
};

TEST_F(Rounding, EveryCaseOfTheSharedTableGivesTheInterfacesWholeNumber) {
  std::ifstream in(kCases);
  ASSERT_TRUE(in) << kCases;
  const Json cases = Json::parse(in)["cases"];
  ASSERT_FALSE(cases.empty());
  for (const Json& c : cases) {
    const std::string kind = c["kind"];
    ASSERT_TRUE(kSql.count(kind)) << kind;
    EXPECT_EQ(answer(kind, c["of"]), "integer " + std::to_string(c["rounded"].get<long long>())) << c["case"].get<std::string>();
  }
}

TEST_F(Rounding, NoValueStaysNoValue) {
  // A report's rounded column of rows without a figure sums to no value, not to 0.
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT typeof(" SORVANE_HALF_UP("NULL") ")", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "null");
  sqlite3_finalize(stmt);
}

}  // namespace
