// The desktop services through the real core in the devhost: text files, the products
// cache, help pages, external links, URL schemes, file dialogs and restart, plus the
// shell's own commands and where the window may navigate.
#include <gtest/gtest.h>

#include "commands/dispatcher.hpp"
#include "commands/file_access.hpp"
#include "commands/external_targets.hpp"
#include "commands/registry.hpp"
#include "lib/app_config.hpp"
#include "lib/shell_commands.hpp"
#include "support.hpp"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

using namespace sorvane;
using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// Gives the exact bytes for comparison. A file that cannot be opened reads as an empty string, so
// absence has to be checked with fs::exists.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& path, const std::string& text) {
  // Missing parent folders are made here because the command under test makes none.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Fetches what the devhost has noted so far: dialogs shown, targets opened, event listeners,
// restarts and the window's end. The record grows through a test, so checks on it cover all
// earlier calls of that host.
Json records(Devhost& host) { return host.read("devhost_records", Json::object()); }

std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order. Hidden names are listed as well, so a leftover
  // temporary file would show up.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The files of these tests lie in the program's application-data folder, where the
// file commands may go without a dialog.
fs::path app_data(const TempDir& home) { return home.path() / "com.orventa.sorvane-pro"; }

TEST(TextFiles, WriteReplacesTheWholeFileAndCreatesNoFolder) {
  TempDir home;
  Devhost host(home.path());
  auto file = home.path() / "mine" / "export.json";
  // Much longer than the new text, so a write that did not cut the file off would leave x's behind
  // it.
  write_file(file, std::string(5000, 'x'));
  // The write command takes only paths that a save dialog of the same run answered, so this has to
  // come first.
  ASSERT_TRUE(choose_in_save_dialog(host, file));
  ASSERT_TRUE(host.call("write_text_file", {{"filePath", file.string()}, {"content", "سلمى"}}).ok);
  EXPECT_EQ(read_file(file), "سلمى");  // UTF-8, no mark, nothing of the old content
  EXPECT_EQ(host.call("read_text_file", {{"filePath", file.string()}}).value, "سلمى");

  auto nope = home.path() / "mine" / "nope" / "a.json";
  // The path is granted, so the error that follows comes from the missing folder and not from the
  // permission check.
  ASSERT_TRUE(choose_in_save_dialog(host, nope));
  EXPECT_EQ(host.call("write_text_file", {{"filePath", nope.string()}, {"content", "x"}}).error, "No such file or directory");
  EXPECT_FALSE(fs::exists(nope.parent_path()));
  ASSERT_TRUE(choose_in_save_dialog(host, file.parent_path()));
  auto onto_folder = host.call("write_text_file", {{"filePath", file.parent_path().string()}, {"content", "x"}});
  EXPECT_EQ(onto_folder.error, "Is a directory");
}

// Reads and writes follow different rules. A read passes for a path a file dialog answered or one
// inside the program's folders; a write needs a save dialog's answer, even inside those folders.
// Both demand an absolute path.
TEST(TextFiles, OnlyFilesADialogAnsweredOrInsideTheProgramsFolders) {
  TempDir home;
  auto resources = home.path() / "res";
  write_file(resources / "help" / "index.html", "<html></html>");
  Devhost host(home.path(), {"--resource-dir", resources.string()});
  ASSERT_TRUE(host.call("init_db").ok);
  auto outside = home.path() / "elsewhere";
  fs::create_directories(outside);
  auto chosen = outside / "chosen.json";
  auto backups = app_data(home) / "Backups";
  fs::create_directories(backups);
  // The dialog answers one path outside; it may then be written and read, and only it.
  ASSERT_TRUE(host.call("devhost_answer_dialog", {{"json", to_json_text(chosen.string())}}).ok);
  // The queued answer is used up by the next dialog command, and the kind of that dialog decides
  // what the path may then be used for.
  ASSERT_EQ(host.call("save_backup_dialog", {{"defaultName", "x.json"}}).value, chosen.string());
  // A file dialog's folder is not a file: choosing it grants nothing.
  ASSERT_TRUE(host.call("devhost_answer_dialog", {{"json", to_json_text(outside.string())}}).ok);
  ASSERT_EQ(host.call("choose_folder", {{"title", "x"}}).value, outside.string());
  // By its text a path through this link lies inside the data folder, while the file it reaches
  // lies outside. The check has to follow the link to tell.
  fs::create_directory_symlink(outside, app_data(home) / "link-out");
  // Files the program's folders hold, which may be read without a dialog.
  for (const fs::path& file : {app_data(home) / "export.json", backups / "manual.json", resources / "help" / "notes.txt"})
    write_file(file, "{}");

  const std::string not_allowed = "the path was not chosen in a file dialog and lies outside the program's folders: ";
  const std::string not_answered = "the path was not answered by a save dialog of this run: ";
  struct Case {
    std::string path;
    std::string refusal;  // of the reads; "" when they are allowed
    // The default lets the read-only and refused rows leave this value out.
    bool written = false;  // writes go only to what a dialog answered
  };
  // Several rows defeat a plain text comparison: "chosen.json.bak" begins with the granted path,
  // "/./" spells the granted file differently, and ".." starts inside the data folder but leaves
  // it.
  const Case cases[] = {
      {chosen.string(), "", true},
      {(outside / "." / "chosen.json").string(), "", true},  // the same file, written another way
      {(app_data(home) / "export.json").string(), ""},
      {(backups / "manual.json").string(), ""},
      {(resources / "help" / "notes.txt").string(), ""},
      {(outside / "other.json").string(), not_allowed + (outside / "other.json").string()},
      {outside.string() + "/chosen.json.bak", not_allowed + outside.string() + "/chosen.json.bak"},
      {(app_data(home) / ".." / "beside.txt").string(), not_allowed + (app_data(home) / ".." / "beside.txt").string()},
      {(app_data(home) / "link-out" / "x.txt").string(), not_allowed + (app_data(home) / "link-out" / "x.txt").string()},
      // A relative path would land wherever the program was started.
      {"../beside.txt", "the path is not absolute: ../beside.txt"},
      {"beside.txt", "the path is not absolute: beside.txt"},
      {"", "the path is not absolute: "},
      {"~/beside.txt", "the path is not absolute: ~/beside.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The write comes first on purpose: chosen.json does not exist until it has run, and the two
    // reads then need it.
    for (const char* cmd : {"write_text_file", "read_text_file", "read_import_file"}) {
      Json args = {{"filePath", c.path}};
      const bool write = std::string(cmd) == "write_text_file";
      if (write) args["content"] = "سطر";
      auto r = host.call(cmd, args);
      if (write && !c.written) {
        // rfind from position 0 is a "starts with" test. Relative paths get the same message from
        // all three commands; for the other rows a write is refused for the missing save dialog,
        // even where a read is allowed.
        bool relative = c.refusal.rfind("the path is not absolute", 0) == 0;
        EXPECT_EQ(r.error, relative ? c.refusal : not_answered + c.path) << cmd;
      } else if (c.refusal.empty()) {
        EXPECT_TRUE(r.ok) << cmd << ": " << r.error;
      } else {
        EXPECT_EQ(r.error, c.refusal) << cmd;
      }
    }
  }
  EXPECT_EQ(read_file(chosen), "سطر");
  // Readable without a dialog, yet the refused write left its content alone.
  EXPECT_EQ(read_file(app_data(home) / "export.json"), "{}");
  // A file an open dialog answered may be read, never written over.
  auto opened = outside / "contacts.vcf";
  write_file(opened, "BEGIN:VCARD");
  ASSERT_TRUE(host.call("devhost_answer_dialog", {{"json", to_json_text(opened.string())}}).ok);
  // The same kind of queued answer as before, but taken by an open dialog, so it grants reading
  // and not writing.
  ASSERT_EQ(host.call("open_import_dialog").value, opened.string());
  EXPECT_TRUE(host.call("read_import_file", {{"filePath", opened.string()}}).ok);
  EXPECT_EQ(host.call("write_text_file", {{"filePath", opened.string()}, {"content", "x"}}).error, not_answered + opened.string());
  EXPECT_EQ(read_file(opened), "BEGIN:VCARD");
  // These are the places where the refused writes would have landed; x.txt is where the path
  // through link-out leads.
  EXPECT_FALSE(fs::exists(outside / "other.json"));
  EXPECT_FALSE(fs::exists(home.path() / "beside.txt"));
  EXPECT_FALSE(fs::exists(outside / "x.txt"));
}

// The backup folder is one the owner picked in a folder dialog of this run (or the default),
// whichever command sets it; and of what lies in it, only the program's own backups are read
// without a dialog, whatever folder a restored file or an older version left in the setting.
TEST(TextFiles, TheBackupFolderIsPickedInADialogAndOnlyItsBackupsAreRead) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  const fs::path fallback = app_data(home) / "Backups";
  // Asks the running program each time, so it shows what is in effect and not what a test last
  // sent.
  auto backup_dir = [&] { return host.read("get_data_paths", Json::object())["backup_dir"]; };
  const std::string refusal = "اختاري مجلد النسخ الاحتياطي من نافذة اختيار المجلد؛ لم يُختر هذا المجلد منها: ";
  const std::string not_allowed = "the path was not chosen in a file dialog and lies outside the program's folders: ";
  const std::string by_hand = "backup_dir is set with set_backup_dir";
  const std::string setting_row = R"({"key": "backup_dir", "value": "/"})";

  // Without a dialog no command takes another folder; the default (or no setting) is taken.
  EXPECT_EQ(host.call("set_backup_dir", {{"dir", "/"}}).error, refusal + "/");
  // The spaces are trimmed before the check, so the message names "/etc" and not " /etc ".
  EXPECT_EQ(host.call("set_setting", {{"key", "backup_dir"}, {"value", " /etc "}}).error, refusal + "/etc");
  // The generic row commands refuse this key outright, so they cannot be used to go around the
  // folder check.
  EXPECT_EQ(host.call("insert_row", {{"collection", "application_settings"}, {"json", setting_row}}).error, by_hand);
  EXPECT_EQ(host.call("bulk_insert", {{"collection", "application_settings"}, {"json", "[" + setting_row + "]"}}).error,
            by_hand);
  EXPECT_EQ(backup_dir(), fallback.string());
  // The default folder needs no dialog, and a trailing slash does not make it a different folder.
  EXPECT_TRUE(host.call("set_backup_dir", {{"dir", fallback.string() + "/"}}).ok);
  EXPECT_TRUE(host.call("set_setting", {{"key", "backup_dir"}, {"value", ""}}).ok);
  EXPECT_EQ(host.call("read_text_file", {{"filePath", "/etc/passwd"}}).error, not_allowed + "/etc/passwd");

  // A folder the dialog answered is taken by either command.
  const fs::path picked = home.path() / "mine" / "backups";
  fs::create_directories(picked);
  ASSERT_TRUE(choose_in_folder_dialog(host, picked));
  // One dialog answer serves both commands. The slash added here still matches the folder as the
  // dialog gave it.
  ASSERT_TRUE(host.call("set_setting", {{"key", "backup_dir"}, {"value", picked.string() + "/"}}).ok);
  ASSERT_TRUE(host.call("set_backup_dir", {{"dir", picked.string()}}).ok);
  EXPECT_EQ(backup_dir(), picked.string());

  // In it, only the program's backups are read, never another file, one in a sub-folder, or a
  // backup's name linked elsewhere.
  const std::string backup = R"({"app": "sorvane-pro", "version": 1, "data": {"users": [{"id": "u1", "username": "a",
      "display_name": "a", "pin_hash": "1234", "role": "owner", "is_active": 1, "created_at": "2025-01-01"}]}})";
  write_file(home.path() / "secret.txt", "secret");
  // All these files get the same valid backup text, so a refusal can come only from the name or
  // the sub-folder, not from the content.
  for (const char* name : {"sorvane_pro_backup_1750000000.json", "sorvane_pro_before_update_1750000001.json", "notes.txt",
                           "sorvane_pro_backup_x.json", "sorvane_pro_backup_1.json.bak", "sub/sorvane_pro_backup_1.json"})
    write_file(picked / name, backup);
  // The name fits the pattern for backups but the file behind it does not belong to the folder, so
  // a check of the name alone would let the secret out.
  fs::create_symlink(home.path() / "secret.txt", picked / "sorvane_pro_backup_2.json");
  struct Case {
    const char* name;
    bool read;
  };
  // The prefix must be followed by digits and then ".json" at the end: "backup_1750000000.json"
  // passes, "backup_x.json" and "backup_1.json.bak" do not.
  const Case cases[] = {
      {"sorvane_pro_backup_1750000000.json", true}, {"sorvane_pro_before_update_1750000001.json", true},
      {"notes.txt", false},                         {"sorvane_pro_backup_x.json", false},
      {"sorvane_pro_backup_1.json.bak", false},     {"sub/sorvane_pro_backup_1.json", false},
      {"sorvane_pro_backup_2.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (picked / c.name).string();
    // Both commands must agree on each file, so the rule cannot hold for one way of reading and
    // fail for the other.
    test::Reply text = host.call("read_text_file", {{"filePath", path}});
    test::Reply look = host.call("inspect_backup_file", {{"filePath", path}});
    if (c.read) {
      EXPECT_EQ(text.value, backup);
      ASSERT_TRUE(look.ok) << look.error;
      // The answer is JSON text inside a string, hence the second parse.
      EXPECT_EQ(Json::parse(look.value.get<std::string>())["verdict"], "backup");
    } else {
      EXPECT_EQ(text.error, not_allowed + path);
      EXPECT_EQ(look.error, not_allowed + path);
    }
  }

  // A setting of "/" that the program did not take (a restored file's, an older version's)
  // opens nothing of the system's.
  sqlite(db_path_for(home.path()), "UPDATE application_settings SET value = '/' WHERE key = 'backup_dir'");
  // The setting is reported as stored, so the refusals below show that reading does not rely on
  // the setting alone. Everything lies under "/", so a simple "inside the backup folder" test
  // would allow both files.
  EXPECT_EQ(backup_dir(), "/");
  for (const char* path : {"/etc/passwd", "/etc/hostname"}) {
    EXPECT_EQ(host.call("read_text_file", {{"filePath", path}}).error, not_allowed + path);
    EXPECT_EQ(host.call("inspect_backup_file", {{"filePath", path}}).error, not_allowed + path);
  }
}

TEST(TextFiles, TheDatabaseAndItsCompanionFilesAreNeverWrittenAsText) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto db = db_path_for(home.path());
  // A known row, read back at the end to show that the database still holds its data.
  ASSERT_TRUE(host.call("insert_row", {{"collection", "customers"}, {"json", R"({"id":"c1","name":"Hala","created_at":"t"})"}}).ok);
  // A harmless-looking name for the same file; writing through it would overwrite the database.
  fs::create_symlink(db, app_data(home) / "link-to-db");
  // Even a save dialog that answered the database's own name grants no write to it.
  ASSERT_TRUE(host.call("devhost_answer_dialog", {{"json", to_json_text(db.string())}}).ok);
  ASSERT_EQ(host.call("save_backup_dialog", {{"defaultName", "x.json"}}).value, db.string());

  const std::string refusal = "the database's own files cannot be written as text: ";
  // The suffixes are those SQLite gives its log, shared-memory and rollback files. The last two
  // paths reach the database by another spelling and by the link.
  for (const std::string& path : {db.string(), db.string() + "-wal", db.string() + "-shm", db.string() + "-journal",
                                  (db.parent_path() / "." / db.filename()).string(),
                                  (app_data(home) / "link-to-db").string()}) {
    SCOPED_TRACE(path);
    // Each path gets its own dialog answer, so the refusal comes from the rule for database files
    // and not from a missing grant.
    ASSERT_TRUE(choose_in_save_dialog(host, path));
    EXPECT_EQ(host.call("write_text_file", {{"filePath", path}, {"content", "{}"}}).error, refusal + path);
  }
  // Prints "ok" only when SQLite finds the file's structure intact.
  EXPECT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok\n");
  EXPECT_EQ(sqlite(db, "SELECT name FROM customers WHERE id = 'c1'"), "Hala\n");
}

TEST(TextFiles, TheProgramsOwnFilesAreNeverWrittenEvenWhenADialogAnsweredThem) {
  TempDir home;
  auto resources = home.path() / "res";
  write_file(resources / "help" / "index.html", "<html></html>");
  Devhost host(home.path(), {"--resource-dir", resources.string()});
  ASSERT_TRUE(host.call("init_db").ok);
  // Kept as text and compared again at the end, after all write attempts.
  const std::string code = host.call("get_installation_code").value.dump();
  const fs::path id_file = app_data(home) / "installation_id";
  ASSERT_TRUE(fs::exists(id_file));
  // The bytes are kept as well, so even a rewrite that left the code the same would be noticed.
  const std::string id_bytes = read_file(id_file);
  const std::string own = sorvane::kOwnFilesRefusal;
  struct Case {
    fs::path path;
    bool written;
  };
  // db_location.txt and webview/x.json do not exist when they are tried, so refusal goes by the
  // place and name, not by there being something to overwrite.
  const Case cases[] = {
      {id_file, false},  // over it the installation code changed, and a recovery code stopped matching
      {app_data(home) / "db_location.txt", false},
      {app_data(home) / "webview" / "x.json", false},
      {resources / "help" / "index.html", false},
      {app_data(home) / "Backups" / "manual.json", true},  // the backups' folder is the owner's
      {home.path() / "mine.json", true},
  };
  // Both folders must exist: the write commands create none, and a missing folder would give
  // another error than the one expected.
  fs::create_directories(app_data(home) / "webview");
  fs::create_directories(app_data(home) / "Backups");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Two commands write to a chosen path, and both have to keep the same rule. The dialog is
    // answered anew for each of them.
    for (const char* cmd : {"write_text_file", "export_backup"}) {
      ASSERT_TRUE(choose_in_save_dialog(host, c.path));
      Json args = {{"filePath", c.path.string()}};
      if (std::string(cmd) == "write_text_file") args["content"] = "{}";
      else args["exportedAt"] = "2025-06-30T10:00:00.000Z";
      auto r = host.call(cmd, args);
      // In the refusal the path stands between U+2066 and U+2069, the Unicode marks that isolate a
      // left-to-right run, so that it displays in order within right-to-left text.
      if (c.written) EXPECT_TRUE(r.ok) << cmd << ": " << r.error;
      else EXPECT_EQ(r.error, own + "\u2066" + c.path.string() + "\u2069" + sorvane::kOwnFilesAdvice) << cmd;
    }
  }
  EXPECT_EQ(read_file(id_file), id_bytes);
  EXPECT_EQ(read_file(resources / "help" / "index.html"), "<html></html>");
  EXPECT_FALSE(fs::exists(app_data(home) / "db_location.txt"));
  // The unchanged code ties the file check to what the user sees.
  EXPECT_EQ(host.call("get_installation_code").value.dump(), code);
}

TEST(TextFiles, OnlyRegularFilesUpToTheSizeCapAreRead) {
  TempDir home;
  Devhost host(home.path());
  fs::create_directories(app_data(home));
  auto fifo = app_data(home) / "contacts.vcf";
  // Opening a pipe for reading normally waits for a writer, and none ever comes here. The refusal
  // therefore has to be made without such a wait.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto huge = app_data(home) / "huge.csv";
  { std::ofstream(huge) << ""; }
  // One byte over the limit: 1024 MiB is 1,073,741,824 bytes and the file has 1,073,741,825. The
  // empty file is made first because resizing needs an existing one.
  fs::resize_file(huge, (std::uintmax_t{1} << 30) + 1);  // sparse: takes no space
  // A device, as the open dialog could answer it.
  ASSERT_TRUE(host.call("devhost_answer_dialog", {{"json", "\"/dev/zero\""}}).ok);
  // The device lies outside the program's folders, so without this grant the path check would
  // answer before the file's type was looked at.
  ASSERT_EQ(host.call("open_import_dialog").value, "/dev/zero");
  struct Case {
    fs::path path;
    std::string error;
  };
  // A named pipe used to block the core for good (and every request behind it); a
  // device to be read until memory ran out.
  const Case cases[] = {
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {huge, "the file is larger than 1024 MiB"},
      {app_data(home), "Is a directory"},
  };
  // The other paths lie in the data folder, where reading is allowed, so each error is about the
  // kind or size of the file.
  for (const Case& c : cases)
    for (const char* cmd : {"read_text_file", "read_import_file"})
      EXPECT_EQ(host.call(cmd, {{"filePath", c.path.string()}}).error, c.error) << cmd << " " << c.path;
  // The host was never held up: it still answers.
  EXPECT_TRUE(host.call("get_data_paths").ok);
}

TEST(TextFiles, AFailedWriteLeavesTheEarlierFileWhole) {
  TempDir home;
  auto folder = home.path() / "mine";
  auto file = folder / "backup.json";
  write_file(file, "the earlier backup");
  // A file-size limit makes the write fail half way, as a full disk would.
  auto request = [](int id, const char* cmd, const Json& args) {
    return Json{{"id", id}, {"cmd", cmd}, {"args", args}}.dump() + "\n";
  };
  // All three requests go to one process, because the save dialog's grant holds for that run.
  write_file(home.path() / "requests",
             request(1, "devhost_answer_dialog", {{"json", Json(file.string()).dump()}}) +
                 request(2, "save_backup_dialog", {{"defaultName", "backup.json"}}) +
                 request(3, "write_text_file", {{"filePath", file.string()}, {"content", std::string(100 * 1024, 'y')}}));
  // The limit of 32 blocks of 1024 bytes is 32 KiB, well under the 100 KiB to be written. Going
  // over it normally kills the process with SIGXFSZ; the trap makes the signal ignored, which exec
  // passes on, so the write returns an error instead.
  std::string answers = run("bash -c " + shell_quote("trap '' XFSZ; ulimit -f 32; exec " + std::string(SORVANE_DEVHOST) +
                                                     " --data-home " + shell_quote(home.path().string()) + " --stdio") +
                            " < " + shell_quote((home.path() / "requests").string()) + " 2>&1");
  // Matches the answer by its id, since the two earlier requests are answered in the same output.
  EXPECT_NE(answers.find(R"({"error":"File too large","id":3})"), std::string::npos) << answers;
  // Holds only if the new text does not go straight into the existing file, whose content would be
  // lost before the write failed.
  EXPECT_EQ(read_file(file), "the earlier backup");
  // No temporary file is left beside it.
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"backup.json"}));
}

TEST(ProductsCache, NullUntilSavedThenExactlyTheText) {
  TempDir home;
  Devhost host(home.path());
  auto before = host.call("load_products_cache");
  ASSERT_TRUE(before.ok) << before.error;
  // No saved cache is a normal state: the call succeeds with null, which differs from an empty
  // text and from an error.
  EXPECT_TRUE(before.value.is_null());
  // Deliberately broken JSON: the cache is kept as plain text, and a save or load that parsed it
  // would fail here.
  const std::string text = "{\"fetchedAt\":\"2027-01-02\", \"manifest\": not even json ✂️";
  ASSERT_TRUE(host.call("save_products_cache", {{"json", text}}).ok);
  EXPECT_EQ(host.call("load_products_cache").value, text);
  auto cache = home.path() / "com.orventa.sorvane-pro" / "products-cache.json";
  EXPECT_EQ(read_file(cache), text);

  // Neither byte can occur in valid UTF-8, so the load must report an error and not hand over
  // damaged text.
  write_file(cache, "\xFF\xFE");
  EXPECT_EQ(host.call("load_products_cache").error, "تعذر قراءة كاش المنتجات: stream did not contain valid UTF-8");
  fs::remove(cache);
  // A folder under the cache's name makes the save fail on any account, without relying on file
  // permissions.
  fs::create_directory(cache);
  EXPECT_EQ(host.call("save_products_cache", {{"json", "{}"}}).error, "تعذر حفظ كاش المنتجات: Is a directory");
}

TEST(OpenHelp, PageNames) {
  TempDir home;
  auto resources = home.path() / "res";
  write_file(resources / "help" / "index.html", "<html></html>");
  write_file(resources / "help" / "01.html", "<html></html>");
  Devhost host(home.path(), {"--resource-dir", resources.string()});
  struct Case {
    // A std::string and not a C string, because two cases contain a NUL. Their lengths are given
    // explicitly: "index.html", the NUL and ".desktop" make 10 + 1 + 8 = 19.
    std::string page;
    bool refused;
  } cases[] = {
      {"index.html", false}, {"01.html", false}, {"", true},        {"..", true},        {"..html", true},
      {"a/01.html", true},   {"a\\b", true},     {"c:01.html", true}, {"*.html", true},   {"01?.html", true},
      {"\"01\"", true},      {"<01>", true},     {"01|02", true},     {"help/../01.html", true},
      // A NUL would cut the name short on its way to the handler; no control character passes.
      {std::string("\0", 1), true}, {std::string("index.html\0.desktop", 19), true}, {"index.html\n", true},
      {"01.html\x7f", true}, {"\x1b[0m01.html", true},
  };
  for (const Case& c : cases) {
    auto r = host.call("open_help", {{"page", c.page}});
    if (c.refused) {
      // The refused name is repeated in full in the message, including any control characters.
      EXPECT_EQ(r.error, std::string("اسم صفحة المساعدة غير صالح: ") + c.page) << c.page;
    } else {
      EXPECT_TRUE(r.ok) << c.page << ": " << r.error;
    }
  }
  // Only the valid names reached the system's handler, with their found paths.
  EXPECT_EQ(records(host)["opened"],
            (Json{(resources / "help" / "index.html").string(), (resources / "help" / "01.html").string()}));
}

TEST(OpenHelp, SearchesTheResourceFolderThenTheProgramFolder) {
  TempDir home;
  auto resources = home.path() / "res";
  auto exe = home.path() / "bin";
  fs::create_directories(resources);
  // The page is placed in the program folder alone, so it can be found only after the resource
  // folder has been searched without success.
  write_file(exe / "help" / "01.html", "<html></html>");
  Devhost host(home.path(), {"--resource-dir", resources.string(), "--exe-dir", exe.string()});
  ASSERT_TRUE(host.call("open_help", {{"page", "01.html"}}).ok);
  EXPECT_EQ(records(host)["opened"], (Json{(exe / "help" / "01.html").string()}));

  auto missing = host.call("open_help", {{"page", "07.html"}});
  // The message lists the four places in search order: in each base folder first "resources/help",
  // then "help", with the resource folder before the program folder.
  EXPECT_EQ(missing.error, "ملف المساعدة غير موجود. تم البحث في: " + (resources / "resources/help/07.html").string() +
                               " | " + (resources / "help/07.html").string() + " | " +
                               (exe / "resources/help/07.html").string() + " | " + (exe / "help/07.html").string());
}

TEST(OpenHelp, TheShippedIndexAndEveryPageExist) {
  fs::path help = fs::path(SORVANE_TEST_SOURCE_DIR) / ".." / ".." / "resources" / "help";
  EXPECT_TRUE(fs::is_regular_file(help / "index.html"));
  for (int page = 1; page <= 21; ++page) {
    char name[16];
    // Pads to two digits, so page 1 is "01.html". The longest name, with its end mark, takes 8 of
    // the 16 bytes.
    std::snprintf(name, sizeof name, "%02d.html", page);
    // A missing page reads as an empty text and fails both searches below, so no separate
    // existence check is needed.
    std::string text = read_file(help / name);
    EXPECT_NE(text.find("lang=\"ar\""), std::string::npos) << name;
    EXPECT_NE(text.find("dir=\"rtl\""), std::string::npos) << name;
  }
}

TEST(OpenExternal, AllowList) {
  TempDir home;
  auto resources = home.path() / "res";
  auto data = home.path() / "com.orventa.sorvane-pro";
  auto elsewhere = home.path() / "elsewhere";
  write_file(resources / "help" / "02.html", "x");
  // The targets are made beforehand because a path that does not exist is refused, whatever folder
  // it is in.
  write_file(data / "Backups" / "sorvane_pro_backup_1.json", "{}");
  write_file(elsewhere / "secret.txt", "x");
  write_file(elsewhere / "mybackups" / "b.json", "{}");
  fs::create_directory_symlink(elsewhere, data / "link-out");
  Devhost host(home.path(), {"--resource-dir", resources.string()});
  ASSERT_TRUE(host.call("init_db").ok);

  struct Case {
    std::string target;
    bool allowed;
  };
  std::vector<Case> cases = {
      {"https://wa.me/963944000111?text=%D9%85%D8%B1%D8%AD%D8%A8%D8%A7", true},
      {"http://orventa.example/help/", true},
      {"HTTPS://orventa.example/", true},
      {"mailto:support@orventa.example?subject=x", true},
      {"tel:+963944000111", true},
      {"whatsapp://send?phone=963944000111", true},
      {data.string(), true},                                            // the data folder
      {(data / "Backups").string(), true},                              // the default backup folder
      {(data / "Backups" / "sorvane_pro_backup_1.json").string(), true},
      {(resources / "help" / "02.html").string(), true},                // a help page
      {"", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://orventa.example/", false},
      {"smb://server/share", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"http:orventa.example", false},
      {"https://orventa.example/\n--evil", false},
      {"mailto:", false},
      {"/etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"Backups", false},                                               // relative
      {(data / "Backups" / "missing.json").string(), false},            // must exist
      {(data / ".." / "elsewhere" / "secret.txt").string(), false},     // climbs out
      {(data / "link-out" / "secret.txt").string(), false},             // a link out of the folder
      {(elsewhere / "mybackups").string(), false},                      // not the backup folder (yet)
  };
  // Collects the accepted targets in order. The comparison at the end then also proves that no
  // refused one was passed on to be opened.
  std::vector<std::string> opened;
  for (const Case& c : cases) {
    auto r = host.call("open_external", {{"url", c.target}});
    if (c.allowed) {
      EXPECT_TRUE(r.ok) << c.target << ": " << r.error;
      opened.push_back(c.target);
    } else {
      // The expected message is built by the program's own function, so this checks which targets
      // are refused and not how the refusal is worded.
      EXPECT_EQ(r.error, external_target_refusal(c.target)) << c.target;
    }
  }
  // A chosen backup folder outside the data folder becomes openable.
  ASSERT_TRUE(choose_in_folder_dialog(host, elsewhere / "mybackups"));
  // The same folder was refused in the table above; now that it was picked and set, files in it
  // may be opened. The spaces around the value are trimmed.
  ASSERT_TRUE(host.call("set_setting", {{"key", "backup_dir"}, {"value", "  " + (elsewhere / "mybackups").string() + " "}}).ok);
  EXPECT_TRUE(host.call("open_external", {{"url", (elsewhere / "mybackups" / "b.json").string()}}).ok);
  opened.push_back((elsewhere / "mybackups" / "b.json").string());
  // A relative setting counts as unset, as for the automatic backup: it widens nothing.
  std::filesystem::path relative = std::filesystem::current_path() / "sorvane-relative-backups";
  // The folder and its file really exist under the working directory, so the refusal below cannot
  // be put down to a missing target.
  std::filesystem::create_directories(relative);
  std::ofstream(relative / "b.json") << "{}";
  // The setting is accepted, but a relative value names no folder for the check. The target itself
  // is given as an absolute path, so only the setting is in question.
  ASSERT_TRUE(host.call("set_setting", {{"key", "backup_dir"}, {"value", "sorvane-relative-backups"}}).ok);
  std::string inside = (relative / "b.json").string();
  EXPECT_EQ(host.call("open_external", {{"url", inside}}).error, external_target_refusal(inside));
  // This folder lies in the working directory and not in the temporary home, so it has to be
  // removed by hand.
  std::filesystem::remove_all(relative);
  EXPECT_EQ(records(host)["opened"], Json(opened));
}

TEST(UrlSchemes, NamesAreTrimmedAndCheckedBeforeAsking) {
  struct Case {
    const char* input;
    const char* scheme;  // nullptr: answered false without asking
  } cases[] = {
      {"whatsapp", "whatsapp"},
      {"  whatsapp://  ", "whatsapp"},
      {"whatsapp:", "whatsapp"},
      {"whatsapp:://", "whatsapp"},
      {"whatsapp:////", nullptr},  // ends in "//", not "://"
      {"\xC2\xA0whatsapp\t", "whatsapp"},
      {"WhatsApp", "whatsapp"},
      {"ms-settings", "ms-settings"},
      {"coap+tcp", "coap+tcp"},
      {"x.y", "x.y"},
      {"abcdefghijklmnopqrstuvwxyzabcdef", "abcdefghijklmnopqrstuvwxyzabcdef"},   // 32 letters
      {"abcdefghijklmnopqrstuvwxyzabcdefg", nullptr},                            // 33 letters
      {"", nullptr},
      {"://", nullptr},
      {"1whatsapp", nullptr},
      {"whats app", nullptr},
      {"whats_app", nullptr},
      {"واتساب", nullptr},
  };
  for (const Case& c : cases) {
    auto scheme = normalize_scheme_name(c.input);
    if (c.scheme) {
      ASSERT_TRUE(scheme) << c.input;
      EXPECT_EQ(*scheme, c.scheme) << c.input;
    } else {
      EXPECT_FALSE(scheme) << c.input << " -> " << scheme.value_or("");
    }
  }

  TempDir home;
  Devhost host(home.path());
  // Asked before the scheme is registered, so the later true answers must come from the
  // registration.
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", " whatsapp:// "}}).value, false);
  ASSERT_TRUE(host.call("devhost_register_scheme", {{"scheme", "whatsapp"}}).ok);
  // The question goes through the same clean-up as above: spaces, capitals and "://" all lead to
  // the registered "whatsapp".
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", " WhatsApp:// "}}).value, true);
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", "whatsapp:"}}).value, true);
  // An unusable name is answered with false, like an unknown scheme, and not with an error.
  EXPECT_EQ(host.call("is_protocol_registered", {{"scheme", "1whatsapp"}}).value, false);
}

TEST(FileDialogs, TitlesFiltersAndNamesAndCancelIsNull) {
  TempDir home;
  Devhost host(home.path());
  struct Case {
    const char* command;
    Json args;
    // What the devhost should note about the dialog: its kind, title, filters and suggested name.
    // A dialog without a suggested name or filters still lists them, as an empty text and an empty
    // list.
    Json shown;
  };
  const Json json_customers = {{{"extensions", {"json"}}, {"name", "ملف زبونات سورفان (JSON)"}}};
  const Json json_backup = {{{"extensions", {"json"}}, {"name", "نسخة احتياطية (JSON)"}}};
  std::vector<Case> cases = {
      {"choose_folder", {{"title", "اختاري مجلد النسخ"}},
       {{"defaultName", ""}, {"filters", Json::array()}, {"kind", "pick_folder"}, {"title", "اختاري مجلد النسخ"}}},
      {"open_import_dialog", Json::object(),
       {{"defaultName", ""},
        {"filters",
         {{{"extensions", {"vcf", "vcard"}}, {"name", "ملف جهات اتصال (vCard)"}},
          {{"extensions", {"csv"}}, {"name", "جدول CSV"}},
          {{"extensions", {"txt"}}, {"name", "ملف نصي"}}}},
        {"kind", "open_file"},
        {"title", "اختيار ملف جهات اتصال الزبائن"}}},
      {"open_customers_dialog", Json::object(),
       {{"defaultName", ""}, {"filters", json_customers}, {"kind", "open_file"}, {"title", "اختيار ملف زبونات سورفان"}}},
      {"save_customers_dialog", {{"defaultName", "زبونات.json"}},
       {{"defaultName", "زبونات.json"}, {"filters", json_customers}, {"kind", "save_file"}, {"title", "تصدير قائمة الزبونات"}}},
      {"open_backup_dialog", Json::object(),
       {{"defaultName", ""}, {"filters", json_backup}, {"kind", "open_file"}, {"title", "اختيار ملف نسخة احتياطية"}}},
      {"save_backup_dialog", {{"defaultName", "sorvane_backup.json"}},
       {{"defaultName", "sorvane_backup.json"}, {"filters", json_backup}, {"kind", "save_file"}, {"title", "حفظ نسخة احتياطية"}}},
  };
  Json shown = Json::array();
  for (const Case& c : cases) {
    // One queued answer serves one dialog, which is why the second call with the same arguments
    // below finds none.
    ASSERT_TRUE(host.call("devhost_answer_dialog", {{"json", "\"/tmp/chosen\""}}).ok);
    auto chosen = host.call(c.command, c.args);
    EXPECT_EQ(chosen.value, "/tmp/chosen") << c.command << chosen.error;
    auto cancelled = host.call(c.command, c.args);  // nothing queued: the user cancels
    ASSERT_TRUE(cancelled.ok) << c.command << cancelled.error;
    EXPECT_TRUE(cancelled.value.is_null()) << c.command;
    // Added twice because each command is called twice, and the cancelled dialog is recorded just
    // like the answered one.
    shown.push_back(c.shown);
    shown.push_back(c.shown);
  }
  EXPECT_EQ(records(host)["dialogs"], shown);
  // Comes after the comparison of the records. The argument is required, so the call is refused
  // with an error and not given an empty name.
  EXPECT_EQ(host.call("save_backup_dialog").error,
            "invalid args `defaultName` for command `save_backup_dialog`: command save_backup_dialog missing required key defaultName");
}

TEST(Restart, IsNeverAnsweredAndIsRecorded) {
  TempDir home;
  // Two requests, one to a line, sent through a pipe so that the test can count the answer lines.
  // The second asks for the records and shows that the devhost still serves requests after the
  // first.
  std::string lines = "{\"id\":1,\"cmd\":\"restart_app\",\"args\":{}}\n{\"id\":2,\"cmd\":\"devhost_records\",\"args\":{}}\n";
  std::string out = run("printf %s " + shell_quote(lines) + " | " + SORVANE_DEVHOST + " --data-home " +
                        shell_quote(home.path().string()) + " --stdio");
  // One line only: the answer to the second invocation.
  ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  Json reply = Json::parse(out);
  EXPECT_EQ(reply["id"], 2);
  // The value of "ok" is itself JSON text, so it is parsed a second time.
  EXPECT_EQ(Json::parse(reply["ok"].get<std::string>())["restarts"], 1);
}

TEST(ShellCommands, OnlyTheServedNamesAnswer) {
  TempDir home;
  Devhost host(home.path());
  EXPECT_EQ(host.call("app.name").value, "سورفان برو");
  EXPECT_EQ(host.call("app.version").value, "2.4.0");
  // Refusals come in three kinds: names not served at all, updater steps this build does not have,
  // and updater calls that are served but not supported for this installation. The names are
  // case-sensitive.
  struct Case {
    const char* name;
    const char* error;
  } refused[] = {
      {"window.set_size", "shell command window.set_size not allowed"},           // outside the table
      {"window.title", "shell command window.title not allowed"},                 // in the table, not served
      {"fs.read_file", "shell command fs.read_file not allowed"},
      {"dialog.message", "shell command dialog.message not allowed"},
      {"updater.download", "shell command updater.download not available in this build"},
      {"updater.install", "shell command updater.install not available in this build"},
      // Without an updater script the devhost is no install that can update itself.
      {"updater.check", "updates are not supported for this installation"},
      {"updater.download_and_install", "updates are not supported for this installation"},
      {"App.name", "shell command App.name not allowed"},
  };
  for (const Case& c : refused) EXPECT_EQ(host.call(c.name).error, c.error) << c.name;
  // The page asks again without the time-out option when refused by this name.
  EXPECT_EQ(host.call("updater.download_and_install", {{"timeout", "soon"}}).error,
            "invalid args `timeout` for command `updater.download_and_install`: expected a whole number");
  // The refused address must also be missing from the opened list checked further down.
  EXPECT_EQ(host.call("opener.open", {{"url", "ftp://x.y"}}).error,
            "opener.open: the address is outside the allowed scope: ftp://x.y");
  EXPECT_TRUE(host.call("opener.open", {{"url", "https://orventa.example"}}).ok);
  // The answer is the handler's own number, and the same 7 is what event.unlisten takes as
  // eventId.
  EXPECT_EQ(host.call("event.listen", {{"event", kCloseRequestedEvent}, {"handler", 7}}).value, 7);
  // The record maps an event name to its number of listeners. When the last one goes, the entry
  // disappears and does not stay at 0, as the check after unlisten shows.
  EXPECT_EQ(records(host)["listening"], (Json{{kCloseRequestedEvent, 1}}));
  EXPECT_TRUE(host.call("event.unlisten", {{"event", kCloseRequestedEvent}, {"eventId", 7}}).ok);
  EXPECT_TRUE(host.call("window.destroy").ok);
  Json r = records(host);
  EXPECT_EQ(r["listening"], Json::object());
  EXPECT_EQ(r["windowDestroyed"], true);
  EXPECT_EQ(r["opened"], (Json{"https://orventa.example"}));

  // Holds in one direction only: each served name must be in the permission table, but the table
  // may hold names that are not served, such as window.title.
  for (const std::string& name : served_shell_commands()) EXPECT_TRUE(is_permitted_shell_command(name)) << name;
  EXPECT_EQ(host.call("updater.supported").value, (Json{{"supported", false}, {"kind", "other"}, {"version", "2.4.0"}}));
  // Pins the size of the table, so adding or removing a permission fails here until the number is
  // changed on purpose.
  EXPECT_EQ(command_permissions().size(), 99u);
}

TEST(ShellCommands, OpenerScope) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://orventa.example", true}, {"http://a.b", true},   {"mailto:info@x.y", true}, {"tel:0944", true},
      {"https://xy", true},              {"https://x", false},   {"https://", false},       {"https:///x", false},
      {"mailto:", false},                {"tel:+963944", false}, {"ftp://x.y", false},      {"HTTPS://x.y", false},
      {"whatsapp://send", false},        {"https://x\n", false}, {"https://موقع.سوريا", true},
  };
  for (const Case& c : cases) EXPECT_EQ(opener_scope_allows(c.url), c.allowed) << c.url;
}

TEST(ShellCommands, TheWindowNeverLeavesItsDocuments) {
  using V = NavigationVerdict;
  struct Case {
    const char* uri;
    // Whether the page asked for a new window. It turns the program's own page from Load into
    // Block, while outside addresses are handed off either way.
    bool new_window;
    V verdict;
  } cases[] = {
      {"sorvane://localhost/index.html", false, V::Load},
      {"sorvane://localhost/", false, V::Load},
      {"sorvane://localhost", false, V::Load},
      {"about:blank", false, V::Load},  // print frames
      {"sorvane://localhost/index.html", true, V::Block},  // one window only
      {"sorvane://localhost.evil/", false, V::Block},
      {"sorvane://other/index.html", false, V::Block},
      {"https://orventa.example/", false, V::HandOff},
      {"https://orventa.example/", true, V::HandOff},
      {"whatsapp://send?phone=963944000111", true, V::HandOff},
      {"mailto:a@b.c", false, V::HandOff},
      {"file:///etc/passwd", false, V::Block},
      {"javascript:alert(1)", true, V::Block},
      {"data:text/html,<b>x</b>", false, V::Block},
      {"blob:sorvane://localhost/1234", false, V::Block},
  };
  for (const Case& c : cases) EXPECT_EQ(judge_navigation(c.uri, c.new_window), c.verdict) << c.uri;
}

TEST(ShellCommands, TheDevhostsTestCommandsAreNotThePrograms) {
  // rfind from position 0 returns 0 only when the name starts with the prefix; any other result
  // passes.
  for (const CommandSpec& spec : command_table())
    EXPECT_NE(std::string(spec.name).rfind("devhost_", 0), 0u) << spec.name;
  // A dispatcher filled just as register_all_commands does it, without a devhost, so commands that
  // exist for tests must be unknown to it.
  Dispatcher program;
  register_all_commands(program);
  // An empty context is enough, because the lookup by name fails before any command could use it.
  CommandContext none;
  for (const char* name : {"devhost_records", "devhost_answer_dialog", "devhost_register_scheme"})
    EXPECT_EQ(program.call(name, Json::object(), none).message, std::string("command ") + name + " not found");
}
