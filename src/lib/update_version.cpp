// Comparing version numbers.
#include "lib/update_version.hpp"

#include <charconv>
#include <vector>

namespace sorvane {
namespace {

struct Parsed {
  unsigned long long parts[3] = {0, 0, 0};
  // These are views into the text given to `parse`, which must outlive the result.
  std::vector<std::string_view> pre;  // dot-separated identifiers, empty for a release
};

bool is_alnum_or_dash(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<Parsed> parse(std::string_view text) {
  if (text.size() > 64) return std::nullopt;
  Parsed out;
  std::string_view core = text, pre;
  // The first dash splits the text, so later ones belong to the pre-release: "1.0.0-a-b" gives
  // "1.0.0" and "a-b".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    core = text.substr(0, dash);
    pre = text.substr(dash + 1);
    if (pre.empty()) return std::nullopt;
  }
  for (int i = 0; i < 3; ++i) {
    auto dot = core.find('.');
    std::string_view part = i < 2 ? core.substr(0, dot) : core;
    if (i < 2 && dot == std::string_view::npos) return std::nullopt;
    if (!all_digits(part) || (part.size() > 1 && part[0] == '0')) return std::nullopt;
    // The part is known to be digits only, so what can still fail here is a number too large for
    // the type; it is refused, not wrapped.
    if (std::from_chars(part.data(), part.data() + part.size(), out.parts[i]).ec != std::errc()) return std::nullopt;
    if (i < 2) core.remove_prefix(dot + 1);
  }
  while (!pre.empty()) {
    auto dot = pre.find('.');
    std::string_view id = pre.substr(0, dot);
    if (id.empty()) return std::nullopt;
    for (char c : id)
      if (!is_alnum_or_dash(c)) return std::nullopt;
    out.pre.push_back(id);
    if (dot == std::string_view::npos) break;
    pre.remove_prefix(dot + 1);
    // A dot at the end ("1.0.0-beta.") would otherwise end the loop unnoticed.
    if (pre.empty()) return std::nullopt;
  }
  return out;
}

int compare_identifiers(std::string_view a, std::string_view b) {
  bool na = all_digits(a), nb = all_digits(b);
  if (na && nb) {
    // The longer number is the greater, so 9 ranks below 10, which a text comparison would
    // reverse. Nothing is converted, so nothing can overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  }
  if (na != nb) return na ? -1 : 1;  // numeric identifiers rank lower
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  auto pa = parse(a), pb = parse(b);
  if (!pa || !pb) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (pa->parts[i] != pb->parts[i]) return pa->parts[i] < pb->parts[i] ? -1 : 1;
  // With equal numbers, a lone release wins over a pre-release, and two releases are equal; only
  // two pre-releases go on to the loop.
  if (pa->pre.empty() || pb->pre.empty()) return pa->pre.empty() == pb->pre.empty() ? 0 : pa->pre.empty() ? 1 : -1;
  for (size_t i = 0; i < pa->pre.size() && i < pb->pre.size(); ++i)
    if (int c = compare_identifiers(pa->pre[i], pb->pre[i]); c != 0) return c;
  // All shared identifiers are equal here, so the longer list is newer: "1.0.0-beta" comes before
  // "1.0.0-beta.1".
  if (pa->pre.size() == pb->pre.size()) return 0;
  return pa->pre.size() < pb->pre.size() ? -1 : 1;
}

// False also when either text is no version number, so an unreadable version never counts as
// newer.
bool is_newer_version(std::string_view candidate, std::string_view running) {
  auto c = compare_versions(candidate, running);
  return c && *c > 0;
}

// What `parse` accepts starts with a digit, has at most 64 characters and holds only ASCII
// letters, digits, dots and dashes, so it contains no path separator and cannot be "..".
bool is_version_number(std::string_view text) { return parse(text).has_value(); }

}  // namespace sorvane
