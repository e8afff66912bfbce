// sorvane-pro: the program's entry. Registers the shell's plugins, the setup hook and
// the command handler in that order, builds the compiled-in context on a thread with
// an 8 MiB stack, and hands the main thread to the event loop until the window is gone.
#include "commands/registry.hpp"
#include "lib/setup.hpp"
#include "shell/app.hpp"

#include <pthread.h>
#include <sodium.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace sorvane {
namespace {

constexpr size_t kContextThreadStack = 8u * 1024u * 1024u;

struct ContextJob {
  std::optional<shell::AppContext> context;
  std::string error;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = shell::build_app_context();
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown failure";
  }
  return nullptr;
}

// Builds the context on its own thread and waits for it; nothing else runs meanwhile.
shell::AppContext build_context_on_thread() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kContextThreadStack);
  ContextJob job;
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal_stop("unable to create thread with 8MiB stack", std::strerror(rc));
  pthread_setname_np(thread, "sorvane-context");
  pthread_join(thread, nullptr);
  if (!job.context) fatal_stop("failed to create the generated application context", job.error);
  return std::move(*job.context);
}

int run(int argc, char** argv) {
  if (sodium_init() < 0) fatal_stop("error while running the application", "libsodium cannot be initialised");

  shell::AppBuilder builder;
  builder.plugin(shell::opener_plugin());
  builder.plugin(shell::dialog_plugin());
  builder.plugin(shell::updater_plugin());
  builder.setup([] { return run_setup(LocationOptions{}); });
  Dispatcher dispatcher;
  register_all_commands(dispatcher);
  builder.command_handler(&dispatcher);

  shell::AppContext context = build_context_on_thread();
  return builder.run(std::move(context), argc, argv);
}

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) { return sorvane::run(argc, argv); }
