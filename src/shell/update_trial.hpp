// A newly installed version's first start, watched by the version before it: the new one
// becomes current only once it has reached its login screen; one that ends before that
// is set aside and the previous version starts again, saying why.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>

namespace sorvane::shell {

// The variable that tells a program it runs as the trial of its version.
inline constexpr const char* kTrialVariable = "SORVANE_UPDATE_TRIAL";
// Builds for tests: the milliseconds a trial may take to reach its login screen (else 5 minutes).
inline constexpr const char* kTrialLimitVariable = "SORVANE_UPDATE_TRIAL_LIMIT_MS";

// Asked by a restart while root/trial names a version newer than `running`: the window then
// closes, and once the event loop has ended run_requested_trial takes over. False when
// there is no such trial (an ordinary restart). `db` is the database in use.
bool request_trial(const std::filesystem::path& root, const std::string& running, const std::filesystem::path& db);
bool trial_requested();

// After the event loop, in the process of the previous version, whose database is closed:
// copies the database beside it, starts the trial and waits for it. When it ends without
// having reached its login screen, or has not reached it within the time limit (it is then
// ended), the copy is put back, its version is set aside and the current (previous) version
// is started in this process again. The exit code.
int run_requested_trial();

// At a start that is no trial, before the database opens: a first start that a power cut, a
// kill or a logout cut off is rolled back as its watcher would have done (the data put back,
// the version set aside), so that show_failed_update says so.
void finish_cut_off_trial_at_start(const std::filesystem::path& root);

// In the trial's own process: once the page has shown its login screen, the version
// becomes current and `confirmed` runs (the copy of the database goes there).
void confirm_at_login(WebKitWebView* view, const std::filesystem::path& root, const std::string& version,
                      std::function<void()> confirmed);

// At start: the line about a trial that failed (and whether the data was put back as it
// was before the update), once, in a box over the window and on standard error.
void show_failed_update(GtkWindow* window, const std::string& title, const std::filesystem::path& root,
                        const std::string& running);

}  // namespace sorvane::shell
