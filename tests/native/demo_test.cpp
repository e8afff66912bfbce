// The demo salon (its dates moved to today, the users kept) and the wipe of business
// data, through the devhost.
#include <gtest/gtest.h>

#include "support.hpp"

#include <fstream>
#include <optional>

using namespace sorvane::test;
namespace fs = std::filesystem;

namespace {

// Built from the compile-time source folder, so the result does not depend on the working
// directory. Its parent folder serves the tests below as a resource folder and as the way to the
// generator script.
const fs::path kShippedDemo = fs::path(SORVANE_TEST_SOURCE_DIR) / ".." / ".." / "resources" / "aleppo-demo.json";

// Rows in the JSON text form that insert_row takes. They stand for the accounts that neither a
// demo load nor a wipe may touch.
const char* kUsers[] = {
    R"({"id":"u1","username":"admin","display_name":"صاحبة الصالون","pin_hash":"1c9596e021af7431c620c5934121a58bbfd3d2a22126d7c63675ed3e920175c5","role":"owner","created_at":"2025-01-01T08:00:00.000Z"})",
    R"({"id":"u2","username":"desk","display_name":"الاستقبال","pin_hash":"x","role":"reception","created_at":"2025-01-02T08:00:00.000Z"})",
};

std::string read_file(const fs::path& file) {
  // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string,
  // which Json::parse then rejects.
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The test framework builds a new fixture for each test, so tests share no folder. Within one test
// the home folder outlives a restart, and a second start() finds the database the first one left.
class Demo : public ::testing::Test {
 protected:
  // A devhost whose resource folder and today are given.
  void start(const fs::path& resources, const std::string& today) {
    // The old devhost must end first. With the assignment alone, the new process would start while
    // the old one still had the same home folder open.
    host.reset();
    host = std::make_unique<Devhost>(home.path(), std::vector<std::string>{"--resource-dir", resources.string(),
                                                                            "--today", today});
    // A failed ASSERT leaves this helper, not the test that called it, so later lines of the test
    // still run.
    ASSERT_TRUE(host->call("init_db").ok);
  }
  void add_users() {
    for (const char* u : kUsers) ASSERT_TRUE(host->call("insert_row", {{"collection", "users"}, {"json", u}}).ok);
  }
  std::string all(const char* collection) {
    // The rows come back as one JSON text, so comparing two results also compares row order and
    // formatting.
    Reply r = host->call("get_all", {{"collection", collection}});
    EXPECT_TRUE(r.ok) << r.error;
    return r.value.is_string() ? r.value.get<std::string>() : "";
  }
  fs::path write_demo(const std::string& text) {
    fs::create_directories(resources.path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // devhost is started on the folder.
    std::ofstream(resources.path() / "aleppo-demo.json", std::ios::binary) << text;
    return resources.path();
  }
  fs::path db() const { return db_path_for(home.path()); }

  TempDir home, resources;
  // Declared after the folders and so destroyed before them.
  std::unique_ptr<Devhost> host;
};

}  // namespace

TEST_F(Demo, ShippedSalonLoadsAsGeneratedAndKeepsTheUsers) {
  Json file = Json::parse(read_file(kShippedDemo));
  // The first ten characters of the timestamp are its date: "2024-03-01T12:00:00.000Z" gives
  // "2024-03-01".
  std::string taken = file["exported_at"].get<std::string>().substr(0, 10);
  start(kShippedDemo.parent_path(), taken);  // taken today: nothing moves
  add_users();
  std::string users = all("users");

  Reply r = host->call("load_demo_scenario");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(all("users"), users);
  EXPECT_TRUE(file["data"]["users"].empty()) << "no PIN ships with the program";
  // Every row as the file gives it; the columns it leaves out take their defaults.
  for (auto& [table, rows] : file["data"].items()) {
    // The file's user list is empty while the table holds the two added users, so the size check
    // below would fail for it.
    if (table == "users") continue;
    Json stored = Json::parse(all(table.c_str()));
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    // Rows are matched by position, so get_all has to return them in file order.
    ASSERT_EQ(stored.size(), rows.size()) << table;
    for (size_t i = 0; i < rows.size(); ++i)
      for (auto& [key, value] : rows[i].items())
        ASSERT_EQ(stored[i][key], value) << table << " row " << i << " " << key;
  }
  // The shape the settings page announces, and nothing that names a user.
  EXPECT_EQ(sqlite(db(), "SELECT count(*) FROM barbers"), "8\n");
  EXPECT_EQ(sqlite(db(), "SELECT count(*) FROM customers WHERE id <> 'walk_in'"), "100\n");
  // Dates written year first compare correctly as text. SQLite prints each comparison as 1 or 0,
  // so "1|1" means both hold.
  EXPECT_EQ(sqlite(db(), "SELECT count(*) > 1800, count(DISTINCT date) >= 30 FROM appointments WHERE date <= '" +
                             taken + "'"),
            "1|1\n");
  EXPECT_EQ(sqlite(db(), "PRAGMA foreign_key_check"), "");
  EXPECT_EQ(sqlite(db(), "SELECT count(*) FROM payments WHERE received_by IS NOT NULL"), "0\n");
  EXPECT_EQ(sqlite(db(), "SELECT count(*) FROM activity_log WHERE user_id IS NOT NULL"), "0\n");
}

TEST_F(Demo, CommittedDataSetIsTheGeneratorsOutput) {
  // Starts at a failing value, so a run that sets no status cannot pass.
  int status = -1;
  std::string out = run("python3 " + shell_quote((kShippedDemo.parent_path() / ".." / "tools" / "demo" /
                                                  "generate-demo.py").string()) + " --check 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
}

TEST_F(Demo, DatesMoveToTodayWithTheirTimes) {
  // Next to plain dates the rows hold values that must survive unchanged: an empty date, a null
  // one, "x", and "2024-3-1", whose month and day lack the leading zero. Birthday and notes hold
  // well-formed dates but are not moved either.
  const std::string data = R"({
    "customers": [{"id":"c1","name":"رنا","created_at":"2024-03-01T09:30:00.000Z","last_visit":"2024-02-28",
                   "birthday":"1990-02-28","notes":"2024-03-01","updated_at":"2024-03-01 10:00:00"}],
    "payables": [{"id":"p1","party_name":"مورّد","amount_syp":5,"date":"2024-02-29","due_date":null,"created_at":"x"}],
    "appointments": [{"id":"a1","customer_id":"c1","date":"","start_time":"10:00","duration_minutes":30,
                      "created_at":"2024-3-1T00:00:00Z"}],
    "leaves": [{"id":"l1","barber_id":"b1","from_date":"2024-12-31","to_date":"2025-01-01","created_at":"2024-12-30"}]
  })";
  struct Case {
    // A piece of JSON with its own trailing comma, pasted before "data"; left empty, the object is
    // still valid.
    std::string exported_at;  // absent when empty
    std::string today;
    std::string expect;       // customers, payables, appointments, leaves as selected below
  };
  // The shift is today minus the export date. From 2024-03-01 to 2024-03-31 it is 30 days, so
  // 2024-02-28 becomes 2024-03-29, across the leap day, and 2024-12-31 becomes 2025-01-30, across
  // the year's end.
  const Case cases[] = {
      // Taken 30 days ago: every date field moves 30 days, times kept; other fields stay.
      {R"("exported_at":"2024-03-01T12:00:00.000Z",)", "2024-03-31",
       "2024-03-31T09:30:00.000Z|2024-03-29|1990-02-28|2024-03-01|2024-03-31 10:00:00\n"
       "2024-03-30||x\n"
       "|2024-3-1T00:00:00Z\n"
       "2025-01-30|2025-01-31|2025-01-29\n"},
      // Taken in the future: the dates move back.
      {R"("exported_at":"2024-03-02",)", "2024-03-01",
       "2024-02-29T09:30:00.000Z|2024-02-27|1990-02-28|2024-03-01|2024-02-29 10:00:00\n"
       "2024-02-28||x\n"
       "|2024-3-1T00:00:00Z\n"
       "2024-12-30|2024-12-31|2024-12-29\n"},
      // No date to start from: nothing moves.
      {"", "2024-03-31",
       "2024-03-01T09:30:00.000Z|2024-02-28|1990-02-28|2024-03-01|2024-03-01 10:00:00\n"
       "2024-02-29||x\n"
       "|2024-3-1T00:00:00Z\n"
       "2024-12-31|2025-01-01|2024-12-30\n"},
      {R"("exported_at":"yesterday",)", "2024-03-31",
       "2024-03-01T09:30:00.000Z|2024-02-28|1990-02-28|2024-03-01|2024-03-01 10:00:00\n"
       "2024-02-29||x\n"
       "|2024-3-1T00:00:00Z\n"
       "2024-12-31|2025-01-01|2024-12-30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exported_at + " today " + c.today);
    // The cases share one home folder, so each load has to replace the rows of the one before; the
    // queries below have no filter and would print leftovers.
    start(write_demo("{" + c.exported_at + R"("data":)" + data + "}"), c.today);
    Reply r = host->call("load_demo_scenario");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(sqlite(db(), "SELECT created_at, last_visit, birthday, notes, updated_at FROM customers;"
                           "SELECT date, due_date, created_at FROM payables;"
                           "SELECT date, created_at FROM appointments;"
                           "SELECT from_date, to_date, created_at FROM leaves"),
              c.expect);
  }
}

TEST_F(Demo, RefusalsLeaveTheDatabaseAsItWas) {
  // Takes the expected message from the parser itself, so the test does not depend on the parser's
  // wording.
  auto reader_error = [](const std::string& text) {
    try {
      [[maybe_unused]] Json parsed = Json::parse(text);
    } catch (const Json::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  struct Case {
    std::optional<std::string> file;  // none: no demo file at all
    std::string error;
  };
  // The last case is well formed and fails only at the insert, for want of a name, so it shows
  // that a load that reached the database is undone.
  const Case cases[] = {
      {std::nullopt, "Failed to read demo file at " + (resources.path() / "aleppo-demo.json").string() +
                         ": No such file or directory"},
      {"{\"data\": {\"customers\": [}", "Invalid demo JSON: " + reader_error("{\"data\": {\"customers\": [}")},
      {"\xEF\xBB\xBF{\"data\":{}}", "Invalid demo JSON: the text begins with a byte-order mark"},
      {R"({"exported_at":"2024-03-01","data":[]})", "Invalid demo file format: missing 'data' object"},
      {R"({"exported_at":"2024-03-01"})", "Invalid demo file format: missing 'data' object"},
      {"[1]", "Invalid demo file format: missing 'data' object"},
      {R"({"data":{"customers":[{"id":"c1"}]}})", "NOT NULL constraint failed: customers.name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The process must let go of the database before its files are deleted. The -wal and -shm
    // files go too, since a leftover log does not belong to the new database.
    host.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db().string() + suffix);
    fs::remove_all(resources.path());
    fs::create_directories(resources.path());
    if (c.file) write_demo(*c.file);
    start(resources.path(), "2024-03-31");
    add_users();
    // Taken after the users are added, so the comparison covers them too.
    std::string before = dump(db());
    Reply r = host->call("load_demo_scenario");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(dump(db()), before);
  }
}

TEST_F(Demo, WipeKeepsUsersCurrenciesRatesAndSettings) {
  start(kShippedDemo.parent_path(), "2025-06-30");
  add_users();
  ASSERT_TRUE(host->call("load_demo_scenario").ok);
  ASSERT_TRUE(host->call("set_setting", {{"key", "owner_name"}, {"value", "سلمى"}}).ok);
  const char* kept[] = {"users", "currencies", "exchange_rates", "application_settings"};
  std::vector<std::string> before;
  for (const char* t : kept) before.push_back(all(t));

  Reply r = host->call("wipe_business_data");
  ASSERT_TRUE(r.ok) << r.error;
  for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(all(kept[i]), before[i]) << kept[i];
  // The walk-in customer stays, but with its visit count and paid total at zero.
  EXPECT_EQ(sqlite(db(), "SELECT id, name, visit_count, total_paid FROM customers"), "walk_in|زبون غير دائم|0|0.0\n");
  // Grows into one query, "SELECT 0 + (SELECT count(*) FROM appointments) + ...". Counts cannot be
  // negative, so a sum of 0 proves each table empty. Customers is left out because the walk-in row
  // remains.
  std::string rows = "SELECT 0";
  for (const char* t : {"appointments", "appointment_services", "payments", "daily_closings", "barbers", "services",
                        "service_categories", "expense_categories", "expenses", "advances", "advance_installments",
                        "packages", "package_items", "debts", "payables", "cash_transactions", "partners",
                        "attendance", "pay_adjustments", "leaves", "activity_log"})
    rows += std::string(" + (SELECT count(*) FROM ") + t + ")";
  EXPECT_EQ(sqlite(db(), rows), "0\n");
  EXPECT_EQ(sqlite(db(), "PRAGMA foreign_key_check"), "");

  // Wiping an empty salon succeeds and keeps the walk-in customer.
  ASSERT_TRUE(host->call("wipe_business_data").ok);
  EXPECT_EQ(sqlite(db(), "SELECT id FROM customers"), "walk_in\n");
}
