// Playing the updater script.
#include "scripted_updater.hpp"

#include "lib/app_config.hpp"
#include "util/whole_file.hpp"

#include <chrono>
#include <thread>

namespace sorvane::devhost {
namespace {

// A missing key, a negative or fractional number and a quoted one all count as 0, so the wait is
// skipped: 250 gives 250, while -5 or "250" gives 0.
std::uint64_t milliseconds(const Json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

}  // namespace

// Sets `error` only on failure, so callers pass it in empty and test it before they use the
// result.
Json ScriptedUpdater::read_script(std::string& error) const {
  Result<std::string> text = read_file_bytes(script_);
  if (!text.ok()) {
    error = "updater script: " + text.message();
    return nullptr;
  }
  // With exceptions off, malformed text parses to a discarded value, which the object test below
  // also rejects.
  Json script = Json::parse(text.value(), nullptr, false);
  if (!script.is_object()) error = "updater script: not a JSON object";
  return script;
}

Json ScriptedUpdater::supported() {
  std::string error;
  Json script = read_script(error);
  // An unreadable script is not reported here: the default answer below stands in for it.
  if (error.empty() && script.contains("supported")) return script["supported"];
  return Json{{"supported", true}, {"kind", "user"}, {"version", app_config().package.version}};
}

void ScriptedUpdater::check(std::optional<std::uint64_t>, Reply reply) { play("check", nullptr, std::move(reply)); }

void ScriptedUpdater::download_and_install(std::optional<std::uint64_t>, ProgressSink progress, Reply reply) {
  play("install", std::move(progress), std::move(reply));
}

void ScriptedUpdater::play(const std::string& key, ProgressSink progress, Reply reply) {
  std::string error;
  Json script = read_script(error);
  if (!error.empty()) return reply(CommandResult::failure(error));
  const Json* list = script.contains(key) ? &script[key] : nullptr;
  if (!list || !list->is_array() || list->empty() || !list->back().is_object())
    return reply(CommandResult::failure("updater script: no \"" + key + "\" entries"));
  size_t index = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Each key has its own count, which outlives a change to the script. With three entries,
    // successive calls take 0, 1, 2, 2; the check for an empty list above keeps size() - 1 from
    // wrapping.
    index = std::min(calls_[key]++, list->size() - 1);
  }
  // Copied because `script` is gone once this returns, while the thread may still be waiting.
  Json entry = (*list)[index];
  if (!entry.is_object()) return reply(CommandResult::failure("updater script: an entry is not an object"));
  // The answer comes from a thread of its own, so that a slow entry holds nothing else up.
  std::thread([entry = std::move(entry), progress = std::move(progress), reply = std::move(reply)] {
    // The thread captures no `this`, so it does not depend on the updater's lifetime.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(entry, "delay_ms")));
    if (auto events = entry.find("events"); events != entry.end() && events->is_array() && progress) {
      bool first = true;
      for (const Json& event : *events) {
        // Waits only between events: three events 100 ms apart take 200 ms.
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(entry, "event_gap_ms")));
        first = false;
        progress(event);
      }
    }
    // Tested after the events, so an entry can report progress and then fail; an error wins over
    // an answer.
    if (auto message = entry.find("error"); message != entry.end())
      return reply(CommandResult::failure(message->is_string() ? message->get<std::string>() : message->dump()));
    CommandResult answer;
    if (auto value = entry.find("answer"); value != entry.end()) answer.value = *value;
    reply(std::move(answer));
  }).detach();
}

}  // namespace sorvane::devhost
