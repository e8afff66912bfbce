// The collection store and settings through the devhost: conversion, reads, writes.
#include <gtest/gtest.h>

#include "support.hpp"

using namespace sorvane::test;

namespace {

// Each test gets its own folder, host and database, so rows written by one never reach another.
// Tests act through host calls and use sqlite() or dump() on db to look at, or seed, the tables
// without going through the commands under test.
class Store : public ::testing::Test {
 protected:
  // A failed init_db is fatal here, and googletest then skips the test body, so no test runs
  // against a database that was not set up.
  void SetUp() override {
    host = std::make_unique<Devhost>(home.path());
    Reply r = host->call("init_db");
    ASSERT_TRUE(r.ok) << r.error;
    db = db_path_for(home.path());
  }
  // The record travels as JSON text inside the "json" argument, not as a nested object. A Json
  // object holds one value per key, so a record repeating a key has to go through insert_text.
  Reply insert(const std::string& collection, const Json& record) {
    return host->call("insert_row", {{"collection", collection}, {"json", record.dump()}});
  }
  // Sends the text untouched, which keeps repeated keys and the exact spelling of numbers such as
  // 1e3 or 3.0.
  Reply insert_text(const std::string& collection, const std::string& text) {
    return host->call("insert_row", {{"collection", collection}, {"json", text}});
  }
  // An id with no row reads as JSON null, not as an error.
  Json customer(const std::string& id) {
    return host->read("get_by_id", {{"collection", "customers"}, {"id", id}});
  }

  // Declared ahead of host, so it is destroyed after it: the host is gone before its folder is.
  TempDir home;
  std::unique_ptr<Devhost> host;
  std::filesystem::path db;
};

}  // namespace

TEST_F(Store, ValuesAreStoredAndReadBackByTheirJsonKind) {
  struct Case {
    const char* column;  // of customers
    const char* json;    // the value as the interface writes it
    const char* stored_type;
    const char* read_back;  // the cell in the record's JSON text
  };
  // Both the JSON kind and the column's affinity decide the result. 9223372036854775807 is the
  // largest signed 64-bit integer, so one more no longer fits and becomes a real. 1e3 is parsed as
  // the float 1000.0 before the TEXT column turns it into "1000.0". Objects and arrays become JSON
  // text with object keys sorted, while array elements keep their order.
  const Case cases[] = {
      {"notes", "9223372036854775807", "text", "\"9223372036854775807\""},  // TEXT affinity
      {"visit_count", "9223372036854775807", "integer", "9223372036854775807"},
      {"visit_count", "9223372036854775808", "real", "9223372036854776000.0"},
      {"visit_count", "-9223372036854775808", "integer", "-9223372036854775808"},
      {"total_paid", "3", "real", "3.0"},
      {"total_paid", "3.0", "real", "3.0"},
      {"visit_count", "3.0", "integer", "3"},  // INTEGER affinity turns a whole float into an integer
      {"phone", "1e3", "text", "\"1000.0\""},
      {"is_vip", "true", "integer", "1"},
      {"is_vip", "false", "integer", "0"},
      {"notes", "null", "null", "null"},
      {"notes", R"({"y":1,"x":[3,1]})", "text", R"("{\"x\":[3,1],\"y\":1}")"},
      {"notes", R"([2,1,{"b":0,"a":0}])", "text", R"("[2,1,{\"a\":0,\"b\":0}]")"},
      {"notes", R"("سطر\n\"مقتبس\"")", "text", R"("سطر\n\"مقتبس\"")"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string id = "c" + std::to_string(++n);
    // The value is pasted in unparsed and the other fields satisfy the required columns. The first
    // case gives {"id":"c1","name":"x","created_at":"t","notes":9223372036854775807}.
    std::string text = std::string(R"({"id":")") + id + R"(","name":"x","created_at":"t",")" + c.column + "\":" + c.json + "}";
    Reply r = insert_text("customers", text);
    ASSERT_TRUE(r.ok) << c.column << " " << c.json << ": " << r.error;
    // The type is asked of the database itself, since the JSON read back cannot tell a boolean
    // stored as 1 from an integer 1.
    EXPECT_EQ(sqlite(db, std::string("SELECT typeof(") + c.column + ") FROM customers WHERE id = '" + id + "'"),
              std::string(c.stored_type) + "\n")
        << c.column << " " << c.json;
    // The record is searched as raw text because parsed numbers compare by value: 3 and 3.0 would
    // be equal, and the spelling under test would be lost.
    std::string record = host->call("get_by_id", {{"collection", "customers"}, {"id", id}}).value.get<std::string>();
    EXPECT_NE(record.find(std::string("\"") + c.column + "\":" + c.read_back), std::string::npos)
        << c.column << " " << c.json << " gave " << record;
  }
}

TEST_F(Store, CellsOnlyAnotherProgramWritesStillReadAsJson) {
  // A blob keeps its type even in a TEXT column, and 1e999 overflows to infinity. Reading must
  // still give valid JSON, so the blob X'00FF' comes back as lowercase hex, the empty blob as an
  // empty string, and the infinity, which JSON cannot write, as null.
  sqlite(db, "INSERT INTO customers (id, name, notes, phone, total_paid, created_at) "
             "VALUES ('o', 'Other', X'00FF', X'', 1e999, 't')");
  Json c = customer("o");
  EXPECT_EQ(c["notes"], "00ff");
  EXPECT_EQ(c["phone"], "");
  EXPECT_TRUE(c["total_paid"].is_null());  // an infinity
}

TEST_F(Store, RecordKeysComeBackInByteOrderAndTheLaterDuplicateWins) {
  // The name key appears twice with the very same spelling; that is accepted and the last value is
  // kept. Two spellings of one column, such as name and Name, are refused instead.
  ASSERT_TRUE(insert_text("customers", R"({"name":"first","id":"d","created_at":"t","name":"second"})").ok);
  Json all = host->read("get_all", {{"collection", "customers"}});
  // init_db leaves one customer of its own, so a single insert makes two.
  ASSERT_EQ(all.size(), 2u);
  std::string text = host->call("get_all", {{"collection", "customers"}}).value.get<std::string>();
  // Every record lists its keys sorted; check the raw text, not a parsed map.
  for (const Json& record : all) {
    // The empty string sorts before any non-empty key, so the first comparison holds; the strict
    // less-than also rules out a repeated key.
    std::string previous;
    for (auto it = record.begin(); it != record.end(); ++it) {
      EXPECT_LT(previous, it.key());
      previous = it.key();
    }
  }
  // The quotes keep find from matching inside a longer key. Were archive_reason absent, find would
  // return npos, the largest position, and the check would fail.
  EXPECT_LT(text.find("\"archive_reason\""), text.find("\"created_at\""));
  EXPECT_LT(text.find("\"created_at\""), text.find("\"id\""));
  EXPECT_EQ(customer("d")["name"], "second");
}

TEST_F(Store, ReadsAnswerWhatTheRulesSay) {
  // Every customer's notes become NULL so that the {"notes":null} filter below has rows it could
  // match. The appointments lie on and just outside both ends of December 2026.
  sqlite(db, R"(
    INSERT INTO customers (id, name, is_vip, created_at) VALUES ('a', 'A', 1, 't'), ('b', 'B', 0, 't'), ('n', 'N', 0, 't');
    UPDATE customers SET notes = NULL;
    INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, created_at) VALUES
      ('1', 'a', '2026-11-30', '10:00', 30, 'booked', 't'), ('2', 'a', '2026-12-01', '10:00', 30, 'cancelled', 't'),
      ('3', 'b', '2026-12-01', '11:00', 30, 'completed', 't'), ('4', 'b', '2026-12-31', '11:00', 30, 'booked', 't'),
      ('5', 'b', '2027-01-01', '11:00', 30, 'booked', 't');
  )");
  struct Case { const char* cmd; Json args; std::string answer; };
  // Answers are compared as exact text. A null filter value follows SQL equality and matches no
  // row, even though all notes are NULL. Date counts include both ends and all statuses:
  // 2026-12-01 has a cancelled and a completed visit and counts 2, 2026-12-31 counts 1, and the
  // days just outside are left out. A reversed range gives an empty object, not an error.
  const Case cases[] = {
      {"get_by_id", {{"collection", "customers"}, {"id", "missing"}}, "null"},
      {"get_by_id", {{"collection", "application_settings"}, {"id", "mig_pay_model_and_v1"}}, "\"done\""},
      {"get_by_id", {{"collection", "application_settings"}, {"id", "backup_dir"}}, "null"},
      {"get_all", {{"collection", "leaves"}}, "[]"},
      {"query_rows", {{"collection", "customers"}, {"filter", R"({"notes":null})"}}, "[]"},
      {"appointment_date_counts", {{"from", "2026-12-01"}, {"to", "2026-12-31"}}, R"({"2026-12-01":2,"2026-12-31":1})"},
      {"appointment_date_counts", {{"from", "2026-12-31"}, {"to", "2026-12-01"}}, "{}"},
      {"get_setting", {{"key", "never_written"}}, "null"},
  };
  for (const auto& c : cases) {
    Reply r = host->call(c.cmd, c.args);
    ASSERT_TRUE(r.ok) << c.cmd << " " << c.args.dump() << ": " << r.error;
    EXPECT_EQ(r.value.get<std::string>(), c.answer) << c.cmd << " " << c.args.dump();
  }
  // An empty filter sets no condition, so it must return the same rows in the same order as
  // get_all.
  EXPECT_EQ(host->read("query_rows", {{"collection", "customers"}, {"filter", "{}"}}),
            host->read("get_all", {{"collection", "customers"}}));
  // The filter's true has to be converted as a stored value is, to 1, or it would not match the
  // integer column.
  Json vip = host->read("query_rows", {{"collection", "customers"}, {"filter", R"({"is_vip":true})"}});
  ASSERT_EQ(vip.size(), 1u);
  EXPECT_EQ(vip[0]["id"], "a");
  // Conditions are joined with AND: customer b has three appointments, and the completed one drops
  // out.
  Json two = host->read("query_rows", {{"collection", "appointments"}, {"filter", R"({"customer_id":"b","status":"booked"})"}});
  EXPECT_EQ(two.size(), 2u);
  // Filter keys find their column whatever their ASCII case.
  Json by_case = host->read("query_rows", {{"collection", "customers"}, {"filter", R"({"Name":"B"})"}});
  ASSERT_EQ(by_case.size(), 1u);
}

TEST_F(Store, WritesChangeExactlyWhatTheyName) {
  ASSERT_TRUE(insert("customers", {{"id", "c1"}, {"name", "Hala"}, {"phone", "0944"}, {"updated_at", "u0"}, {"created_at", "t"}}).ok);

  // insert_row never overwrites: a taken id fails with SQLite's own message and the first row
  // stays as it was.
  Reply dup = insert("customers", {{"id", "c1"}, {"name", "Other"}, {"created_at", "t"}});
  EXPECT_EQ(dup.error, "UNIQUE constraint failed: customers.id");
  EXPECT_EQ(customer("c1")["name"], "Hala");

  // An update touches just the columns it names. That holds for updated_at too, which stays "u0",
  // so a caller wanting a new time must send it.
  ASSERT_TRUE(host->call("update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"notes":"n"})"}}).ok);
  Json c = customer("c1");
  EXPECT_EQ(c["notes"], "n");
  EXPECT_EQ(c["phone"], "0944");
  EXPECT_EQ(c["updated_at"], "u0");

  // Updating or deleting an id that has no row succeeds and does nothing; callers cannot learn
  // from ok whether a row existed.
  EXPECT_TRUE(host->call("update_row", {{"collection", "customers"}, {"id", "none"}, {"json", R"({"notes":"n"})"}}).ok);
  EXPECT_TRUE(host->call("delete_row", {{"collection", "customers"}, {"id", "none"}}).ok);

  Reply missing = insert("customers", {{"id", "c2"}, {"created_at", "t"}});
  EXPECT_EQ(missing.error, "NOT NULL constraint failed: customers.name");

  ASSERT_TRUE(host->call("set_setting", {{"key", "k"}, {"value", "1"}}).ok);
  // The second call replaces the value in place, leaving one row. An empty value is stored as such
  // and reads back as "", unlike a key never written, which reads as null.
  ASSERT_TRUE(host->call("set_setting", {{"key", "k"}, {"value", ""}}).ok);
  EXPECT_EQ(sqlite(db, "SELECT count(*), value FROM application_settings WHERE key = 'k'"), "1|\n");
  EXPECT_EQ(host->call("get_setting", {{"key", "k"}}).value, "\"\"");
  ASSERT_TRUE(host->call("set_setting", {{"key", "wh"}, {"value", R"({"sat":["09:00","21:00"]})"}}).ok);
  // A setting is an opaque string: decoding the answer once gives the text that was stored, not
  // the object it describes.
  EXPECT_EQ(host->read("get_setting", {{"key", "wh"}}), R"({"sat":["09:00","21:00"]})");
  EXPECT_EQ(host->call("get_by_id", {{"collection", "application_settings"}, {"id", "wh"}}).value,
            host->call("get_setting", {{"key", "wh"}}).value);
  // Each underscore matches one character, so this checks the shape of a date and time without
  // depending on the clock. The call sent no time itself.
  EXPECT_EQ(sqlite(db, "SELECT updated_at LIKE '____-__-__ __:__:__' FROM application_settings WHERE key='wh'"), "1\n");

  // Clearing also removes the settings rows that init_db had written.
  ASSERT_TRUE(host->call("clear_collection", {{"collection", "application_settings"}}).ok);
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM application_settings"), "0\n");
}

TEST_F(Store, AWrittenRecordNamesEachColumnOnce) {
  // Keys match columns without regard to ASCII case: "id" and "ID" would set one column
  // twice, the row keeping whichever came last.
  ASSERT_TRUE(insert("customers", {{"id", "c1"}, {"name", "Hala"}, {"created_at", "t"}}).ok);
  const std::string before = dump(db);
  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  // The error uses the column's lowercase name whichever spellings the record used, and the rule
  // holds for single inserts, updates and each element of a bulk insert.
  const Case cases[] = {
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"a","ID":"b","name":"n","created_at":"t"})"}},
       "the record names the column id twice"},
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"a","name":"n","Name":"m","created_at":"t"})"}},
       "the record names the column name twice"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"notes":"a","NOTES":"b"})"}},
       "the record names the column notes twice"},
      {"bulk_insert",
       {{"collection", "customers"}, {"json", R"([{"id":"a","iD":"b","name":"n","created_at":"t"}])"}},
       "the record names the column id twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    Reply r = host->call(c.command, c.args);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
  // The refusal comes before anything is written, so the whole database is unchanged.
  EXPECT_EQ(dump(db), before);
  // A filter may name a column twice: both conditions hold or the row is not read.
  Json found = host->read("query_rows", {{"collection", "customers"}, {"filter", R"({"name":"Hala","NAME":"Hala"})"}});
  EXPECT_EQ(found.size(), 1u);
}

TEST_F(Store, BulkInsertSkipsExistingIdsAndStopsAtTheFirstBadElement) {
  ASSERT_TRUE(insert("customers", {{"id", "b"}, {"name", "old"}, {"created_at", "t"}}).ok);
  // Row b already exists: it is passed over, keeping the name "old", and c after it is still
  // inserted.
  Json three = Json::array({{{"id", "a"}, {"name", "A"}, {"created_at", "t"}},
                            {{"id", "b"}, {"name", "new"}, {"created_at", "t"}},
                            {{"id", "c"}, {"name", "C"}, {"created_at", "t"}, {"phone", "1"}}});
  ASSERT_TRUE(host->call("bulk_insert", {{"collection", "customers"}, {"json", three.dump()}}).ok);
  EXPECT_EQ(sqlite(db, "SELECT id, name FROM customers WHERE id IN ('a','b','c') ORDER BY id"), "a|A\nb|old\nc|C\n");

  // Elements are written one by one with no rollback. d is stored, 7 stops the run, and e is never
  // reached; a caller seeing this error must expect the earlier rows to be there.
  Reply bad = host->call("bulk_insert", {{"collection", "customers"},
                                         {"json", R"([{"id":"d","name":"D","created_at":"t"},7,{"id":"e","name":"E","created_at":"t"}])"}});
  EXPECT_EQ(bad.error, "Expected JSON object");
  EXPECT_EQ(sqlite(db, "SELECT group_concat(id) FROM customers WHERE id IN ('d','e')"), "d\n");

  EXPECT_TRUE(host->call("bulk_insert", {{"collection", "customers"}, {"json", "[]"}}).ok);
}

TEST_F(Store, BulkDeleteIsAllOrNothing) {
  sqlite(db, R"(
    INSERT INTO customers (id, name, created_at) VALUES ('x', 'X', 't'), ('y', 'Y', 't');
    INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, created_at)
      VALUES ('a1', 'y', '2026-12-16', '10:00', 30, 't');
  )");
  std::string before = dump(db);
  // x could be deleted, but y is still referenced by appointment a1. Listing x first proves that
  // its deletion is undone when y fails.
  Reply r = host->call("bulk_delete", {{"collection", "customers"}, {"json", R"(["x","y"])"}});
  EXPECT_EQ(r.error, "FOREIGN KEY constraint failed");
  EXPECT_EQ(dump(db), before);

  // An id that is not a string fails the whole list, again with a valid id ahead of it.
  Reply number = host->call("bulk_delete", {{"collection", "customers"}, {"json", R"(["x",3])"}});
  EXPECT_FALSE(number.ok);
  EXPECT_EQ(dump(db), before);

  EXPECT_TRUE(host->call("bulk_delete", {{"collection", "customers"}, {"json", "[]"}}).ok);
  // An id with no row does not count as a failure, so x is still deleted.
  ASSERT_TRUE(host->call("bulk_delete", {{"collection", "customers"}, {"json", R"(["x","nobody"])"}}).ok);
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM customers WHERE id = 'x'"), "0\n");
}

TEST_F(Store, QuickInvocationsAreAnsweredInTheOrderSent) {
  std::vector<std::pair<std::string, Json>> requests;
  for (int i = 0; i < 50; ++i) {
    requests.push_back({"insert_row", {{"collection", "customers"},
                                       {"json", Json({{"id", "q" + std::to_string(i)}, {"name", "n"}, {"created_at", "t"}}).dump()}}});
    // Reads alternate with writes, so an answer overtaking another would show in the returned ids.
    requests.push_back({"get_all", {{"collection", "customers"}}});
  }
  std::vector<int> ids = host->pipeline(requests);
  // Checked before the order, because a list with answers missing could still be sorted.
  ASSERT_EQ(ids.size(), requests.size());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // Fifty inserts plus the customer left by init_db.
  EXPECT_EQ(host->read("get_all", {{"collection", "customers"}}).size(), 51u);
}
