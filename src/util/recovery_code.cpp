// Verification of owner-PIN recovery codes.
#include "util/recovery_code.hpp"

#include "util/pin_digest.hpp"
#include "util/text.hpp"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace sorvane {
namespace {

// Decides whether a recovery code may set a new owner PIN, and derives a fingerprint that names a
// code. The code is trimmed, cut at its dot and decoded; the signature is then checked over the
// decoded payload bytes, and only after that is the payload cut into fields and its installation,
// new PIN and last day judged. The first failing check returns its message. Splitting keeps empty
// parts, so the number of parts is the number of separators plus one.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

int base64url_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

Status refuse(std::string message) { return Status::failure(std::move(message)); }

}  // namespace

std::optional<std::string> base64url_decode(std::string_view text) {
  // Four characters carry three bytes, so two or three left over carry one or two more; a single
  // one has just six bits, less than a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = base64url_value(c);
    if (v < 0) return std::nullopt;
    // Old bits may fall off the top of the buffer; only the lowest `bits` of it are still waiting
    // to be written.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // "QQ" gives 0x41 and four zero bits and passes; "QR" gives the same byte but leaves 0001 and
  // fails. So two different texts never decode to the same bytes.
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

Result<std::string> verify_recovery_code(std::string_view code, std::string_view installation_code,
                                         std::string_view today, std::string_view key_text) {
  // sodium_init answers 1 when the library is already set up, so only a negative value is a
  // failure and repeated calls are fine.
  if (sodium_init() < 0) return refuse("تعذر تهيئة مكتبة التشفير");

  std::string trimmed = trim_unicode_space(code);
  // The parts are views into `trimmed`, which must outlive them. No dot gives one part and two
  // dots give three; both are refused.
  std::vector<std::string_view> parts = split(trimmed, '.');
  if (parts.size() != 2) return refuse("صيغة كود الاستعادة غير صحيحة");
  std::optional<std::string> payload = base64url_decode(parts[0]);
  if (!payload) return refuse("فشل فك ترميز الرسالة");
  // A signature cut short is a code pasted in part, not a forged one.
  constexpr size_t kSignatureLength = (crypto_sign_BYTES * 8 + 5) / 6;
  // The 64 signature bytes need (512 + 5) / 6 = 86 characters. An empty part counts as cut short
  // too, since all_of holds for no characters.
  if (parts[1].size() < kSignatureLength &&
      std::all_of(parts[1].begin(), parts[1].end(), [](char c) { return base64url_value(c) >= 0; }))
    return refuse(kRecoveryCodeIncomplete);
  std::optional<std::string> signature = base64url_decode(parts[1]);
  if (!signature) return refuse("فشل فك ترميز التوقيع");

  std::string key_hex;
  for (char c : key_text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') key_hex.push_back(c);
  // Counted after the white space is gone, so a key broken over lines passes and the message tells
  // the digits left.
  if (key_hex.size() != 64)
    return refuse("مفتاح عام غير صالح: طول بذرة المفتاح الخاص يجب أن يكون 64 محرف hex (الحالي " +
                  std::to_string(key_hex.size()) + ")");
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  size_t key_length = 0;
  // Without an end pointer sodium_hex2bin fails if it stops before the end of the text, so one
  // wrong character refuses the whole key.
  if (sodium_hex2bin(key, sizeof key, key_hex.data(), key_hex.size(), nullptr, &key_length, nullptr) != 0 ||
      key_length != sizeof key)
    return refuse("مفتاح عام غير صالح: بذرة hex غير صالحة: invalid digit found in string");
  // Not every 32 bytes are a usable curve point, so a mistyped key gets its own message here
  // instead of a failed signature.
  if (crypto_core_ed25519_is_valid_point(key) != 1) return refuse("المفتاح العام المضمّن غير صالح");

  // The verify call takes no signature length and reads crypto_sign_BYTES bytes, so the size must
  // be settled first. Longer signatures end here.
  if (signature->size() != crypto_sign_BYTES) return refuse("طول التوقيع غير صحيح");
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                  reinterpret_cast<const unsigned char*>(payload->data()), payload->size(),
                                  key) != 0)
    return refuse("كود الاستعادة غير صالح أو مزوّر");

  if (!is_well_formed_utf8(*payload)) return refuse("رسالة الكود غير صالحة");
  std::vector<std::string_view> fields = split(*payload, '|');
  // Exactly five fields: a "|" inside the free text would make a sixth and refuse the code.
  if (fields.size() != 5 || fields[0] != "recover") return refuse("هذا ليس كود استعادة صالحاً");
  if (fields[1] != installation_code) return refuse("هذا الكود مخصّص لجهاز آخر");
  std::string new_pin = trim_unicode_space(fields[2]);
  if (new_pin.empty()) return refuse("رقم السر في الكود فارغ");

  // A last valid day that does not read as a date must never count as "no expiry".
  std::optional<long long> last_day = parse_iso_date(fields[3]);
  if (!last_day) return refuse("هذا ليس كود استعادة صالحاً");
  std::optional<long long> now = parse_iso_date(today);
  if (!now) return refuse("تعذر معرفة تاريخ اليوم للتحقق من صلاحية الكود");
  // The last day itself still counts: a code ending today passes, one that ended yesterday does
  // not.
  if (*last_day < *now) return refuse("انتهت صلاحية هذا الكود");

  // The maker's tool sends a digest; anything else is taken as a PIN and stored only
  // as its digest. The login's keypad types exactly four digits, so any other PIN would
  // lock the owner out.
  if (is_pin_hash(new_pin)) return new_pin;
  if (!is_four_digit_pin(new_pin)) return refuse("رقم السر في الكود يجب أن يكون 4 أرقام بالضبط");
  // Either way the caller gets a 64-character digest.
  return hash_pin(new_pin);
}

// Hashes the payload alone and checks no signature, so a fingerprint does not say that
// verify_recovery_code would accept the code.
std::string recovery_code_fingerprint(std::string_view code) {
  if (sodium_init() < 0) return "";
  std::string trimmed = trim_unicode_space(code);
  std::vector<std::string_view> parts = split(trimmed, '.');
  if (parts.size() != 2) return "";
  std::optional<std::string> payload = base64url_decode(parts[0]);
  if (!payload) return "";
  unsigned char hash[32];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(payload->data()), payload->size(), nullptr, 0);
  // Two digits for each of the 32 bytes, and the NUL that sodium_bin2hex writes after them.
  char hex[2 * sizeof hash + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

}  // namespace sorvane
