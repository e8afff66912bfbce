// The progress events of long work, in-process against the program's commands: a restore
// tells the bytes of rows written, a table's read the rows read, each from nothing done to
// all of it, in order and in at most about a hundred steps.
#include <gtest/gtest.h>

#include "commands/registry.hpp"
#include "support.hpp"

using namespace sorvane;
using namespace sorvane::test;

namespace {

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<Connection> opened = open_database(home.path() / "salon.db");
    ASSERT_TRUE(opened.ok()) << opened.message();
    db = std::make_unique<DbState>(std::move(opened).value());
    register_all_commands(dispatcher);
    ctx = CommandContext{db.get(), nullptr, nullptr, [this](const std::string& event, const Json& payload) {
                           EXPECT_EQ(event, kProgressEvent);
                           events.push_back(payload);
                         }, {}};
    ASSERT_TRUE(call("init_db", {}).ok);
    events.clear();
  }

  CommandResult call(const char* cmd, const Json& args) { return dispatcher.call(cmd, args, ctx); }

  // The done figures, after checking what every event of one piece of work shares.
  std::vector<std::uint64_t> done_of(const Json& about, std::uint64_t total) {
    std::vector<std::uint64_t> done;
    for (const Json& e : events) {
      for (const auto& [key, value] : about.items()) EXPECT_EQ(e[key], value) << e.dump();
      EXPECT_EQ(e["total"], total) << e.dump();
      done.push_back(e["done"].get<std::uint64_t>());
    }
    return done;
  }

  static void expect_rising_from_nothing_to(const std::vector<std::uint64_t>& done, std::uint64_t total) {
    ASSERT_GE(done.size(), 2u);
    EXPECT_EQ(done.front(), 0u);
    EXPECT_EQ(done.back(), total);
    EXPECT_LE(done.size(), 102u);
    for (size_t i = 1; i < done.size(); ++i) EXPECT_LT(done[i - 1], done[i]) << "at " << i;
  }

  TempDir home;
  std::unique_ptr<DbState> db;
  Dispatcher dispatcher;
  CommandContext ctx;
  std::vector<Json> events;
};

std::string customers(int count) {
  std::string rows = "[";
  for (int i = 0; i < count; ++i)
    rows += (i ? "," : "") + std::string(R"({"id":"c-)") + std::to_string(i) + R"(","name":"زبونة )" +
            std::to_string(i) + R"(","created_at":"2026-01-01T08:00:00.000Z"})";
  return rows + "]";
}

const std::string kUsers = R"([{"id":"u-1","username":"admin","display_name":"x","pin_hash":"p","created_at":"t"}])";

}  // namespace

TEST_F(Progress, ARestoreTellsTheBytesOfItsDataReadFromNothingToAll) {
  std::string rows = customers(3000);
  std::string text = R"({"users":)" + kUsers + R"(,"customers":)" + rows + R"(,"leaves":[]})";
  ASSERT_TRUE(call("restore_backup", {{"json", text}}).ok);
  const std::uint64_t total = text.size();  // read in one pass, table by table as they come
  std::vector<std::uint64_t> done = done_of({{"work", "restore"}, {"unit", "bytes"}}, total);
  expect_rising_from_nothing_to(done, total);
  EXPECT_GE(done.size(), 50u);  // thousands of rows are told in many steps

  // A restore that fails on its last row never tells that it got to the end.
  events.clear();
  std::string bad = R"({"users":)" + kUsers + R"(,"customers":)" + rows.substr(0, rows.size() - 1) +
                    R"(,{"id":"c-bad","nope":1}]})";
  EXPECT_FALSE(call("restore_backup", {{"json", bad}}).ok);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["done"], 0u);
  EXPECT_LT(events.back()["done"], events.back()["total"]);
}

TEST_F(Progress, ATablesReadTellsItsRowsAndAnEmptyTableIsReadAtOnce) {
  ASSERT_TRUE(call("bulk_insert", {{"collection", "customers"}, {"json", customers(2500)}}).ok);
  events.clear();
  CommandResult all = call("get_all", {{"collection", "customers"}});
  ASSERT_TRUE(all.ok) << all.message;
  std::uint64_t rows = 2500 + 1;  // and the walk-in customer
  expect_rising_from_nothing_to(done_of({{"work", "read"}, {"unit", "rows"}, {"collection", "customers"}}, rows), rows);

  events.clear();
  ASSERT_TRUE(call("get_all", {{"collection", "leaves"}}).ok);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (Json{{"work", "read"}, {"unit", "rows"}, {"collection", "leaves"}, {"done", 0}, {"total", 0}}));

  // Where nobody can listen, the same commands simply answer.
  ctx.emit = nullptr;
  EXPECT_TRUE(call("get_all", {{"collection", "customers"}}).ok);
}
