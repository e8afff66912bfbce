// purge_activity_log: the activity log's rows older than a moment deleted by that
// condition in one statement, together with the purge's own row, in one transaction.
// A purge of years of rows never travels through the page as a list of ids.
#include "commands/registry.hpp"
#include "db/binding.hpp"
#include "db/json_input.hpp"
#include "db/record_columns.hpp"
#include "db/record_writes.hpp"
#include "util/text.hpp"

namespace sorvane {
namespace {

// {before: ISO time, json: the purge's own activity row}: answers how many rows were
// deleted; with none older, nothing is written and the answer is 0.
CommandResult purge_activity_log(const CallArgs& args, CommandContext& ctx) {
  // The moment is compared as text: anything but a time ("abc" sorts after every one)
  // would delete rows it never meant.
  if (!is_iso_time(args.text("before")))
    return CommandResult::failure("before must be an ISO time (YYYY-MM-DDTHH:MM:SS.sssZ): " + echoed(args.text("before")));
  Result<Json> note = parse_record(args.text("json"));
  if (!note.ok()) return CommandResult::failure(note.message());
  auto id = note->find("id");
  if (id == note->end() || !id->is_string()) return CommandResult::failure("the purge's row needs its id as a string");

  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  if (Status begun = db.exec("BEGIN IMMEDIATE"); !begun.ok()) return CommandResult::failure(begun.message());
  Result<int> deleted = [&]() -> Result<int> {
    Result<Statement> stmt = db.prepare("DELETE FROM activity_log WHERE created_at < ?1");
    if (!stmt.ok()) return stmt.status();
    if (Status bound = bind_text(stmt->get(), 1, args.text("before")); !bound.ok()) return bound;
    if (Status run = execute(db, stmt->get()); !run.ok()) return run;
    int n = sqlite3_changes(db.get());
    if (n > 0)
      if (Status noted = insert_record(db, "activity_log", table_columns(db, "activity_log"), note.value(), "INSERT");
          !noted.ok())
        return noted;
    return n;
  }();
  Status done = deleted.ok() ? db.exec("COMMIT") : deleted.status();
  if (!done.ok()) return CommandResult::from_status(db.rolled_back(done));
  return CommandResult::uint(static_cast<std::uint64_t>(deleted.value()));
}

}  // namespace

void register_activity_commands(Dispatcher& d) { d.register_sync("purge_activity_log", purge_activity_log); }

}  // namespace sorvane
