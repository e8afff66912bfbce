// Receiving invocations, answering them, and sending events.
#include "shell/bridge.hpp"

#include "shell/gobject.hpp"
#include "shell/page_scripts.hpp"

#include <sys/random.h>

#include <iostream>
#include <stdexcept>

namespace sorvane::shell {

// One invocation's reply. Answers at most once; one that is dropped unanswered is
// rejected, so the page never waits for nothing — unless it was given up on purpose
// (a restart), when the reply is kept, unanswered, until the process ends.
class Bridge::PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, std::string command)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))),
        command_(std::move(command)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (abandoned_) return;  // deliberately left pending; the references go with the process
    if (!sent_) send(CommandResult::failure("internal error: " + command_ + " gave no answer"));
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

  void set_command(std::string command) { command_ = std::move(command); }
  bool sent() const { return sent_; }
  void abandon() { abandoned_ = !sent_; }

  void send(const CommandResult& result) {
    if (sent_ || abandoned_) return;
    sent_ = true;
    std::string text;
    if (!result.ok) {
      text = "e" + result.message;
    } else if (result.value.is_string()) {
      const auto& value = result.value.get_ref<const std::string&>();
      text.reserve(value.size() + 1);
      text = "t";
      text += value;
    } else {
      text = "j" + to_json_text(result.value);
    }
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::string command_;
  bool sent_ = false;
  bool abandoned_ = false;
};

std::string new_bridge_key() {
  unsigned char bytes[16];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
    throw std::runtime_error("no random bytes for the bridge key");
  static const char digits[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += digits[b >> 4];
    key += digits[b & 15];
  }
  return key;
}

Bridge::Bridge(WebKitWebView* view, Platform& platform, std::string key, std::function<void()> destroy_window)
    : view_(view), platform_(platform), key_(std::move(key)), destroy_window_(std::move(destroy_window)) {}

void Bridge::attach(WebKitUserContentManager* manager) {
  g_signal_connect(manager, "script-message-with-reply-received::sorvane", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeChannel, nullptr);
}

void Bridge::serve_commands(const Dispatcher* dispatcher, CommandContext context) {
  dispatcher_ = dispatcher;
  context_ = context;
}

void Bridge::unlisten(const std::string& event, std::uint64_t id) {
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  it->second.erase(id);
  if (it->second.empty()) listeners_.erase(it);
}

bool Bridge::has_listeners(const std::string& event) const {
  auto it = listeners_.find(event);
  return it != listeners_.end() && !it->second.empty();
}

void Bridge::emit(const std::string& event, const Json& payload) {
  std::string script = "window.__SORVANE_SHELL_EVENT__ && window.__SORVANE_SHELL_EVENT__(" + to_json_text(event) +
                       ", " + to_json_text(payload) + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer data) {
  auto* self = static_cast<Bridge*>(data);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value), "the invocation");
  try {
    self->handle(value, pending);
  } catch (const std::exception& e) {
    pending->send(CommandResult::failure(std::string("internal error: ") + reader_message(e)));
  } catch (...) {
    pending->send(CommandResult::failure("internal error"));
  }
  return TRUE;
}

void Bridge::handle(JSCValue* value, const std::shared_ptr<PendingReply>& pending) {
  // Only the program's own pages may call native code. The view's address is the top
  // frame's; a frame inside it posts to the same channel, but only the bridge script,
  // put into our own top-level documents, knows the key.
  const CommandResult foreign = CommandResult::failure("native commands are answered only for the program's own pages");
  const char* page = webkit_web_view_get_uri(view_);
  if (!page || !is_document_address(page)) return pending->send(foreign);
  if (!jsc_value_is_string(value)) return pending->send(foreign);
  GCharPtr text(jsc_value_to_string(value));
  std::string_view invocation = text ? text.get() : "";
  // The arguments are copied below, one level of recursion per level of nesting.
  if (std::string deep = json_nesting_error(invocation); !deep.empty())
    return pending->send(CommandResult::failure(deep));
  Json message;
  try {
    message = Json::parse(invocation);
  } catch (const Json::parse_error& e) {
    // Also what the page's own JSON.stringify gives for text holding a lone surrogate
    // ("\ud800", which is not Unicode): name the cause rather than blame the sender.
    return pending->send(CommandResult::failure(std::string("invalid JSON in the invocation: ") + e.what()));
  }
  if (!message.is_object() || !message.contains("key") || message["key"] != key_) return pending->send(foreign);
  if (!message.contains("cmd") || !message["cmd"].is_string())
    return pending->send(CommandResult::failure("malformed invocation"));
  const std::string cmd = message["cmd"].get<std::string>();
  Json args = message.contains("args") ? message["args"] : Json::object();
  pending->set_command(cmd);

  if (is_shell_command_name(cmd)) return pending->send(run_shell_command(cmd, args, *this));
  if (!dispatcher_) return pending->send(CommandResult::failure("the program is still starting"));
  dispatcher_->dispatch(cmd, args, context_, [pending](CommandResult result) { pending->send(result); });
  // A sync command that gave no answer has restarted the program: never answer it.
  const CommandSpec* spec = find_command(cmd);
  if (spec && !spec->async && !pending->sent()) pending->abandon();
}

}  // namespace sorvane::shell
