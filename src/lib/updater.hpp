// The self-updater as the shell commands see it. The desktop program's updater fetches,
// verifies and installs packages (src/lib/update_*, src/shell/native_updater); the devhost's
// answers from a script for browser tests. Every answer is given through `reply`, once,
// on the thread the host serves commands on.
#pragma once

#include "commands/dispatcher.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace sorvane {

// The event the page listens to while a package downloads:
// {"event":"Started","content_length":n|null}, {"event":"Progress","chunk_length":n},
// {"event":"Finished"}.
inline constexpr const char* kUpdaterProgressEvent = "updater.progress";

// The refusal of every updater command where the install cannot update itself.
inline constexpr const char* kUpdatesNotSupported = "updates are not supported for this installation";

using ProgressSink = std::function<void(const Json& payload)>;

class Updater {
 public:
  virtual ~Updater() = default;
  // {"supported": bool, "kind": "user" | "portable" | "other", "version": running version}
  virtual Json supported() = 0;
  // null when nothing newer is offered, else {"version","current","notes","date"}.
  virtual void check(std::optional<std::uint64_t> timeout_ms, Reply reply) = 0;
  // Installs what the last check found; null once installed.
  virtual void download_and_install(std::optional<std::uint64_t> timeout_ms, ProgressSink progress,
                                    Reply reply) = 0;
};

}  // namespace sorvane
