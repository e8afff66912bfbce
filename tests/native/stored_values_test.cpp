// What the program takes into its tables and how it counts what they hold: ids that could name
// no row, a number column holding text, and backup files of another program or a newer version.
#include <gtest/gtest.h>

#include "support.hpp"

#include <fstream>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// Runs the host with its date fixed by --today, so results do not depend on the day the tests run.
// The data folder is kept beside the database path because backup files are written there.
class StoredValues : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Devhost>(home.path(), std::vector<std::string>{"--today", "2025-06-30"});
    ASSERT_TRUE(host->call("init_db").ok);
    db = db_path_for(home.path());
    data = db.parent_path();
  }
  // A backup file in the data folder (which the file commands may read) with `head` before its data.
  fs::path backup(const std::string& head, const std::string& rows) {
    // The same file is overwritten on each call. `head` must be empty or end with a comma and
    // `rows` must be empty or begin with one, or the text is not JSON. The stream is a temporary,
    // closed at the end of the statement, so the file is complete before the host opens it.
    fs::path file = data / "candidate.json";
    std::ofstream(file, std::ios::binary) << "{" << head << R"("data":{"users":[)" << kUser << "]" << rows << "}}";
    return file;
  }
  static constexpr const char* kUser =
      R"({"id":"u","username":"a","display_name":"a","pin_hash":"1234","role":"owner","is_active":1,"created_at":"t"})";

  // Outlives host, which is declared later and so destroyed first.
  TempDir home;
  std::unique_ptr<Devhost> host;
  fs::path db, data;
};

}  // namespace

TEST_F(StoredValues, AnIdThatIsEmptyOrHoldsANulNamesNoRowAndIsRefusedEverywhere) {
  // The length is given because a plain C string would end at the NUL and leave just "c".
  const std::string nul("c\0d", 3);
  // Write commands report the fault in English (write_error); the file commands use the Arabic
  // wording (judged).
  struct Case {
    std::string id, write_error, judged;
  } cases[] = {
      {"", "an inserted record's id may not be empty", "معرّفه (id) فارغ"},
      {nul, "an inserted record's id may not hold a NUL character", "في معرّفه (id) محرف NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write_error);
    Json row = {{"id", c.id}, {"name", "n"}, {"created_at", "t"}};
    Reply inserted = host->call("insert_row", {{"collection", "customers"}, {"json", row.dump()}});
    EXPECT_EQ(inserted.error, c.write_error);
    Json write = {{"op", "insert"}, {"collection", "customers"}, {"record", row}};
    // The prefix gives the position of the failing write, counted from 0.
    EXPECT_EQ(host->call("apply_writes", {{"json", Json::array({write}).dump()}}).error, "write 0: " + c.write_error);
    Json data_object = {{"users", Json::array({Json::parse(kUser)})}, {"customers", Json::array({row})}};
    // restore_backup takes the data object itself, without the app and version around it. Its
    // message may hold more than the cause, hence the search.
    Reply restored = host->call("restore_backup", {{"json", data_object.dump()}});
    EXPECT_NE(restored.error.find(c.write_error), std::string::npos) << restored.error;

    // The look-over and the restore of a file judge it alike, in Arabic.
    fs::path file = backup(R"("app":"sorvane-pro",)", R"(,"customers":[)" + row.dump() + "]");
    // Inspecting a bad file is not a failed call: it succeeds and reports the fault as a verdict.
    EXPECT_EQ(host->read("inspect_backup_file", {{"filePath", file.string()}})["verdict"], "not_backup");
    // The message names the table and the row, counted from 1 here, unlike the write position
    // above.
    EXPECT_EQ(host->call("restore_backup_file", {{"filePath", file.string()}}).error,
              "الملف ليس نسخة احتياطية صالحة لسورفان برو: الجدول customers، الصف 1: " + c.judged);
  }
  // Asked of the table directly, after all four ways of writing have been tried with both ids.
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM customers WHERE id = '' OR instr(id, char(0)) > 0;"), "0\n");
}

TEST_F(StoredValues, ANumberColumnHoldingTextCountsAsNothingInTheSums) {
  // Text a number column kept as it was given: SQLite's own sum reads "12x" as 12.
  for (const char* row : {R"({"id":"c1","type":"other","direction":"in","amount":100,"amount_syp":100,"date":"2025-06-30","created_at":"t"})",
                          R"({"id":"c2","type":"other","direction":"in","amount":"12x","amount_syp":"12x","date":"2025-06-30","created_at":"t"})",
                          R"({"id":"c3","type":"other","direction":"out","amount":"7 lira","amount_syp":"7 lira","date":"2025-06-30","created_at":"t"})"}) {
    Reply r = host->call("insert_row", {{"collection", "cash_transactions"}, {"json", row}});
    ASSERT_TRUE(r.ok) << r.error;
  }
  // "12x" cannot be converted to a number, so the column keeps it as text. Without that the sums
  // below would prove nothing.
  ASSERT_EQ(sqlite(db, "SELECT typeof(amount_syp) FROM cash_transactions WHERE id = 'c2';"), "text\n");
  Json sums = host->read("sum_rows", {{"collection", "cash_transactions"},
                                      {"query", R"({"sum":["amount_syp"],"group":["direction"]})"}});
  // Direction in gives 100 + 0 = 100, where SQLite's own sum would give 112; out gives 0 instead
  // of 7. A group whose values are all text still appears, with 0.
  EXPECT_EQ(sums, Json::parse(R"([{"direction":"in","sum_amount_syp":100},{"direction":"out","sum_amount_syp":0}])"));
  Json drawer = host->read("drawer_sums", {{"from", "2025-06-01"}, {"to", "2025-06-30"}});
  // The drawer sums follow the same rule in one row holding both directions. Json compares numbers
  // by value, so 100 and 100.0 would both pass.
  EXPECT_EQ(drawer, Json::parse(R"([{"in":100.0,"out":0.0}])"));

  // What a visit received and brought in, by the same rule.
  ASSERT_TRUE(host->call("insert_row", {{"collection", "appointments"},
                                        {"json", R"({"id":"a1","customer_id":"walk_in","date":"2025-06-30","start_time":"10:00","duration_minutes":30,"status":"completed","paid_amount_syp":"12x","final_amount":50,"credit_used_syp":"3x","created_at":"t"})"}})
                  .ok);
  // Both the paid amount "12x" and the credit "3x" are text and count as 0, so the visit earned 0
  // although its final_amount is 50.
  Json earned = host->read("sum_rows", {{"collection", "appointments"}, {"query", R"({"sum":[{"as":"earned","value":["visit_earned"]}]})"}});
  EXPECT_EQ(earned, Json::parse(R"([{"sum_earned":0}])"));
}

TEST_F(StoredValues, ABackupOfAnotherProgramOrANewerVersionIsRefused) {
  const std::string not_ours = "الملف ليس نسخة احتياطية صالحة لسورفان برو: ";
  // The user data is the same in each case and just the head differs. A wrong program name and a
  // missing one get the same refusal, and a newer version's message includes its number, 999.
  struct Case {
    const char* what;
    std::string head, refusal;
  } cases[] = {
      {"another program's", R"("app":"other","version":1,)", not_ours + "لا يحمل اسم البرنامج (app: \"sorvane-pro\")"},
      {"no program named", R"("version":1,)", not_ours + "لا يحمل اسم البرنامج (app: \"sorvane-pro\")"},
      {"a newer version's", R"("app":"sorvane-pro","version":999,)",
       not_ours + "كتبه إصدار أحدث من البرنامج (صيغة الملف رقم 999)، فحدّثي البرنامج ثم استعيديه"},
      {"a version that is no number", R"("app":"sorvane-pro","version":"1",)", not_ours + "صيغة الملف (version) غير معروفة"},
  };
  // Taken before the loop, so each refusal is held against the same untouched state.
  const std::string content = dump(db);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = backup(c.head, "");
    EXPECT_EQ(host->read("inspect_backup_file", {{"filePath", file.string()}})["verdict"], "not_backup");
    EXPECT_EQ(host->call("restore_backup_file", {{"filePath", file.string()}}).error, c.refusal);
    EXPECT_EQ(dump(db), content);
  }
  // The counterpart: the same data under the right name and version 1 is accepted, which shows
  // that the refusals above came from the head alone.
  fs::path file = backup(R"("app":"sorvane-pro","version":1,)", "");
  EXPECT_EQ(host->read("inspect_backup_file", {{"filePath", file.string()}})["verdict"], "backup");
  Reply restored = host->call("restore_backup_file", {{"filePath", file.string()}});
  EXPECT_TRUE(restored.ok) << restored.error;
}
