// get_setting and set_setting: one text value per key in application_settings.
#include "commands/file_access.hpp"
#include "commands/registry.hpp"
#include "db/binding.hpp"
#include "db/settings.hpp"

namespace sorvane {

// The three outcomes stay apart for the caller: a failed read is a failure, a missing key the bare
// word null, and a stored text null comes back in quotes as "null".
CommandResult setting_reply(const Result<std::optional<std::string>>& read) {
  if (!read.ok()) return CommandResult::failure(read.message());
  if (!read.value()) return CommandResult::text("null");
  std::string out;
  append_json_string(out, *read.value());
  return CommandResult::text(std::move(out));
}

namespace {

CommandResult get_setting(const CallArgs& args, CommandContext& ctx) {
  const std::string& key = args.text("key");
  auto guard = ctx.db->lock();
  return setting_reply(read_setting(guard.connection(), key));
}

CommandResult set_setting(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  const std::string& key = args.text("key");
  const std::string& value = args.text("value");
  // Judged before anything is written, so a refused folder leaves the earlier setting in place.
  // Other keys are stored without this check.
  if (key == kBackupDirSetting)
    if (Status picked = check_backup_folder_choice(value, chosen, ctx); !picked.ok())
      return CommandResult::failure(picked.message());
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  // REPLACE deletes the key's old row and inserts a new one, so a column added to the table but
  // not listed here would fall back to its default on each save.
  Result<Statement> prepared = db.prepare(
      "INSERT OR REPLACE INTO application_settings (key, value, updated_at) VALUES (?1, ?2, datetime('now'))");
  if (!prepared.ok()) return CommandResult::failure(prepared.message());
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, key); !bound.ok()) return CommandResult::failure(bound.message());
  if (Status bound = bind_text(stmt.get(), 2, value); !bound.ok()) return CommandResult::failure(bound.message());
  return CommandResult::from_status(execute(db, stmt.get()));
}

}  // namespace

void register_settings_commands(Dispatcher& d, std::shared_ptr<const ChosenFiles> chosen) {
  d.register_sync("get_setting", get_setting);
  // set_setting takes the chosen files as an extra first argument, which with_chosen supplies to
  // fit the dispatcher's two-argument form.
  d.register_sync("set_setting", with_chosen(std::move(chosen), set_setting));
}

}  // namespace sorvane
