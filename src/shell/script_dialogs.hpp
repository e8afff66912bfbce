// The page's alert and confirm as native GTK message boxes, in Arabic and right to
// left. The page's script waits in WebKit until the box closes, so confirm's answer is
// there before the script goes on; the main loop meanwhile keeps running.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace sorvane::shell {

// Handles the view's script dialogs with boxes transient for `parent`, titled `title`.
// Prompts and leave-page questions keep WebKit's own handling.
void install_script_dialogs(WebKitWebView* view, GtkWindow* parent, const std::string& title);

}  // namespace sorvane::shell
