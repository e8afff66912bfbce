// Detached signatures in the minisign format: a public key is "Ed", an 8-byte key id and
// an Ed25519 key; a signature file holds an untrusted comment line, the signature line
// ("Ed" over the file itself or "ED" over its BLAKE2b-512 hash, the key id, 64 bytes), a
// trusted comment line and the global signature over the signature and that comment.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

struct SigningKey {
  std::array<unsigned char, 8> id{};
  std::array<unsigned char, 32> key{};
};

// A public key in any of its text forms: the Base64 key line, a key file's text (comment
// line and key line), or Base64 of a key file's text. Nothing when it is none of them.
std::optional<SigningKey> parse_signing_key(std::string_view text);

// Checks the signature text `signature` of the file `file` against `key`, reading the file
// as a stream (a legacy signature over the whole file reads at most `max_bytes` of it).
// "" when it holds, else "signature verification failed: " and why.
std::string verify_file_signature(const std::filesystem::path& file, std::string_view signature,
                                  const SigningKey& key, std::uint64_t max_bytes);

}  // namespace sorvane
