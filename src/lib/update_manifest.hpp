// The update manifest at the configured endpoint:
//   {"version", "notes", "pub_date", "platforms": {"linux-x86_64": {"url", "signature"}}}
// where "signature" is the package's minisign signature file, as text or in Base64.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

inline constexpr const char* kUpdatePlatform = "linux-x86_64";

struct UpdateManifest {
  std::string version, notes, date;
  std::string url;        // of the package
  std::string signature;  // the signature file's text
};

// "" and `out` filled, or "json parse error: " and what is wrong. Package addresses must
// be https, or also http when `allow_http` (builds for tests).
std::string parse_update_manifest(std::string_view text, bool allow_http, UpdateManifest& out);

}  // namespace sorvane
