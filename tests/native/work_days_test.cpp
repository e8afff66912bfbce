// Each barber's completed work by day and the completed visits of each day by group, kept by the
// database as visits and their service rows are written, changed and deleted, and made again by a
// restore and a wipe: always what the rows say.
#include <gtest/gtest.h>

#include <map>

#include "db/connection.hpp"
#include "db/money_rules.hpp"
#include "db/schema.hpp"
#include "db/work_days.hpp"
#include "support.hpp"

using namespace sorvane::test;

namespace {

const char* const kKept = "SELECT barber_id, date, services, price, commission, received FROM barber_work_days ORDER BY 1, 2";
const char* const kKeptSums = "SELECT barber_id, date, services, price, commission FROM barber_work_days ORDER BY 1, 2";
const char* const kFromRows =
    "SELECT s.barber_id, a.date, count(*), sum(s.price_at_time), sum(s.commission_amount) FROM appointment_services s "
    "JOIN appointments a ON a.id = s.appointment_id WHERE a.status = 'completed' AND s.barber_id IS NOT NULL "
    "GROUP BY 1, 2 ORDER BY 1, 2";

// A visit of `total` billed, `paid` SYP received (NULL: none recorded, its final amount counts).
std::string visit(const std::string& id, const std::string& date, const std::string& status, const std::string& total = "0",
                  const std::string& paid = "NULL") {
  return "INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, total_amount, final_amount, "
         "paid_amount_syp, created_at) VALUES ('" + id + "', 'walk_in', '" + date + "', '10:00', 30, '" + status + "', " + total +
         ", " + total + ", " + paid + ", '2025-03-01T10:00:00Z');";
}

std::string row(const std::string& id, const std::string& visit_id, const std::string& barber, const std::string& price,
                const std::string& commission) {
  return "INSERT INTO appointment_services (id, appointment_id, service_id, barber_id, price_at_time, commission_rate, "
         "commission_amount, created_at) VALUES ('" + id + "', '" + visit_id + "', 'cut', " + barber + ", " + price +
         ", 10, " + commission + ", '2025-03-01T10:00:00Z');";
}

const char* const kVisitDays =
    "SELECT date, is_walk_in, barber_id, actual_barber_id, visits, earned FROM visit_days ORDER BY 1, 2, 3, 4";

std::string visit_of(const std::string& id, const std::string& status, const std::string& barber, const std::string& final_amount,
                     const std::string& paid) {
  return "INSERT INTO appointments (id, customer_id, barber_id, date, start_time, duration_minutes, status, total_amount, "
         "final_amount, paid_amount_syp, created_at) VALUES ('" + id + "', 'walk_in', " + barber + ", '2025-03-01', '10:00', 30, '" +
         status + "', " + final_amount + ", " + final_amount + ", " + paid + ", '2025-03-01T10:00:00Z');";
}

// A write, and what the kept table holds after it.
struct Step {
  const char* what;
  std::string sql;
  const char* kept;
};

class WorkDays : public DevhostTest {};

}  // namespace

TEST_F(WorkDays, FollowEveryWriteOfVisitsAndTheirRows) {
  // What a line received is the visit's received x its price / the visit's total, rounded with
  // halves up: of 1,500 over 1,750.5, the lines of 1,000, 500 and 250.5 received 857, 428 and 215.
  const Step steps[] = {
      {"a completed visit's rows count on its day, each barber's apart",
       visit("a2", "2025-03-01", "completed", "1750.5", "1500") + row("s1", "a2", "'b1'", "1000", "100") +
           row("s2", "a2", "'b2'", "500", "50") + row("s3", "a2", "'b1'", "250.5", "25.05"),
       "b1|2025-03-01|2|1250.5|125.05|1072.0\nb2|2025-03-01|1|500.0|50.0|428.0\n"},
      {"rows of a visit not completed do not count",
       visit("a1", "2025-03-01", "in_progress", "700") + row("s4", "a1", "'b1'", "700", "70"),
       "b1|2025-03-01|2|1250.5|125.05|1072.0\nb2|2025-03-01|1|500.0|50.0|428.0\n"},
      {"completing the visit adds its rows, each receiving its share of the final amount",
       "UPDATE appointments SET status = 'completed' WHERE id = 'a1';",
       "b1|2025-03-01|3|1950.5|195.05|1772.0\nb2|2025-03-01|1|500.0|50.0|428.0\n"},
      {"a completed visit moved to another day takes its rows along",
       "UPDATE appointments SET date = '2025-03-02' WHERE id = 'a1';",
       "b1|2025-03-01|2|1250.5|125.05|1072.0\nb1|2025-03-02|1|700.0|70.0|700.0\nb2|2025-03-01|1|500.0|50.0|428.0\n"},
      {"a row given to another barber at another price leaves no empty day behind",
       "UPDATE appointment_services SET barber_id = 'b2', price_at_time = 800, commission_amount = 80 WHERE id = 's4';",
       "b1|2025-03-01|2|1250.5|125.05|1072.0\nb2|2025-03-01|1|500.0|50.0|428.0\nb2|2025-03-02|1|800.0|80.0|800.0\n"},
      {"a write that sets what was there changes nothing",
       "UPDATE appointments SET status = 'completed', date = '2025-03-02', paid_amount_syp = NULL WHERE id = 'a1';"
       "UPDATE appointment_services SET price_at_time = 800 WHERE id = 's4';",
       "b1|2025-03-01|2|1250.5|125.05|1072.0\nb2|2025-03-01|1|500.0|50.0|428.0\nb2|2025-03-02|1|800.0|80.0|800.0\n"},
      {"a payment on a completed visit changes what its lines received (250.5 rounds up)",
       "UPDATE appointments SET paid_amount_syp = 1750.5 WHERE id = 'a2';",
       "b1|2025-03-01|2|1250.5|125.05|1251.0\nb2|2025-03-01|1|500.0|50.0|500.0\nb2|2025-03-02|1|800.0|80.0|800.0\n"},
      {"a cancelled visit's rows are taken off", "UPDATE appointments SET status = 'cancelled' WHERE id = 'a2';",
       "b2|2025-03-02|1|800.0|80.0|800.0\n"},
      {"a row deleted from a completed visit, and one moved to it",
       "DELETE FROM appointment_services WHERE id = 's4';"
       "UPDATE appointment_services SET appointment_id = 'a1' WHERE id = 's2';",
       "b2|2025-03-02|1|500.0|50.0|500.0\n"},
      {"a visit written completed after its rows (a restore's order), and a row with no barber",
       row("s5", "a3", "'b1'", "300", "30") + visit("a3", "2025-03-03", "completed", "300", "300") + row("s6", "a3", "NULL", "90", "0"),
       "b1|2025-03-03|1|300.0|30.0|300.0\nb2|2025-03-02|1|500.0|50.0|500.0\n"},
      {"a completed visit deleted after its rows, and one deleted before them",
       "DELETE FROM appointment_services WHERE appointment_id = 'a1'; DELETE FROM appointments WHERE id = 'a1';"
       "DELETE FROM appointments WHERE id = 'a3';",
       ""},
  };
  for (const Step& step : steps) {
    sqlite(db, step.sql);
    EXPECT_EQ(sqlite(db, kKept), step.kept) << step.what;
    EXPECT_EQ(sqlite(db, kKeptSums), sqlite(db, kFromRows)) << step.what;
  }
}

TEST_F(WorkDays, VisitsOfADayAreKeptByGroupWithWhatTheyBroughtIn) {
  const Step steps[] = {
      {"what a completed visit received, its paid SYP or else its final amount; a booked one not at all",
       visit_of("v1", "completed", "'b1'", "1000", "900") + visit_of("v2", "completed", "NULL", "500", "NULL") +
           visit_of("v3", "booked", "'b1'", "700", "NULL"),
       "2025-03-01|0|||1|500.0\n2025-03-01|0|b1||1|900.0\n"},
      {"store credit spent adds, credit granted takes off, never below 0",
       "UPDATE appointments SET credit_used_syp = 200 WHERE id = 'v1'; UPDATE appointments SET credit_granted_syp = 800 WHERE id = 'v2';",
       "2025-03-01|0|||1|0.0\n2025-03-01|0|b1||1|1100.0\n"},
      {"a visit completed by another barber than booked",
       "UPDATE appointments SET status = 'completed', actual_barber_id = 'b2' WHERE id = 'v3';",
       "2025-03-01|0|||1|0.0\n2025-03-01|0|b1||1|1100.0\n2025-03-01|0|b1|b2|1|700.0\n"},
      {"a visit moved to another day and made a walk-in's, its old group gone",
       "UPDATE appointments SET date = '2025-03-02', is_walk_in = 1 WHERE id = 'v1';",
       "2025-03-01|0|||1|0.0\n2025-03-01|0|b1|b2|1|700.0\n2025-03-02|1|b1||1|1100.0\n"},
      {"a write that sets what was there changes nothing",
       "UPDATE appointments SET date = '2025-03-02', paid_amount_syp = 900, status = 'completed' WHERE id = 'v1';",
       "2025-03-01|0|||1|0.0\n2025-03-01|0|b1|b2|1|700.0\n2025-03-02|1|b1||1|1100.0\n"},
      {"a cancelled visit and a deleted one are taken off",
       "UPDATE appointments SET status = 'cancelled' WHERE id = 'v3'; DELETE FROM appointments WHERE id = 'v2';",
       "2025-03-02|1|b1||1|1100.0\n"},
  };
  for (const Step& step : steps) {
    sqlite(db, step.sql);
    EXPECT_EQ(sqlite(db, kVisitDays), step.kept) << step.what;
  }
  EXPECT_EQ(host->read("visit_sums", {{"from", "2025-03-01"}, {"to", "2025-03-31"}}), Json::parse(R"([
    {"is_walk_in": 1, "barber_id": "b1", "actual_barber_id": null, "count": 1, "sum_earned": 1100.0}])"));
}

TEST_F(WorkDays, ARangeSumsItsDaysAndARestoreOrAWipeMakesThemAgain) {
  sqlite(db, visit("a1", "2025-03-01", "completed", "1000", "900") + visit("a2", "2025-03-02", "completed", "700") +
                 visit("a3", "2025-03-05", "completed", "50") +
                 row("s1", "a1", "'b1'", "1000", "100") + row("s2", "a2", "'b1'", "500", "50") + row("s3", "a2", "'b2'", "200", "0") +
                 row("s4", "a3", "'b1'", "50", "5"));
  Json work = host->read("barber_work_sums", {{"from", "2025-03-01"}, {"to", "2025-03-04"}});
  EXPECT_EQ(work, Json::parse(R"([
    {"barber_id": "b1", "count": 2, "sum_price_at_time": 1500.0, "sum_commission_amount": 150.0, "sum_received": 1400.0, "days": 2},
    {"barber_id": "b2", "count": 1, "sum_price_at_time": 200.0, "sum_commission_amount": 0.0, "sum_received": 200.0, "days": 1}])"));
  EXPECT_EQ(host->read("barber_work_sums", {{"from", "2025-04-01"}, {"to", "2025-04-30"}}), Json::array());

  // A range of years is summed from its whole months and years: the same figures as its days
  // summed piece by piece, its ends cutting days and months off.
  sqlite(db, visit("o1", "2021-06-30", "completed", "300", "300") + row("so1", "o1", "'b2'", "300", "30") +
                 visit("o2", "2023-02-15", "completed", "80", "60") + row("so2", "o2", "'b1'", "80", "8") +
                 visit("o3", "2025-03-07", "completed", "90", "90") + row("so3", "o3", "'b1'", "90", "9"));
  const char* const pieces[][2] = {{"2021-06-30", "2022-12-31"}, {"2023-01-01", "2024-06-30"}, {"2024-07-01", "2025-03-05"}};
  auto key_of = [](const Json& group) {
    std::string key;
    for (const char* k : {"is_walk_in", "barber_id", "actual_barber_id", "service_id"})
      if (group.contains(k)) key += group[k].dump() + "|";
    return key;
  };
  for (const char* command : {"barber_work_sums", "visit_sums", "service_sums"}) {
    SCOPED_TRACE(command);
    std::map<std::string, std::map<std::string, double>> summed;
    for (const auto& [from, to] : pieces)
      for (const Json& group : host->read(command, {{"from", from}, {"to", to}}))
        for (const auto& [name, value] : group.items())
          if (name == "count" || name == "days" || name.rfind("sum_", 0) == 0) summed[key_of(group)][name] += value.get<double>();
    Json whole = host->read(command, {{"from", "2021-06-30"}, {"to", "2025-03-05"}});
    ASSERT_EQ(whole.size(), summed.size()) << whole.dump();
    for (const Json& group : whole)
      for (const auto& [name, value] : group.items())
        if (summed[key_of(group)].count(name)) EXPECT_EQ(value.get<double>(), summed[key_of(group)][name]) << key_of(group) << name;
  }

  // A restore brings its own rows; the days are theirs, and later writes are followed again.
  const std::string data = R"({"appointments": [
      {"id": "r1", "customer_id": "walk_in", "date": "2024-01-10", "start_time": "09:00", "duration_minutes": 30,
       "status": "completed", "total_amount": 500, "final_amount": 500, "created_at": "2024-01-10T09:00:00Z"}],
    "appointment_services": [
      {"id": "x1", "appointment_id": "r1", "service_id": "cut", "barber_id": "b3", "price_at_time": 400,
       "commission_rate": 10, "commission_amount": 40, "created_at": "2024-01-10T09:00:00Z"}]})";
  Reply restored = host->call("restore_backup", {{"json", data}});
  ASSERT_TRUE(restored.ok) << restored.error;
  EXPECT_EQ(sqlite(db, kKept), "b3|2024-01-10|1|400.0|40.0|400.0\n");
  EXPECT_EQ(sqlite(db, kVisitDays), "2024-01-10|0|||1|500.0\n");
  sqlite(db, row("x2", "r1", "'b3'", "100", "10"));
  EXPECT_EQ(sqlite(db, kKept), "b3|2024-01-10|2|500.0|50.0|500.0\n");

  Reply wiped = host->call("wipe_business_data");
  ASSERT_TRUE(wiped.ok) << wiped.error;
  EXPECT_EQ(sqlite(db, kKept), "");
  EXPECT_EQ(sqlite(db, kVisitDays), "");
  sqlite(db, visit("a9", "2025-05-01", "completed", "70") + row("s9", "a9", "'b1'", "70", "7"));
  EXPECT_EQ(sqlite(db, kKept), "b1|2025-05-01|1|70.0|7.0|70.0\n");
  EXPECT_EQ(sqlite(db, kVisitDays), "2025-05-01|0|||1|70.0\n");
}

// A service row without a barber carries no commission: nobody is paid for it. A file of the
// version before the rule (every step but its own, its kept rules its own) is taken to this
// version's rules when opened, and every later write keeps them, a barber given later bringing
// her own.
TEST_F(WorkDays, ARowWithoutABarberCarriesNoCommissionAlsoInAFileOfThePreviousVersion) {
  const auto steps = sorvane::migration_steps();
  size_t own = 0;
  while (own < steps.size() && steps[own].sql != sorvane::kKeptRulesStep) ++own;
  ASSERT_LT(own, steps.size());
  // As the previous version left it: a checkout «بدون صانعة» of a service with an override of 20 %
  // stored round(15,000 x 20 %) = 3,000 that nobody will be paid, beside هبة's line of 1,000.
  // Its kept rules are its own: here a trigger that keeps nothing, and a day it kept that no row
  // gives any more.
  sqlite(db, "DROP TRIGGER no_barber_commission_added; DROP TRIGGER no_barber_commission_changed; PRAGMA user_version = " +
                 std::to_string(own) + ";" +
                 "DROP TRIGGER work_days_row_added; CREATE TRIGGER work_days_row_added AFTER INSERT ON appointment_services "
                 "BEGIN SELECT 1; END;"
                 "INSERT INTO barber_work_days VALUES ('b9', '2024-01-01', 1, 100, 10, 100);" +
                 visit("a1", "2025-03-01", "completed", "25000") +
                 row("s1", "a1", "NULL", "15000", "3000") + row("s2", "a1", "'b1'", "10000", "1000") +
                 visit("a2", "2025-03-01", "booked") + row("s3", "a2", "NULL", "15000", "3000"));
  ASSERT_TRUE(host->call("init_db").ok);
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(steps.size()) + "\n");

  //   row  barber     stored before   after the update
  //   s1   none       3,000           0
  //   s2   b1         1,000           1,000
  //   s3   none       3,000           0     (a booked visit)
  const char* const commissions = "SELECT id, commission_amount FROM appointment_services ORDER BY id";
  EXPECT_EQ(sqlite(db, commissions), "s1|0.0\ns2|1000.0\ns3|0.0\n");
  EXPECT_EQ(sqlite(db, kKept), "b1|2025-03-01|1|10000.0|1000.0|10000.0\n");

  // Later writes: a row added without a barber, a barber taken off a row, and a barber given later.
  sqlite(db, row("s4", "a1", "NULL", "500", "100") + "UPDATE appointment_services SET barber_id = NULL WHERE id = 's2';"
             "UPDATE appointment_services SET barber_id = 'b2', commission_amount = 3000 WHERE id = 's1';");
  EXPECT_EQ(sqlite(db, commissions), "s1|3000.0\ns2|0.0\ns3|0.0\ns4|0.0\n");
  EXPECT_EQ(sqlite(db, kKept), "b2|2025-03-01|1|15000.0|3000.0|15000.0\n");
}

// A restore takes the commission off its rows without a barber (none, '' or the member missing) as
// the trigger does on every other insert, a row named twice ending as its last; the trigger is the
// file's own again afterwards, also after a restore that fails.
TEST_F(WorkDays, ARestoreTakesTheCommissionOffItsRowsWithoutABarberAndKeepsTheRule) {
  const char* const trigger = "SELECT sql FROM sqlite_master WHERE name = 'no_barber_commission_added'";
  const std::string before = sqlite(db, trigger);
  ASSERT_NE(before, "");
  auto line = [](const char* id, const char* barber, int commission) {
    return std::string(R"({"id": ")") + id + R"(", "appointment_id": "r1", "service_id": "cut", )" + barber +
           R"("price_at_time": 400, "commission_rate": 10, "commission_amount": )" + std::to_string(commission) +
           R"(, "created_at": "2024-01-10T09:00:00Z"})";
  };
  const std::string data = std::string(R"({"appointments": [
      {"id": "r1", "customer_id": "walk_in", "date": "2024-01-10", "start_time": "09:00", "duration_minutes": 30,
       "status": "completed", "total_amount": 2000, "final_amount": 2000, "created_at": "2024-01-10T09:00:00Z"}],
    "appointment_services": [)") +
                           line("x1", R"("barber_id": null, )", 40) + "," + line("x2", R"("barber_id": "", )", 40) + "," +
                           line("x3", "", 40) + "," + line("x4", R"("barber_id": "b3", )", 40) + "," +
                           line("x5", R"("barber_id": "b3", )", 40) + "," + line("x5", R"("barber_id": null, )", 30) + "]}";
  Reply restored = host->call("restore_backup", {{"json", data}});
  ASSERT_TRUE(restored.ok) << restored.error;
  const char* const commissions = "SELECT id, quote(barber_id), commission_amount FROM appointment_services ORDER BY id";
  EXPECT_EQ(sqlite(db, commissions), "x1|NULL|0.0\nx2|''|0.0\nx3|NULL|0.0\nx4|'b3'|40.0\nx5|NULL|0.0\n");
  EXPECT_EQ(sqlite(db, kKept), "|2024-01-10|1|400.0|0.0|400.0\nb3|2024-01-10|1|400.0|40.0|400.0\n");
  EXPECT_EQ(sqlite(db, trigger), before);
  sqlite(db, row("x6", "r1", "NULL", "100", "10"));
  EXPECT_EQ(sqlite(db, "SELECT commission_amount FROM appointment_services WHERE id = 'x6'"), "0.0\n");

  // A row the program could never find again fails the restore after the rows before it went in.
  Reply refused = host->call("restore_backup", {{"json", R"({"appointment_services": [)" + line("y1", "", 40) +
                                                            R"(, {"price_at_time": 1}]})"}});
  ASSERT_FALSE(refused.ok);
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM appointment_services"), "6\n");
  EXPECT_EQ(sqlite(db, trigger), before);
}

// A billed total that is no number (text, as an older file or backup may hold) counts as 0: each
// line received the visit's whole received, as `lineReceived` gives it, never NULL; a restore of
// such a file is taken.
TEST_F(WorkDays, ABilledTotalThatIsTextCountsAsZero) {
  sqlite(db, visit("a1", "2025-03-01", "completed", "'abc'", "900") + row("s1", "a1", "'b1'", "600", "60"));
  EXPECT_EQ(sqlite(db, kKept), "b1|2025-03-01|1|600.0|60.0|900.0\n");
  const std::string data = R"({"appointments": [
      {"id": "r1", "customer_id": "walk_in", "date": "2024-01-10", "start_time": "09:00", "duration_minutes": 30,
       "status": "completed", "total_amount": "abc", "final_amount": 500, "paid_amount_syp": 500, "created_at": "2024-01-10T09:00:00Z"}],
    "appointment_services": [
      {"id": "x1", "appointment_id": "r1", "service_id": "cut", "barber_id": "b3", "price_at_time": 400,
       "commission_rate": 10, "commission_amount": 40, "created_at": "2024-01-10T09:00:00Z"}]})";
  Reply restored = host->call("restore_backup", {{"json", data}});
  ASSERT_TRUE(restored.ok) << restored.error;
  EXPECT_EQ(sqlite(db, kKept), "b3|2024-01-10|1|400.0|40.0|500.0\n");
}

// A file whose kept tables were made by other rules (an earlier version's, marked with their
// fingerprint or with none) has them made again by this version's when it is opened, whatever
// step it is at, and its later writes are kept by these rules too.
TEST_F(WorkDays, AFileKeptByAnEarlierRuleHasItsTablesMadeAgainWhenOpened) {
  sqlite(db, visit("a1", "2025-03-01", "completed", "1750.5", "1500") + row("s1", "a1", "'b1'", "1000", "100") +
                 row("s2", "a1", "'b2'", "750.5", "75.05") + visit("a2", "2025-03-02", "completed", "900") +
                 row("s3", "a2", "'b1'", "900", "90") + "UPDATE appointments SET credit_used_syp = 200 WHERE id = 'a2';");
  // As the earlier version left the file at the last step: visits' value kept without the credit
  // spent on them, lines' share without rounding, by triggers of its own and a fingerprint of its own.
  sqlite(db, "UPDATE visit_days SET earned = earned - 200 WHERE date = '2025-03-02';"
             "UPDATE barber_work_days SET received = 857.0 * 1.000001 WHERE barber_id = 'b1' AND date = '2025-03-01';"
             "DROP TRIGGER visit_days_added; CREATE TRIGGER visit_days_added AFTER INSERT ON appointments "
             "WHEN NEW.status = 'completed' BEGIN INSERT INTO visit_days VALUES (NEW.date, NEW.is_walk_in, "
             "coalesce(NEW.barber_id, ''), coalesce(NEW.actual_barber_id, ''), 1, coalesce(NEW.paid_amount_syp, 0)) "
             "ON CONFLICT DO UPDATE SET visits = visits + 1, earned = earned + excluded.earned; END;"
             "DROP VIEW kept_tables_rules; CREATE VIEW kept_tables_rules AS SELECT '0123456789abcdef' AS fingerprint;");
  const std::string stale_days = sqlite(db, kVisitDays);
  ASSERT_TRUE(host->call("init_db").ok);
  EXPECT_EQ(sqlite(db, "SELECT fingerprint FROM kept_tables_rules"), sorvane::kept_rules_fingerprint() + "\n");

  // What the tables hold is what this version's fill gives from the rows (the step that first
  // made them, run again, changes nothing in them).
  const std::string kept = sqlite(db, kKept), days = sqlite(db, kVisitDays);
  EXPECT_NE(days, stale_days);
  EXPECT_EQ(days, "2025-03-01|0|||1|1500.0\n2025-03-02|0|||1|1100.0\n");
  sqlite(db, sorvane::kWorkDaysStep);
  EXPECT_EQ(sqlite(db, kKept), kept);
  EXPECT_EQ(sqlite(db, kVisitDays), days);

  // A visit written later is kept by these rules: the credit spent on it counts.
  sqlite(db, visit("a3", "2025-03-02", "completed", "400") + "UPDATE appointments SET credit_used_syp = 50 WHERE id = 'a3';");
  EXPECT_EQ(sqlite(db, kVisitDays), "2025-03-01|0|||1|1500.0\n2025-03-02|0|||2|1550.0\n");

  // A file that marked none (made before the mark) is made again as well, and so is a kept table
  // emptied by hand; one already kept by these rules is left as it stands, its schema untouched.
  sqlite(db, "DROP VIEW kept_tables_rules; DELETE FROM visit_days;");
  ASSERT_TRUE(host->call("init_db").ok);
  EXPECT_EQ(sqlite(db, kVisitDays), "2025-03-01|0|||1|1500.0\n2025-03-02|0|||2|1550.0\n");
  sqlite(db, "DELETE FROM visit_days;");
  ASSERT_TRUE(host->call("init_db").ok);
  EXPECT_EQ(sqlite(db, kVisitDays), "2025-03-01|0|||1|1500.0\n2025-03-02|0|||2|1550.0\n");
  const std::string schema = sqlite(db, "PRAGMA schema_version");
  ASSERT_TRUE(host->call("init_db").ok);
  EXPECT_EQ(sqlite(db, "PRAGMA schema_version"), schema);
}

// What a visit brought in, as the query builder offers it by name, is the rule the tables keep.
TEST_F(WorkDays, TheBuildersVisitEarnedIsTheRuleTheTablesKeep) {
  sqlite(db, visit("a1", "2025-03-01", "completed", "1750.5", "1500.5") + visit("a2", "2025-03-02", "completed", "900.25") +
                 visit("a3", "2025-03-02", "completed", "300", "300") + visit("a4", "2025-03-03", "booked", "700") +
                 "UPDATE appointments SET credit_used_syp = 200 WHERE id = 'a2';"
                 "UPDATE appointments SET credit_granted_syp = 500, barber_id = 'b1' WHERE id = 'a3';");
  Json sums = host->read("sum_rows", {{"collection", "appointments"},
                                      {"query", R"({"where":[["status","=","completed"]],"group":["is_walk_in","barber_id","actual_barber_id"],)"
                                               R"("sum":[{"as":"earned","value":["visit_earned"]}],"count":true})"}});
  Json kept = host->read("visit_sums", {{"from", "2025-03-01"}, {"to", "2025-03-31"}});
  ASSERT_EQ(sums.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(sums[i]["barber_id"], kept[i]["barber_id"]);
    EXPECT_EQ(sums[i]["count"], kept[i]["count"]);
    EXPECT_EQ(sums[i]["sum_earned"], kept[i]["sum_earned"]);
  }
  EXPECT_EQ(kept[0]["sum_earned"], 2600.75);
  Reply refused = host->call("sum_rows", {{"collection", "payments"}, {"query", R"({"sum":[{"as":"e","value":["visit_earned"]}]})"}});
  EXPECT_EQ(refused.error, "sum 0: visit_earned is worked out on appointments or a read joined to it");
}

namespace {

std::string cash(const std::string& id, const std::string& date, const std::string& direction, const std::string& amount) {
  return "INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at) VALUES ('" + id +
         "', 'other', '" + direction + "', " + amount + ", " + amount + ", '" + date + "', '2025-03-01T10:00:00Z');";
}

const char* const kDrawerDays = "SELECT date, cash_rows, cash_in, cash_out FROM drawer_days ORDER BY 1";

}  // namespace

// The drawer kept by day: a file of the previous version (the step not yet run, no table, no
// triggers) has it made and filled from its cash rows by the step, and later writes are kept: a
// row added, moved to another day, turned from in to out, and deleted.
TEST_F(WorkDays, TheDrawerByDayIsFilledByItsStepInAFileOfThePreviousVersionAndKeptSince) {
  const auto steps = sorvane::migration_steps();
  size_t own = 0;
  while (own < steps.size() && steps[own].sql != sorvane::kDrawerDaysStep) ++own;
  ASSERT_LT(own, steps.size());
  // Its kept rules marked as this version's, so that only the step can fill the table.
  sqlite(db, "DROP TRIGGER drawer_days_added; DROP TRIGGER drawer_days_changed; DROP TRIGGER drawer_days_deleted; "
             "DROP TABLE drawer_days; PRAGMA user_version = " + std::to_string(own) + ";" +
                 cash("c1", "2025-03-01", "in", "1000") + cash("c2", "2025-03-01", "out", "250.5") +
                 cash("c3", "2025-03-02", "in", "700") + cash("c4", "2025-03-02", "sideways", "99") +
                 cash("c5", "2025-03-05", "out", "40"));
  ASSERT_TRUE(host->call("init_db").ok);
  EXPECT_EQ(sqlite(db, "PRAGMA user_version"), std::to_string(steps.size()) + "\n");
  EXPECT_EQ(sqlite(db, kDrawerDays), "2025-03-01|2|1000.0|250.5\n2025-03-02|2|700.0|0.0\n2025-03-05|1|0.0|40.0\n");
  EXPECT_EQ(host->read("drawer_sums", {{"from", ""}, {"to", "2025-03-02"}}), Json::parse(R"([{"in": 1700.0, "out": 250.5}])"));
  EXPECT_EQ(host->read("drawer_sums", {{"from", "2025-04-01"}, {"to", "2025-04-30"}}), Json::parse(R"([{"in": 0, "out": 0}])"));

  sqlite(db, cash("c6", "2025-03-05", "in", "10") + "UPDATE cash_transactions SET date = '2025-03-05' WHERE id = 'c3';"
             "UPDATE cash_transactions SET direction = 'out' WHERE id = 'c1';"
             "UPDATE cash_transactions SET notes = 'x', type = 'expense' WHERE id = 'c2';"
             "DELETE FROM cash_transactions WHERE id = 'c4';");
  EXPECT_EQ(sqlite(db, kDrawerDays), "2025-03-01|2|0.0|1250.5\n2025-03-05|3|710.0|40.0\n");
  sqlite(db, "DELETE FROM cash_transactions WHERE date = '2025-03-01';");
  EXPECT_EQ(sqlite(db, kDrawerDays), "2025-03-05|3|710.0|40.0\n");
}

namespace {

std::string debt(const std::string& id, const std::string& visit_id) {
  return "INSERT INTO debts (id, customer_id, appointment_id, amount_syp, date, created_at) VALUES ('" + id + "', 'walk_in', " +
         visit_id + ", 1000, '2025-03-01', '2025-03-01T10:00:00Z');";
}

std::string collection(const std::string& id, const std::string& debt_id, const std::string& date, const std::string& amount,
                       const std::string& type = "debt_collection") {
  return "INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, ref_type, ref_id, created_at) VALUES ('" +
         id + "', '" + type + "', 'in', " + amount + ", " + amount + ", '" + date + "', 'debt', '" + debt_id +
         "', '2025-03-01T10:00:00Z');";
}

const char* const kCollectionDays = "SELECT date, collections, collected FROM debt_collection_days ORDER BY 1";
const char* const kCollectionsFromRows =
    "SELECT c.date, count(*), total(" SORVANE_NUMBER("c.amount_syp") ") FROM cash_transactions c JOIN debts d ON d.id = c.ref_id "
    "WHERE c.type = 'debt_collection' AND c.ref_type = 'debt' AND d.appointment_id IS NOT NULL GROUP BY 1 ORDER BY 1";

}  // namespace

// What was collected of checkouts' debts, kept by day: only the debt_collection rows that repay a
// debt that names its visit count, whichever of the row and its debt is written first, and every change of
// either is followed.
TEST_F(WorkDays, CollectionsOfCheckoutsDebtsAreKeptByDayWhicheverIsWrittenFirst) {
  const Step steps[] = {
      {"a visit's debt collected; a debt without a visit, and another kind of cash row of a visit's debt, do not count",
       debt("d1", "'a1'") + debt("d2", "NULL") + collection("k1", "d1", "2025-03-01", "500") +
           collection("k2", "d2", "2025-03-01", "300") + collection("k4", "d1", "2025-03-01", "70", "other"),
       "2025-03-01|1|500.0\n"},
      {"a collection written before its visit's debt counts once the debt is there",
       collection("k3", "d3", "2025-03-02", "200") + debt("d3", "'a3'"), "2025-03-01|1|500.0\n2025-03-02|1|200.0\n"},
      {"a collection moved to another day, its amount changed; a change of its notes changes nothing",
       "UPDATE cash_transactions SET date = '2025-03-03', amount_syp = 450.5 WHERE id = 'k1';"
       "UPDATE cash_transactions SET notes = 'x' WHERE id = 'k3';",
       "2025-03-02|1|200.0\n2025-03-03|1|450.5\n"},
      {"a debt given a visit brings its collections, one whose visit is taken off takes them away",
       "UPDATE debts SET appointment_id = 'a2' WHERE id = 'd2'; UPDATE debts SET appointment_id = NULL WHERE id = 'd1';",
       "2025-03-01|1|300.0\n2025-03-02|1|200.0\n"},
      {"a cash row made a collection, one moved to another debt, an amount that is no number",
       "UPDATE debts SET appointment_id = 'a1' WHERE id = 'd1'; UPDATE cash_transactions SET type = 'debt_collection' WHERE id = 'k4';"
       "UPDATE cash_transactions SET ref_id = 'd3' WHERE id = 'k2'; UPDATE cash_transactions SET amount_syp = '12x' WHERE id = 'k3';",
       "2025-03-01|2|370.0\n2025-03-02|1|0.0\n2025-03-03|1|450.5\n"},
      {"a collection said to repay a payable", "UPDATE cash_transactions SET ref_type = 'payable' WHERE id = 'k2';",
       "2025-03-01|1|70.0\n2025-03-02|1|0.0\n2025-03-03|1|450.5\n"},
      {"a debt deleted before its collections, and a collection deleted",
       "DELETE FROM debts WHERE id = 'd3'; DELETE FROM cash_transactions WHERE id = 'k1';", "2025-03-01|1|70.0\n"},
  };
  for (const Step& step : steps) {
    sqlite(db, step.sql);
    EXPECT_EQ(sqlite(db, kCollectionDays), step.kept) << step.what;
    EXPECT_EQ(sqlite(db, kCollectionDays), sqlite(db, kCollectionsFromRows)) << step.what;
  }
  sqlite(db, debt("d5", "'a5'") + collection("k5", "d5", "2025-04-10", "25") + collection("k6", "d5", "2025-05-01", "5"));
  EXPECT_EQ(host->read("debt_collection_sums", {{"from", "2025-03-01"}, {"to", "2025-04-30"}}),
            Json::parse(R"([{"sum_amount_syp": 95.0, "count": 2}])"));
  EXPECT_EQ(host->read("debt_collection_sums", {{"from", "2025-06-01"}, {"to", "2025-06-30"}}),
            Json::parse(R"([{"sum_amount_syp": 0, "count": 0}])"));
}

namespace {

const char* const kKeptTableNames[] = {"barber_work_days", "visit_days",         "drawer_days",  "service_months",
                                       "customer_months",  "barber_work_months", "visit_months", "service_years",
                                       "debt_collection_days"};

// Every kept table's rows, and the kept rules' part of the schema (tables, triggers in the order
// they were made, the mark).
std::string kept_rows(const std::filesystem::path& db) {
  std::string out;
  for (const char* table : kKeptTableNames) out += std::string(table) + ":\n" + sqlite(db, std::string("SELECT * FROM ") + table);
  return out;
}
std::string kept_schema(const std::filesystem::path& db) {
  return sqlite(db, "SELECT type, name, sql FROM sqlite_master WHERE name = 'kept_tables_rules' OR tbl_name IN "
                    "('barber_work_days', 'visit_days', 'drawer_days', 'service_months', 'customer_months', 'barber_work_months', "
                    "'visit_months', 'service_years', 'debt_collection_days') AND type <> 'trigger' "
                    "ORDER BY name") +
         sqlite(db, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY rowid");
}

// What this version's rules make of the file's rows: its kept tables, made again on a copy.
std::string kept_rows_made_again(const std::filesystem::path& db) {
  TempDir elsewhere;
  const std::filesystem::path copy = elsewhere.path() / "copy.db";
  std::filesystem::copy_file(db, copy);
  {
    auto opened = sorvane::open_plain(copy);
    if (!opened.ok()) return opened.message();
    const sorvane::Connection& c = opened.value();
    sorvane::Status done = c.exec("BEGIN");
    if (done.ok()) done = sorvane::with_work_days_made_again(c, [] { return sorvane::Status::success(); });
    if (done.ok()) done = c.exec("COMMIT");
    if (!done.ok()) return done.message();
  }
  return kept_rows(copy);
}

}  // namespace

// A kept table, trigger or mark damaged by hand is made again when the file is opened: each
// object's stored SQL held against what this version makes (the triggers in their order), a mark
// that is no view of this version's or fails counting as none, a kept table emptied while there
// are rows it keeps. Afterwards a write through every kept table is kept by these rules.
TEST_F(WorkDays, AKeptTableOrTriggerDamagedByHandIsMadeAgainWhenOpened) {
  sqlite(db, visit("a0", "2025-03-01", "completed", "2000", "2000") + row("s0", "a0", "'b1'", "1500", "150") +
                 row("s0n", "a0", "NULL", "500", "0") + cash("c0", "2025-03-01", "in", "2000"));
  const std::string schema = kept_schema(db);
  const std::string no_barber_trigger = sqlite(db, "SELECT sql FROM sqlite_master WHERE name = 'no_barber_commission_added'");
  ASSERT_NE(no_barber_trigger, "");
  struct Damage {
    const char* what;
    std::string sql;
  };
  const Damage damages[] = {
      {"drawer_days_added dropped", "DROP TRIGGER drawer_days_added;"},
      {"drawer_days_added made to do nothing",
       "DROP TRIGGER drawer_days_added; CREATE TRIGGER drawer_days_added AFTER INSERT ON cash_transactions BEGIN SELECT 1; END;"},
      {"no_barber_commission_added dropped", "DROP TRIGGER no_barber_commission_added;"},
      {"no_barber_commission_added made again after the others, so that it fires first",
       "DROP TRIGGER no_barber_commission_added; " + no_barber_trigger + ";"},
      {"service_months emptied", "DELETE FROM service_months;"},
      {"visit_months emptied", "DELETE FROM visit_months;"},
      {"service_years_changed dropped", "DROP TRIGGER service_years_changed;"},
      {"barber_work_months given another key",
       "DROP TABLE barber_work_months; CREATE TABLE barber_work_months (month TEXT, barber_id TEXT, days INTEGER, "
       "services INTEGER, price REAL, commission REAL, received REAL, PRIMARY KEY (barber_id, month)) WITHOUT ROWID;"},
      {"drawer_days dropped", "DROP TABLE drawer_days;"},
      {"customer_months dropped", "DROP TABLE customer_months;"},
      {"barber_work_days made a view", "DROP TABLE barber_work_days; CREATE VIEW barber_work_days AS SELECT 1 AS barber_id;"},
      {"visit_days given another column", "DROP TABLE visit_days; CREATE TABLE visit_days (date TEXT, visits INTEGER);"},
      {"visit_days' groups index dropped", "DROP INDEX idx_visit_days_groups;"},
      {"service_months' groups index made on other columns",
       "DROP INDEX idx_service_months_groups; CREATE INDEX idx_service_months_groups ON service_months(month);"},
      {"the mark made a table, of this version's fingerprint",
       "DROP VIEW kept_tables_rules; CREATE TABLE kept_tables_rules (fingerprint TEXT); INSERT INTO kept_tables_rules VALUES ('" +
           sorvane::kept_rules_fingerprint() + "');"},
      {"the mark a view that cannot be read",
       "DROP VIEW kept_tables_rules; CREATE TABLE gone (x); CREATE VIEW kept_tables_rules AS SELECT x AS fingerprint FROM gone; "
       "DROP TABLE gone;"},
      {"the mark a view that fails as it runs",
       "DROP VIEW kept_tables_rules; CREATE VIEW kept_tables_rules AS SELECT abs(-9223372036854775808) AS fingerprint;"},
  };
  int n = 0;
  double drawer_in = 2000;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    host.reset();
    sqlite(db, d.sql);
    host = std::make_unique<Devhost>(home.path());
    Reply opened = host->call("init_db");
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(kept_schema(db), schema);

    // A completed visit with a barber's line and a line without a barber that came with 700
    // commission, and 1,234 in cash: written through every kept table.
    const std::string k = std::to_string(++n), v = "a" + k;
    sqlite(db, visit(v, "2025-03-0" + std::to_string(1 + n % 9), "completed", "3000", "2500") +
                   row("s" + k, v, "'b1'", "2000", "200") + row("n" + k, v, "NULL", "1000", "700") +
                   cash("c" + k, "2025-03-01", "in", "1234"));
    drawer_in += 1234;
    EXPECT_EQ(sqlite(db, "SELECT commission_amount FROM appointment_services WHERE id = 'n" + k + "'"), "0.0\n");
    EXPECT_EQ(host->read("drawer_sums", {{"from", "2025-03-01"}, {"to", "2025-03-01"}})[0]["in"], drawer_in);
    EXPECT_TRUE(host->call("insert_row", {{"collection", "cash_transactions"},
                                          {"json", R"({"id":"w)" + k + R"(","type":"other","direction":"out","amount":5,)"
                                                   R"("amount_syp":5,"date":"2025-03-02","created_at":"2025-03-02T10:00:00Z"})"}})
                    .ok);
    host.reset();
    EXPECT_EQ(kept_rows(db), kept_rows_made_again(db));
    host = std::make_unique<Devhost>(home.path());
  }
  EXPECT_NE(sqlite(db, "SELECT count(*) FROM service_months"), "0\n");
}
