// The desktop application shell: a builder on which the program registers its plugins
// (page scripts and window behaviour, in order), its setup hook and its command
// handler, and the application it builds — one GTK window labelled "main" whose web
// view shows the embedded documents — with the event loop that runs it.
#pragma once

#include "commands/dispatcher.hpp"
#include "lib/setup.hpp"
#include "shell/app_context.hpp"
#include "shell/bridge.hpp"
#include "shell/gtk_platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sorvane::shell {

class App;

// A piece of the shell that the program chooses to register. Its page script (if
// any) runs in every page before the interface's module, in registration order; its
// `install` runs once the window and view exist.
struct Plugin {
  std::string name;
  std::string page_script;
  std::function<void(App&)> install;
};

// The link opener: its page script, served by the shell command opener.open.
Plugin opener_plugin();
// Native alert and confirm boxes.
Plugin dialog_plugin();
// The updater: a user install fetches, checks and installs newer versions
// (shell/native_updater); every other install answers that it cannot update itself.
Plugin updater_plugin();

using SetupHook = std::function<ManagedStates()>;

class AppBuilder {
 public:
  AppBuilder& plugin(Plugin plugin);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& command_handler(const Dispatcher* dispatcher);

  // Builds the application from the context and runs its event loop until the window
  // is gone. Returns the process's exit code (0); failures are fatal stops.
  int run(AppContext context, int argc, char** argv);

 private:
  static void wait_for_replaced_process();

  std::vector<Plugin> plugins_;
  SetupHook setup_;
  const Dispatcher* dispatcher_ = nullptr;
};

class App {
 public:
  App(AppContext context, std::vector<Plugin> plugins, SetupHook setup, const Dispatcher* dispatcher,
      bool automation);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();

  // Once the event loop is ready: the window, the view loading index.html, the
  // documents' scheme, then the setup hook; commands are served from then on.
  void start();

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  const AppContext& context() const { return context_; }
  GtkPlatform& platform() { return platform_; }
  Bridge& bridge() { return *bridge_; }
  // The database and its paths, once the setup hook has run.
  const ManagedStates& states() const { return states_; }
  // The updater the page's updater commands reach.
  void set_updater(std::unique_ptr<Updater> updater);

  // Closes the window once the current callback has returned; the loop then ends.
  void close_soon();
  // Brings the window to the front: a second start of the program asked for it.
  void present();
  // The database could not be opened at start: the page says why, and the exit is a fatal stop.
  bool start_failed() const { return !states_.start_failure.empty(); }

 private:
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_end_signal(gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static WebKitWebView* on_automation_view(WebKitAutomationSession* session, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer self);

  AppContext context_;
  std::vector<Plugin> plugins_;
  SetupHook setup_;
  const Dispatcher* dispatcher_;
  bool automation_;
  ManagedStates states_;
  GtkPlatform platform_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<Updater> updater_;  // after the bridge: gone before it
  WebKitWebContext* web_context_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool closing_ = false;
  bool session_ending_ = false;
  std::vector<guint> signal_sources_;
  guint end_timer_ = 0;
};

}  // namespace sorvane::shell
