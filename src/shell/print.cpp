// The page's print requests, the print dialog and the end of each print.
#include "shell/print.hpp"

#include "lib/shell_commands.hpp"
#include "util/json_text.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace sorvane::shell {
namespace {

// Replaces window.print in the program's pages. A call while a print is still being
// made is ignored, as in Chromium.
// Called with the key, the one only the program's own page holds, as its one argument:
// the page can read back the source of window.print, which names the key but not its value.
const char* const kPrintScript = R"JS((function (key) {
  "use strict";
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.sorvanePrint;
  if (!channel) return;

  // The print being made, and whether the page has had its after-print event for it.
  var current = null;

  // The paper a print asks for: the last page rule in force, outside any media rule, that names
  // a size in millimetres (a receipt's roll), with its margin when that is 0 or in millimetres.
  // None for the other prints, which keep the system's paper.
  function askedPaper() {
    var sheets = [].slice.call(document.styleSheets).concat([].slice.call(document.adoptedStyleSheets || []));
    var paper = null;
    sheets.forEach(function (sheet) {
      if (sheet.disabled) return;
      var rules;
      try {
        rules = sheet.cssRules;
      } catch (e) {
        return;
      }
      [].forEach.call(rules, function (rule) {
        if (!(rule instanceof CSSPageRule)) return;
        var size = /^(\d+(?:\.\d+)?)mm (\d+(?:\.\d+)?)mm$/.exec(rule.style.getPropertyValue("size").trim());
        if (!size) return;
        var asked = { width: Number(size[1]), height: Number(size[2]) };
        var margin = rule.style.getPropertyValue("margin").trim();
        var mm = /^(\d+(?:\.\d+)?)mm$/.exec(margin);
        if (/^0(px)?$/.test(margin)) asked.margin = 0;
        else if (mm) asked.margin = Number(mm[1]);
        paper = asked;
      });
    });
    return paper;
  }

  // Registered before any listener of the page: WebKit's own after-print event passes
  // once during a print and never outside one (a late one after the shell's answer).
  window.addEventListener("afterprint", function (event) {
    if (!event.isTrusted) return;
    if (current && !current.ended) {
      current.ended = true;
      return;
    }
    event.stopImmediatePropagation();
  }, true);

  function print() {
    if (current) return;
    var job = (current = { ended: false });
    function end() {
      if (current === job) current = null;
      if (job.ended) return;
      job.ended = true;
      window.dispatchEvent(new Event("afterprint"));
    }
    var paper = askedPaper();
    channel.postMessage(paper ? { key: key, paper: paper } : key).then(end, function (e) {
      console.error("print: " + (e && e.message ? e.message : String(e)));
      end();
    });
  }

  Object.defineProperty(window, "print", { value: print, enumerable: true, configurable: false, writable: false });
}))JS";

// WebKit refuses to print a document without height ("Invalid page range") where
// Chromium prints one sheet; an isolated print whose area is fixed over a layout that
// takes no paper is such a document. At user level, so the page's own rules win.
const char* const kPrintStyle = "@media print { body { min-height: 1px; } }";

// What the channel's handler and the prints in progress share; the view and the
// window are weak references.
struct Printing {
  WebKitWebView* view = nullptr;
  GtkWindow* parent = nullptr;
  std::string key;  // what the program's own page posts; a frame of another origin lacks it
  bool busy = false;

  Printing(WebKitWebView* v, GtkWindow* p, std::string k) : view(v), parent(p), key(std::move(k)) {
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
    g_object_add_weak_pointer(G_OBJECT(parent), reinterpret_cast<gpointer*>(&parent));
  }
  Printing(const Printing&) = delete;
  Printing& operator=(const Printing&) = delete;
  ~Printing() {
    if (view) g_object_remove_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
    if (parent) g_object_remove_weak_pointer(G_OBJECT(parent), reinterpret_cast<gpointer*>(&parent));
  }
};

// The paper a print asked for, in millimetres; the margin, when absent, is the paper's default.
struct Paper {
  double width = 0;
  double height = 0;
  std::optional<double> margin;
};

enum class Outcome { Printed, Cancelled, Failed };

const char* outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Printed: return "printed";
    case Outcome::Cancelled: return "cancelled";
    case Outcome::Failed: return "failed";
  }
  return "failed";
}

// One print, from the page's request to the answer that ends it.
struct Job {
  std::shared_ptr<Printing> printing;
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  WebKitPrintOperation* operation = nullptr;
  bool dialog_closed = false;
  bool finished = false;
  bool ending = false;
  std::string error;
  Outcome outcome = Outcome::Cancelled;

  std::optional<Paper> paper;

  Job(std::shared_ptr<Printing> p, WebKitScriptMessageReply* r, JSCContext* c, std::optional<Paper> asked)
      : printing(std::move(p)),
        reply(webkit_script_message_reply_ref(r)),
        context(JSC_CONTEXT(g_object_ref(c))),
        paper(asked) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() {
    if (operation) {
      g_signal_handlers_disconnect_by_data(operation, this);
      g_object_unref(operation);
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

gboolean answer_job(gpointer data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  if (job->outcome == Outcome::Failed) std::cerr << "printing failed: " << job->error << "\n";
  JSCValue* value = jsc_value_new_string(job->context, outcome_name(job->outcome));
  webkit_script_message_reply_return_value(job->reply, value);
  g_object_unref(value);
  job->printing->busy = false;
  return G_SOURCE_REMOVE;
}

// The answer goes out from the main loop, never from inside the operation's signals;
// once, though WebKit may report the end of a failed print twice.
void end_job(Job* job, Outcome outcome) {
  if (job->ending) return;
  job->ending = true;
  job->outcome = outcome;
  g_idle_add(answer_job, job);
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<Job*>(data);
  if (job->error.empty()) job->error = error && error->message ? error->message : "unknown error";
}

// Comes after "failed" when the print failed; may come while the dialog is still
// being closed (a printer that has gone away).
void on_finished(WebKitPrintOperation*, gpointer data) {
  auto* job = static_cast<Job*>(data);
  job->finished = true;
  if (job->dialog_closed) end_job(job, job->error.empty() ? Outcome::Printed : Outcome::Failed);
}

// A page setup of the paper asked for: a custom paper of its size, upright, with its margins.
GtkPageSetup* page_setup_of(const Paper& paper) {
  std::string name = "sorvane_" + std::to_string(std::lround(paper.width)) + "x" + std::to_string(std::lround(paper.height)) + "mm";
  std::string shown = std::to_string(std::lround(paper.width)) + " × " + std::to_string(std::lround(paper.height)) + " mm";
  GtkPaperSize* size = gtk_paper_size_new_custom(name.c_str(), shown.c_str(), paper.width, paper.height, GTK_UNIT_MM);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  if (paper.margin) {
    gtk_page_setup_set_paper_size(setup, size);
    gtk_page_setup_set_top_margin(setup, *paper.margin, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, *paper.margin, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, *paper.margin, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, *paper.margin, GTK_UNIT_MM);
  } else {
    gtk_page_setup_set_paper_size_and_default_margins(setup, size);
  }
  gtk_paper_size_free(size);
  return setup;
}

gboolean run_job(gpointer data) {
  auto* job = static_cast<Job*>(data);
  Printing& printing = *job->printing;
  if (!printing.view) {
    end_job(job, Outcome::Cancelled);
    return G_SOURCE_REMOVE;
  }
  job->operation = webkit_print_operation_new(printing.view);
  g_signal_connect(job->operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(job->operation, "finished", G_CALLBACK(on_finished), job);
  // A print that asked for its own paper (a receipt's roll) opens the dialog on it; WebKit lays
  // the page out on the dialog's paper, whatever the page's rule says.
  if (job->paper) {
    GtkPageSetup* setup = page_setup_of(*job->paper);
    webkit_print_operation_set_page_setup(job->operation, setup);
    g_object_unref(setup);
  }
  // Modal for the window; returns once the dialog is closed. The page goes on meanwhile.
  WebKitPrintOperationResponse response = webkit_print_operation_run_dialog(job->operation, printing.parent);
  job->dialog_closed = true;
  if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL)
    end_job(job, Outcome::Cancelled);
  else if (job->finished)
    end_job(job, job->error.empty() ? Outcome::Printed : Outcome::Failed);
  return G_SOURCE_REMOVE;
}

// A number member of a message object; nullopt when absent or no finite number.
std::optional<double> number_member(JSCValue* object, const char* name) {
  JSCValue* member = jsc_value_object_get_property(object, name);
  std::optional<double> number;
  if (jsc_value_is_number(member)) {
    double value = jsc_value_to_double(member);
    if (std::isfinite(value)) number = value;
  }
  g_object_unref(member);
  return number;
}

// The paper of a request's "paper" member, when it reads as a sheet a printer could take: 20 mm
// to 1 m wide, 20 mm to 10 m long, margins leaving most of it. Anything else keeps the system's paper.
std::optional<Paper> paper_of(JSCValue* request) {
  JSCValue* member = jsc_value_object_get_property(request, "paper");
  std::optional<Paper> paper;
  if (jsc_value_is_object(member)) {
    std::optional<double> width = number_member(member, "width");
    std::optional<double> height = number_member(member, "height");
    std::optional<double> margin = number_member(member, "margin");
    bool sized = width && height && *width >= 20 && *width <= 1000 && *height >= 20 && *height <= 10000;
    bool margined = !margin || (*margin >= 0 && *margin * 4 <= std::min(*width, *height));
    if (sized && margined) paper = Paper{*width, *height, margin};
  }
  g_object_unref(member);
  return paper;
}

// The key a request carries: the message itself (a print on the system's paper) or its "key" member.
std::string key_of(JSCValue* value) {
  JSCValue* key = jsc_value_is_string(value) ? JSC_VALUE(g_object_ref(value))
                  : jsc_value_is_object(value) ? jsc_value_object_get_property(value, "key")
                                               : nullptr;
  std::string text;
  if (key && jsc_value_is_string(key)) {
    char* chars = jsc_value_to_string(key);
    if (chars) text = chars;
    g_free(chars);
  }
  if (key) g_object_unref(key);
  return text;
}

gboolean on_print_request(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer data) {
  const std::shared_ptr<Printing>& printing = *static_cast<std::shared_ptr<Printing>*>(data);
  const char* page = printing->view ? webkit_web_view_get_uri(printing->view) : nullptr;
  // The main view's address is always our own page; a frame inside it need not be, so
  // the request must also carry the key that only our page's script holds.
  std::string key = key_of(value);
  bool own_page = !key.empty() && printing->key == key;
  if (!page || !is_document_address(page) || !own_page) {
    webkit_script_message_reply_return_error_message(reply, "printing is offered only to the program's own pages");
    return TRUE;
  }
  if (printing->busy) {
    webkit_script_message_reply_return_error_message(reply, "a print is already being made");
    return TRUE;
  }
  printing->busy = true;
  // The dialog's nested loop starts once this message has been handled.
  std::optional<Paper> paper = jsc_value_is_object(value) ? paper_of(value) : std::nullopt;
  g_idle_add(run_job, new Job(printing, reply, jsc_value_get_context(value), paper));
  return TRUE;
}

}  // namespace

void install_printing(WebKitWebView* view, GtkWindow* parent, WebKitUserContentManager* content,
                      const std::string& document_origin, const std::string& key) {
  std::string pattern = document_origin + "/*";
  const gchar* allow[] = {pattern.c_str(), nullptr};
  std::string source = std::string(kPrintScript) + "(" + to_json_text(Json(key)) + ");";
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  WebKitUserStyleSheet* style = webkit_user_style_sheet_new(kPrintStyle, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_STYLE_LEVEL_USER, allow, nullptr);
  webkit_user_content_manager_add_style_sheet(content, style);
  webkit_user_style_sheet_unref(style);

  auto* printing = new std::shared_ptr<Printing>(std::make_shared<Printing>(view, parent, key));
  std::string signal = std::string("script-message-with-reply-received::") + kPrintChannel;
  g_signal_connect_data(
      content, signal.c_str(), G_CALLBACK(on_print_request), printing,
      [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Printing>*>(data); }, GConnectFlags(0));
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kPrintChannel, nullptr);
}

}  // namespace sorvane::shell
