// Version numbers of packages: "major.minor.patch" with an optional "-pre-release".
#pragma once

#include <optional>
#include <string_view>

namespace sorvane {

// <0, 0 or >0 as `a` is older than, the same as or newer than `b`; nothing when either is
// not a version number. A pre-release ("2.5.0-beta.1") is older than its release.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

// Whether `candidate` is a version number newer than `running`.
bool is_newer_version(std::string_view candidate, std::string_view running);

// Whether `text` is a version number that is also safe as a folder name.
bool is_version_number(std::string_view text);

}  // namespace sorvane
