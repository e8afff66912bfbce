// Schema batch and the numbered steps that bring an older salon database up to date.
#include "db/schema.hpp"

#include "db/binding.hpp"
#include "db/collections.hpp"
#include "db/work_days.hpp"

#include <algorithm>

namespace sorvane {
namespace {

// The first step makes every table of the column table (db/collections.hpp) with all its columns,
// in the table's order, then these indexes. Files made before a column was added get it from its
// add-column step below, which names the column only and takes its definition from the same table.
const char* const kSchemaBatch[] = {
    "CREATE INDEX IF NOT EXISTS idx_appointments_date ON appointments(date)",
    "CREATE INDEX IF NOT EXISTS idx_appointments_barber ON appointments(barber_id)",
    "CREATE INDEX IF NOT EXISTS idx_appointments_status ON appointments(status)",
    "CREATE INDEX IF NOT EXISTS idx_appointment_services_appt ON appointment_services(appointment_id)",
    "CREATE INDEX IF NOT EXISTS idx_payments_appt ON payments(appointment_id)",
    "CREATE INDEX IF NOT EXISTS idx_customers_phone ON customers(phone)",
    "CREATE INDEX IF NOT EXISTS idx_expenses_date ON expenses(date)",
    "CREATE INDEX IF NOT EXISTS idx_advances_barber ON advances(barber_id)",
    "CREATE INDEX IF NOT EXISTS idx_advance_installments_adv ON advance_installments(advance_id)",
    "CREATE INDEX IF NOT EXISTS idx_activity_log_created ON activity_log(created_at)",
    "CREATE INDEX IF NOT EXISTS idx_package_items_pkg ON package_items(package_id)",
    "CREATE INDEX IF NOT EXISTS idx_debts_customer ON debts(customer_id)",
    "CREATE INDEX IF NOT EXISTS idx_debts_status ON debts(status)",
    "CREATE INDEX IF NOT EXISTS idx_payables_status ON payables(status)",
    "CREATE INDEX IF NOT EXISTS idx_payables_date ON payables(date)",
    "CREATE INDEX IF NOT EXISTS idx_cash_transactions_date ON cash_transactions(date)",
    "CREATE INDEX IF NOT EXISTS idx_cash_transactions_type ON cash_transactions(type)",
    "CREATE INDEX IF NOT EXISTS idx_cash_transactions_ref ON cash_transactions(ref_type, ref_id)",
    "CREATE INDEX IF NOT EXISTS idx_attendance_barber ON attendance(barber_id)",
    "CREATE INDEX IF NOT EXISTS idx_attendance_date ON attendance(date)",
    "CREATE INDEX IF NOT EXISTS idx_pay_adjustments_barber ON pay_adjustments(barber_id)",
    "CREATE INDEX IF NOT EXISTS idx_pay_adjustments_date ON pay_adjustments(date)",
    "CREATE INDEX IF NOT EXISTS idx_leaves_barber ON leaves(barber_id)",
};

// The steps that bring a file up to date, in order. The file's PRAGMA user_version is
// the number of steps it has had; each step runs once, in its own transaction with the
// new number. Never reorder or remove a step: add new ones at the end.
const MigrationStep kMigrationSteps[] = {
    {StepKind::Batch, nullptr, nullptr, nullptr},  // the tables and the indexes above
    add_column("daily_closings", "total_expenses"),
    add_column("daily_closings", "cash_expected"),
    add_column("daily_closings", "cash_actual"),
    add_column("daily_closings", "difference"),
    add_column("debts", "amount"),
    add_column("debts", "currency"),
    add_column("debts", "exchange_rate"),
    add_column("debts", "exchange_diff_syp"),
    add_column("payables", "amount"),
    add_column("payables", "currency"),
    add_column("payables", "exchange_rate"),
    add_column("payables", "exchange_diff_syp"),
    {StepKind::Statement, nullptr, nullptr, "UPDATE debts SET amount = amount_syp, currency = 'SYP', exchange_rate = 1 WHERE amount = 0 AND amount_syp > 0"},
    {StepKind::Statement, nullptr, nullptr, "UPDATE payables SET amount = amount_syp, currency = 'SYP', exchange_rate = 1 WHERE amount = 0 AND amount_syp > 0"},
    add_column("barbers", "pay_model"),
    add_column("barbers", "fixed_wage"),
    add_column("barbers", "annual_leave_days"),
    add_column("barbers", "week_start_day"),
    add_column("appointments", "paid_amount_syp"),
    add_column("appointments", "forgiven_amount_syp"),
    add_column("appointments", "is_walk_in"),
    add_column("debts", "barber_shares"),
    add_column("customers", "is_vip"),
    add_column("customers", "email"),
    add_column("customers", "birthday"),
    add_column("customers", "is_archived"),
    add_column("customers", "archive_reason"),
    add_column("customers", "archived_at"),
    add_column("packages", "orig_amount"),
    add_column("packages", "exchange_rate"),
    add_column("pay_adjustments", "ref_type"),
    add_column("pay_adjustments", "ref_id"),
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_pay_adjustments_ref ON pay_adjustments(ref_type, ref_id)"},
    add_column("users", "allowed_pages"),
    add_column("appointments", "credit_granted_syp"),
    add_column("appointments", "credit_used_syp"),
    // The columns the interface reads ranges, pages and totals by.
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_appointments_customer ON appointments(customer_id)"},
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_appointment_services_barber ON appointment_services(barber_id)"},
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_payments_created ON payments(created_at)"},
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_cash_transactions_created ON cash_transactions(created_at)"},
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_expenses_category ON expenses(category_id)"},
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_pay_adjustments_barber_date ON pay_adjustments(barber_id, date)"},
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_debts_appointment ON debts(appointment_id)"},
    // The drawer's balance sums amounts by direction up to a day from the index alone.
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_cash_transactions_date_direction_amount "
     "ON cash_transactions(date, direction, amount_syp)"},
    // One barber's service rows of given visits, and each barber's sums of value and commission,
    // from the index alone.
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_appointment_services_barber_work "
     "ON appointment_services(barber_id, appointment_id, price_at_time, commission_amount)"},
    // An advance paid by card or transfer keeps its method and leaves the drawer untouched;
    // advances recorded before were all paid in cash.
    add_column("advances", "method"),
    // The period's totals from the indexes alone: the completed visits of a range with what their
    // value is summed from, and the service rows' sums by barber and service (of all time, less
    // those of the visits a long range leaves out; dropped again when those sums came to be kept by
    // month).
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_appointments_status_date_sums "
     "ON appointments(status, date, is_walk_in, barber_id, actual_barber_id, paid_amount_syp, final_amount, "
     "credit_used_syp, credit_granted_syp, id)"},
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_appointment_services_barber_service_sums "
     "ON appointment_services(barber_id, service_id, price_at_time, commission_amount)"},
    // A service row's visit by its id with what a barber's lines show and sum, from the index alone.
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_appointments_id_lines "
     "ON appointments(id, status, date, customer_id, paid_amount_syp, final_amount, total_amount)"},
    // The activity log's count of each type from the index alone, and a type's newest rows
    // without walking the whole log for a type that is rare.
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_activity_log_type_created ON activity_log(entity_type, created_at)"},
    // One customer's visits of a range from the index alone: her count, her completed visits'
    // value, and her lines a page at a time.
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_appointments_customer_visits "
     "ON appointments(customer_id, date, start_time, status, is_walk_in, barber_id, actual_barber_id, paid_amount_syp, "
     "final_amount, credit_used_syp, credit_granted_syp, id)"},
    // The two one-time repairs that earlier versions ran outside the steps, each remembered by a
    // key in application_settings. A file that already had one keeps what it did since (a rate set
    // again, a walk-in customer deleted): the key is written here too, as those versions read it.
    // Barbers paid by the day or the month keep no commission rate.
    {StepKind::Statement, nullptr, nullptr,
     "UPDATE barbers SET commission_rate = 0 WHERE pay_model IN ('daily', 'monthly') AND commission_rate > 0 "
     "AND NOT EXISTS (SELECT 1 FROM application_settings WHERE key = 'mig_pay_model_and_v1');"
     "INSERT OR IGNORE INTO application_settings (key, value, updated_at) "
     "VALUES ('mig_pay_model_and_v1', 'done', datetime('now'))"},
    // The walk-in customer, once per database.
    {StepKind::Statement, nullptr, nullptr,
     "INSERT OR IGNORE INTO customers (id, name, visit_count, total_paid, created_at) "
     "SELECT 'walk_in', 'زبون غير دائم', 0, 0, datetime('now') "
     "WHERE NOT EXISTS (SELECT 1 FROM application_settings WHERE key = 'mig_walkin_customer_v1');"
     "INSERT OR IGNORE INTO application_settings (key, value, updated_at) "
     "VALUES ('mig_walkin_customer_v1', 'done', datetime('now'))"},
    // Each barber's completed work by day, kept by triggers as the rows are written.
    {StepKind::Statement, nullptr, nullptr, kWorkDaysStep},
    // The cash rows of one type within a range of days (a period's payments to barbers, its
    // collections of visits' debts) without walking that type's rows of all time.
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_cash_transactions_type_date ON cash_transactions(type, date)"},
    // The day a barber was made inactive: her fixed wage is due up to it. Barbers made inactive
    // before keep none, and count up to their last day of work or attendance.
    add_column("barbers", "deactivated_on"),
    // No commission on a service row without a barber (the kept tables are made again by this
    // version's rules, a billed total that is text counting as 0, by the fingerprint check after
    // the steps).
    {StepKind::Statement, nullptr, nullptr, kKeptRulesStep},
    // The drawer's cash in and out by day, filled and kept by triggers from the fingerprint check on.
    {StepKind::Statement, nullptr, nullptr, kDrawerDaysStep},
    // The service rows by barber and service and each customer's completed visits, kept by month
    // from the fingerprint check on.
    {StepKind::Statement, nullptr, nullptr, kMonthsStep},
    // The rule a closing's expected cash was worked out by, written with every closing: a closing
    // of this version is judged against the drawer whatever its figures; one written before has 0.
    add_column("daily_closings", "expected_rule"),
    // Each time a barber was made inactive and active again (a JSON list of the two days): the
    // days between stay unpaid after she comes back. Barbers without one were never reactivated
    // since it was kept.
    add_column("barbers", "inactive_spans"),
    // A range of years summed from the kept tables in the order of their groups, not sorted.
    {StepKind::Statement, nullptr, nullptr, kKeptIndexesStep},
    // The debts of a range newest first a page at a time (the financial statements of all time),
    // without sorting every debt for each page.
    {StepKind::Statement, nullptr, nullptr, "CREATE INDEX IF NOT EXISTS idx_debts_date ON debts(date)"},
    // A period's collections of visits' debts from the indexes alone: the cash rows of a type and
    // range with what they refer to and bring, and the debts of visits by id.
    {StepKind::Statement, nullptr, nullptr,
     "DROP INDEX IF EXISTS idx_cash_transactions_type_date;"
     "CREATE INDEX IF NOT EXISTS idx_cash_transactions_type_date_ref ON cash_transactions(type, date, ref_id, amount_syp);"
     "DROP INDEX IF EXISTS idx_debts_appointment;"
     "CREATE INDEX IF NOT EXISTS idx_debts_appointment_id ON debts(appointment_id, id)"},
    // The rewards the collections of a period paid, by barber, from the index alone.
    {StepKind::Statement, nullptr, nullptr,
     "CREATE INDEX IF NOT EXISTS idx_pay_adjustments_kind_ref_date ON pay_adjustments(kind, ref_type, date, barber_id, amount)"},
};

Result<bool> column_present(const Connection& db, const char* table, const char* column) {
  Result<Statement> prepared = db.prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, table); !bound.ok()) return bound;
  if (Status bound = bind_text(stmt.get(), 2, column); !bound.ok()) return bound;
  int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return db.last_failure();
  return rc == SQLITE_ROW;
}

Status run_step(const Connection& db, const MigrationStep& step) {
  switch (step.kind) {
    case StepKind::Batch:
      for (const TableColumns& table : kTables) {
        if (Status done = db.exec(create_table_sql(table).c_str()); !done.ok()) return done;
      }
      for (const char* sql : kSchemaBatch) {
        if (Status done = db.exec(sql); !done.ok()) return done;
      }
      return Status::success();
    case StepKind::AddColumn: {
      Result<bool> present = column_present(db, step.table, step.column);
      if (!present.ok()) return present.status();
      if (present.value()) return Status::success();
      std::string sql = std::string("ALTER TABLE ") + step.table + " ADD COLUMN " + step.column + " " + step.sql;
      return db.exec(sql.c_str());
    }
    case StepKind::Statement:
      return db.exec(step.sql);
  }
  return Status::failure("unknown migration step");
}

Result<int> user_version(const Connection& db) {
  Result<Statement> prepared = db.prepare("PRAGMA user_version");
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return db.last_failure();
  return sqlite3_column_int(stmt.get(), 0);
}

}  // namespace

std::span<const MigrationStep> migration_steps() { return kMigrationSteps; }

Status run_migrations(const Connection& db, std::span<const MigrationStep> steps) {
  Result<int> version = user_version(db);
  if (!version.ok()) return version.status();
  for (size_t i = static_cast<size_t>(std::max(version.value(), 0)); i < steps.size(); ++i) {
    Status done = db.exec("BEGIN IMMEDIATE");
    if (done.ok()) done = run_step(db, steps[i]);
    if (done.ok()) done = db.exec(("PRAGMA user_version = " + std::to_string(i + 1)).c_str());
    if (done.ok()) done = db.exec("COMMIT");
    if (!done.ok()) return db.rolled_back(done);
  }
  return Status::success();
}

Status refuse_newer_database(const Connection& db, std::string_view program_version) {
  // A version that cannot be read is left to the opening's own checks, which report it.
  Result<int> version = user_version(db);
  if (!version.ok()) return Status::success();
  const size_t known = std::size(kMigrationSteps);
  if (version.value() <= 0 || static_cast<size_t>(version.value()) <= known) return Status::success();
  return Status::failure("هذه البيانات من إصدار أحدث من البرنامج: صيغة ملفها رقم " + std::to_string(version.value()) +
                         "، وهذا الإصدار (" + std::string(program_version) + ") يقرأ حتى الصيغة رقم " +
                         std::to_string(known) +
                         ". لم يُغيَّر شيء في الملف. شغّلي الإصدار الأحدث من البرنامج — يحتفظ به المحدّث "
                         "بجانب هذا الإصدار.");
}

Status init_schema(const Connection& db) {
  if (Status migrated = run_migrations(db, kMigrationSteps); !migrated.ok()) return migrated;
  // The kept tables by this version's rules, whatever version made them; a file of a newer
  // version is left as it stands.
  Result<int> version = user_version(db);
  if (!version.ok()) return version.status();
  if (static_cast<size_t>(std::max(version.value(), 0)) > std::size(kMigrationSteps)) return Status::success();
  return keep_work_days_by_these_rules(db);
}

}  // namespace sorvane
