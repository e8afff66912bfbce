// select_rows and sum_rows through the devhost: ranges, lists, nulls, order, pages, caps,
// and the refusals of everything outside the table's columns and the fixed operators.
#include <gtest/gtest.h>

#include "support.hpp"

using namespace sorvane::test;

namespace {

// Seeds one customer, five visits and four payments, and gives the tests two ways to ask: ask()
// hands back the raw reply, ids() boils a select down to one short string. The expected answers of
// the tests over payments and appointments are worked out from these rows, so a changed or added
// row changes many of them at once.
class Query : public DevhostTest {
 protected:
  // The base SetUp goes first: the inserts below need db set and the tables there. The rows are
  // written by the sqlite helper, not through the commands, so a fault in inserting cannot hide
  // one in reading.
  void SetUp() override {
    DevhostTest::SetUp();
    // The dates sit on the edges of January 2025: a1 and a3 on its first and last day, a5 and a4
    // one day outside it. The order of created_at differs from that of date (a4 was created before
    // a3), so ordering by the wrong column shows. In pounds the payments are 1000, 10 * 130 =
    // 1300, 500 and 5 * 130 = 650, together 3450; a2 and a4 have none.
    sqlite(db, R"(
      INSERT INTO customers (id, name, created_at) VALUES ('c1', 'رنا', 't');
      INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, notes, is_walk_in, created_at) VALUES
        ('a1', 'c1', '2025-01-01', '10:00', 30, 'completed', 'x', 1, '2025-01-01T08:00'),
        ('a2', 'c1', '2025-01-15', '10:00', 45, 'booked', NULL, 0, '2025-01-10T08:00'),
        ('a3', 'c1', '2025-01-31', '11:00', 60, 'completed', NULL, 0, '2025-01-31T08:00'),
        ('a4', 'c1', '2025-02-01', '09:00', 30, 'cancelled', 'y', 1, '2025-01-20T08:00'),
        ('a5', 'c1', '2024-12-31', '12:00', 15, 'completed', NULL, 0, '2024-12-31T08:00');
      INSERT INTO payments (id, appointment_id, amount, currency, exchange_rate, amount_syp, created_at) VALUES
        ('p1', 'a1', 1000, 'SYP', 1, 1000, '2025-01-01T09:00'),
        ('p2', 'a1', 10, 'USD', 130, 1300, '2025-01-01T09:01'),
        ('p3', 'a3', 500, 'SYP', 1, 500, '2025-01-31T12:00'),
        ('p4', 'a5', 5, 'USD', 130, 650, '2024-12-31T13:00');
    )");
  }
  // The query travels as JSON text inside the arguments, not as a nested object, so a test can
  // send a text of any shape. The reply comes back unchecked because refusals are tested through
  // here too.
  Reply ask(const std::string& cmd, const std::string& collection, const std::string& query) {
    return host->call(cmd, {{"collection", collection}, {"query", query}});
  }
  // Joins the ids in the order answered, such as "a1,a2,a3"; no rows give an empty string. The
  // answer is itself JSON text inside the reply, hence the second parse. A refusal becomes "error:
  // ..." so that a failed comparison prints the reason. Each row must carry an id, so a query that
  // chooses columns has to include it.
  std::string ids(const std::string& collection, const std::string& query) {
    Reply r = ask("select_rows", collection, query);
    if (!r.ok) return "error: " + r.error;
    std::string out;
    for (const Json& row : Json::parse(r.value.get<std::string>())) out += (out.empty() ? "" : ",") + row["id"].get<std::string>();
    return out;
  }

};

}  // namespace

// Each query is checked by the ids it gives and by their order. Queries without an order, such as
// the one with an empty where, pin that the rows come in storage order.
TEST_F(Query, SelectsByRangeListNullOrderAndPage) {
  struct Case {
    const char* query;
    const char* ids;  // in the answer's order
  };
  // By date the visits run a5, a1, a2, a3, a4. So >= and <= keep both edges of January (a1, a2,
  // a3), while > and < leave a2 alone. An id that matches nothing, like zz, is passed over without
  // an error. Pages cut the same row of five: limit 2 with offset 4 finds only a4 left, and an
  // offset may stand without a limit, 3 leaving a3 and a4. A limit of 0 is allowed and gives no
  // rows.
  const Case cases[] = {
      {R"({"where":[["date",">=","2025-01-01"],["date","<=","2025-01-31"]],"order":[["date","asc"]]})", "a1,a2,a3"},
      {R"({"where":[["date",">","2025-01-01"],["date","<","2025-01-31"]]})", "a2"},
      {R"({"where":[["status","in",["booked","cancelled"]]],"order":[["date","asc"]]})", "a2,a4"},
      {R"({"where":[["status","!=","completed"]],"order":[["date","desc"]]})", "a4,a2"},
      {R"({"where":[["notes","is null"]],"order":[["date","desc"]]})", "a3,a2,a5"},
      {R"({"where":[["notes","is not null"]],"order":[["date","asc"]]})", "a1,a4"},
      {R"({"where":[["is_walk_in","=",true]],"order":[["created_at","desc"]]})", "a4,a1"},
      {R"({"where":[["id","in",["a3","a1","zz"]]],"order":[["id","asc"]]})", "a1,a3"},
      {R"({"where":[["duration_minutes",">=",45]],"order":[["duration_minutes","desc"]]})", "a3,a2"},
      {R"({"where":[["DATE","=","2025-01-15"]]})", "a2"},  // column names compare as the database compares them
      {R"({"where":[["notes","=","x' OR '1'='1"]]})", ""},   // values are bound, never SQL
      {R"({"where":[["notes","=","x"],["status","=","booked"]]})", ""},
      // Ties keep storage order in the direction of the last term.
      {R"({"order":[["status","asc"]]})", "a2,a4,a1,a3,a5"},
      {R"({"order":[["status","desc"]]})", "a5,a3,a1,a4,a2"},
      {R"({"order":[["status","asc"],["date","desc"]]})", "a2,a4,a3,a1,a5"},
      // Pages.
      {R"({"order":[["date","asc"]],"limit":2})", "a5,a1"},
      {R"({"order":[["date","asc"]],"limit":2,"offset":2})", "a2,a3"},
      {R"({"order":[["date","asc"]],"limit":2,"offset":4})", "a4"},
      {R"({"order":[["date","asc"]],"offset":3})", "a3,a4"},
      {R"({"limit":0})", ""},
      {R"({"where":[]})", "a1,a2,a3,a4,a5"},
  };
  // EXPECT, not ASSERT, so one wrong case does not keep the others from running; the query printed
  // after it tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(ids("appointments", c.query), c.ids) << c.query;

  // The rows are written exactly as get_all writes them.
  EXPECT_EQ(ask("select_rows", "payments", "{}").value, host->call("get_all", {{"collection", "payments"}}).value);
}

// The answers are compared as text, so the order of members and the form of numbers count as well:
// 3450.0 and 3450 would not be equal.
TEST_F(Query, SumsByGroupWithCounts) {
  struct Case {
    const char* collection;
    const char* query;
    const char* answer;
  };
  // January's payments are p1, p2 and p3: 1000 + 1300 + 500 = 2800. The range ends with "<" the
  // first of February because times compare as text: "2025-01-31T12:00" sorts after "2025-01-31",
  // so "<=" that day would lose p3. The completed visits last 30 + 60 + 15 = 105 minutes. With no
  // matching rows an ungrouped sum still answers one row of zeros, while a grouped one answers an
  // empty list.
  const Case cases[] = {
      {"payments", R"({"sum":["amount_syp"],"count":true})", R"([{"count":4,"sum_amount_syp":3450.0}])"},
      {"payments", R"({"group":["currency"],"sum":["amount_syp","amount"],"count":true})",
       R"([{"count":2,"currency":"SYP","sum_amount":1500.0,"sum_amount_syp":1500.0},)"
       R"({"count":2,"currency":"USD","sum_amount":15.0,"sum_amount_syp":1950.0}])"},
      {"payments", R"({"where":[["created_at",">=","2025-01-01"],["created_at","<","2025-02-01"]],"sum":["amount_syp"]})",
       R"([{"sum_amount_syp":2800.0}])"},
      {"payments", R"({"where":[["appointment_id","in",["a1","a5"]]],"group":["appointment_id","currency"],"count":true})",
       R"([{"appointment_id":"a1","count":1,"currency":"SYP"},{"appointment_id":"a1","count":1,"currency":"USD"},)"
       R"({"appointment_id":"a5","count":1,"currency":"USD"}])"},
      // Sums of integers stay integers, and the sum of no rows is 0.
      {"appointments", R"({"where":[["status","=","completed"]],"sum":["duration_minutes"],"count":true})",
       R"([{"count":3,"sum_duration_minutes":105}])"},
      {"payments", R"({"where":[["currency","=","EUR"]],"sum":["amount_syp"],"count":true})",
       R"([{"count":0,"sum_amount_syp":0}])"},
      {"payments", R"({"where":[["currency","=","EUR"]],"group":["currency"],"sum":["amount_syp"]})", "[]"},
  };
  for (const Case& c : cases) {
    Reply r = ask("sum_rows", c.collection, c.query);
    // A refused query ends the test here: its reply holds no answer to compare, and the message
    // gives the reason.
    ASSERT_TRUE(r.ok) << c.query << ": " << r.error;
    EXPECT_EQ(r.value, c.answer) << c.query;
  }
}

// The value of "in" may be a read, that is, an object naming another collection with its own
// where, in place of a list. When the read names no column, its ids are what is matched.
TEST_F(Query, ReadsChosenColumnsAndMatchesAgainstAnotherTable) {
  struct Case {
    const char* cmd;
    const char* collection;
    const char* query;
    const char* answer;
  };
  // The completed visits of January are a1 and a3, so p1, p2 and p3 count: 1000 + 1300 + 500 =
  // 2800. A read that finds no rows is no error and matches nothing, so the count is 0, unlike an
  // empty list written out, which is refused. The dollar payments p2 and p4 name a1 and a5, which
  // come back through the read's column appointment_id.
  const Case cases[] = {
      // Only the columns asked for, in the order asked.
      {"select_rows", "payments", R"({"columns":["amount_syp","id"],"where":[["currency","=","USD"]],"order":[["id","asc"]]})",
       R"([{"amount_syp":1300.0,"id":"p2"},{"amount_syp":650.0,"id":"p4"}])"},
      // Payments of the completed visits of January, with values bound inside the read too.
      {"sum_rows", "payments",
       R"({"where":[["appointment_id","in",{"collection":"appointments","where":[["status","=","completed"],)"
       R"(["date",">=","2025-01-01"],["date","<=","2025-01-31"]]}]],"sum":["amount_syp"],"count":true})",
       R"([{"count":3,"sum_amount_syp":2800.0}])"},
      {"sum_rows", "payments", R"({"where":[["appointment_id","in",{"collection":"appointments","where":[["status","=","none"]]}]],"count":true})",
       R"([{"count":0}])"},
      // Visits that some payment in dollars paid, by the read's own column.
      {"select_rows", "appointments",
       R"({"columns":["id"],"where":[["id","in",{"collection":"payments","column":"appointment_id","where":[["currency","=","USD"]]}]],)"
       R"("order":[["id","asc"]]})",
       R"([{"id":"a1"},{"id":"a5"}])"},
  };
  for (const Case& c : cases) {
    Reply r = ask(c.cmd, c.collection, c.query);
    ASSERT_TRUE(r.ok) << c.query << ": " << r.error;
    EXPECT_EQ(r.value, c.answer) << c.query;
  }
}

// All these queries run on payments joined to their visits. Columns of the joined table are
// written with its name before a dot, in the query and in the answer alike.
TEST_F(Query, JoinsEachRowToTheRowItNamesAndSumsComputedValues) {
  struct Case {
    const char* cmd;
    const char* query;
    const char* answer;
  };
  // The join that most cases share, written as one member of a query object so that it can be
  // spliced into the query texts below.
  const std::string join = R"("join":{"collection":"appointments","on":"appointment_id"})";
  // Rounding each row first matters: 1000 / 3 and 1300 / 3 give 333 + 433 = 766, where rounding
  // the sum 2300 / 3 would give 767. Halves go up: 500 / 200 = 2.5 becomes 3, and -2.5 becomes -2.
  // Only a3 lasts 45 minutes or more among the paid visits, so "long" is p3's 500. "least" raises
  // p1, p3 and p4 to 1000 and keeps p2's 1300: 4300. The page of three ends before p4, and p2
  // precedes p1 because ties follow the descending order.
  const Case cases[] = {
      // The visit's columns in the where, the group and the answer; each row's value rounded before the sum.
      {"sum_rows",
       R"({"where":[["appointments.status","=","completed"],["appointments.date",">=","2025-01-01"]],"group":["appointments.date"],)"
       R"("sum":["amount_syp",{"as":"third","value":["round",["/","amount_syp",3]]}],"count":true})",
       R"([{"appointments.date":"2025-01-01","count":2,"sum_amount_syp":2300.0,"sum_third":766},)"
       R"({"appointments.date":"2025-01-31","count":1,"sum_amount_syp":500.0,"sum_third":167}])"},
      // Halves round up, on either side of zero.
      {"sum_rows",
       R"({"where":[["id","=","p3"]],"sum":[{"as":"up","value":["round",["/","amount_syp",200]]},)"
       R"({"as":"down","value":["round",["-",0,["/","amount_syp",200]]]}]})",
       R"([{"sum_down":-2,"sum_up":3}])"},
      {"sum_rows",
       R"({"sum":[{"as":"long","value":["if",["appointments.duration_minutes",">=",45],"amount_syp",0]},)"
       R"({"as":"least","value":["max",1000,["coalesce","appointments.paid_amount_syp","amount_syp"]]}]})",
       R"([{"sum_least":4300.0,"sum_long":500.0}])"},
      // Read from the payments first, the same answer.
      {"sum_rows", R"({"join":{"collection":"appointments","on":"appointment_id","first":true},)"
       R"("where":[["appointments.status","=","completed"]],"sum":["amount_syp"],"count":true})",
       R"([{"count":4,"sum_amount_syp":3450.0}])"},
      // Pages ordered by the visit's date; the joined column answers under its name.
      {"select_rows", R"({"columns":["id","appointments.date"],"order":[["appointments.date","desc"]],"limit":3})",
       R"([{"appointments.date":"2025-01-31","id":"p3"},{"appointments.date":"2025-01-01","id":"p2"},)"
       R"({"appointments.date":"2025-01-01","id":"p1"}])"},
  };
  for (const Case& c : cases) {
    std::string query = c.query;
    // Puts the shared join right after the opening brace: {"where":... becomes
    // {"join":{...},"where":.... The comma it adds needs another member to follow, so a case must
    // not be an empty object. A query with its own join, the one with "first", is left as it is.
    if (query.find("\"join\"") == std::string::npos) query.insert(1, join + ",");
    Reply r = ask(c.cmd, "payments", query);
    ASSERT_TRUE(r.ok) << query << ": " << r.error;
    EXPECT_EQ(r.value, c.answer) << query;
  }
}

// Pins the exact message of each refusal, since the message is what tells a caller which part of
// the query to mend. Positions in messages count from 0, and a fault inside a nested read carries
// both positions, the outer one first.
TEST_F(Query, RefusesWhatIsNotAColumnAnOperatorOrAValue) {
  std::string many_values = R"({"where":[["id","in",[)";
  // The loop includes 10000, so the list holds 10001 values, one more than allowed.
  for (int i = 0; i <= 10000; ++i) many_values += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  many_values += "]]]}";
  std::string many_conditions = R"({"where":[)";
  // Again one over: 65 conditions against a limit of 64. The separator is made a std::string
  // because two string literals cannot be joined with +.
  for (int i = 0; i <= 64; ++i) many_conditions += std::string(i ? "," : "") + R"(["id","is not null"])";
  many_conditions += "]}";
  struct Case {
    const char* cmd;
    // Strings rather than pointers, because some of the queries are built at run time.
    std::string collection, query, error;
  };
  // Messages that several cases share, so that a change of wording is made in one place.
  const char* list = "condition 0: in needs a non-empty list of texts, numbers or booleans, or a read";
  const char* one = "condition 0: = needs a text, number or boolean (null is matched with is null)";
  const char* limit = "limit must be a whole number from 0 to 20000";
  std::string deep = "\"amount\"";
  // Wraps the column in 40 nested additions, [\"+\",1,[\"+\",1,...]]. Counting the 40 operations,
  // the 40 ones and the column makes 81 parts, above the limit of 64.
  for (int i = 0; i < 40; ++i) deep = "[\"+\",1," + deep + "]";
  // Collection names are matched exactly, so "Payments" is refused, although a column may be
  // written in another case. rowid is refused too: SQLite would answer it, but it is not one of
  // the table's declared columns. A dotted name is a column only when the query has the join.
  // Numbers are not converted or rounded: "10" and 2.5 are no limits, 20001 is one too many, and
  // the offset 18446744073709551615 does not fit a signed 64-bit integer. A count of false
  // computes nothing, the same as leaving it out.
  const Case cases[] = {
      {"select_rows", "sqlite_master", "{}", "Collection not allowed: sqlite_master"},
      {"sum_rows", "Payments", R"({"count":true})", "Collection not allowed: Payments"},
      {"select_rows", "payments", "[]", "Expected JSON object"},
      {"select_rows", "payments", R"({"wher":[]})", "unknown query member: wher"},
      {"select_rows", "payments", R"({"group":["currency"]})", "unknown query member: group"},
      {"sum_rows", "payments", R"({"count":true,"order":[["id","asc"]]})", "unknown query member: order"},
      {"sum_rows", "payments", R"({"count":true,"limit":5})", "unknown query member: limit"},
      // Conditions.
      {"select_rows", "payments", R"({"where":{"id":"p1"}})", "where must be a list of conditions"},
      {"select_rows", "payments", R"({"where":[["id"]]})", R"(condition 0: expected [column, operator, value] or [column, "is null"])"},
      {"select_rows", "payments", R"({"where":["id = 'p1'"]})", R"(condition 0: expected [column, operator, value] or [column, "is null"])"},
      {"select_rows", "payments", R"({"where":[["id","like","p%"]]})", "condition 0: unknown operator: like"},
      {"select_rows", "payments", R"({"where":[["id","IN",["p1"]]]})", "condition 0: unknown operator: IN"},
      {"select_rows", "payments", R"({"where":[["id","=","p1"],["amount; DROP TABLE payments","=",1]]})",
       "condition 1: no such column: amount; DROP TABLE payments"},
      {"select_rows", "payments", R"({"where":[["rowid","=",1]]})", "condition 0: no such column: rowid"},
      {"select_rows", "payments", R"({"where":[[1,"=",1]]})", "condition 0: a column is named by a string, found number"},
      {"select_rows", "payments", R"({"where":[["notes","is null",null]]})", "condition 0: is null takes no value"},
      {"select_rows", "payments", R"({"where":[["notes","="]]})", "condition 0: = takes one value"},
      {"select_rows", "payments", R"({"where":[["notes","=",null]]})", one},
      {"select_rows", "payments", R"({"where":[["notes","=",["a"]]]})", one},
      {"select_rows", "payments", R"({"where":[["notes","=",{"a":1}]]})", one},
      {"select_rows", "payments", R"({"where":[["id","in",[]]]})", list},
      {"select_rows", "payments", R"({"where":[["id","in",["p1",null]]]})", list},
      {"select_rows", "payments", R"({"where":[["id","in","p1"]]})", list},
      {"select_rows", "payments", R"({"where":[["id","in",[["p1"]]]]})", list},
      {"select_rows", "payments", many_values, "where holds more than 10000 values"},
      {"select_rows", "payments", many_conditions, "where holds more than 64 conditions"},
      {"sum_rows", "payments", R"({"where":[["nope","=",1]],"count":true})", "condition 0: no such column: nope"},
      // Reads inside a condition, and the columns of a select.
      {"select_rows", "payments", R"({"where":[["id","in",{"collection":"sqlite_master"}]]})",
       "condition 0: Collection not allowed: sqlite_master"},
      {"select_rows", "payments", R"({"where":[["id","in",{"where":[]}]]})", "condition 0: a read names its collection"},
      {"select_rows", "payments", R"({"where":[["id","in",{"collection":"appointments","limit":1}]]})",
       "condition 0: unknown read member: limit"},
      {"select_rows", "payments", R"({"where":[["id","in",{"collection":"appointments","column":"rowid"}]]})",
       "condition 0: read column 0: no such column: rowid"},
      {"select_rows", "payments", R"({"where":[["id","in",{"collection":"appointments","where":[["nope","=",1]]}]]})",
       "condition 0: condition 0: no such column: nope"},
      {"select_rows", "payments",
       R"({"where":[["id","in",{"collection":"appointments","where":[["id","in",{"collection":"customers"}]]}]]})",
       "condition 0: condition 0: a read inside a read is not allowed"},
      {"select_rows", "payments", R"({"columns":[]})", "columns must name at least one column"},
      {"select_rows", "payments", R"({"columns":"id"})", "columns must be a list of columns"},
      {"select_rows", "payments", R"({"columns":["id","amount) FROM users --"]})", "columns 1: no such column: amount) FROM users --"},
      {"sum_rows", "payments", R"({"columns":["id"],"count":true})", "unknown query member: columns"},
      // Order and pages.
      {"select_rows", "payments", R"({"order":"created_at"})", "order must be a list of [column, direction] pairs"},
      {"select_rows", "payments", R"({"order":[["created_at"]]})", "order 0: expected [column, direction]"},
      {"select_rows", "payments", R"({"order":[["created_at","asc"],["nope","asc"]]})", "order 1: no such column: nope"},
      {"select_rows", "payments", R"({"order":[["created_at","ASC"]]})", "order 0: direction must be asc or desc"},
      {"select_rows", "payments", R"({"order":[["created_at","asc; DROP TABLE payments"]]})", "order 0: direction must be asc or desc"},
      {"select_rows", "payments", R"({"limit":-1})", limit},
      {"select_rows", "payments", R"({"limit":2.5})", limit},
      {"select_rows", "payments", R"({"limit":"10"})", limit},
      {"select_rows", "payments", R"({"limit":20001})", limit},
      {"select_rows", "payments", R"({"limit":10,"offset":-5})", "offset must be a whole number of zero or more"},
      {"select_rows", "payments", R"({"offset":18446744073709551615})", "offset must be a whole number of zero or more"},
      // What a sum computes.
      {"sum_rows", "payments", "{}", "nothing to compute: give sum or count"},
      {"sum_rows", "payments", R"({"count":false,"group":["currency"]})", "nothing to compute: give sum or count"},
      {"sum_rows", "payments", R"({"count":1})", "count must be true or false"},
      {"sum_rows", "payments", R"({"sum":"amount"})", "sum must be a list of columns"},
      {"sum_rows", "payments", R"({"sum":["amount","nope"]})", "sum 1: no such column: nope"},
      {"sum_rows", "payments", R"({"sum":["amount"],"group":["currency), 1 --"]})", "group 0: no such column: currency), 1 --"},
      // Joins and computed sums.
      {"sum_rows", "payments", R"({"join":"appointments","count":true})", "join must be {collection, on}"},
      {"sum_rows", "payments", R"({"join":{"collection":"appointments","on":"appointment_id","where":[]},"count":true})",
       "unknown join member: where"},
      {"sum_rows", "payments", R"({"join":{"collection":"sqlite_master","on":"id"},"count":true})", "Collection not allowed: sqlite_master"},
      {"sum_rows", "payments", R"({"join":{"collection":"payments","on":"id"},"count":true})", "a table is not joined to itself"},
      {"sum_rows", "payments", R"({"join":{"collection":"appointments","on":"nope"},"count":true})", "join: no such column: nope"},
      {"sum_rows", "payments", R"({"join":{"collection":"appointments","on":"appointment_id","first":1},"count":true})",
       "join: first must be true or false"},
      {"sum_rows", "payments", R"({"join":{"collection":"appointments","on":"appointment_id"},"group":["appointments.nope"],"count":true})",
       "group 0: no such column: appointments.nope"},
      {"sum_rows", "payments", R"({"group":["appointments.date"],"count":true})", "group 0: no such column: appointments.date"},
      {"sum_rows", "payments", R"({"sum":[{"as":"x) FROM users --","value":"amount"}]})",
       R"(sum 0: a computed sum is {"as": name of a-z, 0-9 and _, "value": ...})"},
      {"sum_rows", "payments", R"({"sum":[{"as":"x","value":["exp","amount"]}]})", "sum 0: unknown operation: exp"},
      {"sum_rows", "payments", R"({"sum":[{"as":"x","value":["+","amount"]}]})", "sum 0: + takes 2 values"},
      {"sum_rows", "payments", R"({"sum":[{"as":"x","value":["+","amount","'1'"]}]})", "sum 0: value 2: no such column: '1'"},
      {"sum_rows", "payments", R"({"sum":[{"as":"x","value":["if",["amount","like",1],1,0]}]})", "sum 0: if tests [value, comparison, value]"},
      {"sum_rows", "payments", R"({"sum":[{"as":"x","value":[]}]})", "sum 0: a value is a column, a number or [operation, ...]"},
      {"sum_rows", "payments", R"({"sum":[{"as":"x","value":)" + deep + "}]}", "sum 0: a value holds more than 64 parts"},
  };
  // Taken before the first case and compared once after the last, so a change made by any of the
  // refused queries shows, the ones carrying SQL text included.
  const std::string before = dump(db);
  for (const Case& c : cases) {
    Reply r = ask(c.cmd, c.collection, c.query);
    // The query is cut to 200 characters for the failure message, as the one with 10001 values
    // would flood the output.
    EXPECT_FALSE(r.ok) << c.cmd << " " << c.query.substr(0, 200);
    EXPECT_EQ(r.error, c.error) << c.cmd << " " << c.query.substr(0, 200);
  }
  EXPECT_EQ(dump(db), before);
}

// The cap is 20000 rows, and the table gets 20001, so each query stands exactly on one side of it.
TEST_F(Query, AReadWithoutALimitIsRefusedRatherThanCutShort) {
  // Counts from 1 to 20001 and makes one row of each number. The padding to five digits lets text
  // order agree with number order: l00001 comes first and l20001 last, and likewise for the times.
  sqlite(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20001) "
             "INSERT INTO activity_log (id, action, entity_type, created_at) "
             "SELECT printf('l%05d', i), 'complete', 'appointment', printf('2025-01-01T%05d', i) FROM n");
  // Gives the number of rows as text, or the error, so answers and refusals are compared in the
  // same way.
  auto count = [&](const std::string& query) -> std::string {
    Reply r = ask("select_rows", "activity_log", query);
    return r.ok ? std::to_string(Json::parse(r.value.get<std::string>()).size()) : r.error;
  };
  // The message the unlimited reads must give. Cutting the answer at 20000 without a word would
  // leave a caller taking part of the table for the whole.
  const std::string refused = "more than 20000 rows match: give a limit and read them by pages";
  EXPECT_EQ(count("{}"), refused);
  EXPECT_EQ(count(R"({"order":[["created_at","desc"]]})"), refused);
  // Leaves out the first row alone, so exactly 20000 match: the cap itself is still answered
  // without a limit.
  EXPECT_EQ(count(R"({"where":[["created_at",">","2025-01-01T00001"]]})"), "20000");
  // A stated limit is answered even though more rows match, because the caller asked for a page;
  // the next page below holds the one row left.
  EXPECT_EQ(count(R"({"limit":20000})"), "20000");
  EXPECT_EQ(count(R"({"limit":20000,"offset":20000})"), "1");
  // Newest first the rows are l20001, l20000, l19999, and the offset of 1 skips the first.
  EXPECT_EQ(ids("activity_log", R"({"order":[["created_at","desc"]],"limit":2,"offset":1})"), "l20000,l19999");
  // For sums the cap is on groups, not on rows read: grouping by id makes 20001 groups and is
  // refused, while grouping the same rows by action makes one and is answered.
  Reply r = ask("sum_rows", "activity_log", R"({"group":["id"],"count":true})");
  EXPECT_EQ(r.error, "more than 20000 groups match");
  r = ask("sum_rows", "activity_log", R"({"group":["action"],"count":true})");
  EXPECT_EQ(r.value, R"([{"action":"complete","count":20001}])");
}
