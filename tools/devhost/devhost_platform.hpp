// The devhost's stand-in for the desktop: a fixable "today", the source tree's
// resources, and links, restarts and dialogs recorded or answered for tests.
#pragma once

#include "lib/platform.hpp"

#include <deque>
#include <mutex>

namespace sorvane::devhost {

class DevhostPlatform : public Platform {
 public:
  std::string local_today() override;
  std::filesystem::path resource_dir() override { return resource_dir_; }
  std::string open_with_default_handler(const std::string& target) override;
  bool has_scheme_handler(const std::string& scheme) override;
  void restart() override;
  void show_dialog(const DialogRequest& request, std::function<void(std::optional<std::string>)> done) override;

  void set_today(std::string today) { today_ = std::move(today); }
  void set_resource_dir(std::filesystem::path dir) { resource_dir_ = std::move(dir); }

  // Recorded for tests.
  std::vector<std::string> opened;
  std::vector<DialogRequest> dialogs_shown;
  int restarts = 0;
  // Answers for the next dialogs, in order; a dialog with none queued is cancelled.
  std::deque<std::optional<std::string>> dialog_answers;
  std::vector<std::string> registered_schemes;

 private:
  std::string today_;
  std::filesystem::path resource_dir_;
};

}  // namespace sorvane::devhost
