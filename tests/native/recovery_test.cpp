// Owner-PIN recovery codes: every check of the code in its order with its text, made
// with real Ed25519 key pairs; and reset_owner_pin and the installation code through
// the devhost, with codes from the signing tool and this build's key file.
#include <gtest/gtest.h>

#include "support.hpp"
#include "util/pin_digest.hpp"
#include "util/recovery_code.hpp"

#include <sodium.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// The digest the interface computes for "1234" (ui/core/pin.ts): the same prefix on both sides.
const std::string kDigest1234 = "1c9596e021af7431c620c5934121a58bbfd3d2a22126d7c63675ed3e920175c5";

// A fresh random pair for each object, so two of them serve as the right signer and a stranger.
// sodium_init must run before keys are made; it returns 1 when already initialised, so only a
// negative result is a failure.
struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  KeyPair() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    crypto_sign_keypair(pk, sk);
  }
  std::string public_hex() const {
    // Two digits for each of the 32 bytes and one place for the terminating zero that
    // sodium_bin2hex writes.
    char hex[2 * sizeof pk + 1];
    sodium_bin2hex(hex, sizeof hex, pk, sizeof pk);
    return hex;
  }
};

// The encoding of both halves of a code: the URL alphabet without "=" padding. The length macro
// counts the terminating zero, so 64 signature bytes ask for 87 places and give 86 characters.
std::string base64url(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // Cuts the terminating zero off, which would otherwise stay in the string and end up inside the
  // code.
  out.resize(out.find('\0'));
  return out;
}

std::string signature_of(const KeyPair& key, const std::string& payload) {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key.sk);
  // Built with an explicit length because a signature may contain zero bytes.
  return std::string(reinterpret_cast<char*>(sig), sizeof sig);
}

// The signature covers the payload's own bytes, not their encoded form. Since any payload can be
// signed, malformed ones too, a test can get past the signature check and reach those on the
// contents.
std::string code_for(const KeyPair& key, const std::string& payload) {
  return base64url(payload) + "." + base64url(signature_of(key, payload));
}

const std::string kInstallation = "K7M2Q-9XD4H";
// Given to the check as its date, and to the devhost as --today, so results do not depend on the
// day the tests are run.
const std::string kToday = "2025-06-15";
const std::string kPinNotFourDigits = "رقم السر في الكود يجب أن يكون 4 أرقام بالضبط";
const std::string kIncomplete = "كود الاستعادة ناقص: لم يُلصق كاملاً. انسخي الكود كاملاً من رسالته وألصقيه مرة أخرى";

}  // namespace

// Most cases spoil one thing in an otherwise good code, so the message received shows which check
// stopped it. Where a code could fail several checks, the expected text fixes which comes first.
TEST(RecoveryCode, ChecksInOrderWithTheirTexts) {
  KeyPair key, other;
  const std::string digest(64, 'a');
  // Five fields divided by bars; the bar at the end leaves the fifth empty. Leaving that bar off
  // makes four fields and adding another makes six, and both counts are refused below.
  auto payload = [&](const std::string& pin, const std::string& day) {
    return "recover|" + kInstallation + "|" + pin + "|" + day + "|";
  };
  const std::string good = code_for(key, payload(digest, "2025-06-20"));
  const std::string good_payload = good.substr(0, good.find('.'));
  const std::string good_signature = good.substr(good.find('.') + 1);
  std::string tampered = good;
  // Position 3 lies in the encoded payload, and the new character is another valid one. Decoding
  // therefore still succeeds (here "j" becomes "A", turning "recover" into "re@over"), and only
  // the signature can catch the change.
  tampered[3] = tampered[3] == 'A' ? 'B' : 'A';

  struct Case {
    const char* what;
    std::string code;
    std::string expect;  // the stored digest, or the message
    // Left empty, it means the public key of the pair that signs the good codes.
    std::string key_text = "";
  };
  // "QR" carries 12 bits: one whole byte and then 0001, which are the leftover bits refused. The
  // key "ab cd" is counted as 4 characters because white space is dropped first, so a key broken
  // over lines still works. The signature cut by 7 keeps 79 of its 86 characters, and one cut to a
  // single character cannot be decoded at all; both must read as an incomplete paste, not as a
  // decoding error. 2025-02-29 fails because 2025 is no leap year.
  const Case cases[] = {
      {"blanks and line breaks around it", "  \n" + good + "\r\n\t", digest},
      {"no full stop", good_payload, "صيغة كود الاستعادة غير صحيحة"},
      {"three parts", good + ".x", "صيغة كود الاستعادة غير صحيحة"},
      {"padding on the payload", good_payload + "=." + good_signature, "فشل فك ترميز الرسالة"},
      {"the standard alphabet", "a+/b." + good_signature, "فشل فك ترميز الرسالة"},
      {"leftover bits that are not zero", "QR." + good_signature, "فشل فك ترميز الرسالة"},
      {"padding on the signature", good + "==", "فشل فك ترميز التوقيع"},
      {"a key of the wrong length", good,
       "مفتاح عام غير صالح: طول بذرة المفتاح الخاص يجب أن يكون 64 محرف hex (الحالي 4)", "ab cd"},
      {"a key that is not hexadecimal", good,
       "مفتاح عام غير صالح: بذرة hex غير صالحة: invalid digit found in string", std::string(64, 'z')},
      {"a key that is no curve point", good, "المفتاح العام المضمّن غير صالح", std::string(64, 'f')},
      {"a key with white space inside", good, digest, key.public_hex().insert(32, " \n ")},
      // A code pasted in part says so, wherever in its signature it was cut.
      {"a short signature", good_payload + "." + base64url(std::string(63, 'x')), kIncomplete},
      {"cut in the signature", good.substr(0, good.size() - 7), kIncomplete},
      {"cut one character after the full stop", good_payload + "." + good_signature.substr(0, 1), kIncomplete},
      {"cut at the full stop", good_payload + ".", kIncomplete},
      {"a long signature", good_payload + "." + base64url(std::string(65, 'x')), "طول التوقيع غير صحيح"},
      // The signature is checked before anything in the payload is believed.
      {"one character of the payload changed", tampered, "كود الاستعادة غير صالح أو مزوّر"},
      {"signed with another key", code_for(other, payload(digest, "2025-06-20")), "كود الاستعادة غير صالح أو مزوّر"},
      {"a payload that is not UTF-8", code_for(key, "recover|\xFF|x|2025-06-20|"), "رسالة الكود غير صالحة"},
      {"four fields", code_for(key, "recover|" + kInstallation + "|" + digest + "|2025-06-20"),
       "هذا ليس كود استعادة صالحاً"},
      {"six fields", code_for(key, payload(digest, "2025-06-20") + "|"), "هذا ليس كود استعادة صالحاً"},
      {"another kind", code_for(key, "Recover|" + kInstallation + "|" + digest + "|2025-06-20|"),
       "هذا ليس كود استعادة صالحاً"},
      {"another installation", code_for(key, "recover|K7M2Q-9XD4J|" + digest + "|2025-06-20|"),
       "هذا الكود مخصّص لجهاز آخر"},
      {"a blank PIN field", code_for(key, payload(" \t ", "2025-06-20")), "رقم السر في الكود فارغ"},
      {"valid up to and including its day", code_for(key, payload(digest, kToday)), digest},
      {"expired yesterday", code_for(key, payload(digest, "2025-06-14")), "انتهت صلاحية هذا الكود"},
      // A last day that is not a date never means "no expiry".
      {"no last day", code_for(key, payload(digest, "")), "هذا ليس كود استعادة صالحاً"},
      {"a last day that is no calendar day", code_for(key, payload(digest, "2025-02-29")), "هذا ليس كود استعادة صالحاً"},
      {"a last day without leading zeros", code_for(key, payload(digest, "2025-6-20")), "هذا ليس كود استعادة صالحاً"},
      {"a last day with a time", code_for(key, payload(digest, "2025-06-20T00:00")), "هذا ليس كود استعادة صالحاً"},
      // A PIN is stored only as its digest.
      {"a plain PIN", code_for(key, payload("1234", "2025-06-20")), kDigest1234},
      {"a digest with blanks around it", code_for(key, payload("  " + digest + " ", "2025-06-20")), digest},
      // Any other PIN than four digits would lock the owner out: the keypad types four.
      {"upper-case hexadecimal is a PIN, and no PIN of four digits",
       code_for(key, payload(std::string(64, 'A'), "2025-06-20")), kPinNotFourDigits},
      {"three digits", code_for(key, payload("123", "2025-06-20")), kPinNotFourDigits},
      {"five digits", code_for(key, payload("12345", "2025-06-20")), kPinNotFourDigits},
      {"Arabic-Indic digits", code_for(key, payload("١٢٣٤", "2025-06-20")), kPinNotFourDigits},
      {"letters", code_for(key, payload("12a4", "2025-06-20")), kPinNotFourDigits},
      {"a short digest", code_for(key, payload(digest.substr(1), "2025-06-20")), kPinNotFourDigits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string key_text = c.key_text.empty() ? key.public_hex() : c.key_text;
    sorvane::Result<std::string> digest = sorvane::verify_recovery_code(c.code, kInstallation, kToday, key_text);
    // Folds both outcomes into one string, so expect can hold a digest for a code that is taken or
    // a message for one that is refused.
    EXPECT_EQ(digest.ok() ? digest.value() : digest.message(), c.expect);
  }
  EXPECT_EQ(sorvane::hash_pin("1234"), kDigest1234);
}

namespace {

// Runs reset_owner_pin through a devhost on its own home directory, with the day fixed. The
// helpers sign codes for that very installation and show the users table in a form in which a
// changed row stands out.
class OwnerPinReset : public ::testing::Test {
 protected:
  // init_db comes before anything else because the tests insert users at once.
  void SetUp() override {
    host = std::make_unique<Devhost>(home.path(), std::vector<std::string>{"--today", kToday});
    ASSERT_TRUE(host->call("init_db").ok);
    db = db_path_for(home.path());
  }
  // A failure is recorded and an empty string returned, so a test goes on and fails at its next
  // check too.
  std::string installation() {
    Reply r = host->call("get_installation_code");
    EXPECT_TRUE(r.ok) << r.error;
    return r.value.is_string() ? r.value.get<std::string>() : "";
  }
  // A code made by the signing tool with this build's private key.
  std::string signed_code(const std::string& pin, const std::string& day) {
    // The installation code is asked of the running devhost each time, so the signed code fits it
    // even after the installation's id has changed. The output is returned whole, with any line
    // break the tool prints.
    int status = -1;
    std::string out = run(shell_quote(SORVANE_RECOVERY_SIGN) + " code " + shell_quote(SORVANE_TEST_RECOVERY_KEY_FILE) +
                              " " + shell_quote(installation()) + " " + shell_quote(pin) + " " + shell_quote(day),
                          &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // Any payload signed with this build's private key (the tool's `code` refuses a bad one).
  std::string signed_payload(const std::string& payload) {
    // The exit status is not looked at here: if signing failed, the tool's output would be no good
    // code and the test would see a different refusal from the one it expects.
    return run(shell_quote(SORVANE_RECOVERY_SIGN) + " payload " + shell_quote(SORVANE_TEST_RECOVERY_KEY_FILE) + " " +
               shell_quote(payload));
  }
  // The stored PIN is "old-" and the id, so a row nobody reset is recognised at sight. ASSERT
  // leaves only this helper, not the test that called it.
  void add_user(const std::string& id, const std::string& role, int active, const std::string& created) {
    Json user = {{"id", id}, {"username", id}, {"display_name", id}, {"pin_hash", "old-" + id},
                 {"role", role}, {"is_active", active}, {"created_at", created}};
    ASSERT_TRUE(host->call("insert_row", {{"collection", "users"}, {"json", user.dump()}}).ok);
  }
  // The third column is 1 once updated_at is set, so a row that was touched shows even if its PIN
  // stayed the same.
  std::string users() { return sqlite(db, "SELECT id, pin_hash, updated_at IS NOT NULL FROM users ORDER BY id"); }

  // Declared before host and so destroyed after it: the devhost is gone before its directory's
  // owner is.
  TempDir home;
  std::unique_ptr<Devhost> host;
  fs::path db;
};

}  // namespace

TEST_F(OwnerPinReset, InstallationCodeIsKeptBesideTheDatabaseNotInIt) {
  std::string code = installation();
  // Digits and capitals without I, L, O and U, five on each side of the hyphen.
  EXPECT_TRUE(std::regex_match(code, std::regex("[0-9A-HJKMNP-TV-Z]{5}-[0-9A-HJKMNP-TV-Z]{5}"))) << code;
  EXPECT_EQ(installation(), code);
  fs::path id_file = home.path() / "com.orventa.sorvane-pro" / "installation_id";
  struct stat st {};
  ASSERT_EQ(stat(id_file.c_str(), &st), 0);
  // Readable and writable by the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A restore replaces every table; the code stays, also across a restart. (An empty
  // data object is refused as no backup now; one empty table empties them all.)
  ASSERT_TRUE(host->call("restore_backup", {{"json", R"({"users":[]})"}}).ok);
  host.reset();  // first: a devhost started meanwhile would hold its input open
  host = std::make_unique<Devhost>(home.path());
  EXPECT_EQ(installation(), code);

  TempDir other;
  Devhost elsewhere(other.path());
  Reply r = elsewhere.call("get_installation_code");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(r.value.get<std::string>(), code) << "another installation has its own code";

  // A new installation (its id gone) gets a new code.
  fs::remove(id_file);
  // The devhost was not restarted after the file was removed, so this also shows that it does not
  // go on answering a code kept in memory.
  EXPECT_NE(installation(), code);
}

TEST_F(OwnerPinReset, ValidCodeSetsOnlyTheOldestActiveOwner) {
  if (std::string(SORVANE_TEST_RECOVERY_KEY_FILE).empty())
    GTEST_SKIP() << "this build checks codes against the maker's key; no private key to sign with";
  // Each of the others fails one condition: b-owner-inactive is older but not active, c-owner is
  // active but newer, and d-manager is the oldest but no owner. Only a-owner is left.
  add_user("a-owner", "owner", 1, "2025-01-02T08:00:00.000Z");
  add_user("b-owner-inactive", "owner", 0, "2025-01-01T08:00:00.000Z");
  add_user("c-owner", "owner", 1, "2025-01-03T08:00:00.000Z");
  add_user("d-manager", "manager", 1, "2024-12-31T08:00:00.000Z");

  const std::string digest = sorvane::hash_pin("5678");
  // Pasted with line breaks around it and used on its last valid day; both must be accepted.
  Reply r = host->call("reset_owner_pin", {{"code", "\n " + signed_code(digest, kToday) + " \n"}});
  ASSERT_TRUE(r.ok) << r.error;
  // The reply is the digest that was stored, not the PIN.
  EXPECT_EQ(r.value, digest);
  EXPECT_EQ(users(), "a-owner|" + digest + "|1\nb-owner-inactive|old-b-owner-inactive|0\n"
                     "c-owner|old-c-owner|0\nd-manager|old-d-manager|0\n");

  // A code carrying the plain PIN stores its digest, the one the login compares.
  r = host->call("reset_owner_pin", {{"code", signed_code("1234", "2025-07-01")}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(sqlite(db, "SELECT pin_hash FROM users WHERE id = 'a-owner'"), kDigest1234 + "\n");
}

TEST_F(OwnerPinReset, RefusedCodesChangeNothing) {
  if (std::string(SORVANE_TEST_RECOVERY_KEY_FILE).empty())
    GTEST_SKIP() << "this build checks codes against the maker's key; no private key to sign with";
  add_user("a-owner", "owner", 1, "2025-01-02T08:00:00.000Z");
  KeyPair stranger;
  struct Case {
    std::string code;
    std::string error;
  };
  // One code that expired yesterday; one properly signed whose last day is a word; one with a good
  // payload but a stranger's signature; and one that is empty.
  const Case cases[] = {
      {signed_code(kDigest1234, "2025-06-14"), "انتهت صلاحية هذا الكود"},
      {signed_payload("recover|" + installation() + "|" + kDigest1234 + "|soon|"), "هذا ليس كود استعادة صالحاً"},
      {code_for(stranger, "recover|" + installation() + "|" + kDigest1234 + "|2025-06-20|"),
       "كود الاستعادة غير صالح أو مزوّر"},
      {"", "صيغة كود الاستعادة غير صحيحة"},
  };
  // The snapshot includes whether updated_at is set, so a refusal that wrote the same PIN again
  // would still be noticed.
  std::string before = users();
  for (const Case& c : cases) {
    Reply r = host->call("reset_owner_pin", {{"code", c.code}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
  EXPECT_EQ(users(), before);

  // With no active owner a good code has nobody to reset.
  ASSERT_TRUE(host->call("update_row", {{"collection", "users"}, {"id", "a-owner"}, {"json", R"({"is_active":0})"}}).ok);
  // Taken again because the update just made may have changed what users() shows; the comparison
  // below must measure the refused reset alone.
  before = users();
  Reply r = host->call("reset_owner_pin", {{"code", signed_code(kDigest1234, kToday)}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "لا يوجد مستخدم مدير لتعيين رقم السر له");
  EXPECT_EQ(users(), before);
}

// A code is taken once: used again it is refused, also after a restart and after a restore of a
// backup made before it was used; each reset by a code leaves its row in the activity log.
TEST_F(OwnerPinReset, ACodeIsTakenOnceAndEachResetIsLogged) {
  if (std::string(SORVANE_TEST_RECOVERY_KEY_FILE).empty())
    GTEST_SKIP() << "this build checks codes against the maker's key; no private key to sign with";
  add_user("a-owner", "owner", 1, "2025-01-02T08:00:00.000Z");
  ASSERT_TRUE(host->call("update_row", {{"collection", "users"}, {"id", "a-owner"}, {"json", R"({"pin_hash":"0000"})"}}).ok);
  const fs::path before = home.path() / "before.json";
  // The path is picked in the save dialog before the command that names it, and picked again below
  // for the devhost started later.
  ASSERT_TRUE(choose_in_save_dialog(*host, before));
  ASSERT_TRUE(host->call("export_backup", {{"filePath", before.string()}, {"exportedAt", "2025-06-15T08:00:00.000Z"}}).ok);

  const std::string taken = "هذا الكود استُخدم من قبل ولا يُقبل مرة ثانية. اطلبي كود استعادة جديداً";
  const std::string code = signed_code(sorvane::hash_pin("5678"), kToday);
  Reply r = host->call("reset_owner_pin", {{"code", code}});
  ASSERT_TRUE(r.ok) << r.error;
  // The time varies from run to run, so only its shape is compared: it starts with 2 and ends with
  // Z. user_id is empty because the reset is made with a code and not by a user.
  const char* const log = "SELECT action, entity_type, entity_id, details, user_id IS NULL, created_at LIKE '2%Z' FROM activity_log";
  EXPECT_EQ(sqlite(db, log), "update|user|a-owner|إعادة تعيين رمز دخول المديرة «a-owner» بكود استعادة|1|1\n");

  // Taken: refused with the PIN left as it is now, however it is pasted, whatever happens since.
  ASSERT_TRUE(host->call("update_row", {{"collection", "users"}, {"id", "a-owner"}, {"json", R"({"pin_hash":"set-since"})"}}).ok);
  auto refused_again = [&](const char* when) {
    SCOPED_TRACE(when);
    // The blanks around the code differ from its first use, so a used code must be recognised by
    // more than the exact text that was pasted.
    Reply again = host->call("reset_owner_pin", {{"code", " \n" + code + "\n"}});
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, taken);
    EXPECT_EQ(sqlite(db, "SELECT pin_hash FROM users WHERE id = 'a-owner'"), "set-since\n");
  };
  refused_again("at once");
  host.reset();
  // Started with the same day, so the code is still within its date and the refusal can come only
  // from its having been used.
  host = std::make_unique<Devhost>(home.path(), std::vector<std::string>{"--today", kToday});
  refused_again("after a restart");
  ASSERT_TRUE(choose_in_save_dialog(*host, before));
  Reply restored = host->call("restore_backup_file", {{"filePath", before.string()}});
  ASSERT_TRUE(restored.ok) << restored.error;
  // The restore brought back the users of the backup, with the PIN they had then, so the marker
  // that refused_again looks for is set anew.
  ASSERT_TRUE(host->call("update_row", {{"collection", "users"}, {"id", "a-owner"}, {"json", R"({"pin_hash":"set-since"})"}}).ok);
  refused_again("after a restore of a backup made before it was used");
  // The backup predates the first reset, so its restore removed that log row, and the refused
  // attempts added none. That the code is still refused shows the memory of used codes does not
  // live in the restored tables.
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM activity_log"), "0\n");

  // Another code works, once, and is logged too.
  r = host->call("reset_owner_pin", {{"code", signed_code(kDigest1234, "2025-06-16")}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(sqlite(db, "SELECT pin_hash FROM users WHERE id = 'a-owner'"), kDigest1234 + "\n");
  // One row, for this reset: the first one's went with the restore.
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM activity_log WHERE entity_id = 'a-owner'"), "1\n");
  struct stat st {};
  // The record of used codes is a file in the data directory beside the installation id, and it
  // has the same owner-only mode.
  ASSERT_EQ(stat((home.path() / "com.orventa.sorvane-pro" / "used_recovery_codes").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
