// The compiled-in configuration: the program's identity, its one window, the
// updater's settings and the shell commands that the page may call. Nothing here can
// change at run time; the settings table holds what the user can change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

struct WindowConfig {
  std::string label;
  std::string page;  // of the embedded documents
  std::string title;
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
  bool resizable = true;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of the signature-verification key's text form
};

struct PackageInfo {
  std::string name;          // shown to the user
  std::string version;
  std::string package_name;  // file and package names
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the application-data folder
  WindowConfig window;     // exactly one, created at start
  UpdaterConfig updater;
  PackageInfo package;
  std::vector<std::string> bundle_icons;
  // The URI the window loads its documents from, and the origin the bridge answers.
  std::string document_origin;  // "sorvane://localhost"
};

const AppConfig& app_config();

// The shell commands open to the page of window "main", as "<part>.<command>": the
// shell's default sets plus the link opener's open, the updater's four and the
// window's destroy. Nothing else — no file access, no process start, no new windows.
const std::vector<std::string>& command_permissions();

bool is_permitted_shell_command(std::string_view name);

}  // namespace sorvane
