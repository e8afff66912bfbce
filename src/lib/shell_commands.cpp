// The shell commands' allow-list and bodies.
#include "lib/shell_commands.hpp"

#include "commands/external_targets.hpp"
#include "lib/app_config.hpp"
#include "util/json_text.hpp"

#include <algorithm>
#include <optional>

namespace sorvane {
namespace {

// A refusal of an argument begins "invalid args `key` for command `name`", the dispatcher's form: the
// page tells the updater's refusal of its time-out option by that name and asks again without it.
std::string bad_arg(std::string_view name, const char* key, const char* expected) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(name) + "`: expected " + expected;
}

// Writes out only on success. A missing key, a null and a value of another type all give false, so
// the caller has one refusal for them.
bool read_text(const Json& args, const char* key, std::string& out) {
  if (!args.is_object()) return false;
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool read_id(const Json& args, const char* key, std::uint64_t& out) {
  if (!args.is_object()) return false;
  auto it = args.find(key);
  if (it == args.end()) return false;
  // Tested before the signed case so that values above the signed 64-bit maximum are read whole.
  if (it->is_number_unsigned()) {
    out = it->get<std::uint64_t>();
    return true;
  }
  // Covers non-negative numbers held as signed. A negative number or a fraction such as 1.5
  // matches neither branch and is refused.
  if (it->is_number_integer() && it->get<long long>() >= 0) {
    out = static_cast<std::uint64_t>(it->get<long long>());
    return true;
  }
  return false;
}

bool is_word_byte(char c) {
  // Where char is signed, bytes from 0x80 up are negative, and the comparison below would miss
  // them without this cast.
  auto u = static_cast<unsigned char>(c);
  // Bytes of non-ASCII characters count as word characters, as letters of any script do.
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Looks for a dot anywhere and says nothing about whether the command exists or is permitted.
bool is_shell_command_name(std::string_view name) { return name.find('.') != std::string_view::npos; }

// Keep this in step with the two run functions below. A name added here without its own branch
// would, outside "updater.", fall through to the opener.open code at the end of
// run_immediate_command().
const std::vector<std::string>& served_shell_commands() {
  static const std::vector<std::string> names = {
      "app.name",       "app.version",   "event.listen",  "event.unlisten",
      "window.destroy", "opener.open",   "updater.supported", "updater.check", "updater.download_and_install"};
  return names;
}

// Permission is tested first, so an invented "updater.foo" is NotAllowed. "updater.download" is
// permitted but not served and gives NotAvailable; "app.name" is in both lists and gives Served.
ShellAccess shell_command_access(std::string_view name) {
  if (!is_permitted_shell_command(name)) return ShellAccess::NotAllowed;
  const auto& served = served_shell_commands();
  if (std::find(served.begin(), served.end(), name) != served.end()) return ShellAccess::Served;
  if (name.substr(0, 8) == "updater.") return ShellAccess::NotAvailable;
  return ShellAccess::NotAllowed;
}

bool opener_scope_allows(std::string_view url) {
  size_t after = 0;
  // The schemes are matched in lower case. When none matches, after stays 0, which the next test
  // treats as a refusal.
  for (std::string_view prefix : {"mailto:", "tel:", "http://", "https://"}) {
    if (url.substr(0, prefix.size()) == prefix) {
      after = prefix.size();
      break;
    }
  }
  // The size comparison guards the index. "tel:" stops here; "tel:5" passes with after at 4 but
  // fails the last test, since 4 + 1 is not below 5; "tel:55" is allowed.
  if (after == 0 || after >= url.size() || !is_word_byte(url[after])) return false;
  // ".+" after the word character: at least one more character that is not a line feed.
  return after + 1 < url.size() && url[after + 1] != '\n';
}

bool is_document_address(std::string_view uri) {
  const std::string& origin = app_config().document_origin;
  if (uri.substr(0, origin.size()) != origin) return false;
  return uri.size() == origin.size() || uri[origin.size()] == '/';
}

// A request for a new window never yields Load, not even for the program's own documents; it goes
// straight to the address test.
NavigationVerdict judge_navigation(std::string_view uri, bool new_window) {
  if (!new_window && (is_document_address(uri) || uri == "about:blank" || uri == "about:srcdoc"))
    return NavigationVerdict::Load;
  if (is_allowed_address(uri)) return NavigationVerdict::HandOff;
  return NavigationVerdict::Block;
}

namespace {

// An optional time-out in milliseconds; false for anything but a whole number or null.
bool read_timeout(const Json& args, std::optional<std::uint64_t>& out) {
  if (!args.is_object()) return false;
  auto it = args.find("timeout");
  // Absent and null both succeed and leave out empty, so the updater receives no time-out rather
  // than zero.
  if (it == args.end() || it->is_null()) return true;
  std::uint64_t ms = 0;
  if (!read_id(args, "timeout", ms)) return false;
  out = ms;
  return true;
}

void run_updater_command(std::string_view name, const Json& args, ShellHost& host, Reply reply) {
  // May be null where the host has no updater, so each use below is guarded.
  Updater* updater = host.updater();
  if (name == "updater.supported") {
    // This query succeeds even without an updater, answering that updates are unsupported, so the
    // page can ask without handling an error.
    CommandResult answer;
    answer.value = updater ? updater->supported()
                           : Json{{"supported", false}, {"kind", "other"}, {"version", app_config().package.version}};
    return reply(std::move(answer));
  }
  std::optional<std::uint64_t> timeout;
  // Checked before the updater's presence, so a malformed time-out gets the argument refusal even
  // where updates are unsupported.
  if (!read_timeout(args, timeout)) return reply(CommandResult::failure(bad_arg(name, "timeout", "a whole number")));
  if (!updater) return reply(CommandResult::failure(kUpdatesNotSupported));
  if (name == "updater.check") return updater->check(timeout, std::move(reply));
  // The progress callback holds host by reference, so the host must live for as long as the
  // updater may call it.
  updater->download_and_install(
      timeout, [&host](const Json& payload) { host.emit(kUpdaterProgressEvent, payload); }, std::move(reply));
}

// Returns its result for the caller to send. Names are assumed to have been judged Served already,
// which is why the last command needs no test of its own.
CommandResult run_immediate_command(std::string_view name, const Json& args, ShellHost& host) {
  const AppConfig& config = app_config();
  if (name == "app.name") return CommandResult::text(config.package.name);
  if (name == "app.version") return CommandResult::text(config.package.version);
  if (name == "window.destroy") {
    host.destroy_window();
    return CommandResult::null();
  }
  if (name == "event.listen" || name == "event.unlisten") {
    std::string event;
    std::uint64_t id = 0;
    // The two commands name the same number differently. Listening with handler 7 answers 7, and
    // passing that back as eventId 7 identifies the listener to remove.
    const char* id_key = name == "event.listen" ? "handler" : "eventId";
    if (!read_text(args, "event", event)) return CommandResult::failure(bad_arg(name, "event", "a string"));
    if (!read_id(args, id_key, id)) return CommandResult::failure(bad_arg(name, id_key, "a whole number"));
    if (name == "event.listen") {
      host.listen(event, id);
      return CommandResult::uint(id);
    }
    host.unlisten(event, id);
    return CommandResult::null();
  }
  // opener.open
  std::string url;
  if (!read_text(args, "url", url)) return CommandResult::failure(bad_arg(name, "url", "a string"));
  // Tested before the platform sees the address, so a file path or another scheme is refused here
  // and not handed to the default handler.
  if (!opener_scope_allows(url))
    return CommandResult::failure("opener.open: the address is outside the allowed scope: " + echoed(url));
  return CommandResult::from_error(host.platform().open_with_default_handler(url));
}

}  // namespace

// Each path either calls reply once or moves it onward. Updater commands take it along because
// their answer may come later; the rest are answered before this returns.
void run_shell_command(std::string_view name, const Json& args, ShellHost& host, Reply reply) {
  switch (shell_command_access(name)) {
    case ShellAccess::NotAllowed:
      return reply(CommandResult::failure("shell command " + echoed(name) + " not allowed"));
    case ShellAccess::NotAvailable:
      return reply(CommandResult::failure("shell command " + echoed(name) + " not available in this build"));
    case ShellAccess::Served:
      break;
  }
  if (name.substr(0, 8) == "updater.") return run_updater_command(name, args, host, std::move(reply));
  reply(run_immediate_command(name, args, host));
}

}  // namespace sorvane
