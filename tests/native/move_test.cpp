// The data paths report, the backup folder and moving the database, through the
// devhost. Read-only folders are read-only mounts: the tests run as root, for whom
// permission bits do not stop a write.
#include <gtest/gtest.h>

#include "support.hpp"

#include <fstream>
#include <iterator>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// Drives the data path commands of a running devhost and checks three things after each: the
// reply's exact text, what is on disk, and which database the program goes on using. A successful
// move copies the database into the new folder and writes that folder's path to db_location.txt,
// but the running host keeps the old file and answers writes with this text. Calling start() again
// plays the restart, after which the copy is in use. A refused move must leave no location file
// change, no copy and no block on writes, so the tests write a setting after a refusal.
const char* kRestart =
    "نُقلت قاعدة البيانات إلى المجلد الجديد. أعيدي تشغيل البرنامج الآن لمتابعة العمل؛ "
    "لن يُحفظ أي تعديل قبل إعادة التشغيل.";

// A folder on a read-only file system for the life of the object.
struct ReadOnlyFolder : TmpfsMount {
  // A test must ask mounted() before relying on the folder, and skip when the mount was not
  // permitted. A mount over a folder that already has files hides them until the object is gone.
  explicit ReadOnlyFolder(const fs::path& dir) : TmpfsMount(dir, "ro,size=1m") {}
};

// Gives the file's bytes unchanged, with no newline added or removed, so a path in the location
// file can be compared whole. A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every test begins with a fresh home folder and an initialised devhost on it. Later calls to
// start() keep the same home, so what an earlier host left on disk is what the next one finds.
class DataPaths : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  // Also serves as the restart in the middle of a test. A failed ASSERT_TRUE here leaves start()
  // alone; called from a test's body, it does not stop that test.
  void start(std::vector<std::string> args = {}) {
    host.reset();  // first: a devhost started meanwhile would hold its input open
    host = std::make_unique<Devhost>(home.path(), std::move(args));
    ASSERT_TRUE(host->call("init_db").ok);
  }
  // Sends the folder name exactly as given, spaces included, so the trimming under test is the
  // command's own.
  Reply move(const std::string& dir) { return host->call("move_database", {{"newDir", dir}}); }
  Reply set_backup_dir(const std::string& dir) { return host->call("set_backup_dir", {{"dir", dir}}); }
  Reply write_something() { return host->call("set_setting", {{"key", "salon_name"}, {"value", "صالون"}}); }
  // The command answers with JSON text, so a stored string comes back inside its quotes; expected
  // values therefore carry them, while a query on the table shows the bare text.
  std::string setting(const std::string& key) {
    return host->call("get_setting", {{"key", key}}).value.get<std::string>();
  }

  // The order of these members matters: root is built from home and location_file from root, and
  // host, declared after the folders, is destroyed before they are.
  TempDir home, elsewhere;
  std::unique_ptr<Devhost> host;
  // The location file belongs to this folder even after a move: the next start looks here to learn
  // that the data is elsewhere.
  fs::path root = home.path() / "com.orventa.sorvane-pro";
  fs::path location_file = root / "db_location.txt";
};

}  // namespace

TEST_F(DataPaths, ReportOfTheDefaultAndThePortableLocation) {
  Reply r = host->call("get_data_paths");
  ASSERT_TRUE(r.ok) << r.error;
  // The whole answer is compared as one string, which fixes the order of its keys as well as their
  // values.
  EXPECT_EQ(r.value, R"({"backup_dir":")" + (root / "Backups").string() + R"(","data_root":")" + root.string() +
                         R"(","db_path":")" + (root / "sorvane_pro.db").string() +
                         R"(","is_portable":false,"pointer_broken":false})");

  fs::path program = elsewhere.path() / "program";
  fs::create_directories(program);
  // An empty flag file is enough: its presence beside the program turns portable mode on, and the
  // data then goes to Data in that same folder, not to home.
  std::ofstream(program / "portable.flag") << "";
  start({"--exe-dir", program.string()});
  Json report = host->read("get_data_paths", Json::object());
  EXPECT_EQ(report["is_portable"], true);
  EXPECT_EQ(report["data_root"], (program / "Data").string());
  EXPECT_EQ(report["backup_dir"], (program / "Data" / "Backups").string());
}

TEST_F(DataPaths, BackupFolderIsTrimmedCreatedAndChecked) {
  // Neither "new" nor "backups" exists yet, so the command has to create the parent too.
  fs::path chosen = elsewhere.path() / "new" / "backups";
  ASSERT_TRUE(choose_in_folder_dialog(*host, chosen));
  Reply r = set_backup_dir(" \t" + chosen.string() + "  \n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(fs::is_directory(chosen));
  EXPECT_EQ(setting("backup_dir"), "\"" + chosen.string() + "\"");
  EXPECT_EQ(host->read("get_data_paths", Json::object())["backup_dir"], chosen.string());
  EXPECT_TRUE(fs::is_empty(chosen)) << "the write test leaves nothing behind";

  std::ofstream(elsewhere.path() / "a-file") << "x";
  struct Case {
    std::string dir, error;
  };
  // The last folder lies beneath a regular file, so creating it fails with the system's own "Not a
  // directory", which the reply passes on after its Arabic text.
  const Case cases[] = {
      {"   ", "المجلد فارغ"},
      {"backups", "المجلد ليس مساراً كاملاً: backups"},
      {(elsewhere.path() / "a-file" / "sub").string(), "تعذر إنشاء/فتح المجلد: Not a directory"},
  };
  for (const Case& c : cases) {
    // Absolute folders go through the dialog helper first. The blank and the relative name are
    // sent without it and must still get the error for their own form.
    if (fs::path(c.dir).is_absolute()) ASSERT_TRUE(choose_in_folder_dialog(*host, c.dir));
    Reply refused = set_backup_dir(c.dir);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, c.error);
    EXPECT_EQ(setting("backup_dir"), "\"" + chosen.string() + "\"") << "the setting keeps its value";
  }

  // The mount comes last because GTEST_SKIP leaves the test at once; the cases above have run by
  // then even where mounting is not permitted.
  ReadOnlyFolder read_only(elsewhere.path() / "ro");
  if (!read_only.mounted()) GTEST_SKIP() << "mounting a read-only folder is not permitted here";
  // The two texts tell the steps apart: "ro" exists and fails when it is tried for writing, while
  // "ro/sub" already fails when it is to be created.
  const Case read_only_cases[] = {
      {(elsewhere.path() / "ro").string(), "المجلد غير قابل للكتابة: Read-only file system"},
      {(elsewhere.path() / "ro" / "sub").string(), "تعذر إنشاء/فتح المجلد: Read-only file system"},
  };
  for (const Case& c : read_only_cases) {
    ASSERT_TRUE(choose_in_folder_dialog(*host, c.dir));
    Reply refused = set_backup_dir(c.dir);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, c.error);
    EXPECT_EQ(setting("backup_dir"), "\"" + chosen.string() + "\"");
  }
}

TEST_F(DataPaths, MoveChecksComeInTheirOrderWithTheirTexts) {
  fs::path taken = elsewhere.path() / "taken", logged = elsewhere.path() / "logged";
  fs::create_directories(taken);
  fs::create_directories(logged);
  std::ofstream(taken / "sorvane_pro.db") << "someone else's data";
  // A log alone must count as a database: SQLite would take a new sorvane_pro.db put beside it and
  // this -wal file as belonging together.
  std::ofstream(logged / "sorvane_pro.db-wal") << "a log without its database";
  struct Case {
    std::string dir, error;
  };
  // Surrounding spaces are trimmed before the comparison, and a trailing "/" or "/./" still means
  // the current folder. The NUL needs std::string("\0", 1), since a plain literal would end at it
  // and add nothing.
  const Case cases[] = {
      {"  \t", "لم يتم اختيار مجلد"},
      {"Data", "المجلد الجديد ليس مساراً كاملاً: Data"},
      {root.string() + "/", "المجلد الجديد هو نفسه المجلد الحالي — اختر مكاناً آخر."},
      {root.string() + "/./", "المجلد الجديد هو نفسه المجلد الحالي — اختر مكاناً آخر."},
      {" " + taken.string() + " ", "يوجد ملف قاعدة بيانات بالفعل في المجلد الجديد. اختر مجلداً فارغاً حفاظاً على البيانات."},
      {logged.string(), "يوجد ملف قاعدة بيانات بالفعل في المجلد الجديد. اختر مجلداً فارغاً حفاظاً على البيانات."},
      // Refused before any folder is made: the system would make "cut" and move there.
      {(elsewhere.path() / "cut").string() + std::string("\0", 1) + "/rest", "اسم المجلد الجديد يحوي محرفاً غير صالح"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    Reply r = move(c.dir);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(fs::exists(location_file));
    // A successful move blocks writes until the restart, so a write that goes through shows that
    // the refusal did not set that block.
    EXPECT_TRUE(write_something().ok) << "a refused move changes nothing";
  }
  EXPECT_FALSE(fs::exists(elsewhere.path() / "cut"));
  EXPECT_EQ(read_file(taken / "sorvane_pro.db"), "someone else's data");
  // One entry, the file put there above: neither a copy nor a temporary file was added.
  EXPECT_EQ(std::distance(fs::directory_iterator(taken), fs::directory_iterator()), 1) << "nothing copied beside it";

  // Portable mode is refused before anything else, even an empty folder name.
  fs::path program = elsewhere.path() / "program";
  fs::create_directories(program);
  std::ofstream(program / "portable.flag") << "";
  start({"--exe-dir", program.string()});
  Reply r = move("");
  EXPECT_EQ(r.error, "في الوضع المحمول تُحفظ البيانات بجانب ملف البرنامج. انقل مجلد البرنامج كاملاً بدلاً من ذلك.");
}

// Each target below fails several checks at once: the answer is the earliest one's.
TEST_F(DataPaths, MoveAnswersTheEarliestOfSeveralFailedChecks) {
  const std::string portable =
      "في الوضع المحمول تُحفظ البيانات بجانب ملف البرنامج. انقل مجلد البرنامج كاملاً بدلاً من ذلك.";
  const std::string empty = "لم يتم اختيار مجلد";
  const std::string relative = "المجلد الجديد ليس مساراً كاملاً: ";
  const std::string same = "المجلد الجديد هو نفسه المجلد الحالي — اختر مكاناً آخر.";

  fs::path taken = elsewhere.path() / "taken", program = elsewhere.path() / "program";
  fs::create_directories(taken);
  fs::create_directories(program);
  std::ofstream(taken / "sorvane_pro.db") << "someone else's data";
  std::ofstream(elsewhere.path() / "a-file") << "x";
  std::ofstream(program / "portable.flag") << "";
  // The devhost runs in this process's working folder: these relative names reach real
  // folders from there, so only the order of the checks can refuse them as relative.
  const std::string to_taken = fs::relative(taken, fs::current_path()).string();
  // Gives the path of a regular file followed by "/sub", so creating it would fail too; the
  // expected answer is nevertheless the one for a relative path.
  const std::string under_file = fs::relative(elsewhere.path() / "a-file", fs::current_path()).string() + "/sub";
  const std::string fresh = fs::relative(elsewhere.path() / "fresh", fs::current_path()).string();
  ASSERT_TRUE(fs::path(to_taken).is_relative());
  fs::path portable_root = program / "Data";

  struct Case {
    bool portable;
    std::string dir, error;
  };
  const Case cases[] = {
      // Empty, and so neither absolute nor creatable.
      {false, " \t\n ", empty},
      // Relative, and holding a database once resolved.
      {false, to_taken, relative + to_taken},
      // Relative, and not creatable once resolved (a file is in the way).
      {false, " " + under_file + " ", relative + under_file},
      // Relative and creatable: refused before anything is made there.
      {false, fresh + "/sub", relative + fresh + "/sub"},
      // The current folder, which holds a database.
      {false, " " + root.string() + "//", same},
      {false, root.string() + "/./.", same},
      // Portable mode comes first whatever else fails.
      {true, "", portable},
      {true, "Data", portable},
      {true, portable_root.string() + "/", portable},
      {true, taken.string(), portable},
      {true, (elsewhere.path() / "a-file" / "sub").string(), portable},
  };
  // Remembers which mode the host runs in, so that it is restarted only when a case needs the
  // other one. With the six ordinary cases ahead of the five portable ones, that is a single
  // restart, at the seventh case.
  bool portable_host = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    if (c.portable != portable_host) {
      start(c.portable ? std::vector<std::string>{"--exe-dir", program.string()} : std::vector<std::string>{});
      portable_host = c.portable;
    }
    Reply r = move(c.dir);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(write_something().ok) << "a refused move changes nothing";
  }
  EXPECT_FALSE(fs::exists(location_file));
  EXPECT_FALSE(fs::exists(elsewhere.path() / "fresh")) << "a refused folder is not created";
  EXPECT_FALSE(fs::exists(elsewhere.path() / "cut"));
  EXPECT_EQ(read_file(taken / "sorvane_pro.db"), "someone else's data");
  EXPECT_EQ(std::distance(fs::directory_iterator(taken), fs::directory_iterator()), 1);
}

TEST_F(DataPaths, MoveIntoReadOnlyFolders) {
  ReadOnlyFolder read_only(elsewhere.path() / "ro");
  if (!read_only.mounted()) GTEST_SKIP() << "mounting a read-only folder is not permitted here";
  // Creating "sub" fails before any copying. The second move names the mounted folder itself,
  // which exists, so it gets as far as the copy and the text there is SQLite's.
  Reply r = move((elsewhere.path() / "ro" / "sub").string());
  EXPECT_EQ(r.error, "تعذر إنشاء المجلد الجديد: Read-only file system");
  r = move((elsewhere.path() / "ro").string());
  EXPECT_EQ(r.error, "فشل نسخ قاعدة البيانات: unable to open database file");
  EXPECT_FALSE(fs::exists(location_file));
  EXPECT_TRUE(write_something().ok);
}

// The copy is in place but the location file cannot be written: the copy is taken away
// again and the program goes on with the database it has.
TEST_F(DataPaths, MoveWhoseLocationCannotBeSavedLeavesNoCopy) {
  // Shared by both failed moves: target must exist but be empty, and db must be the file still in
  // use. Each call passes a different name, so finding it in db proves that this write arrived
  // there and not an earlier one. The rfind test at position 0 matches names that begin with
  // ".db_location.txt".
  auto expect_unmoved = [&](const fs::path& target, const fs::path& db, const std::string& name) {
    EXPECT_TRUE(fs::is_empty(target)) << "no copy left in " << target;
    for (const auto& e : fs::directory_iterator(root))
      EXPECT_EQ(e.path().filename().string().rfind(".db_location.txt", 0), std::string::npos)
          << "half-written location file " << e.path();
    EXPECT_EQ(host->read("get_data_paths", Json::object())["db_path"], db.string());
    ASSERT_TRUE(host->call("set_setting", {{"key", "salon_name"}, {"value", name}}).ok) << "no refusal was set";
    EXPECT_EQ(sqlite(db, "SELECT value FROM application_settings WHERE key = 'salon_name'"), name + "\n");
  };

  // A folder in the location file's place.
  fs::create_directories(location_file);
  fs::path first = elsewhere.path() / "first";
  Reply r = move(first.string());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "تعذر حفظ المسار الجديد: Is a directory");
  expect_unmoved(first, root / "sorvane_pro.db", "صالون ١");
  // Clears the way for the same move again. It goes to the same folder on purpose: a copy left by
  // the failed attempt would have it refused as already holding a database.
  fs::remove(location_file);

  // A second move, after the application-data folder has become read-only.
  ASSERT_TRUE(move(first.string()).ok) << "the first attempt leaves nothing in the way";
  // Without this restart the second move would be answered with kRestart, as any write is after a
  // successful move, and would not reach the step under test.
  start();
  fs::path second = elsewhere.path() / "second";
  {
    // The mount lies over root, while the database in use is in "first" and stays writable. The
    // block ends the mount before the location file beneath it is read again, which must still
    // name "first".
    ReadOnlyFolder read_only(root);
    if (!read_only.mounted()) GTEST_SKIP() << "mounting a read-only folder is not permitted here";
    r = move(second.string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "تعذر حفظ المسار الجديد: Read-only file system");
    expect_unmoved(second, first / "sorvane_pro.db", "صالون ٢");
  }
  EXPECT_EQ(read_file(location_file), first.string());
}

// The running connection keeps the schema it read at its start, so damage made to the
// file behind its back goes unseen there; the page-by-page copy carries it, and the
// check of the copy finds it.
TEST_F(DataPaths, MoveOfADamagedDatabaseIsRefusedByTheCheckOfTheCopy) {
  struct Case {
    const char* damage;
    std::string error;
  };
  // The two cases stop at different points. The unfinished CREATE TABLE makes the schema
  // unreadable, so the check itself fails to run. In the second the check runs and objects: the
  // index was filled with a = 1 but now claims to hold b, and for the row (1, 2) it looks up 2 and
  // finds no entry.
  const Case cases[] = {
      {"PRAGMA writable_schema = ON;"
       "INSERT INTO sqlite_master VALUES ('table', 'broken', 'broken', 0, 'CREATE TABLE broken (');",
       "فشل فحص السلامة: malformed database schema (broken) - incomplete input"},
      {"CREATE TABLE scratch (a, b); INSERT INTO scratch VALUES (1, 2); CREATE INDEX scratch_a ON scratch (a);"
       "PRAGMA writable_schema = ON;"
       "UPDATE sqlite_master SET sql = 'CREATE INDEX scratch_a ON scratch (b)' WHERE name = 'scratch_a';",
       "فحص السلامة رفض النسخة الجديدة: row 1 missing from index scratch_a — لم يتم النقل."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    // Each case has its own home and target, home1 with target1 and home2 with target2, because
    // the damage stays in the database file.
    fs::path data_home = elsewhere.path() / ("home" + std::to_string(++n));
    fs::path target = elsewhere.path() / ("target" + std::to_string(n));
    host.reset();
    host = std::make_unique<Devhost>(data_home);
    ASSERT_TRUE(host->call("init_db").ok);
    fs::path db = db_path_for(data_home);
    int status = -1;
    // The damage is done by a separate sqlite3 process while the host has the file open. With
    // errors sent to the same output, the empty string means that every statement was accepted.
    EXPECT_EQ(run("sqlite3 " + shell_quote(db.string()) + " " + shell_quote(c.damage) + " 2>&1", &status), "");
    ASSERT_EQ(status, 0);

    Reply r = move(target.string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(fs::is_empty(target)) << "no copy left behind";
    EXPECT_FALSE(fs::exists(db.parent_path() / "db_location.txt"));
    EXPECT_EQ(host->read("get_data_paths", Json::object())["db_path"], db.string());
    // The original stays in use although its copy was refused, and still takes writes through the
    // running connection.
    ASSERT_TRUE(write_something().ok) << "no refusal was set";
    EXPECT_EQ(setting("salon_name"), "\"صالون\"");
  }
}

TEST_F(DataPaths, MovedDatabaseIsUsedAfterTheRestartAndWritesWaitForIt) {
  const char* customer = R"({"id":"c1","name":"رنا","created_at":"2025-01-01T00:00:00.000Z"})";
  // The row is written just before the move and the host stays open, so it can still be in the
  // write-ahead log; copying the main file alone would lose it.
  ASSERT_TRUE(host->call("insert_row", {{"collection", "customers"}, {"json", customer}}).ok);
  fs::path target = elsewhere.path() / "salon data";
  fs::permissions(root / "sorvane_pro.db", fs::perms::owner_read | fs::perms::owner_write);
  Reply r = move("  " + target.string() + "\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(fs::status(target / "sorvane_pro.db").permissions(), fs::perms::owner_read | fs::perms::owner_write)
      << "the copy is as private as the original";
  // The copy has to be complete in the one file, with no log or temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1) << "nothing else left there";
  EXPECT_EQ(r.value, (target / "sorvane_pro.db").string());
  EXPECT_EQ(read_file(location_file), target.string());
  EXPECT_TRUE(fs::exists(root / "sorvane_pro.db")) << "a move copies";
  EXPECT_EQ(sqlite(target / "sorvane_pro.db", "PRAGMA integrity_check; SELECT name FROM customers WHERE id = 'c1'"),
            "ok\nرنا\n") << "the row still in the log is in the copy";

  // Until the restart every write is refused; reads go on.
  struct Write {
    const char* cmd;
    Json args;
  };
  // Covers writes to rows, settings, backups and the location itself, and even init_db. All get
  // the same text whatever their arguments, so a second move cannot redirect the first one before
  // the restart.
  const Write writes[] = {
      {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"c2","name":"x","created_at":"x"})"}}},
      {"update_row", {{"collection", "customers"}, {"id", "c1"}, {"json", R"({"name":"y"})"}}},
      {"delete_row", {{"collection", "customers"}, {"id", "c1"}}},
      {"bulk_insert", {{"collection", "customers"}, {"json", R"([{"id":"c3","name":"x","created_at":"x"}])"}}},
      {"bulk_delete", {{"collection", "customers"}, {"json", R"(["c1"])"}}},
      {"clear_collection", {{"collection", "customers"}}},
      {"apply_writes", {{"json", R"([{"op":"delete","collection":"customers","id":"c1"}])"}}},
      {"set_setting", {{"key", "salon_name"}, {"value", "x"}}},
      {"restore_backup", {{"json", "{}"}}},
      {"wipe_business_data", Json::object()},
      {"load_demo_scenario", Json::object()},
      {"set_backup_dir", {{"dir", elsewhere.path().string()}}},
      {"move_database", {{"newDir", (elsewhere.path() / "again").string()}}},
      {"reset_owner_pin", {{"code", "x.y"}}},
      {"init_db", Json::object()},
  };
  // Compared with a second dump after the loop, since a command could answer with the refusal and
  // still have changed something.
  const std::string before = dump(root / "sorvane_pro.db");
  for (const Write& w : writes) {
    Reply refused = host->call(w.cmd, w.args);
    EXPECT_FALSE(refused.ok) << w.cmd;
    EXPECT_EQ(refused.error, kRestart) << w.cmd;
  }
  EXPECT_EQ(dump(root / "sorvane_pro.db"), before) << "no refused write reached the old file";
  EXPECT_EQ(host->read("get_all", {{"collection", "customers"}}).size(), 2u);
  EXPECT_EQ(host->read("get_data_paths", Json::object())["db_path"], (root / "sorvane_pro.db").string());

  start();
  Json report = host->read("get_data_paths", Json::object());
  EXPECT_EQ(report["db_path"], (target / "sorvane_pro.db").string());
  EXPECT_EQ(report["data_root"], target.string());
  // No backup folder was chosen in this test, so the default one follows the data to its new
  // folder.
  EXPECT_EQ(report["backup_dir"], (target / "Backups").string());
  ASSERT_TRUE(write_something().ok);
  EXPECT_EQ(sqlite(target / "sorvane_pro.db", "SELECT value FROM application_settings WHERE key = 'salon_name'"),
            "صالون\n");
  // The setting was refused before the restart and written to the copy after it, so the old file
  // must hold no row for it.
  EXPECT_EQ(sqlite(root / "sorvane_pro.db", "SELECT count(*) FROM application_settings WHERE key = 'salon_name'"),
            "0\n");
}

// The database holds every user's PIN digest: its folder, the file, its log and the location
// file are the owner's alone, at every start and after a move.
TEST_F(DataPaths, TheDataIsReadableByItsOwnerAlone) {
  // The mask keeps the set-id and sticky bits as well as the nine permission bits, so an exact
  // 0600 or 0700 also rules those out.
  auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions() & fs::perms::mask); };
  const fs::path db = root / "sorvane_pro.db";
  ASSERT_TRUE(write_something().ok);
  // Call it with a host running and a write just made: the -wal and -shm files have to exist, and
  // a clean close normally removes them.
  auto expect_private = [&](const fs::path& folder, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(mode(folder), 0700u) << folder;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path file = folder / (std::string("sorvane_pro.db") + suffix);
      ASSERT_TRUE(fs::exists(file)) << file;
      EXPECT_EQ(mode(file), 0600u) << file;
    }
  };
  expect_private(root, "a new data folder");

  // Files of an earlier version, readable by every account, are made private at the next start.
  host.reset();
  fs::permissions(root, fs::perms(0755));
  for (const char* suffix : {"", "-wal", "-shm"})
    if (fs::exists(db.string() + suffix)) fs::permissions(db.string() + suffix, fs::perms(0644));
  start();
  ASSERT_TRUE(write_something().ok);
  expect_private(root, "files of an earlier version");

  const fs::path target = elsewhere.path() / "salon data";
  ASSERT_TRUE(move(target.string()).ok);
  // Checked before the restart, as the modes must be right from the move itself. The copy has no
  // log files yet, so expect_private has to wait until a host has opened it and written.
  EXPECT_EQ(mode(location_file), 0600u);
  EXPECT_EQ(mode(target), 0700u);
  EXPECT_EQ(mode(target / "sorvane_pro.db"), 0600u);
  start();
  ASSERT_TRUE(write_something().ok);
  expect_private(target, "after a move");
}
