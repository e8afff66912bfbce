// load_demo_scenario (the shipped demo salon, its dates moved to today) and
// wipe_business_data (every business table emptied; users, currencies, rates and
// settings kept).
#include "commands/registry.hpp"
#include "db/restore.hpp"
#include "db/work_days.hpp"
#include "util/text.hpp"
#include "util/whole_file.hpp"

#include <set>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDemoFileName = "aleppo-demo.json";

// The row members that the demo loader moves, in every table.
const std::set<std::string, std::less<>> kDateFields = {
    "date", "last_visit", "created_at", "updated_at", "due_date", "paid_date", "from_date", "to_date"};

constexpr const char* kWipeTableOrder[] = {
    "appointments",     "appointment_services", "payments",         "daily_closings", "customers",
    "barbers",          "services",             "service_categories", "expense_categories", "expenses",
    "advances",         "advance_installments", "packages",         "package_items",  "debts",
    "payables",         "cash_transactions",    "partners",         "attendance",     "pay_adjustments",
    "leaves",           "activity_log",
};

// The whole file as UTF-8 text, or the system's error.
Result<std::string> read_text(const fs::path& path) {
  Result<std::string> content = read_file_bytes(path);
  if (content.ok() && !is_well_formed_utf8(content.value())) return Status::failure("the file is not valid UTF-8 text");
  return content;
}

// Moves every date field of every row by `days`, keeping what follows the date (the
// time of a timestamp). Values that do not begin with a date stay as they are.
void shift_demo_dates(Json& data, long long days) {
  for (auto& [table, rows] : data.items()) {
    if (!rows.is_array()) continue;
    for (Json& row : rows) {
      if (!row.is_object()) continue;
      for (auto it = row.begin(); it != row.end(); ++it) {
        if (!it->is_string() || kDateFields.find(it.key()) == kDateFields.end()) continue;
        std::string& text = it->get_ref<std::string&>();
        if (text.size() < 10) continue;
        std::optional<long long> date = parse_iso_date(std::string_view(text).substr(0, 10));
        if (date) text = format_iso_date(*date + days) + text.substr(10);
      }
    }
  }
}

CommandResult load_demo_scenario(const CallArgs&, CommandContext& ctx) {
  fs::path folder = ctx.platform ? ctx.platform->resource_dir() : fs::path();
  if (folder.empty()) return CommandResult::failure("the program's resource folder is unknown");
  fs::path file = folder / kDemoFileName;
  Result<std::string> read = read_text(file);
  if (!read.ok()) return CommandResult::failure("Failed to read demo file at " + file.string() + ": " + read.message());
  const std::string& text = read.value();
  // The reader would skip a byte-order mark; a demo file must not carry one.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return CommandResult::failure("Invalid demo JSON: the text begins with a byte-order mark");
  Json demo;
  try {
    demo = Json::parse(text);
  } catch (const Json::exception& e) {
    return CommandResult::failure(std::string("Invalid demo JSON: ") + e.what());
  }

  // The day the data set was taken becomes today.
  if (demo.is_object() && demo.contains("exported_at") && demo["exported_at"].is_string()) {
    const std::string& taken = demo["exported_at"].get_ref<const std::string&>();
    std::optional<long long> base;
    if (taken.size() >= 10) base = parse_iso_date(std::string_view(taken).substr(0, 10));
    std::optional<long long> today = parse_iso_date(ctx.platform->local_today());
    if (base && today && *today != *base && demo["data"].is_object()) shift_demo_dates(demo["data"], *today - *base);
  }
  if (!demo.is_object() || !demo.contains("data") || !demo["data"].is_object())
    return CommandResult::failure("Invalid demo file format: missing 'data' object");

  std::string data = to_json_text(demo["data"]);
  auto guard = ctx.db->lock();
  Connection& db = guard.connection();
  // The demo replaces everything but the users: no PIN ships with the program, and
  // whoever is logged in stays who she is.
  RestoreOptions options;
  options.keep_users = true;
  return CommandResult::from_status(restore_tables(db, data, options));
}

CommandResult wipe_business_data(const CallArgs&, CommandContext& ctx) {
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  return CommandResult::from_status(with_foreign_keys_off(db, [&] {
    Status step = db.exec("BEGIN DEFERRED");
    if (!step.ok()) return step;
    step = with_work_days_made_again(db, [&] {
      for (const char* table : kWipeTableOrder)
        if (Status emptied = db.exec((std::string("DELETE FROM ") + table).c_str()); !emptied.ok()) return emptied;
      return Status::success();
    });
    if (step.ok())
      step = db.exec(
          "INSERT OR IGNORE INTO customers (id, name, visit_count, total_paid, created_at) "
          "VALUES ('walk_in', 'زبون غير دائم', 0, 0, datetime('now'))");
    if (step.ok()) step = db.exec("COMMIT");
    return step.ok() ? step : db.rolled_back(step);
  }));
}

}  // namespace

void register_demo_commands(Dispatcher& d) {
  d.register_sync("load_demo_scenario", load_demo_scenario);
  d.register_sync("wipe_business_data", wipe_business_data);
}

}  // namespace sorvane
