// The maker's signing tool: it keeps the key every shipped copy trusts, and signs only what the
// program would take as it was meant.
#include <gtest/gtest.h>

#include "support.hpp"
#include "util/recovery_code.hpp"
#include "util/whole_file.hpp"

#include <sys/stat.h>

using namespace sorvane;
using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind. Where signing succeeds, the test uses out as the code
// itself, so anything else printed to either stream would spoil it.
struct Answer {
  int status;
  std::string out;  // standard output and error together
};

// The arguments go to the shell as they stand, so callers quote paths and notes themselves. The
// status starts at -1, which no check here takes for success or for a usage error.
Answer sign_tool(const std::string& args) {
  int status = -1;
  std::string out = run(shell_quote(SORVANE_RECOVERY_SIGN) + " " + args + " 2>&1", &status);
  return {status, out};
}

// A file that cannot be read gives an empty text, so the checks of its size fail rather than
// throw.
std::string text_of(const fs::path& file) {
  Result<std::string> text = read_file_bytes(file);
  return text.ok() ? text.value() : "";
}

}  // namespace

TEST(RecoverySign, KeygenKeepsAnExistingKeyUnlessToldToOverwrite) {
  TempDir dir;
  fs::path key = dir.path() / "maker.key";
  Answer made = sign_tool("keygen " + shell_quote(key.string()));
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string first = text_of(key);
  EXPECT_EQ(first.size(), 65u);
  // The mask keeps only the nine permission bits; the key must be readable and writable by its
  // owner and by nobody else.
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // The refusal has to come before anything is written: neither the key nor the second output,
  // k.cpp, may change.
  Answer again = sign_tool("keygen " + shell_quote(key.string()) + " --cpp " + shell_quote((dir.path() / "k.cpp").string()));
  EXPECT_NE(again.status, 0);
  EXPECT_NE(again.out.find("--overwrite"), std::string::npos) << again.out;
  EXPECT_EQ(text_of(key), first) << "the key stays";
  EXPECT_FALSE(fs::exists(dir.path() / "k.cpp"));

  Answer replaced = sign_tool("keygen " + shell_quote(key.string()) + " --overwrite");
  ASSERT_EQ(replaced.status, 0) << replaced.out;
  EXPECT_NE(text_of(key), first);
  // An unreadable file would also differ from the first key, so the size is checked again, and the
  // mode too, since replacing a file can give it a new one.
  EXPECT_EQ(text_of(key).size(), 65u);
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(RecoverySign, CodeRefusesWhatTheProgramCouldNotTakeSayingWhatIsWrong) {
  TempDir dir;
  fs::path key = dir.path() / "maker.key";
  Answer made = sign_tool("keygen " + shell_quote(key.string()));
  ASSERT_EQ(made.status, 0);
  // The output of keygen begins with the public key as 64 hexadecimal digits, the form
  // verify_recovery_code takes below.
  const std::string public_key = made.out.substr(0, 64);
  const std::string k = shell_quote(key.string());

  struct Case {
    const char* what;
    // Passed through the shell, which is why the note with a bar stands in single quotes: bare,
    // the bar would start a pipe.
    std::string args;
    // A piece of the message: either the rule that was broken or the "not: ..." part that repeats
    // the rejected argument.
    std::string says;
  } cases[] = {
      {"a two-digit PIN", "ABCDE-12345 13 2026-12-31", "the PIN must be four digits"},
      {"a five-digit PIN", "ABCDE-12345 12345 2026-12-31", "not: 12345"},
      {"a day written day/month/year", "ABCDE-12345 1234 31/12/2026", "the last day must be a calendar day written YYYY-MM-DD"},
      {"a day that is no calendar day", "ABCDE-12345 1234 2026-02-30", "not: 2026-02-30"},
      {"an installation code that is none", "garbage 1234 2026-12-31", "the installation code must be written XXXXX-XXXXX"},
      {"an installation code with a letter the alphabet leaves out", "ABCDE-1234O 1234 2026-12-31", "not: ABCDE-1234O"},
      {"a note that would split the code's fields", "ABCDE-12345 1234 2026-12-31 'a|b'", "\"|\""},
  };
  for (const Case& c : cases) {
    Answer a = sign_tool("code " + k + " " + c.args);
    EXPECT_EQ(a.status, 2) << c.what;
    EXPECT_NE(a.out.find(c.says), std::string::npos) << c.what << ": " << a.out;
  }

  // What it signs, the program takes: a PIN, or a digest.
  for (const char* pin : {"1234", "03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4"}) {
    // The last day is also the day handed to the check as today, so this covers a code on its
    // final valid day.
    Answer code = sign_tool("code " + k + " ABCDE-12345 " + pin + " 2026-12-31 'for Hala'");
    ASSERT_EQ(code.status, 0) << code.out;
    Result<std::string> taken = verify_recovery_code(code.out, "ABCDE-12345", "2026-12-31", public_key);
    EXPECT_TRUE(taken.ok()) << pin << ": " << taken.message();
  }

  // Its usage names the arguments as the README does.
  Answer usage = sign_tool("code " + k);
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.out.find("recovery-sign code KEY_FILE XXXXX-XXXXX PIN YYYY-MM-DD [NOTE]"), std::string::npos) << usage.out;
  EXPECT_NE(usage.out.find("recovery-sign keygen KEY_FILE [--overwrite]"), std::string::npos) << usage.out;
}
