// The watched first start of an installed version.
#include "shell/update_trial.hpp"

#include "lib/update_install.hpp"
#include "lib/update_version.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <thread>

#ifndef SORVANE_RELEASE
#define SORVANE_RELEASE 0
#endif

namespace sorvane::shell {
namespace fs = std::filesystem;

namespace {

struct Trial {
  fs::path root;
  std::string version;
  fs::path db;  // the database the new version opens
};

std::optional<Trial>& pending() {
  static std::optional<Trial> trial;
  return trial;
}

// The environment a started program gets: no test automation, and the trial variable
// only when given.
gchar** program_environment(const std::string& trial_version) {
  gchar** env = g_get_environ();
  env = g_environ_unsetenv(env, "WEBKIT_INSPECTOR_SERVER");
  env = trial_version.empty() ? g_environ_unsetenv(env, kTrialVariable)
                              : g_environ_setenv(env, kTrialVariable, trial_version.c_str(), TRUE);
  return env;
}

// Replaces this process with the current version; returns only when that fails.
void start_current_again(const fs::path& root) {
  std::string program = current_program(root).string();
  char* argv[] = {program.data(), nullptr};
  gchar** env = program_environment("");
  execve(program.c_str(), argv, env);
  std::cerr << "the previous version cannot be started again: " << std::strerror(errno) << "\n";
  g_strfreev(env);
}

// How long a trial may take to reach its login screen before it counts as hung (a first start
// may bring a large file up to date); tests shorten it.
std::chrono::milliseconds trial_limit() {
  std::chrono::milliseconds limit = std::chrono::minutes(5);
#if !SORVANE_RELEASE
  if (const char* text = std::getenv(kTrialLimitVariable)) {
    char* end = nullptr;
    long long ms = std::strtoll(text, &end, 10);
    if (end != text && *end == '\0' && ms > 0) limit = std::chrono::milliseconds(ms);
  }
#endif
  return limit;
}

// SIGTERM, SIGHUP or SIGINT while a trial runs (a logout, a shutdown): the trial is rolled back
// before this process ends.
volatile sig_atomic_t end_signal = 0;

void take_end_signals(bool take) {
  struct sigaction action {};
  action.sa_handler = take ? +[](int signal) { end_signal = signal; } : SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    sigaction(signal, &action, nullptr);
    sigaddset(&set, signal);
  }
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// In the trial's process before it runs the new program: it ends with this one, so that a
// trial whose watcher was killed never runs on unwatched (the next start rolls it back).
void end_with_watcher(gpointer watcher) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != static_cast<pid_t>(GPOINTER_TO_INT(watcher))) _exit(1);
}

enum class TrialEnd { Ended, Current, Signalled };

// Waits for the trial to end. While it has not reached its login screen it has `limit`;
// past that it is asked to end, and ended outright 10 s later. An end signal meanwhile ends
// it outright. `status` is its wait status.
TrialEnd wait_for_trial(GPid pid, const Trial& trial, int& status) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + trial_limit();
  std::optional<Clock::time_point> asked;
  status = 0;
  for (;;) {
    pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) return TrialEnd::Ended;
    bool still_trial = trial_version(trial.root) == trial.version;
    if (!still_trial && !asked) {
      // At its login screen: the new version runs on as current; this process waits for it,
      // and a signal now ends this process alone.
      take_end_signals(false);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return TrialEnd::Current;
    }
    if (end_signal) {
      std::cerr << "the first start of the new version is rolled back: this session ends\n";
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return TrialEnd::Signalled;
    }
    Clock::time_point now = Clock::now();
    if (!asked && now >= deadline) {
      std::cerr << "the new version did not reach its login screen in time and is ended\n";
      kill(pid, SIGTERM);
      asked = now;
    } else if (asked && now >= *asked + std::chrono::seconds(10)) {
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace

bool request_trial(const fs::path& root, const std::string& running, const fs::path& db) {
  // A trial left from an earlier installation that is not newer (another version was
  // installed by hand since) is no update any more.
  std::optional<std::string> version = trial_version(root);
  if (!version || !is_newer_version(*version, running)) return false;
  pending() = Trial{root, *version, db};
  return true;
}

bool trial_requested() { return pending().has_value(); }

int run_requested_trial() {
  const Trial trial = *pending();
  take_end_signals(true);
  // This process has closed the database: the copy is the data as it was before the update.
  // The watch file follows it, so that a start after a power cut or a kill finds both.
  int watch = -1;
  std::string e = copy_database_aside(trial.db);
  if (e.empty()) e = begin_trial_watch(trial.root, trial.version, trial.db, watch);
  if (!e.empty() || end_signal) {
    if (!e.empty())
      std::cerr << "the database cannot be copied before the new version's first start, which is not started: " << e << "\n";
    remove_database_copy(trial.db);
    if (std::string w = withdraw_trial(trial.root, trial.version); !w.empty())
      std::cerr << "the new version cannot be withdrawn: " << w << "\n";
    if (watch >= 0) end_trial_watch(trial.root, watch);
    if (end_signal) return 1;
    start_current_again(trial.root);
    return 1;
  }
  std::string program = (trial.root / "versions" / trial.version / "bin" / "sorvane-pro").string();
  gchar* argv[] = {program.data(), nullptr};
  gchar** env = program_environment(trial.version);
  GPid pid = 0;
  GError* error = nullptr;
  gboolean started = g_spawn_async(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, end_with_watcher,
                                   GINT_TO_POINTER(static_cast<int>(getpid())), &pid, &error);
  g_strfreev(env);
  int status = 0;
  TrialEnd end = TrialEnd::Ended;
  if (!started) {
    std::cerr << "the new version cannot be started: " << (error ? error->message : "") << "\n";
    g_clear_error(&error);
  } else {
    end = wait_for_trial(pid, trial, status);
  }
  // Still the trial: it ended (or never began, or hung and was ended, or the session ends)
  // before its login screen.
  if (trial_version(trial.root) == trial.version) {
    if (std::string e = roll_back_trial(trial.root, trial.version, trial.db); !e.empty()) std::cerr << e << "\n";
    end_trial_watch(trial.root, watch);
    // A session that ends starts nothing (its signal may have ended the trial first): its next
    // start says what happened.
    if (end != TrialEnd::Signalled && !end_signal) start_current_again(trial.root);
    return 1;
  }
  end_trial_watch(trial.root, watch);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void finish_cut_off_trial_at_start(const fs::path& root) {
  if (std::string e = finish_cut_off_trial(root); !e.empty()) std::cerr << e << "\n";
}

namespace {

struct LoginWatch {
  WebKitWebView* view;
  fs::path root;
  std::string version;
  std::function<void()> confirmed;
  bool asking = false;
};

void on_login_answer(GObject* view, GAsyncResult* result, gpointer data) {
  auto* watch = static_cast<LoginWatch*>(data);
  watch->asking = false;
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  g_clear_error(&error);
  if (!value) return;
  bool shown = jsc_value_to_boolean(value);
  g_object_unref(value);
  if (!shown || watch->version.empty()) return;
  if (std::string e = confirm_trial(watch->root, watch->version); !e.empty()) {
    std::cerr << "the new version cannot be made current: " << e << "\n";
  } else {
    // Current now: it no longer ends with the process that watched its first start.
    prctl(PR_SET_PDEATHSIG, 0);
    if (watch->confirmed) watch->confirmed();
  }
  watch->version.clear();
}

}  // namespace

void confirm_at_login(WebKitWebView* view, const fs::path& root, const std::string& version,
                      std::function<void()> confirmed) {
  g_unsetenv(kTrialVariable);  // a later restart of this program is an ordinary one
  auto* watch = new LoginWatch{WEBKIT_WEB_VIEW(g_object_ref(view)), root, version, std::move(confirmed)};
  g_timeout_add(
      250,
      [](gpointer data) -> gboolean {
        auto* w = static_cast<LoginWatch*>(data);
        if (w->version.empty()) {
          g_object_unref(w->view);
          delete w;
          return G_SOURCE_REMOVE;
        }
        if (!w->asking) {
          w->asking = true;
          // The interface marks the moment its login screen shows.
          const char* script = "performance.getEntriesByName('login-ready').length > 0";
          webkit_web_view_evaluate_javascript(w->view, script, -1, nullptr, nullptr, nullptr, on_login_answer, w);
        }
        return G_SOURCE_CONTINUE;
      },
      watch);
}

void show_failed_update(GtkWindow* window, const std::string& title, const fs::path& root, const std::string& running) {
  std::optional<FailedUpdate> failed = take_failed_update(root);
  if (!failed) return;
  std::string line = "تعذّر تشغيل الإصدار الجديد " + failed->version + " بعد التحديث، فبقي الإصدار " + running +
                     (failed->data_put_back ? " يعمل كما كان، وأُعيدت بياناتك كما كانت قبل التحديث."
                                            : " يعمل كما كان. بياناتك كما هي.");
  std::cerr << line << "\n";
  GtkWidget* box = gtk_message_dialog_new(window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                          GTK_BUTTONS_NONE, "%s", line.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(box), "حسناً", GTK_RESPONSE_OK);
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  // After the window is shown, so that the box stands over it.
  g_idle_add(
      [](gpointer data) -> gboolean {
        gtk_widget_show(GTK_WIDGET(data));
        return G_SOURCE_REMOVE;
      },
      box);
}

}  // namespace sorvane::shell
