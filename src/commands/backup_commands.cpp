// The whole salon in and out: the full backup written straight from the database
// (export_backup to the file the save dialog answered, export_auto_backup and
// save_auto_backup into the rotation of the backup folder, export_update_backup beside it), a backup file looked over
// and restored where it lies (inspect_backup_file, restore_backup_file), and
// restore_backup of a data object given as text.
#include "commands/file_access.hpp"
#include "commands/file_io.hpp"
#include "commands/registry.hpp"
#include "db/backup_file.hpp"
#include "db/backup_writer.hpp"
#include "db/restore.hpp"
#include "paths/backup_folder.hpp"
#include "util/atomic_file.hpp"
#include "util/text.hpp"
#include "util/whole_file.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace sorvane {
namespace fs = std::filesystem;

namespace {

// What the restore screen says of a restore that failed for want of room, of a file another
// program holds, or of a staging file that could not be made or put in place, by its cause (the
// errno or the SQLite code the failure keeps): what happened and what to do. The restore had not
// changed the data then. Any other failure (the file's own faults) keeps its words.
Status restore_failure_line(const Status& failed) {
  const std::string& message = failed.message();
  const int error = failed.error_number();
  const std::string unchanged = "؛ بياناتك الحالية كما هي.";
  auto said_by = [&](int code) { return failed.sqlite_code() == code; };
  if (error == ENOSPC || error == EDQUOT || said_by(SQLITE_FULL))
    return Status::failure("لا توجد مساحة كافية على القرص لإتمام الاستعادة. أفرغي بعض المساحة (احذفي أو انقلي ملفات لا "
                           "تلزمك) ثم أعيدي المحاولة" + unchanged);
  if (said_by(SQLITE_BUSY) || said_by(SQLITE_LOCKED))
    return Status::failure("ملف البيانات مشغول لدى برنامج آخر، فلم تتم الاستعادة. أغلقي البرنامج الآخر الذي يفتح الملف (أو "
                           "نسخة ثانية من هذا البرنامج) ثم أعيدي المحاولة" + unchanged);
  if (error == EACCES || error == EPERM || error == EROFS)
    return Status::failure("لا يمكن الكتابة في مجلد البيانات، فلم تتم الاستعادة. اجعلي المجلد قابلاً للكتابة ثم أعيدي "
                           "المحاولة" + unchanged);
  if (error != 0 || said_by(SQLITE_CANTOPEN) || said_by(SQLITE_IOERR)) {
    std::cerr << "the restore failed: " << message << "\n";
    return Status::failure("تعذّر على البرنامج كتابة نسخة العمل المؤقتة بجانب ملف البيانات، فلم تتم الاستعادة. أعيدي "
                           "تشغيل الجهاز ثم أعيدي المحاولة، وإن تكرر ذلك فتواصلي مع الدعم" + unchanged);
  }
  return failed;
}

// Every table replaced by the rows of `data` (a data object's text), told as progress.
Status restore_data(CommandContext& ctx, std::string_view data, std::function<void(const char*)> passed) {
  // The text is checked as it is read, inside the restore's transaction: one pass over
  // a backup that may hold years of data.
  auto guard = ctx.db->lock();
  Connection& db = guard.connection();
  RestoreOptions options;
  options.progress = progress_sink(ctx, {{"work", "restore"}, {"unit", "bytes"}});
  options.passed = std::move(passed);
  Status restored = restore_tables(db, data, options);
  // A restore rewrites every page; give the log's space back instead of keeping a log
  // the size of the whole data set. Nothing depends on this succeeding.
  if (restored.ok()) db.exec("PRAGMA wal_checkpoint(TRUNCATE);").ignore("the restore is complete; the log only stays longer");
  return restored.ok() ? restored : restore_failure_line(restored);
}

CommandResult restore_backup(const CallArgs& args, CommandContext& ctx) {
  return CommandResult::from_status(restore_data(ctx, args.text("json"), {}));
}

// A backup file chosen in a dialog (or lying in the program's folders), read into a
// private copy beside the program's data: passed over front to back, its pages given
// back behind the reader.
Result<MappedFile> open_backup_file(const ChosenFiles& chosen, const std::string& path, CommandContext& ctx) {
  if (Status allowed = check_file_path(path, chosen, ctx); !allowed.ok()) return allowed;
  std::error_code ec;
  return MappedFile::open(path, ctx.paths ? ctx.paths->app_data_dir : fs::temp_directory_path(ec));
}

// Valid UTF-8 from end to end, read a piece at a time so that the pages can go behind.
bool mapped_text_is_utf8(const MappedFile& file) {
  std::string_view text = file.text();
  constexpr size_t kPiece = 4u << 20;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + kPiece);
    // Cut between characters: before a byte that starts none of a sequence's tail.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    if (!is_well_formed_utf8(text.substr(at, end - at))) return false;
    at = end;
    file.passed(text.data() + at);
  }
  return true;
}

Result<BackupTables> tables_of(CommandContext& ctx) {
  auto guard = ctx.db->lock();
  return backup_tables(guard.connection());
}

const char* verdict_name(BackupVerdict verdict) {
  switch (verdict) {
    case BackupVerdict::Backup: return "backup";
    case BackupVerdict::NotJson: return "not_json";
    case BackupVerdict::NotBackup: return "not_backup";
  }
  return "not_json";
}

// What the restore screen shows before it asks to confirm: {"verdict", "app", "version",
// "exported_at", "salon_name", "counts": [[table, rows], ...]}, the verdict "backup",
// "not_json" or "not_backup". Failing to read the file fails the command.
CommandResult inspect_backup_file(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  Result<MappedFile> file = open_backup_file(chosen, args.text("filePath"), ctx);
  if (!file.ok()) return CommandResult::failure(file.message());
  if (!mapped_text_is_utf8(file.value())) return CommandResult::failure(kNotUtf8Error);
  file->give_back_all();
  const MappedFile& mapped = file.value();
  Result<BackupTables> tables = tables_of(ctx);
  if (!tables.ok()) return CommandResult::failure(tables.message());
  BackupLook look = look_over_backup(mapped.text(), tables.value(), [&mapped](const char* p) { mapped.passed(p); });
  // What was looked over must still be what the file holds.
  if (Status same = mapped.unchanged(); !same.ok()) return CommandResult::failure(same.message());
  Json counts = Json::array();
  for (const auto& [table, rows] : look.counts) counts.push_back(Json::array({table, rows}));
  Json answer = {{"verdict", verdict_name(look.verdict)},
                 {"app", look.app},
                 {"version", look.version},
                 {"exported_at", look.exported_at},
                 {"salon_name", look.salon_name ? Json(*look.salon_name) : Json(nullptr)},
                 {"counts", std::move(counts)}};
  return CommandResult::text(to_json_text(answer));
}

// The restore of a whole backup file (its data object), read where it lies.
CommandResult restore_backup_file(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  Result<MappedFile> file = open_backup_file(chosen, args.text("filePath"), ctx);
  if (!file.ok()) return CommandResult::failure(file.message());
  const MappedFile& mapped = file.value();
  auto passed = [&mapped](const char* p) { mapped.passed(p); };
  // The restore takes only what the look-over calls a backup, refused with the same words.
  Result<BackupTables> tables = tables_of(ctx);
  if (!tables.ok()) return CommandResult::failure(tables.message());
  BackupLook look = look_over_backup(mapped.text(), tables.value(), passed);
  if (look.verdict != BackupVerdict::Backup) return CommandResult::failure(look.reason);
  if (Status same = mapped.unchanged(); !same.ok()) return CommandResult::failure(same.message());
  return CommandResult::from_status(restore_data(ctx, look.data, passed));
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
  // A name from the future (written while the clock was far ahead) is no newer than the one just
  // written: it goes first, or it would keep a place in the rotation for ever.
  const std::string now = auto_backup_time(written);
  auto from_future = [&](const std::string& time) { return !now.empty() && earlier(now, time); };
  std::sort(others.begin(), others.end(), [&](const auto& a, const auto& b) {
    bool fa = from_future(a.first), fb = from_future(b.first);
    if (fa != fb) return fa;
    return earlier(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  std::uint64_t limit = (keep == 0 ? 1 : keep) - (found_written ? 1 : 0);
  size_t first_kept = others.size() > limit ? others.size() - static_cast<size_t>(limit) : 0;
  // unlink, not remove: a sub-folder with such a name is counted but never deleted.
  for (size_t i = 0; i < first_kept; ++i) ::unlink((folder / others[i].second).c_str());
  return CommandResult::uint(others.size() - first_kept + (found_written ? 1 : 0));
}

// Where the next automatic backup goes: the backup folder (made when missing) and the
// name for this second, with the rotation's prefix or the one of the backup before an update.
struct AutoBackupTarget {
  fs::path folder;
  std::string name;
};

Result<AutoBackupTarget> auto_backup_target(CommandContext& ctx, std::string_view prefix = kAutoBackupPrefix) {
  std::optional<std::string> setting;
  {
    auto guard = ctx.db->lock();
    setting = read_backup_dir_setting(guard.connection());
  }
  AutoBackupTarget target{effective_backup_dir(setting, ctx.paths->data_root), ""};
  std::error_code ec;
  fs::create_directories(target.folder, ec);
  if (ec) return Status::failure(ec.message());
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  if (seconds < 0) return Status::failure("the system clock is set before 1970-01-01");
  target.name = std::string(prefix) + std::to_string(seconds) + ".json";
  return target;
}

// Every backup holds every user's PIN digest: readable by its owner only.
constexpr mode_t kBackupFileMode = 0600;

// The full backup written from the database into `target`, complete on disk before it
// takes the name, with the progress of its rows told to the page.
Status export_into(CommandContext& ctx, const fs::path& target, bool indented, const std::string& exported_at) {
  // A backup of this name killed half way left its temporary file, up to the backup's size.
  remove_unfinished_writes(target);
  Result<AtomicFileWriter> file = AtomicFileWriter::open(target, kBackupFileMode);
  if (!file.ok()) return file.status();
  BackupExport how;
  how.indented = indented;
  how.exported_at = exported_at;
  how.progress = progress_sink(ctx, {{"work", "backup"}, {"unit", "rows"}});
  {
    auto guard = ctx.db->lock();
    Status written = write_backup(guard.connection(), how, [&](std::string_view piece) { return file->append(piece); });
    if (!written.ok()) return written;
  }
  return file->commit();
}

CommandResult save_auto_backup(const CallArgs& args, CommandContext& ctx) {
  // Text that is no backup (an empty text, a page's fault) must not take a real
  // backup's place in the rotation.
  if (Status checked = check_data_object(args.text("json")); !checked.ok())
    return CommandResult::failure("the automatic backup is not a JSON object: " + checked.message());
  Result<AutoBackupTarget> target = auto_backup_target(ctx);
  if (!target.ok()) return CommandResult::failure(target.message());
  // Complete on disk before it gets its real name.
  if (Status written = write_file_atomically(target->folder / target->name, args.text("json"), kBackupFileMode);
      !written.ok())
    return CommandResult::failure(written.message());
  return prune_auto_backups(target->folder, target->name, args.uint("keep"));
}

// The rotating automatic backup written from the database itself (compact, on one line).
CommandResult export_auto_backup(const CallArgs& args, CommandContext& ctx) {
  Result<AutoBackupTarget> target = auto_backup_target(ctx);
  if (!target.ok()) return CommandResult::failure(target.message());
  if (Status written = export_into(ctx, target->folder / target->name, false, args.text("exportedAt")); !written.ok())
    return CommandResult::failure(written.message());
  return prune_auto_backups(target->folder, target->name, args.uint("keep"));
}

// The backup written before an update, from the database itself, beside the rotation and never
// pruned by it (rejoin_update_backups returns it once an update has started well); those of
// earlier attempts that never started well go once it stands. Its name.
CommandResult export_update_backup(const CallArgs& args, CommandContext& ctx) {
  Result<AutoBackupTarget> target = auto_backup_target(ctx, kUpdateBackupPrefix);
  if (!target.ok()) return CommandResult::failure(target.message());
  if (Status written = export_into(ctx, target->folder / target->name, false, args.text("exportedAt")); !written.ok())
    return CommandResult::failure(written.message());
  prune_update_backups(target->folder, target->name);
  return CommandResult::text(target->name);
}

// The manual backup (indented) into the file that the save dialog answered.
CommandResult export_backup(const ChosenFiles& chosen, const CallArgs& args, CommandContext& ctx) {
  const std::string& path = args.text("filePath");
  if (Status allowed = check_file_to_write(path, chosen, ctx); !allowed.ok()) return CommandResult::failure(allowed.message());
  return CommandResult::from_status(export_into(ctx, path, true, args.text("exportedAt")));
}

}  // namespace

void register_backup_commands(Dispatcher& d, std::shared_ptr<const ChosenFiles> chosen) {
  d.register_sync("restore_backup", restore_backup);
  d.register_sync("save_auto_backup", save_auto_backup);
  d.register_sync("export_auto_backup", export_auto_backup);
  d.register_sync("export_update_backup", export_update_backup);
  d.register_sync("export_backup", with_chosen(chosen, export_backup));
  d.register_sync("inspect_backup_file", with_chosen(chosen, inspect_backup_file));
  d.register_sync("restore_backup_file", with_chosen(chosen, restore_backup_file));
}

}  // namespace sorvane
