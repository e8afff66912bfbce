// One setting's value.
#include "db/settings.hpp"

namespace sorvane {

SettingRead read_setting(const Connection& db, std::string_view key) {
  SettingRead result;
  Result<Statement> prepared = db.prepare("SELECT value FROM application_settings WHERE key = ?1");
  if (!prepared.ok()) {
    result.error = prepared.message();
    return result;
  }
  const Statement& stmt = prepared.value();
  if (sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK) {
    result.error = db.error();
    return result;
  }
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE) return result;
  if (rc != SQLITE_ROW) {
    result.error = db.error();
    return result;
  }
  if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) return result;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  result.value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)));
  return result;
}

}  // namespace sorvane
