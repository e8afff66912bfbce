// The bridge between the page and native code: WebKit's script-message channel with
// reply. Every invocation is answered exactly once — a value or a rejection with the
// message text — except a restart, whose invocation ends with the process. Names with
// a dot go to the shell's own commands, all others to the program's dispatcher.
// Also carries events to the page (the close request, later update progress).
#pragma once

#include "commands/dispatcher.hpp"
#include "lib/shell_commands.hpp"

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace sorvane::shell {

// A fresh random key for the bridge script of one run.
std::string new_bridge_key();

class Bridge : public ShellHost {
 public:
  // Answers only invocations that carry `key`, the one given to bridge_script.
  Bridge(WebKitWebView* view, Platform& platform, std::string key, std::function<void()> destroy_window);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  // Waits for the database command in progress, if any; those still queued are dropped.
  ~Bridge() override;

  // Opens the channel on the view's content manager.
  void attach(WebKitUserContentManager* manager);

  // From the setup hook on, the program's commands are served with this context.
  void serve_commands(const Dispatcher* dispatcher, CommandContext context);

  // Calls the page's handlers of `event` with `payload`.
  void emit(const std::string& event, const Json& payload) override;
  bool has_listeners(const std::string& event) const;
  // A new page (or a crashed one) has no handlers left.
  void forget_listeners() { listeners_.clear(); }

  Platform& platform() override { return platform_; }
  void destroy_window() override { destroy_window_(); }
  void listen(const std::string& event, std::uint64_t id) override { listeners_[event].insert(id); }
  void unlisten(const std::string& event, std::uint64_t id) override;
  Updater* updater() override { return updater_; }
  // The updater of this install, when it can update itself.
  void set_updater(Updater* updater) { updater_ = updater; }

 private:
  class PendingReply;
  class CoreWorker;
  // A database command runs on the core's worker, so that the window stays responsive
  // and its progress events reach the page; its answer and events come back to the
  // main thread, in the order sent.
  void run_on_worker(std::string cmd, Json args, const std::shared_ptr<PendingReply>& pending);
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* value, const std::shared_ptr<PendingReply>& pending);

  WebKitWebView* view_;
  Platform& platform_;
  std::string key_;
  std::function<void()> destroy_window_;
  const Dispatcher* dispatcher_ = nullptr;
  CommandContext context_;
  std::map<std::string, std::set<std::uint64_t>> listeners_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read on the main thread only
  std::unique_ptr<CoreWorker> worker_;
  Updater* updater_ = nullptr;
};

}  // namespace sorvane::shell
