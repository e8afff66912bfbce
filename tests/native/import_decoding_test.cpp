// Decoding of imported contact files: the byte sequences that decide between UTF-8,
// UTF-16 and windows-1256, and the two file readers that differ on the mark.
#include <gtest/gtest.h>

#include "commands/import_decoding.hpp"
#include "support.hpp"

#include <fstream>

using namespace sorvane;
using namespace sorvane::test;

namespace {

// Imported bytes are decoded twice over: straight through `decode_import_bytes` with a table of
// these cases, then through a running host that reads a real file. In a case, `error` decides
// which half applies: nullptr means the bytes must decode to `text`, otherwise the message must
// match and `text` is not looked at. The host test rewrites one file between calls and compares
// the import reader with the plain one.
struct Case {
  const char* name;
  std::string bytes;
  std::string text;   // expected text, when it decodes
  const char* error;  // expected message, else nullptr
};

// Bytes are appended one by one so that a 0x00 inside UTF-16 text is kept; a string built from a
// plain literal would end there.
std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int c : bytes) s += static_cast<char>(c);
  return s;
}

// Opening truncates the old content, and the stream closes on return, so the host's next read sees
// exactly these bytes.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace

TEST(ImportDecoding, ByteSequences) {
  // A mark settles the encoding; without one, valid UTF-8 wins and windows-1256 is the fallback.
  // The surrogate pair 3D D8 00 DE reads as D83D DE00, which gives 0x10000 + (0x3D << 10) + 0x200
  // = 0x1F600. In the marked case "abc" is a literal of its own, because \xBF would otherwise take
  // a, b and c as further hex digits.
  const Case cases[] = {
      {"empty file", "", "", nullptr},
      {"plain ASCII", "Ali,0944", "Ali,0944", nullptr},
      {"UTF-8 without mark", "\xD8\xB3\xD9\x84\xD9\x85\xD9\x89", "سلمى", nullptr},
      {"UTF-8 with mark", "\xEF\xBB\xBF" "abc", "abc", nullptr},
      {"mark alone", "\xEF\xBB\xBF", "", nullptr},
      {"mark then invalid UTF-8 is not retried as windows-1256", b({0xEF, 0xBB, 0xBF, 0xC7, 0xE1}), "",
       kBadUtf8Message},
      {"two bytes of a mark are no mark", b({0xEF, 0xBB}), "ï»", nullptr},
      {"UTF-16 LE mark alone", b({0xFF, 0xFE}), "", nullptr},
      {"UTF-16 LE", b({0xFF, 0xFE, 0x41, 0x00, 0x27, 0x06}), "Aا", nullptr},
      {"UTF-16 LE odd last byte dropped", b({0xFF, 0xFE, 0x41, 0x00, 0x42}), "A", nullptr},
      {"UTF-16 LE surrogate pair", b({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "😀", nullptr},
      {"UTF-16 LE unpaired high surrogate", b({0xFF, 0xFE, 0x00, 0xD8, 0x41, 0x00}), "", kBadUtf16Message},
      {"UTF-16 LE high surrogate at the end", b({0xFF, 0xFE, 0x41, 0x00, 0x00, 0xD8}), "", kBadUtf16Message},
      {"UTF-16 LE lone low surrogate", b({0xFF, 0xFE, 0x00, 0xDC}), "", kBadUtf16Message},
      {"UTF-16 BE", b({0xFE, 0xFF, 0x00, 0x41, 0x06, 0x27}), "Aا", nullptr},
      {"UTF-16 BE odd last byte dropped", b({0xFE, 0xFF, 0x06, 0x45, 0x06}), "م", nullptr},
      {"UTF-16 BE unpaired low surrogate", b({0xFE, 0xFF, 0xDC, 0x00, 0x00, 0x41}), "", kBadUtf16Message},
      {"spreadsheet's windows-1256 Arabic", b({0xC7, 0xE1, 0xE3}), "الم", nullptr},
      {"windows-1256 with digits and comma", b({0xD3, 0xE1, 0xE3, 0xEC, 0x2C, 0x30, 0x39}), "سلمى,09", nullptr},
      {"windows-1256 euro sign", b({0x80}), "€", nullptr},
      {"a lone FF is windows-1256", b({0xFF}), "ے", nullptr},
      {"UTF-8 form of a surrogate is not UTF-8", b({0xED, 0xA0, 0x80}), "ي\xC2\xA0€", nullptr},
      {"overlong UTF-8 is not UTF-8", b({0xC0, 0xAF}), "ہ¯", nullptr},
  };
  for (const Case& c : cases) {
    Result<std::string> decoded = decode_import_bytes(c.bytes);
    if (c.error) {
      EXPECT_FALSE(decoded.ok()) << c.name;
      EXPECT_EQ(decoded.message(), c.error) << c.name;
    } else {
      EXPECT_TRUE(decoded.ok()) << c.name << ": " << decoded.message();
      // The value is read only on success, and a failed row does not stop the rows after it.
      if (decoded.ok()) {
        EXPECT_EQ(decoded.value(), c.text) << c.name;
      }
    }
  }
}

TEST(ImportDecoding, ReadersDifferOnlyOnTheMark) {
  TempDir home;
  Devhost host(home.path());
  // In the program's own folder, where the file commands may read without a dialog.
  auto app_data = home.path() / "com.orventa.sorvane-pro";
  std::filesystem::create_directories(app_data);
  auto file = app_data / "contacts.csv";
  write_bytes(file, "\xEF\xBB\xBF" "سلمى,0944");
  auto imported = host.call("read_import_file", {{"filePath", file.string()}});
  ASSERT_TRUE(imported.ok) << imported.error;
  EXPECT_EQ(imported.value, "سلمى,0944");
  // Same file, same bytes: the import reader has dropped the three-byte mark, while this one must
  // return it in front of the text.
  auto text = host.call("read_text_file", {{"filePath", file.string()}});
  ASSERT_TRUE(text.ok) << text.error;
  EXPECT_EQ(text.value, "\xEF\xBB\xBF" "سلمى,0944");

  write_bytes(file, b({0xC7, 0xE1, 0xE3}));
  EXPECT_EQ(host.call("read_import_file", {{"filePath", file.string()}}).value, "الم");
  // The plain reader does not guess: windows-1256 bytes are not UTF-8 text.
  auto refused = host.call("read_text_file", {{"filePath", file.string()}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "stream did not contain valid UTF-8");

  // C7 alone would decode as windows-1256, but the mark before it commits the reader to UTF-8, so
  // the import fails.
  write_bytes(file, b({0xEF, 0xBB, 0xBF, 0xC7}));
  EXPECT_EQ(host.call("read_import_file", {{"filePath", file.string()}}).error, kBadUtf8Message);

  // Both paths lie in the readable folder, so these errors come from the file system itself: one
  // path does not exist, the other is a folder.
  auto missing = host.call("read_import_file", {{"filePath", (app_data / "nope.vcf").string()}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "No such file or directory");
  auto folder = host.call("read_text_file", {{"filePath", app_data.string()}});
  EXPECT_EQ(folder.error, "Is a directory");
}
