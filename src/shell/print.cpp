// The page's print requests, the print dialog and the end of each print.
#include "shell/print.hpp"

#include "lib/shell_commands.hpp"
#include "util/json_text.hpp"

#include <iostream>
#include <memory>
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
    channel.postMessage(key).then(end, function (e) {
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

  Job(std::shared_ptr<Printing> p, WebKitScriptMessageReply* r, JSCContext* c)
      : printing(std::move(p)), reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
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
  // Modal for the window; returns once the dialog is closed. The page goes on meanwhile.
  WebKitPrintOperationResponse response = webkit_print_operation_run_dialog(job->operation, printing.parent);
  job->dialog_closed = true;
  if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL)
    end_job(job, Outcome::Cancelled);
  else if (job->finished)
    end_job(job, job->error.empty() ? Outcome::Printed : Outcome::Failed);
  return G_SOURCE_REMOVE;
}

gboolean on_print_request(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                          gpointer data) {
  const std::shared_ptr<Printing>& printing = *static_cast<std::shared_ptr<Printing>*>(data);
  const char* page = printing->view ? webkit_web_view_get_uri(printing->view) : nullptr;
  // The main view's address is always our own page; a frame inside it need not be, so
  // the request must also carry the key that only our page's script holds.
  bool own_page = false;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    own_page = text && printing->key == text;
    g_free(text);
  }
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
  g_idle_add(run_job, new Job(printing, reply, jsc_value_get_context(value)));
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
