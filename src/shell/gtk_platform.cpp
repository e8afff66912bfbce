// GTK and GIO behind the commands' Platform.
#include "shell/gtk_platform.hpp"

#include "util/text.hpp"

#include "paths/data_location.hpp"
#include "shell/gobject.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>
#include <system_error>

namespace sorvane::shell {
namespace fs = std::filesystem;

namespace {

// Carries out the commands' desktop requests through GTK and GIO. A dialog does not block:
// show_dialog packs the chooser and its callback into an OpenChooser, and on_chooser_response
// takes that apart when the user answers. restart asks the handover first and otherwise spawns the
// new process before it ends the event loop, so a failed start leaves this process running. The
// resource folder is settled once, in the constructor.
struct OpenChooser {
  GtkFileChooserNative* chooser;
  std::function<void(std::optional<std::string>)> done;
};

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenChooser*>(data);
  std::optional<std::string> chosen;
  // For other responses, such as cancelling, chosen stays empty and done still runs, so the caller
  // gets its answer either way.
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (name) chosen = name.get();
  }
  // The callback is moved out and the chooser released before it runs, so done may open another
  // dialog and nothing here is touched afterwards.
  auto done = std::move(open->done);
  g_object_unref(open->chooser);
  delete open;
  done(std::move(chosen));
}

// The program file; after an update has replaced it, the link names the deleted file.
fs::path program_file() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::string text = exe.string();
  const std::string deleted = " (deleted)";
  // The suffix has 10 characters: "/opt/x (deleted)" has 16, so the comparison starts at 6 and
  // "/opt/x" remains.
  if (text.size() > deleted.size() && text.compare(text.size() - deleted.size(), deleted.size(), deleted) == 0)
    text.resize(text.size() - deleted.size());
  return text;
}

}  // namespace

GtkPlatform::GtkPlatform() {
  fs::path exe_dir = program_dir({});
  if (exe_dir.empty()) return;
  std::error_code ec;
  // The first folder that exists wins, the installed layout before the portable one. From
  // "/opt/a/bin" the first candidate resolves to "/opt/a/share/sorvane-pro".
  for (const fs::path& candidate : {exe_dir / ".." / "share" / "sorvane-pro", exe_dir / "resources"}) {
    if (fs::is_directory(candidate, ec)) {
      resource_dir_ = fs::weakly_canonical(candidate, ec);
      if (ec) resource_dir_ = candidate;
      return;
    }
  }
}

std::string GtkPlatform::local_today() {
  return local_date_today();
}

std::string GtkPlatform::open_with_default_handler(const std::string& target) {
  std::string uri = target;
  // Only a leading slash marks a file path; other targets are passed on as URIs unchanged.
  if (!target.empty() && target.front() == '/') {
    GErrorHolder error;
    GCharPtr file_uri(g_filename_to_uri(target.c_str(), nullptr, error.out()));
    if (!file_uri) return error.message();
    uri = file_uri.get();
  }
  GdkDisplay* display = gdk_display_get_default();
  GObjectPtr<GdkAppLaunchContext> launch(display ? gdk_display_get_app_launch_context(display) : nullptr);
  GErrorHolder error;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), launch ? G_APP_LAUNCH_CONTEXT(launch.get()) : nullptr,
                                         error.out()))
    return error.message();
  return "";
}

bool GtkPlatform::has_scheme_handler(const std::string& scheme) {
  GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
  return handler != nullptr;
}

void GtkPlatform::restart() {
  // A handover that returns true has already arranged the next start, so spawning here as well
  // would start the program twice.
  if (handover_ && handover_()) {
    if (quit_) quit_();
    return;
  }
  fs::path exe = restart_program_.empty() ? program_file() : restart_program_;
  if (exe.empty()) throw std::runtime_error("the program file is unknown");
  std::string program = exe.string();
  // argv points into program, which therefore has to live until the spawn call.
  gchar* argv[] = {program.data(), nullptr};
  // The new process is an ordinary start: no test automation carried over.
  gchar** env = g_get_environ();
  // g_get_environ returns a copy, so this process keeps its own environment. Both calls take the
  // array over and may return a different one, hence the reassignment.
  env = g_environ_unsetenv(env, "WEBKIT_INSPECTOR_SERVER");
  env = g_environ_setenv(env, kReplacesVariable, std::to_string(getpid()).c_str(), TRUE);
  GErrorHolder error;
  gboolean started = g_spawn_async(nullptr, argv, env, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, error.out());
  g_strfreev(env);
  if (!started) throw std::runtime_error(error.message());
  if (quit_) quit_();
}

void GtkPlatform::show_dialog(const DialogRequest& request, std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = "فتح";
  if (request.kind == DialogKind::SaveFile) {
    action = GTK_FILE_CHOOSER_ACTION_SAVE;
    accept = "حفظ";
  } else if (request.kind == DialogKind::PickFolder) {
    action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    accept = "اختيار";
  }
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(request.title.c_str(), window_, action, accept, "إلغاء");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  for (const FileFilter& filter : request.filters) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, filter.name.c_str());
    for (const std::string& extension : filter.extensions)
      gtk_file_filter_add_pattern(f, any_case_glob(extension).c_str());
    gtk_file_chooser_add_filter(files, f);  // takes the floating reference
  }
  // A folder chooser opens on the home folder, not on the recent files, where a folder typed
  // into its location entry is not taken.
  if (request.kind == DialogKind::PickFolder) gtk_file_chooser_set_current_folder(files, g_get_home_dir());
  if (request.kind == DialogKind::SaveFile) {
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    gtk_file_chooser_set_current_name(files, request.default_name.c_str());
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // Freed in on_chooser_response, which also drops the chooser reference created above.
  auto* open = new OpenChooser{chooser, std::move(done)};
  g_signal_connect(chooser, "response", G_CALLBACK(on_chooser_response), open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace sorvane::shell
