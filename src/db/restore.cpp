// The restore core: a validating pass over the JSON text, then one transaction that
// empties the tables and inserts the rows table by table, each row parsed on its own.
#include "db/restore.hpp"

#include "db/collections.hpp"
#include "db/copy.hpp"
#include "db/binding.hpp"
#include "db/record_columns.hpp"
#include "db/record_writes.hpp"
#include "db/sql_text.hpp"
#include "db/flat_row.hpp"
#include "db/json_scan.hpp"
#include "db/work_days.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <thread>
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
  auto keyed = std::find_if(order.begin(), order.end(),
                            [&](const FlatMember* m) { return same_column_name(m->key, key) && m->value.kind == FlatValue::Text; });
  if (keyed == order.end()) return check_record_key(table, Json::object());
  if (Status named = key_fault_status(table, key_text_fault((*keyed)->value.text)); !named.ok()) return named;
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
    if (rc != SQLITE_OK) return db.last_failure();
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

// The indexes besides the tables' own keys, as made: made only after the rows went in, which
// sorts each once instead of placing every row's entry on its own. Unique ones are made with
// their tables (they decide which row an INSERT OR REPLACE replaces).
using LaterIndexes = std::vector<std::string>;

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

// The rows of the data object into `db`, a twin holding none of the restored tables' rows, and
// then the indexes left for after them; fails with the first failure, the transaction rolled back.
Status replace_tables(const Connection& db, std::string_view text, const RestoreOptions& options,
                      const LaterIndexes& later, ProgressReport& progress) {
  Status step = db.exec("BEGIN DEFERRED");
  // The barbers' work by day is made again from the restored rows, once.
  if (step.ok()) step = with_work_days_made_again(db, [&] {
    Status part = refill_members(db, text, options, progress);
    // Each index sorts its table once; the sort takes memory of its own sized by the page cache,
    // so the cache is made small meanwhile to keep the restore's memory where it was.
    if (part.ok()) db.exec("PRAGMA cache_size=-8192").ignore("a larger cache only costs memory");
    if (part.ok())
      for (const std::string& sql : later)
        if (part = db.exec(sql.c_str()); !part.ok()) break;
    return part;
  });
  if (step.ok()) step = db.exec("COMMIT");
  if (!step.ok()) return db.rolled_back(step);
  return step;
}

// One integer pragma's value on `from` set on `to` alike.
Status copy_pragma(const Connection& from, const Connection& to, const char* name) {
  Result<Statement> stmt = from.prepare(std::string("PRAGMA ") + name);
  if (!stmt.ok()) return stmt.status();
  if (sqlite3_step(stmt->get()) != SQLITE_ROW) return from.last_failure();
  return to.exec((std::string("PRAGMA ") + name + "=" + std::to_string(sqlite3_column_int64(stmt->get(), 0))).c_str());
}

// A staging file and its journal, gone.
void remove_staging_files(const std::string& path) {
  std::error_code ec;
  for (const char* tail : {"", "-journal"}) std::filesystem::remove(path + tail, ec);
}

// The staging file's name: beside the database file; none for a database without one.
std::string staging_path_of(const Connection& db) {
  const char* file = sqlite3_db_filename(db.get(), "main");
  return file && *file ? std::string(file) + kRestoreStagingSuffix : std::string();
}

std::string quoted_name(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

// Every row of `table` from one database into the same table of the other.
Status copy_rows(const Connection& from, const Connection& to, const std::string& table) {
  Result<Statement> read = from.prepare("SELECT * FROM " + quoted_name(table));
  if (!read.ok()) return read.status();
  const int columns = sqlite3_column_count(read->get());
  std::string sql = "INSERT INTO " + quoted_name(table) + " VALUES (";
  for (int i = 0; i < columns; ++i) sql += i ? ",?" : "?";
  Result<Statement> write = to.prepare(sql + ")");
  if (!write.ok()) return write.status();
  int rc;
  while ((rc = sqlite3_step(read->get())) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i)
      if (sqlite3_bind_value(write->get(), i + 1, sqlite3_column_value(read->get(), i)) != SQLITE_OK)
        return to.last_failure();
    if (Status inserted = run_insert(to, write->get()); !inserted.ok()) return inserted;
  }
  return rc == SQLITE_DONE ? Status::success() : from.last_failure();
}

// Makes the staging database the live one's twin without its rows: the same page size, header
// values and schema (but the indexes left for after the rows, given in `later`), and the rows of
// every table the restore leaves as they are. Its foreign keys stay off: the rows go in table by table.
Status make_twin(const Connection& live, const Connection& staging, const RestoreOptions& options, LaterIndexes& later) {
  for (const char* name : {"page_size", "auto_vacuum"})
    if (Status set = copy_pragma(live, staging, name); !set.ok()) return set;
  // Its commit writes the whole file to the disk before it may take the live file's place. The
  // sorts that make the indexes and the kept tables again take helper threads: at ten years they
  // spill, and their merges are about a fifth quicker so (a restore of five years gains less).
  for (const char* pragma :
       {"PRAGMA foreign_keys=OFF", "PRAGMA journal_mode=MEMORY", "PRAGMA synchronous=FULL", "PRAGMA cache_size=-65536"})
    if (Status set = staging.exec(pragma); !set.ok()) return set;
  const unsigned helpers = std::min(4u, std::max(1u, std::thread::hardware_concurrency()) - 1);
  staging.exec(("PRAGMA threads=" + std::to_string(helpers)).c_str()).ignore("the sorts only take longer alone");
  if (Status begun = staging.exec("BEGIN"); !begun.ok()) return begun;
  Result<Statement> schema = live.prepare(
      "SELECT type, name, sql, type = 'index' AND upper(sql) NOT LIKE 'CREATE UNIQUE%' AS later FROM sqlite_master "
      "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 1 WHEN 'view' THEN 2 ELSE 3 END, rowid");
  if (!schema.ok()) return schema.status();
  std::vector<std::string> copied;
  int rc;
  while ((rc = sqlite3_step(schema->get())) == SQLITE_ROW) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(schema->get(), 0));
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(schema->get(), 1));
    const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(schema->get(), 2));
    if (sqlite3_column_int(schema->get(), 3)) {
      later.emplace_back(sql);
      continue;
    }
    if (Status made = staging.exec(sql); !made.ok()) return staging.rolled_back(made);
    const bool restored = std::any_of(std::begin(kRestoreTableOrder), std::end(kRestoreTableOrder),
                                      [&](const char* t) { return name == t && !(options.keep_users && name == "users"); });
    if (type == "table" && !restored && !is_kept_table(name)) copied.push_back(name);
  }
  if (rc != SQLITE_DONE) return staging.rolled_back(live.last_failure());
  for (const std::string& table : copied)
    if (Status rows = copy_rows(live, staging, table); !rows.ok()) return staging.rolled_back(rows);
  for (const char* name : {"user_version", "application_id"})
    if (Status set = copy_pragma(live, staging, name); !set.ok()) return staging.rolled_back(set);
  if (Status done = staging.exec("COMMIT"); !done.ok()) return staging.rolled_back(done);
  return Status::success();
}

// Whether the file or folder could be opened and written to the disk.
bool synced(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool done = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  return done;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) || ec;
}

// The staging file, whole on the disk, put in the live file's place: the live connection empties
// its log into the file and closes, which removes the log when no other connection has the file
// open; the staging file then takes the live one's name in one step and the live connection is
// opened again on it. Where another connection has the file open, or the log could not be emptied,
// the pages are copied over instead, in a transaction of the live database.
Status put_in_place(Connection& live, Connection& staging, const std::string& staging_path) {
  const std::string target = sqlite3_db_filename(live.get(), "main");
  {
    Result<Statement> emptied = live.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
    if (!emptied.ok()) return emptied.status();
    if (sqlite3_step(emptied->get()) != SQLITE_ROW || sqlite3_column_int(emptied->get(), 0) != 0)
      return copy_pages(live.get(), staging.get());
  }
  live.close();
  auto reopen = [&](Status outcome) {
    Result<Connection> opened = open_database(target);
    if (!opened.ok())
      return outcome.ok() ? opened.status().told("the restored database could not be opened: " + opened.message())
                          : outcome.told(outcome.message() + " (and the database could not be opened again: " +
                                         opened.message() + ")");
    live = std::move(opened).value();
    return outcome;
  };
  if (exists(target + "-wal")) {
    Status reopened = reopen(Status::success());
    return reopened.ok() ? copy_pages(live.get(), staging.get()) : reopened;
  }
  staging.close();
  // The staging file's commit wrote it to the disk; written again here whatever the journal mode
  // made of that, before the name moves.
  if (!synced(staging_path, O_RDONLY))
    return reopen(Status::system_failure(errno, "the restored database could not be written to the disk: " +
                                                    std::string(std::strerror(errno))));
  if (::rename(staging_path.c_str(), target.c_str()) != 0)
    return reopen(Status::system_failure(errno, "the restored database could not take the place of the old one: " +
                                                    std::string(std::strerror(errno))));
  // The new name lasts through a power cut once the folder is written.
  const std::string folder = std::filesystem::path(target).parent_path().string();
  synced(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  return reopen(Status::success());
}

// The rows go into a staging database of their own beside the live one, made its twin: a fresh
// file, where nothing has to be kept for an undo but its few first pages and nothing passes through
// the log. The live database stays as it was until the staging file, whole and on the disk, takes
// its place; whatever happens, the staging file does not stay behind (nor after a cut-off restore:
// the next start removes it).
Status restore_through_staging(Connection& db, std::string_view text, const RestoreOptions& options,
                               ProgressReport& progress) {
  const std::string path = staging_path_of(db);
  if (!path.empty()) {
    remove_staging_files(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
      return Status::system_failure(errno, "the restore's staging file " + path + " cannot be made: " + std::strerror(errno));
    ::close(fd);
  }
  struct Removed {
    std::string path;
    ~Removed() {
      if (!path.empty()) remove_staging_files(path);
    }
  } removed{path};
  Result<Connection> staging = open_plain(path);
  if (!staging.ok()) return staging.status();
  LaterIndexes later;
  if (Status twin = make_twin(db, staging.value(), options, later); !twin.ok()) return twin;
  if (Status filled = replace_tables(staging.value(), text, options, later, progress); !filled.ok()) return filled;
  if (path.empty()) return copy_pages(db.get(), staging->get());
  return put_in_place(db, staging.value(), path);
}

}  // namespace

Status check_data_object(std::string_view text) {
  if (Status checked = check_json(text); !checked.ok()) return checked;
  if (Scanner(text).peek() != '{') return Status::failure("Expected JSON object");
  return Status::success();
}

Status restore_tables(Connection& db, std::string_view text, const RestoreOptions& options) {
  ProgressReport progress(options.progress, text.size());
  progress.start();
  Status restored = restore_through_staging(db, text, options, progress);
  if (restored.ok()) {
    progress.finish();
    return restored;
  }
  // The JSON reader's message wins over anything the restore met on its way: text that
  // is not JSON is refused as such, wherever the fault lies.
  Status reader = check_json(text);
  return reader.ok() ? restored : reader;
}

void remove_restore_staging(const std::filesystem::path& database) {
  remove_staging_files(database.string() + kRestoreStagingSuffix);
}

Status with_foreign_keys_off(const Connection& db, const std::function<Status()>& body) {
  if (Status off = db.exec("PRAGMA foreign_keys=OFF;"); !off.ok()) return off;
  Status outcome = body();
  // Outside a transaction this pragma only sets a flag of the connection; should it fail
  // all the same, the next writes would go unchecked, which the answer must say.
  if (Status on = db.exec("PRAGMA foreign_keys=ON;"); !on.ok() && outcome.ok())
    return on.told("foreign keys could not be turned on again: " + on.message());
  return outcome;
}

}  // namespace sorvane
