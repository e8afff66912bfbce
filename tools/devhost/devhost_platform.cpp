// Test doubles of the desktop facilities, used only by the devhost.
#include "devhost_platform.hpp"

#include <algorithm>
#include <ctime>

namespace sorvane::devhost {

std::string DevhostPlatform::local_today() {
  if (!today_.empty()) return today_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

std::string DevhostPlatform::open_with_default_handler(const std::string& target) {
  opened.push_back(target);
  return "";
}

bool DevhostPlatform::has_scheme_handler(const std::string& scheme) {
  return std::find(registered_schemes.begin(), registered_schemes.end(), scheme) != registered_schemes.end();
}

void DevhostPlatform::restart() { ++restarts; }

void DevhostPlatform::show_dialog(const DialogRequest& request,
                                  std::function<void(std::optional<std::string>)> done) {
  dialogs_shown.push_back(request);
  std::optional<std::string> answer;
  if (!dialog_answers.empty()) {
    answer = dialog_answers.front();
    dialog_answers.pop_front();
  }
  done(answer);
}

}  // namespace sorvane::devhost
