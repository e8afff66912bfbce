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

// A code that was cut short when it was copied or pasted: its signature part shorter than a
// signature, of the code's alphabet only.
inline constexpr const char* kRecoveryCodeIncomplete =
    "كود الاستعادة ناقص: لم يُلصق كاملاً. انسخي الكود كاملاً من رسالته وألصقيه مرة أخرى";

// Checks a code against this installation, today's date ("YYYY-MM-DD") and the key
// text, in a fixed order; the signature is verified before anything in the payload is
// believed. A last valid day that is not a date is refused. A new-PIN field that is
// not a digest is hashed with the PIN digest, so a PIN is never stored in the clear.
// Gives what to store as the owner's pin_hash, or the first failing check's message.
Result<std::string> verify_recovery_code(std::string_view code, std::string_view installation_code,
                                         std::string_view today, std::string_view key_text);

// What names a code once it is taken: a digest of its payload (the code trimmed as
// verify_recovery_code trims it), the same for every copy of the code; "" for a text that
// is no code.
std::string recovery_code_fingerprint(std::string_view code);

}  // namespace sorvane
