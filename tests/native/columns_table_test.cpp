// The interface decodes rows from one table of each collection's columns and kinds
// (ui/core/columns.json). It must name exactly the columns of the real schema, with a kind
// that fits each column's declared type, or rows would be decoded wrongly or not at all.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "support.hpp"

using namespace sorvane::test;

namespace {

const std::filesystem::path kTable = std::filesystem::path(SORVANE_TEST_SOURCE_DIR) / "../../ui/core/columns.json";

// table -> column -> declared type, from the schema init_db creates; the barbers' work and the
// visits and the drawer kept by day are the database's own, kept from the rows, and no collections.
std::map<std::string, std::map<std::string, std::string>> schema_columns(const std::filesystem::path& db) {
  std::map<std::string, std::map<std::string, std::string>> tables;
  std::istringstream lines(sqlite(db,
      "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' AND m.name NOT IN ('barber_work_days', 'visit_days', 'drawer_days', 'service_months', 'customer_months', "
      "'barber_work_months', 'visit_months', 'service_years', 'debt_collection_days')"));
  std::string line;
  while (std::getline(lines, line)) {
    auto a = line.find('|');
    auto b = line.find('|', a + 1);
    tables[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
  }
  return tables;
}

}  // namespace

TEST(ColumnsTable, NamesEveryColumnOfTheSchemaWithAFittingKind) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  auto schema = schema_columns(db_path_for(home.path()));
  ASSERT_EQ(schema.size(), 26u);

  std::ifstream in(kTable);
  ASSERT_TRUE(in) << "cannot read " << kTable;
  Json table = Json::parse(in);
  ASSERT_TRUE(table.is_object());

  // Which declared types each kind may stand for.
  const std::map<std::string, std::set<std::string>> fits = {
      {"text", {"TEXT"}}, {"integer", {"INTEGER"}}, {"real", {"REAL"}}, {"flag", {"INTEGER"}}, {"list", {"TEXT"}}};

  std::set<std::string> listed;
  for (auto& [collection, columns] : table.items()) {
    listed.insert(collection);
    auto found = schema.find(collection);
    ASSERT_NE(found, schema.end()) << collection << " is not a table";
    std::set<std::string> named;
    for (auto& [column, kind] : columns.items()) {
      named.insert(column);
      auto declared = found->second.find(column);
      ASSERT_NE(declared, found->second.end()) << collection << "." << column << " is not a column";
      auto allowed = fits.find(kind["kind"].get<std::string>());
      ASSERT_NE(allowed, fits.end()) << collection << "." << column << ": unknown kind " << kind;
      EXPECT_TRUE(allowed->second.count(declared->second))
          << collection << "." << column << " is " << declared->second << ", listed as " << kind;
    }
    for (auto& [column, type] : found->second) {
      EXPECT_TRUE(named.count(column)) << collection << "." << column << " (" << type << ") is missing from the table";
    }
  }
  for (auto& [name, columns] : schema) EXPECT_TRUE(listed.count(name)) << name << " is missing from the table";
}

// The program's collections, which SQL alone may name and the full backup writes in this order,
// are the table's keys in the table's order: a collection added or moved on one side only fails here.
TEST(ColumnsTable, KeysAreTheProgramsCollectionsInTheirOrder) {
  std::ifstream in(kTable);
  ASSERT_TRUE(in) << "cannot read " << kTable;
  nlohmann::ordered_json table = nlohmann::ordered_json::parse(in);
  std::vector<std::string> keys;
  for (auto& [collection, columns] : table.items()) keys.push_back(collection);
  EXPECT_EQ(keys, std::vector<std::string>(std::begin(sorvane::kCollections), std::end(sorvane::kCollections)));
}

// A new file's tables are the table's, column by column in the table's order: the SQL type, NOT
// NULL, default and primary key that pragma_table_info reports, each UNIQUE column and each
// reference to another table.
TEST(ColumnsTable, ANewFileHasEachColumnWithTheTablesTypeDefaultAndKeys) {
  TempDir home;
  Devhost host(home.path());
  ASSERT_TRUE(host.call("init_db").ok);
  const auto db = db_path_for(home.path());

  std::ifstream in(kTable);
  ASSERT_TRUE(in) << "cannot read " << kTable;
  nlohmann::ordered_json table = nlohmann::ordered_json::parse(in);
  for (auto& [collection, columns] : table.items()) {
    std::string expected, unique, references;
    for (auto& [column, facts] : columns.items()) {
      expected += column + "|" + facts.value("type", "") + "|" + (facts.value("notNull", false) ? "1" : "0") + "|" +
                  facts.value("default", "") + "|" + (facts.value("primaryKey", false) ? "1" : "0") + "\n";
      if (facts.value("unique", false)) unique += column + "\n";
      if (facts.contains("references")) references += column + "|" + facts["references"].get<std::string>() + "\n";
    }
    EXPECT_EQ(sqlite(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" + collection +
                             "') ORDER BY cid"),
              expected)
        << collection;
    EXPECT_EQ(sqlite(db, "SELECT ii.name FROM pragma_index_list('" + collection +
                             "') il, pragma_index_info(il.name) ii WHERE il.origin = 'u' ORDER BY ii.cid"),
              unique)
        << collection;
    EXPECT_EQ(sqlite(db, "SELECT \"from\" || '|' || \"table\" || '(' || \"to\" || ')' FROM pragma_foreign_key_list('" +
                             collection + "') f ORDER BY (SELECT cid FROM pragma_table_info('" + collection +
                             "') WHERE name = f.\"from\")"),
              references)
        << collection;
  }
}

// The build makes the C++ table from the file with tools/columns_table, which stops it on a table of
// the wrong shape, naming the column: a misspelt fact would otherwise be dropped without a word.
TEST(ColumnsTable, AMisshapenTableStopsTheBuildWithTheColumnAtFault) {
  TempDir dir;
  const auto file = dir.path() / "columns.json";
  const auto out = dir.path() / "columns_table.cpp";
  struct Case {
    const char* table;
    const char* refusal;  // empty: the table is made
  };
  const Case cases[] = {
      {R"({"t": {"a": {"kind": "flag", "type": "INTEGER", "notNull": true, "default": "0"}}})", ""},
      {R"({"t": {"a": {"type": "TEXT"}}})", "t.a: kind must be one of"},
      {R"({"t": {"a": {"kind": "boolean", "type": "INTEGER"}}})", "t.a: kind must be one of"},
      {R"({"t": {"a": {"kind": "flag", "type": "BOOL"}}})", "t.a: type must be TEXT, INTEGER or REAL"},
      {R"({"t": {"a": {"kind": "text", "type": "TEXT", "notnull": true}}})", "t.a: unknown fact notnull"},
      {R"({"t": {"a": {"kind": "text", "type": "TEXT", "notNull": "yes"}}})", "t.a: notNull is not true or false"},
      {R"({"t": {"a": {"kind": "text", "type": "TEXT", "default": "'a\"b'"}}})", "t.a: default holds a quote"},
      {R"({"t": {"A-b": {"kind": "text", "type": "TEXT"}}})", "t.A-b: not a plain column name"},
      {R"({"t": {}})", "t has no columns"},
      {R"({"t": {"a": )", "parse error"},
  };
  for (const Case& c : cases) {
    std::ofstream(file) << c.table;
    std::filesystem::remove(out);
    int status = -1;
    std::string said = run(std::string(SORVANE_COLUMNS_TABLE) + " " + shell_quote(file.string()) + " " +
                               shell_quote(out.string()) + " 2>&1",
                           &status);
    if (std::string(c.refusal).empty()) {
      EXPECT_EQ(status, 0) << c.table << ": " << said;
      EXPECT_TRUE(std::filesystem::exists(out)) << c.table;
    } else {
      EXPECT_NE(status, 0) << c.table;
      EXPECT_NE(said.find(c.refusal), std::string::npos) << c.table << ": " << said;
      EXPECT_FALSE(std::filesystem::exists(out)) << c.table;
    }
  }
}
