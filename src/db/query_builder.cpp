// Building the SQL of select_rows and sum_rows.
#include "db/query_builder.hpp"

#include "db/binding.hpp"
#include "db/collections.hpp"
#include "db/record_columns.hpp"

#include <algorithm>
#include <array>

namespace sorvane {
namespace {

struct Operator {
  std::string_view name;
  std::string_view sql;
  enum { One, List, None } values;
};

constexpr std::array<Operator, 9> kOperators = {{
    {"=", " = ", Operator::One},
    {"!=", " != ", Operator::One},
    {"<", " < ", Operator::One},
    {"<=", " <= ", Operator::One},
    {">", " > ", Operator::One},
    {">=", " >= ", Operator::One},
    {"in", " IN ", Operator::List},
    {"is null", " IS NULL", Operator::None},
    {"is not null", " IS NOT NULL", Operator::None},
}};

bool is_scalar(const Json& v) { return v.is_string() || v.is_number() || v.is_boolean(); }

std::string numbered(const std::string& what, size_t index, const std::string& message) {
  return what + " " + std::to_string(index) + ": " + message;
}

class Builder {
 public:
  Builder(const std::vector<std::string>& columns, BuiltQuery& out, const ColumnsOf& columns_of, bool nested = false)
      : columns_(columns), out_(out), columns_of_(columns_of), nested_(nested) {}

  // The first refusal met so far; the fragments built after one are not used.
  bool failed() const { return !error_.empty(); }
  Status failure() const { return Status::failure(error_); }

  // The table's spelling of a column named by the query, or the error for `what`.
  const std::string* column(const Json& name, const std::string& what, size_t index) {
    if (!name.is_string()) {
      error_ = numbered(what, index, "a column is named by a string, found " + std::string(name.type_name()));
      return nullptr;
    }
    const std::string* found = find_column(columns_, name.get_ref<const std::string&>());
    if (!found) error_ = numbered(what, index, "no such column: " + name.get<std::string>());
    return found;
  }

  // " WHERE a >= ?1 AND b IN (?2, ?3)" or "".
  std::string where(const Json& query) {
    auto it = query.find("where");
    if (it == query.end()) return "";
    const Json& list = *it;
    if (!list.is_array()) return fail("where must be a list of conditions");
    if (list.size() > kMaxConditions) return fail("where holds more than " + std::to_string(kMaxConditions) + " conditions");
    std::string sql;
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      if (!c.is_array() || c.size() < 2 || c.size() > 3 || !c[1].is_string())
        return fail(numbered("condition", i, "expected [column, operator, value] or [column, \"is null\"]"));
      const std::string& name = c[1].get_ref<const std::string&>();
      auto op = std::find_if(kOperators.begin(), kOperators.end(), [&](const Operator& o) { return o.name == name; });
      if (op == kOperators.end()) return fail(numbered("condition", i, "unknown operator: " + name));
      const std::string* col = column(c[0], "condition", i);
      if (!col) return "";
      sql.append(i ? " AND " : " WHERE ").append(*col).append(op->sql);
      if (op->values == Operator::None) {
        if (c.size() != 2) return fail(numbered("condition", i, name + " takes no value"));
        continue;
      }
      if (c.size() != 3) return fail(numbered("condition", i, name + " takes one value"));
      const Json& value = c[2];
      if (op->values == Operator::One) {
        if (!is_scalar(value))
          return fail(numbered("condition", i, name + " needs a text, number or boolean (null is matched with is null)"));
        sql.append(placeholder(value));
        continue;
      }
      if (value.is_object()) {
        std::string inner = sub_read(value);
        if (failed()) return fail(numbered("condition", i, error_));
        sql.append(inner);
        continue;
      }
      if (!value.is_array() || value.empty() || !std::all_of(value.begin(), value.end(), is_scalar))
        return fail(numbered("condition", i, "in needs a non-empty list of texts, numbers or booleans, or a read"));
      sql.push_back('(');
      for (size_t k = 0; k < value.size(); ++k) sql.append(k ? ", " : "").append(placeholder(value[k]));
      sql.push_back(')');
    }
    if (out_.params.size() > kMaxWhereValues)
      return fail("where holds more than " + std::to_string(kMaxWhereValues) + " values");
    return sql;
  }

  // "(SELECT k FROM c WHERE ...)" of an in-condition's read: an allowed collection, one of its
  // own columns, and a where built by the same rules, binding into the same list.
  std::string sub_read(const Json& read) {
    if (nested_) return fail("a read inside a read is not allowed");
    for (auto it = read.begin(); it != read.end(); ++it)
      if (it.key() != "collection" && it.key() != "column" && it.key() != "where")
        return fail("unknown read member: " + it.key());
    auto collection = read.find("collection");
    if (collection == read.end() || !collection->is_string()) return fail("a read names its collection");
    const std::string& name = collection->get_ref<const std::string&>();
    if (Status allowed = check_collection(name); !allowed.ok()) return fail(allowed.message());
    std::vector<std::string> columns = columns_of_ ? columns_of_(name) : std::vector<std::string>{};
    if (columns.empty()) return fail("no such table: " + name);
    Builder inner(columns, out_, columns_of_, true);
    const std::string* key = nullptr;
    static const Json kId = "id";
    auto column = read.find("column");
    key = inner.column(column == read.end() ? kId : *column, "read column", 0);
    if (!key) return fail(inner.error_);
    std::string where = inner.where(read);
    if (inner.failed()) return fail(inner.error_);
    return "(SELECT " + *key + " FROM " + name + where + ")";
  }

  // " ORDER BY a ASC, b DESC, rowid DESC" or "": ties end in storage order, in the
  // direction of the last term, so pages of the same order never overlap.
  std::string order(const Json& query) {
    auto it = query.find("order");
    if (it == query.end()) return "";
    const Json& list = *it;
    if (!list.is_array()) return fail("order must be a list of [column, direction] pairs");
    std::string sql, direction;
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& term = list[i];
      if (!term.is_array() || term.size() != 2) return fail(numbered("order", i, "expected [column, direction]"));
      const std::string* col = column(term[0], "order", i);
      if (!col) return "";
      if (term[1] == "asc") direction = " ASC";
      else if (term[1] == "desc") direction = " DESC";
      else return fail(numbered("order", i, "direction must be asc or desc"));
      sql.append(i ? ", " : " ORDER BY ").append(*col).append(direction);
    }
    if (!sql.empty()) sql.append(", rowid").append(direction);
    return sql;
  }

  // " LIMIT ?n OFFSET ?m"; without a limit, one row past the cap (and `capped`).
  std::string limit(const Json& query) {
    auto limit = query.find("limit");
    auto offset = query.find("offset");
    if (limit != query.end() && !(whole(*limit) && limit->get<std::uint64_t>() <= kMaxQueryRows))
      return fail("limit must be a whole number from 0 to " + std::to_string(kMaxQueryRows));
    if (offset != query.end() && !(whole(*offset) && offset->get<std::uint64_t>() <= INT64_MAX))
      return fail("offset must be a whole number of zero or more");
    std::string sql = " LIMIT ";
    if (limit != query.end()) {
      sql.append(placeholder(*limit));
    } else {
      out_.capped = true;
      sql.append(std::to_string(kMaxQueryRows + 1));
    }
    if (offset != query.end()) sql.append(" OFFSET ").append(placeholder(*offset));
    return sql;
  }

  // The list of columns under `key` ("group", "sum"), each checked; false on an error.
  bool column_list(const Json& query, const char* key, std::vector<std::string>& out) {
    auto it = query.find(key);
    if (it == query.end()) return true;
    if (!it->is_array()) {
      error_ = std::string(key) + " must be a list of columns";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string* col = column((*it)[i], key, i);
      if (!col) return false;
      out.push_back(*col);
    }
    return true;
  }

 private:
  static bool whole(const Json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0);
  }
  std::string placeholder(const Json& value) {
    out_.params.push_back(&value);
    return "?" + std::to_string(out_.params.size());
  }
  std::string fail(std::string message) {
    error_ = std::move(message);
    return "";
  }

  const std::vector<std::string>& columns_;
  BuiltQuery& out_;
  const ColumnsOf& columns_of_;
  bool nested_;
  std::string error_;
};

Status check_members(const Json& query, std::initializer_list<std::string_view> allowed) {
  for (auto it = query.begin(); it != query.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      return Status::failure("unknown query member: " + it.key());
  return Status::success();
}

}  // namespace

Result<BuiltQuery> build_query(QueryKind kind, std::string_view table, const std::vector<std::string>& columns,
                               const Json& query, const ColumnsOf& columns_of) {
  if (!query.is_object()) return Status::failure("Expected JSON object");
  if (columns.empty()) return Status::failure("no such table: " + std::string(table));
  Status members = kind == QueryKind::Select ? check_members(query, {"columns", "where", "order", "limit", "offset"})
                                             : check_members(query, {"where", "group", "sum", "count"});
  if (!members.ok()) return members;
  BuiltQuery out;
  Builder b(columns, out, columns_of);
  std::string where = b.where(query);
  if (b.failed()) return b.failure();

  if (kind == QueryKind::Select) {
    std::string order = b.order(query);
    if (b.failed()) return b.failure();
    std::string limit = b.limit(query);
    if (b.failed()) return b.failure();
    std::string select = "*";
    if (query.contains("columns")) {
      std::vector<std::string> chosen;
      if (!b.column_list(query, "columns", chosen)) return b.failure();
      if (chosen.empty()) return Status::failure("columns must name at least one column");
      select.clear();
      for (const std::string& c : chosen) select.append(select.empty() ? "" : ", ").append(c);
    }
    out.sql = "SELECT " + select + " FROM " + std::string(table) + where + order + limit;
    return out;
  }

  std::vector<std::string> group, sums;
  if (!b.column_list(query, "group", group) || !b.column_list(query, "sum", sums)) return b.failure();
  bool count = false;
  if (auto it = query.find("count"); it != query.end()) {
    if (!it->is_boolean()) return Status::failure("count must be true or false");
    count = it->get<bool>();
  }
  if (sums.empty() && !count) return Status::failure("nothing to compute: give sum or count");
  std::string select, by;
  for (const std::string& g : group) {
    select.append(select.empty() ? "" : ", ").append(g);
    by.append(by.empty() ? "" : ", ").append(g);
  }
  // A sum of no rows is 0; sums of integers stay integers.
  for (const std::string& s : sums) select.append(select.empty() ? "" : ", ").append("coalesce(sum(" + s + "), 0) AS sum_" + s);
  if (count) select.append(select.empty() ? "" : ", ").append("count(*) AS count");
  out.sql = "SELECT " + select + " FROM " + std::string(table) + where;
  if (!by.empty()) {
    out.sql += " GROUP BY " + by + " ORDER BY " + by + " LIMIT " + std::to_string(kMaxQueryRows + 1);
    out.capped = true;
  }
  return out;
}

Status bind_query(sqlite3_stmt* stmt, const BuiltQuery& query) {
  for (size_t i = 0; i < query.params.size(); ++i)
    if (Status done = bind_json(stmt, static_cast<int>(i + 1), *query.params[i]); !done.ok()) return done;
  return Status::success();
}

}  // namespace sorvane
