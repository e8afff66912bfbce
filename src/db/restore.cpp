// The restore core: a validating pass over the JSON text, then one transaction that
// empties the tables and inserts the rows table by table, each row parsed on its own.
#include "db/restore.hpp"

#include "db/collections.hpp"
#include "db/binding.hpp"
#include "db/record_columns.hpp"
#include "db/record_writes.hpp"
#include "db/sql_text.hpp"
#include "db/flat_row.hpp"
#include "db/json_scan.hpp"
#include "db/work_days.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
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

// One prepared INSERT per distinct set of row keys, reused for the rows that share it.
using InsertCache = std::unordered_map<std::string, Statement>;

template <typename Keys>
std::string key_signature(const Keys& keys) {
  std::string signature;
  for (std::string_view key : keys) {
    signature.append(std::to_string(key.size()));
    signature.push_back(':');
    signature.append(key);
  }
  return signature;
}

// The statement for rows of these keys (in ascending byte order), checked against the
// table's columns when first met; `as_record` gives the keys as a record for that check.
Result<sqlite3_stmt*> insert_statement(const Connection& db, const char* table, std::string signature,
                                       const std::function<Json()>& as_record, InsertCache& cache) {
  auto found = cache.find(signature);
  if (found == cache.end()) {
    Result<RecordColumns> columns = record_columns(db, table, as_record(), ColumnUse::Insert);
    if (!columns.ok()) return columns.status();
    Result<Statement> prepared = db.prepare(insert_sql("INSERT OR REPLACE", table, columns->columns));
    if (!prepared.ok()) return prepared.status();
    found = cache.emplace(std::move(signature), std::move(prepared).value()).first;
  }
  return found->second.get();
}

Status run_insert(const Connection& db, sqlite3_stmt* stmt) {
  Status inserted = execute(db, stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return inserted;
}

Status insert_row(const Connection& db, const char* table, const Json& row, InsertCache& cache) {
  if (Status keyed = check_record_key(table, row); !keyed.ok()) return keyed;
  std::vector<std::string_view> keys;
  for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
  Result<sqlite3_stmt*> prepared = insert_statement(db, table, key_signature(keys), [&] { return row; }, cache);
  if (!prepared.ok()) return prepared.status();
  sqlite3_stmt* stmt = prepared.value();
  int index = 1;
  for (auto it = row.begin(); it != row.end(); ++it, ++index)
    if (Status bound = bind_json(stmt, index, *it); !bound.ok()) return bound;
  return run_insert(db, stmt);
}

// A plain row read by read_flat_row: its members in ascending byte order of their keys, a
// key named twice keeping its last value, as the JSON reader keeps them.
Status insert_flat_row(const Connection& db, const char* table, std::vector<FlatMember>& members, size_t count,
                       std::vector<const FlatMember*>& order, InsertCache& cache) {
  order.clear();
  for (size_t i = 0; i < count; ++i) order.push_back(&members[i]);
  std::stable_sort(order.begin(), order.end(), [](const FlatMember* a, const FlatMember* b) { return a->key < b->key; });
  // Of equal keys keep the last (stable sort keeps text order among them).
  size_t kept = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i + 1 < order.size() && order[i + 1]->key == order[i]->key) continue;
    order[kept++] = order[i];
  }
  order.resize(kept);
  // A row the program could never find again (the rule of check_record_key).
  const std::string_view key = key_column(table);
  if (std::none_of(order.begin(), order.end(),
                   [&](const FlatMember* m) { return same_column_name(m->key, key) && m->value.kind == FlatValue::Text; }))
    return check_record_key(table, Json::object());
  std::vector<std::string_view> keys;
  keys.reserve(order.size());
  for (const FlatMember* m : order) keys.push_back(m->key);
  auto as_record = [&] {
    Json record = Json::object();
    for (std::string_view key : keys) record[std::string(key)] = nullptr;
    return record;
  };
  Result<sqlite3_stmt*> prepared = insert_statement(db, table, key_signature(keys), as_record, cache);
  if (!prepared.ok()) return prepared.status();
  sqlite3_stmt* stmt = prepared.value();
  int index = 1;
  for (const FlatMember* m : order) {
    const FlatValue& v = m->value;
    int rc = SQLITE_OK;
    switch (v.kind) {
      case FlatValue::Null: rc = sqlite3_bind_null(stmt, index); break;
      case FlatValue::Integer: rc = sqlite3_bind_int64(stmt, index, v.integer); break;
      case FlatValue::Real: rc = sqlite3_bind_double(stmt, index, v.real); break;
      case FlatValue::Text:
        rc = sqlite3_bind_text(stmt, index, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
        break;
    }
    if (rc != SQLITE_OK) return Status::failure(db.error());
    ++index;
  }
  return run_insert(db, stmt);
}

// Refills one table from the text of its member, an array of row objects. Plain rows are
// read straight from the text; any other is found by the scanner and read by the JSON
// reader (after the nesting check), which also words every fault.
// `value` starts at the list and may run on past it: `*taken` receives the list's length.
Status refill_table(const Connection& db, const char* table, std::string_view value, ProgressReport& progress,
                    std::uint64_t before, const std::function<void(const char*)>& passed, size_t* taken_out) {
  InsertCache cache;
  std::vector<FlatMember> members;
  std::vector<const FlatMember*> order;
  Scanner s(value);
  s.take('[');
  auto finished = [&] {
    *taken_out = static_cast<size_t>(s.rest().data() - value.data());
    return Status::success();
  };
  if (s.take(']')) return finished();
  while (true) {
    if (s.peek() != '{') {
      std::string_view element;
      if (!s.value(&element)) return Status::failure(kUnreadable);
      return Status::failure("Expected JSON object");
    }
    const char* end = nullptr;
    size_t count = 0;
    if (size_t taken = read_flat_row(s.rest(), members, &count); taken > 0) {
      end = s.rest().data() + taken;
      s.skip(taken);
      if (count > 0)
        if (Status inserted = insert_flat_row(db, table, members, count, order, cache); !inserted.ok()) return inserted;
    } else {
      std::string_view element;
      if (!s.value(&element)) return Status::failure(kUnreadable);
      // The reader builds a document: nothing nested too deep may reach it.
      if (std::string error = json_nesting_error(element); !error.empty()) return Status::failure(std::move(error));
      Json row;
      try {
        row = Json::parse(element);
      } catch (const Json::exception& e) {
        return Status::failure(reader_message(e));
      }
      if (!row.empty())
        if (Status inserted = insert_row(db, table, row, cache); !inserted.ok()) return inserted;
      end = element.data() + element.size();
    }
    progress.advance(before + static_cast<std::uint64_t>(end - value.data()));
    if (passed) passed(end);
    if (s.take(',')) continue;
    if (s.take(']')) break;
    return Status::failure(kUnreadable);
  }
  return finished();
}

// The indexes besides the tables' own keys, as made (name, statement): dropped while the rows
// go in and made again afterwards, which sorts each once instead of placing every row's entry
// on its own. Unique ones stay (they decide which row an INSERT OR REPLACE replaces).
using MadeIndexes = std::vector<std::pair<std::string, std::string>>;

Result<MadeIndexes> secondary_indexes(const Connection& db) {
  Result<Statement> stmt = db.prepare(
      "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
      "AND upper(sql) NOT LIKE 'CREATE UNIQUE%'");
  if (!stmt.ok()) return stmt.status();
  MadeIndexes made;
  int rc;
  while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW)
    made.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0)),
                      reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 1)));
  if (rc != SQLITE_DONE) return Status::failure(db.error());
  return made;
}

Status drop_indexes(const Connection& db, const MadeIndexes& made) {
  for (const auto& [name, sql] : made) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    if (Status dropped = db.exec(("DROP INDEX " + quoted).c_str()); !dropped.ok()) return dropped;
  }
  return Status::success();
}

// Walks the data object in one pass, refilling each table as its member comes (foreign keys
// are off, so the order of the tables does not matter; a table named twice keeps its last
// list, as the JSON reader keeps the last member). Fails with the first failure.
Status refill_members(const Connection& db, std::string_view text, const RestoreOptions& options, ProgressReport& progress) {
  Scanner s(text, &options.passed);
  if (s.peek() != '{') return Status::failure("Expected JSON object");
  s.take('{');
  std::set<std::string, std::less<>> seen;
  bool any_table = false;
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
      if (!s.take(':')) return Status::failure(kUnreadable);
      // Text that is no data object of ours (another program's file, a whole backup file
      // instead of its data) would otherwise empty every table.
      if (!is_allowed_collection(key))
        return Status::failure("the backup holds a member that is none of the program's tables: " + echoed(key));
      if (s.peek() != '[') return Status::failure("the backup's table " + key + " is not a list of rows");
      any_table = true;
      const bool kept = options.keep_users && key == "users";
      if (kept) {
        if (!s.value(&value)) return Status::failure(kUnreadable);
        if (Status checked = check_json(value); !checked.ok()) return checked;
      } else {
        value = s.rest();
        if (!seen.insert(key).second)
          if (Status emptied = db.exec(("DELETE FROM " + key).c_str()); !emptied.ok()) return emptied;
        const char* table = key.c_str();  // one of the allow-list's names, checked above
        const auto before = static_cast<std::uint64_t>(value.data() - text.data());
        size_t taken = 0;
        if (Status refilled = refill_table(db, table, value, progress, before, options.passed, &taken); !refilled.ok())
          return refilled;
        s.skip(taken);
      }
      if (s.take(',')) continue;
      if (s.take('}')) break;
      return Status::failure(kUnreadable);
    }
  }
  if (!s.at_end()) return Status::failure(kUnreadable);
  if (!any_table) return Status::failure("the backup holds none of the program's tables");
  return Status::success();
}

// The restore proper; fails with the first failure, the transaction rolled back.
Status replace_tables(const Connection& db, std::string_view text, const RestoreOptions& options) {
  ProgressReport progress(options.progress, text.size());
  progress.start();
  Status step = db.exec("BEGIN DEFERRED");
  if (!step.ok()) return step;
  Result<MadeIndexes> indexes = secondary_indexes(db);
  if (!indexes.ok()) step = indexes.status();
  // The barbers' work by day is made again from the restored rows, once.
  if (step.ok()) step = with_work_days_made_again(db, [&] {
    Status part = Status::success();
    for (const char* table : kRestoreTableOrder) {
      if (!part.ok() || (options.keep_users && std::strcmp(table, "users") == 0)) continue;
      part = db.exec((std::string("DELETE FROM ") + table).c_str());
    }
    if (part.ok()) part = drop_indexes(db, indexes.value());
    if (part.ok()) part = refill_members(db, text, options, progress);
    // Each index sorts its table once; the sort takes memory of its own sized by the page cache,
    // so the cache is made small meanwhile to keep the restore's memory where it was.
    if (part.ok()) db.exec("PRAGMA cache_size=-8192").ignore("a larger cache only costs memory");
    if (part.ok())
      for (const auto& [name, sql] : indexes.value())
        if (part = db.exec(sql.c_str()); !part.ok()) break;
    return part;
  });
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
