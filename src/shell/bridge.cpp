// Receiving invocations, answering them, and sending events.
#include "shell/bridge.hpp"

#include "shell/gobject.hpp"
#include "shell/page_scripts.hpp"

#include <sys/random.h>

#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <thread>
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

// One thread that runs the database commands one after another, in the order posted.
class Bridge::CoreWorker {
 public:
  CoreWorker() : thread_([this] { run(); }) {}
  ~CoreWorker() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void run() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

namespace {

bool takes_database(const CommandSpec& spec) {
  for (const ArgSpec& arg : spec.args)
    if (arg.kind == ArgKind::Db) return true;
  return false;
}

}  // namespace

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

Bridge::~Bridge() {
  *alive_ = false;
  worker_.reset();
}

void Bridge::run_on_worker(std::string cmd, Json args, const std::shared_ptr<PendingReply>& pending) {
  if (!worker_) worker_ = std::make_unique<CoreWorker>();
  // The reply lives and dies on the main thread: the job holds it only through this box,
  // which the main thread deletes.
  auto* box = new std::shared_ptr<PendingReply>(pending);
  CommandContext context = context_;
  context.emit = [this, alive = alive_](const std::string& event, const Json& payload) {
    on_main_thread([this, alive, event, payload] {
      if (*alive) emit(event, payload);
    });
  };
  worker_->post([this, cmd = std::move(cmd), args = std::move(args), context, box, alive = alive_]() mutable {
    auto answer = [box, alive](CommandResult result) {
      on_main_thread([box, alive, result = std::move(result)] {
        if (*alive) (*box)->send(result);
        delete box;
      });
    };
    bool answered = false;
    dispatcher_->dispatch(cmd, args, context, [&](CommandResult result) {
      answered = true;
      answer(std::move(result));
    });
    if (!answered) answer(CommandResult::failure("internal error: " + cmd + " gave no answer"));
  });
}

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

  if (is_shell_command_name(cmd))
    return run_shell_command(cmd, args, *this, [pending](CommandResult result) { pending->send(result); });
  if (!dispatcher_) return pending->send(CommandResult::failure("the program is still starting"));
  const CommandSpec* spec = find_command(cmd);
  if (spec && !spec->async && takes_database(*spec)) return run_on_worker(cmd, std::move(args), pending);
  dispatcher_->dispatch(cmd, args, context_, [pending](CommandResult result) { pending->send(result); });
  // A sync command that gave no answer has restarted the program: never answer it.
  if (spec && !spec->async && !pending->sent()) pending->abandon();
}

}  // namespace sorvane::shell
