// Bad and hostile input to every collection and settings command: a clear message,
// and the data file exactly as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>

#include "support.hpp"

using namespace sorvane::test;

namespace {

struct Case {
  const char* cmd;
  Json args;
  std::string error;  // expected message; "*" = any non-empty message
  bool ok = false;    // a few hostile values are plain data: accepted, and change nothing
};

}  // namespace

TEST(BadInput, IsRefusedWithAMessageAndChangesNothing) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto db = db_path_for(home.path());
  sqlite(db, "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'Hala', 't');");

  const std::string long_text(1 << 20, 'x');
  const std::string missing = "invalid args `collection` for command `get_all`: command get_all missing required key collection";
  const Case cases[] = {
      // Unknown commands: case and blanks count.
      {"Init_db", Json::object(), "command Init_db not found"},
      {"init_db ", Json::object(), "command init_db  not found"},
      {"drop_table", Json::object(), "command drop_table not found"},
      // Missing keys and wrong kinds, refused before the body runs.
      {"get_all", Json::object(), missing},
      {"get_all", {{"collection", 5}}, "invalid args `collection` for command `get_all`: invalid type: an integer, expected a string"},
      {"get_all", {{"collection", nullptr}}, "*"},
      {"get_by_id", {{"collection", "customers"}}, "*"},
      {"insert_row", {{"collection", "customers"}, {"json", {{"id", "c9"}}}}, "*"},  // an object, not JSON text
      {"update_row", {{"collection", "customers"}, {"json", "{}"}}, "*"},
      {"delete_row", {{"id", "c1"}}, "*"},
      {"query_rows", {{"collection", "customers"}}, "*"},
      {"bulk_insert", {{"collection", "customers"}, {"json", Json::array()}}, "*"},
      {"bulk_delete", {{"collection", "customers"}}, "*"},
      {"clear_collection", {{"collection", true}}, "*"},
      {"appointment_date_counts", {{"from", "2026-01-01"}}, "*"},
      {"get_setting", Json::object(), "*"},
      {"set_setting", {{"key", "k"}, {"value", 5}}, "invalid args `value` for command `set_setting`: invalid type: an integer, expected a string"},
      {"set_setting", {{"value", "v"}}, "*"},
      // Collection names outside the allow-list, however they are dressed.
      {"get_all", {{"collection", "nope"}}, "Collection not allowed: nope"},
      {"get_all", {{"collection", "Customers"}}, "Collection not allowed: Customers"},
      {"get_all", {{"collection", "customers "}}, "Collection not allowed: customers "},
      {"get_all", {{"collection", "customers; DROP TABLE users"}}, "Collection not allowed: customers; DROP TABLE users"},
      {"clear_collection", {{"collection", "customers--"}}, "Collection not allowed: customers--"},
      {"delete_row", {{"collection", "sqlite_master"}, {"id", "x"}}, "Collection not allowed: sqlite_master"},
      {"get_all", {{"collection", long_text}}, "Collection not allowed: " + long_text},
      // Invalid JSON and JSON of the wrong shape.
      {"insert_row", {{"collection", "customers"}, {"json", "{\"id\":"}}, "*"},
      {"insert_row", {{"collection", "customers"}, {"json", "[1]"}}, "Expected JSON object"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", "\"text\""}}, "Expected JSON object"},
      {"query_rows", {{"collection", "customers"}, {"filter", "nul"}}, "*"},
      {"query_rows", {{"collection", "customers"}, {"filter", "[]"}}, "Expected JSON object"},
      {"bulk_insert", {{"collection", "customers"}, {"json", "{\"id\":\"z\"}"}}, "*"},
      {"bulk_delete", {{"collection", "customers"}, {"json", "[\"c1\", null]"}}, "*"},
      {"bulk_delete", {{"collection", "customers"}, {"json", "{\"c1\":1}"}}, "*"},
      // Hostile record and filter keys can only ever name a column.
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"c2","name":"x","created_at":"t","notes) VALUES (1); DROP TABLE users; --":1})"}},
       "table customers has no column named notes) VALUES (1); DROP TABLE users; --"},
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"c2","name":"x","created_at":"t","na\"me":1})"}},
       "table customers has no column named na\"me"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"name = 'x' /*":1})"}}, "no such column: name = 'x' /*"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"name":"ok","phone ":1})"}}, "no such column: phone "},
      {"query_rows", {{"collection", "customers"}, {"filter", R"({"1=1 OR id":1})"}}, "no such column: 1=1 OR id"},
      {"query_rows", {{"collection", "customers"}, {"filter", R"({"id;":1})"}}, "no such column: id;"},
      {"insert_row", {{"collection", "customers"}, {"json", "{\"" + std::string(100000, 'k') + "\":1}"}},
       "table customers has no column named " + std::string(100000, 'k')},
      {"bulk_insert", {{"collection", "customers"}, {"json", R"([{"id":"c3","name":"x","created_at":"t","name) VALUES ('a','b','c'); --":1}])"}},
       "table customers has no column named name) VALUES ('a','b','c'); --"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", "{name: 'x'}"}}, "*"},
      {"bulk_insert", {{"collection", "customers"}, {"json", "[{\"id\":\"z\"}"}}, "*"},
      {"bulk_delete", {{"collection", "customers"}, {"json", "['c1']"}}, "*"},
      // Hostile values are data: bound, never SQL.
      {"delete_row", {{"collection", "customers"}, {"id", "x' OR '1'='1"}}, "", true},
      {"update_row", {{"collection", "customers"}, {"id", "c1' --"}, {"json", R"({"name":"pwned"})"}}, "", true},
      {"get_by_id", {{"collection", "customers"}, {"id", long_text}}, "", true},
  };
  const std::string before = dump(db);
  for (const auto& c : cases) {
    Reply r = host.call(c.cmd, c.args);
    std::string label = std::string(c.cmd) + " " + c.args.dump().substr(0, 120);
    if (c.ok) {
      EXPECT_TRUE(r.ok) << label << ": " << r.error;
    } else {
      ASSERT_FALSE(r.ok) << label;
      EXPECT_FALSE(r.error.empty()) << label;
      if (c.error != "*") EXPECT_EQ(r.error, c.error) << label;
    }
    ASSERT_EQ(dump(db), before) << "changed by " << label;
  }
}

TEST(BadInput, ABusyDatabaseFailsAfterTheTimeoutInsteadOfHanging) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto db = db_path_for(home.path());
  // Another connection holds a write transaction on the file while the command runs.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM customers;", nullptr, nullptr, nullptr), SQLITE_OK);
  auto start = std::chrono::steady_clock::now();
  Reply r = host.call("set_setting", {{"key", "k"}, {"value", "v"}});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "database is locked");
  EXPECT_GT(seconds, 4.0);
  EXPECT_LT(seconds, 15.0);
}
