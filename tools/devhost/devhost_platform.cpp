// Test doubles of the desktop facilities and the devhost's test commands.
#include "devhost_platform.hpp"

#include "util/text.hpp"

#include <algorithm>
#include <ctime>

namespace sorvane::devhost {

// Records what the commands ask of the desktop instead of doing it, and plays back answers queued
// beforehand. The test commands at the end work on the same public fields that these methods fill
// or consult, so a test queues an answer or a scheme first, runs the command that needs it, then
// reads the records. A fixed day wins over the real local date until it is set to empty.
std::string DevhostPlatform::local_today() {
  if (!today_.empty()) return today_;
  return local_date_today();
}

std::string DevhostPlatform::open_with_default_handler(const std::string& target) {
  opened.push_back(target);
  return "";
}

bool DevhostPlatform::has_scheme_handler(const std::string& scheme) {
  return std::find(registered_schemes.begin(), registered_schemes.end(), scheme) != registered_schemes.end();
}

void DevhostPlatform::restart() { ++restarts; }

void DevhostPlatform::show_dialog(const DialogRequest& request,
                                  std::function<void(std::optional<std::string>)> done) {
  dialogs_shown.push_back(request);
  std::optional<std::string> answer;
  if (!dialog_answers.empty()) {
    // Taken off the queue before done runs, so a dialog opened from inside done gets the next
    // answer, not this one again.
    answer = dialog_answers.front();
    dialog_answers.pop_front();
  }
  // Called before show_dialog returns. An empty answer stands for both a queued null and an empty
  // queue.
  done(answer);
}

namespace {

const char* kind_name(DialogKind kind) {
  switch (kind) {
    case DialogKind::OpenFile: return "open_file";
    case DialogKind::SaveFile: return "save_file";
    case DialogKind::PickFolder: return "pick_folder";
  }
  return "";
}

Json dialog_record(const DialogRequest& request) {
  // Starting from an array makes a request without filters give [] rather than null.
  Json filters = Json::array();
  for (const FileFilter& filter : request.filters)
    filters.push_back({{"name", filter.name}, {"extensions", filter.extensions}});
  return {{"kind", kind_name(request.kind)},
          {"title", request.title},
          {"filters", filters},
          {"defaultName", request.default_name}};
}

}  // namespace

void register_test_commands(Dispatcher& d, DevhostPlatform& platform, DevhostShell& shell) {
  // The handlers hold references, so platform and shell must outlive the dispatcher. Reading
  // clears nothing: records add up over the whole run.
  d.register_host_sync("devhost_records", {}, [&platform, &shell](const CallArgs&, CommandContext&) {
    Json dialogs = Json::array();
    for (const DialogRequest& request : platform.dialogs_shown) dialogs.push_back(dialog_record(request));
    Json listening = Json::object();
    // unlisten leaves an empty set behind, so an event whose last id is gone is skipped; one with
    // ids 3 and 7 is listed as 2.
    for (const auto& [event, ids] : shell.listeners)
      if (!ids.empty()) listening[event] = ids.size();
    Json records = {{"dialogs", dialogs},
                    {"opened", platform.opened},
                    {"restarts", platform.restarts},
                    {"windowDestroyed", shell.window_destroyed},
                    {"listening", listening}};
    return CommandResult::text(to_json_text(records));
  });
  d.register_host_sync("devhost_answer_dialog", {{"json", ArgKind::JsonText}},
                       [&platform](const CallArgs& args, CommandContext&) {
                         // Nesting is checked before parsing. Text that is too deep or malformed
                         // becomes a discarded value, neither null nor string, and so ends in the
                         // failure below, as 42 does.
                         Json answer = json_nesting_error(args.text("json")).empty()
                                           ? Json::parse(args.text("json"), nullptr, false)
                                           : Json(Json::value_t::discarded);
                         if (answer.is_null()) {
                           platform.dialog_answers.push_back(std::nullopt);
                         } else if (answer.is_string()) {
                           platform.dialog_answers.push_back(answer.get<std::string>());
                         } else {
                           return CommandResult::failure("devhost_answer_dialog: expected a JSON string or null");
                         }
                         return CommandResult::null();
                       });
  d.register_host_sync("devhost_register_scheme", {{"scheme", ArgKind::Text}},
                       [&platform](const CallArgs& args, CommandContext&) {
                         platform.registered_schemes.push_back(args.text("scheme"));
                         return CommandResult::null();
                       });
}

}  // namespace sorvane::devhost
