// Checks on what is handed to the system's default handler.
#include "commands/external_targets.hpp"

#include "commands/file_io.hpp"
#include "util/json_text.hpp"

#include <algorithm>
#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

// Decides what may be handed to the system's default handler. A target passes
// check_external_target either as an allowed address, judged by its text alone, or as an absolute
// path to something that exists inside one of the given roots. lies_within settles that
// containment: it resolves links on both sides, then is_within compares whole components. The help
// page and scheme checks look at text only, and help_folders builds paths without touching the
// disk. The functions share no state, so they can be called in any order.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
  return out;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool has_control_character(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Where char is signed, the bytes of UTF-8 Arabic are negative and would count as below 0x20;
    // the cast keeps them allowed.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// Whether `path` is `root` or lies below it, compared component by component.
bool is_within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the empty last component of a trailing separator
    // Whole components are compared, so "/a/bc" is not within "/a/b" although the text begins the
    // same way.
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

bool is_allowed_address(std::string_view url) {
  if (has_control_character(url)) return false;
  size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme = lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//") return false;
    std::string_view host = rest.substr(2);
    return !host.empty() && host.front() != '/' && host.front() != '?' && host.front() != '#' &&
           host.front() != ' ';
  }
  if (scheme == "mailto" || scheme == "tel" || scheme == "whatsapp") return !rest.empty();
  return false;
}

std::string external_target_refusal(std::string_view target) {
  return "لا يُسمح بفتح هذا العنوان: " + echoed(target) +
         " — يُفتح فقط ما يبدأ بـ http أو https أو mailto أو tel أو whatsapp، أو ملف أو مجلد من مجلدات البرنامج";
}

bool lies_within(const fs::path& path, const std::vector<fs::path>& roots) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  if (ec) return false;
  for (const fs::path& root : roots) {
    if (root.empty()) continue;
    fs::path real_root = fs::canonical(root, ec);
    // A root that does not exist cannot be resolved; it is passed over so that the remaining roots
    // still count.
    if (ec) continue;
    if (is_within(resolved, real_root)) return true;
  }
  return false;
}

std::string check_external_target(std::string_view target, const std::vector<fs::path>& roots) {
  if (is_allowed_address(target)) return "";
  if (target.empty() || target.front() != '/' || has_control_character(target))
    return external_target_refusal(target);
  std::error_code ec;
  fs::path resolved = fs::canonical(fs::path(target), ec);  // it must exist, links and all
  if (ec || !lies_within(resolved, roots)) return external_target_refusal(target);
  return "";
}

bool is_help_page_name(std::string_view page) {
  // Without separators or "..", joining the name to a help folder cannot lead out of that folder.
  // Even "a..b" is refused.
  if (page.empty() || page.find("..") != std::string_view::npos || has_control_character(page)) return false;
  return page.find_first_of("/\\:*?\"<>|") == std::string_view::npos;
}

std::vector<fs::path> help_folders(const fs::path& resource_dir, const fs::path& exe_dir) {
  std::vector<fs::path> folders;
  for (const fs::path& base : {resource_dir, exe_dir}) {
    if (base.empty()) continue;
    folders.push_back(base / "resources" / "help");
    folders.push_back(base / "help");
  }
  return folders;
}

// The suffixes go before the length and characters are checked: "TEL:://" loses "://", then ":",
// and comes back as "tel". "http:/" ends in neither, so its slash makes it nothing.
std::optional<std::string> normalize_scheme_name(std::string_view text) {
  std::string name = trim_unicode_space(text);
  auto ends_with = [&](std::string_view suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  while (ends_with("://")) name.resize(name.size() - 3);
  while (ends_with(":")) name.pop_back();
  if (name.empty() || name.size() > 32 || !is_ascii_letter(name.front())) return std::nullopt;
  for (char c : name)
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  return lower(name);
}

}  // namespace sorvane
