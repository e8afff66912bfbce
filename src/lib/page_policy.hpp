// What the shell and the devhost add to the interface's page when they serve it: the
// content security policy, and the maker's web host that the page reads its news,
// catalogue and online help from. The host is a build setting (SORVANE_MAKER_HOST).
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// The maker's web host compiled into this build: "https://name" or "http://name:port", no path.
std::string_view built_in_maker_host();

// True for "http://" or "https://" followed by a host name or IPv4 address and an optional
// port, nothing else (no path, no user, no query): the only form the policy and page take.
bool is_valid_maker_host(std::string_view host);

// Scripts and styles only from the page's own origin (no inline code), pictures also from
// data: and https addresses and the maker's host, fonts from the page and data:, connections to
// the page's origin and the maker's host, no plugins, frames, base or form targets.
std::string content_security_policy(std::string_view maker_host);

// The served index document with the maker's host as a meta element at the start of its head
// (and `head_extra`, for instance the devhost's bridge script, after it).
std::string with_page_settings(std::string html, std::string_view maker_host, std::string_view head_extra = {});

}  // namespace sorvane
