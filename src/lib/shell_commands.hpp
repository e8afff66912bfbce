// The shell's own commands, which the page calls by "<part>.<command>" names (the
// program's commands have no dot). Only those the interface uses are served; they are
// a subset of the permission table, and every other name is refused as not allowed.
// Shared by the desktop shell and the devhost; no GTK here.
#pragma once

#include "commands/dispatcher.hpp"
#include "lib/platform.hpp"
#include "lib/updater.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// What a transport gives the shell commands.
class ShellHost {
 public:
  virtual ~ShellHost() = default;
  virtual Platform& platform() = 0;
  // Closes the window after the answer has gone out; the event loop then ends.
  virtual void destroy_window() = 0;
  // The page's handler `id` starts or stops listening to `event`.
  virtual void listen(const std::string& event, std::uint64_t id) = 0;
  virtual void unlisten(const std::string& event, std::uint64_t id) = 0;
  // Sends an event to the page's listeners (from the thread commands are served on).
  virtual void emit(const std::string& event, const Json& payload) = 0;
  // The updater behind the updater commands; none where the install cannot update itself.
  virtual Updater* updater() { return nullptr; }
};

enum class ShellAccess {
  Served,        // allowed and implemented
  NotAvailable,  // allowed, but not in this build (the updater's download and install alone)
  NotAllowed,    // everything else
};

// The event the window sends when the user asks to close it while the page listens.
inline constexpr const char* kCloseRequestedEvent = "window.close_requested";
// The event the window sends when the desktop ends the session (SIGTERM, SIGHUP, SIGINT):
// the page writes the automatic backup and closes the window, asking nothing.
inline constexpr const char* kSessionEndingEvent = "window.session_ending";

// Whether a command name belongs to the shell rather than to the program.
bool is_shell_command_name(std::string_view name);

ShellAccess shell_command_access(std::string_view name);

// The names served, each of them in the permission table.
const std::vector<std::string>& served_shell_commands();

// Runs one shell command; every name gets one answer through `reply`, at once or (the
// updater's check and install) later, on the thread the host serves commands on.
void run_shell_command(std::string_view name, const Json& args, ShellHost& host, Reply reply);

// The link opener's scope: ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+
bool opener_scope_allows(std::string_view url);

// An address of the embedded documents: "sorvane://localhost/...".
bool is_document_address(std::string_view uri);

enum class NavigationVerdict {
  Load,     // one of the program's own documents (or an empty frame), in place
  HandOff,  // cancelled here and given to the system's handler
  Block,    // cancelled
};

// What the window does with a navigation: the window never leaves the embedded
// documents and opens no second window; web, mail, telephone and WhatsApp addresses go
// to the system's handler instead.
NavigationVerdict judge_navigation(std::string_view uri, bool new_window);

}  // namespace sorvane
