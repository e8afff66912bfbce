// Printing the page. The page's window.print() is served by the shell: it asks over a
// script-message channel of its own, the shell opens GTK's print dialog for the main
// window (WebKit runs it in a nested main loop, so the loop goes on meanwhile) and
// answers once the print operation has ended — printed, cancelled or failed. The page
// script then makes sure the page has seen exactly one "afterprint" event for that
// print: WebKit's own when it dispatched one, else one of the script's.
//
// Why not WebKit's own window.print(): it is a no-op while the view is controlled by
// automation (the desktop tests), and a print cancelled in its dialog, or one that
// fails after the layout for paper, never reaches "afterprint", so a page waiting for
// that event would keep its print-only state.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace sorvane::shell {

// The channel the print script posts to.
inline constexpr const char* kPrintChannel = "sorvanePrint";

// Puts the print script (and a print style rule, see print.cpp) into the pages of
// `document_origin` and serves the channel on `content` for `view`, with dialogs
// transient for `parent`. Only the program's own pages are served: a request must carry
// `key`, which the script injected into them holds and frames of another origin cannot read.
void install_printing(WebKitWebView* view, GtkWindow* parent, WebKitUserContentManager* content,
                      const std::string& document_origin, const std::string& key);

}  // namespace sorvane::shell
