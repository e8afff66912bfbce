// Argument extraction and answering, in-process against the dispatcher.
#include <gtest/gtest.h>

#include "commands/dispatcher.hpp"

#include <limits>

using namespace sorvane;

// The tests drive a Dispatcher in-process: each one that needs it registers a small body under a
// real command name and sends arguments through `call`, which returns the result, or `dispatch`,
// which hands it to a callback. The context carries pointers to the database and folders, and the
// dispatcher checks these before the body runs. The first test reads only the command table, where
// a repeated name makes `insert` return false and is reported by that name.
TEST(Dispatcher, TableHoldsEveryCommandOnce) {
  std::set<std::string> names;
  for (const auto& spec : command_table()) EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
  EXPECT_GE(names.size(), 36u);
  int async = 0;
  for (const auto& spec : command_table()) async += spec.async;
  EXPECT_EQ(async, 6);
}

TEST(Dispatcher, UnsignedIntegerArguments) {
  Dispatcher d;
  std::uint64_t seen = 0;
  d.register_sync("save_auto_backup", [&](const CallArgs& a, CommandContext&) {
    seen = a.uint("keep");
    return CommandResult::uint(seen);
  });
  DataPaths paths;
  // An in-memory database fills the context's first pointer, so a refusal below comes from the
  // argument and not from a missing state.
  Result<Connection> opened = open_database(":memory:");
  ASSERT_TRUE(opened.ok()) << opened.message();
  DbState db(std::move(opened).value());
  CommandContext ctx{&db, &paths, nullptr, {}, {}};
  struct Case { Json keep; bool ok; };
  // `keep` is held as Json so that each literal keeps its own kind: 3.0 stays a floating number
  // and passes because it is whole, while "3" stays a string and is refused.
  const Case cases[] = {{0, true},
                        {7, true},
                        {3.0, true},
                        {3.5, false},
                        {-1, false},
                        {"3", false},
                        {nullptr, false},
                        {std::numeric_limits<std::uint64_t>::max(), true},
                        {18446744073709549568.0, true},  // the largest double below 2^64
                        {Json::parse("18446744073709551616"), false},  // 2^64, read as a double
                        {1e300, false}};
  for (const auto& c : cases) {
    CommandResult r = d.call("save_auto_backup", {{"json", "{}"}, {"keep", c.keep}}, ctx);
    EXPECT_EQ(r.ok, c.ok) << c.keep.dump() << ": " << r.message;
    if (!c.ok) {
      EXPECT_NE(r.message.find("`keep`"), std::string::npos) << r.message;
    }
  }
  EXPECT_EQ(d.call("save_auto_backup", {{"json", "{}"}, {"keep", 3.0}}, ctx).value, 3u);
  // Doubles just below 2^64 lie 2048 apart, so 2^64 - 2048 is exact and has to arrive without
  // rounding.
  EXPECT_EQ(d.call("save_auto_backup", {{"json", "{}"}, {"keep", 18446744073709549568.0}}, ctx).value,
            18446744073709549568u);
  // The shell-supplied states are checked before anything the page sends.
  CommandContext no_paths{&db, nullptr, nullptr, {}, {}};
  CommandResult r = d.call("save_auto_backup", {{"json", "{}"}, {"keep", 1}}, no_paths);
  EXPECT_EQ(r.message, "state not managed for field `paths` on command `save_auto_backup`");
}

TEST(Dispatcher, EveryInvocationIsAnsweredOnceEvenWhenABodyThrows) {
  Dispatcher d;
  // The return type is written out because a body that only throws would be deduced as returning
  // void.
  d.register_sync("read_text_file", [](const CallArgs&, CommandContext&) -> CommandResult {
    throw std::runtime_error("boom");
  });
  d.register_sync("restart_app", [](const CallArgs&, CommandContext&) { return CommandResult::no_answer(); });
  CommandContext ctx;
  int answers = 0;
  std::string message;
  d.dispatch("read_text_file", {{"filePath", "/x"}}, ctx, [&](CommandResult r) {
    ++answers;
    message = r.message;
  });
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(message, "internal error: boom");
  // A `no_answer` result leaves the callback uncalled, so the count stays at the 1 from the
  // throwing body.
  d.dispatch("restart_app", Json::object(), ctx, [&](CommandResult) { ++answers; });
  EXPECT_EQ(answers, 1);
  // An unregistered command still gets its message through the callback; the false return tells
  // the caller that no body ran.
  bool handled = d.dispatch("init_db", Json::object(), ctx, [&](CommandResult r) { message = r.message; });
  EXPECT_FALSE(handled);  // known name, but no body in this build
  EXPECT_EQ(message, "command init_db not found");
}

TEST(Dispatcher, WritesAreRefusedOnceTheDatabaseHasMoved) {
  Dispatcher d;
  d.register_sync("set_setting", [](const CallArgs&, CommandContext&) { return CommandResult::null(); });
  d.register_sync("get_setting", [](const CallArgs&, CommandContext&) { return CommandResult::text("null"); });
  Result<Connection> opened = open_database(":memory:");
  ASSERT_TRUE(opened.ok()) << opened.message();
  DbState db(std::move(opened).value());
  CommandContext ctx{&db, nullptr, nullptr, {}, {}};
  // Both bodies would succeed, so the refusal can only come from the dispatcher, which tells
  // writing commands from reading ones.
  db.set_write_refusal("restart first");
  EXPECT_EQ(d.call("set_setting", {{"key", "k"}, {"value", "v"}}, ctx).message, "restart first");
  EXPECT_TRUE(d.call("get_setting", {{"key", "k"}}, ctx).ok);
}
