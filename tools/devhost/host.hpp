// One devhost: the managed states, the platform stand-in and the dispatcher, behind a
// mutex so the HTTP mode's connection threads run commands one at a time.
#pragma once

#include "commands/dispatcher.hpp"
#include "devhost_platform.hpp"
#include "lib/setup.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace sorvane::devhost {

// The events the commands sent, kept for the HTTP page to fetch by a long poll: the
// last kKept, each with its sequence number.
class EventLog {
 public:
  static constexpr size_t kKept = 4096;
  void push(const std::string& event, const Json& payload);
  // {"events": [{"event", "payload"}...] after sequence number `after` (all kept ones
  // for none), "last": the newest number}; waits up to `wait` when there is none yet.
  // Without `after`, answers at once with no events: the page listens from now on.
  Json after(std::optional<std::uint64_t> after, std::chrono::milliseconds wait);

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::pair<std::uint64_t, Json>> events_;
  std::uint64_t last_ = 0;
};

struct Host {
  EventLog events;
  ManagedStates states;
  DevhostPlatform platform;
  DevhostShell shell{platform};
  Dispatcher dispatcher;
  CommandContext context;
  std::mutex mutex;

  // Runs one invocation and gives its reply as the transports encode it:
  // {"ok":value} or {"error":"message"}; nothing for a restart.
  std::optional<Json> invoke(const std::string& cmd, const Json& args);
};

// Serves the embedded documents (with the page's policy and the maker's host) and POST /invoke on
// 127.0.0.1:port until the process ends.
int serve_http(Host& host, int port, const std::string& maker_host);

}  // namespace sorvane::devhost
