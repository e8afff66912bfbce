// PIN digests with libsodium's SHA-256.
#include "util/pin_digest.hpp"

#include <sodium.h>

namespace sorvane {

// Computes the digest of a PIN and tells, by shape alone, whether a text is such a digest or a
// plain four-digit PIN; nothing is shared between calls.
std::string hash_pin(std::string_view pin) {
  std::string input(kPinHashPrefix);
  input.push_back('\0');
  input.append(pin);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    // High half first: byte 0x0A becomes "0a", so 32 bytes give the 64 characters is_pin_hash
    // expects.
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 0xF]);
  }
  return out;
}

bool is_pin_hash(std::string_view value) {
  if (value.size() != 64) return false;
  for (char c : value)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  // Upper-case digits are refused, as hash_pin writes none.
  return true;
}

bool is_four_digit_pin(std::string_view pin) {
  if (pin.size() != 4) return false;
  for (char c : pin)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace sorvane
