// A file of the earliest version, whose tables have only the columns they had before their
// add-column steps, is brought up to date at start to the very columns a new file gets: each with
// the same type, default and NOT NULL. A column whose step and table disagree fails here by name.
#include <gtest/gtest.h>

#include "db/collections.hpp"
#include "db/connection.hpp"
#include "db/schema.hpp"
#include "db/work_days.hpp"
#include "support.hpp"

#include <set>
#include <sstream>
#include <utility>

using namespace sorvane::test;

namespace {

// Every table's columns, by name: "table.column type notnull default pk", one a line.
std::string columns_by_name(const std::filesystem::path& db) {
  return sqlite(db,
                "SELECT m.name || '.' || p.name, p.type, p.\"notnull\", p.dflt_value, p.pk "
                "FROM sqlite_master m, pragma_table_info(m.name) p "
                "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' ORDER BY m.name, p.name");
}

// The earliest file of a data home: every table of the column table without the columns that
// the add-column steps bring, and no step run yet.
void make_earliest_file(const std::filesystem::path& data_home) {
  std::set<std::pair<std::string, std::string>> added;
  for (const sorvane::MigrationStep& step : sorvane::migration_steps())
    if (step.kind == sorvane::StepKind::AddColumn) added.emplace(step.table, step.column);
  ASSERT_FALSE(added.empty());

  const auto path = db_path_for(data_home);
  std::filesystem::create_directories(path.parent_path());
  auto opened = sorvane::open_plain(path);
  ASSERT_TRUE(opened.ok()) << opened.message();
  const sorvane::Connection& db = opened.value();
  for (const sorvane::TableColumns& table : sorvane::kTables) {
    std::string sql = std::string("CREATE TABLE ") + table.name + " (";
    bool first = true;
    for (const sorvane::ColumnFacts& column : table.columns) {
      if (added.count({table.name, column.name})) continue;
      sql += (first ? "" : ", ") + sorvane::column_definition(column);
      first = false;
    }
    ASSERT_TRUE(db.exec((sql + ")").c_str()).ok()) << sql;
  }
}

}  // namespace

TEST(EarliestFile, AfterTheStepsEveryColumnIsANewFilesColumn) {
  TempDir earliest_home, new_home;
  make_earliest_file(earliest_home.path());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(sqlite(db_path_for(earliest_home.path()), "SELECT count(*) FROM pragma_table_info('daily_closings') "
                                                        "WHERE name = 'total_expenses'"),
            "0\n");
  {
    Devhost host(earliest_home.path());
    Reply r = host.call("init_db");
    ASSERT_TRUE(r.ok) << r.error;
  }
  {
    Devhost host(new_home.path());
    ASSERT_TRUE(host.call("init_db").ok);
  }
  EXPECT_EQ(columns_by_name(db_path_for(earliest_home.path())), columns_by_name(db_path_for(new_home.path())));
}

namespace {

// What a file's schema holds: every table, index, trigger and view with the SQL it was made by,
// and the triggers in the order they were made (the order they fire in, last first).
std::string schema_of(const std::filesystem::path& db) {
  return sqlite(db, "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name") +
         sqlite(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY rowid");
}

}  // namespace

// A file left at any earlier step, holding a completed visit (1,000 billed, 600 paid) with a cut
// of 700 by b1 and a line of 300 with no barber, and a cash row of 5, is brought up to exactly the
// schema of a new file: the same tables, indexes, kept tables, triggers and mark, made by the same
// SQL; and its kept tables are filled by this version's rules, to the very rows a new file's
// triggers keep for the same rows (what the lines received, the barberless line at no commission).
TEST(EarliestFile, AFileBroughtUpFromEachEarlierStepHasANewFilesSchema) {
  TempDir folder;
  const char* rows =
      "INSERT INTO appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, total_amount, "
      "final_amount, paid_amount_syp, created_at) VALUES ('a1', 'c1', 'b1', '2025-03-01', '10:00', 30, 'completed', 1000, "
      "1000, 600, 't');"
      "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, "
      "commission_amount, created_at) VALUES ('s1', 'a1', 'cut', 'b1', 700, 10, 70, 't'), "
      "('s2', 'a1', 'dye', NULL, 300, 10, 30, 't');"
      "INSERT INTO cash_transactions (id, type, direction, amount_syp, date, created_at) "
      "VALUES ('c1', 'other', 'in', 5, '2025-03-01', 't');"
      // A large visit whose lines' shares lie a hair under a half, where binary arithmetic rounds
      // up; the debt left at the first visit and a collection of it.
      "INSERT INTO appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, total_amount, "
      "final_amount, paid_amount_syp, created_at) VALUES ('a2', 'c1', 'b1', '2025-04-02', '10:00', 30, 'completed', "
      "73709735, 73709735, 69388799, 't');"
      "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, "
      "commission_amount, created_at) VALUES ('s3', 'a2', 'cut', 'b1', 71899538, 10, 7189954, 't'), "
      "('s4', 'a2', 'dye', 'b2', 1810197, 10, 181020, 't');"
      "INSERT INTO debts (id, customer_id, appointment_id, amount, amount_syp, date, created_at) "
      "VALUES ('d1', 'c1', 'a1', 400, 400, '2025-03-01', 't');"
      "INSERT INTO cash_transactions (id, type, direction, amount_syp, ref_type, ref_id, date, created_at) "
      "VALUES ('c2', 'debt_collection', 'in', 150, 'debt', 'd1', '2025-04-05', 't')";
  auto up_from = [&](size_t step) {
    const std::filesystem::path path = folder.path() / ("at-" + std::to_string(step) + ".db");
    auto opened = sorvane::open_plain(path);
    EXPECT_TRUE(opened.ok()) << opened.message();
    if (!opened.ok()) return path;
    const sorvane::Connection& db = opened.value();
    db.exec("PRAGMA synchronous=OFF").ignore("only quicker");
    sorvane::Status done = sorvane::run_migrations(db, sorvane::migration_steps().first(step));
    // A new file keeps the rows by its triggers; an older one had them before it was brought up.
    if (done.ok() && step > 0) done = db.exec(rows);
    if (done.ok()) done = sorvane::init_schema(db);
    if (done.ok() && step == 0) done = db.exec(rows);
    EXPECT_TRUE(done.ok()) << step << ": " << done.message();
    return path;
  };
  // Every kept table's rows, the tables as the program lists them.
  auto kept_of = [](const std::filesystem::path& db) {
    std::string kept;
    std::istringstream tables(sqlite(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (std::string table; std::getline(tables, table);)
      if (sorvane::is_kept_table(table))
        kept += table + ":\n" + sqlite(db, "SELECT * FROM " + table + " ORDER BY 1, 2, 3");
    return kept;
  };
  const std::filesystem::path made_new = up_from(0);
  const std::string new_schema = schema_of(made_new), new_kept = kept_of(made_new);
  ASSERT_NE(new_schema.find("trigger|drawer_days_added"), std::string::npos);
  ASSERT_NE(new_kept.find("2025-03|b1|cut|1|700.0|70.0|420.0"), std::string::npos) << new_kept;
  ASSERT_NE(new_kept.find("2025-03||dye|1|300.0|0.0|180.0"), std::string::npos) << new_kept;
  ASSERT_NE(new_kept.find("2025-04|b1|cut|1|71899538.0|7189954.0|67684717.0"), std::string::npos) << new_kept;
  ASSERT_NE(new_kept.find("debt_collection_days:\n2025-04-05|1|150.0"), std::string::npos) << new_kept;
  for (const char* table : {"barber_work_months:", "visit_months:", "service_years:"})
    ASSERT_NE(new_kept.find(std::string(table) + "\n2025"), std::string::npos) << table << new_kept;
  for (size_t step = 1; step <= sorvane::migration_steps().size(); ++step) {
    const std::filesystem::path brought_up = up_from(step);
    EXPECT_EQ(schema_of(brought_up), new_schema) << step;
    EXPECT_EQ(kept_of(brought_up), new_kept) << step;
  }

  // The file the version before this one left at its last step: fewer kept tables (no months or
  // years summed again, no collections by day), the lines' shares rounded in binary (a hair under a
  // half taken as the half), and its own fingerprint. Opened, it is a new file again.
  const std::filesystem::path earlier = folder.path() / "earlier.db";
  sqlite(made_new, "VACUUM INTO '" + earlier.string() + "'");
  std::string drops;
  std::istringstream later_triggers(
      sqlite(earlier, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND (sql LIKE '%barber_work_months%' "
                      "OR sql LIKE '%visit_months%' OR sql LIKE '%service_years%' OR sql LIKE '%debt_collection_days%')"));
  for (std::string trigger; std::getline(later_triggers, trigger);) drops += "DROP TRIGGER " + trigger + ";";
  ASSERT_NE(drops, "");
  sqlite(earlier, drops +
                      "DROP TABLE barber_work_months; DROP TABLE visit_months; DROP TABLE service_years; "
                      "DROP TABLE debt_collection_days;"
                      "UPDATE service_months SET received = 67684718 WHERE month = '2025-04' AND service_id = 'cut';"
                      "UPDATE barber_work_days SET received = 67684718 WHERE date = '2025-04-02' AND barber_id = 'b1';"
                      "DROP VIEW kept_tables_rules; CREATE VIEW kept_tables_rules AS SELECT '0123456789abcdef' AS fingerprint;");
  ASSERT_NE(kept_of(earlier), new_kept);
  {
    auto opened = sorvane::open_plain(earlier);
    ASSERT_TRUE(opened.ok()) << opened.message();
    sorvane::Status done = sorvane::init_schema(opened.value());
    ASSERT_TRUE(done.ok()) << done.message();
  }
  EXPECT_EQ(schema_of(earlier), new_schema);
  EXPECT_EQ(kept_of(earlier), new_kept);
}
