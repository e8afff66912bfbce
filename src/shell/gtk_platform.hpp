// The desktop's facilities for the commands, over GTK and GIO: the local date, the
// resource folder, the default handler for links and files, URL scheme handlers,
// native file dialogs and restarting.
#pragma once

#include "lib/platform.hpp"

#include <gtk/gtk.h>

namespace sorvane::shell {

class GtkPlatform : public Platform {
 public:
  GtkPlatform();

  // The window dialogs belong to, and what ends the event loop for a restart.
  void set_window(GtkWindow* window) { window_ = window; }
  void set_quit(std::function<void()> quit) { quit_ = std::move(quit); }
  // What a restart starts instead of the running program file.
  void set_restart_program(std::filesystem::path program) { restart_program_ = std::move(program); }
  // Asked first by a restart: true when it has arranged what starts next itself (an
  // update's first start), so that the restart only ends the event loop.
  void set_restart_handover(std::function<bool()> handover) { handover_ = std::move(handover); }

  std::string local_today() override;
  // <prefix>/share/sorvane-pro when installed, else the folder "resources" beside the
  // program; empty when neither exists.
  std::filesystem::path resource_dir() override { return resource_dir_; }
  // Through GIO; a path becomes a file:// URI. Never through a shell.
  std::string open_with_default_handler(const std::string& target) override;
  bool has_scheme_handler(const std::string& scheme) override;
  // Starts the program file again (or the restart program), then ends the event loop. Throws
  // std::runtime_error when the new process cannot be started.
  void restart() override;
  // GtkFileChooserNative, shown without blocking; `done` runs from its response.
  void show_dialog(const DialogRequest& request, std::function<void(std::optional<std::string>)> done) override;

 private:
  GtkWindow* window_ = nullptr;
  std::function<void()> quit_;
  std::filesystem::path resource_dir_;
  std::filesystem::path restart_program_;
  std::function<bool()> handover_;
};

// The variable a restarted program finds the process it replaces in: it waits for that
// one to end before it claims the application id.
inline constexpr const char* kReplacesVariable = "SORVANE_REPLACES";

}  // namespace sorvane::shell
