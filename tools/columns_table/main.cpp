// columns-table COLUMNS_JSON OUT_CPP: writes the schema's one table (ui/core/columns.json) as C++
// data for db/collections.hpp: each collection with its columns in the file's order, and each
// column's kind, SQL type, NOT NULL, default and keys. A table that is not of that shape stops the
// build with the column at fault.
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

// A C++ literal of a text without quotes or backslashes (the only ones the table holds).
std::string literal(const Json& facts, const char* key, const std::string& where) {
  if (!facts.contains(key)) return "nullptr";
  if (!facts[key].is_string()) throw std::runtime_error(where + ": " + key + " is not a text");
  std::string text = facts[key].get<std::string>();
  if (text.find_first_of("\"\\\n") != std::string::npos)
    throw std::runtime_error(where + ": " + key + " holds a quote, a backslash or a line break");
  return "\"" + text + "\"";
}

std::string flag(const Json& facts, const char* key, const std::string& where) {
  if (!facts.contains(key)) return "false";
  if (!facts[key].is_boolean()) throw std::runtime_error(where + ": " + key + " is not true or false");
  return facts[key].get<bool>() ? "true" : "false";
}

std::string generate(const Json& table) {
  if (!table.is_object() || table.empty()) throw std::runtime_error("the table is not an object of collections");
  std::ostringstream arrays, tables, names;
  for (const auto& [collection, columns] : table.items()) {
    if (!plain_name(collection)) throw std::runtime_error("collection name " + collection);
    if (!columns.is_object() || columns.empty()) throw std::runtime_error(collection + " has no columns");
    arrays << "const ColumnFacts k_" << collection << "[] = {\n";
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
      arrays << "    {\"" << column << "\", " << literal(facts, "kind", where) << ", " << literal(facts, "type", where)
             << ", " << flag(facts, "notNull", where) << ", " << literal(facts, "default", where) << ", "
             << flag(facts, "primaryKey", where) << ", " << flag(facts, "unique", where) << ", "
             << literal(facts, "references", where) << "},\n";
    }
    arrays << "};\n";
    tables << "    {\"" << collection << "\", k_" << collection << "},\n";
    names << "    \"" << collection << "\",\n";
  }
  std::ostringstream out;
  out << "// Generated from ui/core/columns.json by tools/columns_table: edit the table, not this file.\n"
         "#include \"db/collections.hpp\"\n\nnamespace sorvane {\nnamespace {\n\n"
      << arrays.str() << "\nconst TableColumns kTableList[] = {\n" << tables.str()
      << "};\n\nconst char* const kCollectionNames[] = {\n" << names.str()
      << "};\n\n}  // namespace\n\n"
         "const std::span<const TableColumns> kTables(kTableList);\n"
         "const std::span<const char* const> kCollections(kCollectionNames);\n\n"
         "}  // namespace sorvane\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: columns-table COLUMNS_JSON OUT_CPP\n";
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
