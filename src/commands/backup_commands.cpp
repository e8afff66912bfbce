// restore_backup (the whole database replaced by a backup's data object) and
// save_auto_backup (the rotating automatic backup in the backup folder).
#include "commands/registry.hpp"
#include "db/restore.hpp"
#include "paths/backup_folder.hpp"
#include "util/atomic_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAutoBackupPrefix = "sorvane_pro_backup_";

CommandResult restore_backup(const CallArgs& args, CommandContext& ctx) {
  // The text is checked as it is read, inside the restore's transaction: one pass over
  // a backup that may hold years of data.
  const std::string& text = args.text("json");
  auto guard = ctx.db->lock();
  const Connection& db = guard.connection();
  RestoreOptions options;
  options.progress = progress_sink(ctx, {{"work", "restore"}, {"unit", "bytes"}});
  Status restored = with_foreign_keys_off(db, [&] { return restore_tables(db, text, options); });
  // A restore rewrites every page; give the log's space back instead of keeping a log
  // the size of the whole data set. Nothing depends on this succeeding.
  if (restored.ok()) db.exec("PRAGMA wal_checkpoint(TRUNCATE);").ignore("the restore is complete; the log only stays longer");
  return CommandResult::from_status(restored);
}

// The seconds count of an automatic backup's name (the prefix, decimal digits, ".json"),
// without leading zeros; empty for any other name, which pruning never touches.
std::string auto_backup_time(const std::string& name) {
  constexpr std::string_view suffix = ".json";
  if (name.size() <= kAutoBackupPrefix.size() + suffix.size() ||
      name.compare(0, kAutoBackupPrefix.size(), kAutoBackupPrefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  std::string digits = name.substr(kAutoBackupPrefix.size(), name.size() - kAutoBackupPrefix.size() - suffix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return "";
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  return digits;
}

// Earlier in time: fewer digits, or the same number of digits and smaller.
bool earlier(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// What a write of ours leaves behind when the program dies before its rename.
bool is_unfinished_backup_name(const std::string& name) {
  return name.size() > kAutoBackupPrefix.size() + 1 && name[0] == '.' &&
         name.compare(1, kAutoBackupPrefix.size(), kAutoBackupPrefix) == 0 &&
         name.find(std::string(".json") + std::string(kTempMarker)) != std::string::npos;
}

// Lists the folder, deletes the oldest automatic backups beyond `keep` (at least one is
// kept: `written`, the one just made) and gives how many the listing still holds; or the
// listing's error text. Age is the time in the name, so a backup made while the clock
// was ahead never pushes the new one out.
CommandResult prune_auto_backups(const fs::path& folder, const std::string& written, std::uint64_t keep) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return CommandResult::failure(ec.message());
  std::vector<std::pair<std::string, std::string>> others;  // time, name
  bool found_written = false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name == written) found_written = true;
    else if (std::string time = auto_backup_time(name); !time.empty()) others.emplace_back(std::move(time), name);
    else if (is_unfinished_backup_name(name)) ::unlink(it->path().c_str());
  }
  // A listing that broke off part-way must not decide what to delete.
  if (ec) return CommandResult::failure(ec.message());
  std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
    return earlier(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  std::uint64_t limit = (keep == 0 ? 1 : keep) - (found_written ? 1 : 0);
  size_t first_kept = others.size() > limit ? others.size() - static_cast<size_t>(limit) : 0;
  // unlink, not remove: a sub-folder with such a name is counted but never deleted.
  for (size_t i = 0; i < first_kept; ++i) ::unlink((folder / others[i].second).c_str());
  return CommandResult::uint(others.size() - first_kept + (found_written ? 1 : 0));
}

CommandResult save_auto_backup(const CallArgs& args, CommandContext& ctx) {
  // Text that is no backup (an empty text, a page's fault) must not take a real
  // backup's place in the rotation.
  if (Status checked = check_data_object(args.text("json")); !checked.ok())
    return CommandResult::failure("the automatic backup is not a JSON object: " + checked.message());
  std::optional<std::string> setting;
  {
    auto guard = ctx.db->lock();
    setting = read_backup_dir_setting(guard.connection());
  }
  fs::path folder = effective_backup_dir(setting, ctx.paths->data_root);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return CommandResult::failure(ec.message());

  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  if (seconds < 0) return CommandResult::failure("the system clock is set before 1970-01-01");

  // Complete on disk before it gets its real name, and readable by its owner only: the
  // backup holds every user's PIN digest.
  std::string name = std::string(kAutoBackupPrefix) + std::to_string(seconds) + ".json";
  if (Status written = write_file_atomically(folder / name, args.text("json"), 0600); !written.ok())
    return CommandResult::failure(written.message());
  return prune_auto_backups(folder, name, args.uint("keep"));
}

}  // namespace

void register_backup_commands(Dispatcher& d) {
  d.register_sync("restore_backup", restore_backup);
  d.register_sync("save_auto_backup", save_auto_backup);
}

}  // namespace sorvane
