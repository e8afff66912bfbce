// The served page's policy and its maker's host.
#include "lib/page_policy.hpp"

namespace sorvane {
namespace {

// Plain ASCII ranges, independent of the locale. Quotes, spaces, semicolons and "@" are left out,
// which keeps a host from ending the attribute or the policy directive it is placed in.
bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::string_view built_in_maker_host() { return SORVANE_MAKER_HOST; }

bool is_valid_maker_host(std::string_view host) {
  std::string_view rest;
  if (host.starts_with("https://")) rest = host.substr(8);
  else if (host.starts_with("http://")) rest = host.substr(7);
  else return false;
  size_t colon = rest.find(':');
  std::string_view name = rest.substr(0, colon);
  if (name.empty() || name.front() == '.' || name.front() == '-') return false;
  for (char c : name) {
    if (!is_host_char(c)) return false;
  }
  if (colon == std::string_view::npos) return true;
  std::string_view port = rest.substr(colon + 1);
  // A colon with nothing after it is refused. A path after the port fails the digit test below, as
  // one after a bare name fails is_host_char().
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The host goes into two directives unescaped, so it must already have passed
// is_valid_maker_host(): a space would add a source and a semicolon a directive.
std::string content_security_policy(std::string_view maker_host) {
  std::string host(maker_host);
  return "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data: https: " + host +
         "; font-src 'self' data:; connect-src 'self' " + host +
         "; object-src 'none'; frame-src 'none'; base-uri 'none'; form-action 'none'";
}

std::string with_page_settings(std::string html, std::string_view maker_host, std::string_view head_extra) {
  // The host passed is_valid_maker_host, so it needs no escaping inside the attribute.
  std::string insert = "<meta name=\"sorvane-maker-host\" content=\"" + std::string(maker_host) + "\">";
  // Appended as raw markup, so the caller supplies complete elements.
  insert.append(head_extra);
  size_t at = html.find("<head>");
  // The 6 is the length of "<head>", which puts the insert just inside the tag. A page without
  // that exact tag gets it at the very front.
  if (at == std::string::npos) html.insert(0, insert);
  else html.insert(at + 6, insert);
  return html;
}

}  // namespace sorvane
