// apply_writes: a business action's inserts, updates and deletes in one transaction.
#include "commands/registry.hpp"
#include "db/collections.hpp"
#include "db/json_input.hpp"
#include "db/record_columns.hpp"
#include "db/record_writes.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace sorvane {
namespace {

enum class Op { Insert, Update, Delete };

// One checked write of the list; pointers into the parsed list.
struct Write {
  Op op;
  const std::string* collection;
  const std::string* id;    // the row's id (for an insert, the record's own)
  const Json* record;       // null for a delete
};

std::string member_text(const Json& write, const char* key, const std::string** out) {
  auto it = write.find(key);
  if (it == write.end()) return std::string("missing member ") + key;
  if (!it->is_string()) return std::string("member ") + key + " must be a string, found " + it->type_name();
  *out = &it->get_ref<const std::string&>();
  return "";
}

// The shape of one write, before anything touches the database.
std::string read_write(const Json& element, Write& out) {
  if (!element.is_object()) return "Expected JSON object";
  const std::string* op = nullptr;
  if (auto e = member_text(element, "op", &op); !e.empty()) return e;
  if (*op == "insert") out.op = Op::Insert;
  else if (*op == "update") out.op = Op::Update;
  else if (*op == "delete") out.op = Op::Delete;
  else return "unknown op: " + *op + " (insert, update or delete)";
  if (auto e = member_text(element, "collection", &out.collection); !e.empty()) return e;
  if (Status allowed = check_collection(*out.collection); !allowed.ok()) return allowed.message();
  // Settings have no id column; they are written with set_setting.
  if (*out.collection == "application_settings") return "application_settings is written with set_setting";

  const std::vector<std::string_view> allowed =
      out.op == Op::Insert ? std::vector<std::string_view>{"op", "collection", "record"}
      : out.op == Op::Update ? std::vector<std::string_view>{"op", "collection", "id", "record"}
                             : std::vector<std::string_view>{"op", "collection", "id"};
  for (auto it = element.begin(); it != element.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      return "unknown member " + it.key() + " for " + *op;

  out.record = nullptr;
  if (out.op != Op::Delete) {
    auto it = element.find("record");
    if (it == element.end()) return "missing member record";
    if (!it->is_object()) return "Expected JSON object";
    if (it->empty()) return kRecordWithoutFields;
    out.record = &*it;
  }
  // The id rule goes by the column a key names: record keys match columns without regard
  // to ASCII case, so "ID" is the id too.
  const Json* record_id = nullptr;
  if (out.record)
    for (auto it = out.record->begin(); it != out.record->end(); ++it)
      if (same_column_name(it.key(), "id")) {
        if (record_id) return column_named_twice("id");
        record_id = &*it;
      }
  if (out.op == Op::Insert) {
    if (!record_id || !record_id->is_string()) return "an inserted record needs its id as a string";
    out.id = &record_id->get_ref<const std::string&>();
    return "";
  }
  if (auto e = member_text(element, "id", &out.id); !e.empty()) return e;
  // Checked before anything is written; update_record holds the same rule for update_row.
  if (record_id && !(record_id->is_string() && record_id->get_ref<const std::string&>() == *out.id)) return kIdChanged;
  return "";
}

// Each collection's columns, read once for the whole list.
using ColumnsByTable = std::map<std::string_view, std::vector<std::string>>;

const std::vector<std::string>& columns_of(const Connection& db, std::string_view table, ColumnsByTable& known) {
  auto found = known.find(table);
  if (found == known.end()) found = known.emplace(table, table_columns(db, table)).first;
  return found->second;
}

Status apply(const Connection& db, const Write& w, ColumnsByTable& columns) {
  if (w.op == Op::Insert)
    return insert_record(db, *w.collection, columns_of(db, *w.collection, columns), *w.record, "INSERT");
  Result<int> changed = w.op == Op::Update
                            ? update_record(db, *w.collection, columns_of(db, *w.collection, columns), *w.id, *w.record)
                            : delete_record(db, *w.collection, *w.id);
  if (!changed.ok()) return changed.status();
  if (changed.value() == 0) return Status::failure("not found: no row of " + *w.collection + " has the id " + *w.id);
  return Status::success();
}

// Each collection's ids in the order of their first write, each once.
Json changed_ids(const std::vector<Write>& writes) {
  struct Seen {
    Json ids = Json::array();
    std::unordered_set<std::string_view> known;
  };
  std::unordered_map<std::string_view, Seen> by_collection;
  for (const Write& w : writes) {
    Seen& seen = by_collection[*w.collection];
    if (seen.known.insert(*w.id).second) seen.ids.push_back(*w.id);
  }
  Json changed = Json::object();
  for (auto& [collection, seen] : by_collection) changed[std::string(collection)] = std::move(seen.ids);
  return changed;
}

std::string indexed(size_t index, const std::string& message) {
  return "write " + std::to_string(index) + ": " + message;
}

CommandResult apply_writes(const CallArgs& args, CommandContext& ctx) {
  Result<Json> list = parse_json(args.text("json"));
  if (!list.ok()) return CommandResult::failure(list.message());
  if (!list.value().is_array())
    return CommandResult::failure("invalid type: expected a JSON array of writes, found " +
                                  std::string(list.value().type_name()));
  if (list.value().empty()) return CommandResult::failure("no writes: the list is empty");
  std::vector<Write> writes(list.value().size());
  for (size_t i = 0; i < writes.size(); ++i)
    if (auto e = read_write(list.value()[i], writes[i]); !e.empty()) return CommandResult::failure(indexed(i, e));

  {  // the lock is held for the transaction alone
    auto guard = ctx.db->lock();
    const Connection& db = guard.connection();
    if (Status begun = db.exec("BEGIN IMMEDIATE"); !begun.ok()) return CommandResult::failure(begun.message());
    Status done;
    ColumnsByTable columns;
    for (size_t i = 0; i < writes.size() && done.ok(); ++i)
      if (Status applied = apply(db, writes[i], columns); !applied.ok())
        done = Status::failure(indexed(i, applied.message()));
    if (done.ok()) done = db.exec("COMMIT");
    if (!done.ok()) return CommandResult::from_status(db.rolled_back(done));
  }
  return CommandResult::text(to_json_text(Json{{"changed", changed_ids(writes)}}));
}

}  // namespace

void register_batch_commands(Dispatcher& d) { d.register_sync("apply_writes", apply_writes); }

}  // namespace sorvane
