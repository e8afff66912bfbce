// Building the window and running the event loop.
#include "shell/app.hpp"

#include "paths/backup_folder.hpp"
#include "paths/data_location.hpp"
#include "shell/doc_scheme.hpp"
#include "shell/gobject.hpp"
#include "shell/native_updater.hpp"
#include "shell/page_scripts.hpp"
#include "shell/print.hpp"
#include "shell/script_dialogs.hpp"
#include "shell/update_trial.hpp"
#include "shell/view_policy.hpp"
#include "lib/update_install.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#ifndef SORVANE_DEVTOOLS
#define SORVANE_DEVTOOLS 0
#endif

namespace sorvane::shell {
namespace fs = std::filesystem;

// How long the page may take to write the automatic backup when the session ends.
constexpr guint kSessionEndingSeconds = 60;

Plugin opener_plugin() { return {"opener", kLinkOpenerScript, nullptr}; }

Plugin dialog_plugin() {
  return {"dialog", "", [](App& app) {
            install_script_dialogs(app.view(), app.window(), app.context().config->product_name);
          }};
}

namespace {

// A new version has reached its login screen: the copy of the database from before its first
// start goes, and the backups written before updates join the rotation of the automatic backups.
void after_good_update(const App& app) {
  const ManagedStates& states = app.states();
  if (!states.db || !states.paths) return;
  remove_database_copy(states.paths->db_path);
  std::optional<std::string> setting;
  {
    auto guard = states.db->lock();
    setting = read_backup_dir_setting(guard.connection());
  }
  rejoin_update_backups(effective_backup_dir(setting, states.paths->data_root));
}

}  // namespace

Plugin updater_plugin() {
  return {"updater", "", [](App& app) {
            fs::path root;
            app.set_updater(make_native_updater(root));
            if (root.empty()) return;
            const std::string& running = app.context().package.version;
            // A user install restarts into its current version; right after an installation,
            // into the new version's first start, which this process watches.
            app.platform().set_restart_program(current_program(root));
            app.platform().set_restart_handover(
                [&app, root, running] { return request_trial(root, running, app.states().paths->db_path); });
            const char* trial = std::getenv(kTrialVariable);
            if (trial && running == trial) confirm_at_login(app.view(), root, running, [&app] { after_good_update(app); });
            else {
              finish_cut_off_trial_at_start(root);
              show_failed_update(app.window(), app.context().config->product_name, root, running);
            }
          }};
}

void App::set_updater(std::unique_ptr<Updater> updater) {
  updater_ = std::move(updater);
  bridge_->set_updater(updater_.get());
}

AppBuilder& AppBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::command_handler(const Dispatcher* dispatcher) {
  dispatcher_ = dispatcher;
  return *this;
}

int AppBuilder::run(AppContext context, int argc, char** argv) {
  // Asked from a terminal: answered there, without a window, a display or the salon's data.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << context.package.package_name << " " << context.package.version << "\n";
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << "usage: " << context.package.package_name << " [--version | --help]\n"
                << "Starts " << context.config->window.title << ", the salon's program, in its window.\n"
                << "  --version  prints the version and ends\n"
                << "  --help     prints this and ends\n";
      return 0;
    }
  }
  // Test automation (WebKitWebDriver) only when the driver asked for it: it passes
  // --automation and sets the inspector server's address.
  bool automation = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) automation = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;

  g_set_prgname(context.config->identifier.c_str());
  if (!gtk_init_check(&argc, &argv)) fatal_stop("error while running the application", "cannot open the display");
  g_set_application_name(context.config->product_name.c_str());
  gtk_widget_set_default_direction(GTK_TEXT_DIR_RTL);

  // One program per salon and desktop session: the first start claims the application id
  // on the session bus; a second one asks it to bring its window to the front and ends.
  // Without a session bus every start runs on its own.
  wait_for_replaced_process();
  GObjectPtr<GApplication> instance(g_application_new(context.config->identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GErrorHolder registration;
  if (!g_application_register(instance.get(), nullptr, registration.out())) {
    std::cerr << "running without the single-instance check: " << registration.message() << "\n";
  } else if (g_application_get_is_remote(instance.get())) {
    g_application_activate(instance.get());
    if (GDBusConnection* bus = g_application_get_dbus_connection(instance.get()))
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    return 0;
  }

  {
    App app(std::move(context), std::move(plugins_), std::move(setup_), dispatcher_, automation);
    g_signal_connect(instance.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer self) {
                       static_cast<App*>(self)->present();
                     }),
                     &app);
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) {
          static_cast<App*>(data)->start();
          return G_SOURCE_REMOVE;
        },
        &app, nullptr);
    gtk_main();
    g_signal_handlers_disconnect_by_data(instance.get(), &app);
    // A start whose database could not be opened ends as a fatal stop, once its window,
    // which said why, is closed.
    if (app.start_failed()) return 101;
  }
  if (!trial_requested()) return 0;
  // The window and the database are closed; the new version claims the id as it starts.
  if (GDBusConnection* bus = g_application_get_dbus_connection(instance.get()))
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
  return run_requested_trial();
}

void App::present() {
  if (window_) gtk_window_present(window_);
}

namespace {

// A restart's new process waits for the one it replaces (named in kReplacesVariable), which
// still holds the application id until it has ended, at most a minute.
void wait_for_replaced_process_impl() {
  const char* replaced = std::getenv(kReplacesVariable);
  if (!replaced) return;
  std::string stat = std::string("/proc/") + replaced + "/stat";
  g_unsetenv(kReplacesVariable);
  for (int i = 0; i < 1200; ++i) {
    gchar* contents = nullptr;
    if (!g_file_get_contents(stat.c_str(), &contents, nullptr, nullptr)) return;
    std::string text = contents;
    g_free(contents);
    auto end = text.rfind(')');
    if (end == std::string::npos || end + 2 >= text.size() || text[end + 2] == 'Z') return;  // gone, or a zombie
    g_usleep(50 * 1000);
  }
}

}  // namespace

void AppBuilder::wait_for_replaced_process() { wait_for_replaced_process_impl(); }

App::App(AppContext context, std::vector<Plugin> plugins, SetupHook setup, const Dispatcher* dispatcher,
         bool automation)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      setup_(std::move(setup)),
      dispatcher_(dispatcher),
      automation_(automation) {}

App::~App() {
  for (guint source : signal_sources_) g_source_remove(source);
  if (end_timer_) g_source_remove(end_timer_);
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  if (web_context_) g_object_unref(web_context_);
  // The worker ends first; then the log goes into the database file, so that the file alone
  // holds everything (closing the connection then removes the -wal and -shm files).
  updater_.reset();  // in the members' own order: it goes before the bridge
  bridge_.reset();
  if (states_.db) {
    auto guard = states_.db->lock();
    guard.connection().exec("PRAGMA wal_checkpoint(TRUNCATE);").ignore("the connection's close checkpoints too");
  }
}

namespace {

WebKitWebContext* new_web_context(const AppConfig& config) {
  // Whatever the view keeps (storage, caches) lives beside the program's own data.
  // Without a data folder the view keeps nothing.
  Result<fs::path> app_data = app_data_dir({});
  GObjectPtr<WebKitWebsiteDataManager> data;
  if (!app_data.ok()) {
    data.reset(webkit_website_data_manager_new_ephemeral());
  } else {
    fs::path cache = fs::path(g_get_user_cache_dir()) / config.identifier / "webview";
    data.reset(webkit_website_data_manager_new("base-data-directory", (app_data.value() / "webview").c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr));
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data.get());
  const gchar* languages[] = {"ar-SY", "ar", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  return context;
}

void add_page_script(WebKitUserContentManager* content, const std::string& source, const std::string& origin) {
  std::string pattern = origin + "/*";
  const gchar* allow[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void App::start() {
  const AppConfig& config = *context_.config;
  const bool devtools = SORVANE_DEVTOOLS != 0;

  web_context_ = new_web_context(config);
  register_document_scheme(web_context_, &context_.documents);
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  const std::string bridge_key = new_bridge_key();
  add_page_script(content.get(), bridge_script(bridge_key), config.document_origin);
  for (const Plugin& plugin : plugins_)
    if (!plugin.page_script.empty()) add_page_script(content.get(), plugin.page_script, config.document_origin);

  GObjectPtr<WebKitSettings> settings(webkit_settings_new_with_settings(
      "enable-developer-extras", devtools, "javascript-can-access-clipboard", TRUE,
      // Safe here: every new window is refused and allowed addresses go to the desktop.
      "javascript-can-open-windows-automatically", TRUE,
      "enable-write-console-messages-to-stdout", devtools || automation_, "default-charset", "utf-8", nullptr));
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                       content.get(), "settings", settings.get(), "is-controlled-by-automation",
                                       automation_, nullptr));

  GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(context_.icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8,
                                                      context_.icon.width, context_.icon.height,
                                                      context_.icon.width * 4, nullptr, nullptr));
  gtk_window_set_default_icon(icon.get());

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_role(window_, config.window.label.c_str());
  gtk_window_set_title(window_, config.window.title.c_str());
  gtk_window_set_default_size(window_, config.window.width, config.window.height);
  GdkGeometry limits{};
  limits.min_width = config.window.min_width;
  limits.min_height = config.window.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window_, config.window.resizable);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* app = static_cast<App*>(self);
                     app->window_ = nullptr;
                     app->view_ = nullptr;
                     gtk_main_quit();
                   }),
                   this);

  bridge_ = std::make_unique<Bridge>(view_, platform_, bridge_key, [this] { close_soon(); });
  bridge_->attach(content.get());
  platform_.set_window(window_);
  platform_.set_quit([this] { close_soon(); });
  install_navigation_guard(view_, platform_);
  install_context_menu_filter(view_, devtools);
  install_printing(view_, window_, content.get(), config.document_origin, bridge_key);
  for (const Plugin& plugin : plugins_)
    if (plugin.install) plugin.install(*this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  // A page that was closed (test automation ending its session closes it) listens no more.
  g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                     static_cast<App*>(self)->bridge_->forget_listeners();
                   }),
                   this);

  std::string page = config.document_origin + "/" + config.window.page;
  webkit_web_view_load_uri(view_, page.c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));

  // The setup hook runs here, on the main thread, before the loop delivers any
  // invocation of the page: every command finds the database open.
  states_ = setup_();
  // The desktop's logout or shutdown ends the program as an orderly close.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) signal_sources_.push_back(g_unix_signal_add(signal, on_end_signal, this));
  bridge_->serve_commands(dispatcher_,
                          CommandContext{states_.db.get(), states_.paths.get(), &platform_, {}, states_.start_failure});
}

void App::close_soon() {
  if (closing_) return;
  closing_ = true;
  g_idle_add(
      [](gpointer data) {
        auto* app = static_cast<App*>(data);
        if (app->window_) gtk_widget_destroy(GTK_WIDGET(app->window_));
        return G_SOURCE_REMOVE;
      },
      this);
}

gboolean App::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<App*>(data);
  if (self->closing_) return FALSE;
  // The page decides (its exit dialog) while it listens and can answer; a hung or
  // crashed page must not keep the window open.
  if (self->bridge_->has_listeners(kCloseRequestedEvent) && webkit_web_view_get_is_web_process_responsive(self->view_)) {
    self->bridge_->emit(kCloseRequestedEvent, nullptr);
    return TRUE;
  }
  return FALSE;
}

gboolean App::on_end_signal(gpointer data) {
  auto* self = static_cast<App*>(data);
  // A second signal, or nothing that could write the backup: the window goes now.
  if (self->session_ending_ || !self->states_.db || !self->view_ ||
      !self->bridge_->has_listeners(kSessionEndingEvent) || !webkit_web_view_get_is_web_process_responsive(self->view_)) {
    self->close_soon();
    return G_SOURCE_CONTINUE;
  }
  self->session_ending_ = true;
  // The page writes the automatic backup and closes the window; a page that never does is
  // not waited for beyond the time a desktop gives before it ends a program outright.
  self->bridge_->emit(kSessionEndingEvent, nullptr);
  self->end_timer_ = g_timeout_add_seconds(
      kSessionEndingSeconds,
      [](gpointer app) {
        static_cast<App*>(app)->end_timer_ = 0;
        static_cast<App*>(app)->close_soon();
        return G_SOURCE_REMOVE;
      },
      self);
  return G_SOURCE_CONTINUE;
}

void App::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_STARTED) static_cast<App*>(data)->bridge_->forget_listeners();
}

void App::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<App*>(data);
  self->bridge_->forget_listeners();
  static int reloads = 0;
  std::cerr << "the page's process ended unexpectedly (reason " << static_cast<int>(reason) << ")\n";
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API && reloads++ < 3) webkit_web_view_reload(view);
}

void App::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const AppContext& context = static_cast<App*>(data)->context_;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, context.package.package_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(context.package.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                      static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), data);
}

WebKitWebView* App::on_automation_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<App*>(data)->view_;
}

}  // namespace sorvane::shell
