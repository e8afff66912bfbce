// The devhost's stand-in for the desktop: a fixable "today", the source tree's
// resources, and links, restarts and dialogs recorded or answered for tests, which
// read and steer them through commands that exist only in the devhost.
#pragma once

#include "commands/dispatcher.hpp"
#include "lib/platform.hpp"
#include "lib/shell_commands.hpp"

#include <deque>
#include <map>
#include <set>

namespace sorvane::devhost {

class DevhostPlatform : public Platform {
 public:
  std::string local_today() override;
  std::filesystem::path resource_dir() override { return resource_dir_; }
  std::string open_with_default_handler(const std::string& target) override;
  bool has_scheme_handler(const std::string& scheme) override;
  void restart() override;
  void show_dialog(const DialogRequest& request, std::function<void(std::optional<std::string>)> done) override;

  void set_today(std::string today) { today_ = std::move(today); }
  void set_resource_dir(std::filesystem::path dir) { resource_dir_ = std::move(dir); }

  // Recorded for tests.
  std::vector<std::string> opened;
  std::vector<DialogRequest> dialogs_shown;
  int restarts = 0;
  // Answers for the next dialogs, in order; a dialog with none queued is cancelled.
  std::deque<std::optional<std::string>> dialog_answers;
  std::vector<std::string> registered_schemes;

 private:
  std::string today_;
  std::filesystem::path resource_dir_;
};

// The shell commands' host in the devhost: no window, so destroying it and the
// listeners are only recorded; events go to `emitter` (the HTTP mode's event log), and
// the updater commands to `scripted_updater` when a script was given.
class DevhostShell : public ShellHost {
 public:
  explicit DevhostShell(DevhostPlatform& platform) : platform_(platform) {}
  Platform& platform() override { return platform_; }
  void destroy_window() override { window_destroyed = true; }
  void listen(const std::string& event, std::uint64_t id) override { listeners[event].insert(id); }
  void unlisten(const std::string& event, std::uint64_t id) override { listeners[event].erase(id); }
  void emit(const std::string& event, const Json& payload) override {
    if (emitter) emitter(event, payload);
  }
  Updater* updater() override { return scripted_updater; }

  std::function<void(const std::string&, const Json&)> emitter;
  Updater* scripted_updater = nullptr;
  bool window_destroyed = false;
  std::map<std::string, std::set<std::uint64_t>> listeners;

 private:
  DevhostPlatform& platform_;
};

// The devhost's test commands, never part of the program:
//   devhost_records          -> JSON text {dialogs, opened, restarts, windowDestroyed}
//   devhost_answer_dialog    {json: a path as a JSON string, or null to cancel}: queued
//                            for the next dialog
//   devhost_register_scheme  {scheme}: a URL scheme that now has a handler
void register_test_commands(Dispatcher& dispatcher, DevhostPlatform& platform, DevhostShell& shell);

}  // namespace sorvane::devhost
