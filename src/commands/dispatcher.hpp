// The command boundary: the table of every command of the program with its argument
// keys and kinds (`command_table`; the shell's own `<part>.<command>` commands and the
// devhost's test commands are not in it), argument extraction, CommandResult, and dispatch
// to the registered bodies. Transports (the desktop bridge, the devhost) call `dispatch`.
#pragma once

#include "db/connection.hpp"
#include "lib/platform.hpp"
#include "paths/data_location.hpp"
#include "util/json_text.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// One success value (null, text, unsigned integer, boolean) or one message.
struct CommandResult {
  bool ok = true;
  Json value;           // the success value
  std::string message;  // the failure message
  bool answered = true; // false only for a restart, which is never answered

  static CommandResult null() { return {}; }
  static CommandResult text(std::string s) { CommandResult r; r.value = std::move(s); return r; }
  static CommandResult text_or_null(std::optional<std::string> s) {
    CommandResult r;
    if (s) r.value = std::move(*s);
    return r;
  }
  static CommandResult uint(std::uint64_t n) { CommandResult r; r.value = n; return r; }
  static CommandResult boolean(bool b) { CommandResult r; r.value = b; return r; }
  static CommandResult failure(std::string m) {
    CommandResult r;
    r.ok = false;
    r.message = std::move(m);
    return r;
  }
  static CommandResult no_answer() { CommandResult r; r.answered = false; return r; }
  // "" for success, else the message.
  static CommandResult from_error(std::string error) {
    return error.empty() ? null() : failure(std::move(error));
  }
  // Null for success, else the status's message.
  static CommandResult from_status(const Status& status) {
    return status.ok() ? null() : failure(status.message());
  }
};

// Collection: a text that must name one of the 26 collections; the dispatcher checks it
// (after the write refusal), so no body repeats the check.
enum class ArgKind { Text, Collection, JsonText, UInt, Db, Paths, App };

struct ArgSpec {
  const char* key;  // for the shell-supplied kinds, the argument's name
  ArgKind kind;
};

struct CommandSpec {
  const char* name = nullptr;
  std::vector<ArgSpec> args;
  bool async = false;   // runs off the main thread and answers when its dialog closes
  bool writes = false;  // refused once the database has been moved away (until restart)
};

// The table of every command, in the order of the interface's reference.
const std::vector<CommandSpec>& command_table();
const CommandSpec* find_command(std::string_view name);

// What a body receives: the shell-supplied states and the extracted arguments.
struct CommandContext {
  DbState* db = nullptr;
  DataPaths* paths = nullptr;
  Platform* platform = nullptr;
  // Sends an event to the page (the shell's and the devhost's event channel); may be
  // empty, and may be called from the thread the command runs on.
  std::function<void(const std::string& event, const Json& payload)> emit;
  // Why there is no database (it could not be opened at start): what every command that
  // needs it answers.
  std::string unavailable;
};

// The event of long work's progress: {"work", "done", "total", "unit"} and what `about`
// adds (the collection of a read). An empty sink when nobody can listen.
inline constexpr const char* kProgressEvent = "work-progress";
std::function<void(std::uint64_t, std::uint64_t)> progress_sink(const CommandContext& ctx, Json about);

class CallArgs {
 public:
  const std::string& text(const char* key) const { return texts_.at(key); }
  std::uint64_t uint(const char* key) const { return uints_.at(key); }

 private:
  friend class Dispatcher;
  std::map<std::string, std::string, std::less<>> texts_;
  std::map<std::string, std::uint64_t, std::less<>> uints_;
};

using Reply = std::function<void(CommandResult)>;
using SyncBody = std::function<CommandResult(const CallArgs&, CommandContext&)>;
using AsyncBody = std::function<void(const CallArgs&, CommandContext&, Reply)>;

class Dispatcher {
 public:
  // Registers the body of a command of the table (a name outside it is a programming
  // error and aborts).
  void register_sync(std::string_view name, SyncBody body);
  void register_async(std::string_view name, AsyncBody body);

  // A sync command of one host only (the devhost's test commands), with its own
  // argument table. Its name must not be one of the program's commands.
  void register_host_sync(std::string name, std::vector<ArgSpec> args, SyncBody body);

  // Runs one invocation. `reply` is called exactly once, except when the body says
  // the invocation is never answered (a restart). Returns false for a name that no
  // registered command matches; `reply` then carries the "not found" message.
  bool dispatch(std::string_view name, const Json& args, CommandContext& context, Reply reply) const;

  // The same for a sync command, answering directly (async ones fail here).
  CommandResult call(std::string_view name, const Json& args, CommandContext& context) const;

  bool has(std::string_view name) const;

 private:
  // Checks and copies the arguments in table order; "" or the rejection text.
  static std::string extract(const CommandSpec& spec, const Json& args, const CommandContext& context,
                             CallArgs& out);

  const CommandSpec* find_spec(std::string_view name) const;

  std::map<std::string, SyncBody, std::less<>> sync_;
  std::map<std::string, CommandSpec, std::less<>> host_specs_;  // spec.name points into the key
  std::map<std::string, AsyncBody, std::less<>> async_;
};

// Rejection texts of the transport, shared with the shell's own commands.
std::string command_not_found(std::string_view name);

}  // namespace sorvane
