#include "db/work_days.hpp"

#include "db/binding.hpp"
#include "db/money_rules.hpp"
#include "db/row_json.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>
#include <cstdio>
#include <string_view>

namespace sorvane {

namespace {

// A visit's service rows taken off their barbers' day (`v` is OLD) where it was completed, and
// the days left without a row deleted.
#define SORVANE_VISIT_OFF(v)                                                                          \
  "UPDATE barber_work_days SET "                                                                     \
  "services = services - (SELECT count(*) FROM appointment_services s WHERE s.appointment_id = " v   \
  ".id AND s.barber_id = barber_work_days.barber_id), "                                              \
  "price = price - (SELECT coalesce(sum(s.price_at_time), 0) FROM appointment_services s "           \
  "WHERE s.appointment_id = " v ".id AND s.barber_id = barber_work_days.barber_id), "                \
  "commission = commission - (SELECT coalesce(sum(s.commission_amount), 0) FROM appointment_services s " \
  "WHERE s.appointment_id = " v ".id AND s.barber_id = barber_work_days.barber_id), "                \
  "received = received - (SELECT coalesce(sum(" SORVANE_LINE_RECEIVED(v, "s.price_at_time") "), 0) "  \
  "FROM appointment_services s WHERE s.appointment_id = " v ".id AND s.barber_id = barber_work_days.barber_id) " \
  "WHERE " v ".status = 'completed' AND date = " v ".date "                                          \
  "AND barber_id IN (SELECT barber_id FROM appointment_services WHERE appointment_id = " v ".id); "  \
  "DELETE FROM barber_work_days WHERE " v ".status = 'completed' AND date = " v ".date AND services <= 0 " \
  "AND barber_id IN (SELECT barber_id FROM appointment_services WHERE appointment_id = " v ".id); "

#define SORVANE_ADD_UP                                                                                \
  "ON CONFLICT (date, barber_id) DO UPDATE SET services = services + excluded.services, "            \
  "price = price + excluded.price, commission = commission + excluded.commission, "                  \
  "received = received + excluded.received; "

// A visit's service rows added to their barbers' day (`v` is NEW) where it is completed.
#define SORVANE_VISIT_ON(v)                                                                           \
  "INSERT INTO barber_work_days (barber_id, date, services, price, commission, received) "           \
  "SELECT s.barber_id, " v ".date, count(*), sum(s.price_at_time), sum(s.commission_amount), "       \
  "sum(" SORVANE_LINE_RECEIVED(v, "s.price_at_time") ") "                                            \
  "FROM appointment_services s WHERE " v ".status = 'completed' AND s.appointment_id = " v ".id "     \
  "AND s.barber_id IS NOT NULL GROUP BY s.barber_id " SORVANE_ADD_UP

// One service row taken off its barber's day (`r` is OLD), where its visit is completed.
#define SORVANE_ROW_OFF(r)                                                                            \
  "UPDATE barber_work_days SET services = services - 1, price = price - " r ".price_at_time, "       \
  "commission = commission - " r ".commission_amount, received = received - (SELECT "                \
  SORVANE_LINE_RECEIVED("a", r ".price_at_time") " FROM appointments a WHERE a.id = " r ".appointment_id) " \
  "WHERE barber_id = " r ".barber_id AND date = "                                                    \
  "(SELECT date FROM appointments WHERE id = " r ".appointment_id AND status = 'completed'); "       \
  "DELETE FROM barber_work_days WHERE barber_id = " r ".barber_id AND services <= 0 AND date = "      \
  "(SELECT date FROM appointments WHERE id = " r ".appointment_id AND status = 'completed'); "

// One service row added to its barber's day (`r` is NEW), where its visit is completed.
#define SORVANE_ROW_ON(r)                                                                             \
  "INSERT INTO barber_work_days (barber_id, date, services, price, commission, received) "           \
  "SELECT " r ".barber_id, a.date, 1, " r ".price_at_time, " r ".commission_amount, "                \
  SORVANE_LINE_RECEIVED("a", r ".price_at_time") " FROM appointments a "                             \
  "WHERE a.id = " r ".appointment_id AND a.status = 'completed' AND " r ".barber_id IS NOT NULL "     \
  SORVANE_ADD_UP

// Each barber's service rows of a day's completed visits: count, price, commission, received.
#define SORVANE_BARBER_WORK_DAYS_COLUMNS                                                              \
  "(barber_id TEXT NOT NULL, date TEXT NOT NULL, services INTEGER NOT NULL, "                         \
  "price REAL NOT NULL, commission REAL NOT NULL, received REAL NOT NULL, "                           \
  "PRIMARY KEY (date, barber_id)) WITHOUT ROWID"

// Every service row from its covering index, each finding its visit in the index of visits by id
// (the quickest order on a large history: about 0.6 s for five years).
#define SORVANE_WORK_DAYS_FILL                                                                        \
  "INSERT INTO barber_work_days (barber_id, date, services, price, commission, received) "           \
  "SELECT s.barber_id, a.date, count(*), sum(s.price_at_time), sum(s.commission_amount), "           \
  "sum(" SORVANE_LINE_RECEIVED("a", "s.price_at_time") ") "                                          \
  "FROM appointment_services s CROSS JOIN appointments a ON a.id = s.appointment_id "               \
  "WHERE a.status = 'completed' AND s.barber_id IS NOT NULL GROUP BY s.barber_id, a.date;"

// A visit's status or date that changes which day its rows count on, or its amounts that change
// what its lines received; a row's visit, barber or amounts. A write that sets a column to the value it had changes nothing here.
#define SORVANE_WORK_DAYS_TRIGGERS                                                                    \
  {"work_days_visit_added", "AFTER INSERT ON appointments WHEN NEW.status = 'completed' "  \
  "BEGIN " SORVANE_VISIT_ON("NEW") "END"},                                                            \
  {"work_days_visit_changed", "AFTER UPDATE OF status, date, paid_amount_syp, "  \
  "final_amount, total_amount ON appointments "              \
  "WHEN (OLD.status IS 'completed') <> (NEW.status IS 'completed') "                                 \
  "OR (NEW.status IS 'completed' AND (OLD.date IS NOT NEW.date OR OLD.paid_amount_syp IS NOT "       \
  "NEW.paid_amount_syp OR OLD.final_amount IS NOT NEW.final_amount OR OLD.total_amount IS NOT "      \
  "NEW.total_amount)) "                                                                              \
  "BEGIN " SORVANE_VISIT_OFF("OLD") SORVANE_VISIT_ON("NEW") "END"},                                   \
  {"work_days_visit_deleted", "AFTER DELETE ON appointments WHEN OLD.status = 'completed' " \
  "BEGIN " SORVANE_VISIT_OFF("OLD") "END"},                                                           \
  {"work_days_row_added", "AFTER INSERT ON appointment_services "                         \
  "BEGIN " SORVANE_ROW_ON("NEW") "END"},                                                              \
  {"work_days_row_changed", "AFTER UPDATE OF appointment_id, barber_id, price_at_time, "   \
  "commission_amount ON appointment_services "                                                       \
  "WHEN OLD.appointment_id IS NOT NEW.appointment_id OR OLD.barber_id IS NOT NEW.barber_id "         \
  "OR OLD.price_at_time IS NOT NEW.price_at_time OR OLD.commission_amount IS NOT NEW.commission_amount " \
  "BEGIN " SORVANE_ROW_OFF("OLD") SORVANE_ROW_ON("NEW") "END"},                                       \
  {"work_days_row_deleted", "AFTER DELETE ON appointment_services "                       \
  "BEGIN " SORVANE_ROW_OFF("OLD") "END"},

// A visit's group of the day: its walk-in flag and its two barbers ('' for none).
#define SORVANE_VISIT_GROUP(v)                                                                        \
  "date = " v ".date AND is_walk_in = " v ".is_walk_in AND barber_id = coalesce(" v ".barber_id, '') " \
  "AND actual_barber_id = coalesce(" v ".actual_barber_id, '')"

// A visit taken off its day's group (`v` is OLD) where it was completed; a group left empty goes.
#define SORVANE_DAY_VISIT_OFF(v)                                                                      \
  "UPDATE visit_days SET visits = visits - 1, earned = earned - " SORVANE_EARNED(v) " WHERE " v       \
  ".status = 'completed' AND " SORVANE_VISIT_GROUP(v) "; "                                           \
  "DELETE FROM visit_days WHERE " v ".status = 'completed' AND " SORVANE_VISIT_GROUP(v) " AND visits <= 0; "

// A visit added to its day's group (`v` is NEW) where it is completed.
#define SORVANE_DAY_VISIT_ON(v)                                                                       \
  "INSERT INTO visit_days (date, is_walk_in, barber_id, actual_barber_id, visits, earned) SELECT " v  \
  ".date, " v ".is_walk_in, coalesce(" v ".barber_id, ''), coalesce(" v ".actual_barber_id, ''), 1, " \
  SORVANE_EARNED(v) " WHERE " v ".status = 'completed' "                                            \
  "ON CONFLICT (date, is_walk_in, barber_id, actual_barber_id) DO UPDATE SET visits = visits + 1, "   \
  "earned = earned + excluded.earned; "

// A day's completed visits by group: count, what they brought in.
#define SORVANE_VISIT_DAYS_COLUMNS                                                                    \
  "(date TEXT NOT NULL, is_walk_in INTEGER NOT NULL, barber_id TEXT NOT NULL, actual_barber_id TEXT NOT NULL, " \
  "visits INTEGER NOT NULL, earned REAL NOT NULL, "                                                   \
  "PRIMARY KEY (date, is_walk_in, barber_id, actual_barber_id)) WITHOUT ROWID"

#define SORVANE_VISIT_DAYS_FILL                                                                       \
  "INSERT INTO visit_days (date, is_walk_in, barber_id, actual_barber_id, visits, earned) "           \
  "SELECT date, is_walk_in, coalesce(barber_id, ''), coalesce(actual_barber_id, ''), count(*), "      \
  "sum(" SORVANE_EARNED("appointments") ") FROM appointments WHERE status = 'completed' GROUP BY 1, 2, 3, 4;"

// A completed visit's day, group or amounts changed, or a visit completed or no longer.
#define SORVANE_VISIT_DAYS_TRIGGERS                                                                   \
  {"visit_days_added", "AFTER INSERT ON appointments WHEN NEW.status = 'completed' " \
  "BEGIN " SORVANE_DAY_VISIT_ON("NEW") "END"},                                                        \
  {"visit_days_changed", "AFTER UPDATE OF status, date, is_walk_in, barber_id, " \
  "actual_barber_id, paid_amount_syp, final_amount, credit_used_syp, credit_granted_syp ON appointments " \
  "WHEN (OLD.status IS 'completed' OR NEW.status IS 'completed') AND (OLD.status IS NOT NEW.status "  \
  "OR OLD.date IS NOT NEW.date OR OLD.is_walk_in IS NOT NEW.is_walk_in OR OLD.barber_id IS NOT "      \
  "NEW.barber_id OR OLD.actual_barber_id IS NOT NEW.actual_barber_id OR OLD.paid_amount_syp IS NOT "  \
  "NEW.paid_amount_syp OR OLD.final_amount IS NOT NEW.final_amount OR OLD.credit_used_syp IS NOT "    \
  "NEW.credit_used_syp OR OLD.credit_granted_syp IS NOT NEW.credit_granted_syp) "                    \
  "BEGIN " SORVANE_DAY_VISIT_OFF("OLD") SORVANE_DAY_VISIT_ON("NEW") "END"},                           \
  {"visit_days_deleted", "AFTER DELETE ON appointments WHEN OLD.status = 'completed' " \
  "BEGIN " SORVANE_DAY_VISIT_OFF("OLD") "END"},

// A cash row taken off its day's drawer (`r` is OLD); a day left without a row goes.
#define SORVANE_DRAWER_ROW_OFF(r)                                                                     \
  "UPDATE drawer_days SET cash_rows = cash_rows - 1, cash_in = cash_in - " SORVANE_DRAWER_IN(r) ", "           \
  "cash_out = cash_out - " SORVANE_DRAWER_OUT(r) " WHERE date = " r ".date; "                         \
  "DELETE FROM drawer_days WHERE date = " r ".date AND cash_rows <= 0; "

// A cash row added to its day's drawer (`r` is NEW).
#define SORVANE_DRAWER_ROW_ON(r)                                                                      \
  "INSERT INTO drawer_days (date, cash_rows, cash_in, cash_out) VALUES (" r ".date, 1, " SORVANE_DRAWER_IN(r) \
  ", " SORVANE_DRAWER_OUT(r) ") ON CONFLICT (date) DO UPDATE SET cash_rows = cash_rows + 1, "                   \
  "cash_in = cash_in + excluded.cash_in, cash_out = cash_out + excluded.cash_out; "

// A day's cash rows: count, cash in, cash out.
#define SORVANE_DRAWER_DAYS_COLUMNS                                                                   \
  "(date TEXT NOT NULL PRIMARY KEY, cash_rows INTEGER NOT NULL, cash_in REAL NOT NULL, cash_out REAL NOT NULL) WITHOUT ROWID"

#define SORVANE_DRAWER_DAYS_FILL                                                                      \
  "INSERT INTO drawer_days (date, cash_rows, cash_in, cash_out) SELECT date, count(*), "                   \
  "sum(" SORVANE_DRAWER_IN("cash_transactions") "), sum(" SORVANE_DRAWER_OUT("cash_transactions") ") " \
  "FROM cash_transactions GROUP BY date;"

// A cash row's day, direction or SYP amount changed; its type, method or notes move nothing.
#define SORVANE_DRAWER_DAYS_TRIGGERS                                                                  \
  {"drawer_days_added", "AFTER INSERT ON cash_transactions "                 \
  "BEGIN " SORVANE_DRAWER_ROW_ON("NEW") "END"},                                                       \
  {"drawer_days_changed", "AFTER UPDATE OF date, direction, amount_syp ON cash_transactions " \
  "WHEN OLD.date IS NOT NEW.date OR OLD.direction IS NOT NEW.direction OR OLD.amount_syp IS NOT NEW.amount_syp " \
  "BEGIN " SORVANE_DRAWER_ROW_OFF("OLD") SORVANE_DRAWER_ROW_ON("NEW") "END"},                         \
  {"drawer_days_deleted", "AFTER DELETE ON cash_transactions "               \
  "BEGIN " SORVANE_DRAWER_ROW_OFF("OLD") "END"},

// The service rows of the completed visits of each month, by barber and service ('' for none),
// counted with their price, commission and what the lines received; and each customer's completed visits of each month,
// counted with what they brought in. A month is a date's first seven characters. Every change is
// added to its month as signed counts and sums (a visit or row taken off adds its negation), and a
// month's group left without a visit or row goes.
#define SORVANE_MONTH(d) "substr(" d ", 1, 7)"

#define SORVANE_SERVICE_MONTHS_ADD_UP                                                                 \
  "ON CONFLICT (month, barber_id, service_id) DO UPDATE SET services = services + excluded.services, " \
  "price = price + excluded.price, commission = commission + excluded.commission, "                  \
  "received = received + excluded.received; "

// A visit's service rows added to (`sign` 1, `v` NEW) or taken off (-1, OLD) their month where it
// is completed.
#define SORVANE_SERVICE_VISIT(v, sign)                                                                \
  "INSERT INTO service_months (month, barber_id, service_id, services, price, commission, received) SELECT " \
  SORVANE_MONTH(v ".date") ", coalesce(s.barber_id, ''), coalesce(s.service_id, ''), " sign " * count(*), " \
  sign " * coalesce(sum(s.price_at_time), 0), " sign " * coalesce(sum(s.commission_amount), 0), "      \
  sign " * coalesce(sum(" SORVANE_LINE_RECEIVED(v, "s.price_at_time") "), 0) "                        \
  "FROM appointment_services s WHERE " v ".status = 'completed' AND s.appointment_id = " v ".id "      \
  "GROUP BY 2, 3 " SORVANE_SERVICE_MONTHS_ADD_UP

// One service row added to (`r` NEW) or taken off (OLD) its month, where its visit is completed.
#define SORVANE_SERVICE_ROW(r, sign)                                                                  \
  "INSERT INTO service_months (month, barber_id, service_id, services, price, commission, received) SELECT " \
  SORVANE_MONTH("a.date") ", coalesce(" r ".barber_id, ''), coalesce(" r ".service_id, ''), " sign ", " \
  sign " * coalesce(" r ".price_at_time, 0), " sign " * coalesce(" r ".commission_amount, 0), "        \
  sign " * " SORVANE_LINE_RECEIVED("a", r ".price_at_time") " "                                        \
  "FROM appointments a WHERE a.id = " r ".appointment_id AND a.status = 'completed' "                 \
  SORVANE_SERVICE_MONTHS_ADD_UP

#define SORVANE_SERVICE_MONTH_EMPTIED(month)                                                          \
  "DELETE FROM service_months WHERE month = " month " AND services <= 0; "

#define SORVANE_SERVICE_MONTHS_COLUMNS                                                                \
  "(month TEXT NOT NULL, barber_id TEXT NOT NULL, service_id TEXT NOT NULL, services INTEGER NOT NULL, " \
  "price REAL NOT NULL, commission REAL NOT NULL, received REAL NOT NULL, "                           \
  "PRIMARY KEY (month, barber_id, service_id)) WITHOUT ROWID"

#define SORVANE_SERVICE_MONTHS_FILL                                                                   \
  "INSERT INTO service_months (month, barber_id, service_id, services, price, commission, received) SELECT " \
  SORVANE_MONTH("a.date") ", coalesce(s.barber_id, ''), coalesce(s.service_id, ''), count(*), "       \
  "coalesce(sum(s.price_at_time), 0), coalesce(sum(s.commission_amount), 0), "                        \
  "coalesce(sum(" SORVANE_LINE_RECEIVED("a", "s.price_at_time") "), 0) "                              \
  "FROM appointment_services s CROSS JOIN appointments a ON a.id = s.appointment_id "               \
  "WHERE a.status = 'completed' GROUP BY 1, 2, 3;"

// A visit completed or no longer, a completed visit moved to another month, or its amounts that
// change what its lines received; a row's visit, barber, service or amounts.
#define SORVANE_SERVICE_MONTHS_TRIGGERS                                                               \
  {"service_months_visit_added", "AFTER INSERT ON appointments "             \
  "WHEN NEW.status = 'completed' BEGIN " SORVANE_SERVICE_VISIT("NEW", "1") "END"},                     \
  {"service_months_visit_changed", "AFTER UPDATE OF status, date, paid_amount_syp, "                  \
  "final_amount, total_amount ON appointments "                                                       \
  "WHEN (OLD.status IS 'completed') <> (NEW.status IS 'completed') OR (NEW.status IS 'completed' AND (" \
  SORVANE_MONTH("OLD.date") " IS NOT " SORVANE_MONTH("NEW.date") " OR OLD.paid_amount_syp IS NOT "   \
  "NEW.paid_amount_syp OR OLD.final_amount IS NOT NEW.final_amount OR OLD.total_amount IS NOT "      \
  "NEW.total_amount)) "                                                                              \
  "BEGIN " SORVANE_SERVICE_VISIT("OLD", "-1") SORVANE_SERVICE_MONTH_EMPTIED(SORVANE_MONTH("OLD.date")) \
  SORVANE_SERVICE_VISIT("NEW", "1") "END"},                                                            \
  {"service_months_visit_deleted", "AFTER DELETE ON appointments "           \
  "WHEN OLD.status = 'completed' BEGIN " SORVANE_SERVICE_VISIT("OLD", "-1")                          \
  SORVANE_SERVICE_MONTH_EMPTIED(SORVANE_MONTH("OLD.date")) "END"},                                     \
  {"service_months_row_added", "AFTER INSERT ON appointment_services "        \
  "BEGIN " SORVANE_SERVICE_ROW("NEW", "1") "END"},                                                     \
  {"service_months_row_changed", "AFTER UPDATE OF appointment_id, barber_id, service_id, " \
  "price_at_time, commission_amount ON appointment_services "                                         \
  "WHEN OLD.appointment_id IS NOT NEW.appointment_id OR OLD.barber_id IS NOT NEW.barber_id "         \
  "OR OLD.service_id IS NOT NEW.service_id OR OLD.price_at_time IS NOT NEW.price_at_time "           \
  "OR OLD.commission_amount IS NOT NEW.commission_amount "                                           \
  "BEGIN " SORVANE_SERVICE_ROW("OLD", "-1")                                                           \
  SORVANE_SERVICE_MONTH_EMPTIED("(SELECT " SORVANE_MONTH("date") " FROM appointments WHERE id = OLD.appointment_id)") \
  SORVANE_SERVICE_ROW("NEW", "1") "END"},                                                              \
  {"service_months_row_deleted", "AFTER DELETE ON appointment_services "      \
  "BEGIN " SORVANE_SERVICE_ROW("OLD", "-1")                                                           \
  SORVANE_SERVICE_MONTH_EMPTIED("(SELECT " SORVANE_MONTH("date") " FROM appointments WHERE id = OLD.appointment_id)") "END"},

// A visit added to (`v` NEW) or taken off (OLD) its customer's month where it is completed.
#define SORVANE_CUSTOMER_VISIT(v, sign)                                                               \
  "INSERT INTO customer_months (month, customer_id, visits, earned) SELECT " SORVANE_MONTH(v ".date") \
  ", coalesce(" v ".customer_id, ''), " sign ", " sign " * " SORVANE_EARNED(v) " WHERE " v            \
  ".status = 'completed' ON CONFLICT (customer_id, month) DO UPDATE SET visits = visits + excluded.visits, " \
  "earned = earned + excluded.earned; "

#define SORVANE_CUSTOMER_MONTH_EMPTIED(v)                                                             \
  "DELETE FROM customer_months WHERE month = " SORVANE_MONTH(v ".date") " AND customer_id = "         \
  "coalesce(" v ".customer_id, '') AND visits <= 0; "

#define SORVANE_CUSTOMER_MONTHS_COLUMNS                                                               \
  "(month TEXT NOT NULL, customer_id TEXT NOT NULL, visits INTEGER NOT NULL, earned REAL NOT NULL, "  \
  "PRIMARY KEY (customer_id, month)) WITHOUT ROWID"

#define SORVANE_CUSTOMER_MONTHS_FILL                                                                  \
  "INSERT INTO customer_months (month, customer_id, visits, earned) SELECT " SORVANE_MONTH("date")    \
  ", coalesce(customer_id, ''), count(*), sum(" SORVANE_EARNED("appointments") ") FROM appointments " \
  "WHERE status = 'completed' GROUP BY 1, 2;"

// A completed visit's month, customer or amounts changed, or a visit completed or no longer.
#define SORVANE_CUSTOMER_MONTHS_TRIGGERS                                                              \
  {"customer_months_added", "AFTER INSERT ON appointments WHEN NEW.status = 'completed' " \
  "BEGIN " SORVANE_CUSTOMER_VISIT("NEW", "1") "END"},                                                  \
  {"customer_months_changed", "AFTER UPDATE OF status, date, customer_id, "   \
  "paid_amount_syp, final_amount, credit_used_syp, credit_granted_syp ON appointments "               \
  "WHEN (OLD.status IS 'completed' OR NEW.status IS 'completed') AND (OLD.status IS NOT NEW.status "  \
  "OR " SORVANE_MONTH("OLD.date") " IS NOT " SORVANE_MONTH("NEW.date") " OR OLD.customer_id IS NOT "  \
  "NEW.customer_id OR OLD.paid_amount_syp IS NOT NEW.paid_amount_syp OR OLD.final_amount IS NOT "    \
  "NEW.final_amount OR OLD.credit_used_syp IS NOT NEW.credit_used_syp OR OLD.credit_granted_syp IS NOT " \
  "NEW.credit_granted_syp) "                                                                         \
  "BEGIN " SORVANE_CUSTOMER_VISIT("OLD", "-1") SORVANE_CUSTOMER_MONTH_EMPTIED("OLD")                  \
  SORVANE_CUSTOMER_VISIT("NEW", "1") "END"},                                                           \
  {"customer_months_deleted", "AFTER DELETE ON appointments WHEN OLD.status = 'completed' " \
  "BEGIN " SORVANE_CUSTOMER_VISIT("OLD", "-1") SORVANE_CUSTOMER_MONTH_EMPTIED("OLD") "END"},

// What was collected of the debts left at checkouts, by the day collected: the cash rows of type
// debt_collection that repay a debt made at a checkout (it names its visit), counted with their SYP
// amounts (SORVANE_NUMBER: a stored value that is no number counts 0). A cash row and its debt may
// come in either order, so both keep it: a cash row counts from the moment its debt is there, and a
// debt brings (or, deleted or no longer a visit's, takes off) the cash rows already written for it.
#define SORVANE_REPAYS_VISIT_DEBT(r)                                                                  \
  r ".type = 'debt_collection' AND " r ".ref_type = 'debt' AND EXISTS (SELECT 1 FROM debts d WHERE d.id = " r \
  ".ref_id AND d.appointment_id IS NOT NULL)"

#define SORVANE_COLLECTION_DAYS_ADD_UP                                                                \
  "ON CONFLICT (date) DO UPDATE SET collections = collections + excluded.collections, "              \
  "collected = collected + excluded.collected; "

// One cash row (`r`) added to (`sign` 1) or taken off (-1) its day where it collects a visit's debt.
#define SORVANE_COLLECTION_ROW(r, sign)                                                               \
  "INSERT INTO debt_collection_days (date, collections, collected) SELECT " r ".date, " sign ", "     \
  sign " * " SORVANE_NUMBER(r ".amount_syp") " WHERE " SORVANE_REPAYS_VISIT_DEBT(r) " "                \
  SORVANE_COLLECTION_DAYS_ADD_UP                                                                      \
  "DELETE FROM debt_collection_days WHERE date = " r ".date AND collections <= 0; "

// A debt's cash rows (`debt` OLD or NEW) added to or taken off their days where it is a visit's,
// found by their debt (the index of all collections by day would read every one of them).
#define SORVANE_COLLECTIONS_OF_DEBT(debt, sign)                                                       \
  "INSERT INTO debt_collection_days (date, collections, collected) SELECT c.date, " sign " * count(*), " \
  sign " * sum(" SORVANE_NUMBER("c.amount_syp") ") FROM cash_transactions c WHERE " debt             \
  ".appointment_id IS NOT NULL AND c.ref_type = 'debt' AND c.ref_id = " debt ".id AND +c.type = 'debt_collection' " \
  "GROUP BY c.date " SORVANE_COLLECTION_DAYS_ADD_UP                                                   \
  "DELETE FROM debt_collection_days WHERE collections <= 0 AND date IN (SELECT date FROM cash_transactions " \
  "WHERE ref_type = 'debt' AND ref_id = " debt ".id AND +type = 'debt_collection'); "

#define SORVANE_DEBT_COLLECTION_DAYS_COLUMNS                                                          \
  "(date TEXT NOT NULL PRIMARY KEY, collections INTEGER NOT NULL, collected REAL NOT NULL) WITHOUT ROWID"

#define SORVANE_DEBT_COLLECTION_DAYS_FILL                                                             \
  "INSERT INTO debt_collection_days (date, collections, collected) SELECT c.date, count(*), "         \
  "sum(" SORVANE_NUMBER("c.amount_syp") ") FROM cash_transactions c WHERE " SORVANE_REPAYS_VISIT_DEBT("c") \
  " GROUP BY c.date;"

// A collection's day, type, debt or amount changed; a debt that names a visit or no longer, or
// another id.
#define SORVANE_DEBT_COLLECTION_DAYS_TRIGGERS                                                         \
  {"debt_collection_days_row_added", "AFTER INSERT ON cash_transactions WHEN NEW.type = 'debt_collection' " \
  "BEGIN " SORVANE_COLLECTION_ROW("NEW", "1") "END"},                                                \
  {"debt_collection_days_row_changed", "AFTER UPDATE OF date, type, ref_type, ref_id, amount_syp ON cash_transactions " \
  "WHEN (OLD.type IS 'debt_collection' OR NEW.type IS 'debt_collection') AND (OLD.date IS NOT NEW.date " \
  "OR OLD.type IS NOT NEW.type OR OLD.ref_type IS NOT NEW.ref_type OR OLD.ref_id IS NOT NEW.ref_id "  \
  "OR OLD.amount_syp IS NOT NEW.amount_syp) "                                                         \
  "BEGIN " SORVANE_COLLECTION_ROW("OLD", "-1") SORVANE_COLLECTION_ROW("NEW", "1") "END"},              \
  {"debt_collection_days_row_deleted", "AFTER DELETE ON cash_transactions WHEN OLD.type = 'debt_collection' " \
  "BEGIN " SORVANE_COLLECTION_ROW("OLD", "-1") "END"},                                               \
  {"debt_collection_days_debt_added", "AFTER INSERT ON debts WHEN NEW.appointment_id IS NOT NULL "    \
  "BEGIN " SORVANE_COLLECTIONS_OF_DEBT("NEW", "1") "END"},                                           \
  {"debt_collection_days_debt_changed", "AFTER UPDATE OF id, appointment_id ON debts "                 \
  "WHEN OLD.id IS NOT NEW.id OR (OLD.appointment_id IS NULL) <> (NEW.appointment_id IS NULL) "        \
  "BEGIN " SORVANE_COLLECTIONS_OF_DEBT("OLD", "-1") SORVANE_COLLECTIONS_OF_DEBT("NEW", "1") "END"},   \
  {"debt_collection_days_debt_deleted", "AFTER DELETE ON debts WHEN OLD.appointment_id IS NOT NULL "  \
  "BEGIN " SORVANE_COLLECTIONS_OF_DEBT("OLD", "-1") "END"},

// The kept days and months summed again by month and by year, so that a range of years reads a few
// thousand rows rather than every day of them: each barber's work by month (with the days she
// worked), the visits' groups by month and the service rows by year. Each is kept from its kept
// table by triggers on that table, so it follows every change the rows' triggers make there: a row
// added adds to its group, one taken off adds its negation, one whose sums changed adds the
// difference (one write: a checkout changes its day's rows several times), one moved to another
// group both, and a group left without a day, visit or row goes.
#define SORVANE_YEAR(m) "substr(" m ", 1, 4)"

// `same`: OLD and NEW are of one group; `change`: the difference of NEW over OLD added to it;
// `counted`: NEW still counts, so its group cannot have been left empty.
#define SORVANE_ROLLUP_TRIGGERS(name, source, add, same, change, counted, emptied)                    \
  {name "_added", "AFTER INSERT ON " source " BEGIN " add("NEW", "1") emptied("NEW") "END"},          \
  {name "_changed", "AFTER UPDATE ON " source " WHEN " same " AND " counted " BEGIN " change "END"},  \
  {name "_emptied", "AFTER UPDATE ON " source " WHEN " same " AND NOT " counted " BEGIN " change      \
  emptied("NEW") "END"},                                                                              \
  {name "_moved", "AFTER UPDATE ON " source " WHEN NOT (" same ") BEGIN " add("OLD", "-1") emptied("OLD") \
  add("NEW", "1") emptied("NEW") "END"},                                                              \
  {name "_deleted", "AFTER DELETE ON " source " BEGIN " add("OLD", "-1") emptied("OLD") "END"},

// A barber's day of work (`d`, a row of barber_work_days) added to (`sign` 1) or taken off (-1) her month.
#define SORVANE_WORK_MONTH_ADD(d, sign)                                                               \
  "INSERT INTO barber_work_months (month, barber_id, days, services, price, commission, received) SELECT " \
  SORVANE_MONTH(d ".date") ", " d ".barber_id, " sign ", " sign " * " d ".services, " sign " * " d      \
  ".price, " sign " * " d ".commission, " sign " * " d ".received WHERE " d ".services > 0 "           \
  SORVANE_WORK_MONTH_ADD_UP

#define SORVANE_WORK_MONTH_ADD_UP                                                                     \
  "ON CONFLICT (month, barber_id) DO UPDATE SET days = days + excluded.days, "                        \
  "services = services + excluded.services, price = price + excluded.price, "                         \
  "commission = commission + excluded.commission, received = received + excluded.received; "

// What a day (`d`) brings to its month of `x`: all of it while it has a service, else nothing.
#define SORVANE_WORK_KEPT(d, x) "(CASE WHEN " d ".services > 0 THEN " d "." x " ELSE 0 END)"
#define SORVANE_WORK_CHANGE(x) SORVANE_WORK_KEPT("NEW", x) " - " SORVANE_WORK_KEPT("OLD", x)

#define SORVANE_WORK_MONTH_SAME "OLD.barber_id IS NEW.barber_id AND " SORVANE_MONTH("OLD.date") " IS " SORVANE_MONTH("NEW.date")

#define SORVANE_WORK_MONTH_CHANGED                                                                    \
  "INSERT INTO barber_work_months (month, barber_id, days, services, price, commission, received) SELECT " \
  SORVANE_MONTH("NEW.date") ", NEW.barber_id, (NEW.services > 0) - (OLD.services > 0), "              \
  SORVANE_WORK_CHANGE("services") ", " SORVANE_WORK_CHANGE("price") ", " SORVANE_WORK_CHANGE("commission") ", " \
  SORVANE_WORK_CHANGE("received") " WHERE NEW.services > 0 OR OLD.services > 0 " SORVANE_WORK_MONTH_ADD_UP

#define SORVANE_WORK_MONTH_EMPTIED(d)                                                                 \
  "DELETE FROM barber_work_months WHERE month = " SORVANE_MONTH(d ".date") " AND barber_id = " d       \
  ".barber_id AND days <= 0; "

#define SORVANE_BARBER_WORK_MONTHS_COLUMNS                                                            \
  "(month TEXT NOT NULL, barber_id TEXT NOT NULL, days INTEGER NOT NULL, services INTEGER NOT NULL, "  \
  "price REAL NOT NULL, commission REAL NOT NULL, received REAL NOT NULL, "                           \
  "PRIMARY KEY (month, barber_id)) WITHOUT ROWID"

#define SORVANE_BARBER_WORK_MONTHS_FILL                                                               \
  "INSERT INTO barber_work_months (month, barber_id, days, services, price, commission, received) SELECT " \
  SORVANE_MONTH("date") ", barber_id, count(*), sum(services), sum(price), sum(commission), sum(received) " \
  "FROM barber_work_days WHERE services > 0 GROUP BY 1, 2;"

// A day's group of visits (`d`, a row of visit_days) added to or taken off its month's group.
#define SORVANE_VISIT_MONTH_ADD(d, sign)                                                              \
  "INSERT INTO visit_months (month, is_walk_in, barber_id, actual_barber_id, visits, earned) SELECT "  \
  SORVANE_MONTH(d ".date") ", " d ".is_walk_in, " d ".barber_id, " d ".actual_barber_id, " sign " * " d \
  ".visits, " sign " * " d ".earned WHERE " d ".visits > 0 " SORVANE_VISIT_MONTH_ADD_UP

#define SORVANE_VISIT_MONTH_ADD_UP                                                                    \
  "ON CONFLICT (month, is_walk_in, barber_id, actual_barber_id) DO UPDATE SET visits = visits + excluded.visits, " \
  "earned = earned + excluded.earned; "

#define SORVANE_VISIT_KEPT(d, x) "(CASE WHEN " d ".visits > 0 THEN " d "." x " ELSE 0 END)"

#define SORVANE_VISIT_MONTH_SAME                                                                      \
  "OLD.is_walk_in IS NEW.is_walk_in AND OLD.barber_id IS NEW.barber_id AND OLD.actual_barber_id IS "  \
  "NEW.actual_barber_id AND " SORVANE_MONTH("OLD.date") " IS " SORVANE_MONTH("NEW.date")

#define SORVANE_VISIT_MONTH_CHANGED                                                                   \
  "INSERT INTO visit_months (month, is_walk_in, barber_id, actual_barber_id, visits, earned) SELECT "  \
  SORVANE_MONTH("NEW.date") ", NEW.is_walk_in, NEW.barber_id, NEW.actual_barber_id, "                 \
  SORVANE_VISIT_KEPT("NEW", "visits") " - " SORVANE_VISIT_KEPT("OLD", "visits") ", "                 \
  SORVANE_VISIT_KEPT("NEW", "earned") " - " SORVANE_VISIT_KEPT("OLD", "earned")                      \
  " WHERE NEW.visits > 0 OR OLD.visits > 0 " SORVANE_VISIT_MONTH_ADD_UP

#define SORVANE_VISIT_MONTH_EMPTIED(d)                                                                \
  "DELETE FROM visit_months WHERE month = " SORVANE_MONTH(d ".date") " AND is_walk_in = " d           \
  ".is_walk_in AND barber_id = " d ".barber_id AND actual_barber_id = " d ".actual_barber_id AND visits <= 0; "

#define SORVANE_VISIT_MONTHS_COLUMNS                                                                  \
  "(month TEXT NOT NULL, is_walk_in INTEGER NOT NULL, barber_id TEXT NOT NULL, actual_barber_id TEXT NOT NULL, " \
  "visits INTEGER NOT NULL, earned REAL NOT NULL, "                                                   \
  "PRIMARY KEY (month, is_walk_in, barber_id, actual_barber_id)) WITHOUT ROWID"

#define SORVANE_VISIT_MONTHS_FILL                                                                     \
  "INSERT INTO visit_months (month, is_walk_in, barber_id, actual_barber_id, visits, earned) SELECT "  \
  SORVANE_MONTH("date") ", is_walk_in, barber_id, actual_barber_id, sum(visits), sum(earned) "         \
  "FROM visit_days WHERE visits > 0 GROUP BY 1, 2, 3, 4;"

// A month's group of service rows (`m`, a row of service_months) added to or taken off its year's.
#define SORVANE_SERVICE_YEAR_ADD(m, sign)                                                             \
  "INSERT INTO service_years (year, barber_id, service_id, services, price, commission, received) SELECT " \
  SORVANE_YEAR(m ".month") ", " m ".barber_id, " m ".service_id, " sign " * " m ".services, " sign      \
  " * " m ".price, " sign " * " m ".commission, " sign " * " m ".received WHERE 1 " SORVANE_SERVICE_YEAR_ADD_UP

#define SORVANE_SERVICE_YEAR_ADD_UP                                                                   \
  "ON CONFLICT (year, barber_id, service_id) DO UPDATE SET services = services + excluded.services, "  \
  "price = price + excluded.price, commission = commission + excluded.commission, "                  \
  "received = received + excluded.received; "

#define SORVANE_SERVICE_YEAR_SAME                                                                     \
  "OLD.barber_id IS NEW.barber_id AND OLD.service_id IS NEW.service_id AND " SORVANE_YEAR("OLD.month") \
  " IS " SORVANE_YEAR("NEW.month")

#define SORVANE_SERVICE_YEAR_CHANGED                                                                  \
  "INSERT INTO service_years (year, barber_id, service_id, services, price, commission, received) SELECT " \
  SORVANE_YEAR("NEW.month") ", NEW.barber_id, NEW.service_id, NEW.services - OLD.services, "          \
  "NEW.price - OLD.price, NEW.commission - OLD.commission, NEW.received - OLD.received WHERE 1 "      \
  SORVANE_SERVICE_YEAR_ADD_UP

#define SORVANE_SERVICE_YEAR_EMPTIED(m)                                                               \
  "DELETE FROM service_years WHERE year = " SORVANE_YEAR(m ".month") " AND barber_id = " m           \
  ".barber_id AND service_id = " m ".service_id AND services <= 0; "

#define SORVANE_SERVICE_YEARS_COLUMNS                                                                 \
  "(year TEXT NOT NULL, barber_id TEXT NOT NULL, service_id TEXT NOT NULL, services INTEGER NOT NULL, " \
  "price REAL NOT NULL, commission REAL NOT NULL, received REAL NOT NULL, "                           \
  "PRIMARY KEY (year, barber_id, service_id)) WITHOUT ROWID"

#define SORVANE_SERVICE_YEARS_FILL                                                                    \
  "INSERT INTO service_years (year, barber_id, service_id, services, price, commission, received) SELECT " \
  SORVANE_YEAR("month") ", barber_id, service_id, sum(services), sum(price), sum(commission), sum(received) " \
  "FROM service_months GROUP BY 1, 2, 3;"

#define SORVANE_ROLLUPS_TRIGGERS                                                                      \
  SORVANE_ROLLUP_TRIGGERS("barber_work_months", "barber_work_days", SORVANE_WORK_MONTH_ADD, SORVANE_WORK_MONTH_SAME, \
                          SORVANE_WORK_MONTH_CHANGED, "NEW.services > 0", SORVANE_WORK_MONTH_EMPTIED)                     \
  SORVANE_ROLLUP_TRIGGERS("visit_months", "visit_days", SORVANE_VISIT_MONTH_ADD, SORVANE_VISIT_MONTH_SAME, \
                          SORVANE_VISIT_MONTH_CHANGED, "NEW.visits > 0", SORVANE_VISIT_MONTH_EMPTIED)                   \
  SORVANE_ROLLUP_TRIGGERS("service_years", "service_months", SORVANE_SERVICE_YEAR_ADD, SORVANE_SERVICE_YEAR_SAME, \
                          SORVANE_SERVICE_YEAR_CHANGED, "NEW.services > 0", SORVANE_SERVICE_YEAR_EMPTIED)

// A service row without a barber carries no commission (SORVANE_NO_BARBER, db/money_rules.hpp):
// taken off the rows a whole-table write put in, and kept off on every later write, also by a
// restore of an older backup; a barber given later brings her own.
#define SORVANE_NO_BARBER_COMMISSION_TAKEN_OFF                                                        \
  "UPDATE appointment_services SET commission_amount = 0 WHERE " SORVANE_NO_BARBER("appointment_services") \
  " AND commission_amount <> 0;"
#define SORVANE_NO_BARBER_TRIGGERS                                                                    \
  {"no_barber_commission_added", "AFTER INSERT ON appointment_services "                             \
  "WHEN " SORVANE_NO_BARBER("NEW") " AND NEW.commission_amount <> 0 "                                 \
  "BEGIN UPDATE appointment_services SET commission_amount = 0 WHERE id = NEW.id; END"},               \
  {"no_barber_commission_changed", "AFTER UPDATE OF barber_id, commission_amount "                     \
  "ON appointment_services WHEN " SORVANE_NO_BARBER("NEW") " AND NEW.commission_amount <> 0 "         \
  "BEGIN UPDATE appointment_services SET commission_amount = 0 WHERE id = NEW.id; END"},

// One kept table: its name, its columns (what CREATE TABLE gives after the name), its fill from
// the rows, and a query that answers a row when there is anything for it to keep.
struct KeptTable {
  const char* name;
  const char* columns;
  const char* fill;
  const char* kept_from;
};

#define SORVANE_COMPLETED_VISIT_WITH_ROWS(rows)                                                       \
  "SELECT 1 FROM appointments a WHERE a.status = 'completed' AND EXISTS (SELECT 1 FROM appointment_services s " \
  "WHERE s.appointment_id = a.id" rows ")"

constexpr KeptTable kKept[] = {
    {"barber_work_days", SORVANE_BARBER_WORK_DAYS_COLUMNS, SORVANE_WORK_DAYS_FILL,
     SORVANE_COMPLETED_VISIT_WITH_ROWS(" AND s.barber_id IS NOT NULL")},
    {"visit_days", SORVANE_VISIT_DAYS_COLUMNS, SORVANE_VISIT_DAYS_FILL, "SELECT 1 FROM appointments WHERE status = 'completed'"},
    {"drawer_days", SORVANE_DRAWER_DAYS_COLUMNS, SORVANE_DRAWER_DAYS_FILL, "SELECT 1 FROM cash_transactions"},
    {"service_months", SORVANE_SERVICE_MONTHS_COLUMNS, SORVANE_SERVICE_MONTHS_FILL, SORVANE_COMPLETED_VISIT_WITH_ROWS("")},
    {"customer_months", SORVANE_CUSTOMER_MONTHS_COLUMNS, SORVANE_CUSTOMER_MONTHS_FILL,
     "SELECT 1 FROM appointments WHERE status = 'completed'"},
    // Filled from the kept tables above, so after them.
    {"barber_work_months", SORVANE_BARBER_WORK_MONTHS_COLUMNS, SORVANE_BARBER_WORK_MONTHS_FILL,
     "SELECT 1 FROM barber_work_days WHERE services > 0"},
    {"visit_months", SORVANE_VISIT_MONTHS_COLUMNS, SORVANE_VISIT_MONTHS_FILL, "SELECT 1 FROM visit_days WHERE visits > 0"},
    {"service_years", SORVANE_SERVICE_YEARS_COLUMNS, SORVANE_SERVICE_YEARS_FILL, "SELECT 1 FROM service_months"},
    {"debt_collection_days", SORVANE_DEBT_COLLECTION_DAYS_COLUMNS, SORVANE_DEBT_COLLECTION_DAYS_FILL,
     "SELECT 1 FROM cash_transactions c WHERE " SORVANE_REPAYS_VISIT_DEBT("c")},
};

// The indexes of the kept tables that read a long range in the order of its groups: a range of
// years summed by the table's own order (by day) first sorts every day's groups, the bulk of its
// time; by these it is one pass. They keep nothing of their own, so they are no part of the rules'
// fingerprint; a table made again gets them again.
#define SORVANE_VISIT_DAYS_GROUPS_INDEX \
  "idx_visit_days_groups ON visit_days(is_walk_in, barber_id, actual_barber_id, date, visits, earned)"
#define SORVANE_BARBER_WORK_DAYS_INDEX \
  "idx_barber_work_days_barber ON barber_work_days(barber_id, date, services, price, commission, received)"
#define SORVANE_SERVICE_MONTHS_GROUPS_INDEX \
  "idx_service_months_groups ON service_months(barber_id, service_id, month, services, price, commission, received)"

// Each kept index by name, and its SQL as sqlite_master keeps it.
struct KeptIndex {
  const char* name;
  const char* sql;
};

constexpr KeptIndex kKeptIndexes[] = {
    {"idx_visit_days_groups", "CREATE INDEX " SORVANE_VISIT_DAYS_GROUPS_INDEX},
    {"idx_barber_work_days_barber", "CREATE INDEX " SORVANE_BARBER_WORK_DAYS_INDEX},
    {"idx_service_months_groups", "CREATE INDEX " SORVANE_SERVICE_MONTHS_GROUPS_INDEX},
};

// One trigger the kept rules are kept by: its name and what CREATE TRIGGER gives after it.
struct KeptTrigger {
  const char* name;
  const char* definition;
};

// Every trigger of the kept rules, in the order they are made: the no-barber rule's first, so that
// they fire last (SQLite fires a table's triggers newest first) and the kept tables see a row's
// commission taken off as a change of that row.
constexpr KeptTrigger kKeptTriggers[] = {
    SORVANE_NO_BARBER_TRIGGERS SORVANE_WORK_DAYS_TRIGGERS SORVANE_VISIT_DAYS_TRIGGERS SORVANE_DRAWER_DAYS_TRIGGERS
    SORVANE_SERVICE_MONTHS_TRIGGERS SORVANE_CUSTOMER_MONTHS_TRIGGERS SORVANE_ROLLUPS_TRIGGERS
    SORVANE_DEBT_COLLECTION_DAYS_TRIGGERS};

std::string create_table_text(const KeptTable& table) { return std::string("CREATE TABLE ") + table.name + " " + table.columns; }

std::string create_trigger_text(const KeptTrigger& trigger) {
  return std::string("CREATE TRIGGER ") + trigger.name + " " + trigger.definition;
}

// The view that answers the fingerprint of the rules the kept tables were made by (a view, not a
// table: it holds no row to carry, back up or restore, only its own definition). A step that
// changes what they keep drops it, and the check after the steps makes them again.
#define SORVANE_KEPT_RULES_MARK "kept_tables_rules"
#define SORVANE_KEPT_TABLES_TO_MAKE_AGAIN "DROP VIEW IF EXISTS " SORVANE_KEPT_RULES_MARK ";"
constexpr const char* kRulesMark = SORVANE_KEPT_RULES_MARK;

// FNV-1a over the text: the same rules give the same fingerprint on every build.
std::uint64_t fingerprint_of(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace

bool is_kept_table(std::string_view name) {
  return std::any_of(std::begin(kKept), std::end(kKept), [&](const KeptTable& table) { return name == table.name; });
}

// Only the tables: the check after the steps fills them and makes their triggers (no file before
// this step has a mark).
const char* const kWorkDaysStep =
    "CREATE TABLE IF NOT EXISTS barber_work_days " SORVANE_BARBER_WORK_DAYS_COLUMNS ";"
    "CREATE TABLE IF NOT EXISTS visit_days " SORVANE_VISIT_DAYS_COLUMNS ";";

const char* const kDrawerDaysStep =
    "CREATE TABLE IF NOT EXISTS drawer_days " SORVANE_DRAWER_DAYS_COLUMNS ";" SORVANE_KEPT_TABLES_TO_MAKE_AGAIN;

const char* const kMonthsStep =
    "CREATE TABLE IF NOT EXISTS service_months " SORVANE_SERVICE_MONTHS_COLUMNS ";"
    "CREATE TABLE IF NOT EXISTS customer_months " SORVANE_CUSTOMER_MONTHS_COLUMNS ";"
    // The service rows' sums by barber and service are read kept now; the index of a barber's rows
    // names their service too, so that every kept table is filled from indexes alone.
    "DROP INDEX IF EXISTS idx_appointment_services_barber_service_sums;"
    "DROP INDEX IF EXISTS idx_appointment_services_barber_work;"
    "CREATE INDEX idx_appointment_services_barber_work "
    "ON appointment_services(barber_id, appointment_id, price_at_time, commission_amount, service_id);"
    SORVANE_KEPT_TABLES_TO_MAKE_AGAIN;

const char* const kKeptIndexesStep = "CREATE INDEX IF NOT EXISTS " SORVANE_VISIT_DAYS_GROUPS_INDEX ";"
                                     "CREATE INDEX IF NOT EXISTS " SORVANE_BARBER_WORK_DAYS_INDEX ";"
                                     "CREATE INDEX IF NOT EXISTS " SORVANE_SERVICE_MONTHS_GROUPS_INDEX ";";

// The kept tables are made again once, with the rule's triggers, after the steps by the check
// (`keep_work_days_by_these_rules`).
const char* const kKeptRulesStep = SORVANE_NO_BARBER_COMMISSION_TAKEN_OFF SORVANE_KEPT_TABLES_TO_MAKE_AGAIN;

std::string kept_rules_fingerprint() {
  static const std::string fingerprint = [] {
    std::string rules = SORVANE_NO_BARBER_COMMISSION_TAKEN_OFF;
    for (const KeptTable& table : kKept) rules += create_table_text(table) + ";" + table.fill;
    for (const KeptTrigger& trigger : kKeptTriggers) rules += create_trigger_text(trigger) + ";";
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint_of(rules)));
    return std::string(text);
  }();
  return fingerprint;
}

namespace {

std::string mark_text() {
  return std::string("CREATE VIEW ") + kRulesMark + " AS SELECT '" + kept_rules_fingerprint() + "' AS fingerprint";
}

// What the file holds under one name: its kind ("table", "view", "index", "trigger") and the SQL
// it was made by, as sqlite_master keeps them.
struct Stored {
  std::string type, sql;
};

// Every object of the file's schema by name, and the triggers' names in the order they were made.
struct Schema {
  std::map<std::string, Stored, std::less<>> objects;
  std::vector<std::string> triggers;
};

Result<Schema> stored_schema(const Connection& db) {
  Result<Statement> read = db.prepare("SELECT type, name, sql FROM sqlite_master ORDER BY rowid");
  if (!read.ok()) return read.status();
  Schema schema;
  auto text = [&](int column) {
    const unsigned char* value = sqlite3_column_text(read->get(), column);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
  };
  int rc;
  while ((rc = sqlite3_step(read->get())) == SQLITE_ROW) {
    std::string type = text(0), name = text(1);
    if (type == "trigger") schema.triggers.push_back(name);
    schema.objects[name] = {std::move(type), text(2)};
  }
  if (rc != SQLITE_DONE) return db.last_failure();
  return schema;
}

bool holds(const Schema& schema, const char* name, const char* type, const std::string& sql) {
  auto found = schema.objects.find(name);
  return found != schema.objects.end() && found->second.type == type && found->second.sql == sql;
}

// Whether the file's kept tables, their triggers (in their order) and the mark are exactly those
// this version makes, and none of the tables is empty while there is something for it to keep. A
// mark that is anything else than this version's view counts as none, whatever it would answer.
Result<bool> kept_as_made(const Connection& db) {
  Result<Schema> schema = stored_schema(db);
  if (!schema.ok()) return schema.status();
  if (!holds(schema.value(), kRulesMark, "view", mark_text())) return false;
  for (const KeptTable& table : kKept)
    if (!holds(schema.value(), table.name, "table", create_table_text(table))) return false;
  for (const KeptIndex& index : kKeptIndexes)
    if (!holds(schema.value(), index.name, "index", index.sql)) return false;
  std::vector<std::string> ours;
  for (const std::string& name : schema->triggers)
    if (std::any_of(std::begin(kKeptTriggers), std::end(kKeptTriggers), [&](const KeptTrigger& t) { return name == t.name; }))
      ours.push_back(name);
  if (ours.size() != std::size(kKeptTriggers)) return false;
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i] != kKeptTriggers[i].name || !holds(schema.value(), kKeptTriggers[i].name, "trigger", create_trigger_text(kKeptTriggers[i])))
      return false;
  // Emptied by hand: told by a look at each table's first row and at the first row it keeps.
  std::string emptied = "SELECT 1 WHERE 0";
  for (const KeptTable& table : kKept)
    emptied += std::string(" OR (NOT EXISTS (SELECT 1 FROM ") + table.name + ") AND EXISTS (" + table.kept_from + "))";
  Result<Statement> empty = db.prepare(emptied);
  if (!empty.ok()) return empty.status();
  int rc = sqlite3_step(empty->get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return db.last_failure();
  return rc == SQLITE_DONE;
}

// Drops whatever the file holds under `name`, of any kind.
Status dropped_if_there(const Connection& db, const Schema& schema, const char* name) {
  auto found = schema.objects.find(name);
  if (found == schema.objects.end()) return Status::success();
  const std::string& kind = found->second.type;
  if (kind != "table" && kind != "view" && kind != "index" && kind != "trigger")
    return Status::failure("unknown kind of schema object: " + kind);
  return db.exec(("DROP " + kind + " " + name).c_str());
}

// Drops whatever the file holds under `name` that is not what `type` and `sql` make, and makes
// that: true when it was made (and is empty), false when it stood as it should.
Result<bool> made_as(const Connection& db, const Schema& schema, const char* name, const char* type, const std::string& sql) {
  if (holds(schema, name, type, sql)) return false;
  if (Status dropped = dropped_if_there(db, schema, name); !dropped.ok()) return dropped;
  if (Status made = db.exec(sql.c_str()); !made.ok()) return made;
  return true;
}

}  // namespace

Status with_work_days_made_again(const Connection& db, const std::function<Status()>& body) {
  for (const KeptTrigger& trigger : kKeptTriggers)
    if (Status dropped = db.exec((std::string("DROP TRIGGER IF EXISTS ") + trigger.name).c_str()); !dropped.ok()) return dropped;
  if (Status done = body(); !done.ok()) return done;
  // The rows added without a barber end as the rule's trigger would have left them.
  if (Status taken_off = db.exec(SORVANE_NO_BARBER_COMMISSION_TAKEN_OFF); !taken_off.ok()) return taken_off;
  Result<Schema> schema = stored_schema(db);
  if (!schema.ok()) return schema.status();
  // The indexes are made after the fill, in one pass each, rather than kept row by row through it
  // (whatever stood under their names goes).
  for (const KeptIndex& index : kKeptIndexes)
    if (Status dropped = dropped_if_there(db, schema.value(), index.name); !dropped.ok()) return dropped;
  for (const KeptTable& table : kKept) {
    // A table that is not as this version makes it (gone, or made otherwise) is made again.
    Result<bool> made = made_as(db, schema.value(), table.name, "table", create_table_text(table));
    if (!made.ok()) return made.status();
    if (!made.value())
      if (Status emptied = db.exec((std::string("DELETE FROM ") + table.name).c_str()); !emptied.ok()) return emptied;
    if (Status filled = db.exec(table.fill); !filled.ok()) return filled;
  }
  for (const KeptIndex& index : kKeptIndexes)
    if (Status made = db.exec(index.sql); !made.ok()) return made;
  for (const KeptTrigger& trigger : kKeptTriggers)
    if (Status kept = db.exec(create_trigger_text(trigger).c_str()); !kept.ok()) return kept;
  return made_as(db, schema.value(), kRulesMark, "view", mark_text()).status();
}

Status keep_work_days_by_these_rules(const Connection& db) {
  Result<bool> kept = kept_as_made(db);
  if (!kept.ok()) return kept.status();
  if (kept.value()) return Status::success();
  Status done = db.exec("BEGIN IMMEDIATE");
  if (done.ok()) done = with_work_days_made_again(db, [] { return Status::success(); });
  if (done.ok()) done = db.exec("COMMIT");
  return done.ok() ? done : db.rolled_back(done);
}

namespace {

// The rows of `sql`, its parameters bound in order to `values`, as a JSON array, each named by its columns.
Result<std::string> rows_of(const Connection& db, const char* sql, std::initializer_list<const std::string*> values) {
  Result<Statement> prepared = db.prepare(sql);
  if (!prepared.ok()) return prepared.status();
  sqlite3_stmt* stmt = prepared->get();
  int at = 0;
  // A query that needs fewer values than given takes the first of them.
  const int wanted = sqlite3_bind_parameter_count(stmt);
  for (const std::string* value : values) {
    if (++at > wanted) break;
    if (Status bound = bind_text(stmt, at, *value); !bound.ok()) return bound;
  }
  std::string out;
  if (Status read = collect_rows(db, stmt, out); !read.ok()) return read;
  return out;
}

// The rows of `sql` over the days from..to (its ?1 and ?2).
Result<std::string> range_rows(const Connection& db, const char* sql, const std::string& from, const std::string& to) {
  return rows_of(db, sql, {&from, &to});
}

// How a range of days lies over the kept months: the whole months inside it (`from_month` up to,
// not including, `past_month`) and its days before and after them, read from the rows
// ([from, rows_before) and [rows_after, to]). A range whose ends are not dates, or that holds
// fewer whole months than are worth reading kept, is read from the rows alone (`from_month` and
// `past_month` empty).
struct MonthSplit {
  std::string from_month, past_month, rows_before, rows_after;
  int first = 0, past = 0;  // the first whole month and the one after the last, as counts of months
};

bool parse_date(const std::string& text, int& y, int& m, int& d) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return false;
  y = std::stoi(text.substr(0, 4));
  m = std::stoi(text.substr(5, 2));
  d = std::stoi(text.substr(8, 2));
  return m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// A month as the kept tables name it; the one after December 9999 sorts after every month.
std::string month_text(int y, int m) {
  if (y > 9999) return "9999-13";
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d", y, m);
  return text;
}

MonthSplit split_by_months(const std::string& from, const std::string& to, int fewest_months) {
  int fy, fm, fd, ty, tm, td;
  if (!parse_date(from, fy, fm, fd) || !parse_date(to, ty, tm, td)) return {"", "", from, from};
  // The first whole month, and the month after the last whole one, as counts of months.
  int first = fy * 12 + (fm - 1) + (fd == 1 ? 0 : 1);
  int past = ty * 12 + (tm - 1) + (td >= days_in_month(ty, tm) ? 1 : 0);
  if (past - first < std::max(fewest_months, 1)) return {"", "", from, from};
  std::string from_month = month_text(first / 12, first % 12 + 1);
  std::string past_month = month_text(past / 12, past % 12 + 1);
  return {from_month, past_month, from_month + "-01", past_month + "-01", first, past};
}

// How whole months lie over the kept years: the whole years inside them (`from_year` up to, not
// including, `past_year`) and their months before and after them, read by month ([from_month,
// months_before) and [months_after, past_month)). Months that hold no whole year are read by month
// alone (the years empty, `months_before` the end of them).
struct YearSplit {
  std::string from_year, past_year, months_before, months_after;
};

YearSplit split_by_years(const MonthSplit& months) {
  // The first whole year and the year after the last one of the months, as years.
  int first = (months.first + 11) / 12, past = months.past / 12;
  if (past <= first) return {"", "", months.past_month, months.past_month};
  // A year after 9999 sorts after every year (its January is the month after every month).
  auto year_text = [](int y) { return y > 9999 ? std::string("9999~") : month_text(y, 1).substr(0, 4); };
  return {year_text(first), year_text(past), month_text(first, 1), month_text(past, 1)};
}

// The rows of `sql` over the days from..to: its ?1 and ?2 the range, ?3 and ?4 its whole months,
// ?5 and ?6 the first day of the first whole month and of the month after the last; ?7 and ?8 the
// whole years of those months, ?9 and ?10 the first month of the first whole year and of the year
// after the last.
Result<std::string> month_range_rows(const Connection& db, const char* sql, const std::string& from, const std::string& to,
                                     int fewest_months) {
  MonthSplit split = split_by_months(from, to, fewest_months);
  YearSplit years = split.from_month.empty() ? YearSplit{} : split_by_years(split);
  return rows_of(db, sql,
                 {&from, &to, &split.from_month, &split.past_month, &split.rows_before, &split.rows_after, &years.from_year,
                  &years.past_year, &years.months_before, &years.months_after});
}

}  // namespace

// The completed visits' service rows of the days `dated` picks (over `a`), as service_months holds them.
#define SORVANE_SERVICE_ROWS_OF(dated)                                                                \
  "SELECT coalesce(s.barber_id, ''), coalesce(s.service_id, ''), 1, coalesce(s.price_at_time, 0), "    \
  "coalesce(s.commission_amount, 0), " SORVANE_LINE_RECEIVED("a", "s.price_at_time") " FROM appointments a CROSS JOIN appointment_services s ON s.appointment_id = a.id " \
  "WHERE a.status = 'completed' AND " dated

#define SORVANE_SERVICE_KEPT_OF(table, cut, dated)                                                    \
  "SELECT barber_id, service_id, services, price, commission, received FROM " table " WHERE " cut     \
  " >= " dated

// The service rows of a range: its whole years as service_years keeps them, the other whole months
// as service_months does, and its other days from the rows.
Result<std::string> service_sums_of(const Connection& db, const std::string& from, const std::string& to) {
  return month_range_rows(
      db,
      "SELECT nullif(barber_id, '') AS barber_id, nullif(service_id, '') AS service_id, sum(services) AS count, "
      "sum(price) AS sum_price_at_time, sum(commission) AS sum_commission_amount, sum(received) AS sum_received FROM ("
      SORVANE_SERVICE_KEPT_OF("service_years", "year", "?7 AND year < ?8")
      " UNION ALL " SORVANE_SERVICE_KEPT_OF("service_months", "month", "?3 AND month < ?9")
      " UNION ALL " SORVANE_SERVICE_KEPT_OF("service_months", "month", "?10 AND month < ?4")
      " UNION ALL " SORVANE_SERVICE_ROWS_OF("a.date >= ?1 AND a.date < ?5")
      " UNION ALL " SORVANE_SERVICE_ROWS_OF("a.date >= ?6 AND a.date <= ?2") ") "
      "GROUP BY 1, 2 HAVING sum(services) > 0 ORDER BY 1, 2",
      from, to, 1);
}

// Kept by customer and then month: a long range sums each customer's months in their order, and
// one of fewer months than this is quicker read from its visits.
constexpr int kCustomerMonthsWorthReading = 4;

// Each customer's completed visits of the days `dated` picks, as customer_months holds them.
#define SORVANE_CUSTOMER_VISITS_OF(dated)                                                             \
  "SELECT coalesce(customer_id, ''), count(*), sum(" SORVANE_EARNED("appointments") ") FROM appointments " \
  "WHERE status = 'completed' AND " dated " GROUP BY 1"

Result<std::string> customer_sums_of(const Connection& db, const std::string& from, const std::string& to) {
  return month_range_rows(
      db,
      "SELECT nullif(customer_id, '') AS customer_id, sum(c) AS count, sum(e) AS sum_earned FROM ("
      "SELECT customer_id, sum(visits) AS c, sum(earned) AS e FROM customer_months "
      "WHERE ?3 < ?4 AND month >= ?3 AND month < ?4 GROUP BY customer_id "
      "UNION ALL " SORVANE_CUSTOMER_VISITS_OF("date >= ?1 AND date < ?5")
      " UNION ALL " SORVANE_CUSTOMER_VISITS_OF("date >= ?6 AND date <= ?2") ") "
      "GROUP BY 1 HAVING sum(c) > 0 ORDER BY 1",
      from, to, kCustomerMonthsWorthReading);
}

// The completed visits of a range by walk-in flag and barbers: its whole months as visit_months
// keeps them, its other days as visit_days does.
#define SORVANE_VISIT_GROUPS_OF(table, cut, dated)                                                    \
  "SELECT is_walk_in, barber_id, actual_barber_id, visits, earned FROM " table " WHERE " cut " >= " dated \
  " AND visits > 0"

Result<std::string> visit_groups_of(const Connection& db, const std::string& from, const std::string& to) {
  return month_range_rows(
      db,
      "SELECT is_walk_in, nullif(barber_id, '') AS barber_id, nullif(actual_barber_id, '') AS actual_barber_id, "
      "sum(visits) AS count, sum(earned) AS sum_earned FROM ("
      SORVANE_VISIT_GROUPS_OF("visit_months", "month", "?3 AND month < ?4")
      " UNION ALL " SORVANE_VISIT_GROUPS_OF("visit_days", "date", "?1 AND date < ?5")
      " UNION ALL " SORVANE_VISIT_GROUPS_OF("visit_days", "date", "?6 AND date <= ?2") ") "
      "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
      from, to, 1);
}

// Each barber's work of a range, cut as the visits above: a whole month brings its days worked,
// each other day one.
#define SORVANE_BARBER_WORK_OF(table, days, cut, dated)                                               \
  "SELECT barber_id, services, price, commission, received, " days " AS days FROM " table " WHERE " cut \
  " >= " dated " AND services > 0"

Result<std::string> barber_work_of(const Connection& db, const std::string& from, const std::string& to) {
  return month_range_rows(
      db,
      "SELECT barber_id, sum(services) AS count, sum(price) AS sum_price_at_time, "
      "sum(commission) AS sum_commission_amount, sum(received) AS sum_received, sum(days) AS days FROM ("
      SORVANE_BARBER_WORK_OF("barber_work_months", "days", "month", "?3 AND month < ?4")
      " UNION ALL " SORVANE_BARBER_WORK_OF("barber_work_days", "1", "date", "?1 AND date < ?5")
      " UNION ALL " SORVANE_BARBER_WORK_OF("barber_work_days", "1", "date", "?6 AND date <= ?2") ") "
      "GROUP BY barber_id ORDER BY barber_id",
      from, to, 1);
}

Result<std::string> debt_collections_of(const Connection& db, const std::string& from, const std::string& to) {
  return range_rows(db,
                    "SELECT coalesce(sum(collected), 0) AS sum_amount_syp, coalesce(sum(collections), 0) AS count "
                    "FROM debt_collection_days WHERE date >= ?1 AND date <= ?2",
                    from, to);
}

Result<std::string> drawer_of(const Connection& db, const std::string& from, const std::string& to) {
  return range_rows(db,
                    "SELECT coalesce(sum(cash_in), 0) AS \"in\", coalesce(sum(cash_out), 0) AS \"out\" FROM drawer_days "
                    "WHERE date >= ?1 AND date <= ?2",
                    from, to);
}

}  // namespace sorvane
