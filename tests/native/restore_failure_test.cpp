// A restore that cannot finish says in Arabic why and what to do, whatever the cause: a full
// disk, a file another program holds, a staging file that cannot be made; the data stays as it was.
#include <gtest/gtest.h>

#include "support.hpp"

#include <sqlite3.h>

#include <fstream>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

const char* kUser = R"({"id":"u","username":"a","display_name":"a","pin_hash":"x","role":"owner","is_active":1,"created_at":"t"})";

// A data object with `rows` activity rows of some length.
std::string data_object(int rows) {
  std::string log;
  for (int i = 0; i < rows; ++i)
    log += (i ? "," : "") + std::string(R"({"id":"a-)") + std::to_string(i) +
           R"(","action":"create","entity_type":"customer","details":"سجل طويل بعض الشيء للتجربة، ثم أطول قليلاً","created_at":"2025-01-01T00:00:00.000Z"})";
  return R"({"users":[)" + std::string(kUser) + R"(],"activity_log":[)" + log + "]}";
}

const std::string kUnchanged = "؛ بياناتك الحالية كما هي.";

}  // namespace

TEST(RestoreFailure, AFileAnotherProgramHoldsSaysToCloseIt) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  const fs::path db = db_path_for(home.path());
  const std::string before = dump(db);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM customers;", nullptr, nullptr, nullptr), SQLITE_OK);
  Reply r = host.call("restore_backup", {{"json", data_object(3)}});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.error, "ملف البيانات مشغول لدى برنامج آخر، فلم تتم الاستعادة. أغلقي البرنامج الآخر الذي يفتح الملف (أو نسخة "
                     "ثانية من هذا البرنامج) ثم أعيدي المحاولة" + kUnchanged);
  EXPECT_EQ(dump(db), before);
}

TEST(RestoreFailure, AStagingFileThatCannotBeMadeSaysWhatToDoWithoutItsPath) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  const fs::path db = db_path_for(home.path());
  const std::string before = dump(db);
  // Something of the staging file's name that the restore cannot clear away.
  fs::create_directory(db.string() + "-restoring");
  std::ofstream(db.string() + "-restoring/held") << "x";
  Reply r = host.call("restore_backup", {{"json", data_object(3)}});
  EXPECT_EQ(r.error, "تعذّر على البرنامج كتابة نسخة العمل المؤقتة بجانب ملف البيانات، فلم تتم الاستعادة. أعيدي تشغيل الجهاز ثم "
                     "أعيدي المحاولة، وإن تكرر ذلك فتواصلي مع الدعم" + kUnchanged);
  EXPECT_EQ(r.error.find(db.parent_path().string()), std::string::npos);
  EXPECT_EQ(dump(db), before);
}

TEST(RestoreFailure, AFullDiskSaysToFreeSomeSpace) {
  TempDir home;
  const fs::path folder = home.path() / "com.orventa.sorvane-pro";
  fs::create_directories(folder);
  TmpfsMount disk(folder, "size=2m");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is refused here";
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  const fs::path db = db_path_for(home.path());
  ASSERT_TRUE(host.call("set_setting", {{"key", "salon_name"}, {"value", "صالون ريم"}}).ok);
  const std::string before = dump(db);
  Reply r = host.call("restore_backup", {{"json", data_object(16000)}});
  EXPECT_EQ(r.error, "لا توجد مساحة كافية على القرص لإتمام الاستعادة. أفرغي بعض المساحة (احذفي أو انقلي ملفات لا تلزمك) ثم "
                     "أعيدي المحاولة" + kUnchanged);
  EXPECT_EQ(dump(db), before);
  EXPECT_FALSE(fs::exists(db.string() + "-restoring"));
}

TEST(RestoreFailure, AFaultOfTheFileKeepsItsOwnWordsWhateverTheyAre) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  const fs::path db = db_path_for(home.path());
  const std::string before = dump(db);
  // A member whose name reads like the database's own words for a full disk.
  Reply r = host.call("restore_backup", {{"json", R"({"database or disk is full": []})"}});
  EXPECT_EQ(r.error, "the backup holds a member that is none of the program's tables: database or disk is full");
  EXPECT_EQ(dump(db), before);
}
