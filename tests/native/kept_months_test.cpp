// The completed visits' service rows by barber and service, and each customer's completed visits,
// kept by the database by month as the rows are written, changed and deleted, and the kept days and
// months summed again by month and year; a range of days summed from its whole years and months
// kept and its other days from the rows; and a file of the version before them has them made when
// it is opened.
#include <gtest/gtest.h>

#include "db/money_rules.hpp"
#include "db/schema.hpp"
#include "db/work_days.hpp"
#include "support.hpp"

using namespace sorvane::test;

namespace {

const char* const kServicesKept =
    "SELECT month, barber_id, service_id, services, price, commission, received FROM service_months ORDER BY 1, 2, 3";
const char* const kServicesFromRows =
    "SELECT substr(a.date, 1, 7), coalesce(s.barber_id, ''), coalesce(s.service_id, ''), count(*), sum(s.price_at_time), "
    "sum(s.commission_amount), total(" SORVANE_LINE_RECEIVED("a", "s.price_at_time") ") "
    "FROM appointment_services s JOIN appointments a ON a.id = s.appointment_id "
    "WHERE a.status = 'completed' GROUP BY 1, 2, 3 ORDER BY 1, 2, 3";
const char* const kCustomersKept = "SELECT customer_id, month, visits, earned FROM customer_months ORDER BY 1, 2";
const char* const kCustomersFromRows =
    "SELECT coalesce(customer_id, ''), substr(date, 1, 7), count(*), total(" SORVANE_EARNED("appointments") ") "
    "FROM appointments WHERE status = 'completed' GROUP BY 1, 2 ORDER BY 1, 2";

std::string visit(const std::string& id, const std::string& customer, const std::string& date, const std::string& status,
                  const std::string& total, const std::string& paid = "NULL") {
  return "INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, total_amount, final_amount, "
         "paid_amount_syp, created_at) VALUES ('" + id + "', '" + customer + "', '" + date + "', '10:00', 30, '" + status +
         "', " + total + ", " + total + ", " + paid + ", '2025-03-01T10:00:00Z');";
}

std::string row(const std::string& id, const std::string& visit_id, const std::string& service, const std::string& barber,
                const std::string& price, const std::string& commission) {
  return "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, "
         "commission_amount, created_at) VALUES ('" + id + "', '" + visit_id + "', '" + service + "', " + barber + ", " +
         price + ", 10, " + commission + ", '2025-03-01T10:00:00Z');";
}

// The command's rows as lines, each field joined by '|', as the shell prints a query (a sum as
// the shell prints a real).
std::string lines_of(const Json& rows, const std::vector<std::string>& fields) {
  std::string out;
  for (const Json& r : rows) {
    for (size_t i = 0; i < fields.size(); ++i) {
      const Json& v = r.at(fields[i]);
      std::string text = v.is_null()     ? std::string()
                         : v.is_string() ? v.get<std::string>()
                         : fields[i].rfind("sum_", 0) == 0 ? Json(v.get<double>()).dump()
                                                           : v.dump();
      out += (i ? "|" : "") + text;
    }
    out += "\n";
  }
  return out;
}

std::string services_of(Devhost& host, const std::string& from, const std::string& to) {
  return lines_of(host.read("service_sums", {{"from", from}, {"to", to}}),
                  {"barber_id", "service_id", "count", "sum_price_at_time", "sum_commission_amount", "sum_received"});
}

std::string customers_of(Devhost& host, const std::string& from, const std::string& to) {
  return lines_of(host.read("customer_sums", {{"from", from}, {"to", to}}), {"customer_id", "count", "sum_earned"});
}

std::string services_from_rows(const std::filesystem::path& db, const std::string& from, const std::string& to) {
  return sqlite(db, "SELECT s.barber_id, s.service_id, count(*), sum(s.price_at_time), sum(s.commission_amount), "
                    "total(" SORVANE_LINE_RECEIVED("a", "s.price_at_time") ") FROM appointment_services s JOIN appointments a ON a.id = s.appointment_id WHERE a.status = 'completed' "
                    "AND a.date >= '" + from + "' AND a.date <= '" + to + "' GROUP BY 1, 2 ORDER BY coalesce(s.barber_id, ''), 2");
}

std::string customers_from_rows(const std::filesystem::path& db, const std::string& from, const std::string& to) {
  return sqlite(db, "SELECT customer_id, count(*), total(" SORVANE_EARNED("appointments") ") FROM appointments "
                    "WHERE status = 'completed' AND date >= '" + from + "' AND date <= '" + to + "' GROUP BY 1 ORDER BY 1");
}

// The kept days and months summed again by month and by year, each as it is kept and as the rows give it.
const std::pair<const char*, const char*> kRollups[] = {
    {"SELECT month, barber_id, days, services, price, commission, received FROM barber_work_months ORDER BY 1, 2",
     "SELECT substr(a.date, 1, 7), s.barber_id, count(DISTINCT a.date), count(*), total(s.price_at_time), "
     "total(s.commission_amount), total(" SORVANE_LINE_RECEIVED("a", "s.price_at_time") ") FROM appointment_services s "
     "JOIN appointments a ON a.id = s.appointment_id WHERE a.status = 'completed' AND s.barber_id IS NOT NULL "
     "GROUP BY 1, 2 ORDER BY 1, 2"},
    {"SELECT month, is_walk_in, barber_id, actual_barber_id, visits, earned FROM visit_months ORDER BY 1, 2, 3, 4",
     "SELECT substr(date, 1, 7), is_walk_in, coalesce(barber_id, ''), coalesce(actual_barber_id, ''), count(*), "
     "total(" SORVANE_EARNED("appointments") ") FROM appointments WHERE status = 'completed' GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4"},
    {"SELECT year, barber_id, service_id, services, price, commission, received FROM service_years ORDER BY 1, 2, 3",
     "SELECT substr(a.date, 1, 4), coalesce(s.barber_id, ''), coalesce(s.service_id, ''), count(*), total(s.price_at_time), "
     "total(s.commission_amount), total(" SORVANE_LINE_RECEIVED("a", "s.price_at_time") ") "
     "FROM appointment_services s JOIN appointments a ON a.id = s.appointment_id "
     "WHERE a.status = 'completed' GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"},
};

std::string work_of(Devhost& host, const std::string& from, const std::string& to) {
  return lines_of(host.read("barber_work_sums", {{"from", from}, {"to", to}}),
                  {"barber_id", "count", "sum_price_at_time", "sum_commission_amount", "sum_received", "days"});
}

std::string visits_of(Devhost& host, const std::string& from, const std::string& to) {
  return lines_of(host.read("visit_sums", {{"from", from}, {"to", to}}),
                  {"is_walk_in", "barber_id", "actual_barber_id", "count", "sum_earned"});
}

std::string work_from_rows(const std::filesystem::path& db, const std::string& from, const std::string& to) {
  return sqlite(db, "SELECT s.barber_id, count(*), total(s.price_at_time), total(s.commission_amount), "
                    "total(" SORVANE_LINE_RECEIVED("a", "s.price_at_time") "), count(DISTINCT a.date) FROM appointment_services s "
                    "JOIN appointments a ON a.id = s.appointment_id WHERE a.status = 'completed' AND s.barber_id IS NOT NULL "
                    "AND a.date >= '" + from + "' AND a.date <= '" + to + "' GROUP BY 1 ORDER BY 1");
}

std::string visits_from_rows(const std::filesystem::path& db, const std::string& from, const std::string& to) {
  return sqlite(db, "SELECT is_walk_in, barber_id, actual_barber_id, count(*), total(" SORVANE_EARNED("appointments") ") "
                    "FROM appointments WHERE status = 'completed' AND date >= '" + from + "' AND date <= '" + to + "' "
                    "GROUP BY 1, coalesce(barber_id, ''), coalesce(actual_barber_id, '') ORDER BY 1, coalesce(barber_id, ''), "
                    "coalesce(actual_barber_id, '')");
}

class KeptMonths : public DevhostTest {};

}  // namespace

TEST_F(KeptMonths, FollowEveryWriteOfVisitsAndTheirRows) {
  const std::pair<const char*, std::string> steps[] = {
      {"completed visits of two months, a row without a barber, a booked visit",
       visit("a1", "c1", "2025-03-01", "completed", "1500", "1400") + row("s1", "a1", "cut", "'b1'", "1000", "100") +
           row("s2", "a1", "dye", "NULL", "500", "0") + visit("a2", "c2", "2025-03-31", "completed", "700") +
           row("s3", "a2", "cut", "'b1'", "700", "70") + visit("a3", "c1", "2025-04-02", "booked", "300") +
           row("s4", "a3", "cut", "'b2'", "300", "30")},
      {"a booked visit completed", "UPDATE appointments SET status = 'completed', paid_amount_syp = 300 WHERE id = 'a3';"},
      {"a visit moved within its month, then to another month",
       "UPDATE appointments SET date = '2025-03-15' WHERE id = 'a2'; UPDATE appointments SET date = '2025-04-20' WHERE id = 'a2';"},
      {"a completed visit's payment and amounts changed, which changes what its lines received",
       "UPDATE appointments SET paid_amount_syp = 1200 WHERE id = 'a1'; UPDATE appointments SET final_amount = 800, "
       "total_amount = 800, paid_amount_syp = NULL WHERE id = 'a2';"},
      {"a visit given to another customer, with store credit spent and granted",
       "UPDATE appointments SET customer_id = 'c3', credit_used_syp = 200 WHERE id = 'a1';"
       "UPDATE appointments SET credit_granted_syp = 900 WHERE id = 'a3';"},
      {"a row given another barber, service and price; one moved to another visit",
       "UPDATE appointment_services SET barber_id = 'b2', service_id = 'dye', price_at_time = 800, commission_amount = 80 WHERE id = 's1';"
       "UPDATE appointment_services SET appointment_id = 'a3' WHERE id = 's2';"},
      {"a write that sets what was there changes nothing",
       "UPDATE appointments SET status = 'completed', date = '2025-04-20', customer_id = 'c2' WHERE id = 'a2';"},
      {"a visit written completed after its rows (a restore's order)",
       row("s5", "a4", "cut", "'b1'", "250.5", "25.05") + visit("a4", "c2", "2025-05-05", "completed", "250.5", "250.5")},
      {"a cancelled visit, a deleted row, a visit deleted before its rows and one after them",
       "UPDATE appointments SET status = 'cancelled' WHERE id = 'a3'; DELETE FROM appointment_services WHERE id = 's3';"
       "DELETE FROM appointments WHERE id = 'a4'; DELETE FROM appointment_services WHERE appointment_id = 'a1';"
       "DELETE FROM appointments WHERE id = 'a1';"},
  };
  for (const auto& [what, sql] : steps) {
    sqlite(db, sql);
    EXPECT_EQ(sqlite(db, kServicesKept), sqlite(db, kServicesFromRows)) << what;
    EXPECT_EQ(sqlite(db, kCustomersKept), sqlite(db, kCustomersFromRows)) << what;
    for (const auto& [kept, from_rows] : kRollups) EXPECT_EQ(sqlite(db, kept), sqlite(db, from_rows)) << what << "\n" << kept;
    if (std::string(what).rfind("a row given", 0) == 0) {
      EXPECT_EQ(sqlite(db, kServicesKept),
                // s1: round(1,200 paid x 800 / 1,500 billed) = 640; s2 on a3, paid 300 of 300: 500;
                // s3 on a2, no payment recorded, its final 800 of 800: 700.
                "2025-03|b2|dye|1|800.0|80.0|640.0\n2025-04||dye|1|500.0|0.0|500.0\n2025-04|b1|cut|1|700.0|70.0|700.0\n"
                "2025-04|b2|cut|1|300.0|30.0|300.0\n");
      EXPECT_EQ(sqlite(db, kCustomersKept), "c1|2025-04|1|0.0\nc2|2025-04|1|800.0\nc3|2025-03|1|1400.0\n");
    }
  }
  EXPECT_EQ(sqlite(db, kServicesKept), "");
  EXPECT_EQ(sqlite(db, kCustomersKept), "c2|2025-04|1|800.0\n");
}

// Four hundred days of visits over three customers, two barbers (and none) and two services; a
// range of any shape gives what its rows give, and only its whole months (and of the services its
// whole years) are read kept.
TEST_F(KeptMonths, ARangeIsItsWholeMonthsKeptAndItsOtherDaysFromTheRows) {
  sqlite(db,
         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
         "INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, total_amount, final_amount, "
         "paid_amount_syp, credit_used_syp, created_at) SELECT 'a' || i, 'c' || (i % 3), date('2023-12-20', '+' || (i / 3) || ' days'), "
         "'10:00', 30, CASE WHEN i % 17 = 0 THEN 'cancelled' ELSE 'completed' END, 1000 + i % 7 * 0.25, 1000 + i % 7 * 0.25, "
         "CASE WHEN i % 5 = 0 THEN NULL ELSE 900 + i % 11 END, CASE WHEN i % 9 = 0 THEN 50 END, 't' FROM n;"
         "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, "
         "commission_amount, created_at) SELECT 'r' || id, id, CASE WHEN length(id) % 2 THEN 'cut' ELSE 'dye' END, "
         "CASE CAST(substr(id, 2) AS INTEGER) % 4 WHEN 0 THEN NULL WHEN 1 THEN 'b1' ELSE 'b2' END, "
         "600 + CAST(substr(id, 2) AS INTEGER) % 13 * 0.5, 10, CASE CAST(substr(id, 2) AS INTEGER) % 4 WHEN 0 THEN 0 ELSE 60 END, 't' "
         "FROM appointments;");
  const std::pair<const char*, const char*> ranges[] = {
      {"2024-01-01", "2024-12-31"},  // whole months only
      {"2023-12-25", "2024-03-10"},  // days on both sides of two whole months
      {"2024-02-29", "2024-03-01"},  // two days of two months, a leap day
      {"2024-02-01", "2024-02-29"},  // one whole month ending on its leap day
      {"2024-05-02", "2024-05-30"},  // within one month, neither end
      {"2024-05-01", "2024-09-15"},  // four whole months and some days
      {"0000-01-01", "9999-12-31"},  // every day there can be
      {"2000-01-01", "2025-01-12"},  // all time to a day in the last month
      {"", "2024-06-30"},            // an end that is no date
      {"2024-07-01", "2024-06-30"},  // nothing
  };
  for (const auto& [from, to] : ranges) {
    EXPECT_EQ(services_of(*host, from, to), services_from_rows(db, from, to)) << from << ".." << to;
    EXPECT_EQ(customers_of(*host, from, to), customers_from_rows(db, from, to)) << from << ".." << to;
    EXPECT_EQ(work_of(*host, from, to), work_from_rows(db, from, to)) << from << ".." << to;
    EXPECT_EQ(visits_of(*host, from, to), visits_from_rows(db, from, to)) << from << ".." << to;
  }
  EXPECT_NE(customers_from_rows(db, "2024-01-01", "2024-12-31"), "");
  EXPECT_NE(work_from_rows(db, "2024-01-01", "2024-12-31"), "");

  // The year 2024 counted twice where it is kept by year: a range holding all of it reads it so,
  // one holding all but its first day reads its months.
  sqlite(db, "UPDATE service_years SET services = services * 2 WHERE year = '2024';");
  EXPECT_NE(services_of(*host, "2023-12-01", "2025-01-31"), services_from_rows(db, "2023-12-01", "2025-01-31"));
  EXPECT_EQ(services_of(*host, "2024-01-02", "2025-01-31"), services_from_rows(db, "2024-01-02", "2025-01-31"));
  sqlite(db, "UPDATE service_years SET services = services / 2 WHERE year = '2024';");

  // A June counted twice where it is kept: a range holding all of it reads it kept, one holding
  // all but its first day reads its days from the rows.
  sqlite(db, "UPDATE service_months SET services = services * 2 WHERE month = '2024-06';"
             "UPDATE customer_months SET visits = visits * 2 WHERE month = '2024-06';"
             "UPDATE barber_work_months SET services = services * 2 WHERE month = '2024-06';"
             "UPDATE visit_months SET visits = visits * 2 WHERE month = '2024-06';");
  EXPECT_NE(services_of(*host, "2024-01-01", "2024-12-31"), services_from_rows(db, "2024-01-01", "2024-12-31"));
  EXPECT_NE(customers_of(*host, "2024-01-01", "2024-12-31"), customers_from_rows(db, "2024-01-01", "2024-12-31"));
  EXPECT_NE(work_of(*host, "2024-01-01", "2024-12-31"), work_from_rows(db, "2024-01-01", "2024-12-31"));
  EXPECT_NE(visits_of(*host, "2024-01-01", "2024-12-31"), visits_from_rows(db, "2024-01-01", "2024-12-31"));
  EXPECT_EQ(services_of(*host, "2024-06-02", "2024-12-31"), services_from_rows(db, "2024-06-02", "2024-12-31"));
  EXPECT_EQ(customers_of(*host, "2024-06-02", "2024-12-31"), customers_from_rows(db, "2024-06-02", "2024-12-31"));
  EXPECT_EQ(work_of(*host, "2024-06-02", "2024-12-31"), work_from_rows(db, "2024-06-02", "2024-12-31"));
  EXPECT_EQ(visits_of(*host, "2024-06-02", "2024-12-31"), visits_from_rows(db, "2024-06-02", "2024-12-31"));
}

// A file of the version before (the step not yet run: no tables, no triggers) has them made and
// filled when opened, and they follow its writes since.
TEST_F(KeptMonths, AFileOfThePreviousVersionHasThemMadeWhenOpened) {
  const auto steps = sorvane::migration_steps();
  size_t own = 0;
  while (own < steps.size() && steps[own].sql != sorvane::kMonthsStep) ++own;
  ASSERT_LT(own, steps.size());
  std::string drop;
  for (const char* t : {"service_months_visit_added", "service_months_visit_changed", "service_months_visit_deleted",
                        "service_months_row_added", "service_months_row_changed", "service_months_row_deleted",
                        "customer_months_added", "customer_months_changed", "customer_months_deleted"})
    drop += std::string("DROP TRIGGER ") + t + ";";
  sqlite(db, drop + "DROP TABLE service_months; DROP TABLE customer_months; PRAGMA user_version = " + std::to_string(own) + ";" +
                 visit("a1", "c1", "2025-03-01", "completed", "1000", "900") + row("s1", "a1", "cut", "'b1'", "1000", "100") +
                 visit("a2", "c2", "2025-04-01", "completed", "400") + row("s2", "a2", "dye", "NULL", "400", "0"));
  ASSERT_TRUE(host->call("init_db").ok);
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(steps.size()) + "\n");
  EXPECT_EQ(sqlite(db, kServicesKept), "2025-03|b1|cut|1|1000.0|100.0|900.0\n2025-04||dye|1|400.0|0.0|400.0\n");
  EXPECT_EQ(sqlite(db, kCustomersKept), "c1|2025-03|1|900.0\nc2|2025-04|1|400.0\n");
  sqlite(db, "UPDATE appointments SET date = '2025-04-09' WHERE id = 'a1';");
  EXPECT_EQ(sqlite(db, kServicesKept), sqlite(db, kServicesFromRows));
  EXPECT_EQ(sqlite(db, kCustomersKept), "c1|2025-04|1|900.0\nc2|2025-04|1|400.0\n");
}

// A file whose service rows were kept by month before they kept what the lines received has the
// table made again with the column, and filled, when opened: a visit of 1,000 paid 600, its cut of 700 by b1 and its
// colour of 300 by b2, received round(600 x 700 / 1,000) = 420 and 180.
TEST_F(KeptMonths, AFileKeptWithoutWhatTheLinesReceivedHasItFilledWhenOpened) {
  const auto steps = sorvane::migration_steps();
  std::string drop;
  for (const char* t : {"service_months_visit_added", "service_months_visit_changed", "service_months_visit_deleted",
                        "service_months_row_added", "service_months_row_changed", "service_months_row_deleted"})
    drop += std::string("DROP TRIGGER ") + t + ";";
  sqlite(db, visit("a1", "c1", "2025-03-01", "completed", "1000", "600") + row("s1", "a1", "cut", "'b1'", "700", "70") +
                 row("s2", "a1", "dye", "'b2'", "300", "30") + drop +
                 "ALTER TABLE service_months DROP COLUMN received;"
                 // Its tables were made by that version's rules.
                 "DROP VIEW kept_tables_rules; CREATE VIEW kept_tables_rules AS SELECT 'older' AS fingerprint;");
  // Opened by a later start, as such a file is.
  host.reset();
  host = std::make_unique<Devhost>(home.path());
  const Reply opened = host->call("init_db");
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(steps.size()) + "\n");
  EXPECT_EQ(sqlite(db, kServicesKept), "2025-03|b1|cut|1|700.0|70.0|420.0\n2025-03|b2|dye|1|300.0|30.0|180.0\n");
  sqlite(db, "UPDATE appointments SET paid_amount_syp = 1000 WHERE id = 'a1';");
  EXPECT_EQ(sqlite(db, kServicesKept), "2025-03|b1|cut|1|700.0|70.0|700.0\n2025-03|b2|dye|1|300.0|30.0|300.0\n");
}
