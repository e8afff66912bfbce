// Reading the update manifest.
#include "lib/update_manifest.hpp"

#include "lib/update_version.hpp"
#include "util/json_text.hpp"

#include <sodium.h>

namespace sorvane {
namespace {

// Each failure begins with its kind, the page's only guide to its line: "json parse error" (text
// that is no manifest), "manifest version", "manifest platform", "manifest address".
constexpr std::string_view kParseError = "json parse error: ";
constexpr std::string_view kBadVersion = "manifest version: ";
constexpr std::string_view kNoPlatform = "manifest platform: ";
constexpr std::string_view kBadAddress = "manifest address: ";

// The result says whether the field is acceptable, not whether it was there: a missing or null
// optional field gives true and leaves `out` as it was, while a value of another type fails even
// when optional. An empty text passes.
bool text_field(const Json& object, const char* key, std::string& out, bool required) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return !required;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A signature given in Base64 is decoded; one given as the file's text is kept.
std::string signature_text(const std::string& given) {
  if (given.rfind("untrusted comment:", 0) == 0) return given;
  // Decoding never yields more bytes than it reads characters (4 give 3), so this size is enough;
  // `length` then cuts off the unused zero bytes.
  std::string out(given.size(), '\0');
  size_t length = 0;
  // Line breaks and spaces within the Base64 are skipped. With no end pointer given, libsodium
  // fails on any other stray character, and the text is then handed on undecoded.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), given.data(), given.size(),
                        "\r\n ", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return given;
  out.resize(length);
  return out;
}

}  // namespace

std::string parse_update_manifest(std::string_view text, bool allow_http, UpdateManifest& out) {
  // Cleared first, so nothing from an earlier call survives. A failure further down still leaves
  // the fields read before it, so `out` counts only when the result is empty.
  out = UpdateManifest{};
  if (std::string deep = json_nesting_error(text); !deep.empty()) return std::string(kParseError) + deep;
  Json manifest;
  try {
    manifest = Json::parse(text);
  } catch (const Json::parse_error& e) {
    return std::string(kParseError) + reader_message(e);
  }
  if (!manifest.is_object()) return std::string(kParseError) + "the manifest is not an object";
  if (!text_field(manifest, "version", out.version, true) || !is_version_number(out.version))
    return std::string(kBadVersion) + "no version number in \"version\"";
  if (!text_field(manifest, "notes", out.notes, false) || !text_field(manifest, "pub_date", out.date, false))
    return std::string(kParseError) + "\"notes\" and \"pub_date\" must be texts";
  auto platforms = manifest.find("platforms");
  // The order matters: the key is indexed only once `platforms` is known to be an object that
  // contains it.
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(kUpdatePlatform) ||
      !(*platforms)[kUpdatePlatform].is_object())
    return std::string(kNoPlatform) + "no package for " + kUpdatePlatform;
  const Json& platform = (*platforms)[kUpdatePlatform];
  std::string signature;
  if (!text_field(platform, "url", out.url, true) || !text_field(platform, "signature", signature, true))
    return std::string(kParseError) + "the package needs \"url\" and \"signature\"";
  bool https = out.url.rfind("https://", 0) == 0;
  bool http = out.url.rfind("http://", 0) == 0;
  if (!https && !(allow_http && http)) return std::string(kBadAddress) + "the package address must be https";
  out.signature = signature_text(signature);
  return "";
}

}  // namespace sorvane
