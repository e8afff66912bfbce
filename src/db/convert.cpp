// Value conversion and statement building for the collection store.
#include "db/convert.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

namespace sorvane {

// The written size must match the names: one more would not compile, and one fewer would leave a
// null pointer that is_allowed_collection would compare with.
const char* const kCollections[26] = {
    "users",          "barbers",          "service_categories", "services",
    "customers",      "appointments",     "appointment_services", "payments",
    "currencies",     "exchange_rates",   "daily_closings",     "application_settings",
    "expense_categories", "expenses",     "advances",           "advance_installments",
    "activity_log",   "packages",         "package_items",      "debts",
    "payables",       "cash_transactions", "partners",          "attendance",
    "pay_adjustments", "leaves",
};

bool is_allowed_collection(std::string_view name) {
  // The comparison is case-sensitive, so "Users" is refused although SQLite itself would find the
  // table under that name.
  for (const char* c : kCollections)
    if (name == c) return true;
  return false;
}

std::string check_collection(std::string_view name) {
  if (is_allowed_collection(name)) return "";
  return "Collection not allowed: " + echoed(name);
}

ParsedJson parse_json(std::string_view text) {
  ParsedJson result;
  // Nesting is measured on the raw text first, so input that is too deep is turned down before
  // Json::parse builds anything from it.
  if (result.error = json_nesting_error(text); !result.ok()) return result;
  try {
    result.value = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    result.error = reader_message(e);
  }
  return result;
}

ParsedJson parse_record(std::string_view text) {
  ParsedJson result = parse_json(text);
  // Valid JSON such as [1] or 5 is refused here, because record_columns and bind_record work by
  // member name. The parsed value stays in the result beside the error, so ok() has to be tested
  // first.
  if (result.ok() && !result.value.is_object()) result.error = "Expected JSON object";
  return result;
}

int bind_json(sqlite3_stmt* stmt, int index, const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return sqlite3_bind_int64(stmt, index, value.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
      return sqlite3_bind_int64(stmt, index, value.get<long long>());
    case Json::value_t::number_unsigned: {
      auto u = value.get<unsigned long long>();
      // Only values above LLONG_MAX take the double path: 42 held as unsigned is still bound as an
      // integer.
      if (u <= static_cast<unsigned long long>(LLONG_MAX))
        return sqlite3_bind_int64(stmt, index, static_cast<long long>(u));
      return sqlite3_bind_double(stmt, index, static_cast<double>(u));
    }
    case Json::value_t::number_float:
      return sqlite3_bind_double(stmt, index, value.get<double>());
    case Json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      // SQLite keeps only the pointer into the JSON value, so the record must not change or go
      // away before the step.
      return sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    case Json::value_t::array:
    case Json::value_t::object: {
      std::string text = to_json_text(value);
      return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    }
    // JSON null lands here and is bound as SQL NULL.
    default:
      return sqlite3_bind_null(stmt, index);
  }
}

void append_cell(std::string& out, sqlite3_stmt* stmt, int column) {
  // The choice follows the type of the value stored in this row, not the column's declared type,
  // so one column can give a number in one row and a string in the next.
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      append_json_int(out, sqlite3_column_int64(stmt, column));
      break;
    case SQLITE_FLOAT:
      append_json_double(out, sqlite3_column_double(stmt, column));
      break;
    case SQLITE_TEXT: {
      // The text is fetched before its length, so that the byte count is that of the UTF-8 form. A
      // null pointer here, as when memory runs out, is written as JSON null.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      int bytes = sqlite3_column_bytes(stmt, column);
      if (!text) {
        out.append("null");
      } else {
        append_json_string(out, std::string_view(text, static_cast<size_t>(bytes)));
      }
      break;
    }
    case SQLITE_BLOB: {
      static const char* hex = "0123456789abcdef";
      const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
      int bytes = sqlite3_column_bytes(stmt, column);
      // Each byte becomes two lowercase hex digits: 0x1F 0xA0 gives "1fa0". An empty blob has a
      // null data pointer and gives an empty string. Nothing marks the result as a blob, so
      // bind_json would store it again as text.
      out.push_back('"');
      for (int i = 0; i < bytes && data; ++i) {
        out.push_back(hex[data[i] >> 4]);
        out.push_back(hex[data[i] & 0xF]);
      }
      out.push_back('"');
      break;
    }
    default:
      out.append("null");
  }
}

// Works out the order and the escaped names once per statement, so that append_row only has to
// copy them for each row. Columns named b, a, b end up as a from index 1 and b from index 2; the
// sort must be stable, or the last b could not be told from the first.
RowWriter::RowWriter(sqlite3_stmt* stmt) : stmt_(stmt) {
  int count = sqlite3_column_count(stmt);
  std::vector<std::pair<std::string, int>> named;
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    named.emplace_back(name ? name : "", i);
  }
  // Sort by name, keeping the last column of each name.
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < named.size(); ++i) {
    if (i + 1 < named.size() && named[i + 1].first == named[i].first) continue;
    std::string key;
    append_json_string(key, named[i].first);
    key.push_back(':');
    columns_.emplace_back(std::move(key), named[i].second);
  }
}

// Reads the row the statement stands on, so the last step must have returned SQLITE_ROW, and the
// statement must outlive the writer.
void RowWriter::append_row(std::string& out) const {
  out.push_back('{');
  bool first = true;
  for (const auto& [key, index] : columns_) {
    if (!first) out.push_back(',');
    first = false;
    out.append(key);
    append_cell(out, stmt_, index);
  }
  out.push_back('}');
}

// Appends the remaining rows to `out` as one JSON array. expected_rows serves only to reserve
// memory, so a wrong count does not change the text. On failure `out` keeps an unclosed array and
// rows_written is left untouched, so the caller must discard what was appended.
std::string collect_rows(const Connection& db, sqlite3_stmt* stmt, std::string& out, std::int64_t expected_rows,
                         std::int64_t* rows_written, ProgressReport* progress) {
  constexpr std::int64_t kSample = 64;
  RowWriter writer(stmt);
  const size_t start = out.size();
  out.push_back('[');
  std::int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows > 0) out.push_back(',');
    writer.append_row(out);
    if (progress) progress->advance(static_cast<std::uint64_t>(rows + 1));
    // Equality makes this run once, at row 64. If those rows took 6400 bytes, per_row is 101; with
    // 1064 rows expected, room for 1000 more is reserved as 101 * 1000 * 9 / 8 = 113625 bytes.
    if (++rows == kSample && expected_rows > kSample) {
      // The rest sized like the first rows, with an eighth to spare.
      const size_t per_row = (out.size() - start) / kSample + 1;
      out.reserve(out.size() + per_row * static_cast<size_t>(expected_rows - kSample) * 9 / 8);
    }
  }
  if (rc != SQLITE_DONE) return db.error();
  out.push_back(']');
  if (rows_written) *rows_written = rows;
  return "";
}

std::vector<std::string> table_columns(const Connection& db, std::string_view table) {
  std::vector<std::string> columns;
  std::string error;
  Statement stmt = db.prepare("SELECT name FROM pragma_table_info(?1)", &error);
  if (!stmt) return columns;
  sqlite3_bind_text(stmt.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    if (name) columns.emplace_back(name);
  }
  return columns;
}

namespace {

// Folds only ASCII letters, as SQLite does for column names: "ID" equals "id", while letters
// outside ASCII must match byte for byte.
bool same_column_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The pointer leads into `existing`, so it holds only while that vector lives unchanged; null
// means no such column.
const std::string* find_column(const std::vector<std::string>& existing, std::string_view name) {
  auto found = std::find_if(existing.begin(), existing.end(),
                            [&](const std::string& c) { return same_column_name(c, name); });
  return found == existing.end() ? nullptr : &*found;
}

RecordColumns record_columns(const Connection& db, std::string_view table, const Json& record,
                             ColumnUse use) {
  // An empty record is settled without looking at the columns, so the database is not asked for
  // them.
  if (record.empty()) return record_columns(std::vector<std::string>(), table, record, use);
  return record_columns(table_columns(db, table), table, record, use);
}

// Pairs each member of the record with a column: keys[i] and columns[i] belong together. The keys
// point into `record`, which must outlive the result.
RecordColumns record_columns(const std::vector<std::string>& existing, std::string_view table,
                             const Json& record, ColumnUse use) {
  RecordColumns result;
  if (record.empty()) {
    // A filter without fields matches every row; a row written without any is refused.
    if (use != ColumnUse::Filter) result.error = kRecordWithoutFields;
    return result;
  }
  if (existing.empty()) {
    result.error = "no such table: " + std::string(table);
    return result;
  }
  for (auto it = record.begin(); it != record.end(); ++it) {
    const std::string& key = it.key();
    const std::string* found = find_column(existing, key);
    if (!found) {
      result.error = use == ColumnUse::Insert
                         ? "table " + std::string(table) + " has no column named " + echoed(key)
                         : "no such column: " + echoed(key);
      // Both lists are emptied, so a failed result never carries the columns matched before the
      // unknown one.
      result.keys.clear();
      result.columns.clear();
      return result;
    }
    result.keys.push_back(&key);
    // The table's own spelling is kept, not the record's, so the SQL built from this list contains
    // no text taken from the input.
    result.columns.push_back(*found);
  }
  return result;
}

// Names are joined in unquoted, so they must come from the table's description, as record_columns
// gives them. INSERT, table t and columns a, b give "INSERT INTO t (a, b) VALUES (?1, ?2)".
std::string insert_sql(std::string_view verb, std::string_view table, const std::vector<std::string>& columns) {
  std::string sql(verb);
  sql.append(" INTO ").append(table).append(" (");
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) sql.append(", ");
    sql.append(columns[i]);
  }
  sql.append(") VALUES (").append(numbered_placeholders(columns.size(), 0)).append(")");
  return sql;
}

// The offset skips parameters already numbered: count 3 with offset 2 gives "?3, ?4, ?5".
std::string numbered_placeholders(size_t count, size_t offset) {
  std::string out;
  for (size_t i = 1; i <= count; ++i) {
    if (i > 1) out.append(", ");
    out.push_back('?');
    out.append(std::to_string(offset + i));
  }
  return out;
}

// Columns a and b with offset 1 and separator ", " give "a = ?2, b = ?3"; the values must be bound
// in the same order.
std::string assignment_list(const std::vector<std::string>& columns, size_t offset,
                            std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(columns[i]);
    out.append(" = ?");
    out.append(std::to_string(offset + i + 1));
  }
  return out;
}

// Binds from parameter 1 upward, which fits SQL built with offset 0; other parameters have to come
// after these. `record` must be the one the columns were made from, since at() throws for a
// missing key. The first failing bind stops the loop and its code is returned.
int bind_record(sqlite3_stmt* stmt, const RecordColumns& columns, const Json& record) {
  for (size_t i = 0; i < columns.keys.size(); ++i) {
    int rc = bind_json(stmt, static_cast<int>(i + 1), record.at(*columns.keys[i]));
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

std::string execute(const Connection& db, sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  // The connection's message describes its latest failure, so it is read before anything else runs
  // on the connection.
  return rc == SQLITE_DONE ? "" : db.error();
}

}  // namespace sorvane
