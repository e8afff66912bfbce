// Reading minisign keys and signatures, and checking them with libsodium.
#include "lib/update_minisign.hpp"

#include <sodium.h>

#include <fstream>
#include <vector>

namespace sorvane {
namespace {

constexpr std::string_view kFailed = "signature verification failed: ";

// Strict decoding: no character is skipped, not even a space. Because an end pointer is passed,
// libsodium may succeed after stopping early at a foreign character, so the whole text counts as
// Base64 only if `end` reached its last byte.
std::optional<std::string> from_base64(std::string_view text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(length);
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// The lines of `text`, without their line ends; the last one may lack its line feed.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, which must outlive them. A final line feed adds no empty line
  // ("a\nb\n" gives two), but an empty line in between is kept, so the positions the callers index
  // stay true.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);  // as signed: a trusted comment's spaces count
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<SigningKey> key_from_line(std::string_view line) {
  auto raw = from_base64(trimmed(line));
  // 2 bytes of "Ed", 8 of key id and 32 of key make 42. The exact size also keeps the fixed ranges
  // copied below inside the decoded bytes.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return std::nullopt;
  SigningKey key;
  std::copy(raw->begin() + 2, raw->begin() + 10, key.id.begin());
  std::copy(raw->begin() + 10, raw->end(), key.key.begin());
  return key;
}

std::optional<SigningKey> key_from_file_text(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() < 2 || lines[0].substr(0, 19) != "untrusted comment: ") return std::nullopt;
  return key_from_line(lines[1]);
}

}  // namespace

std::optional<SigningKey> parse_signing_key(std::string_view text) {
  text = trimmed(text);
  // `trimmed` leaves line feeds alone, so the two take turns: "\n KEY \n" becomes "KEY \n", then
  // "KEY". Each pass drops at least one character, so the loop ends.
  while (!text.empty() && (text.front() == '\n' || text.back() == '\n')) {
    if (text.front() == '\n') text.remove_prefix(1);
    else text.remove_suffix(1);
    text = trimmed(text);
  }
  // The forms cannot be confused: a key file's text holds a colon and spaces, which strict Base64
  // refuses, and its Base64 decodes to "untrusted comment: " rather than to "Ed".
  if (auto key = key_from_line(text)) return key;
  if (auto key = key_from_file_text(text)) return key;
  if (auto decoded = from_base64(text)) return key_from_file_text(*decoded);
  return std::nullopt;
}

// Everything that can be judged from the signature text and the key is settled before the package
// is opened. Then two signatures must hold under the same key: one over the package or its hash,
// one over the first signature and the trusted comment.
std::string verify_file_signature(const std::filesystem::path& file, std::string_view signature,
                                  const SigningKey& key, std::uint64_t max_bytes) {
  auto lines = lines_of(signature);
  if (lines.size() < 4 || lines[0].substr(0, 19) != "untrusted comment: " ||
      lines[2].substr(0, 17) != "trusted comment: ")
    return std::string(kFailed) + "the signature file is incomplete";
  auto sig = from_base64(trimmed(lines[1]));
  auto global = from_base64(trimmed(lines[3]));
  // 2 bytes of algorithm, 8 of key id and 64 of signature make 74; the pointers taken into `sig`
  // below rely on this size.
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES)
    return std::string(kFailed) + "the signature file is malformed";
  std::string_view algorithm(sig->data(), 2);
  bool prehashed = algorithm == "ED";
  if (!prehashed && algorithm != "Ed") return std::string(kFailed) + "unknown signature algorithm";
  // The id only tells which key was meant, which allows a clearer message for a foreign signature;
  // the proof is the signature check further down.
  if (!std::equal(key.id.begin(), key.id.end(), reinterpret_cast<const unsigned char*>(sig->data() + 2)))
    return "signature from another key: the package was not signed with this program's key";
  const auto* signature_bytes = reinterpret_cast<const unsigned char*>(sig->data() + 10);

  std::ifstream in(file, std::ios::binary);
  if (!in) return std::string(kFailed) + "the package cannot be read";
  std::vector<unsigned char> message;
  crypto_generichash_state hash;
  crypto_generichash_init(&hash, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<char> buffer(1 << 16);
  std::uint64_t total = 0;
  // The last, short read sets the stream's fail state but still delivers bytes, so they are used
  // before the condition is tested again: 70000 bytes arrive as 65536 and then 4464.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    auto got = static_cast<size_t>(in.gcount());
    if (got == 0) break;
    total += got;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    if (prehashed) {
      crypto_generichash_update(&hash, bytes, got);
    } else {
      // Tested before the chunk is appended, so `message` never grows past `max_bytes`; a file of
      // exactly that size passes. The hashed form keeps no more than one buffer in memory and has
      // no such limit.
      if (total > max_bytes) return std::string(kFailed) + "the package is too large";
      message.insert(message.end(), bytes, bytes + got);
    }
  }
  // Reaching the end of the file does not set this state, an I/O error does; without the test, a
  // broken read would be reported as a signature mismatch.
  if (in.bad()) return std::string(kFailed) + "the package cannot be read";
  if (prehashed) {
    // `message` is still empty in this case and now takes the 64-byte hash, so one verification
    // call serves both forms.
    message.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&hash, message.data(), message.size());
  }
  if (crypto_sign_verify_detached(signature_bytes, message.data(), message.size(), key.key.data()) != 0)
    return std::string(kFailed) + "the package does not match its signature";
  // The trusted comment is signed together with the signature itself.
  std::string_view comment = lines[2].substr(17);
  std::vector<unsigned char> signed_comment(signature_bytes, signature_bytes + crypto_sign_BYTES);
  // The order is part of what was signed: the 64 signature bytes, then the comment without its
  // "trusted comment: " prefix.
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()), signed_comment.data(),
                                  signed_comment.size(), key.key.data()) != 0)
    return std::string(kFailed) + "the trusted comment does not match its signature";
  return "";
}

}  // namespace sorvane
