// Building the SQL of select_rows and sum_rows.
#include "db/query_builder.hpp"

#include "db/binding.hpp"
#include "db/collections.hpp"
#include "db/money_rules.hpp"
#include "db/record_columns.hpp"

#include <algorithm>
#include <array>
#include <optional>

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

// The table a query's rows are joined to by its id, and that table's columns.
struct Joined {
  std::string table;
  std::vector<std::string> columns;
};

// A column as the query named it: its SQL reference and the key it answers under.
struct ColumnRef {
  std::string sql;
  std::string key;
};

constexpr size_t kMaxExpressionNodes = 64;

class Builder {
 public:
  Builder(const std::vector<std::string>& columns, BuiltQuery& out, const ColumnsOf& columns_of, bool nested = false)
      : columns_(columns), out_(out), columns_of_(columns_of), nested_(nested) {}

  // With a join, every column is named with its table, and the joined table's columns are
  // named "table.column" by the query.
  void join(std::string table, const Joined* joined) {
    table_ = std::move(table);
    joined_ = joined;
  }

  // The table the query reads (before any join), for the rules that name it.
  void on(std::string table) { table_ = std::move(table); }

  // The first refusal met so far; the fragments built after one are not used.
  bool failed() const { return !error_.empty(); }
  Status failure() const { return Status::failure(error_); }

  // The table's spelling of a column named by the query, or the error for `what`.
  std::optional<ColumnRef> column(const Json& name, const std::string& what, size_t index) {
    if (!name.is_string()) {
      error_ = numbered(what, index, "a column is named by a string, found " + std::string(name.type_name()));
      return std::nullopt;
    }
    const std::string& text = name.get_ref<const std::string&>();
    if (joined_) {
      std::string prefix = joined_->table + ".";
      if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0) {
        if (const std::string* found = find_column(joined_->columns, std::string_view(text).substr(prefix.size())))
          return ColumnRef{prefix + *found, prefix + *found};
        error_ = numbered(what, index, "no such column: " + text);
        return std::nullopt;
      }
    }
    const std::string* found = find_column(columns_, text);
    if (!found) {
      error_ = numbered(what, index, "no such column: " + text);
      return std::nullopt;
    }
    return ColumnRef{joined_ ? table_ + "." + *found : *found, *found};
  }

  // A column's reference answering under its own key: "t.c AS \"t.c\"" for a joined one.
  static std::string selected(const ColumnRef& c) {
    return c.sql == c.key && c.key.find('.') == std::string::npos ? c.sql : c.sql + " AS \"" + c.key + "\"";
  }

  // The SQL of a computed value: a column, a number (bound), or an operation on such values:
  // ["+"|"-"|"*"|"/", a, b], ["round", a] (to a whole number, halves up), ["max"|"min", a, b],
  // ["coalesce", a, b, ...], ["if", [a, comparison, b], then, else], and the rules of
  // db/money_rules.hpp by name (`kNamedRules`): ["visit_earned"].
  std::string expression(const Json& e, size_t& nodes) {
    if (++nodes > kMaxExpressionNodes) return fail("a value holds more than " + std::to_string(kMaxExpressionNodes) + " parts");
    if (e.is_string()) {
      std::optional<ColumnRef> c = column(e, "value", nodes - 1);
      return c ? c->sql : "";
    }
    if (e.is_number()) return placeholder(e);
    if (!e.is_array() || e.empty() || !e[0].is_string()) return fail("a value is a column, a number or [operation, ...]");
    const std::string& op = e[0].get_ref<const std::string&>();
    auto args = [&](size_t from) {
      std::vector<std::string> out;
      for (size_t i = from; i < e.size() && !failed(); ++i) out.push_back(expression(e[i], nodes));
      return out;
    };
    auto arity = [&](size_t n) { return e.size() == n + 1 ? true : (fail(op + " takes " + std::to_string(n) + " values"), false); };
    if (op == "+" || op == "-" || op == "*" || op == "/") {
      if (!arity(2)) return "";
      std::vector<std::string> v = args(1);
      // Division in real numbers: 7 / 2 is 3.5, never the integers' 3.
      return failed() ? "" : "(" + v[0] + (op == "/" ? " * 1.0 / " : " " + op + " ") + v[1] + ")";
    }
    if (op == "round") {
      if (!arity(1)) return "";
      std::vector<std::string> v = args(1);
      if (failed()) return "";
      static const std::string kHalfUp = SORVANE_HALF_UP("\x1f");
      return rule_sql(kHalfUp, "(" + v[0] + ")");
    }
    for (const NamedRule& rule : kNamedRules) {
      if (op != rule.name) continue;
      if (!arity(0)) return "";
      if (table_ != rule.table && (!joined_ || joined_->table != rule.table))
        return fail(op + " is worked out on " + std::string(rule.table) + " or a read joined to it");
      return rule.sql;
    }
    if (op == "max" || op == "min") {
      if (!arity(2)) return "";
      std::vector<std::string> v = args(1);
      return failed() ? "" : op + "(" + v[0] + ", " + v[1] + ")";
    }
    if (op == "coalesce") {
      if (e.size() < 3) return fail("coalesce takes two values or more");
      std::vector<std::string> v = args(1);
      if (failed()) return "";
      std::string sql = "coalesce(";
      for (size_t i = 0; i < v.size(); ++i) sql.append(i ? ", " : "").append(v[i]);
      return sql + ")";
    }
    if (op == "if") {
      if (!arity(3)) return "";
      const Json& test = e[1];
      static constexpr std::array<std::string_view, 6> kComparisons = {"=", "!=", "<", "<=", ">", ">="};
      if (!test.is_array() || test.size() != 3 || !test[1].is_string() ||
          std::find(kComparisons.begin(), kComparisons.end(), test[1].get_ref<const std::string&>()) == kComparisons.end())
        return fail("if tests [value, comparison, value]");
      std::string left = expression(test[0], nodes);
      std::string right = failed() ? "" : expression(test[2], nodes);
      std::vector<std::string> v = failed() ? std::vector<std::string>{} : args(2);
      if (failed()) return "";
      return "(CASE WHEN " + left + " " + test[1].get<std::string>() + " " + right + " THEN " + v[0] + " ELSE " + v[1] + " END)";
    }
    return fail("unknown operation: " + op);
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
      std::optional<ColumnRef> col = column(c[0], "condition", i);
      if (!col) return "";
      sql.append(i ? " AND " : " WHERE ").append(col->sql).append(op->sql);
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
    static const Json kId = "id";
    auto column = read.find("column");
    std::optional<ColumnRef> key = inner.column(column == read.end() ? kId : *column, "read column", 0);
    if (!key) return fail(inner.error_);
    std::string where = inner.where(read);
    if (inner.failed()) return fail(inner.error_);
    return "(SELECT " + key->sql + " FROM " + name + where + ")";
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
      std::optional<ColumnRef> col = column(term[0], "order", i);
      if (!col) return "";
      if (term[1] == "asc") direction = " ASC";
      else if (term[1] == "desc") direction = " DESC";
      else return fail(numbered("order", i, "direction must be asc or desc"));
      sql.append(i ? ", " : " ORDER BY ").append(col->sql).append(direction);
    }
    if (!sql.empty()) sql.append(joined_ ? ", " + table_ + ".rowid" : ", rowid").append(direction);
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
  bool column_list(const Json& query, const char* key, std::vector<ColumnRef>& out) {
    auto it = query.find(key);
    if (it == query.end()) return true;
    if (!it->is_array()) {
      error_ = std::string(key) + " must be a list of columns";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      std::optional<ColumnRef> col = column((*it)[i], key, i);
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
  std::string table_;
  const Joined* joined_ = nullptr;
  std::string error_;
};

Status check_members(const Json& query, std::initializer_list<std::string_view> allowed) {
  for (auto it = query.begin(); it != query.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      return Status::failure("unknown query member: " + it.key());
  return Status::success();
}

// The join of a query's rows to another allowed table by that table's id:
// {"collection":C, "on":K} joins C's row whose id is the row's K; with "first":true the query's
// own rows are read first, each then finding its row of C (a plan for when most of C matches).
Status read_join(const Json& query, std::string_view table, const std::vector<std::string>& columns,
                 const ColumnsOf& columns_of, Joined& joined, std::string& sql) {
  const Json& join = query.at("join");
  if (!join.is_object()) return Status::failure("join must be {collection, on}");
  for (auto it = join.begin(); it != join.end(); ++it)
    if (it.key() != "collection" && it.key() != "on" && it.key() != "first")
      return Status::failure("unknown join member: " + it.key());
  auto collection = join.find("collection");
  auto on = join.find("on");
  if (collection == join.end() || !collection->is_string() || on == join.end() || !on->is_string())
    return Status::failure("join must be {collection, on}");
  auto first = join.find("first");
  if (first != join.end() && !first->is_boolean()) return Status::failure("join: first must be true or false");
  // SQLite keeps the tables of a CROSS JOIN in the order written.
  const bool rows_first = first != join.end() && first->get<bool>();
  const std::string& name = collection->get_ref<const std::string&>();
  if (Status allowed = check_collection(name); !allowed.ok()) return allowed;
  if (name == table) return Status::failure("a table is not joined to itself");
  joined.table = name;
  joined.columns = columns_of ? columns_of(name) : std::vector<std::string>{};
  const std::string* id = find_column(joined.columns, "id");
  if (!id) return Status::failure("no such table: " + name);
  const std::string* key = find_column(columns, on->get_ref<const std::string&>());
  if (!key) return Status::failure("join: no such column: " + on->get<std::string>());
  sql = (rows_first ? " CROSS JOIN " : " JOIN ") + name + " ON " + name + "." + *id + " = " + std::string(table) + "." + *key;
  return Status::success();
}

// A name a computed sum answers under: lower-case letters, digits and "_".
bool plain_name(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

Result<BuiltQuery> build_query(QueryKind kind, std::string_view table, const std::vector<std::string>& columns,
                               const Json& query, const ColumnsOf& columns_of) {
  if (!query.is_object()) return Status::failure("Expected JSON object");
  if (columns.empty()) return Status::failure("no such table: " + std::string(table));
  Status members = kind == QueryKind::Select ? check_members(query, {"columns", "join", "where", "order", "limit", "offset"})
                                             : check_members(query, {"join", "where", "group", "sum", "count"});
  if (!members.ok()) return members;
  BuiltQuery out;
  Builder b(columns, out, columns_of);
  b.on(std::string(table));
  Joined joined;
  std::string from = " FROM " + std::string(table);
  if (query.contains("join")) {
    std::string join;
    if (Status done = read_join(query, table, columns, columns_of, joined, join); !done.ok()) return done;
    from += join;
    b.join(std::string(table), &joined);
  }
  std::string where = b.where(query);
  if (b.failed()) return b.failure();

  if (kind == QueryKind::Select) {
    std::string order = b.order(query);
    if (b.failed()) return b.failure();
    std::string limit = b.limit(query);
    if (b.failed()) return b.failure();
    std::string select = joined.table.empty() ? "*" : std::string(table) + ".*";
    if (query.contains("columns")) {
      std::vector<ColumnRef> chosen;
      if (!b.column_list(query, "columns", chosen)) return b.failure();
      if (chosen.empty()) return Status::failure("columns must name at least one column");
      select.clear();
      for (const ColumnRef& c : chosen) select.append(select.empty() ? "" : ", ").append(Builder::selected(c));
    }
    out.sql = "SELECT " + select + from + where + order + limit;
    return out;
  }

  std::vector<ColumnRef> group;
  if (!b.column_list(query, "group", group)) return b.failure();
  // Each sum is a column, or {"as": name, "value": a computed value} answering as sum_{name}.
  std::vector<std::pair<std::string, std::string>> sums;  // the summed SQL, the answer's name
  if (auto it = query.find("sum"); it != query.end()) {
    if (!it->is_array()) return Status::failure("sum must be a list of columns");
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& s = (*it)[i];
      if (!s.is_object()) {
        std::optional<ColumnRef> col = b.column(s, "sum", i);
        if (!col) return b.failure();
        sums.emplace_back(col->sql, col->key);
        continue;
      }
      auto as = s.find("as");
      auto value = s.find("value");
      if (s.size() != 2 || as == s.end() || value == s.end() || !as->is_string() || !plain_name(as->get<std::string>()))
        return Status::failure(numbered("sum", i, "a computed sum is {\"as\": name of a-z, 0-9 and _, \"value\": ...}"));
      size_t nodes = 0;
      std::string sql = b.expression(*value, nodes);
      if (b.failed()) return Status::failure(numbered("sum", i, b.failure().message()));
      sums.emplace_back(sql, as->get<std::string>());
    }
    // The answer holds one value per name: a second sum under a name would replace the first.
    for (size_t i = 0; i < sums.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (sums[j].second == sums[i].second)
          return Status::failure(numbered("sum", i, "sum_" + sums[i].second + " is given twice"));
  }
  if (out.params.size() > kMaxWhereValues)
    return Status::failure("the query holds more than " + std::to_string(kMaxWhereValues) + " values");
  bool count = false;
  if (auto it = query.find("count"); it != query.end()) {
    if (!it->is_boolean()) return Status::failure("count must be true or false");
    count = it->get<bool>();
  }
  if (sums.empty() && !count) return Status::failure("nothing to compute: give sum or count");
  std::string select, by;
  for (const ColumnRef& g : group) {
    select.append(select.empty() ? "" : ", ").append(Builder::selected(g));
    by.append(by.empty() ? "" : ", ").append(g.sql);
  }
  // A sum of no rows is 0; sums of integers stay integers; a value that is no number counts as 0.
  for (const auto& [sql, name] : sums)
    select.append(select.empty() ? "" : ", ")
        .append("coalesce(sum(" + rule_sql(SORVANE_NUMBER("\x1f"), sql) + "), 0) AS \"sum_" + name + "\"");
  if (count) select.append(select.empty() ? "" : ", ").append("count(*) AS count");
  out.sql = "SELECT " + select + from + where;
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
