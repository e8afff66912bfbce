// What the web view may do on its own: it never leaves the embedded documents (a
// navigation elsewhere is cancelled and an allowed address is handed to the system's
// handler), opens no second window, and offers only editing items in its context menu.
#pragma once

#include "lib/platform.hpp"

#include <webkit2/webkit2.h>

namespace sorvane::shell {

void install_navigation_guard(WebKitWebView* view, Platform& platform);

// `with_inspector` keeps the "inspect element" item (development builds).
void install_context_menu_filter(WebKitWebView* view, bool with_inspector);

}  // namespace sorvane::shell
