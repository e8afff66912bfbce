// What the commands need from the desktop: today's date, the resource folder, the
// system's default handler, file dialogs and restarting. The desktop shell and the
// devhost each provide one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot, matched case-insensitively
};

enum class DialogKind { OpenFile, SaveFile, PickFolder };

struct DialogRequest {
  DialogKind kind = DialogKind::OpenFile;
  std::string title;
  std::vector<FileFilter> filters;
  std::string default_name;  // save dialogs only
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The computer's local calendar date, "%Y-%m-%d".
  virtual std::string local_today() = 0;

  // The folder that holds the shipped resources (demo data set, help pages).
  virtual std::filesystem::path resource_dir() = 0;

  // Hands a web address, mail or telephone link, file or folder to the system's
  // default handler without waiting. Returns "" or a message.
  virtual std::string open_with_default_handler(const std::string& target) = 0;

  // Whether the system has a handler for the URL scheme.
  virtual bool has_scheme_handler(const std::string& scheme) = 0;

  // Starts the program again and ends this process; returns only where that is not
  // possible (the devhost records it instead).
  virtual void restart() = 0;

  // Shows a file dialog without blocking; `done` receives the chosen path or nothing.
  virtual void show_dialog(const DialogRequest& request,
                           std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace sorvane
