// The restore core: a validating pass over the JSON text, then one transaction that
// empties the tables and inserts the rows table by table, each row parsed on its own.
#include "db/restore.hpp"

#include "db/collections.hpp"
#include "db/binding.hpp"
#include "db/record_columns.hpp"
#include "db/sql_text.hpp"
#include "db/json_scan.hpp"

#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace sorvane {

const char* const kRestoreTableOrder[26] = {
    "users",        "currencies",          "service_categories", "barbers",         "services",
    "customers",    "appointments",        "appointment_services", "payments",      "exchange_rates",
    "daily_closings", "application_settings", "expense_categories", "expenses",     "advances",
    "advance_installments", "activity_log", "packages",          "package_items",   "debts",
    "payables",     "cash_transactions",   "partners",           "attendance",      "pay_adjustments",
    "leaves",
};

namespace {

struct Members {
  std::map<std::string, std::string_view, std::less<>> tables;  // the last value of each table name
  std::vector<std::string_view> others;                          // every other member value
  std::vector<std::string> unknown;                              // names that are no table
};

// Walks the data object's members; fails with the first failure.
Status index_members(std::string_view text, Members& members, const std::function<void(const char*)>& passed) {
  Scanner s(text, &passed);
  if (s.peek() != '{') return Status::failure("Expected JSON object");
  s.take('{');
  if (!s.take('}')) {
    while (true) {
      std::string_view key_text, value;
      if (s.peek() != '"' || !s.value(&key_text)) return Status::failure(kUnreadable);
      std::string key;
      try {
        key = Json::parse(key_text).get<std::string>();
      } catch (const Json::exception& e) {
        return Status::failure(reader_message(e));
      }
      if (!s.take(':') || !s.value(&value)) return Status::failure(kUnreadable);
      if (is_allowed_collection(key)) {
        auto [it, inserted] = members.tables.try_emplace(key, value);
        if (!inserted) {
          members.others.push_back(it->second);  // a repeated name keeps its last value, as the reader does
          it->second = value;
        }
      } else {
        members.others.push_back(value);
        members.unknown.push_back(std::move(key));
      }
      if (s.take(',')) continue;
      if (s.take('}')) break;
      return Status::failure(kUnreadable);
    }
  }
  return s.at_end() ? Status::success() : Status::failure(kUnreadable);
}

// One prepared INSERT per distinct set of row keys, reused for the rows that share it.
using InsertCache = std::unordered_map<std::string, Statement>;

std::string key_signature(const Json& row) {
  std::string signature;
  for (auto it = row.begin(); it != row.end(); ++it) {
    signature.append(std::to_string(it.key().size()));
    signature.push_back(':');
    signature.append(it.key());
  }
  return signature;
}

Status insert_row(const Connection& db, const char* table, const Json& row, InsertCache& cache) {
  std::string signature = key_signature(row);
  auto found = cache.find(signature);
  if (found == cache.end()) {
    Result<RecordColumns> columns = record_columns(db, table, row, ColumnUse::Insert);
    if (!columns.ok()) return columns.status();
    Result<Statement> prepared = db.prepare(insert_sql("INSERT OR REPLACE", table, columns->columns));
    if (!prepared.ok()) return prepared.status();
    found = cache.emplace(std::move(signature), std::move(prepared).value()).first;
  }
  sqlite3_stmt* stmt = found->second.get();
  int index = 1;
  for (auto it = row.begin(); it != row.end(); ++it, ++index)
    if (Status bound = bind_json(stmt, index, *it); !bound.ok()) return bound;
  Status inserted = execute(db, stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return inserted;
}

// Refills one table from the text of its member, an array of row objects.
Status refill_table(const Connection& db, const char* table, std::string_view value, ProgressReport& progress,
                    std::uint64_t before, const std::function<void(const char*)>& passed) {
  InsertCache cache;
  Scanner s(value);
  s.take('[');
  if (s.take(']')) return s.at_end() ? Status::success() : Status::failure(kUnreadable);
  while (true) {
    std::string_view element;
    if (!s.value(&element)) return Status::failure(kUnreadable);
    if (element.front() != '{') return Status::failure("Expected JSON object");
    Json row;
    try {
      row = Json::parse(element);
    } catch (const Json::exception& e) {
      return Status::failure(reader_message(e));
    }
    if (!row.empty())
      if (Status inserted = insert_row(db, table, row, cache); !inserted.ok()) return inserted;
    progress.advance(before + static_cast<std::uint64_t>(element.data() + element.size() - value.data()));
    if (passed) passed(element.data() + element.size());
    if (s.take(',')) continue;
    if (s.take(']')) break;
    return Status::failure(kUnreadable);
  }
  return s.at_end() ? Status::success() : Status::failure(kUnreadable);
}

// The restore proper; fails with the first failure, the transaction rolled back.
Status replace_tables(const Connection& db, std::string_view text, const RestoreOptions& options) {
  Members members;
  if (Status indexed = index_members(text, members, options.passed); !indexed.ok()) return indexed;
  // What is not read row by row must still be JSON.
  for (std::string_view value : members.others)
    if (Status checked = check_json(value); !checked.ok()) return checked;
  if (options.keep_users)
    if (auto users = members.tables.find("users"); users != members.tables.end())
      if (Status checked = check_json(users->second); !checked.ok()) return checked;
  // Text that is no data object of ours (another program's file, a whole backup file
  // instead of its data, an empty object) would otherwise empty every table.
  if (!members.unknown.empty())
    return Status::failure("the backup holds a member that is none of the program's tables: " +
                           echoed(members.unknown.front()));
  if (members.tables.empty()) return Status::failure("the backup holds none of the program's tables");
  for (const auto& [table, value] : members.tables)
    if (value.front() != '[') return Status::failure("the backup's table " + table + " is not a list of rows");

  auto refilled = [&](const char* table) {
    return !(options.keep_users && std::strcmp(table, "users") == 0) && members.tables.count(table) > 0;
  };
  std::uint64_t total = 0;
  for (const char* table : kRestoreTableOrder)
    if (refilled(table)) total += members.tables.find(table)->second.size();
  ProgressReport progress(options.progress, total);
  progress.start();

  Status step = db.exec("BEGIN DEFERRED");
  if (!step.ok()) return step;
  std::uint64_t done = 0;
  for (const char* table : kRestoreTableOrder) {
    if (options.keep_users && std::strcmp(table, "users") == 0) continue;
    step = db.exec((std::string("DELETE FROM ") + table).c_str());
    if (!step.ok()) break;
    if (!refilled(table)) continue;
    std::string_view rows = members.tables.find(table)->second;
    step = refill_table(db, table, rows, progress, done, options.passed);
    if (!step.ok()) break;
    done += rows.size();
  }
  if (step.ok()) step = db.exec("COMMIT");
  if (!step.ok()) return db.rolled_back(step);
  progress.finish();
  return step;
}

}  // namespace

Status check_data_object(std::string_view text) {
  if (Status checked = check_json(text); !checked.ok()) return checked;
  if (Scanner(text).peek() != '{') return Status::failure("Expected JSON object");
  return Status::success();
}

Status restore_tables(const Connection& db, std::string_view text, const RestoreOptions& options) {
  // Before anything is copied or written: a row nested too deep would overflow the stack.
  if (std::string error = json_nesting_error(text, options.passed); !error.empty())
    return Status::failure(std::move(error));
  // Random ids put every insert on another index page; with a page cache of 64 MiB for
  // the transaction they stay in memory instead of being read back from the log (a
  // five-year restore takes about two thirds of the time). The setting is put back.
  std::string cache_size;
  // A size that cannot be read is not put back: the larger cache stays, which changes no data.
  if (Result<Statement> stmt = db.prepare("PRAGMA cache_size"); stmt.ok() && sqlite3_step(stmt->get()) == SQLITE_ROW)
    cache_size = std::to_string(sqlite3_column_int64(stmt->get(), 0));
  db.exec("PRAGMA cache_size=-65536").ignore("a smaller cache only makes the restore slower");
  Status restored = replace_tables(db, text, options);
  if (!cache_size.empty())
    db.exec(("PRAGMA cache_size=" + cache_size).c_str()).ignore("the cache's size changes no data");
  if (restored.ok()) return restored;
  // The JSON reader's message wins over anything the restore met on its way: text that
  // is not JSON is refused as such, wherever the fault lies.
  Status reader = check_json(text);
  return reader.ok() ? restored : reader;
}

Status with_foreign_keys_off(const Connection& db, const std::function<Status()>& body) {
  if (Status off = db.exec("PRAGMA foreign_keys=OFF;"); !off.ok()) return off;
  Status outcome = body();
  // Outside a transaction this pragma only sets a flag of the connection; should it fail
  // all the same, the next writes would go unchecked, which the answer must say.
  if (Status on = db.exec("PRAGMA foreign_keys=ON;"); !on.ok() && outcome.ok())
    return Status::failure("foreign keys could not be turned on again: " + on.message());
  return outcome;
}

}  // namespace sorvane
