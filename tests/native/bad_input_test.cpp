// Bad and hostile input to every collection and settings command: a clear message,
// and the data file exactly as it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>

#include "support.hpp"

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// One row of a table-driven test: the command, its arguments and the answer it must give. A row
// that leaves out the last member expects a refusal. The tests that loop over these rows decide
// for themselves whether "*" has a meaning; the one about records without fields compares the
// message literally.
struct Case {
  const char* cmd;
  Json args;
  std::string error;  // expected message; "*" = any non-empty message
  bool ok = false;    // a few hostile values are plain data: accepted, and change nothing
};

}  // namespace

// One host and one database serve the whole table. The rows stay independent only because each
// must leave the data as it was, so a row that rightly changes something doesn't belong here.
TEST(BadInput, IsRefusedWithAMessageAndChangesNothing) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto db = db_path_for(home.path());
  // The row gives a half-done refusal something to damage. On an empty table a delete or update
  // that slipped through would leave the same dump: with ["c1", null], for example, a bulk delete
  // that removed c1 before meeting the null would go unseen.
  sqlite(db, "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'Hala', 't');");

  // 1,048,576 bytes. It serves once as a collection name, where the refusal must shorten it, and
  // once as an id that matches no row, where it is an ordinary value of unusual length.
  const std::string long_text(1 << 20, 'x');
  const std::string missing = "invalid args `collection` for command `get_all`: command get_all missing required key collection";
  // The order runs from the outside in: the command's name, then its arguments, the collection,
  // the shape of the JSON, the column names and last the values. The accepted rows at the end name
  // ids that no row has, so they succeed without touching c1.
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
      // A long input is repeated only as its beginning (it used to be repeated whole).
      {"get_all", {{"collection", long_text}}, "Collection not allowed: " + long_text.substr(0, 200) + "…"},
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
       "table customers has no column named " + std::string(200, 'k') + "…"},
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
  // Taken once, after the seed row and before the first command, so every later dump is compared
  // with the same starting state.
  const std::string before = dump(db);
  for (const auto& c : cases) {
    Reply r = host.call(c.cmd, c.args);
    // Some arguments hold a megabyte of text; cutting them at 120 bytes keeps a failure's output
    // readable.
    std::string label = std::string(c.cmd) + " " + c.args.dump().substr(0, 120);
    if (c.ok) {
      EXPECT_TRUE(r.ok) << label << ": " << r.error;
    } else {
      // Stops the test, since a command accepted against expectation has no message to check.
      ASSERT_FALSE(r.ok) << label;
      EXPECT_FALSE(r.error.empty()) << label;
      // The wording is left open for "*" rows, but the check above still demands that a refusal
      // say something.
      if (c.error != "*") {
        EXPECT_EQ(r.error, c.error) << label;
      }
    }
    // An assertion rather than an expectation: after one change the later comparisons would fail
    // too, and the label would no longer point at the command that caused it.
    ASSERT_EQ(dump(db), before) << "changed by " << label;
  }
}

// Arrays nested `levels` deep around `inner`.
std::string nested(size_t levels, const std::string& inner = "") {
  // nested(3, "7") gives [[[7]]], and without an inner text the result is twice `levels` bytes
  // long. Built by repetition, so the depth costs the test itself no stack.
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// Sends deep JSON through the commands that take JSON text, then checks both sides of the limit,
// and last sends it in the request line itself, where it meets the transport before any command.
TEST(BadInput, JsonNestedTooDeepIsRefusedBeforeAnythingIsCopiedOrWritten) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto db = db_path_for(home.path());
  sqlite(db, "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'Hala', 't');");
  const std::string refusal = "JSON nested deeper than 1000 levels is not accepted";
  // 100,000 levels in 200 KB used to overflow the stack and end the core.
  const std::string deep = nested(100000);
  // `notes` is pasted in as raw JSON, not as a quoted string, so its arrays lie inside the
  // record's object. The object counts as one level: nested(1000) makes a record of 1001 levels
  // and nested(999) one of exactly 1000.
  auto record = [](const std::string& notes) { return R"({"id":"c2","name":"x","created_at":"t","notes":)" + notes + "}"; };
  // Hides the file's wider Case within this test. It has no message of its own because the rows
  // share one refusal.
  struct Case {
    const char* where;
    const char* cmd;
    Json args;
  };
  // The deep part sits in a different place in each command's text: in a record, in a filter, in a
  // list around a record or in the list of ids itself. The restore matters most for the dump,
  // since a restore that got under way would empty the tables its text doesn't hold.
  const Case cases[] = {
      {"a stored value", "insert_row", {{"collection", "customers"}, {"json", record(deep)}}},
      {"an updated value", "update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"notes":)" + deep + "}"}}},
      {"a filter", "query_rows", {{"collection", "customers"}, {"filter", R"({"notes":)" + deep + "}"}}},
      {"an imported row", "bulk_insert", {{"collection", "customers"}, {"json", "[" + record(deep) + "]"}}},
      {"a restored row", "restore_backup", {{"json", R"({"customers":[)" + record(deep) + "]}"}}},
      {"a list of ids", "bulk_delete", {{"collection", "customers"}, {"json", nested(50000, "\"c1\"")}}},
      {"a business action's writes", "apply_writes",
       {{"json", R"([{"op":"insert","collection":"customers","record":)" + record(deep) + "}]"}}},
      // One level past the limit; brackets inside strings do not count.
      {"the limit", "insert_row", {{"collection", "customers"}, {"json", record(nested(1000, "\"[[[[\""))}}},
  };
  const std::string before = dump(db);
  for (const Case& c : cases) {
    Reply r = host.call(c.cmd, c.args);
    EXPECT_EQ(r.error, refusal) << c.where;
    ASSERT_EQ(dump(db), before) << "changed by " << c.where;
  }
  // At the limit (the record's own object is the first level) the value is stored.
  Reply at_limit = host.call("insert_row", {{"collection", "customers"}, {"json", record(nested(999, "\"]]\""))}});
  ASSERT_TRUE(at_limit.ok) << at_limit.error;
  // The value is stored as its JSON text: 999 opening and 999 closing brackets plus the four
  // characters of "]]" with its quotes, 2002 in all. A shorter length would mean that levels or
  // the inner string were lost.
  EXPECT_EQ(sqlite(db, "SELECT length(notes) FROM customers WHERE id = 'c2'"), std::to_string(999 * 2 + 4) + "\n");

  // The request's own arguments: refused by the transport before they are copied, and
  // the host goes on.
  TempDir other;
  // Two requests, one to a line. The second is harmless and is there to show that the process
  // still answers after refusing the first.
  std::string line = R"({"id":1,"cmd":"get_all","args":{"collection":"customers","x":)" + deep + "}}\n" +
                     R"({"id":2,"cmd":"get_setting","args":{"key":"k"}})" + "\n";
  auto input = other.path() / "requests";
  { std::ofstream(input, std::ios::binary) << line; }
  // Starts at a value that isn't success, so a status that was never filled in can't pass the
  // check below.
  int status = -1;
  // Runs the devhost directly with the file as its standard input, so the hand-written lines reach
  // it byte for byte. The file's end is also the end of the requests.
  std::string out = run(shell_quote(SORVANE_DEVHOST) + " --data-home " + shell_quote(home.path().string()) +
                            " --stdio < " + shell_quote(input.string()),
                        &status);
  EXPECT_EQ(status, 0);
  // The first answer carries a null id although the request said 1: the line is refused whole,
  // before its id is taken from it. The second keeps its id and gives the unset key's answer as
  // the string "null".
  EXPECT_EQ(out, R"({"error":")" + refusal + R"(","id":null})" + "\n" + R"({"id":2,"ok":"null"})" + "\n");
}

// Covers an insert, an update, a bulk insert and a list of writes, the last of which also names
// the position of the faulty write. The empty filter is the counterpart: there, no fields means no
// condition.
TEST(BadInput, ARecordWithoutFieldsIsRefusedWithItsOwnMessage) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto db = db_path_for(home.path());
  sqlite(db, "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'Hala', 't');");
  // These used to answer the database's `near ")": syntax error`.
  const Case cases[] = {
      {"insert_row", {{"collection", "customers"}, {"json", "{}"}}, "the record has no fields"},
      {"insert_row", {{"collection", "customers"}, {"json", " { } "}}, "the record has no fields"},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", "{}"}}, "the record has no fields"},
      {"bulk_insert", {{"collection", "customers"}, {"json", "[{}]"}}, "the record has no fields"},
      {"apply_writes", {{"json", R"([{"op":"update","collection":"customers","id":"c1","record":{}}])"}},
       "write 0: the record has no fields"},
      // A filter without fields still matches every row.
      {"query_rows", {{"collection", "customers"}, {"filter", "{}"}}, "", true},
  };
  const std::string before = dump(db);
  for (const Case& c : cases) {
    Reply r = host.call(c.cmd, c.args);
    // There is no "*" in this table, so success and message are compared directly; the accepted
    // row must come back with an empty error.
    EXPECT_EQ(r.ok, c.ok) << c.cmd << " " << c.args.dump();
    EXPECT_EQ(r.error, c.error) << c.cmd << " " << c.args.dump();
    ASSERT_EQ(dump(db), before);
  }
}

// Checks two things for each refusal: that it begins with the expected words and the start of the
// input, and that its whole length stays small.
TEST(BadInput, RefusalsRepeatOnlyTheBeginningOfALongInput) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  // Far larger than the length allowed below, so a message that repeated it whole couldn't pass.
  const std::string big(1 << 20, 'x');
  // Text is cut between characters, never inside one: here the 200th byte is the first
  // of a two-byte letter.
  const std::string arabic = std::string(199, 'a') + "ب" + std::string(1 << 20, 'x');
  // The command is a std::string here because some rows build its name from the long text, and the
  // row has to own the result.
  struct Echo {
    std::string cmd;
    Json args;
    std::string starts;
  };
  // The row with the Arabic letter expects the ellipsis straight after the 199 letters: the
  // two-byte character that would cross the cut is dropped whole, leaving 199 bytes of input
  // instead of 200.
  const Echo cases[] = {
      {"get_all", {{"collection", big}}, "Collection not allowed: xxx"},
      {"get_all", {{"collection", arabic}}, "Collection not allowed: " + std::string(199, 'a') + "…"},
      {big, Json::object(), "command xxx"},
      {"window." + big, Json::object(), "shell command window.xxx"},
      {"opener.open", {{"url", "ftp://" + big}}, "opener.open: the address is outside the allowed scope: ftp://xxx"},
      {"insert_row", {{"collection", "customers"}, {"json", "{\"" + big + "\":1}"}}, "table customers has no column named xxx"},
      {"query_rows", {{"collection", "customers"}, {"filter", "{\"" + big + "\":1}"}}, "no such column: xxx"},
      {"open_help", {{"page", "/" + big}}, "اسم صفحة المساعدة غير صالح: /xxx"},
      {"open_external", {{"url", "ftp://" + big}}, "لا يُسمح بفتح هذا العنوان: ftp://xxx"},
      // The JSON reader repeats the token it stopped at: here a whole unfinished string.
      {"insert_row", {{"collection", "customers"}, {"json", "{\"a\":\"" + big}}, "[json.exception.parse_error.101]"},
      {"restore_backup", {{"json", "{\"customers\":[{\"a\":\"" + big}}, "[json.exception.parse_error.101]"},
      {"read_text_file", {{"filePath", big}}, "the path is not absolute: xxx"},
  };
  for (const Echo& c : cases) {
    std::string label = c.cmd.substr(0, 20) + " " + c.args.dump().substr(0, 60);
    Reply r = host.call(c.cmd, c.args);
    ASSERT_FALSE(r.ok) << label;
    EXPECT_EQ(r.error.substr(0, c.starts.size()), c.starts) << label;
    // A bound with room to spare. A refused collection name takes 24 bytes of fixed words, 200 of
    // input and 3 for the ellipsis, 227 together; the JSON reader's messages add more words of
    // their own.
    EXPECT_LT(r.error.size(), 700u) << label;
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
  // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
  // The delete is never committed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM customers;", nullptr, nullptr, nullptr), SQLITE_OK);
  // A steady clock, so that an adjustment of the system's time can't distort the measured wait.
  auto start = std::chrono::steady_clock::now();
  Reply r = host.call("set_setting", {{"key", "k"}, {"value", "v"}});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ends the other transaction before the results are checked, which releases the lock and undoes
  // its delete.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "database is locked");
  // The lower bound shows that the command waited for the lock instead of failing at once, the
  // upper one that it gave up. Both are loose, to allow for a slow machine.
  EXPECT_GT(seconds, 4.0);
  EXPECT_LT(seconds, 15.0);
}

// Refusals that protect a row's identity and the limits of commands working on many rows, followed
// by one purge that is allowed, to show that the refused ones failed because of their limit.
TEST(BadInput, RowsKeepTheirIdsAndWholeDataCommandsTakeOnlyWhatTheySay) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto db = db_path_for(home.path());
  sqlite(db, "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'Hala', 't');"
             "INSERT INTO activity_log (id, action, entity_type, created_at) VALUES ('a1', 'create', 'customer', '2025-01-01T00:00:00.000Z');");
  const std::string before = dump(db);
  const std::string needs_id = "an inserted record needs its id as a string";
  const std::string changed_id = "the record's id differs from the row's id";
  // The log entry that a purge writes about itself. Its own time lies after the limit used at the
  // end, and its id differs from the seeded row's, so the two can be told apart.
  const Json note = {{"id", "a2"}, {"action", "delete"}, {"entity_type", "system"}, {"created_at", "2026-01-01T00:00:00.000Z"}};
  // Only the limit varies between the purge rows; the note is valid throughout and is passed as
  // JSON text, as the command expects.
  auto purge = [&](const char* before_text) { return Json{{"before", before_text}, {"json", note.dump()}}; };
  // The first sum is named after its column, the second reads total_paid but asks for the name
  // visit_count, so both would answer as sum_visit_count. The clash is in the names, not in the
  // columns.
  const Json two_sums = {{"sum", Json::array({"visit_count", {{"as", "visit_count"}, {"value", "total_paid"}}})}};
  // The accepted update writes the values c1 already has, which is why one dump can serve for the
  // whole table. The folder's name in the last row has a NUL after "backups"; cut there, it would
  // name a different folder.
  const Case cases[] = {
      // An update may repeat the row's id, never change it, in whatever case it names the column.
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"id":"c2"})"}}, changed_id},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"ID":"c2","name":"x"})"}}, changed_id},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"Id":null})"}}, changed_id},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"id":"c1","name":"Hala"})"}}, "", true},
      // A row without its id as text could never be found again.
      {"insert_row", {{"collection", "customers"}, {"json", R"({"name":"x","created_at":"t"})"}}, needs_id},
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":7,"name":"x","created_at":"t"})"}}, needs_id},
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":null,"name":"x","created_at":"t"})"}}, needs_id},
      {"insert_row", {{"collection", "application_settings"}, {"json", R"({"value":"v"})"}}, "an inserted record needs its key as a string"},
      {"bulk_insert", {{"collection", "customers"}, {"json", R"([{"name":"x","created_at":"t"}])"}}, needs_id},
      // Only a moment is a purge's limit: "abc" sorts after every time and took the whole log.
      {"purge_activity_log", purge("abc"), "before must be an ISO time (YYYY-MM-DDTHH:MM:SS.sssZ): abc"},
      {"purge_activity_log", purge(""), "*"},
      {"purge_activity_log", purge("2026-02-30"), "*"},
      {"purge_activity_log", purge("2026-01-01T25:00:00Z"), "*"},
      {"purge_activity_log", purge("2026-01-01T00:00:00.000Z; "), "*"},
      {"purge_activity_log", purge("9999"), "*"},
      // Two sums under one name would answer only one of them.
      {"sum_rows", {{"collection", "customers"}, {"query", two_sums.dump()}}, "sum 1: sum_visit_count is given twice"},
      {"sum_rows", {{"collection", "customers"}, {"query", R"({"sum":["total_paid","total_paid"]})"}}, "sum 1: sum_total_paid is given twice"},
      // The system would take a folder's name only up to a NUL.
      {"set_backup_dir", {{"dir", (home.path() / "backups").string() + std::string(1, '\0') + "x"}}, "اسم المجلد يحوي محرفاً غير مقبول (NUL)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + " " + c.args.dump());
    Reply r = host.call(c.cmd, c.args);
    if (c.ok) {
      EXPECT_TRUE(r.ok) << r.error;
    } else if (c.error == "*") {
      EXPECT_FALSE(r.ok);
      EXPECT_FALSE(r.error.empty());
    } else {
      EXPECT_EQ(r.error, c.error);
    }
  }
  // Compared once after the loop, so a difference here doesn't say which row made it.
  EXPECT_EQ(dump(db), before);
  // The part of the refused name before the NUL must not have been created as a folder.
  EXPECT_FALSE(fs::exists(home.path() / "backups"));
  // The same purge with a real moment deletes the older row and notes it.
  Reply purged = host.call("purge_activity_log", purge("2025-06-01T00:00:00.000Z"));
  ASSERT_TRUE(purged.ok) << purged.error;
  // The answer counts the deleted rows, here a1 from January 2025, and not the note that was
  // added.
  EXPECT_EQ(purged.value, 1);
  EXPECT_EQ(sqlite(db, "SELECT id FROM activity_log"), "a2\n");
}
