// Owner-PIN recovery codes: "<payload>.<signature>", both Base64 (URL-safe alphabet, no
// padding); the signature is Ed25519 over the payload bytes; the payload is
// "recover|<installation code>|<new PIN digest>|<last valid day>|<free text>".
#pragma once

#include "util/status.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The maker's public key as built into the program: 64 hexadecimal characters (white
// space ignored). Defined by a source the build generates from its configuration.
const char* built_in_recovery_key();

// Strict decoding of the URL-safe alphabet without padding: "=" or any other character
// outside the alphabet, a length that leaves a single character, or leftover bits that
// are not zero make it fail.
std::optional<std::string> base64url_decode(std::string_view text);

// Checks a code against this installation, today's date ("YYYY-MM-DD") and the key
// text, in a fixed order; the signature is verified before anything in the payload is
// believed. A last valid day that is not a date is refused. A new-PIN field that is
// not a digest is hashed with the PIN digest, so a PIN is never stored in the clear.
// Gives what to store as the owner's pin_hash, or the first failing check's message.
Result<std::string> verify_recovery_code(std::string_view code, std::string_view installation_code,
                                         std::string_view today, std::string_view key_text);

}  // namespace sorvane
