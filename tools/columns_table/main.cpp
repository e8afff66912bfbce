// columns-table COLUMNS_JSON OUT_INC: writes the schema's one table (ui/core/columns.json) as
// constant C++ data that db/collections.hpp includes: each collection with its columns in the file's
// order, and each column's kind and its definition in SQL (its type, then PRIMARY KEY, NOT NULL,
// UNIQUE, DEFAULT and REFERENCES as the table gives them), the very text a new file's CREATE TABLE
// and an older file's ADD COLUMN use. A table that is not of that shape stops the build with the
// column at fault.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

const std::set<std::string> kKinds = {"text", "integer", "real", "flag", "list"};
const std::set<std::string> kTypes = {"TEXT", "INTEGER", "REAL"};
const std::set<std::string> kFacts = {"kind", "type", "notNull", "default", "primaryKey", "unique", "references"};

bool plain_name(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// A text fact without quotes, backslashes or line breaks (the only ones the table holds), or empty
// when the column has none.
std::string text(const Json& facts, const char* key, const std::string& where) {
  if (!facts.contains(key)) return "";
  if (!facts[key].is_string()) throw std::runtime_error(where + ": " + key + " is not a text");
  std::string text = facts[key].get<std::string>();
  if (text.find_first_of("\"\\\n") != std::string::npos)
    throw std::runtime_error(where + ": " + key + " holds a quote, a backslash or a line break");
  return text;
}

bool flag(const Json& facts, const char* key, const std::string& where) {
  if (!facts.contains(key)) return false;
  if (!facts[key].is_boolean()) throw std::runtime_error(where + ": " + key + " is not true or false");
  return facts[key].get<bool>();
}

// "REAL NOT NULL DEFAULT 0": what follows the column's name where it is made.
std::string definition(const Json& facts, const std::string& where) {
  std::string sql = text(facts, "type", where);
  if (flag(facts, "primaryKey", where)) sql += " PRIMARY KEY";
  if (flag(facts, "notNull", where)) sql += " NOT NULL";
  if (flag(facts, "unique", where)) sql += " UNIQUE";
  if (std::string dflt = text(facts, "default", where); !dflt.empty()) sql += " DEFAULT " + dflt;
  if (std::string ref = text(facts, "references", where); !ref.empty()) sql += " REFERENCES " + ref;
  return sql;
}

std::string generate(const Json& table) {
  if (!table.is_object() || table.empty()) throw std::runtime_error("the table is not an object of collections");
  std::ostringstream arrays, tables, names;
  for (const auto& [collection, columns] : table.items()) {
    if (!plain_name(collection)) throw std::runtime_error("collection name " + collection);
    if (!columns.is_object() || columns.empty()) throw std::runtime_error(collection + " has no columns");
    arrays << "inline constexpr ColumnFacts k_" << collection << "[] = {\n";
    for (const auto& [column, facts] : columns.items()) {
      const std::string where = collection + "." + column;
      if (!plain_name(column)) throw std::runtime_error(where + ": not a plain column name");
      if (!facts.is_object()) throw std::runtime_error(where + " is not an object");
      for (const auto& [key, value] : facts.items())
        if (!kFacts.count(key)) throw std::runtime_error(where + ": unknown fact " + key);
      if (!facts.contains("kind") || !facts["kind"].is_string() || !kKinds.count(facts["kind"].get<std::string>()))
        throw std::runtime_error(where + ": kind must be one of text, integer, real, flag, list");
      if (!facts.contains("type") || !facts["type"].is_string() || !kTypes.count(facts["type"].get<std::string>()))
        throw std::runtime_error(where + ": type must be TEXT, INTEGER or REAL");
      arrays << "    {\"" << column << "\", \"" << text(facts, "kind", where) << "\", \"" << definition(facts, where)
             << "\"},\n";
    }
    arrays << "};\n";
    tables << "    {\"" << collection << "\", k_" << collection << "},\n";
    names << "    \"" << collection << "\",\n";
  }
  std::ostringstream out;
  out << "// Generated from ui/core/columns.json by tools/columns_table: edit the table, not this file.\n"
         "// Included by db/collections.hpp, after the shapes it fills.\n\n"
         "namespace sorvane::column_table {\n\n"
      << arrays.str() << "\ninline constexpr TableColumns kTableList[] = {\n" << tables.str()
      << "};\n\ninline constexpr const char* kCollectionNames[] = {\n" << names.str()
      << "};\n\n}  // namespace sorvane::column_table\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: columns-table COLUMNS_JSON OUT_INC\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error("cannot read the table");
    std::string text = generate(Json::parse(in));
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
