// Choosing the data folder at start, the legacy migration into portable mode, and the
// fatal stops.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "paths/data_location.hpp"
#include "support.hpp"

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// Parent folders are created first, so a test can name a path whose folder doesn't exist yet.
// Binary mode keeps bytes such as "\r\n" and 0xFF as given, and the temporary stream closes at the
// end of its statement, so the content is on file before the caller's next step.
void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A file that can't be opened reads as an empty string, so a comparison with this result can't
// tell an absent file from an empty one.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A database that copies page by page without complaint but fails its integrity check:
// the stored definition of an index is switched to another column, so the index's
// entries no longer match the rows.
void write_mismatched_index_database(const fs::path& path) {
  fs::create_directories(path.parent_path());
  sqlite3* db = nullptr;
  // The ASSERT macros return from this helper only, not from the test that calls it, which is also
  // why the function must be void.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT, phone TEXT);"
                         "CREATE INDEX customers_phone ON customers (phone);"
                         "INSERT INTO customers VALUES ('c1', 'هالة', '0944'), ('c2', 'ريم', '0933');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // SQLite's defensive mode refuses direct writes to sqlite_schema even with writable_schema on,
  // so it is switched off first in case the library has it on by default.
  ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr), SQLITE_OK);
  // Only the stored text changes; the index is not rebuilt. Its entries still hold phones, so a
  // check that looks for row 1 under its name, 'هالة', finds only '0944' and '0933'.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA writable_schema=ON;"
                         "UPDATE sqlite_schema SET sql = 'CREATE INDEX customers_phone ON customers (name)'"
                         " WHERE name = 'customers_phone';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace

// Runs a table of location file contents through resolve_data_paths. The exe folder holds no
// portable.flag, so the result depends on the location file alone.
TEST(DataLocation, LocationFileCases) {
  TempDir tmp;
  fs::path app = tmp.path() / "app", exe = tmp.path() / "exe", moved = tmp.path() / "moved",
           empty = tmp.path() / "empty";
  fs::create_directories(app);
  fs::create_directories(exe);
  fs::create_directories(empty);
  // A zero-byte file is enough to make this folder acceptable as a target; the "folder without a
  // database" case differs from it only in lacking this file.
  write_file(moved / "sorvane_pro.db", "");
  struct Case {
    const char* label;
    std::optional<std::string> content;  // nothing = no location file
    fs::path db_folder;
    bool broken;
    bool unreadable = false;  // the location file is a folder
  };
  // Falling back to the app folder comes in two kinds. Text that names no usable folder sets
  // pointer_broken; no file, blank text, an unreadable file or invalid UTF-8 leaves it false. A
  // no-break space counts as blank, while a byte-order mark is kept as part of the path and breaks
  // it. The order matters too: the check after the loop expects the content of the last case.
  const Case cases[] = {
      {"no file", std::nullopt, app, false},
      {"plain", moved.string(), moved, false},
      {"line break after", moved.string() + "\r\n", moved, false},
      {"blanks around", "  \t" + moved.string() + " \n", moved, false},
      {"only white space", " \n\t\xC2\xA0 ", app, false},
      {"byte-order mark", "\xEF\xBB\xBF" + moved.string(), app, true},
      {"folder without a database", empty.string(), app, true},
      {"missing folder", (tmp.path() / "gone").string(), app, true},
      // Would find the database from the working folder, but is never resolved against it.
      {"relative path", fs::relative(moved).string(), app, true},
      {"windows path", "C:\\Users\\salon\\data", app, true},
      {"unreadable", std::nullopt, app, false, true},
      {"not UTF-8", moved.string() + "\xff", app, false},
  };
  for (const auto& c : cases) {
    // fs::remove also deletes an empty folder, so the folder made by the "unreadable" case is gone
    // before the next case writes a file under that name.
    fs::remove(app / "db_location.txt");
    if (c.content) write_file(app / "db_location.txt", *c.content);
    if (c.unreadable) fs::create_directory(app / "db_location.txt");
    sorvane::DataPaths p = sorvane::resolve_data_paths(app, exe);
    EXPECT_EQ(p.db_path, c.db_folder / "sorvane_pro.db") << c.label;
    EXPECT_EQ(p.data_root, c.db_folder) << c.label;
    EXPECT_EQ(p.pointer_broken, c.broken) << c.label;
    EXPECT_FALSE(p.is_portable) << c.label;
  }
  // The location file is never rewritten.
  EXPECT_EQ(read_bytes(app / "db_location.txt"), moved.string() + "\xff");
}

TEST(DataLocation, PortableFlagFileOrFolderWinsOverTheLocationFile) {
  for (bool as_folder : {false, true}) {
    TempDir tmp;
    fs::path app = tmp.path() / "app", exe = tmp.path() / "exe";
    // This folder is never created, so reading the location file would set pointer_broken. The
    // false expected below shows that the flag was decided first.
    write_file(app / "db_location.txt", (tmp.path() / "elsewhere").string());
    if (as_folder) fs::create_directories(exe / "portable.flag");
    else write_file(exe / "portable.flag", "");
    sorvane::DataPaths p = sorvane::resolve_data_paths(app, exe);
    EXPECT_TRUE(p.is_portable);
    EXPECT_FALSE(p.pointer_broken);
    EXPECT_EQ(p.db_path, exe / "Data" / "sorvane_pro.db");
    // The test never makes Data itself; resolving the paths has to create it.
    EXPECT_TRUE(fs::is_directory(exe / "Data"));
  }
}

TEST(DataLocation, LegacyDatabaseIsCopiedWithItsUncheckpointedLog) {
  TempDir tmp;
  fs::path home = tmp.path() / "home", exe = tmp.path() / "exe";
  fs::path legacy = home / "com.orventa.sorvane-pro" / "sorvane_pro.db";
  fs::create_directories(legacy.parent_path());
  write_file(exe / "portable.flag", "");
  // The older program is still running: its last writes are only in the write-ahead log.
  sqlite3* old = nullptr;
  // This connection stays open until the devhost has finished, because closing the last connection
  // would checkpoint the log into the main file. With automatic checkpoints off, c1 sits only in
  // the log, and a plain copy of the main file would lose it.
  ASSERT_EQ(sqlite3_open(legacy.c_str(), &old), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(old,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT NOT NULL, phone TEXT, visit_count INTEGER NOT NULL DEFAULT 0,"
                         " total_paid REAL NOT NULL DEFAULT 0, created_at TEXT NOT NULL);"
                         "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'هالة', 't');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    Devhost host(home, {"--exe-dir", exe.string()});
    Reply init = host.call("init_db");
    ASSERT_TRUE(init.ok) << init.error;
    EXPECT_EQ(host.read("get_by_id", {{"collection", "customers"}, {"id", "c1"}})["name"], "هالة");
  }
  sqlite3_close(old);
  EXPECT_FALSE(fs::exists(exe / "Data" / "sorvane_pro.db.import"));
  EXPECT_EQ(sqlite(legacy, "SELECT count(*) FROM customers"), "1\n");  // left where it was
  // The next start finds the portable database and does not migrate again.
  sqlite(legacy, "INSERT INTO customers (id, name, created_at) VALUES ('c2', 'x', 't')");
  Devhost again(home, {"--exe-dir", exe.string()});
  // A second migration would show up here as c2, which now exists only in the legacy file.
  EXPECT_EQ(again.read("get_all", {{"collection", "customers"}}).size(), 2u);  // c1 and walk_in
}

TEST(DataLocation, ABrokenLegacyDatabaseIsReportedAndStartUpGoesOn) {
  struct Case {
    const char* label;
    void (*make)(const fs::path&);
    const char* message;  // what the standard-error line says after the common prefix
  };
  const Case cases[] = {
      {"not a database", [](const fs::path& p) { write_file(p, std::string(8192, 'j')); },
       "نسخ القاعدة القديمة: "},
      {"index out of step with its table", write_mismatched_index_database,
       "فحص سلامة القاعدة المهاجرة فشل: row 1 missing from index customers_phone"},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    fs::path home = tmp.path() / "home", exe = tmp.path() / "exe";
    fs::path legacy = home / "com.orventa.sorvane-pro" / "sorvane_pro.db";
    // Each maker builds its broken file at the legacy path, creating the parent folders on the
    // way.
    c.make(legacy);
    write_file(exe / "portable.flag", "");
    // Taken before the first start, so the comparison at the end covers both starts.
    const std::string legacy_bytes = read_bytes(legacy);
    const std::string start = std::string(SORVANE_DEVHOST) + " --data-home " + shell_quote(home.string()) +
                              " --exe-dir " + shell_quote(exe.string()) + " call init_db 2>&1";
    int status = 0;
    std::string err = run(start, &status);
    EXPECT_EQ(status, 0) << c.label << ": " << err;
    const std::string line = std::string("portable legacy data migration failed: ") + c.message;
    // A prefix check: rfind from position 0 matches only at the very start. In the first case
    // SQLite's own wording after the prefix is therefore left open.
    EXPECT_EQ(err.rfind(line, 0), 0u) << c.label << ": " << err;
    EXPECT_FALSE(fs::exists(exe / "Data" / "sorvane_pro.db.import")) << c.label;
    // Start-up went on with a new, empty portable database.
    EXPECT_EQ(sqlite(exe / "Data" / "sorvane_pro.db", "SELECT count(*) FROM customers"), "1\n") << c.label;
    // The next start finds it and does not try again; the legacy file is never touched.
    err = run(start, &status);
    EXPECT_EQ(status, 0) << c.label << ": " << err;
    EXPECT_EQ(err.find("migration"), std::string::npos) << c.label << ": " << err;
    EXPECT_EQ(sqlite(exe / "Data" / "sorvane_pro.db", "SELECT count(*) FROM customers"), "1\n") << c.label;
    EXPECT_EQ(read_bytes(legacy), legacy_bytes) << c.label;
  }
}

TEST(DataLocation, FatalStopsExitWith101AndTheirText) {
  TempDir tmp;
  write_file(tmp.path() / "file-home", "");  // the data home is a file
  // A folder stands where the database file belongs, so the data folder itself is fine and only
  // opening the database can fail.
  fs::create_directories(tmp.path() / "dir-db" / "com.orventa.sorvane-pro" / "sorvane_pro.db");
  struct Case { fs::path home; const char* text; };
  const Case cases[] = {
      {tmp.path() / "file-home", "failed to create app data dir"},
      {tmp.path() / "dir-db", "failed to open database"},
  };
  for (const auto& c : cases) {
    int status = 0;
    // The order of the redirections matters: standard error goes to the captured pipe first, then
    // standard output is dropped, so err holds only the error text.
    std::string err = run(std::string(SORVANE_DEVHOST) + " --data-home " + shell_quote(c.home.string()) +
                              " call init_db 2>&1 >/dev/null",
                          &status);
    EXPECT_EQ(status, 101) << c.text;
    EXPECT_EQ(err.rfind(c.text, 0), 0u) << err;
  }
}

TEST(DataLocation, AFolderThatCannotBeWrittenIsNamedAsSuch) {
  // A read-only file system of our own: the data home bound read-only onto itself in a
  // private mount namespace.
  if (run("unshare -rm true 2>&1").size() != 0 || std::system("unshare -rm true") != 0)
    GTEST_SKIP() << "no user and mount namespaces here";
  TempDir tmp;
  fs::path existing = tmp.path() / "existing", fresh = tmp.path() / "fresh";
  {
    Devhost host(existing);
    ASSERT_TRUE(host.call("init_db").ok);
  }
  // The data folder exists but holds no database, so start-up gets past creating the folder and
  // fails at the database, as it does for the existing one.
  fs::create_directories(fresh / "com.orventa.sorvane-pro");
  // SQLite's own word for both used to be "unable to open database file".
  struct Case {
    fs::path home;
    std::string text;
  };
  const Case cases[] = {
      {existing, "failed to open database: the data folder " + (existing / "com.orventa.sorvane-pro").string() +
                     " cannot be written (Read-only file system)\n"},
      {fresh, "failed to open database: the data folder " + (fresh / "com.orventa.sorvane-pro").string() +
                  " cannot be written (Read-only file system)\n"},
  };
  for (const Case& c : cases) {
    // Quoted here for the inner shell; the whole script is quoted once more below for the outer
    // one.
    std::string home = shell_quote(c.home.string());
    int status = 0;
    // Making a bind mount read-only takes a second, remounting step. The mount lives in the
    // private namespace and ends with it, so the temporary folder can be removed normally
    // afterwards. The exec replaces the shell with the devhost, whose exit status is then the one
    // reported.
    std::string err = run("unshare -rm sh -c " +
                              shell_quote("mount --bind " + home + " " + home + " && mount -o remount,bind,ro " + home +
                                          " " + home + " && exec " + SORVANE_DEVHOST + " --data-home " + home +
                                          " call init_db") +
                              " 2>&1 >/dev/null",
                          &status);
    EXPECT_EQ(status, 101) << c.home;
    // Compared whole, line break included, so extra output on standard error fails the test as
    // well.
    EXPECT_EQ(err, c.text);
  }
}
