// reset_owner_pin (a signed recovery code sets the first owner's PIN digest) and
// get_installation_code (the code the owner sends to the maker to get one).
#include "commands/registry.hpp"
#include "db/binding.hpp"
#include "paths/installation_code.hpp"
#include "util/recovery_code.hpp"

namespace sorvane {
namespace {

CommandResult get_installation_code(const CallArgs&, CommandContext& ctx) {
  Result<std::string> code = installation_code(ctx.paths->app_data_dir);
  if (!code.ok()) return CommandResult::failure(code.message());
  return CommandResult::text(std::move(code).value());
}

CommandResult reset_owner_pin(const CallArgs& args, CommandContext& ctx) {
  auto guard = ctx.db->lock();
  if (!ctx.paths || !ctx.platform) return CommandResult::failure("state not managed for command `reset_owner_pin`");
  Result<std::string> installation = installation_code(ctx.paths->app_data_dir);
  if (!installation.ok()) return CommandResult::failure(installation.message());
  Result<std::string> digest = verify_recovery_code(args.text("code"), installation.value(),
                                                    ctx.platform->local_today(), built_in_recovery_key());
  if (!digest.ok()) return CommandResult::failure(digest.message());

  const Connection& db = guard.connection();
  Result<Statement> prepared = db.prepare(
      "UPDATE users SET pin_hash = ?1, updated_at = datetime('now')\n"
      "    WHERE id = (SELECT id FROM users WHERE role = 'owner' AND is_active = 1 ORDER BY created_at ASC LIMIT 1)");
  if (!prepared.ok()) return CommandResult::failure(prepared.message());
  const Statement& stmt = prepared.value();
  if (Status bound = bind_text(stmt.get(), 1, digest.value()); !bound.ok()) return CommandResult::failure(bound.message());
  if (Status done = execute(db, stmt.get()); !done.ok()) return CommandResult::failure(done.message());
  if (sqlite3_changes(db.get()) == 0) return CommandResult::failure("لا يوجد مستخدم مدير لتعيين رقم السر له");
  return CommandResult::text(digest.value());
}

}  // namespace

void register_recovery_commands(Dispatcher& d) {
  d.register_sync("reset_owner_pin", reset_owner_pin);
  d.register_sync("get_installation_code", get_installation_code);
}

}  // namespace sorvane
