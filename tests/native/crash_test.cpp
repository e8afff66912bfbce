// Real crashes: the devhost is killed with SIGKILL in the middle of a restore of five
// years of salon data, and in the middle of writing an automatic backup. Afterwards the
// database passes its integrity check and holds the old content whole, and the backup
// folder holds no truncated backup.
#include <gtest/gtest.h>

#include "support.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

using namespace sorvane::test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bench generator's five years of visits (without its activity log, which only
// makes the file bigger), made once per build tree and kept for later runs.
fs::path five_year_data_set() {
  std::string script = read_file(SORVANE_BENCH_GENERATE);
  fs::path cache = fs::path(SORVANE_TEST_DATA_DIR);
  fs::create_directories(cache);
  fs::path dir = cache / ("salon-5y-" + std::to_string(std::hash<std::string>{}(script) % 1000000007));
  int lock = ::open((cache / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  flock(lock, LOCK_EX);  // one test process generates, the others wait for it
  if (!fs::exists(dir / "ready")) {
    fs::remove_all(dir);
    int status = -1;
    std::string out = run(shell_quote(SORVANE_BENCH_GENERATE) + " --years 5 --no-activity-log --devhost " +
                              shell_quote(SORVANE_DEVHOST) + " --out " + shell_quote(dir.string()) + " 2>&1",
                          &status);
    if (status != 0) {
      ::close(lock);
      throw std::runtime_error("bench/generate failed: " + out);
    }
    std::ofstream(dir / "ready") << "";
  }
  ::close(lock);
  return dir;
}

// Appends `text` as the inside of a JSON string literal.
void append_escaped(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (u < 0x20) {
      out.append("\\u00");
      out.push_back(hex[u >> 4]);
      out.push_back(hex[u & 0xF]);
    } else {
      out.push_back(c);
    }
  }
}

// A devhost fed the request lines that the test writes piece by piece (or those of a
// file), killed at will.
class Victim {
 public:
  explicit Victim(const fs::path& home, const fs::path& answers, const fs::path& requests = {}) {
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(requests.empty() ? in[0] : ::open(requests.c_str(), O_RDONLY), 0);
      int out = ::open(answers.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      execl(SORVANE_DEVHOST, SORVANE_DEVHOST, "--data-home", home.c_str(), "--stdio", static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(in[0]);
    to_child_ = in[1];
  }
  ~Victim() {
    kill();
    if (to_child_ >= 0) ::close(to_child_);
  }
  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(to_child_, bytes.data(), bytes.size());
      if (n <= 0) throw std::runtime_error("the devhost stopped reading");
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  bool running() {
    if (pid_ <= 0) return false;
    int status;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  int pid_ = -1;
  int to_child_ = -1;
};

// Waits until `ready` holds or `limit` passes; polls every millisecond.
bool wait_for(const std::function<bool()>& ready, std::chrono::seconds limit) {
  auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ready();
}

// A hash of everything the program can read from a data home: get_all of every collection.
std::string content_hash(const fs::path& home) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  for (const char* c : kCollections) {
    std::string text = run(shell_quote(SORVANE_DEVHOST) + " --data-home " + shell_quote(home.string()) +
                           " call get_all " + shell_quote(std::string(R"({"collection":")") + c + "\"}"));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  unsigned char out[32];
  crypto_generichash_final(&state, out, sizeof out);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

std::uintmax_t size_of(const fs::path& file) {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

}  // namespace

TEST(Crash, KilledDuringARestoreOfFiveYearsKeepsTheOldContentWhole) {
  ASSERT_GE(sodium_init(), 0);
  fs::path five = five_year_data_set();

  // The old content: the demo salon and a user.
  TempDir home;
  {
    Devhost host(home.path());
    ASSERT_TRUE(host.call("init_db").ok);
    ASSERT_TRUE(host.call("insert_row", {{"collection", "users"},
                                         {"json", R"({"id":"u1","username":"admin","display_name":"صاحبة الصالون","pin_hash":"x","created_at":"x"})"}})
                    .ok);
    ASSERT_TRUE(host.call("load_demo_scenario").ok);
  }
  std::string old_content = content_hash(home.path());
  fs::path db = db_path_for(home.path());

  // The restore request, streamed: five years' collections read one by one from the
  // other data set, each hashed as it goes by (the new content, should it win).
  Victim victim(home.path(), home.path() / "answers");
  victim.write(R"({"id":1,"cmd":"restore_backup","args":{"json":"{)");
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  std::string chunk;
  for (size_t i = 0; i < std::size(kCollections); ++i) {
    std::string text = run(shell_quote(SORVANE_DEVHOST) + " --data-home " + shell_quote(five.string()) +
                           " call get_all " + shell_quote(std::string(R"({"collection":")") + kCollections[i] + "\"}"));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    text.pop_back();  // the line break of `call`
    chunk = (i ? "," : "") + std::string("\\\"") + kCollections[i] + "\\\":";
    append_escaped(chunk, text);
    victim.write(chunk);
  }
  victim.write("}\"}}\n");
  unsigned char digest[32];
  crypto_generichash_final(&state, digest, sizeof digest);
  char new_content[65];
  sodium_bin2hex(new_content, sizeof new_content, digest, sizeof digest);

  // Kill it once the restore has written a good part of its rows into its staging file.
  fs::path staging = db.string() + "-restoring";
  bool midway = wait_for([&] { return size_of(staging) > 64u << 20 || !victim.running(); }, std::chrono::seconds(900));
  bool answered = size_of(home.path() / "answers") > 0;
  victim.kill();
  ASSERT_TRUE(midway) << "the restore never got going";
  ASSERT_FALSE(answered) << "the restore ended before it could be interrupted";

  EXPECT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok\n");
  std::string after = content_hash(home.path());
  EXPECT_TRUE(after == old_content || after == new_content) << "a mix of old and new content";
  EXPECT_EQ(after, old_content) << "killed before its commit, the restore leaves the old content";
  EXPECT_EQ(sqlite(db, "PRAGMA foreign_key_check"), "");
  EXPECT_FALSE(fs::exists(staging)) << "the next start removes what the restore left";
}

TEST(Crash, KilledDuringAnAutomaticBackupLeavesNoTruncatedBackup) {
  TempDir home;
  fs::path folder = home.path() / "com.orventa.sorvane-pro" / "Backups";
  {
    Devhost host(home.path());
    ASSERT_TRUE(host.call("init_db").ok);
  }
  // Two complete backups from earlier exits.
  fs::create_directories(folder);
  std::vector<std::string> complete = {R"({"app":"sorvane-pro","data":{"n":1}})", R"({"app":"sorvane-pro","data":{"n":2}})"};
  std::ofstream(folder / "sorvane_pro_backup_1700000000.json") << complete[0];
  std::ofstream(folder / "sorvane_pro_backup_1700000100.json") << complete[1];

  // A backup of about 200 MB, big enough that writing it takes a while.
  std::string big = R"({"app":"sorvane-pro","version":1,"exported_at":"2025-06-30T10:00:00.000Z","data":{"activity_log":[)";
  const std::string row = R"({"action":"complete","created_at":"2025-06-30T10:00:00.000Z","details":"مقبوض 1500 · دين 400","entity_type":"appointment","id":")";
  for (int i = 0; big.size() < (200u << 20); ++i) {
    if (i) big += ",";
    big += row + std::to_string(i) + "\"}";
  }
  big += "]}}";
  std::string request = R"({"id":1,"cmd":"save_auto_backup","args":{"keep":5,"json":")";
  append_escaped(request, big);
  request += "\"}}\n";
  complete.push_back(std::move(big));

  auto unfinished = [&] {
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind(".sorvane_pro_backup_", 0) == 0) return true;
    return false;
  };
  Victim victim(home.path(), home.path() / "answers");
  victim.write(request);
  bool caught = wait_for([&] { return unfinished() || !victim.running(); }, std::chrono::seconds(600));
  victim.kill();
  ASSERT_TRUE(caught);
  EXPECT_TRUE(unfinished()) << "killed while the new backup was being written";

  // Whatever counts as an automatic backup is one of the complete texts.
  int backups = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.rfind("sorvane_pro_backup_", 0) != 0 || e.path().extension() != ".json") continue;
    ++backups;
    std::string text = read_file(e.path());
    EXPECT_TRUE(std::find(complete.begin(), complete.end(), text) != complete.end())
        << name << " is truncated: " << text.size() << " bytes";
  }
  EXPECT_EQ(backups, 2);

  // The next exit's backup counts the complete ones and clears what the crash left.
  Devhost host(home.path());
  Reply r = host.call("save_auto_backup", {{"json", "{}"}, {"keep", 5}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, 3u);
  EXPECT_FALSE(unfinished());
}

TEST(Crash, KilledAtRandomMomentsOfABulkInsertLeavesAllOfItsRowsOrNone) {
  TempDir home;
  fs::path db = db_path_for(home.path());
  {
    Devhost host(home.path());
    ASSERT_TRUE(host.call("init_db").ok);
  }
  constexpr int kRows = 20000;
  // An import of 20,000 new customers (an import makes new ids, so running it again
  // after a crash that kept part of it would make duplicates).
  auto request = [](int round) {
    std::string list = "[";
    for (int i = 0; i < kRows; ++i) {
      if (i) list += ",";
      list += R"({"id":"r)" + std::to_string(round) + "-" + std::to_string(i) +
              R"(","name":"زبونة مستوردة","phone":"0944000000","created_at":"2026-12-16T10:00:00.000Z"})";
    }
    list += "]";
    std::string line = R"({"id":1,"cmd":"bulk_insert","args":{"collection":"customers","json":")";
    append_escaped(line, list);
    return line + "\"}}\n";
  };
  auto count = [&](int round) {
    return std::stoi(sqlite(db, "SELECT count(*) FROM customers WHERE id LIKE 'r" + std::to_string(round) + "-%'"));
  };

  // How long one whole import takes here, to spread the kills over it.
  auto started = Clock::now();
  {
    Victim victim(home.path(), home.path() / "answers");
    victim.write(request(0));
    ASSERT_TRUE(wait_for([&] { return size_of(home.path() / "answers") > 0; }, std::chrono::seconds(300)));
  }
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  ASSERT_EQ(count(0), kRows);

  unsigned seed = static_cast<unsigned>(std::random_device{}());
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> moment(0, whole.count());
  int none = 0, all = 0;
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
    {
      Victim victim(home.path(), home.path() / "answers");
      victim.write(request(round));
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    }  // killed with SIGKILL
    EXPECT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok\n");
    int kept = count(round);
    EXPECT_TRUE(kept == 0 || kept == kRows) << kept << " of " << kRows << " rows survived the kill";
    (kept == 0 ? none : all) += 1;
  }
  std::cout << "kills before the commit: " << none << ", after it: " << all << "\n";
}

namespace {

// The visits of the checkout stream: v00000, v00001, ..., each with one service row, all
// booked for the one customer. How a visit is paid follows its number: in cash, by card,
// partly in cash with a debt for the rest, or wholly on credit.
constexpr int kVisits = 4000;

std::string visit_id(int i) {
  char id[16];
  std::snprintf(id, sizeof id, "v%05d", i);
  return id;
}

// One checkout as the store's plan writes it: the visit completed, its service row's
// commission, its payment, the cash row of what was paid in cash, the debt of the rest, the
// customer's counters and the activity row, in one apply_writes.
std::string checkout_request(int i) {
  const std::string v = visit_id(i);
  const int price = 1000 + (i % 7) * 100;
  const int kind = i % 4;
  const int paid = kind == 2 ? price / 2 : kind == 3 ? 0 : price;
  const int cash = kind == 0 || kind == 2 ? paid : 0;
  const std::string stamp = "2025-03-01T10:00:00.000Z";
  Json writes = Json::array({
      {{"op", "update"}, {"collection", "appointments"}, {"id", v},
       {"record", {{"status", "completed"}, {"total_amount", price}, {"final_amount", price},
                   {"paid_amount_syp", paid}, {"updated_at", stamp}}}},
      {{"op", "update"}, {"collection", "appointment_services"}, {"id", "s" + v},
       {"record", {{"commission_amount", paid / 10}}}},
      {{"op", "insert"}, {"collection", "payments"},
       {"record", {{"id", "pay" + v}, {"appointment_id", v}, {"amount", paid}, {"amount_syp", paid},
                   {"method", kind == 1 ? "card" : kind == 3 ? "credit" : kind == 2 ? "partial" : "cash"},
                   {"received_by", "u1"}, {"created_at", stamp}}}},
  });
  if (cash > 0)
    writes.push_back({{"op", "insert"}, {"collection", "cash_transactions"},
                      {"record", {{"id", "cash" + v}, {"type", "service_revenue"}, {"direction", "in"},
                                  {"amount", cash}, {"amount_syp", cash}, {"party_name", "إيراد خدمة نقدي"},
                                  {"ref_type", "appointment"}, {"ref_id", v}, {"date", "2025-03-01"},
                                  {"created_by", "u1"}, {"created_at", stamp}}}});
  if (paid < price)
    writes.push_back({{"op", "insert"}, {"collection", "debts"},
                      {"record", {{"id", "debt" + v}, {"customer_id", "c1"}, {"appointment_id", v},
                                  {"amount", price - paid}, {"amount_syp", price - paid}, {"status", "open"},
                                  {"date", "2025-03-01"}, {"barber_shares", R"([{"amount":50,"barber_id":"b1"}])"},
                                  {"created_by", "u1"}, {"created_at", stamp}}}});
  writes.push_back({{"op", "update"}, {"collection", "customers"}, {"id", "c1"},
                    {"record", {{"visit_count", i + 1}, {"last_visit", "2025-03-01"}}}});
  writes.push_back({{"op", "insert"}, {"collection", "activity_log"},
                    {"record", {{"id", "log" + v}, {"user_id", "u1"}, {"action", "complete"},
                                {"entity_type", "appointment"}, {"entity_id", v},
                                {"details", "مقبوض " + std::to_string(paid)}, {"created_at", stamp}}}});
  return Json{{"id", i}, {"cmd", "apply_writes"}, {"args", {{"json", writes.dump()}}}}.dump() + "\n";
}

int lines_holding(const fs::path& file, std::string_view text) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}

}  // namespace

TEST(Crash, KilledAtRandomMomentsOfACheckoutStreamLeavesOnlyWholeCheckouts) {
  TempDir home;
  fs::path db = db_path_for(home.path());
  {
    Devhost host(home.path());
    ASSERT_TRUE(host.call("init_db").ok);
  }
  sqlite(db, "INSERT INTO users (id, username, display_name, pin_hash, role, created_at) VALUES ('u1', 'admin', 'x', 'x', 'owner', 't');"
             "INSERT INTO barbers (id, name, commission_rate, created_at) VALUES ('b1', 'لينا', 10, 't');"
             "INSERT INTO services (id, name, price, duration_minutes, created_at) VALUES ('sv1', 'قص', 1000, 30, 't');"
             "INSERT INTO customers (id, name, created_at) VALUES ('c1', 'رنا', 't');"
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kVisits - 1) + ") "
             "INSERT INTO appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, created_at) "
             "SELECT printf('v%05d', i), 'c1', 'b1', '2025-03-01', '10:00', 30, 'booked', 't' FROM n;"
             "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, created_at) "
             "SELECT 's' || id, id, 'sv1', 'b1', 1000, 10, 't' FROM appointments;");

  // Every visit's payment, cash row and debt against its status, and the completed visits
  // against the customer's count: the number of visits that disagree.
  const std::string disagreeing = R"(
    SELECT count(*) FROM (
      SELECT a.status = 'completed' AS done, CAST(substr(a.id, 2) AS INTEGER) % 4 AS kind,
        (SELECT count(*) FROM payments p WHERE p.appointment_id = a.id) AS pays,
        (SELECT count(*) FROM cash_transactions c WHERE c.ref_type = 'appointment' AND c.ref_id = a.id) AS cash,
        (SELECT count(*) FROM debts d WHERE d.appointment_id = a.id) AS debts
      FROM appointments a)
    WHERE pays != done OR cash != (done AND kind IN (0, 2)) OR debts != (done AND kind IN (2, 3));)";
  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));

  int done = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::path requests = home.path() / "requests", answers = home.path() / "answers";
    {
      std::ofstream out(requests, std::ios::binary);
      for (int i = done; i < kVisits; ++i) out << checkout_request(i);
    }
    fs::remove(answers);  // the last round's would look like a first answer
    Victim victim(home.path(), answers, requests);
    ASSERT_TRUE(wait_for([&] { return size_of(answers) > 0 || !victim.running(); }, std::chrono::seconds(120)));
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(random)));
    bool interrupted = victim.running();
    victim.kill();
    ASSERT_TRUE(interrupted) << "the stream ended before the kill";

    ASSERT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(sqlite(db, disagreeing), "0\n");
    // The completed visits are the first ones of the stream, each counted once.
    int completed = std::stoi(sqlite(db, "SELECT count(*) FROM appointments WHERE status = 'completed'"));
    EXPECT_EQ(sqlite(db, "SELECT count(*) FROM appointments WHERE status = 'completed' AND id >= '" +
                             visit_id(completed) + "'"),
              "0\n");
    EXPECT_EQ(sqlite(db, "SELECT visit_count FROM customers WHERE id = 'c1'"), std::to_string(completed) + "\n");
    EXPECT_EQ(sqlite(db, "SELECT count(*) FROM activity_log"), std::to_string(completed) + "\n");
    // Every checkout answered as done is stored.
    int answered = lines_holding(answers, "changed");
    EXPECT_EQ(lines_holding(answers, "\"error\""), 0);
    EXPECT_LE(answered, completed - done);
    EXPECT_LE(completed - done, answered + 1) << "at most the checkout in flight is stored unanswered";
    EXPECT_GT(completed, done) << "the round made progress; answers:\n" << read_file(answers).substr(0, 2000);
    done = completed;
  }
  EXPECT_EQ(sqlite(db, "PRAGMA foreign_key_check"), "");
}

// A backup written natively, killed while it writes: the previous files stay whole, and
// what the crash left is neither counted nor kept by the next backup.
TEST(Crash, KilledDuringANativeBackupKeepsThePreviousFiles) {
  fs::path five = five_year_data_set();
  TempDir home;
  fs::copy(five / "com.orventa.sorvane-pro", home.path() / "com.orventa.sorvane-pro", fs::copy_options::recursive);
  fs::path data = home.path() / "com.orventa.sorvane-pro";
  fs::path folder = data / "Backups";
  fs::create_directories(folder);
  const std::vector<std::string> complete = {R"({"app":"sorvane-pro","data":{"n":1}})", R"({"app":"sorvane-pro","data":{"n":2}})"};
  std::ofstream(folder / "sorvane_pro_backup_1700000000.json") << complete[0];
  std::ofstream(folder / "sorvane_pro_backup_1700000100.json") << complete[1];
  // The owner's own folder, answered by the save dialog.
  const fs::path mine = home.path() / "mine";
  fs::create_directories(mine);
  const fs::path manual = mine / "manual.json";
  std::ofstream(manual) << "the previous manual backup";
  auto request = [](int id, const char* cmd, const Json& args) {
    return Json{{"id", id}, {"cmd", cmd}, {"args", args}}.dump() + "\n";
  };
  const std::string choose_manual = request(1, "devhost_answer_dialog", {{"json", Json(manual.string()).dump()}}) +
                                    request(2, "save_backup_dialog", {{"defaultName", "manual.json"}});

  auto unfinished = [](const fs::path& dir, const std::string& prefix) {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
  };
  struct Case {
    std::string request;
    fs::path dir;
    std::string temporary;
  };
  const std::vector<Case> cases = {
      {R"({"id":1,"cmd":"export_auto_backup","args":{"keep":5,"exportedAt":"2025-11-30T10:00:00.000Z"}})", folder,
       ".sorvane_pro_backup_"},
      {choose_manual + request(3, "export_backup", {{"filePath", manual.string()}, {"exportedAt", "2025-11-30T10:00:00.000Z"}}),
       mine, ".manual.json.tmp-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Victim victim(home.path(), home.path() / "answers");
    victim.write(c.request.back() == '\n' ? c.request : c.request + "\n");
    bool caught = wait_for([&] { return unfinished(c.dir, c.temporary) || !victim.running(); }, std::chrono::seconds(600));
    victim.kill();
    ASSERT_TRUE(caught);
    EXPECT_TRUE(unfinished(c.dir, c.temporary)) << "killed while the backup was being written";
  }
  EXPECT_EQ(read_file(manual), "the previous manual backup");
  int backups = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name.rfind("sorvane_pro_backup_", 0) != 0 || e.path().extension() != ".json") continue;
    ++backups;
    EXPECT_TRUE(std::find(complete.begin(), complete.end(), read_file(e.path())) != complete.end()) << name;
  }
  EXPECT_EQ(backups, 2);

  Devhost host(home.path());
  Reply r = host.call("export_auto_backup", {{"keep", 5}, {"exportedAt", "2025-11-30T10:00:00.000Z"}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, 3u);
  EXPECT_FALSE(unfinished(folder, ".sorvane_pro_backup_"));
  // The next manual backup of that name takes away what the killed one left; files of other
  // names stay.
  std::ofstream(mine / ".other.json.tmp-abcdef") << "another program's";
  ASSERT_TRUE(choose_in_save_dialog(host, manual));
  r = host.call("export_backup", {{"filePath", manual.string()}, {"exportedAt", "2025-11-30T10:00:00.000Z"}});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(unfinished(mine, ".manual.json.tmp-"));
  EXPECT_TRUE(fs::exists(mine / ".other.json.tmp-abcdef"));
}
