// reset_owner_pin (a signed recovery code, taken once, sets the first owner's PIN digest) and
// get_installation_code (the code the owner sends to the maker to get one).
#include "commands/registry.hpp"
#include "db/binding.hpp"
#include "paths/installation_code.hpp"
#include "paths/used_recovery_codes.hpp"
#include "util/recovery_code.hpp"

#include <sodium.h>

#include <utility>

namespace sorvane {
namespace {

// Reads only from the app data folder, so it takes no database lock. reset_owner_pin calls the
// same installation_code on the same folder, so the code the owner sends is the one her recovery
// code is later verified against.
CommandResult get_installation_code(const CallArgs&, CommandContext& ctx) {
  Result<std::string> code = installation_code(ctx.paths->app_data_dir);
  if (!code.ok()) return CommandResult::failure(code.message());
  return CommandResult::text(std::move(code).value());
}

// A new activity row's id: 128 random bits in the form of the interface's ids.
std::string new_row_id() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  // Six of the bits are fixed to make a version 4 UUID: the high half of byte 6 becomes 4 (0xAB
  // turns into 0x4B) and the top two bits of byte 8 become 10 (0xFF turns into 0xBF).
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  // 16 bytes give 32 hex digits, and sodium_bin2hex needs one more place for the closing NUL.
  char hex[33];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  std::string id(hex);
  // Inserted from the back, so that a dash does not shift the places still to come; the 32 digits
  // end as 36 characters in groups of 8-4-4-4-12.
  for (size_t at : {20u, 16u, 12u, 8u}) id.insert(at, "-");
  return id;
}

constexpr const char* kCodeTaken = "هذا الكود استُخدم من قبل ولا يُقبل مرة ثانية. اطلبي كود استعادة جديداً";

// The oldest active owner gets the code's PIN and the activity log a row saying so, in one
// transaction; the code is marked taken on the disk before that commits, so a code is never
// taken twice (a cut between the two leaves it taken and the PIN as it was).
Status reset_with_code(const Connection& db, const std::string& digest, const std::filesystem::path& app_data_dir,
                       const std::string& fingerprint) {
  // IMMEDIATE takes SQLite's write lock at once, so a database busy with another writer fails
  // here, before the code is marked taken.
  if (Status begun = db.exec("BEGIN IMMEDIATE"); !begun.ok()) return begun;
  // Once the transaction is open, each failure has to return through this; a plain return would
  // skip the rollback.
  auto failed = [&](const Status& why) { return db.rolled_back(why); };
  Result<Statement> owner = db.prepare(
      "SELECT id, display_name FROM users WHERE role = 'owner' AND is_active = 1 ORDER BY created_at ASC LIMIT 1");
  if (!owner.ok()) return failed(owner.status());
  int rc = sqlite3_step(owner->get());
  if (rc == SQLITE_DONE) return failed(Status::failure("لا يوجد مستخدم مدير لتعيين رقم السر له"));
  if (rc != SQLITE_ROW) return failed(db.last_failure());
  // Copies the column, since SQLite's pointer lasts only until the statement is stepped, reset or
  // finalized. A NULL display_name becomes an empty string, and the log text then has nothing
  // between its quotes.
  auto text_of = [&](int column) {
    const unsigned char* text = sqlite3_column_text(owner->get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  };
  const std::string id = text_of(0), name = text_of(1);

  Result<Statement> update = db.prepare("UPDATE users SET pin_hash = ?1, updated_at = datetime('now') WHERE id = ?2");
  if (!update.ok()) return failed(update.status());
  for (auto [at, value] : {std::pair{1, &digest}, std::pair{2, &id}})
    if (Status bound = bind_text(update->get(), at, *value); !bound.ok()) return failed(bound);
  if (Status done = execute(db, update->get()); !done.ok()) return failed(done);

  Result<Statement> noted = db.prepare(
      "INSERT INTO activity_log (id, action, entity_type, entity_id, details, created_at) "
      "VALUES (?1, 'update', 'user', ?2, ?3, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))");
  if (!noted.ok()) return failed(noted.status());
  const std::string row_id = new_row_id(), details = "إعادة تعيين رمز دخول المديرة «" + name + "» بكود استعادة";
  for (auto [at, value] : {std::pair{1, &row_id}, std::pair{2, &id}, std::pair{3, &details}})
    if (Status bound = bind_text(noted->get(), at, *value); !bound.ok()) return failed(bound);
  if (Status done = execute(db, noted->get()); !done.ok()) return failed(done);

  // Kept as the last step before COMMIT: a missing owner or a failed write above returns earlier
  // and leaves the code unused, so it can be tried again.
  if (Status taken = take_recovery_code(app_data_dir, fingerprint); !taken.ok())
    return failed(Status::failure("تعذر حفظ أن الكود استُخدم، فلم يُغيَّر رمز الدخول: " + taken.message()));
  if (Status committed = db.exec("COMMIT"); !committed.ok()) return failed(committed);
  return Status::success();
}

// The guard is held from before the taken check until the reset has ended, so of two calls with
// the same code the second sees what the first recorded.
CommandResult reset_owner_pin(const CallArgs& args, CommandContext& ctx) {
  auto guard = ctx.db->lock();
  if (!ctx.paths || !ctx.platform) return CommandResult::failure("state not managed for command `reset_owner_pin`");
  Result<std::string> installation = installation_code(ctx.paths->app_data_dir);
  if (!installation.ok()) return CommandResult::failure(installation.message());
  const std::string& code = args.text("code");
  // The code is checked against this installation and the local date, and a code that passes
  // yields the PIN digest itself; no PIN in plain text is handled here.
  Result<std::string> digest = verify_recovery_code(code, installation.value(), ctx.platform->local_today(),
                                                    built_in_recovery_key());
  if (!digest.ok()) return CommandResult::failure(digest.message());

  const std::string fingerprint = recovery_code_fingerprint(code);
  Result<bool> taken = recovery_code_taken(ctx.paths->app_data_dir, fingerprint);
  // When the record of used codes cannot be read, the reset is refused rather than the code taken
  // as unused.
  if (!taken.ok()) return CommandResult::failure("تعذر التحقق من أن الكود لم يُستخدم من قبل: " + taken.message());
  if (taken.value()) return CommandResult::failure(kCodeTaken);
  if (Status reset = reset_with_code(guard.connection(), digest.value(), ctx.paths->app_data_dir, fingerprint); !reset.ok())
    return CommandResult::failure(reset.message());
  return CommandResult::text(digest.value());
}

}  // namespace

void register_recovery_commands(Dispatcher& d) {
  d.register_sync("reset_owner_pin", reset_owner_pin);
  d.register_sync("get_installation_code", get_installation_code);
}

}  // namespace sorvane
