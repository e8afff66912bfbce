// A read that fails part-way fails the command with the database's message; it never
// answers the rows read so far, and null only ever means "no such row or key".
#include <gtest/gtest.h>

#include "support.hpp"

using namespace sorvane::test;

TEST(ReadFailure, IsReportedNeverTruncatedOrTakenForMissing) {
  TempDir home;
  auto db = db_path_for(home.path());
  std::filesystem::create_directories(db.parent_path());
  // Views stand in for the tables: the second row raises an error while it is stepped.
  sqlite(db, R"(
    CREATE TABLE base (id TEXT, v TEXT);
    INSERT INTO base VALUES ('a', '1'), ('b', 'x{');
    CREATE VIEW customers AS SELECT id, json(v) AS name FROM base;
    CREATE VIEW application_settings AS SELECT id AS key, json(v) AS value, NULL AS updated_at FROM base;
  )");
  Devhost host(home.path());
  struct Case { const char* cmd; Json args; };
  const Case cases[] = {
      {"get_all", {{"collection", "customers"}}},
      {"query_rows", {{"collection", "customers"}, {"filter", R"({"id":"b"})"}}},
      {"get_by_id", {{"collection", "customers"}, {"id", "b"}}},
      {"get_by_id", {{"collection", "application_settings"}, {"id", "b"}}},
      {"get_setting", {{"key", "b"}}},
  };
  for (const auto& c : cases) {
    Reply r = host.call(c.cmd, c.args);
    EXPECT_FALSE(r.ok) << c.cmd << " answered " << r.value.dump();
    EXPECT_EQ(r.error, "malformed JSON") << c.cmd;
  }
  // The good row still reads, and a missing one is null.
  EXPECT_EQ(host.read("get_by_id", {{"collection", "customers"}, {"id", "a"}}), Json({{"id", "a"}, {"name", "1"}}));
  EXPECT_EQ(host.call("get_setting", {{"key", "none"}}).value, "null");
}

TEST(ReadFailure, CommandsBeforeInitDbReportTheMissingTable) {
  TempDir home;
  Devhost host(home.path());
  EXPECT_EQ(host.call("get_all", {{"collection", "users"}}).error, "no such table: users");
  EXPECT_EQ(host.call("insert_row", {{"collection", "users"}, {"json", R"({"id":"u"})"}}).error, "no such table: users");
}
