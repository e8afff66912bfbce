// Full backup and restore, and the rotating automatic backup, through the devhost.
#include <gtest/gtest.h>

#include "paths/backup_folder.hpp"
#include "support.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

const char* kOwner =
    R"({"id":"u-owner","username":"admin","display_name":"صاحبة الصالون","pin_hash":"x","role":"owner","is_active":1,"created_at":"2025-01-01T08:00:00.000Z"})";
const char* kPartner =
    R"({"id":"pt-1","name":"شريكة","share_percent":12.5,"phone":"0933 111 222","is_active":0,"notes":"حصة من الأرباح","created_at":"2025-01-02T08:00:00.000Z"})";

// A database with every kind of row: the demo salon plus a user and a partner.
class Restore : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Devhost>(home.path(), std::vector<std::string>{"--today", "2025-06-30"});
    ASSERT_TRUE(host->call("init_db").ok);
    ASSERT_TRUE(host->call("insert_row", {{"collection", "users"}, {"json", kOwner}}).ok);
    Reply demo = host->call("load_demo_scenario");
    ASSERT_TRUE(demo.ok) << demo.error;
    // After the demo, which empties the partners.
    ASSERT_TRUE(host->call("insert_row", {{"collection", "partners"}, {"json", kPartner}}).ok);
    db = db_path_for(home.path());
  }

  std::vector<std::string> texts() { return collection_texts(*host); }

  // The backup's data object, built from the texts the way the interface joins them.
  static std::string data_object(const std::vector<std::string>& texts) {
    std::string out = "{";
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i) out += ",";
      out += "\"" + std::string(kCollections[i]) + "\":" + texts[i];
    }
    return out + "}";
  }

  Reply restore(const std::string& json) { return host->call("restore_backup", {{"json", json}}); }

  // A dangling reference is refused only while foreign keys are on.
  void expect_foreign_keys_on() {
    Reply r = host->call("insert_row", {{"collection", "payments"},
                                        {"json", R"({"id":"p-x","appointment_id":"missing","amount":1,"amount_syp":1,"created_at":"x"})"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "FOREIGN KEY constraint failed");
  }

  // Private, in the log's journal mode, nothing of the restore's left beside it.
  void expect_kept_as_the_program_keeps_it() {
    struct stat st {};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(sqlite(db, "PRAGMA journal_mode"), "wal\n");
    EXPECT_FALSE(fs::exists(db.string() + "-restoring"));
    EXPECT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok\n");
  }

  TempDir home;
  std::unique_ptr<Devhost> host;
  fs::path db;
};

}  // namespace

TEST_F(Restore, RoundTripGivesIdenticalTextsFromTheCompactAndTheIndentedForm) {
  std::vector<std::string> before = texts();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(before[i], "[]") << kCollections[i] << " has no row to carry";
  std::string compact = data_object(before);
  std::string indented = Json::parse(compact).dump(2);  // the manual backup's form
  ASSERT_NE(compact, indented);

  for (const std::string* form : {&compact, &indented}) {
    ASSERT_TRUE(host->call("wipe_business_data").ok);
    ASSERT_NE(texts(), before);
    Reply r = restore(*form);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.value.is_null());
    EXPECT_EQ(texts(), before);
  }
  EXPECT_EQ(sqlite(db, "PRAGMA foreign_key_check"), "");
  expect_foreign_keys_on();
  // The restored file took the old one's place as the program keeps its file.
  expect_kept_as_the_program_keeps_it();
}

// Another connection holding the file open keeps it where it is: the rows are copied into it,
// and that connection reads them too.
TEST_F(Restore, WithTheFileOpenElsewhereTheRowsAreCopiedIntoIt) {
  std::vector<std::string> before = texts();
  std::string data = data_object(before);
  ASSERT_TRUE(host->call("wipe_business_data").ok);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  auto partners = [&] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(other, "SELECT count(*) FROM partners", -1, &stmt, nullptr);
    int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return count;
  };
  EXPECT_EQ(partners(), 0);
  Reply r = restore(data);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(partners(), 1);
  sqlite3_close(other);
  EXPECT_EQ(texts(), before);
  expect_foreign_keys_on();
  expect_kept_as_the_program_keeps_it();
}

TEST_F(Restore, BadRowInTheLastTableLeavesEveryTableAsItWas) {
  std::vector<std::string> good = texts();
  ASSERT_TRUE(host->call("wipe_business_data").ok);
  std::string before = dump(db);

  Json data = Json::parse(data_object(good));
  // Every earlier table is refilled inside the transaction before this row fails.
  data["leaves"].push_back({{"id", "l-bad"}, {"barber_id", "b"}, {"kind", "paid"}, {"created_at", "x"}});
  Reply r = restore(data.dump());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "NOT NULL constraint failed: leaves.from_date");
  EXPECT_EQ(dump(db), before);
  expect_foreign_keys_on();
  EXPECT_FALSE(fs::exists(db.string() + "-restoring"));
}

TEST_F(Restore, EdgeCases) {
  auto reader_error = [](const std::string& text) {
    try {
      [[maybe_unused]] Json parsed = Json::parse(text);
    } catch (const Json::exception& e) {
      return std::string(e.what());
    }
    return std::string("(valid)");
  };
  const std::string customer = R"({"id":"c1","name":"رنا","created_at":"2025-01-01T00:00:00.000Z")";

  struct Case {
    std::string json;
    std::string error;  // "" for success
    std::string table{}, query{}, expect{};
  };
  const Case cases[] = {
      // Text that holds no table of ours used to empty every table, users included, and
      // answer success ({} did, and so did a whole backup file instead of its data object,
      // and a table that is no list). It is refused now, and nothing changes.
      {"{}", "the backup holds none of the program's tables"},
      {R"({"app":"sorvane-pro","version":1,"exported_at":"x","data":{"customers":[)" + customer + "}]}}",
       "the backup holds a member that is none of the program's tables: app"},
      {R"({"customers":[],"nickname":[]})", "the backup holds a member that is none of the program's tables: nickname"},
      {R"({"customers":{},"application_settings":[{"key":"k","value":"v"}]})", "the backup's table customers is not a list of rows"},
      {R"({"customers":"oops"})", "the backup's table customers is not a list of rows"},
      {R"({"users":null})", "the backup's table users is not a list of rows"},
      // Tables that are missing are emptied: a backup of some tables only.
      {R"({"customers":[)" + customer + "}]}", "", "users",
       "SELECT (SELECT count(*) FROM users) || '/' || (SELECT count(*) FROM customers)", "0/1\n"},
      // An empty row is skipped; a repeated id keeps the later row.
      {R"({"customers":[{},)" + customer + R"(,"notes":"first"},)" + customer + R"(,"notes":"second"}]})", "",
       "customers", "SELECT count(*) || ' ' || notes FROM customers", "1 second\n"},
      // Arrays and objects are stored as compact JSON text (keys in order), true as 1.
      {R"({"customers":[)" + customer + R"(,"notes":{"b":[1, 2],"a":null},"is_vip":true}]})", "", "customers",
       "SELECT notes || ' ' || is_vip || ' ' || typeof(is_vip) FROM customers", "{\"a\":null,\"b\":[1,2]} 1 integer\n"},
      // A repeated table name keeps its last array, as the JSON reader does.
      {R"({"customers":[)" + customer + R"(}],"customers":[]})", "", "customers", "SELECT count(*) FROM customers", "0\n"},
      {"[]", "Expected JSON object"},
      {R"({"customers":[[1]]})", "Expected JSON object"},
      {R"({"customers":[)" + customer + R"(}],"leaves":["x"]})", "Expected JSON object"},
      {R"({"customers":[)" + customer + R"(,"nickname":"x"}]})", "table customers has no column named nickname"},
      {R"({"appointments":[{"id":"a1"}]})", "NOT NULL constraint failed: appointments.customer_id"},
      // Text that is not JSON fails with the reader's message, wherever the fault lies.
      {R"({"users":)", reader_error(R"({"users":)")},
      {R"({"customers":[[1]],"leaves":[tru]})", reader_error(R"({"customers":[[1]],"leaves":[tru]})")},
      {R"({"customers":[],"app":"\q"})", reader_error(R"({"customers":[],"app":"\q"})")},
      {R"({"customers":[]} x)", reader_error(R"({"customers":[]} x)")},
  };
  // A small database to start each case from.
  const std::string start = std::string(R"({"users":[)") + kOwner + R"(],"customers":[{"id":"walk_in","name":"زبونة","created_at":"x"}],)"
                            R"("application_settings":[{"key":"salon_name","value":"صالون"}]})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ASSERT_TRUE(restore(start).ok);
    std::string before = dump(db);
    Reply r = restore(c.json);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_EQ(sqlite(db, c.query), c.expect);
    } else {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, c.error);
      EXPECT_NE(c.error, "(valid)");
      EXPECT_EQ(dump(db), before);
    }
    expect_foreign_keys_on();
  }
}

namespace {

// The automatic backup folder of a fresh database.
class AutoBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Devhost>(home.path());
    ASSERT_TRUE(host->call("init_db").ok);
    folder = home.path() / "com.orventa.sorvane-pro" / "Backups";
  }
  Reply save(const std::string& json, std::uint64_t keep) {
    return host->call("save_auto_backup", {{"json", json}, {"keep", keep}});
  }
  std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  static void touch(const fs::path& file) { std::ofstream(file) << "{}"; }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The file written by the last save: the only numbered name outside `before`.
  std::string new_name(const std::set<std::string>& before, const fs::path& dir) {
    for (const std::string& n : names(dir))
      if (!before.count(n) && n.rfind("sorvane_pro_backup_1", 0) == 0) return n;
    return "";
  }

  TempDir home;
  std::unique_ptr<Devhost> host;
  fs::path folder;
};

}  // namespace

TEST_F(AutoBackup, NamingKeepAndPruning) {
  const std::string old1 = "sorvane_pro_backup_1000000000.json", old2 = "sorvane_pro_backup_1000000001.json",
                    old3 = "sorvane_pro_backup_1000000002.json";
  struct Case {
    const char* what;
    std::vector<std::string> files;    // already in the folder
    std::vector<std::string> folders;  // sub-folders already in the folder
    std::uint64_t keep;
    std::uint64_t answer;
    std::vector<std::string> left;  // besides the new backup
  };
  const Case cases[] = {
      {"keep 0 keeps one", {old1, old2}, {}, 0, 1, {}},
      {"keep 5 with three older deletes nothing", {old1, old2, old3}, {}, 5, 4, {old1, old2, old3}},
      {"the oldest go first", {old1, old2, old3}, {}, 2, 2, {old3}},
      // A name without a time used to be counted as the newest and push the new backup
      // out; only names of the backup's own pattern take part now.
      {"a name without a time is neither counted nor deleted", {old1, old2, "sorvane_pro_backup_manual.json"}, {}, 2, 2,
       {old2, "sorvane_pro_backup_manual.json"}},
      {"other names are neither counted nor deleted",
       {old1, "sorvane_pro_backup_1.JSON", "backup.json", "sorvane_pro_backup_2.json.bak", "notes.txt",
        "sorvane_pro_backup_12a.json", "sorvane_pro_backup_.json"},
       {}, 1, 1,
       {"sorvane_pro_backup_1.JSON", "backup.json", "sorvane_pro_backup_2.json.bak", "notes.txt",
        "sorvane_pro_backup_12a.json", "sorvane_pro_backup_.json"}},
      // Made while the clock was ahead: later than the new one, yet the new one stays, and a
      // name from the future is no newer than it, so it goes before any other.
      {"keep 1 keeps the one just written", {old1, "sorvane_pro_backup_9999999999.json"}, {}, 1, 1, {}},
      {"a name from the future goes first", {"sorvane_pro_backup_9999999999.json", old3}, {}, 2, 2, {old3}},
      {"names from the future go oldest of them first",
       {"sorvane_pro_backup_99999999999.json", "sorvane_pro_backup_9999999999.json", old1, old2}, {}, 4, 4,
       {"sorvane_pro_backup_99999999999.json", old1, old2}},
      // By the time in the name, not by the name: 999 seconds is older than 1000000000.
      {"the time is compared as a number", {"sorvane_pro_backup_999.json", old1}, {}, 2, 2, {old1}},
      {"a sub-folder is counted but never deleted", {}, {old1}, 1, 1, {old1}},
      {"what a crash left half-written is removed and not counted",
       {old1, ".sorvane_pro_backup_1000000005.json.tmp-a1B2c3"}, {}, 3, 2, {old1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& f : c.files) touch(folder / f);
    for (const auto& d : c.folders) fs::create_directories(folder / d);
    std::set<std::string> before = names(folder);

    // Stored unchanged. (This used to be text that is not JSON, which is refused now.)
    const std::string json = "{\"app\": \"sorvane-pro\",  \"data\": {}}";
    Reply r = save(json, c.keep);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, c.answer);
    std::string created = new_name(before, folder);
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(read(folder / created), json);
    struct stat st {};
    ASSERT_EQ(stat((folder / created).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "backups hold PIN digests";
    std::set<std::string> expected(c.left.begin(), c.left.end());
    expected.insert(created);
    EXPECT_EQ(names(folder), expected);
  }
}

TEST_F(AutoBackup, TheBackupBeforeAnUpdateStaysApartUntilAnUpdateHasStartedWell) {
  Reply written = host->call("export_update_backup", {{"exportedAt", "2025-06-30T10:00:00.000Z"}});
  ASSERT_TRUE(written.ok) << written.error;
  const std::string apart = written.value.get<std::string>();
  ASSERT_EQ(apart.rfind("sorvane_pro_before_update_1", 0), 0u) << apart;
  EXPECT_EQ(Json::parse(read(folder / apart))["exported_at"], "2025-06-30T10:00:00.000Z");
  struct stat st {};
  ASSERT_EQ(stat((folder / apart).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The exits' rotation, however short, never counts or deletes it.
  for (int i = 0; i < 8; ++i) touch(folder / ("sorvane_pro_backup_100000000" + std::to_string(i) + ".json"));
  Reply r = save("{}", 1);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, 1);
  EXPECT_EQ(names(folder).size(), 2u);
  EXPECT_TRUE(fs::exists(folder / apart));

  // Once an update has started well, each joins the rotation under its own second; one whose
  // name the rotation already holds stays apart rather than replace it.
  fs::remove(folder / apart);
  touch(folder / "sorvane_pro_before_update_1000000001.json");
  std::ofstream(folder / "sorvane_pro_before_update_1000000002.json") << "{\"apart\":1}";
  touch(folder / "sorvane_pro_backup_1000000002.json");
  touch(folder / "sorvane_pro_before_update_x.json");
  const std::set<std::string> rotation = names(folder);
  EXPECT_EQ(sorvane::rejoin_update_backups(folder), 1u);
  std::set<std::string> expected = rotation;
  expected.erase("sorvane_pro_before_update_1000000001.json");
  expected.insert("sorvane_pro_backup_1000000001.json");
  EXPECT_EQ(names(folder), expected);
  EXPECT_EQ(read(folder / "sorvane_pro_backup_1000000002.json"), "{}");
  // From then on the rotation prunes it like any other.
  ASSERT_TRUE(save("{}", 1).ok);
  EXPECT_FALSE(fs::exists(folder / "sorvane_pro_backup_1000000001.json"));
}

TEST_F(AutoBackup, AnUpdateAttemptsBackupReplacesThoseOfAttemptsThatFailed) {
  // Two attempts that never started well left theirs; other files keep their place.
  fs::create_directories(folder);
  touch(folder / "sorvane_pro_before_update_1000000001.json");
  touch(folder / "sorvane_pro_before_update_1000000002.json");
  touch(folder / "sorvane_pro_before_update_x.json");
  touch(folder / "sorvane_pro_backup_1000000003.json");
  fs::create_directory(folder / "sorvane_pro_before_update_1000000004.json");
  Reply written = host->call("export_update_backup", {{"exportedAt", "2025-06-30T10:00:00.000Z"}});
  ASSERT_TRUE(written.ok) << written.error;
  const std::string newest = written.value.get<std::string>();
  EXPECT_EQ(names(folder), (std::set<std::string>{newest, "sorvane_pro_before_update_x.json", "sorvane_pro_backup_1000000003.json",
                                                   "sorvane_pro_before_update_1000000004.json"}));
  EXPECT_EQ(Json::parse(read(folder / newest))["exported_at"], "2025-06-30T10:00:00.000Z");
}

TEST_F(AutoBackup, TextThatIsNoJsonObjectIsRefusedAndPrunesNothing) {
  const std::string old1 = "sorvane_pro_backup_1000000000.json", old2 = "sorvane_pro_backup_1000000001.json";
  fs::create_directories(folder);
  touch(folder / old1);
  touch(folder / old2);
  const std::set<std::string> before = names(folder);
  struct Case {
    std::string json, error;
  };
  const Case cases[] = {
      {"", "the automatic backup is not a JSON object: "},
      {"   ", "the automatic backup is not a JSON object: "},
      {"not JSON at all {", "the automatic backup is not a JSON object: "},
      {"[]", "the automatic backup is not a JSON object: Expected JSON object"},
      {"\"{}\"", "the automatic backup is not a JSON object: Expected JSON object"},
      {"{} {}", "the automatic backup is not a JSON object: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Reply r = save(c.json, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(names(folder), before);
  }
}

TEST_F(AutoBackup, TwoBackupsInOneSecondShareTheName) {
  // Start right after a second begins, so both calls fall into it.
  using namespace std::chrono;
  auto now = system_clock::now().time_since_epoch();
  std::this_thread::sleep_for(milliseconds(1000) - duration_cast<milliseconds>(now) % 1000 + milliseconds(5));
  Reply first = save("{\"n\":1}", 7);
  Reply second = save("{\"n\":2}", 7);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_EQ(first.value, 1u);
  EXPECT_EQ(second.value, 1u);
  std::set<std::string> left = names(folder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(read(folder / *left.begin()), "{\"n\":2}");
}

TEST_F(AutoBackup, FolderSetting) {
  fs::path chosen = home.path() / "chosen" / "deeper";
  fs::path default_folder = folder;
  struct Case {
    std::string setting;
    fs::path used;
  };
  const Case cases[] = {
      {"   ", default_folder},
      {"  " + chosen.string() + " \n", chosen},  // trimmed; created with its parents
      {"Backups2", default_folder},              // not absolute: unset
      {"C:\\Users\\salon\\Backups", default_folder},
  };
  // The owner picked it in the folder dialog.
  ASSERT_TRUE(choose_in_folder_dialog(*host, chosen));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    fs::remove_all(default_folder);
    fs::remove_all(home.path() / "chosen");
    ASSERT_TRUE(host->call("set_setting", {{"key", "backup_dir"}, {"value", c.setting}}).ok);
    Reply r = save("{}", 3);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(names(c.used).size(), 1u);
    Json report = host->read("get_data_paths", Json::object());
    EXPECT_EQ(report["backup_dir"], c.used.string());
  }

  // A folder that cannot be created: the file system's message, nothing written.
  touch(home.path() / "a-file");
  ASSERT_TRUE(choose_in_folder_dialog(*host, home.path() / "a-file" / "sub"));
  ASSERT_TRUE(host->call("set_setting", {{"key", "backup_dir"}, {"value", (home.path() / "a-file" / "sub").string()}}).ok);
  Reply r = save("{}", 3);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Not a directory");
}
