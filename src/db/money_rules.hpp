// The money rules the database works out itself, each written once in SQL beside its TypeScript
// rule (ui/core): the triggers and fills of the kept tables (db/work_days.cpp) take every money
// rule they use from here (beside them they only count rows and add up the price and commission
// the rows hold), and so do the query builder's rounding, sums and named values
// (db/query_builder.cpp). A change here reaches every existing file: the builder's at the next
// read; the kept tables carry the fingerprint of the SQL they were made by, and a file whose
// fingerprint differs has them made again when it is opened.
//
// Each rule is a macro over a string literal naming the visit (`v`: a table, OLD or NEW) so that
// the triggers stay literal text; `rule_sql` gives the same text at run time.
#pragma once

#include <string>
#include <string_view>

// A number at its decimal value: its 15 significant digits (the most that a binary double keeps
// of every number), read back as a number. The interface takes figures at the decimal they were
// typed with and multiplies them exactly (ui/core/money.ts); the database multiplies in binary,
// where 11.25 x 2.8 is 31.499999999999996. A figure of the books (whole lira up to the largest
// amount of 10^12, foreign amounts in cents, rates and percentages of a few decimals), or a product
// of two, fits in 15 digits (up to 10^12 with two decimals, up to 10^9 with five) and is read back
// as exactly the interface's value; a longer one no binary number holds in the first place.
#define SORVANE_DECIMAL(x) "CAST(printf('%.15g', " x ") AS REAL)"

// A number rounded to a whole number at its decimal value, halves toward positive infinity:
// floor(x + 0.5), the rule of `roundHalfUp` (ui/core/money.ts). No value stays no value. The
// subqueries name the value so that it is worked out once.
#define SORVANE_HALF_UP(x)                                                                            \
  "(SELECT CASE WHEN sorvane_value IS NULL THEN NULL ELSE CAST(sorvane_up AS INTEGER) - (sorvane_up < " \
  "CAST(sorvane_up AS INTEGER)) END FROM (SELECT sorvane_value, " SORVANE_DECIMAL("sorvane_value")     \
  " + 0.5 AS sorvane_up FROM (SELECT " x " AS sorvane_value)))"

// a x b / d rounded half up, as `exact(a).times(b).dividedBy(d).round()` (ui/core/money.ts): a
// share of whole lira, such as a service line's part of what its visit received. Its fraction may
// be any (a third, 0.49799...), which no count of decimal digits settles, and a large visit's share
// just under a half is the half in binary. So whole a and b over a whole d above 0 are divided in
// whole numbers, floor((2ab + d) / 2d), exact while 2ab + 2d fits in 64 bits (an integer that
// overflows becomes a REAL in SQLite, which the test of its type sees); other figures are rounded
// at their decimal value. The subquery names the figures so that each is worked out once.
// 2ab + d of the share's floor((2ab + d) / 2d), in whole numbers.
#define SORVANE_SHARE_NUMERATOR                                                                       \
  "(2 * CAST(sorvane_a AS INTEGER) * CAST(sorvane_b AS INTEGER) + CAST(sorvane_d AS INTEGER))"
#define SORVANE_ROUND_SHARE(a, b, d)                                                                  \
  "(SELECT CASE WHEN sorvane_a = CAST(sorvane_a AS INTEGER) AND sorvane_b = CAST(sorvane_b AS INTEGER) " \
  "AND sorvane_d = CAST(sorvane_d AS INTEGER) AND sorvane_d > 0 AND typeof(2 * CAST(sorvane_a AS INTEGER) " \
  "* CAST(sorvane_b AS INTEGER) + 2 * CAST(sorvane_d AS INTEGER)) = 'integer' THEN "                  \
  SORVANE_SHARE_NUMERATOR " / (2 * CAST(sorvane_d AS INTEGER)) - (" SORVANE_SHARE_NUMERATOR        \
  " % (2 * CAST(sorvane_d AS INTEGER)) < 0) ELSE " SORVANE_HALF_UP("((sorvane_a * sorvane_b) * 1.0 / sorvane_d)") \
  " END FROM (SELECT " a " AS sorvane_a, " b " AS sorvane_b, " d " AS sorvane_d))"

// A number column's value as money counts it, the rule of `amountOr0` (ui/core/money.ts): a value
// that is no number (text such as "12x" that a number column kept as it was given, or none) counts
// as 0, where SQLite's own arithmetic would read the text's leading digits.
#define SORVANE_NUMBER(x) "(CASE WHEN typeof(" x ") IN ('integer', 'real') THEN " x " ELSE 0 END)"

// What a visit received, the rule of `visitReceived` (ui/core/visitEarned.ts): the paid SYP, else
// its final amount, else 0.
#define SORVANE_RECEIVED(v) SORVANE_NUMBER("coalesce(" v ".paid_amount_syp, " v ".final_amount)")

// A visit's billed total; one that is no number (text an older file holds) counts as 0.
#define SORVANE_TOTAL(v) SORVANE_NUMBER(v ".total_amount")

// What a service line received, the rule of `lineReceived` (ui/core/visitEarned.ts): the visit's
// received, whole when its final amount or billed total is 0, else that value x the line's price
// `p` / the total, rounded half up.
#define SORVANE_LINE_RECEIVED(v, p)                                                                   \
  "(CASE WHEN coalesce(" v ".final_amount, 0) = 0 THEN " SORVANE_RECEIVED(v) " WHEN " SORVANE_TOTAL(v) \
  " = 0 THEN " SORVANE_RECEIVED(v) " ELSE " SORVANE_ROUND_SHARE(SORVANE_RECEIVED(v), "coalesce(" p ", 0)", \
      SORVANE_TOTAL(v)) " END)"

// What a completed visit brought in, the rule of `visitEarned` (ui/core/visitEarned.ts): what it
// received plus the store credit spent on it, minus the credit it granted, never below 0.
#define SORVANE_EARNED(v)                                                                              \
  "max(0, ((" SORVANE_RECEIVED(v) " + max(" SORVANE_NUMBER(v ".credit_used_syp") ", 0)) - max("        \
  SORVANE_NUMBER(v ".credit_granted_syp") ", 0)))"

// What a cash row puts into and takes out of the drawer, the rule of `drawerTotals` and
// `cashBalance` (ui/core/cashBox.ts): every cash row is the drawer's (a payment by card or
// transfer writes none, `movesDrawer`), its SYP amount in when its direction is 'in', out when it
// is 'out', and nothing for any other direction.
#define SORVANE_DRAWER_IN(r) "(CASE WHEN " r ".direction = 'in' THEN " SORVANE_NUMBER(r ".amount_syp") " ELSE 0 END)"
#define SORVANE_DRAWER_OUT(r) "(CASE WHEN " r ".direction = 'out' THEN " SORVANE_NUMBER(r ".amount_syp") " ELSE 0 END)"

// A service row `r` without a barber, which carries no commission: nobody is paid for it, so it
// costs the salon nothing (the rule of `lineCommissionRate` and the checkout's commissions,
// ui/core). The kept rules take it off such rows and keep it off (db/work_days.cpp).
#define SORVANE_NO_BARBER(r) "(" r ".barber_id IS NULL OR " r ".barber_id = '')"

namespace sorvane {

// The rules the query builder offers by name, each worked out on the rows of its table (the
// query's own, or the one it is joined to): ["visit_earned"] is what a completed visit brought in.
struct NamedRule {
  std::string_view name;
  std::string_view table;
  const char* sql;
};
inline constexpr NamedRule kNamedRules[] = {
    {"visit_earned", "appointments", SORVANE_EARNED("appointments")},
};

// The place holder a rule's form is written with, for `rule_sql`.
inline constexpr std::string_view kRuleValue = "\x1f";

// A rule's text of `form` (a macro above over kRuleValue) with `value` in the place holder's stead.
inline std::string rule_sql(std::string_view form, std::string_view value) {
  std::string out;
  for (char c : form) {
    if (c == kRuleValue[0]) out.append(value);
    else out.push_back(c);
  }
  return out;
}

}  // namespace sorvane
