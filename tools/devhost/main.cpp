// sorvane-devhost: the program's native core and embedded interface behind a
// command line, JSON lines on standard input/output, or loopback HTTP.
//
//   sorvane-devhost [--data-home DIR] [--exe-dir DIR] [--today YYYY-MM-DD]
//                   [--resource-dir DIR] [--maker-host URL] [--updater-script FILE]
//                   (call CMD ARGS_JSON | --stdio | --http PORT)
//
// --maker-host replaces the build's maker host in the served page and its policy, so that tests
// can serve the maker's content from loopback. --updater-script answers the updater commands
// from a JSON script (tools/devhost/scripted_updater.hpp); without it they refuse as where
// the install cannot update itself.
#include "commands/registry.hpp"
#include "host.hpp"
#include "lib/page_policy.hpp"
#include "scripted_updater.hpp"

#include <sodium.h>

#include <future>
#include <iostream>

namespace sorvane::devhost {

namespace {

Json encoded(CommandResult r) {
  Json out = Json::object();
  if (r.ok) out["ok"] = std::move(r.value);
  else out["error"] = std::move(r.message);
  return out;
}

}  // namespace

std::optional<Json> Host::invoke(const std::string& cmd, const Json& args) {
  // Names with a dot are the shell's own commands, as in the desktop program. The updater's
  // may answer later, from another thread: they are waited for without holding the lock.
  if (is_shell_command_name(cmd)) {
    auto answer = std::make_shared<std::promise<Json>>();
    std::future<Json> answered = answer->get_future();
    {
      std::lock_guard<std::mutex> guard(mutex);
      run_shell_command(cmd, args, shell, [answer](CommandResult r) { answer->set_value(encoded(std::move(r))); });
    }
    return answered.get();
  }
  std::lock_guard<std::mutex> guard(mutex);
  std::optional<Json> reply;
  dispatcher.dispatch(cmd, args, context, [&](CommandResult r) { reply = encoded(std::move(r)); });
  return reply;
}

void EventLog::push(const std::string& event, const Json& payload) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.emplace_back(++last_, Json{{"event", event}, {"payload", payload}});
    if (events_.size() > kKept) events_.pop_front();
  }
  arrived_.notify_all();
}

Json EventLog::after(std::optional<std::uint64_t> after, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  Json list = Json::array();
  if (after) {
    arrived_.wait_for(lock, wait, [&] { return last_ > *after; });
    for (const auto& [seq, event] : events_)
      if (seq > *after) list.push_back(event);
  }
  return Json{{"events", std::move(list)}, {"last", last_}};
}

namespace {

int usage() {
  std::cerr << "usage: sorvane-devhost [--data-home DIR] [--exe-dir DIR] [--today YYYY-MM-DD] "
               "[--resource-dir DIR] [--maker-host URL] [--updater-script FILE] (call CMD ARGS_JSON | --stdio | --http PORT)\n";
  return 2;
}

int run_call(Host& host, const std::string& cmd, const std::string& args_text) {
  if (std::string deep = json_nesting_error(args_text); !deep.empty()) {
    std::cerr << deep << "\n";
    return 2;
  }
  Json args = Json::parse(args_text, nullptr, false);
  if (args.is_discarded()) {
    std::cerr << "the arguments are not valid JSON\n";
    return 2;
  }
  std::optional<Json> reply = host.invoke(cmd, args);
  if (!reply) return 0;
  if (reply->contains("error")) {
    std::cerr << (*reply)["error"].get_ref<const std::string&>() << "\n";
    return 1;
  }
  const Json& value = (*reply)["ok"];
  if (value.is_string()) std::cout << value.get_ref<const std::string&>() << "\n";
  else std::cout << to_json_text(value) << "\n";
  return 0;
}

int run_stdio(Host& host) {
  // Requests can be hundreds of megabytes (a restore); read them unsynced.
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    // The arguments are copied below, one level of recursion per level of nesting.
    if (std::string deep = json_nesting_error(line); !deep.empty()) {
      std::cout << to_json_text(Json{{"id", nullptr}, {"error", deep}}) << std::endl;
      continue;
    }
    Json request;
    try {
      request = Json::parse(line);
    } catch (const Json::parse_error& e) {
      // No id can be read from the line: the client fails what it has in flight.
      std::cout << to_json_text(Json{{"id", nullptr}, {"error", std::string("invalid JSON in the request: ") + reader_message(e)}})
                << std::endl;
      continue;
    }
    Json id = request.is_object() && request.contains("id") ? request["id"] : Json();
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
      std::cout << to_json_text(Json{{"id", id}, {"error", "expected {\"id\":..,\"cmd\":..,\"args\":{..}}"}})
                << std::endl;
      continue;
    }
    Json args = request.contains("args") ? request["args"] : Json::object();
    std::optional<Json> reply = host.invoke(request["cmd"].get<std::string>(), args);
    if (!reply) continue;
    (*reply)["id"] = id;
    std::cout << to_json_text(*reply) << std::endl;
  }
  return 0;
}

}  // namespace
}  // namespace sorvane::devhost

int main(int argc, char** argv) {
  using namespace sorvane;
  if (sodium_init() < 0) {
    std::cerr << "cannot initialise libsodium\n";
    return 1;
  }
  LocationOptions options;
  std::string today, resource_dir = std::string(SORVANE_SOURCE_DIR) + "/resources";
  std::string maker_host(built_in_maker_host());
  std::string updater_script;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--data-home" && i + 1 < argc) options.data_home = argv[++i];
    else if (arg == "--exe-dir" && i + 1 < argc) options.exe_dir = argv[++i];
    else if (arg == "--today" && i + 1 < argc) today = argv[++i];
    else if (arg == "--resource-dir" && i + 1 < argc) resource_dir = argv[++i];
    else if (arg == "--maker-host" && i + 1 < argc) maker_host = argv[++i];
    else if (arg == "--updater-script" && i + 1 < argc) updater_script = argv[++i];
    else break;
  }
  if (i >= argc) return devhost::usage();
  if (!is_valid_maker_host(maker_host)) {
    std::cerr << "--maker-host must be http(s)://name[:port] without a path: " << maker_host << "\n";
    return 2;
  }

  devhost::Host host;
  host.states = run_setup(options);
  // The devhost has no window to say it in: the line on standard error is all.
  if (!host.states.start_failure.empty()) std::exit(101);
  host.platform.set_today(today);
  host.platform.set_resource_dir(resource_dir);
  register_all_commands(host.dispatcher);
  devhost::register_test_commands(host.dispatcher, host.platform, host.shell);
  host.context = CommandContext{host.states.db.get(), host.states.paths.get(), &host.platform, {}, {}};
  std::unique_ptr<devhost::ScriptedUpdater> scripted;
  if (!updater_script.empty()) {
    scripted = std::make_unique<devhost::ScriptedUpdater>(updater_script);
    host.shell.scripted_updater = scripted.get();
  }

  std::string mode = argv[i];
  // Only the HTTP page can listen; the other modes answer requests alone.
  if (mode == "--http") {
    host.context.emit = [&host](const std::string& event, const Json& payload) { host.events.push(event, payload); };
    host.shell.emitter = host.context.emit;
  }
  if (mode == "call" && i + 1 < argc) return devhost::run_call(host, argv[i + 1], i + 2 < argc ? argv[i + 2] : "{}");
  if (mode == "--stdio") return devhost::run_stdio(host);
  if (mode == "--http" && i + 1 < argc) return devhost::serve_http(host, std::atoi(argv[i + 1]), maker_host);
  return devhost::usage();
}
