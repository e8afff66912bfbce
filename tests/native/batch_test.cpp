// apply_writes through the devhost: one transaction for a list of writes, each with the
// checks of the single-row writes, refused whole at its first failure.
#include <gtest/gtest.h>

#include "support.hpp"

using namespace sorvane::test;

namespace {

// Each test gets its own seeded rows: customer c1, appointment a1 which points to c1, and cash
// transaction k1. There are no payments yet, so any payment found later came from the test's own
// writes. A test sends a list through the host, then compares both the reply and what SQL reads
// back from the database, since either could be wrong alone.
class Batch : public DevhostTest {
 protected:
  void SetUp() override {
    // This has to come first: the inserts below need the tables to exist.
    DevhostTest::SetUp();
    // The rows form a chain: a payment needs a1, and a1 needs c1. That is why deleting c1 is
    // refused further down, while k1 can be deleted freely.
    sqlite(db, R"(
      INSERT INTO customers (id, name, created_at) VALUES ('c1', 'رنا', 't');
      INSERT INTO appointments (id, customer_id, date, start_time, duration_minutes, status, created_at)
        VALUES ('a1', 'c1', '2025-03-01', '10:00', 30, 'booked', 't');
      INSERT INTO cash_transactions (id, type, direction, amount, amount_syp, date, created_at)
        VALUES ('k1', 'deposit', 'in', 500, 500, '2025-03-01', 't');
    )");
  }
  // The command takes the list as text inside its json argument, not as a nested array, hence the
  // dump.
  Reply apply(const Json& writes) { return host->call("apply_writes", {{"json", writes.dump()}}); }
  // Sends the text as it stands, so a list that does not parse, such as "[1,", can be tried too; a
  // Json value could not hold it.
  Reply apply_text(const std::string& text) { return host->call("apply_writes", {{"json", text}}); }

};

// Builds a valid insert. The id sits inside the record, because an insert with an id beside its
// record is refused. The appointment need not exist, which lets a case provoke the foreign key
// failure. Notes are left out and stay null.
Json payment(const std::string& id, const std::string& appointment, double amount) {
  return {{"op", "insert"},
          {"collection", "payments"},
          {"record",
           {{"id", id}, {"appointment_id", appointment}, {"amount", amount}, {"amount_syp", amount}, {"created_at", "t"}}}};
}

}  // namespace

TEST_F(Batch, AppliesEveryWriteInOrderAndAnswersWhatChanged) {
  // The order matters: p1 must be inserted before its notes can be updated. That update also
  // repeats the id in its record, which is accepted because it equals the row's id.
  Reply r = apply(Json::array({
      payment("p1", "a1", 1500),
      {{"op", "update"}, {"collection", "appointments"}, {"id", "a1"}, {"record", {{"status", "completed"}}}},
      payment("p2", "a1", 200),
      {{"op", "update"}, {"collection", "payments"}, {"id", "p1"}, {"record", {{"notes", "أول"}, {"id", "p1"}}}},
      {{"op", "delete"}, {"collection", "cash_transactions"}, {"id", "k1"}},
  }));
  ASSERT_TRUE(r.ok) << r.error;
  // Collections come in name order, not write order: payments was written first but is listed
  // last. p1 was written twice and appears once, and the deleted k1 counts as changed.
  EXPECT_EQ(r.value, R"({"changed":{"appointments":["a1"],"cash_transactions":["k1"],"payments":["p1","p2"]}})");
  // The three results arrive as one text. The amounts read back as reals (1500.0), the null notes
  // of p2 leave nothing after the last bar, and the final 0 shows that k1 is gone.
  EXPECT_EQ(sqlite(db, "SELECT id, amount, notes FROM payments ORDER BY id; SELECT status FROM appointments; "
                       "SELECT count(*) FROM cash_transactions"),
            "p1|1500.0|أول\np2|200.0|\ncompleted\n0\n");
  // An id under another case is the id: stored and answered alike.
  Json upper = payment("p4", "a1", 1);
  // The lower-case key must go before "ID" is set, or the record would name the column id twice
  // and be refused.
  upper["record"].erase("id");
  upper["record"]["ID"] = "p4";
  r = apply(Json::array({upper, {{"op", "update"}, {"collection", "payments"}, {"id", "p4"}, {"record", {{"Id", "p4"}}}}}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, R"({"changed":{"payments":["p4"]}})");
  // The amount 1 picks out p4 alone, as p1 holds 1500 and p2 holds 200.
  EXPECT_EQ(sqlite(db, "SELECT id FROM payments WHERE amount = 1"), "p4\n");
  // A later write sees an earlier one of the same batch.
  r = apply(Json::array({payment("p3", "a1", 1), {{"op", "delete"}, {"collection", "payments"}, {"id", "p3"}}}));
  ASSERT_TRUE(r.ok) << r.error;
  // p3 is answered as changed although no row remains. Had the delete not seen the insert, it
  // would have failed as not found.
  EXPECT_EQ(r.value, R"({"changed":{"payments":["p3"]}})");
}

TEST_F(Batch, TheFirstFailureIsTheAnswerAndNothingIsWritten) {
  const Json good_update = {{"op", "update"}, {"collection", "appointments"}, {"id", "a1"}, {"record", {{"status", "completed"}}}};
  struct Case {
    std::string json;  // the list's text
    // Compared whole. A fault in one write is prefixed with its position counted from 0; a fault
    // in the list itself has no prefix.
    std::string error;
  };
  // Puts the write under test third, at position 2, behind two that succeed, so a failure in the
  // database has earlier work to undo.
  auto list = [&](const Json& last) { return Json::array({payment("p1", "a1", 1500), good_update, last}).dump(); };
  // The cases share one database and build on each other's refusals: if one left p1 behind, the
  // next list would fail at write 0 instead of write 2.
  const Case cases[] = {
      // The list itself.
      {"[]", "no writes: the list is empty"},
      {R"({"op":"insert"})", "invalid type: expected a JSON array of writes, found object"},
      {"[1,", "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      // Shapes, refused before the database is touched.
      {list(7), "write 2: Expected JSON object"},
      {list({{"collection", "payments"}, {"id", "p1"}}), "write 2: missing member op"},
      {list({{"op", "upsert"}, {"collection", "payments"}, {"record", {{"id", "x"}}}}),
       "write 2: unknown op: upsert (insert, update or delete)"},
      {list({{"op", 1}, {"collection", "payments"}}), "write 2: member op must be a string, found number"},
      {list({{"op", "delete"}, {"collection", "sqlite_master"}, {"id", "x"}}), "write 2: Collection not allowed: sqlite_master"},
      {list({{"op", "delete"}, {"collection", "Payments"}, {"id", "x"}}), "write 2: Collection not allowed: Payments"},
      {list({{"op", "update"}, {"collection", "application_settings"}, {"id", "k"}, {"record", {{"value", "v"}}}}),
       "write 2: application_settings is written with set_setting"},
      {list({{"op", "delete"}, {"collection", "payments"}}), "write 2: missing member id"},
      {list({{"op", "delete"}, {"collection", "payments"}, {"id", 5}}), "write 2: member id must be a string, found number"},
      {list({{"op", "delete"}, {"collection", "payments"}, {"id", "p1"}, {"record", Json::object()}}),
       "write 2: unknown member record for delete"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"id", "p9"}, {"record", {{"id", "p9"}}}}),
       "write 2: unknown member id for insert"},
      {list({{"op", "insert"}, {"collection", "payments"}}), "write 2: missing member record"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", "[]"}}), "write 2: Expected JSON object"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", Json::object()}}), "write 2: the record has no fields"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", {{"amount", 1}}}}),
       "write 2: an inserted record needs its id as a string"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", {{"id", 9}}}}),
       "write 2: an inserted record needs its id as a string"},
      {list({{"op", "update"}, {"collection", "payments"}, {"id", "p1"}, {"record", {{"id", "p7"}}}}),
       "write 2: the record's id differs from the row's id"},
      // The id rule goes by the column a key names, whatever its case.
      {list({{"op", "update"}, {"collection", "payments"}, {"id", "p1"}, {"record", {{"ID", "p7"}}}}),
       "write 2: the record's id differs from the row's id"},
      {list({{"op", "update"}, {"collection", "payments"}, {"id", "p1"}, {"record", {{"Id", 7}}}}),
       "write 2: the record's id differs from the row's id"},
      {list({{"op", "update"}, {"collection", "payments"}, {"id", "p1"}, {"record", {{"id", "p1"}, {"ID", "p7"}}}}),
       "write 2: the record names the column id twice"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", {{"id", "p2"}, {"ID", "p3"}}}}),
       "write 2: the record names the column id twice"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", {{"ID", 2}}}}),
       "write 2: an inserted record needs its id as a string"},
      {list({{"op", "update"}, {"collection", "payments"}, {"id", "p1"}, {"record", {{"notes", "a"}, {"Notes", "b"}}}}),
       "write 2: the record names the column notes twice"},
      // Refused by the database or by the row's absence: the earlier writes are rolled back.
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", {{"id", "p2"}, {"amount; DROP TABLE payments", 1}}}}),
       "write 2: table payments has no column named amount; DROP TABLE payments"},
      {list({{"op", "update"}, {"collection", "appointments"}, {"id", "a1"}, {"record", {{"colour", "red"}}}}),
       "write 2: no such column: colour"},
      {list(payment("p1", "a1", 5)), "write 2: UNIQUE constraint failed: payments.id"},
      {list(payment("p2", "nowhere", 5)), "write 2: FOREIGN KEY constraint failed"},
      {list({{"op", "insert"}, {"collection", "payments"}, {"record", {{"id", "p2"}, {"appointment_id", "a1"}}}}),
       "write 2: NOT NULL constraint failed: payments.amount"},
      {list({{"op", "update"}, {"collection", "appointments"}, {"id", "a404"}, {"record", {{"status", "completed"}}}}),
       "write 2: not found: no row of appointments has the id a404"},
      {list({{"op", "delete"}, {"collection", "cash_transactions"}, {"id", "k404"}}),
       "write 2: not found: no row of cash_transactions has the id k404"},
      {list({{"op", "delete"}, {"collection", "customers"}, {"id", "c1"}}), "write 2: FOREIGN KEY constraint failed"},
      // The failing write need not be the last.
      {Json::array({payment("p1", "a1", 1), payment("p1", "a1", 2), good_update}).dump(),
       "write 1: UNIQUE constraint failed: payments.id"},
  };
  // Taken after the seeding and before the first case, so it holds only the seeded state.
  const std::string before = dump(db);
  for (const Case& c : cases) {
    Reply r = apply_text(c.json);
    // A failed expectation does not stop the loop, so the remaining cases still run; the list is
    // printed to tell which one failed.
    EXPECT_FALSE(r.ok) << c.json;
    EXPECT_EQ(r.error, c.error) << c.json;
  }
  EXPECT_EQ(dump(db), before) << "a refused batch leaves nothing behind";
  // The connection is usable afterwards: no transaction was left open.
  Reply r = apply(Json::array({payment("p1", "a1", 1500), good_update}));
  // These are the same two writes that open nearly every refused list, so p1 can be inserted here
  // only if each earlier insert of it was undone.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(sqlite(db, "SELECT count(*) FROM payments; SELECT status FROM appointments"), "1\ncompleted\n");
}
