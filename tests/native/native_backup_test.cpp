// Backups written straight from the database and read where their files lie: the same rows
// as the backups the interface used to build, the restore screen's look-over, cut-off files,
// a full disk and the activity purge by its condition.
#include <gtest/gtest.h>

#include "support.hpp"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

const char* kExportedAt = "2025-06-30T10:00:00.000Z";

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sqlite3 shell's answer without its last line break.
std::string query(const fs::path& db, const std::string& sql) {
  std::string out = sqlite(db, sql);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void write_file(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The demo salon, its owner, and rows whose texts and numbers are awkward to carry.
class NativeBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Devhost>(home.path(), std::vector<std::string>{"--today", "2025-06-30"});
    ASSERT_TRUE(host->call("init_db").ok);
    ASSERT_TRUE(host->call("insert_row", {{"collection", "users"},
                                          {"json", R"({"id":"u-owner","username":"admin","display_name":"صاحبة الصالون","pin_hash":"1234","role":"owner","is_active":1,"created_at":"2025-01-01T08:00:00.000Z"})"}})
                    .ok);
    Reply demo = host->call("load_demo_scenario");
    ASSERT_TRUE(demo.ok) << demo.error;
    const char* odd[] = {
        R"({"id":"c-odd-1","name":"ريم \"الصغيرة\" \\ خط\nجديد 💇‍♀️","phone":null,"created_at":"2025-02-01T08:00:00.000Z","notes":"\u0001\t/"})",
        R"({"id":"c-odd-2","name":"x","total_paid":12.5,"created_at":"2025-02-01T08:00:00.000Z"})",
        R"({"id":"c-odd-3","name":"y","total_paid":1e-7,"visit_count":9007199254740993,"created_at":"t"})",
        R"({"id":"c-odd-4","name":"z","total_paid":-0.0,"visit_count":-42,"created_at":"t"})",
    };
    for (const char* row : odd) {
      Reply r = host->call("insert_row", {{"collection", "customers"}, {"json", row}});
      ASSERT_TRUE(r.ok) << r.error << " " << row;
    }
    data = home.path() / "com.orventa.sorvane-pro";
    db = db_path_for(home.path());
  }

  std::vector<std::string> texts() { return collection_texts(*host); }

  // The whole backup file as the interface used to build it from the get_all texts.
  std::string file_the_old_way(const std::vector<std::string>& texts) {
    std::string out = std::string(R"({"app":"sorvane-pro","version":1,"exported_at":")") + kExportedAt + R"(","data":{)";
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? ",\"" : "\"") + std::string(kCollections[i]) + "\":" + texts[i];
    return out + "}}";
  }

  // The manual backup into a file the save dialog answered, beside the data home.
  fs::path manual_backup(const std::string& name = "manual.json") {
    fs::path file = home.path() / name;
    EXPECT_TRUE(choose_in_save_dialog(*host, file));
    Reply r = host->call("export_backup", {{"filePath", file.string()}, {"exportedAt", kExportedAt}});
    EXPECT_TRUE(r.ok) << r.error;
    return file;
  }

  fs::path auto_backup() {
    Reply r = host->call("export_auto_backup", {{"keep", 7}, {"exportedAt", kExportedAt}});
    EXPECT_TRUE(r.ok) << r.error;
    for (const auto& e : fs::directory_iterator(data / "Backups"))
      if (e.path().extension() == ".json") return e.path();
    return {};
  }

  TempDir home;
  std::unique_ptr<Devhost> host;
  fs::path data, db;
};

TEST_F(NativeBackup, WrittenNativelyOrTheOldWayTheBackupsRestoreToTheSameRows) {
  const std::vector<std::string> before = texts();
  const std::string old_text = file_the_old_way(before);
  const fs::path manual = manual_backup();
  const fs::path automatic = auto_backup();

  // The same document: members, order of tables, every row and value.
  const Json old_file = Json::parse(old_text);
  const std::string manual_text = read_file(manual), auto_text = read_file(automatic);
  EXPECT_EQ(Json::parse(manual_text), old_file);
  EXPECT_EQ(Json::parse(auto_text), old_file);
  const nlohmann::ordered_json in_order = nlohmann::ordered_json::parse(auto_text);
  ASSERT_EQ(in_order, nlohmann::ordered_json::parse(old_text));
  std::vector<std::string> order;
  for (const auto& member : in_order["data"].items()) order.push_back(member.key());
  EXPECT_EQ(order, std::vector<std::string>(std::begin(kCollections), std::end(kCollections)));
  EXPECT_EQ(auto_text.find('\n'), std::string::npos);
  EXPECT_EQ(manual_text.rfind("{\n  \"app\": \"sorvane-pro\",\n  \"version\": 1,\n", 0), 0u);
  // Two spaces a level, as the interface indented it (compared without a diff of megabytes).
  std::string indented = in_order.dump(2);
  // The JSON library writes an exponent with two digits; the page and the row writer as JavaScript does.
  indented.replace(indented.find("1e-07"), 5, "1e-7");
  EXPECT_TRUE(manual_text == indented) << "first difference at byte "
                                       << std::mismatch(manual_text.begin(), manual_text.end(), indented.begin(), indented.end()).first -
                                              manual_text.begin();
  for (const fs::path& file : {manual, automatic}) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;  // the backups hold the PIN digests
  }

  // Each restores to the rows it was made of, from a changed database; and so does a file
  // written the old way, read from its file or given as text.
  const char* indexes = "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name";
  const std::string made = query(db, indexes);
  const fs::path old_file_path = data / "old-way.json";
  write_file(old_file_path, old_file.dump(2));
  struct Way {
    const char* name;
    std::function<Reply()> restore;
  };
  const std::vector<Way> ways = {
      {"native manual file", [&] { return host->call("restore_backup_file", {{"filePath", manual.string()}}); }},
      {"native automatic file", [&] { return host->call("restore_backup_file", {{"filePath", automatic.string()}}); }},
      {"old file", [&] { return host->call("restore_backup_file", {{"filePath", old_file_path.string()}}); }},
      {"old text", [&] { return host->call("restore_backup", {{"json", old_file["data"].dump()}}); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(host->call("delete_row", {{"collection", "customers"}, {"id", "c-odd-1"}}).ok);
    ASSERT_TRUE(host->call("insert_row", {{"collection", "customers"}, {"json", R"({"id":"c-new","name":"n","created_at":"t"})"}}).ok);
    Reply r = way.restore();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(texts(), before);
    // The indexes dropped for the refill are all back, as they were made.
    EXPECT_EQ(query(db, indexes), made);
  }
}

TEST_F(NativeBackup, TheLookOverGivesTheRestoreScreenItsFactsAndRefusals) {
  ASSERT_TRUE(host->call("set_setting", {{"key", "salon_name"}, {"value", "  صالون ريم  "}}).ok);
  Json look = host->read("inspect_backup_file", {{"filePath", manual_backup().string()}});
  EXPECT_EQ(look["verdict"], "backup");
  EXPECT_EQ(look["app"], "sorvane-pro");
  EXPECT_EQ(look["version"], 1);
  EXPECT_EQ(look["exported_at"], kExportedAt);
  EXPECT_EQ(look["salon_name"], "صالون ريم");
  ASSERT_EQ(look["counts"].size(), std::size(kCollections));
  EXPECT_EQ(look["counts"][4][0], "customers");
  EXPECT_EQ(look["counts"][4][1], std::stoi(query(db, "SELECT count(*) FROM customers")));

  const std::string users = R"("users":[{"id":"u","username":"a","display_name":"a","pin_hash":"1234","created_at":"t"}])";
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Every member is read with the rows' nesting limit (a member 52,500 deep crashed the program).
      {R"({"app":)" + nested(52500) + R"(,"data":{)" + users + "}}", "not_backup"},
      {R"({"version":)" + nested(52500) + R"(,"data":{)" + users + "}}", "not_backup"},
      {R"({"exported_at":{"a":)" + nested(5000) + R"(},"data":{)" + users + "}}", "not_backup"},
      {R"({"notes":)" + nested(5000) + R"(,"data":{)" + users + "}}", "not_backup"},
      {R"({"app":"sorvane-pro","notes":)" + nested(999) + R"(,"data":{)" + users + "}}", "backup"},
      {"{", "not_json"},
      {"", "not_json"},
      {R"({"data":{)" + users + R"(}} trailing)", "not_json"},
      {R"({"data":{)" + users + R"(,"customers":[{"id":"c","name":tru}]}})", "not_json"},
      {R"({"app":"sorvane-pro","customers":[]})", "not_backup"},                   // a customer list
      {R"({"data":[]})", "not_backup"},
      {R"({"data":null})", "not_backup"},
      {R"({"data":{}})", "not_backup"},
      {R"({"data":{)" + users + R"(,"clients":[]}})", "not_backup"},               // no table of ours
      {R"({"data":{)" + users + R"(,"customers":{}}})", "not_backup"},             // not a list
      {R"({"data":{)" + users + R"(,"customers":[[1]]}})", "not_backup"},          // a row not an object
      {R"({"data":{"users":[],"customers":[]}})", "not_backup"},                  // nobody to log in
      {R"({"data":{"customers":[{"id":"c"}]}})", "not_backup"},
      {"[1,2]", "not_backup"},
  };
  for (const auto& [text, verdict] : cases) {
    SCOPED_TRACE(text);
    fs::path file = data / "candidate.json";
    write_file(file, text);
    Reply r = host->call("inspect_backup_file", {{"filePath", file.string()}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Json::parse(r.value.get<std::string>())["verdict"], verdict);
  }
  // A file the program may not read, and one that is not text, fail the reading itself.
  write_file(data / "latin1.json", std::string("{\"data\":{\"users\":[{\"id\":\"\xE9\"}]}}"));
  EXPECT_EQ(host->call("inspect_backup_file", {{"filePath", (data / "latin1.json").string()}}).error,
            "stream did not contain valid UTF-8");
  EXPECT_FALSE(host->call("inspect_backup_file", {{"filePath", "/etc/hostname"}}).ok);
}

TEST_F(NativeBackup, TheLookOverAndTheRestoreJudgeAFileAlikeAndTheRestoreSaysWhyInArabic) {
  const std::string users = R"("users":[{"id":"u","username":"a","display_name":"a","pin_hash":"1234","created_at":"t"}])";
  auto with_customer = [&](const std::string& row) {
    return R"({"app":"sorvane-pro","data":{)" + users + R"(,"customers":[)" + row + "]}}";
  };
  const std::string not_ours = "الملف ليس نسخة احتياطية صالحة لسورفان برو: ";
  const std::string row1 = "الجدول customers، الصف 1: ";
  struct Case {
    std::string text, verdict, refusal;
  };
  // A users list, and one user with its role, active flag and stored PIN as JSON.
  auto users_of = [](const std::string& rows) { return R"({"app":"sorvane-pro","data":{"users":[)" + rows + "]}}"; };
  auto user = [](const std::string& id, const std::string& role, const std::string& active, const std::string& pin) {
    return R"({"id":")" + id + R"(","username":")" + id + R"(","display_name":"a","role":")" + role + R"(","is_active":)" +
           active + R"(,"pin_hash":)" + pin + R"(,"created_at":"t"})";
  };
  const std::string all_inactive = "كل المستخدمات فيه موقوفات، فلن يستطيع أحد الدخول بعد الاستعادة";
  const std::string no_owner = "لا يحوي مديرة فعّالة برمز دخول صالح، فلن تستطيع المديرة الدخول بعد الاستعادة";
  const Case cases[] = {
      // Nobody could log in afterwards: the restore used to take it.
      {R"({"data":{"users":[],"customers":[]}})", "not_backup", not_ours + "لا يحوي أي مستخدمة، فلن يستطيع أحد الدخول بعد الاستعادة"},
      {users_of(R"({})"), "not_backup", not_ours + "لا يحوي أي مستخدمة، فلن يستطيع أحد الدخول بعد الاستعادة"},
      // Or nobody who could: the login skips inactive accounts, and no digest matches a PIN
      // stored as anything else than a digest or an older file's four digits.
      {users_of(user("u", "owner", "0", "\"1234\"")), "not_backup", not_ours + all_inactive},
      {users_of(user("u", "owner", "false", "\"1234\"") + "," + user("v", "reception", "0", "\"5678\"")), "not_backup",
       not_ours + all_inactive},
      {users_of(user("u", "owner", "1", "\"x\"")), "not_backup", not_ours + no_owner},
      {users_of(user("u", "owner", "1", "\"" + std::string(64, 'A') + "\"")), "not_backup", not_ours + no_owner},
      {users_of(user("u", "owner", "1", "\"12345\"")), "not_backup", not_ours + no_owner},
      {users_of(user("u", "owner", "0", "\"1234\"") + "," + user("v", "reception", "1", "\"5678\"")), "not_backup",
       not_ours + no_owner},
      // A row named twice is restored as its last.
      {users_of(user("u", "owner", "1", "\"1234\"") + "," + user("u", "owner", "0", "\"1234\"")), "not_backup",
       not_ours + all_inactive},
      {R"({"app":"sorvane-pro","customers":[]})", "not_backup", not_ours + "لا يحوي كائن البيانات (data)"},
      {with_customer(R"({"id":"c","name":tru})"), "not_json", "تعذر قراءة الملف — تأكد أنه ملف JSON صالح"},
      // What the look-over used to call a backup and the restore then refused in English.
      {with_customer(R"({"id":"c","name":"n","created_at":"t","nope":1})"), "not_backup", not_ours + row1 + "فيه عمود لا يعرفه الجدول: «nope»"},
      {with_customer(R"({"id":"c","created_at":"t"})"), "not_backup", not_ours + row1 + "ينقصه العمود «name»"},
      {with_customer(R"({"id":"c","name":null,"created_at":"t"})"), "not_backup", not_ours + row1 + "ينقصه العمود «name»"},
      {with_customer(R"({"id":"c","name":"n","created_at":"t","notes":)" + std::string(1001, '[') + std::string(1001, ']') + "}"),
       "not_backup", not_ours + row1 + "فيه قيمة متداخلة أعمق من 1000 مستوى"},
      {with_customer(R"({"id":"c","ID":"d","name":"n","created_at":"t"})"), "not_backup", not_ours + row1 + "يذكر العمود «id» مرتين"},
      // A row without its id could never be found again.
      {with_customer(R"({"name":"n","created_at":"t"})"), "not_backup", not_ours + row1 + "ليس له معرّف نصّي (id)"},
      {with_customer(R"({"id":5,"name":"n","created_at":"t"})"), "not_backup", not_ours + row1 + "ليس له معرّف نصّي (id)"},
      {with_customer(R"({"id":"c","name":"n","created_at":"t"},{"id":"d","name":"m","created_at":"t","notes":{"x":1},"nope":2})"),
       "not_backup", not_ours + "الجدول customers، الصف 2: فيه عمود لا يعرفه الجدول: «nope»"},
      {R"({"data":{)" + users + R"(,"application_settings":[{"value":"v"}]}})", "not_backup",
       not_ours + "الجدول application_settings، الصف 1: ليس له معرّف نصّي (key)"},
  };
  const std::string content = dump(db);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    fs::path file = data / "candidate.json";
    write_file(file, c.text);
    Json look = host->read("inspect_backup_file", {{"filePath", file.string()}});
    EXPECT_EQ(look["verdict"], c.verdict);
    Reply restored = host->call("restore_backup_file", {{"filePath", file.string()}});
    EXPECT_FALSE(restored.ok);
    EXPECT_EQ(restored.error, c.refusal);
    EXPECT_EQ(dump(db), content);
  }
  // An owner who can log in: by a digest or four digits (also given as a number), active by
  // default or as true, an owner by default, in any ASCII case of the column.
  const std::string digest = "1c9596e021af7431c620c5934121a58bbfd3d2a22126d7c63675ed3e920175c5";
  for (const std::string& text :
       {users_of(user("u", "owner", "1", "\"" + digest + "\"")), users_of(user("u", "owner", "true", "1234")),
        users_of(R"({"id":"u","username":"a","display_name":"a","pin_hash":"0042","created_at":"t"})"),
        users_of(user("v", "reception", "0", "\"x\"") + "," + user("u", "owner", "1", "\"0000\"")),
        users_of(R"({"id":"u","username":"a","display_name":"a","ROLE":"owner","Is_Active":1,"PIN_HASH":"1234","created_at":"t"})"),
        users_of(user("u", "owner", "0", "\"1234\"") + "," + user("u", "owner", "1", "\"1234\""))}) {
    SCOPED_TRACE(text);
    fs::path file = data / "candidate.json";
    write_file(file, text);
    EXPECT_EQ(host->read("inspect_backup_file", {{"filePath", file.string()}})["verdict"], "backup");
  }

  // What both call a backup is restored: an empty row is skipped, keys given twice keep the last.
  fs::path file = data / "candidate.json";
  write_file(file, with_customer(R"({},{"id":"c","name":"x","name":"n","created_at":"t"})"));
  EXPECT_EQ(host->read("inspect_backup_file", {{"filePath", file.string()}})["verdict"], "backup");
  Reply restored = host->call("restore_backup_file", {{"filePath", file.string()}});
  ASSERT_TRUE(restored.ok) << restored.error;
  EXPECT_EQ(query(db, "SELECT id, name FROM customers"), "c|n");
}

TEST_F(NativeBackup, AFileCutOffAnywhereIsRefusedByTheLookOverAndChangesNothing) {
  const std::string text = read_file(auto_backup());
  const std::string content = dump(db);
  for (double at : {0.02, 0.3, 0.5, 0.77, 1.0}) {
    size_t length = std::min(text.size() - 1, static_cast<size_t>(static_cast<double>(text.size()) * at));
    SCOPED_TRACE(length);
    fs::path file = data / "cut.json";
    write_file(file, text.substr(0, length));
    Json look = host->read("inspect_backup_file", {{"filePath", file.string()}});
    EXPECT_EQ(look["verdict"], "not_json");
    EXPECT_EQ(look["counts"], Json::array());
    EXPECT_FALSE(host->call("restore_backup_file", {{"filePath", file.string()}}).ok);
    EXPECT_EQ(dump(db), content);
  }
}

// Whether the process `pid` has `file` open or mapped (the file itself, not a copy of it).
bool holds(int pid, const fs::path& file) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
    if (fs::read_symlink(fd.path(), ec) == file) return true;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= file.string().size() && line.compare(line.size() - file.string().size(), std::string::npos, file.string()) == 0)
      return true;
  return false;
}

TEST_F(NativeBackup, AFileThatShrinksWhileItIsReadIsRefusedNeverACrash) {
  // Large enough to be caught while it is read.
  std::string rows = "[";
  for (int i = 0; i < 150000; ++i)
    rows += (i ? "," : "") + std::string(R"({"id":"a-)") + std::to_string(i) +
            R"(","action":"create","entity_type":"customer","details":"سجل طويل بعض الشيء للتجربة","created_at":"2025-01-01T00:00:00.000Z"})";
  ASSERT_TRUE(host->call("bulk_insert", {{"collection", "activity_log"}, {"json", rows + "]"}}).ok);
  const fs::path backup = manual_backup();
  const std::string whole = read_file(backup);
  const std::string content = dump(db);
  const std::string changed = "الملف تغيّر أثناء القراءة — لم يتغيّر شيء في البيانات";
  for (const char* cmd : {"inspect_backup_file", "restore_backup_file"}) {
    SCOPED_TRACE(cmd);
    for (int round = 0; round < 3; ++round) {
      write_file(backup, whole);
      // The stick is pulled once the program has the file: it is half as long from then on.
      std::atomic<bool> answered = false;
      Reply r;
      std::thread reading([&] {
        try {
          r = host->call(cmd, {{"filePath", backup.string()}});
        } catch (const std::exception& e) {
          r.error = e.what();
        }
        answered = true;
      });
      while (!answered && !holds(host->pid(), backup)) std::this_thread::yield();
      fs::resize_file(backup, whole.size() / 2);
      reading.join();
      if (!r.ok) {
        EXPECT_EQ(r.error, changed);
      } else if (std::string(cmd) == "inspect_backup_file") {
        EXPECT_EQ(Json::parse(r.value.get<std::string>())["verdict"], "backup");
      }
      ASSERT_TRUE(host->call("get_setting", {{"key", "salon_name"}}).ok) << "the program still runs";
      // A restore went ahead only from the whole file it had read: the same rows.
      EXPECT_EQ(dump(db), content);
    }
  }
}

// A small file system of its own stands for a full disk (skipped where mounting is refused).
struct FullDisk : TmpfsMount {
  explicit FullDisk(const fs::path& dir) : TmpfsMount(dir, "size=256k") {}
};

TEST_F(NativeBackup, AFullDiskSaysSoAndKeepsThePreviousBackups) {
  const fs::path small = home.path() / "small-disk";
  FullDisk disk(small);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is refused here";
  ASSERT_TRUE(choose_in_folder_dialog(*host, small));
  ASSERT_TRUE(host->call("set_backup_dir", {{"dir", small.string()}}).ok);
  // Many rows, so the backup is far bigger than the disk.
  std::string rows = "[";
  for (int i = 0; i < 4000; ++i)
    rows += (i ? "," : "") + std::string(R"({"id":"a-)") + std::to_string(i) +
            R"(","action":"create","entity_type":"customer","details":"سجل طويل بعض الشيء للتجربة","created_at":"2025-01-01T00:00:00.000Z"})";
  ASSERT_TRUE(host->call("bulk_insert", {{"collection", "activity_log"}, {"json", rows + "]"}}).ok);
  write_file(small / "sorvane_pro_backup_1700000000.json", "the previous automatic backup");
  write_file(small / "manual.json", "the previous manual backup");

  Reply automatic = host->call("export_auto_backup", {{"keep", 7}, {"exportedAt", kExportedAt}});
  EXPECT_FALSE(automatic.ok);
  EXPECT_EQ(automatic.error, "No space left on device");
  ASSERT_TRUE(choose_in_save_dialog(*host, small / "manual.json"));
  Reply manual = host->call("export_backup", {{"filePath", (small / "manual.json").string()}, {"exportedAt", kExportedAt}});
  EXPECT_FALSE(manual.ok);
  EXPECT_EQ(manual.error, "No space left on device");

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(small)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"manual.json", "sorvane_pro_backup_1700000000.json"}));
  EXPECT_EQ(read_file(small / "sorvane_pro_backup_1700000000.json"), "the previous automatic backup");
  EXPECT_EQ(read_file(small / "manual.json"), "the previous manual backup");
}

TEST_F(NativeBackup, ThePurgeDeletesByItsConditionWithItsOwnRowOrNothing) {
  ASSERT_TRUE(host->call("clear_collection", {{"collection", "activity_log"}}).ok);
  std::string rows = "[";
  for (int i = 0; i < 10; ++i)
    rows += (i ? "," : "") + std::string(R"({"id":"a-)") + std::to_string(i) +
            R"(","action":"login","entity_type":"user","created_at":"2025-01-0)" + std::to_string(i % 9 + 1) + R"(T00:00:00.000Z"})";
  ASSERT_TRUE(host->call("bulk_insert", {{"collection", "activity_log"}, {"json", rows + "]"}}).ok);
  const std::string note = R"({"id":"purge-1","action":"delete","entity_type":"system","created_at":"2025-06-30T10:00:00.000Z"})";

  // A purge whose own row cannot be written deletes nothing.
  Reply refused = host->call("purge_activity_log", {{"before", "2025-01-05"}, {"json", R"({"id":"purge-0","nope":1})"}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(query(db, "SELECT count(*) FROM activity_log"), "10");

  Reply purged = host->call("purge_activity_log", {{"before", "2025-01-05"}, {"json", note}});
  ASSERT_TRUE(purged.ok) << purged.error;
  EXPECT_EQ(purged.value, 5u);  // the 1st to the 4th, the 1st twice (i = 0 and 9)
  EXPECT_EQ(query(db, "SELECT count(*) FROM activity_log WHERE created_at < '2025-01-05'"), "0");
  EXPECT_EQ(query(db, "SELECT action FROM activity_log WHERE id = 'purge-1'"), "delete");
  // Nothing older left: nothing written.
  Reply again = host->call("purge_activity_log", {{"before", "2025-01-05"}, {"json", R"({"id":"purge-2","action":"delete","entity_type":"system","created_at":"t"})"}});
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.value, 0u);
  EXPECT_EQ(query(db, "SELECT count(*) FROM activity_log WHERE id = 'purge-2'"), "0");
}

}  // namespace
