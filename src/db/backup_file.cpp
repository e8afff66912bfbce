#include "db/backup_file.hpp"

#include "db/binding.hpp"
#include "db/collections.hpp"
#include "db/record_columns.hpp"
#include "db/record_writes.hpp"
#include "db/flat_row.hpp"
#include "db/json_scan.hpp"
#include "db/settings.hpp"
#include "util/pin_digest.hpp"
#include "util/text.hpp"

#include <unordered_map>

namespace sorvane {
namespace {

struct Member {
  std::string key;
  std::string_view value;
};

// Calls `each` with every member of the object at the start of `text`; false when the
// text is no object (or not one the scanner could walk) or `each` said stop.
template <typename Each>
bool walk_object(std::string_view text, const std::function<void(const char*)>& passed, Each each) {
  Scanner s(text, &passed);
  if (!s.take('{')) return false;
  if (s.take('}')) return s.at_end();
  while (true) {
    std::string_view key_text, value;
    if (s.peek() != '"' || !s.value(&key_text)) return false;
    Member member;
    try {
      member.key = Json::parse(key_text).get<std::string>();
    } catch (const Json::exception&) {
      return false;
    }
    if (!s.take(':') || !s.value(&value)) return false;
    member.value = value;
    if (!each(member)) return false;
    if (s.take(',')) continue;
    if (s.take('}')) break;
    return false;
  }
  return s.at_end();
}

// How a table's list was found.
enum class RowCheck { Plain, NotObject, NotJson, TooDeep, Refused };

// One field of a row as the judgement needs it.
struct Field {
  std::string_view key;
  bool null = false, text = false;
  std::string_view value{};  // a text's value, decoded
};

// Judges the rows of one table. Rows of the same keys in the same order share a shape,
// worked out once: which fields count (of keys given twice, the last, as the JSON reader
// keeps), the column each names, and whether that set of columns can be a row at all.
class RowJudge {
 public:
  explicit RowJudge(const TableFacts& facts) : facts_(facts) {}

  // "" when the restore takes the row; else why not.
  std::string judge(const std::vector<Field>& fields) {
    signature_.clear();
    for (const Field& f : fields) signature_.append(f.key).push_back('\0');
    auto found = shapes_.find(signature_);
    if (found == shapes_.end()) found = shapes_.emplace(signature_, shape_of(fields)).first;
    const Shape& shape = found->second;
    if (!shape.refusal.empty()) return shape.refusal;
    bool keyed = false;
    for (size_t i = 0; i < fields.size(); ++i) {
      const int column = shape.column_of[i];
      if (column < 0) continue;
      if (facts_.required[static_cast<size_t>(column)] && fields[i].null)
        return "ينقصه العمود «" + facts_.columns[static_cast<size_t>(column)] + "»";
      if (facts_.columns[static_cast<size_t>(column)] == facts_.key) {
        keyed = fields[i].text;
        // The rule of the write itself (key_text_fault).
        if (keyed && key_text_fault(fields[i].value) == KeyFault::Empty) return "معرّفه (" + facts_.key + ") فارغ";
        if (keyed && key_text_fault(fields[i].value) == KeyFault::Nul)
          return "في معرّفه (" + facts_.key + ") محرف NUL";
      }
    }
    if (!keyed) return "ليس له معرّف نصّي (" + facts_.key + ")";
    return "";
  }

 private:
  struct Shape {
    std::string refusal;
    std::vector<int> column_of;  // per field: its column, or -1 for a field that does not count
  };

  Shape shape_of(const std::vector<Field>& fields) const {
    Shape shape;
    shape.column_of.assign(fields.size(), -1);
    std::vector<bool> given(facts_.columns.size(), false);
    for (size_t i = 0; i < fields.size(); ++i) {
      bool later = false;
      for (size_t j = i + 1; j < fields.size() && !later; ++j) later = fields[j].key == fields[i].key;
      if (later) continue;
      const std::string* column = find_column(facts_.columns, fields[i].key);
      if (!column) {
        shape.refusal = "فيه عمود لا يعرفه الجدول: «" + echoed(fields[i].key) + "»";
        return shape;
      }
      const auto index = static_cast<size_t>(column - facts_.columns.data());
      if (given[index]) {
        shape.refusal = "يذكر العمود «" + *column + "» مرتين";
        return shape;
      }
      given[index] = true;
      shape.column_of[i] = static_cast<int>(index);
    }
    for (size_t c = 0; c < facts_.columns.size(); ++c)
      if (facts_.required[c] && !given[c] && facts_.columns[c] != facts_.key) {
        shape.refusal = "ينقصه العمود «" + facts_.columns[c] + "»";
        return shape;
      }
    return shape;
  }

  const TableFacts& facts_;
  std::string signature_;
  std::unordered_map<std::string, Shape> shapes_;
};

// Checks every element of the list `text`, each an object of valid JSON text no deeper than
// the rows may be, and judges it; `each` is told the plain rows' members (read_flat_row) or
// the text of any other row. Answers the first fault (with its row number in `*row` and
// the judge's reason in `*why`), or Plain when all were rows the restore takes.
template <typename Each>
RowCheck check_rows(std::string_view text, const std::function<void(const char*)>& passed, RowJudge& judge,
                    std::uint64_t* row, std::string* why, Each each) {
  Scanner s(text, &passed);
  std::vector<FlatMember> members;
  std::vector<Field> fields;
  if (!s.take('[')) return RowCheck::NotObject;
  if (s.take(']')) return s.at_end() ? RowCheck::Plain : RowCheck::NotJson;
  for (*row = 1;; ++*row) {
    if (s.peek() != '{') return RowCheck::NotObject;
    size_t count = 0;
    fields.clear();
    if (size_t taken = read_flat_row(s.rest(), members, &count); taken > 0) {
      for (size_t i = 0; i < count; ++i)
        fields.push_back({members[i].key, members[i].value.kind == FlatValue::Null, members[i].value.kind == FlatValue::Text,
                          members[i].value.text});
      if (!fields.empty()) *why = judge.judge(fields);
      if (!why->empty()) return RowCheck::Refused;
      each(&members, count, std::string_view());
      s.skip(taken);
    } else {
      std::string_view element;
      if (!s.value(&element) || !check_json(element).ok()) return RowCheck::NotJson;
      if (!json_nesting_error(element).empty()) return RowCheck::TooDeep;
      Json parsed = Json::parse(element);
      for (auto it = parsed.begin(); it != parsed.end(); ++it)
        fields.push_back({it.key(), it->is_null(), it->is_string(),
                          it->is_string() ? std::string_view(it->get_ref<const std::string&>()) : std::string_view()});
      if (!fields.empty()) *why = judge.judge(fields);
      if (!why->empty()) return RowCheck::Refused;
      each(nullptr, 0, element);
    }
    if (s.take(',')) continue;
    if (s.take(']')) break;
    return RowCheck::NotJson;
  }
  return s.at_end() ? RowCheck::Plain : RowCheck::NotJson;
}

std::optional<std::string> salon_name_of(std::string_view row_text) {
  try {
    Json row = Json::parse(row_text);
    const Json* key = row.contains("key") ? &row["key"] : nullptr;
    const Json* value = row.contains("value") ? &row["value"] : nullptr;
    if (!key || !value || *key != kSalonNameSetting || !value->is_string()) return std::nullopt;
    std::string name = trim_unicode_space(value->get<std::string>());
    if (name.empty()) return std::nullopt;
    return name;
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

// The same of a plain row: its last "key" and "value" members.
std::optional<std::string> salon_name_of(const std::vector<FlatMember>& members, size_t count) {
  const FlatValue* key = nullptr;
  const FlatValue* value = nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (members[i].key == "key") key = &members[i].value;
    if (members[i].key == "value") value = &members[i].value;
  }
  if (!key || !value || key->kind != FlatValue::Text || key->text != kSalonNameSetting || value->kind != FlatValue::Text)
    return std::nullopt;
  std::string name = trim_unicode_space(value->text);
  if (name.empty()) return std::nullopt;
  return name;
}

// Who of a backup's users could log in once it is restored: the login takes only active
// accounts and compares a PIN digest (or an older file's plain four-digit PIN); the owner is
// the one who can reach everything, the users page included.
class UserLogins {
 public:
  // A users row, its members as the restore stores them (the last of a key given twice, a
  // column named in any ASCII case); `{}`, which the restore skips, is no user.
  void add(const std::vector<FlatMember>& members, size_t count) {
    if (count == 0) return;
    Login login;
    for (size_t i = 0; i < count; ++i) take(login, members[i].key, members[i].value);
    keep(std::move(login));
  }
  void add(std::string_view row_text) {
    Login login;
    try {
      Json row = Json::parse(row_text);
      if (row.empty()) return;
      for (auto it = row.begin(); it != row.end(); ++it) {
        FlatValue value;
        const Json& v = *it;
        if (v.is_string()) value.kind = FlatValue::Text, value.text = v.get<std::string>();
        else if (v.is_boolean()) value.kind = FlatValue::Integer, value.integer = v.get<bool>() ? 1 : 0;
        else if (v.is_number_integer()) value.kind = FlatValue::Integer, value.integer = v.get<long long>();
        else if (v.is_number()) value.kind = FlatValue::Real, value.real = v.get<double>();
        take(login, it.key(), value);
      }
    } catch (const Json::exception&) {
      return;
    }
    keep(std::move(login));
  }

  // Why nobody could get in after the restore, or "" when the owner can.
  std::string lockout() const {
    if (logins_.empty()) return "لا يحوي أي مستخدمة، فلن يستطيع أحد الدخول بعد الاستعادة";
    bool anyone = false, owner = false;
    for (const auto& [id, login] : logins_) {
      anyone = anyone || login.active;
      owner = owner || (login.active && login.owner && login.checkable);
    }
    if (!anyone) return "كل المستخدمات فيه موقوفات، فلن يستطيع أحد الدخول بعد الاستعادة";
    if (!owner) return "لا يحوي مديرة فعّالة برمز دخول صالح، فلن تستطيع المديرة الدخول بعد الاستعادة";
    return "";
  }

 private:
  // A missing column takes the table's default: active, an owner.
  struct Login {
    std::string id;
    bool active = true, owner = true, checkable = false;
  };
  static bool checkable_pin(std::string_view stored) { return is_pin_hash(stored) || is_four_digit_pin(stored); }
  // What the login reads of one member, as the columns' types store it (an integer column takes
  // "1" as 1; the text column pin_hash takes a number as its digits).
  static void take(Login& login, std::string_view key, const FlatValue& v) {
    const bool text = v.kind == FlatValue::Text, integer = v.kind == FlatValue::Integer;
    if (same_column_name(key, "id")) login.id = text ? v.text : std::string();
    else if (same_column_name(key, "is_active"))
      login.active = (integer && v.integer == 1) || (v.kind == FlatValue::Real && v.real == 1.0) || (text && v.text == "1");
    else if (same_column_name(key, "role")) login.owner = text && v.text == "owner";
    else if (same_column_name(key, "pin_hash"))
      login.checkable = checkable_pin(text ? v.text : integer ? std::to_string(v.integer) : std::string());
  }
  // A row named twice ends as its last, as the restore leaves it.
  void keep(Login login) { logins_[login.id] = login; }

  std::map<std::string, Login> logins_;
};

}  // namespace

Result<BackupTables> backup_tables(const Connection& db) {
  BackupTables tables;
  Result<Statement> stmt = db.prepare("SELECT name, \"notnull\", dflt_value IS NOT NULL, pk FROM pragma_table_info(?1)");
  if (!stmt.ok()) return stmt.status();
  for (const char* table : kCollections) {
    TableFacts facts;
    sqlite3_reset(stmt->get());
    if (Status bound = bind_text(stmt->get(), 1, table); !bound.ok()) return bound;
    int rc;
    while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
      facts.columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt->get(), 0)));
      facts.required.push_back(sqlite3_column_int(stmt->get(), 1) != 0 && sqlite3_column_int(stmt->get(), 2) == 0);
      if (sqlite3_column_int(stmt->get(), 3) == 1) facts.key = facts.columns.back();
    }
    if (rc != SQLITE_DONE) return db.last_failure();
    tables.emplace(table, std::move(facts));
  }
  return tables;
}

BackupLook look_over_backup(std::string_view text, const BackupTables& tables,
                            const std::function<void(const char*)>& passed) {
  BackupLook look;
  auto not_json = [&]() {
    look = BackupLook();
    look.reason = kBackupNotJson;
    return look;
  };
  // Whichever check fails, text that is not JSON is told as such.
  auto refused = [&](const std::string& why) {
    if (!check_json(text).ok()) return not_json();
    look.verdict = BackupVerdict::NotBackup;
    look.reason = std::string(kBackupNotOurs) + ": " + why;
    look.counts.clear();
    look.data = {};
    return look;
  };
  const std::string too_deep = "فيه قيمة متداخلة أعمق من " + std::to_string(kMaxJsonDepth) + " مستوى";
  bool bad_json = false;
  std::string why;
  std::optional<std::string_view> data;
  bool walked = walk_object(text, passed, [&](const Member& m) {
    if (m.key == "data") {
      data = m.value;
      return true;
    }
    // Read with the rows' limit: a member nested tens of thousands deep is no backup's.
    if (!json_nesting_error(m.value).empty()) {
      bad_json = !check_json(m.value).ok();
      why = too_deep;
      return false;
    }
    Json* kept = m.key == "app" ? &look.app : m.key == "version" ? &look.version : m.key == "exported_at" ? &look.exported_at : nullptr;
    if (!kept) {
      if (check_json(m.value).ok()) return true;
      bad_json = true;
      return false;
    }
    try {
      *kept = Json::parse(m.value);
    } catch (const Json::exception&) {
      bad_json = true;
      return false;
    }
    return true;
  });
  if (bad_json) return not_json();
  if (!why.empty()) return refused(why);
  if (!walked) return refused("ليس كائن JSON");
  if (!data || data->front() != '{') return refused("لا يحوي كائن البيانات (data)");

  UserLogins logins;
  bool data_walked = walk_object(*data, passed, [&](const Member& m) {
    auto facts = tables.find(m.key);
    if (!is_allowed_collection(m.key) || facts == tables.end()) {
      why = "فيه «" + echoed(m.key) + "» وليس من جداول البرنامج";
      return false;
    }
    if (m.value.front() != '[') {
      why = "الجدول " + m.key + " ليس قائمة صفوف";
      return false;
    }
    const bool settings = m.key == "application_settings", users = m.key == "users";
    // A table named twice keeps its last list, as the JSON reader keeps the last member.
    if (users) logins = UserLogins();
    std::uint64_t rows = 0, row = 0;
    RowJudge judge(facts->second);
    std::string refusal;
    RowCheck listed = check_rows(m.value, passed, judge, &row, &refusal,
                                 [&](const std::vector<FlatMember>* plain, size_t count, std::string_view other) {
      ++rows;
      if (users) {
        if (plain) logins.add(*plain, count);
        else logins.add(other);
      }
      if (!settings) return;
      std::optional<std::string> name = plain ? salon_name_of(*plain, count) : salon_name_of(other);
      if (name) look.salon_name = std::move(name);
    });
    const std::string where = "الجدول " + m.key + "، الصف " + std::to_string(row) + ": ";
    switch (listed) {
      case RowCheck::Plain: break;
      case RowCheck::NotJson: bad_json = true; return false;
      case RowCheck::NotObject: why = where + "ليس كائناً"; return false;
      case RowCheck::TooDeep: why = where + too_deep; return false;
      case RowCheck::Refused: why = where + refusal; return false;
    }
    // A table named twice keeps its last list, as the JSON reader keeps the last member.
    std::erase_if(look.counts, [&](const auto& c) { return c.first == m.key; });
    look.counts.emplace_back(m.key, rows);
    return true;
  });
  if (bad_json) return not_json();
  if (!why.empty()) return refused(why);
  if (!data_walked) return refused("كائن البيانات غير مقروء");
  if (look.counts.empty()) return refused("لا يحوي أي جدول من جداول البرنامج");
  if (std::string lockout = logins.lockout(); !lockout.empty()) return refused(lockout);
  // Judged last, so that a file's own faults are told first. Another program's file, or one a newer version wrote in a form this one does not know.
  if (!look.app.is_string() || look.app.get_ref<const std::string&>() != kBackupApp)
    return refused("لا يحمل اسم البرنامج (app: \"" + std::string(kBackupApp) + "\")");
  if (!look.version.is_null() && !(look.version.is_number() && look.version == kBackupFormatVersion)) {
    if (look.version.is_number() && look.version > kBackupFormatVersion)
      return refused("كتبه إصدار أحدث من البرنامج (صيغة الملف رقم " + look.version.dump() +
                     ")، فحدّثي البرنامج ثم استعيديه");
    return refused("صيغة الملف (version) غير معروفة");
  }

  look.verdict = BackupVerdict::Backup;
  look.data = *data;
  return look;
}

}  // namespace sorvane
