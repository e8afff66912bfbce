// Command table, argument extraction and dispatch.
#include "commands/dispatcher.hpp"

#include "db/collections.hpp"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace sorvane {

namespace {

using K = ArgKind;

// The order inside args is the order in which extract checks them, so it decides which error a
// caller sees when several arguments are bad. The writes flag puts a command behind the database's
// write refusal, and async decides whether register_sync or register_async accepts the name. A
// name listed here still needs a registered body before dispatch will run it.
std::vector<CommandSpec> build_table() {
  // For these three kinds the key is never looked up in the caller's JSON: extract tests the
  // context for Db and Paths, and passes over App.
  const ArgSpec db{"db", K::Db}, paths{"paths", K::Paths}, app{"app", K::App};
  const ArgSpec collection{"collection", K::Collection}, id{"id", K::Text}, json{"json", K::JsonText};
  return {
      {.name = "init_db", .args = {db}, .writes = true},
      {.name = "get_all", .args = {db, collection}},
      {.name = "get_by_id", .args = {db, collection, id}},
      {.name = "insert_row", .args = {db, collection, json}, .writes = true},
      {.name = "update_row", .args = {db, collection, id, json}, .writes = true},
      {.name = "delete_row", .args = {db, collection, id}, .writes = true},
      {.name = "query_rows", .args = {db, collection, {"filter", K::JsonText}}},
      {.name = "bulk_insert", .args = {db, collection, json}, .writes = true},
      {.name = "bulk_delete", .args = {db, collection, json}, .writes = true},
      {.name = "clear_collection", .args = {db, collection}, .writes = true},
      {.name = "appointment_date_counts", .args = {db, {"from", K::Text}, {"to", K::Text}}},
      {.name = "get_setting", .args = {db, {"key", K::Text}}},
      {.name = "set_setting", .args = {db, {"key", K::Text}, {"value", K::Text}}, .writes = true},
      {.name = "restore_backup", .args = {db, json}, .writes = true},
      {.name = "save_auto_backup", .args = {app, db, paths, {"json", K::Text}, {"keep", K::UInt}}},
      {.name = "load_demo_scenario", .args = {app, db}, .writes = true},
      {.name = "wipe_business_data", .args = {db}, .writes = true},
      {.name = "get_data_paths", .args = {db, paths}},
      {.name = "set_backup_dir", .args = {db, {"dir", K::Text}}, .writes = true},
      {.name = "move_database", .args = {app, db, paths, {"newDir", K::Text}}, .writes = true},
      {.name = "read_text_file", .args = {{"filePath", K::Text}}},
      {.name = "write_text_file", .args = {{"filePath", K::Text}, {"content", K::Text}}},
      {.name = "read_import_file", .args = {{"filePath", K::Text}}},
      {.name = "save_products_cache", .args = {paths, {"json", K::Text}}},
      {.name = "load_products_cache", .args = {paths}},
      {.name = "open_help", .args = {app, {"page", K::Text}}},
      {.name = "open_external", .args = {{"url", K::Text}}},
      {.name = "is_protocol_registered", .args = {{"scheme", K::Text}}},
      {.name = "restart_app", .args = {app}},
      {.name = "reset_owner_pin", .args = {db, {"code", K::Text}}, .writes = true},
      {.name = "choose_folder", .args = {app, {"title", K::Text}}, .async = true},
      {.name = "open_import_dialog", .args = {app}, .async = true},
      {.name = "open_customers_dialog", .args = {app}, .async = true},
      {.name = "save_customers_dialog", .args = {app, {"defaultName", K::Text}}, .async = true},
      {.name = "open_backup_dialog", .args = {app}, .async = true},
      {.name = "save_backup_dialog", .args = {app, {"defaultName", K::Text}}, .async = true},
      {.name = "get_installation_code", .args = {paths}},
      {.name = "apply_writes", .args = {db, json}, .writes = true},
      {.name = "select_rows", .args = {db, collection, {"query", K::JsonText}}},
      {.name = "sum_rows", .args = {db, collection, {"query", K::JsonText}}},
      {.name = "barber_work_sums", .args = {db, {"from", K::Text}, {"to", K::Text}}},
      {.name = "visit_sums", .args = {db, {"from", K::Text}, {"to", K::Text}}},
      {.name = "drawer_sums", .args = {db, {"from", K::Text}, {"to", K::Text}}},
      {.name = "debt_collection_sums", .args = {db, {"from", K::Text}, {"to", K::Text}}},
      {.name = "service_sums", .args = {db, {"from", K::Text}, {"to", K::Text}}},
      {.name = "customer_sums", .args = {db, {"from", K::Text}, {"to", K::Text}}},
      {.name = "export_backup", .args = {db, {"filePath", K::Text}, {"exportedAt", K::Text}}},
      {.name = "export_auto_backup", .args = {db, paths, {"exportedAt", K::Text}, {"keep", K::UInt}}},
      {.name = "export_update_backup", .args = {db, paths, {"exportedAt", K::Text}}},
      {.name = "inspect_backup_file", .args = {db, {"filePath", K::Text}}},
      {.name = "restore_backup_file", .args = {db, {"filePath", K::Text}}, .writes = true},
      {.name = "purge_activity_log", .args = {db, {"before", K::Text}, json}, .writes = true},
  };
}

// Words for error messages. Signed and unsigned integers read the same, since that difference is
// only how the JSON library stores them.
const char* json_type_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a floating-point number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

// A missing keep, for instance, starts with: invalid args `keep` for command `save_auto_backup`.
std::string invalid_arg(const CommandSpec& spec, const char* key, const std::string& detail) {
  return "invalid args `" + std::string(key) + "` for command `" + spec.name + "`: " + detail;
}

}  // namespace

// Built on the first call and unchanged until the program ends, so pointers into it, such as those
// find_command returns, stay valid.
const std::vector<CommandSpec>& command_table() {
  static const std::vector<CommandSpec> table = build_table();
  return table;
}

// Knows the built-in commands only; null for a host command, which find_spec looks up separately.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : command_table())
    if (name == spec.name) return &spec;
  return nullptr;
}

// Without an emitter the result is an empty function, and calling that would throw, so whoever
// receives it must test it first. Otherwise the sink holds its own copies of the emitter and of
// `about`, and can outlive ctx.
std::function<void(std::uint64_t, std::uint64_t)> progress_sink(const CommandContext& ctx, Json about) {
  if (!ctx.emit) return {};
  return [emit = ctx.emit, about = std::move(about)](std::uint64_t done, std::uint64_t total) {
    // A fresh copy for each report leaves `about` as it was given; its own "done" or "total"
    // member, if it has one, is overwritten in the copy.
    Json payload = about;
    payload["done"] = done;
    payload["total"] = total;
    emit(kProgressEvent, payload);
  };
}

std::string command_not_found(std::string_view name) {
  return "command " + echoed(name) + " not found";
}

// A name that is absent from the table, or marked async there, is a programming error and ends the
// process at registration instead of surfacing when the command is called.
void Dispatcher::register_sync(std::string_view name, SyncBody body) {
  const CommandSpec* spec = find_command(name);
  if (!spec || spec->async) {
    std::cerr << "internal error: no sync command named " << name << "\n";
    std::abort();
  }
  // Registering the same name again replaces the earlier body.
  sync_.insert_or_assign(std::string(name), std::move(body));
}

// The mirror of register_sync: the name must be marked async. Such a body returns nothing and
// answers through the Reply it is handed, possibly after dispatch has returned.
void Dispatcher::register_async(std::string_view name, AsyncBody body) {
  const CommandSpec* spec = find_command(name);
  if (!spec || !spec->async) {
    std::cerr << "internal error: no async command named " << name << "\n";
    std::abort();
  }
  async_.insert_or_assign(std::string(name), std::move(body));
}

// Adds a command outside the built-in table, with its own argument list. A built-in name is
// refused because find_spec looks in the table first and would go on using the built-in arguments
// for the new body.
void Dispatcher::register_host_sync(std::string name, std::vector<ArgSpec> args, SyncBody body) {
  if (find_command(name)) {
    std::cerr << "internal error: " << name << " is a command of the program\n";
    std::abort();
  }
  // The name is copied into the key here, because it is needed again below. The spec keeps just a
  // pointer to its name, so that must point at the key stored in the map and not at the parameter,
  // which is gone on return.
  auto [it, inserted] = host_specs_.insert_or_assign(name, CommandSpec{.args = std::move(args)});
  it->second.name = it->first.c_str();
  sync_.insert_or_assign(std::move(name), std::move(body));
}

const CommandSpec* Dispatcher::find_spec(std::string_view name) const {
  if (const CommandSpec* spec = find_command(name)) return spec;
  auto it = host_specs_.find(name);
  return it == host_specs_.end() ? nullptr : &it->second;
}

// True once a body is registered; being listed in the table is not enough.
bool Dispatcher::has(std::string_view name) const {
  return sync_.find(name) != sync_.end() || async_.find(name) != async_.end();
}

// Returns "" when every argument is accepted, otherwise the message for the first one that fails;
// `out` may then be partly filled. Members of `args` that the spec doesn't list are ignored.
std::string Dispatcher::extract(const CommandSpec& spec, const Json& args, const CommandContext& context,
                                CallArgs& out) {
  for (const ArgSpec& arg : spec.args) {
    switch (arg.kind) {
      case K::Db:
        // The context's own explanation for the absent database, if it has one, goes before the
        // generic text.
        if (!context.db)
          return !context.unavailable.empty() ? context.unavailable
                                              : "state not managed for field `db` on command `" + std::string(spec.name) + "`";
        continue;
      case K::Paths:
        if (!context.paths)
          return "state not managed for field `paths` on command `" + std::string(spec.name) + "`";
        continue;
      case K::App:
        continue;
      default:
        break;
    }
    // Tested only once an argument has to come from the JSON, so a command such as get_data_paths,
    // with just db and paths, accepts even null here.
    if (!args.is_object())
      return invalid_arg(spec, arg.key, "the arguments are not an object but " + std::string(json_type_name(args)));
    auto it = args.find(arg.key);
    if (it == args.end())
      return invalid_arg(spec, arg.key,
                         "command " + std::string(spec.name) + " missing required key " + arg.key);
    const Json& value = *it;
    if (arg.kind == K::UInt) {
      // An integer may be stored as signed although it is not negative, so both forms are taken: 5
      // passes either way, -1 does not.
      bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<long long>() >= 0);
      if (value.is_number_float()) {
        double d = value.get<double>();
        // 3.0 counts as 3, while 2.5 and 1e20 are refused. The upper bound keeps the cast below
        // defined, as a double of 2^64 or more does not fit the target type.
        whole = d >= 0 && std::floor(d) == d && d < 18446744073709551616.0;  // 2^64, exactly
      }
      if (!whole)
        return invalid_arg(spec, arg.key,
                           "invalid type: " + std::string(json_type_name(value)) + " " + to_json_text(value) +
                               ", expected a whole number of zero or more");
      out.uints_[arg.key] = value.is_number_float() ? static_cast<std::uint64_t>(value.get<double>())
                                                    : value.get<std::uint64_t>();
      continue;
    }
    // Every remaining kind travels as a string, JsonText and Collection included: a JSON object
    // passed directly as "json" is refused, and its text is not parsed here.
    if (!value.is_string())
      return invalid_arg(spec, arg.key,
                         "invalid type: " + std::string(json_type_name(value)) + ", expected a string");
    out.texts_[arg.key] = value.get<std::string>();
  }
  return "";
}

// Returns false only for an unknown command; a refused or failed one still returns true and
// carries its error in the reply. The checks run in a fixed order: lookup, arguments, write
// refusal, collection names, then the body.
bool Dispatcher::dispatch(std::string_view name, const Json& args, CommandContext& context, Reply reply) const {
  const CommandSpec* spec = find_spec(name);
  auto sync_it = sync_.find(name);
  auto async_it = async_.find(name);
  if (!spec || (sync_it == sync_.end() && async_it == async_.end())) {
    reply(CommandResult::failure(command_not_found(name)));
    return false;
  }
  CallArgs call_args;
  std::string rejection = extract(*spec, args, context, call_args);
  if (!rejection.empty()) {
    reply(CommandResult::failure(rejection));
    return true;
  }
  // After move_database has set its refusal, commands marked as writes stop here, a second move
  // included, while reads go on. Built-in writing commands all list db, so extract has already
  // turned away a null database for them.
  if (spec->writes && context.db) {
    std::string refusal = context.db->write_refusal();
    if (!refusal.empty()) {
      reply(CommandResult::failure(refusal));
      return true;
    }
  }
  for (const ArgSpec& arg : spec->args) {
    if (arg.kind != K::Collection) continue;
    // Done after extract, which supplies the text, and before the body, so a body never starts
    // with a collection name that was refused.
    if (Status allowed = check_collection(call_args.text(arg.key)); !allowed.ok()) {
      reply(CommandResult::failure(allowed.message()));
      return true;
    }
  }
  // No exception may cross the boundary: an unexpected one still answers.
  try {
    // The map holding the body decides how it is run. The reply is passed on as a copy, so the
    // handlers below still have one to answer with if the body throws while starting.
    if (async_it != async_.end()) {
      async_it->second(call_args, context, reply);
    } else {
      CommandResult result = sync_it->second(call_args, context);
      // A sync body may return a result marked as unanswered; then no reply is sent at all.
      if (result.answered) reply(std::move(result));
    }
  } catch (const std::exception& e) {
    reply(CommandResult::failure(std::string("internal error: ") + e.what()));
  } catch (...) {
    reply(CommandResult::failure("internal error"));
  }
  return true;
}

// Runs a command and hands back its answer as a value. The reply writes into a local variable, so
// this is for commands that answer before dispatch returns. An unknown name comes back as an
// ordinary failure.
CommandResult Dispatcher::call(std::string_view name, const Json& args, CommandContext& context) const {
  std::optional<CommandResult> answer;
  dispatch(name, args, context, [&](CommandResult r) { answer = std::move(r); });
  // Nothing was replied, which is kept apart from both success and failure.
  if (!answer) return CommandResult::no_answer();
  return *answer;
}

}  // namespace sorvane
