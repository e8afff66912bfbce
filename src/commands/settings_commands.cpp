// get_setting and set_setting: one text value per key in application_settings.
#include "commands/registry.hpp"
#include "db/convert.hpp"

namespace sorvane {
namespace {

CommandResult get_setting(const CallArgs& args, CommandContext& ctx) {
  const std::string& key = args.text("key");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  std::string error;
  Statement stmt = db.prepare("SELECT value FROM application_settings WHERE key = ?1", &error);
  if (!stmt) return CommandResult::failure(error);
  sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE) return CommandResult::text("null");
  if (rc != SQLITE_ROW) return CommandResult::failure(db.error());
  if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) return CommandResult::text("null");
  std::string out;
  append_cell(out, stmt.get(), 0);
  return CommandResult::text(std::move(out));
}

CommandResult set_setting(const CallArgs& args, CommandContext& ctx) {
  const std::string& key = args.text("key");
  const std::string& value = args.text("value");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  std::string error;
  Statement stmt = db.prepare(
      "INSERT OR REPLACE INTO application_settings (key, value, updated_at) VALUES (?1, ?2, datetime('now'))",
      &error);
  if (!stmt) return CommandResult::failure(error);
  sqlite3_bind_text(stmt.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(stmt.get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  return CommandResult::from_error(execute(db, stmt.get()));
}

}  // namespace

void register_settings_commands(Dispatcher& d) {
  d.register_sync("get_setting", get_setting);
  d.register_sync("set_setting", set_setting);
}

}  // namespace sorvane
