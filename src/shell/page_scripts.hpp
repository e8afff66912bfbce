// The scripts the shell puts into the program's pages before the interface's own
// module runs.
#pragma once

#include <string>

namespace sorvane::shell {

// The name of the script-message channel the bridge posts to.
inline constexpr const char* kBridgeChannel = "sorvane";

// Defines window.__SORVANE_SHELL__ = { invoke(cmd, args) -> Promise,
// listen(event, handler) -> Promise<unlisten> } over the channel. Replies come back as
// one string: "t" + text, "j" + JSON of any other value, or "e" + the failure message.
// Events arrive through window.__SORVANE_SHELL_EVENT__(event, payload). Every
// invocation carries `key`, kept out of the page's reach: the channel is open to every
// frame in the window, and a frame of another origin must not be able to post commands.
std::string bridge_script(const std::string& key);

// The link opener: a click on an anchor with target "_blank" whose address begins
// with http://, https://, mailto: or tel: goes to opener.open instead of the view.
extern const char* const kLinkOpenerScript;

}  // namespace sorvane::shell
