// The configuration record and the permission table.
#include "lib/app_config.hpp"

#include "lib/page_policy.hpp"

#include <algorithm>

namespace sorvane {
namespace {

// Filled in order: the package record further down copies product_name and version, so both have
// to be set before it.
AppConfig build_config() {
  AppConfig c;
  c.product_name = "سورفان برو";
#ifdef SORVANE_PROGRAM_VERSION
  c.version = SORVANE_PROGRAM_VERSION;  // the update test's newer program
#else
  c.version = SORVANE_VERSION;
#endif
  c.identifier = "com.orventa.sorvane-pro";
  c.window.label = "main";
  c.window.page = "index.html";
  c.window.title = "سورفان برو 2027 — Sorvane Pro 2027";
  c.window.width = 1280;
  c.window.height = 800;
  c.window.min_width = 1024;
  c.window.min_height = 700;
  c.window.resizable = true;
  // The host carries its scheme and no path, so the appended text begins with the slash. It is
  // turned into a std::string first because a string_view does not concatenate with a literal
  // here.
  c.updater.endpoints = {std::string(built_in_maker_host()) + "/dezadadora/latest.json"};
  c.updater.pubkey = SORVANE_UPDATE_PUBLIC_KEY;  // a build setting; empty: nothing is installed
  // These are copies. A later change to c.version would not reach package.version, which is what
  // the app.version command and the newer-database check read.
  c.package = {c.product_name, c.version, "sorvane-pro"};
  c.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.ico"};
  // Has no trailing slash: is_document_address() takes this as a prefix and then expects either
  // the end of the address or a "/".
  c.document_origin = "sorvane://localhost";
  return c;
}

// Keeps the commands grouped by part and flattens them into full names in table order, the form
// that requests use.
std::vector<std::string> build_permissions() {
  struct Part {
    const char* name;
    std::vector<const char*> commands;
  };
  // Being listed here permits a name but does not give it a body. shell_command_access() also
  // looks in served_shell_commands(), so "menu.popup" passes this table and is still refused,
  // while a name served but absent here is refused at the first test.
  const std::vector<Part> parts = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
        "version", "shell_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
        "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
        "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
        "set_text", "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"opener", {"open"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
        "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"}},
      {"updater", {"check", "download", "download_and_install", "install", "supported"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name", "available_monitors", "current_monitor", "cursor_position", "destroy",
        "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
        "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
        "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
        "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
        "title"}},
  };
  std::vector<std::string> names;
  // The dot is added here, so the table holds bare names: part "event" with command "emit_to"
  // gives "event.emit_to".
  for (const Part& part : parts)
    for (const char* command : part.commands) names.push_back(std::string(part.name) + "." + command);
  return names;
}

}  // namespace

// Built on the first call and shared afterwards; C++ guarantees that concurrent first calls build
// it once. The reference stays valid until static objects are destroyed at exit.
const AppConfig& app_config() {
  static const AppConfig config = build_config();
  return config;
}

const std::vector<std::string>& command_permissions() {
  static const std::vector<std::string> names = build_permissions();
  return names;
}

// Matches the whole name, case-sensitively. There are no wildcards: "window" or "window.*" is not
// permitted although "window.title" is.
bool is_permitted_shell_command(std::string_view name) {
  const auto& names = command_permissions();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace sorvane
