// select_rows and sum_rows: a collection's rows by range, order and page, and its sums by
// group, so the interface never loads a whole history to show a part of it or a total;
// barber_work_sums, visit_sums and drawer_sums: each barber's completed work, the completed visits
// by group, the drawer's cash in and out and what was collected of checkouts' debts of a range of
// days, from what the database keeps by day;
// service_sums and customer_sums: the service rows by barber and service and each customer's
// completed visits of a range, from what it keeps by month.
#include "commands/registry.hpp"
#include "db/json_input.hpp"
#include "db/row_json.hpp"
#include "db/record_columns.hpp"
#include "db/query_builder.hpp"
#include "db/work_days.hpp"

namespace sorvane {
namespace {

CommandResult run_query(QueryKind kind, const CallArgs& args, CommandContext& ctx) {
  const std::string& collection = args.text("collection");
  Result<Json> query = parse_record(args.text("query"));
  if (!query.ok()) return CommandResult::failure(query.message());
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  Result<BuiltQuery> built = build_query(kind, collection, table_columns(db, collection), query.value(),
                                           [&db](std::string_view other) { return table_columns(db, other); });
  if (!built.ok()) return CommandResult::failure(built.message());
  Result<Statement> prepared = db.prepare(built->sql);
  if (!prepared.ok()) return CommandResult::failure(prepared.message());
  const Statement& stmt = prepared.value();
  if (Status bound = bind_query(stmt.get(), built.value()); !bound.ok()) return CommandResult::failure(bound.message());
  std::string out;
  std::int64_t rows = 0;
  if (Status read = collect_rows(db, stmt.get(), out, -1, &rows); !read.ok()) return CommandResult::failure(read.message());
  if (built->capped && rows > kMaxQueryRows)
    return CommandResult::failure("more than " + std::to_string(kMaxQueryRows) + (kind == QueryKind::Select
                                      ? " rows match: give a limit and read them by pages"
                                      : " groups match"));
  return CommandResult::text(std::move(out));
}

using KeptSums = Result<std::string> (*)(const Connection&, const std::string&, const std::string&);

CommandResult kept_sums(KeptSums read, const CallArgs& args, CommandContext& ctx) {
  auto guard = ctx.db->lock();
  Result<std::string> sums = read(guard.connection(), args.text("from"), args.text("to"));
  if (!sums.ok()) return CommandResult::failure(sums.message());
  return CommandResult::text(std::move(sums.value()));
}

}  // namespace

void register_query_commands(Dispatcher& d) {
  d.register_sync("select_rows", [](const CallArgs& a, CommandContext& c) { return run_query(QueryKind::Select, a, c); });
  d.register_sync("sum_rows", [](const CallArgs& a, CommandContext& c) { return run_query(QueryKind::Sum, a, c); });
  d.register_sync("barber_work_sums", [](const CallArgs& a, CommandContext& c) { return kept_sums(barber_work_of, a, c); });
  d.register_sync("visit_sums", [](const CallArgs& a, CommandContext& c) { return kept_sums(visit_groups_of, a, c); });
  d.register_sync("drawer_sums", [](const CallArgs& a, CommandContext& c) { return kept_sums(drawer_of, a, c); });
  d.register_sync("debt_collection_sums", [](const CallArgs& a, CommandContext& c) { return kept_sums(debt_collections_of, a, c); });
  d.register_sync("service_sums", [](const CallArgs& a, CommandContext& c) { return kept_sums(service_sums_of, a, c); });
  d.register_sync("customer_sums", [](const CallArgs& a, CommandContext& c) { return kept_sums(customer_sums_of, a, c); });
}

}  // namespace sorvane
