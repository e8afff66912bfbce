// One setting's value.
#include "db/settings.hpp"

#include "db/binding.hpp"

namespace sorvane {

Result<std::optional<std::string>> read_setting(const Connection& db, std::string_view key) {
  Result<Statement> prepared = db.prepare("SELECT value FROM application_settings WHERE key = ?1");
  if (!prepared.ok()) return prepared.status();
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, key); !bound.ok()) return bound;
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE) return std::optional<std::string>();
  if (rc != SQLITE_ROW) return db.last_failure();
  // Checked before the text is fetched, since fetching a number or blob as text converts it and
  // its type could no longer be relied on.
  if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) return std::optional<std::string>();
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  // Copied, because SQLite's pointer lasts only until the statement is stepped, reset or
  // finalized; the explicit length keeps zero bytes inside the value.
  return std::optional<std::string>(
      std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0))));
}

}  // namespace sorvane
