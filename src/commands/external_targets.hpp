// What the program hands to the system's default handler: the addresses and folders
// that open_external accepts, the help documents' names and where they are looked
// for, and URL scheme names as is_protocol_registered reads them. Shared by the
// commands, the desktop shell's navigation guard and the devhost.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// A web, mail, telephone or WhatsApp address: "http://" or "https://" followed by a
// host, or "mailto:", "tel:" or "whatsapp:" followed by something; the scheme in any
// case; no control characters anywhere.
bool is_allowed_address(std::string_view url);

// "" when open_external may hand `target` to the system: an allowed address, or an
// absolute path of an existing file or folder that lies (symbolic links resolved)
// inside one of `roots`. Otherwise the Arabic refusal naming the target.
std::string check_external_target(std::string_view target, const std::vector<std::filesystem::path>& roots);

// Whether `path` (symbolic links resolved as far as it exists) is one of `roots` or
// lies below one of them (also with links resolved).
bool lies_within(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots);

// The refusal text of open_external.
std::string external_target_refusal(std::string_view target);

// A help page name: not empty, no "..", none of / \ : * ? " < > | and no control
// character (a NUL would cut the name short on its way to the default handler).
bool is_help_page_name(std::string_view page);

// The folders searched for help documents, in order: the resource folder's
// "resources/help" and "help" (when it is known), then the same two under the
// program's folder (when it is known).
std::vector<std::filesystem::path> help_folders(const std::filesystem::path& resource_dir,
                                                const std::filesystem::path& exe_dir);

// The scheme name that is_protocol_registered looks up: trimmed, without trailing
// "://" and colons, lower case; nothing when it is not 1 to 32 characters of an ASCII
// letter followed by letters, digits, "+", "-" and ".".
std::optional<std::string> normalize_scheme_name(std::string_view text);

}  // namespace sorvane
