// One devhost: the managed states, the platform stand-in and the dispatcher, behind a
// mutex so the HTTP mode's connection threads run commands one at a time.
#pragma once

#include "commands/dispatcher.hpp"
#include "devhost_platform.hpp"
#include "lib/setup.hpp"

#include <mutex>

namespace sorvane::devhost {

struct Host {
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
