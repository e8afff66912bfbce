// The collection store: get_all, get_by_id, query_rows, appointment_date_counts,
// insert_row, update_row, delete_row, bulk_insert, bulk_delete, clear_collection.
#include "commands/registry.hpp"
#include "db/json_input.hpp"
#include "db/binding.hpp"
#include "db/row_json.hpp"
#include "db/record_columns.hpp"
#include "db/sql_text.hpp"
#include "db/record_writes.hpp"

#include <algorithm>

namespace sorvane {
namespace {

// How many rows the table holds, or -1 when that cannot be read (the read itself then reports).
std::int64_t row_count(const Connection& db, const std::string& table) {
  // The name is joined into the SQL because SQLite takes no placeholder for a table; the same
  // holds for the other statements here that are built around a collection, so their text differs
  // from one collection to the next.
  Result<Statement> stmt = db.prepare("SELECT count(*) FROM " + table);
  // The -1 is also the default of rows_of's expected_rows, so a count that failed reads there as
  // "not known" and stops nothing.
  if (!stmt.ok() || sqlite3_step(stmt->get()) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(stmt->get(), 0);
}

// Runs one SELECT and answers its rows as the command's text. filter and record go together: both
// null for a statement without placeholders, or both set, since record is dereferenced as soon as
// filter is not null. The caller keeps its database guard while this runs, because the statement
// belongs to that connection.
CommandResult rows_of(const Connection& db, const std::string& sql, const RecordColumns* filter,
                      const Json* record, std::int64_t expected_rows = -1, ProgressReport* progress = nullptr) {
  Result<Statement> prepared = db.prepare(sql);
  if (!prepared.ok()) return CommandResult::failure(prepared.message());
  const Statement& stmt = prepared.value();
  if (filter)
    if (Status bound = bind_record(stmt.get(), *filter, *record); !bound.ok()) return CommandResult::failure(bound.message());
  std::string out;
  // A read that fails part-way fails the command; the rows already gathered in out are dropped, so
  // the page never takes a part of a table for the whole.
  if (Status read = collect_rows(db, stmt.get(), out, expected_rows, nullptr, progress); !read.ok())
    return CommandResult::failure(read.message());
  return CommandResult::text(std::move(out));
}

// Answers the whole table. The rows are counted first, so that the progress has a total to measure
// against, and the same guard covers the count and the read.
CommandResult get_all(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  std::int64_t count = row_count(db, collection);
  // The full backup reads every table so: its screen shows the rows read.
  ProgressReport progress(progress_sink(ctx, {{"work", "read"}, {"unit", "rows"}, {"collection", collection}}),
                          static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)));
  progress.start();
  CommandResult result = rows_of(db, "SELECT * FROM " + collection, nullptr, nullptr, count, &progress);
  // The end is reported for a complete read alone; after a failure the progress stays where it
  // stopped and the result carries the error.
  if (result.ok) progress.finish();
  return result;
}

CommandResult get_by_id(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  const std::string& id = args.text("id");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  // Settings have no id column: the id is the setting's key.
  if (collection == "application_settings") return setting_reply(read_setting(db, id));
  // The id goes in as a bound value, so quotes or other SQL characters in it are compared as plain
  // text.
  Result<Statement> prepared = db.prepare("SELECT * FROM " + collection + " WHERE id = ?1");
  if (!prepared.ok()) return CommandResult::failure(prepared.message());
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, id); !bound.ok()) return CommandResult::failure(bound.message());
  // A failure after preparing fails the command; null only ever means "no such row".
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE) return CommandResult::text("null");
  if (rc != SQLITE_ROW) return CommandResult::failure(db.error());
  std::string out;
  // One step is all that is taken: should several rows match, the first is the answer.
  RowWriter(stmt.get()).append_row(out);
  return CommandResult::text(std::move(out));
}

// Answers the rows that match the filter record's fields, joined with AND, so a row must meet them
// all.
CommandResult query_rows(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  Result<Json> filter = parse_record(args.text("filter"));
  if (!filter.ok()) return CommandResult::failure(filter.message());
  Result<RecordColumns> columns = record_columns(db, collection, filter.value(), ColumnUse::Filter);
  if (!columns.ok()) return CommandResult::failure(columns.message());
  // A filter without fields, {}, means the whole table. It needs its own statement: with nothing
  // to list, the text below would end at WHERE and fail to prepare.
  if (columns->keys.empty()) return rows_of(db, "SELECT * FROM " + collection, nullptr, nullptr);
  std::string sql = "SELECT * FROM " + collection + " WHERE " + assignment_list(columns->columns, 0, " AND ");
  // The same columns value that wrote the WHERE clause also binds the values, which keeps
  // placeholders and values in one order; the two must not be built from different records.
  return rows_of(db, sql, &columns.value(), &filter.value());
}

// Counts the appointments per date, both ends included. With two on 2024-03-01 and one on
// 2024-03-03, asking from the first to the third gives {"2024-03-01": 2, "2024-03-03": 1}: a date
// without appointments is absent, not 0. When from sorts after to, the answer is {}.
CommandResult appointment_date_counts(const CallArgs& args, CommandContext& ctx) {
  const std::string& from = args.text("from");
  const std::string& to = args.text("to");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  Result<Statement> prepared =
      db.prepare("SELECT date, COUNT(*) FROM appointments WHERE date >= ?1 AND date <= ?2 GROUP BY date");
  if (!prepared.ok()) return CommandResult::failure(prepared.message());
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, from); !bound.ok()) return CommandResult::failure(bound.message());
  if (Status bound = bind_text(stmt.get(), 2, to); !bound.ok()) return CommandResult::failure(bound.message());
  Json counts = Json::object();
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    // GROUP BY gives each date a single row, so this assignment never overwrites an earlier count.
    counts[date ? date : ""] = static_cast<long long>(sqlite3_column_int64(stmt.get(), 1));
  }
  // The loop ends on an error as well as on the last row; without this check, counts cut short
  // would pass for complete ones.
  if (rc != SQLITE_DONE) return CommandResult::failure(db.error());
  return CommandResult::text(to_json_text(counts));
}

// Plain INSERT: a row that breaks a unique constraint fails the command, where bulk_insert passes
// over it.
CommandResult insert_row(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  auto guard = ctx.db->lock();
  Result<Json> record = parse_record(args.text("json"));
  if (!record.ok()) return CommandResult::failure(record.message());
  const Connection& db = guard.connection();
  return CommandResult::from_status(
      insert_record(db, collection, table_columns(db, collection), record.value(), "INSERT"));
}

CommandResult update_row(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  const std::string& id = args.text("id");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  Result<Json> record = parse_record(args.text("json"));
  if (!record.ok()) return CommandResult::failure(record.message());
  // The number of changed rows is dropped and the status alone answers, so an id that matches no
  // row is no failure here; apply_writes refuses that case as "not found".
  return CommandResult::from_status(
      update_record(db, collection, table_columns(db, collection), id, record.value()).status());
}

CommandResult delete_row(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  const std::string& id = args.text("id");
  auto guard = ctx.db->lock();
  // As in update_row, deleting an id that is not there succeeds.
  return CommandResult::from_status(delete_record(guard.connection(), collection, id).status());
}

CommandResult bulk_insert(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  Result<Json> list = parse_json(args.text("json"));
  if (!list.ok()) return CommandResult::failure(list.message());
  if (!list.value().is_array())
    return CommandResult::failure("invalid type: expected a JSON array of records, found " +
                                  std::string(list.value().type_name()));
  // The table's columns are read once for the whole list.
  const std::vector<std::string> existing = table_columns(db, collection);
  // One transaction: an import cut off half way (the program killed, the power gone)
  // leaves none of its rows, so running it again makes no duplicates. The rows before
  // a bad element are still kept, committed together with the others before it.
  if (Status begun = db.exec("BEGIN DEFERRED"); !begun.ok()) return CommandResult::failure(begun.message());
  // Starts as success and stays so for an empty list, which commits an empty transaction.
  Status refusal;
  for (const Json& element : list.value()) {
    // OR IGNORE skips a record whose id is already taken without an error, so a list can be run
    // again over rows it has already inserted.
    refusal = element.is_object() ? insert_record(db, collection, existing, element, "INSERT OR IGNORE")
                                  : Status::failure("Expected JSON object");
    // Nothing after the first refused element is tried: of [{"id":"a"}, 5, {"id":"b"}], a is
    // inserted, 5 is refused and b is never reached.
    if (!refusal.ok()) break;
  }
  // A failed statement may have ended the transaction already (a full disk does).
  if (!sqlite3_get_autocommit(db.get()))
    if (Status committed = db.exec("COMMIT"); !committed.ok())
      return CommandResult::from_status(db.rolled_back(committed));
  // The refusal is answered after the commit, so a failure here can stand beside rows that were
  // kept. When SQLite had already ended the transaction, COMMIT was skipped, and this still gives
  // the first error instead of one about a missing transaction.
  return CommandResult::from_status(refusal);
}

// All or nothing, unlike bulk_insert: the whole list is checked before the lock is taken, and a
// failed delete undoes those before it. Ids without a row are passed over.
CommandResult bulk_delete(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  Result<Json> list = parse_json(args.text("json"));
  if (!list.ok()) return CommandResult::failure(list.message());
  if (!list.value().is_array())
    return CommandResult::failure("invalid type: expected a JSON array of ids, found " +
                                  std::string(list.value().type_name()));
  for (const Json& element : list.value())
    if (!element.is_string())
      return CommandResult::failure("invalid type: expected every id to be a string, found " +
                                    std::string(element.type_name()));
  // Nothing to delete gives the same null as a finished delete, without opening a transaction.
  if (list.value().empty()) return CommandResult::null();

  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  if (Status begun = db.exec("BEGIN DEFERRED"); !begun.ok()) return CommandResult::failure(begun.message());
  Status done;
  {  // the statement is finalized before the commit
    Result<Statement> stmt = db.prepare("DELETE FROM " + collection + " WHERE id = ?1");
    if (!stmt.ok()) done = stmt.status();
    else
      for (const Json& element : list.value()) {
        const auto& id = element.get_ref<const std::string&>();
        // SQLite refuses to bind to a statement that has been stepped and not reset, so from the
        // second id on this must come before bind_text; on the first it changes nothing.
        sqlite3_reset(stmt->get());
        done = bind_text(stmt->get(), 1, id);
        if (done.ok()) done = execute(db, stmt->get());
        if (!done.ok()) break;
      }
  }
  if (done.ok()) done = db.exec("COMMIT");
  // Covers a failed prepare, bind, delete or commit alike: if the third id fails, the first two
  // rows are back.
  if (!done.ok()) return CommandResult::from_status(db.rolled_back(done));
  return CommandResult::null();
}

// Empties the table but keeps the table itself. No BEGIN is needed, since SQLite runs a single
// statement as its own transaction.
CommandResult clear_collection(const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  auto guard = ctx.db->lock();
  return CommandResult::from_status(guard.connection().exec(("DELETE FROM " + collection).c_str()));
}

}  // namespace

// The handlers have internal linkage, so a command can be reached from outside through its
// registration here alone; the string is the name it is called by.
void register_collection_commands(Dispatcher& d) {
  d.register_sync("get_all", get_all);
  d.register_sync("get_by_id", get_by_id);
  d.register_sync("query_rows", query_rows);
  d.register_sync("appointment_date_counts", appointment_date_counts);
  d.register_sync("insert_row", insert_row);
  d.register_sync("update_row", update_row);
  d.register_sync("delete_row", delete_row);
  d.register_sync("bulk_insert", bulk_insert);
  d.register_sync("bulk_delete", bulk_delete);
  d.register_sync("clear_collection", clear_collection);
}

}  // namespace sorvane
