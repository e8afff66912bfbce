// init_db on new, current and older database files.
#include <gtest/gtest.h>

#include "db/schema.hpp"
#include "support.hpp"

#include <algorithm>
#include <fstream>
#include <string_view>

using namespace sorvane::test;

namespace {

std::string columns_of(const std::filesystem::path& db, const std::string& table) {
  return sqlite(db, "SELECT group_concat(name, ',') FROM pragma_table_info('" + table + "')");
}

}  // namespace

TEST(Schema, NewFileGetsTablesIndexesMarkersAndWalkIn) {
  TempDir home;
  Devhost host(home.path());
  Reply r = host.call("init_db");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.value.is_null());
  auto db = db_path_for(home.path());

  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM sqlite_master WHERE type='table'"), "35\n");
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%'"), "43\n");
  EXPECT_EQ(sqlite(db, "SELECT key, value FROM application_settings ORDER BY key"),
            "mig_pay_model_and_v1|done\nmig_walkin_customer_v1|done\n");
  EXPECT_EQ(sqlite(db, "SELECT id, name, visit_count, total_paid FROM customers"), "walk_in|زبون غير دائم|0|0.0\n");
  // Batch columns first, then those added by the later statements.
  EXPECT_EQ(columns_of(db, "daily_closings"),
            "id,date,total_revenue,total_cash,total_other,appointments_count,completed_count,cancelled_count,"
            "barber_dues,notes,closed_by,created_at,total_expenses,cash_expected,cash_actual,difference,expected_rule\n");
  EXPECT_EQ(columns_of(db, "appointments"),
            "id,customer_id,barber_id,actual_barber_id,date,start_time,duration_minutes,status,cancel_reason,"
            "source,notes,total_amount,discount,final_amount,is_walk_in,created_at,updated_at,paid_amount_syp,"
            "forgiven_amount_syp,credit_granted_syp,credit_used_syp\n");
  EXPECT_EQ(columns_of(db, "users"), "id,username,display_name,pin_hash,role,is_active,created_at,updated_at,allowed_pages\n");
  EXPECT_EQ(sqlite(db, "PRAGMA journal_mode"), "wal\n");
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(sorvane::migration_steps().size()) + "\n");

  // The interface's ranges, pages and totals are searched through an index, in the index's
  // order, never by reading the whole table or sorting it.
  const char* const reads[] = {
      "appointments WHERE date = 'd'",  // a day's few visits are sorted as they come
      "appointments WHERE date >= 'a' AND date <= 'b' ORDER BY date, rowid",
      "appointments WHERE customer_id = 'c'",
      "appointment_services WHERE appointment_id IN ('a', 'b')",
      "appointment_services WHERE barber_id = 'b'",
      // One barber's rows of given visits: by both columns, not all her rows for each part.
      "appointment_services WHERE barber_id = 'b' AND appointment_id IN ('a', 'b')",
      "payments WHERE appointment_id IN ('a', 'b')",
      "payments WHERE created_at >= 'a' AND created_at < 'b' ORDER BY created_at, rowid",
      "cash_transactions WHERE date <= 'd'",
      "cash_transactions WHERE created_at >= 'a' ORDER BY created_at DESC, rowid DESC",
      "cash_transactions WHERE ref_type = 'appointment' AND ref_id = 'a'",
      "expenses WHERE date >= 'a' AND date <= 'b' ORDER BY date, rowid",
      "expenses WHERE category_id = 'c'",
      "attendance WHERE date >= 'a' AND date <= 'b' ORDER BY date, rowid",
      "attendance WHERE barber_id = 'b'",
      "pay_adjustments WHERE barber_id = 'b' AND date >= 'a' AND date <= 'c'",
      "leaves WHERE barber_id = 'b'",
      "activity_log WHERE created_at < 'x' ORDER BY created_at DESC, rowid DESC",
      "activity_log WHERE entity_type = 't' ORDER BY created_at DESC, rowid DESC",
      "debts WHERE status = 'open'",
      "debts WHERE customer_id = 'c'",
      "debts WHERE appointment_id = 'a'",
      "payables WHERE status = 'open'",
      "advances WHERE barber_id = 'b'",
      "advance_installments WHERE advance_id IN ('a')",
      "daily_closings WHERE date >= 'a' ORDER BY date, rowid",
  };
  for (const char* read : reads) {
    std::string plan = sqlite(db, std::string("EXPLAIN QUERY PLAN SELECT * FROM ") + read);
    EXPECT_NE(plan.find("USING INDEX"), std::string::npos) << read << "\n" << plan;
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << read << "\n" << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << read << "\n" << plan;
  }
  EXPECT_NE(sqlite(db, "EXPLAIN QUERY PLAN SELECT * FROM appointment_services WHERE barber_id = 'b' AND appointment_id IN ('a')")
                .find("idx_appointment_services_barber_work (barber_id=? AND appointment_id=?)"),
            std::string::npos);

  // The drawer's balance is summed from the covering index, without reading the table.
  std::string balance = sqlite(db, "EXPLAIN QUERY PLAN SELECT direction, coalesce(sum(amount_syp), 0) "
                                   "FROM cash_transactions WHERE date <= 'd' GROUP BY direction");
  EXPECT_NE(balance.find("USING COVERING INDEX idx_cash_transactions_date_direction_amount"), std::string::npos)
      << balance;

  // The period's totals from the indexes alone: the range's completed visits, and the service
  // rows' sums of all time by barber and service.
  const char* const sums[][2] = {
      {"SELECT is_walk_in, barber_id, actual_barber_id, sum(paid_amount_syp), count(*) FROM appointments "
       "WHERE status = 'completed' AND date >= 'a' AND date <= 'b' AND paid_amount_syp IS NOT NULL GROUP BY 1, 2, 3",
       "USING COVERING INDEX idx_appointments_status_date_sums"},
      {"SELECT id FROM appointments WHERE status = 'completed' AND date >= 'a' AND date <= 'b'",
       "USING COVERING INDEX idx_appointments_status_date_sums"},
      // The service rows by month, barber and service, as their kept table is filled.
      {"SELECT substr(a.date, 1, 7), s.barber_id, s.service_id, count(*), sum(s.price_at_time), sum(s.commission_amount) "
       "FROM appointment_services s CROSS JOIN appointments a ON a.id = s.appointment_id WHERE a.status = 'completed' "
       "GROUP BY 1, 2, 3",
       "SCAN s USING COVERING INDEX idx_appointment_services_barber_work"},
      // One barber's lines of a long range: her rows first, each finding its visit in the index.
      {"SELECT sum(s.price_at_time * a.paid_amount_syp / a.total_amount), count(*) FROM appointment_services s "
       "CROSS JOIN appointments a ON a.id = s.appointment_id "
       "WHERE s.barber_id = 'b' AND a.status = 'completed' AND a.date >= 'a' AND a.date <= 'b'",
       "USING COVERING INDEX idx_appointments_id_lines"},
      {"SELECT entity_type, count(*) FROM activity_log GROUP BY 1", "USING COVERING INDEX idx_activity_log_type_created"},
      // The barbers' work of a range of days: the range of the kept days, whatever the history.
      {"SELECT barber_id, sum(services) FROM barber_work_days WHERE date >= 'a' AND date <= 'b' GROUP BY 1",
       "SEARCH barber_work_days USING PRIMARY KEY (date>? AND date<?)"},
      {"SELECT is_walk_in, barber_id, sum(visits) FROM visit_days WHERE date >= 'a' AND date <= 'b' GROUP BY 1, 2",
       "SEARCH visit_days USING PRIMARY KEY (date>? AND date<?)"},
      // Those of a range of years: each group's days in one pass of its index, no sort of every day.
      {"SELECT barber_id, sum(services) FROM barber_work_days WHERE +date >= 'a' AND +date <= 'b' GROUP BY barber_id",
       "SCAN barber_work_days USING COVERING INDEX idx_barber_work_days_barber"},
      {"SELECT is_walk_in, barber_id, actual_barber_id, sum(visits) FROM visit_days WHERE +date >= 'a' AND +date <= 'b' "
       "GROUP BY is_walk_in, barber_id, actual_barber_id",
       "SCAN visit_days USING COVERING INDEX idx_visit_days_groups"},
      {"SELECT barber_id, service_id, sum(services) FROM service_months WHERE +month >= 'a' AND +month < 'b' "
       "GROUP BY barber_id, service_id",
       "SCAN service_months USING COVERING INDEX idx_service_months_groups"},
      {"SELECT sum(cash_in), sum(cash_out) FROM drawer_days WHERE date >= 'a' AND date <= 'b'",
       "SEARCH drawer_days USING PRIMARY KEY (date>? AND date<?)"},
      // A page of the debts of a range, newest first, not every debt sorted.
      {"SELECT * FROM debts WHERE date >= 'a' AND date <= 'b' ORDER BY date DESC, rowid DESC LIMIT 200",
       "SEARCH debts USING INDEX idx_debts_date (date>? AND date<?)"},
      // A type's cash rows of a range of days, not that type's rows of all time.
      {"SELECT ref_id, sum(amount_syp) FROM cash_transactions WHERE type = 'barber_payment' AND date >= 'a' AND date <= 'b' GROUP BY 1",
       "USING COVERING INDEX idx_cash_transactions_type_date_ref (type=? AND date>? AND date<?)"},
      // A period's collections of its visits' debts, from the indexes alone.
      {"SELECT sum(amount_syp) FROM cash_transactions WHERE type = 'debt_collection' AND date >= 'a' AND date <= 'b' "
       "AND ref_id IN (SELECT id FROM debts WHERE appointment_id IS NOT NULL)",
       "SEARCH debts USING COVERING INDEX idx_debts_appointment_id (appointment_id>?)"},
      {"SELECT barber_id, sum(amount) FROM pay_adjustments WHERE kind = 'reward' AND ref_type = 'debt' AND date >= 'a' "
       "AND date <= 'b' GROUP BY barber_id",
       "USING COVERING INDEX idx_pay_adjustments_kind_ref_date (kind=? AND ref_type=? AND date>? AND date<?)"},
      {"SELECT is_walk_in, barber_id, actual_barber_id, sum(paid_amount_syp), count(*) FROM appointments WHERE customer_id = 'c' "
       "AND status = 'completed' AND date >= 'a' AND date <= 'b' AND paid_amount_syp IS NOT NULL GROUP BY 1, 2, 3",
       "USING COVERING INDEX idx_appointments_customer_visits"},
      {"SELECT id, date, status, paid_amount_syp, final_amount, credit_used_syp, credit_granted_syp FROM appointments "
       "WHERE customer_id = 'c' AND date >= 'a' AND date <= 'b' ORDER BY date, start_time, rowid LIMIT 200",
       "USING COVERING INDEX idx_appointments_customer_visits"},
  };
  for (const auto& [sum, index] : sums) {
    std::string plan = sqlite(db, std::string("EXPLAIN QUERY PLAN ") + sum);
    EXPECT_NE(plan.find(index), std::string::npos) << sum << "\n" << plan;
  }

  // A second run changes nothing at all.
  std::string before = dump(db);
  ASSERT_TRUE(host.call("init_db").ok);
  EXPECT_EQ(dump(db), before);
}

TEST(Schema, OlderFileIsMigratedAndRepaired) {
  TempDir home;
  auto db = db_path_for(home.path());
  std::filesystem::create_directories(db.parent_path());
  // A file of an older version: fewer columns, no markers, a debt kept only in SYP.
  sqlite(db, R"(
    CREATE TABLE application_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at TEXT);
    CREATE TABLE barbers (id TEXT PRIMARY KEY, name TEXT NOT NULL, commission_rate REAL NOT NULL DEFAULT 0,
      is_active INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL);
    CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT NOT NULL, phone TEXT, visit_count INTEGER NOT NULL DEFAULT 0,
      total_paid REAL NOT NULL DEFAULT 0, last_visit TEXT, created_at TEXT NOT NULL);
    CREATE TABLE daily_closings (id TEXT PRIMARY KEY, date TEXT NOT NULL UNIQUE, total_revenue REAL NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL);
    CREATE TABLE debts (id TEXT PRIMARY KEY, customer_id TEXT NOT NULL REFERENCES customers(id), appointment_id TEXT,
      amount_syp REAL NOT NULL, paid_amount REAL NOT NULL DEFAULT 0, status TEXT NOT NULL DEFAULT 'open',
      date TEXT NOT NULL, created_at TEXT NOT NULL);
    INSERT INTO customers (id, name, created_at) VALUES ('c1', 'Hala', 't');
    INSERT INTO daily_closings (id, date, created_at) VALUES ('d1', '2026-01-01', 't');
    INSERT INTO debts (id, customer_id, amount_syp, date, created_at) VALUES ('x1', 'c1', 1500, '2026-01-01', 't');
    INSERT INTO debts (id, customer_id, amount_syp, date, created_at) VALUES ('x2', 'c1', 0, '2026-01-01', 't');
  )");
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);

  EXPECT_EQ(sqlite(db, "SELECT total_expenses, cash_expected, difference FROM daily_closings"), "0.0|0.0|0.0\n");
  EXPECT_EQ(sqlite(db, "SELECT id, amount, currency, exchange_rate FROM debts ORDER BY id"),
            "x1|1500.0|SYP|1.0\nx2|0.0|SYP|1.0\n");
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM pragma_table_info('customers') WHERE name IN ('is_vip','email','birthday','is_archived')"),
            "4\n");
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM application_settings WHERE value = 'done'"), "2\n");
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM sqlite_master WHERE type='table'"), "35\n");
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%'"), "43\n");
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(sorvane::migration_steps().size()) + "\n");
}

namespace {

using sorvane::MigrationStep;
using sorvane::StepKind;

sorvane::Connection open_file(const std::string& name) {
  auto opened = sorvane::open_plain(name);
  EXPECT_TRUE(opened.ok()) << opened.message();
  return opened.ok() ? std::move(opened).value() : sorvane::Connection();
}

}  // namespace

TEST(Schema, AFailingStepStopsTheUpdateWithItsMessageAndTheNextStartGoesOnFromIt) {
  TempDir home;
  auto file = home.path() / "steps.db";
  const MigrationStep mistyped[] = {
      {StepKind::Statement, nullptr, nullptr, "CREATE TABLE t (a)"},
      {StepKind::AddColumn, "t", "b", "TEXT"},
      {StepKind::AddColumn, "t", "a", "TEXT"},  // already there: nothing to do
      {StepKind::Statement, nullptr, nullptr, "CREATE TABEL u (c)"},
      {StepKind::Statement, nullptr, nullptr, "CREATE TABLE v (d)"},
  };
  {
    auto db = open_file(file.string());
    sorvane::Status status = sorvane::run_migrations(db, mistyped);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "near \"TABEL\": syntax error");
  }
  EXPECT_EQ(sqlite(file, "PRAGMA user_version"), "3\n");
  EXPECT_EQ(columns_of(file, "t"), "a,b\n");
  EXPECT_EQ(sqlite(file, "SELECT group_concat(name) FROM sqlite_master"), "t\n");

  // Mended, the update goes on from the step that failed.
  MigrationStep mended[std::size(mistyped)];
  std::copy(std::begin(mistyped), std::end(mistyped), mended);
  mended[3].sql = "CREATE TABLE u (c)";
  {
    auto db = open_file(file.string());
    EXPECT_TRUE(sorvane::run_migrations(db, mended).ok());
  }
  EXPECT_EQ(sqlite(file, "PRAGMA user_version"), "5\n");
  EXPECT_EQ(sqlite(file, "SELECT group_concat(name) FROM sqlite_master"), "t,u,v\n");

  // A column added to a table that does not exist fails too, rather than being passed over.
  const MigrationStep missing_table[] = {{StepKind::AddColumn, "nowhere", "x", "TEXT"}};
  auto db = open_file((home.path() / "other.db").string());
  EXPECT_EQ(sorvane::run_migrations(db, missing_table).message(), "no such table: nowhere");
}

TEST(Schema, AFileThatCannotBeWrittenFailsInitWhenItNeedsTheUpdateOnly) {
  TempDir home;
  auto older = home.path() / "older.db";
  sqlite(older, "CREATE TABLE application_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at TEXT);"
                "CREATE TABLE daily_closings (id TEXT PRIMARY KEY, date TEXT NOT NULL UNIQUE, created_at TEXT NOT NULL);");
  auto read_only = [](const std::filesystem::path& file) { return "file:" + file.string() + "?mode=ro"; };
  {
    auto db = open_file(read_only(older));
    sorvane::Status status = sorvane::init_schema(db);
    EXPECT_EQ(status.message(), "attempt to write a readonly database");
  }
  EXPECT_EQ(sqlite(older, "PRAGMA user_version"), "0\n");

  // A file that is up to date is only read: it opens read-only as well.
  auto current = home.path() / "current.db";
  {
    auto db = open_file(current.string());
    ASSERT_TRUE(sorvane::init_schema(db).ok());
  }
  std::string before = dump(current);
  auto db = open_file(read_only(current));
  sorvane::Status status = sorvane::init_schema(db);
  EXPECT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(dump(current), before);
}

TEST(Schema, AFileFromANewerVersionIsRefusedAndNeverWritten) {
  TempDir home;
  auto db = db_path_for(home.path());
  {
    Devhost host(home.path());
    ASSERT_TRUE(host.call("init_db").ok);
  }
  // Two steps past the program's, and in the rollback journal, so that even opening it in
  // the program's own journal mode would change its bytes.
  const size_t known = sorvane::migration_steps().size();
  sqlite(db, "PRAGMA journal_mode=DELETE; PRAGMA user_version=" + std::to_string(known + 2));
  auto bytes = [&] {
    std::ifstream in(db, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();

  Devhost host(home.path());
  Reply init = host.call("init_db");
  EXPECT_FALSE(init.ok);
  EXPECT_NE(init.error.find("صيغة ملفها رقم " + std::to_string(known + 2)), std::string::npos) << init.error;
  EXPECT_NE(init.error.find("يقرأ حتى الصيغة رقم " + std::to_string(known)), std::string::npos) << init.error;
  EXPECT_NE(init.error.find("شغّلي الإصدار الأحدث"), std::string::npos) << init.error;
  // Every write answers the same; reads go on.
  for (const auto& [cmd, args] : std::vector<std::pair<std::string, Json>>{
           {"insert_row", {{"collection", "customers"}, {"json", R"({"id":"c","name":"n","created_at":"t"})"}}},
           {"set_setting", {{"key", "k"}, {"value", "v"}}},
           {"apply_writes", {{"json", R"([{"op":"delete","collection":"customers","id":"walk_in"}])"}}}}) {
    Reply r = host.call(cmd, args);
    EXPECT_EQ(r.error, init.error) << cmd;
  }
  EXPECT_EQ(host.read("get_all", {{"collection", "customers"}}).size(), 1u);
  EXPECT_EQ(host.close(), 0);
  EXPECT_TRUE(bytes() == before) << "the file is unchanged byte for byte";
  EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal"));
}

// Earlier versions stopped at 49 steps and ran the two one-time repairs after them, each
// remembered by a key in application_settings. Files at that step, with and without the keys,
// are built here as those versions left them.
TEST(Schema, OneTimeRepairsRunOnceWhetherOrNotAnEarlierVersionRanThem) {
  constexpr int kStepsBeforeRepairs = 49;
  const std::string at_old_step = "PRAGMA user_version = " + std::to_string(kStepsBeforeRepairs) + ";";
  TempDir home;
  auto db = db_path_for(home.path());
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);

  // Never repaired: a monthly barber with a rate and no walk-in customer.
  sqlite(db, at_old_step + "DELETE FROM application_settings; DELETE FROM customers;"
             "INSERT INTO barbers (id, name, pay_model, commission_rate, created_at) VALUES ('b1','Rana','monthly',10,'t');"
             "INSERT INTO barbers (id, name, pay_model, commission_rate, created_at) VALUES ('b2','Lina','commission',40,'t');");
  ASSERT_TRUE(host.call("init_db").ok);
  EXPECT_EQ(sqlite(db, "SELECT id, commission_rate FROM barbers ORDER BY id"), "b1|0.0\nb2|40.0\n");
  EXPECT_EQ(sqlite(db, "SELECT id FROM customers"), "walk_in\n");
  EXPECT_EQ(sqlite(db, "SELECT key, value FROM application_settings ORDER BY key"),
            "mig_pay_model_and_v1|done\nmig_walkin_customer_v1|done\n");
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(sorvane::migration_steps().size()) + "\n");

  // Repaired before: a rate set again survives, and a deleted walk-in stays deleted.
  sqlite(db, at_old_step + "UPDATE barbers SET commission_rate = 10 WHERE id = 'b1'; DELETE FROM customers WHERE id = 'walk_in';");
  const std::string keys = sqlite(db, "SELECT key, value, updated_at FROM application_settings ORDER BY key");
  ASSERT_TRUE(host.call("init_db").ok);
  EXPECT_EQ(sqlite(db, "SELECT commission_rate FROM barbers WHERE id = 'b1'"), "10.0\n");
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM customers"), "0\n");
  EXPECT_EQ(sqlite(db, "SELECT key, value, updated_at FROM application_settings ORDER BY key"), keys);
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(sorvane::migration_steps().size()) + "\n");
}

// A file of the version before the day a barber was made inactive was kept: its barbers, active
// or not, get the column empty, and a barber made inactive since keeps her day.
TEST(Schema, AnOlderFileGetsTheDayABarberWasMadeInactive) {
  const auto steps = sorvane::migration_steps();
  const auto at = std::find_if(steps.begin(), steps.end(), [](const MigrationStep& step) {
    return step.kind == StepKind::AddColumn && std::string_view(step.column) == "deactivated_on";
  });
  ASSERT_NE(at, steps.end());
  TempDir home;
  auto db = db_path_for(home.path());
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  sqlite(db, "ALTER TABLE barbers DROP COLUMN deactivated_on; PRAGMA user_version = " + std::to_string(at - steps.begin()) + ";"
             "INSERT INTO barbers (id, name, is_active, created_at) VALUES ('b1','Rana',1,'t'), ('b2','Lina',0,'t');");
  ASSERT_TRUE(host.call("init_db").ok);
  EXPECT_EQ(sqlite(db, "SELECT id, is_active, deactivated_on IS NULL FROM barbers ORDER BY id"), "b1|1|1\nb2|0|1\n");
  ASSERT_TRUE(host.call("update_row", {{"collection", "barbers"}, {"id", "b1"}, {"json", R"({"is_active":false,"deactivated_on":"2026-12-16"})"}}).ok);
  EXPECT_EQ(sqlite(db, "SELECT deactivated_on FROM barbers WHERE id = 'b1'"), "2026-12-16\n");
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(steps.size()) + "\n");
}

TEST(Schema, ForeignKeysAreEnforcedWithoutCascade) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  ASSERT_TRUE(host.call("insert_row", {{"collection", "appointments"},
                                       {"json", R"({"id":"a1","customer_id":"walk_in","date":"2026-12-16","start_time":"10:00","duration_minutes":30,"created_at":"t"})"}})
                  .ok);
  Reply r = host.call("delete_row", {{"collection", "customers"}, {"id", "walk_in"}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "FOREIGN KEY constraint failed");
  Reply orphan = host.call("insert_row", {{"collection", "payments"},
                                          {"json", R"({"id":"p1","appointment_id":"none","amount":1,"amount_syp":1,"created_at":"t"})"}});
  EXPECT_EQ(orphan.error, "FOREIGN KEY constraint failed");
}
