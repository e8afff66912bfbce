#include "db/backup_file.hpp"

#include "db/collections.hpp"
#include "db/flat_row.hpp"
#include "db/json_scan.hpp"
#include "db/settings.hpp"
#include "util/text.hpp"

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

// How a row of a table's list was found.
enum class RowCheck { Plain, Other, NotObject, NotJson, TooDeep };

// Checks every element of the list `text`, each an object of valid JSON text; `each` is told
// the plain rows' members (read_flat_row) or the text of any other row. Answers the first
// fault, or Plain when all were rows.
template <typename Each>
RowCheck check_rows(std::string_view text, const std::function<void(const char*)>& passed, Each each) {
  Scanner s(text, &passed);
  std::vector<FlatMember> members;
  if (!s.take('[')) return RowCheck::NotObject;
  if (s.take(']')) return s.at_end() ? RowCheck::Plain : RowCheck::NotJson;
  while (true) {
    if (s.peek() != '{') return RowCheck::NotObject;
    size_t count = 0;
    if (size_t taken = read_flat_row(s.rest(), members, &count); taken > 0) {
      each(&members, count, std::string_view());
      s.skip(taken);
    } else {
      std::string_view element;
      if (!s.value(&element) || !check_json(element).ok()) return RowCheck::NotJson;
      if (!json_nesting_error(element).empty()) return RowCheck::TooDeep;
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

}  // namespace

BackupLook look_over_backup(std::string_view text, const std::function<void(const char*)>& passed) {
  BackupLook look;
  // Whichever check fails, text that is not JSON is told as such.
  auto refused = [&]() {
    look.verdict = check_json(text).ok() ? BackupVerdict::NotBackup : BackupVerdict::NotJson;
    look.counts.clear();
    return look;
  };
  bool not_json = false;
  std::optional<std::string_view> data;
  bool walked = walk_object(text, passed, [&](const Member& m) {
    if (m.key == "data") {
      data = m.value;
      return true;
    }
    // Read with the rows' limit: a member nested tens of thousands deep is no backup's.
    if (!json_nesting_error(m.value).empty()) return false;
    Json* kept = m.key == "app" ? &look.app : m.key == "version" ? &look.version : m.key == "exported_at" ? &look.exported_at : nullptr;
    if (!kept) {
      if (check_json(m.value).ok()) return true;
      not_json = true;
      return false;
    }
    try {
      *kept = Json::parse(m.value);
    } catch (const Json::exception&) {
      not_json = true;
      return false;
    }
    return true;
  });
  if (not_json) {
    look.verdict = BackupVerdict::NotJson;
    return look;
  }
  if (!walked || !data || data->front() != '{') return refused();

  std::uint64_t users = 0;
  bool data_walked = walk_object(*data, passed, [&](const Member& m) {
    if (!is_allowed_collection(m.key) || m.value.front() != '[') return false;
    const bool settings = m.key == "application_settings";
    std::uint64_t rows = 0;
    RowCheck listed = check_rows(m.value, passed, [&](const std::vector<FlatMember>* plain, size_t count, std::string_view other) {
      ++rows;
      if (!settings) return;
      std::optional<std::string> name = plain ? salon_name_of(*plain, count) : salon_name_of(other);
      if (name) look.salon_name = std::move(name);
    });
    if (listed == RowCheck::NotJson) not_json = true;
    if (listed != RowCheck::Plain) return false;
    // A table named twice keeps its last list, as the JSON reader keeps the last member.
    std::erase_if(look.counts, [&](const auto& c) { return c.first == m.key; });
    look.counts.emplace_back(m.key, rows);
    if (m.key == "users") users = rows;
    return true;
  });
  if (not_json) {
    look.verdict = BackupVerdict::NotJson;
    look.counts.clear();
    return look;
  }
  if (!data_walked || look.counts.empty() || users == 0) return refused();
  look.verdict = BackupVerdict::Backup;
  return look;
}

Result<std::string_view> backup_data_text(std::string_view text, const std::function<void(const char*)>& passed) {
  std::optional<std::string_view> data;
  bool walked = walk_object(text, passed, [&](const Member& m) {
    if (m.key == "data") data = m.value;
    return true;
  });
  if (!walked) {
    Status reader = check_json(text);
    return reader.ok() ? Status::failure("the backup file is not a JSON object") : reader;
  }
  if (!data || data->front() != '{') return Status::failure("the backup file holds no data object");
  return *data;
}

}  // namespace sorvane
