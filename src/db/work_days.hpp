// The tables the database keeps from the rows as they are written, nine of them. By day: each
// barber's service rows of the completed visits (barber_work_days: counted, with their price,
// commission and what the lines received summed), the completed visits by walk-in flag and
// barbers (visit_days: counted, with what they brought in), the drawer (drawer_days: what the cash
// rows put in and took out) and what was collected of the debts left at checkouts
// (debt_collection_days). By month: the service rows by barber and service (service_months), each
// customer's completed visits (customer_months), and the days summed again — each barber's work
// (barber_work_months) and the visits' groups (visit_months). By year: the service months summed
// again (service_years). A range of years reads its whole years or months and only its other days.
// Two triggers beside theirs keep a service row without a barber at no commission. The tables are
// the database's own, never written by the interface and never carried in a backup: a restore, the
// demo load or a wipe makes them again from the rows. The money rules they use are those of
// db/money_rules.hpp (beside them they only count rows and add up the price and commission the rows
// hold); the file marks the fingerprint of the SQL its tables and triggers were made by (the view
// kept_tables_rules), and a file whose mark, tables, triggers or indexes differ, or whose kept table
// was emptied, has them made again when it is opened.
#pragma once

#include "db/connection.hpp"
#include "util/status.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace sorvane {

// Whether a table is one of those kept from the rows.
bool is_kept_table(std::string_view name);

// The migration step that makes the two tables of the barbers' work and the visits by day; the
// check after the steps fills them and sets their triggers.
extern const char* const kWorkDaysStep;

// The migration step that makes the table of the drawer kept by day (db/money_rules.hpp: what each
// cash row puts in and takes out); the fingerprint check after the steps fills it and sets its
// triggers.
extern const char* const kDrawerDaysStep;

// The migration step that makes the tables of the service rows and of each customer's completed
// visits kept by month; the fingerprint check after the steps fills them and sets their triggers.
extern const char* const kMonthsStep;

// The migration step that takes the commission off the service rows without a barber
// (SORVANE_NO_BARBER, db/money_rules.hpp); the check after the steps makes the two triggers that
// keep it off on every later write, with the kept tables' own, and makes the tables again by these
// rules, as for any file whose kept tables an earlier version made.
extern const char* const kKeptRulesStep;

// The migration step that makes the kept tables' indexes by which a long range is summed in the
// order of its groups (a table made again gets them again with it).
extern const char* const kKeptIndexesStep;

// Runs `body` (inside the caller's transaction) with the kept rules' triggers off, then makes each
// kept table again (as this version makes it, where the file holds it otherwise or not at all) and
// fills it from the rows, makes the triggers as this version makes them, in their order, and marks
// the tables with this version's rules: for whole-table work (a restore, the demo load, a wipe),
// where the rows go in or out by the hundred thousand, and for a file whose tables or triggers are
// not those of these rules. The triggers that take the commission off a service row added without
// a barber are off too, their rule applied to every such row at once after `body`: an insert that
// fires a trigger is a statement of its own to undo, and a ten-year restore's inserts wrote 6.4 GB
// to the log for 0.67 million service rows with it, 0.16 GB without.
Status with_work_days_made_again(const Connection& db, const std::function<Status()>& body);

// The fingerprint of the rules this version makes and keeps its tables by (the tables, their fills,
// the no-barber rule and every trigger, built from db/money_rules.hpp): any change to a rule
// changes it.
std::string kept_rules_fingerprint();

// Makes the kept tables again, in a transaction of its own, unless the file holds exactly what this
// version makes: its mark (the view of this fingerprint; anything else under that name, or a view
// that fails, counts as none), each kept table and each trigger as their stored SQL gives them
// (the triggers in their order), and no kept table empty while there is something for it to keep
// (a look at one row of each: counting them against the rows would cost a start on ten years about
// a tenth of its time). A file kept as made is only read. Run when a file is opened, after its
// migration steps.
Status keep_work_days_by_these_rules(const Connection& db);

// Each barber's work of the days from..to (dates as stored, both ends included), as the JSON
// text of [{barber_id, count, sum_price_at_time, sum_commission_amount, sum_received, days}].
Result<std::string> barber_work_of(const Connection& db, const std::string& from, const std::string& to);

// The completed visits of the days from..to by walk-in flag and barbers, as the JSON text of
// [{is_walk_in, barber_id, actual_barber_id, count, sum_earned}] (a barber null where none).
Result<std::string> visit_groups_of(const Connection& db, const std::string& from, const std::string& to);

// What the cash rows of the days from..to put into and took out of the drawer, as the JSON text of
// [{in, out}] (0 each for days without a row).
Result<std::string> drawer_of(const Connection& db, const std::string& from, const std::string& to);

// What was collected in the days from..to of the debts left at checkouts (the cash rows of type
// debt_collection that repay a debt, ref_type 'debt', that names its visit), as the JSON text of [{sum_amount_syp, count}]
// (0 each for days without one).
Result<std::string> debt_collections_of(const Connection& db, const std::string& from, const std::string& to);

// The service rows of the completed visits of the days from..to by barber and service, as the JSON
// text of [{barber_id, service_id, count, sum_price_at_time, sum_commission_amount, sum_received}] (null where
// none): the whole years from what is kept by year, the other whole months from what is kept by
// month, the days beside them from the rows.
Result<std::string> service_sums_of(const Connection& db, const std::string& from, const std::string& to);

// Each customer's completed visits of the days from..to, as the JSON text of
// [{customer_id, count, sum_earned}]: the whole months from what is kept by month, the days beside
// them from the rows.
Result<std::string> customer_sums_of(const Connection& db, const std::string& from, const std::string& to);

}  // namespace sorvane
