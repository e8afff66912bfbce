// The file commands' path rule.
#include "commands/file_access.hpp"

#include "commands/external_targets.hpp"
#include "paths/backup_folder.hpp"
#include "util/json_text.hpp"

#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

// Decides which paths the file commands may read or write. Dialog answers are kept in ChosenFiles
// as normalized absolute paths behind one mutex, and the check functions combine them with the
// folders found through the command context. Reading accepts a chosen path, one in the program's
// folders, or a backup file; writing demands a save dialog's answer and then rules out the
// program's own files. Membership in ChosenFiles compares text without resolving links, whereas
// the folder checks resolve them. A dialog's answer must be added before the command that uses it
// is checked.
void ChosenFiles::add(const std::string& path, bool saved) {
  fs::path chosen(path);
  if (!chosen.is_absolute()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  paths_.insert(chosen.lexically_normal());
  if (saved) saved_.insert(chosen.lexically_normal());
}

bool ChosenFiles::contains(const fs::path& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return paths_.count(path.lexically_normal()) > 0;
}

bool ChosenFiles::saved(const fs::path& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return saved_.count(path.lexically_normal()) > 0;
}

namespace {

// "/a/b/" and "/a/./b" are the folder "/a/b".
fs::path normal_folder(const fs::path& folder) {
  // lexically_normal keeps a trailing separator as an empty file name, so "/a/b/" and "/a/b" would
  // be different set entries; parent_path removes it. add_folder and folder_chosen must both go
  // through here to match.
  fs::path normal = folder.lexically_normal();
  if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace

void ChosenFiles::add_folder(const std::string& path) {
  fs::path chosen(path);
  if (!chosen.is_absolute()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  folders_.insert(normal_folder(chosen));
}

bool ChosenFiles::folder_chosen(const fs::path& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return folders_.count(normal_folder(path)) > 0;
}

namespace {

// The automatic backup folder (as the setting names it), or nothing without the data paths.
std::optional<fs::path> backup_folder(CommandContext& ctx) {
  if (!ctx.paths) return std::nullopt;
  std::optional<std::string> setting;
  // The database lock is held only while the setting is read. Without a database the setting stays
  // empty and effective_backup_dir still decides the folder.
  if (ctx.db) {
    auto guard = ctx.db->lock();
    setting = read_backup_dir_setting(guard.connection());
  }
  return effective_backup_dir(setting, ctx.paths->data_root);
}

std::vector<fs::path> help_folders_of(CommandContext& ctx) {
  fs::path resources = ctx.platform ? ctx.platform->resource_dir() : fs::path();
  return help_folders(resources, ctx.paths ? ctx.paths->exe_dir : fs::path());
}

}  // namespace

// backup_folder answers only when ctx.paths is set, which is what allows the dereferences in the
// insert. Without the data paths only the help folders remain.
std::vector<fs::path> program_folders(CommandContext& ctx) {
  std::vector<fs::path> roots = help_folders_of(ctx);
  if (std::optional<fs::path> backups = backup_folder(ctx))
    roots.insert(roots.begin(), {ctx.paths->data_root, ctx.paths->app_data_dir, *backups});
  return roots;
}

namespace {

Status check_absolute(std::string_view path) {
  // A relative path would be resolved against wherever the program was started.
  if (path.empty() || path.front() != '/') return Status::failure("the path is not absolute: " + echoed(path));
  // System calls take the path as a C string and would stop at the NUL, opening a different file
  // from the one checked.
  if (path.find('\0') != std::string_view::npos) return Status::failure("the path holds a NUL character");
  return Status::success();
}

// The program's own files: what lies in the application-data folder (the installation id,
// the location file, the view's storage) or in the help folders. The automatic backup
// folder is the owner's, wherever it lies.
bool is_program_file(const fs::path& path, CommandContext& ctx) {
  std::vector<fs::path> own = help_folders_of(ctx);
  if (std::optional<fs::path> backups = backup_folder(ctx)) {
    // This test comes first because the backup folder may lie inside the application-data folder:
    // with "/d/app" and backups in "/d/app/b", "/d/app/b/x" is the owner's but "/d/app/y" is the
    // program's.
    if (lies_within(path, {*backups})) return false;
    own.push_back(ctx.paths->app_data_dir);
  }
  return lies_within(path, own);
}

}  // namespace

namespace {

// One of the program's backup files (its name, links resolved) directly in the backup folder.
bool is_backup_in_backup_folder(const fs::path& path, CommandContext& ctx) {
  std::optional<fs::path> backups = backup_folder(ctx);
  if (!backups) return false;
  std::error_code ec;
  fs::path file = fs::canonical(path, ec);
  if (ec) return false;
  fs::path folder = fs::canonical(*backups, ec);
  // The parent must equal the folder itself, so a backup in a subfolder does not count. The name
  // tested is that of the resolved file, not of a link to it.
  return !ec && file.parent_path() == folder && is_program_backup_name(file.filename().string());
}

}  // namespace

Status check_file_path(std::string_view path, const ChosenFiles& chosen, CommandContext& ctx) {
  if (Status absolute = check_absolute(path); !absolute.ok()) return absolute;
  std::vector<fs::path> own = help_folders_of(ctx);
  // Unlike program_folders, this list leaves out the backup folder, which may hold the owner's
  // other files; is_backup_in_backup_folder admits only the backups in it.
  if (ctx.paths) own.insert(own.begin(), {ctx.paths->data_root, ctx.paths->app_data_dir});
  if (chosen.contains(fs::path(path)) || lies_within(fs::path(path), own) || is_backup_in_backup_folder(fs::path(path), ctx))
    return Status::success();
  return Status::failure("the path was not chosen in a file dialog and lies outside the program's folders: " +
                         echoed(path));
}

Status check_backup_folder_choice(std::string_view setting, const ChosenFiles& chosen, CommandContext& ctx) {
  if (!ctx.paths) return Status::failure("state not managed for the backup folder");
  const fs::path fallback = ctx.paths->data_root / kDefaultBackupFolder;
  // The same function later turns the stored setting into the folder in use, so the folder
  // approved here is the one the backups go to.
  const fs::path folder = effective_backup_dir(std::string(setting), ctx.paths->data_root);
  if (normal_folder(folder) == normal_folder(fallback) || chosen.folder_chosen(folder)) return Status::success();
  return Status::failure("اختاري مجلد النسخ الاحتياطي من نافذة اختيار المجلد؛ لم يُختر هذا المجلد منها: " +
                         folder.string());
}

Status check_not_database_file(std::string_view path, CommandContext& ctx) {
  if (!ctx.paths || ctx.paths->db_path.empty()) return Status::success();
  std::error_code ec;
  fs::path target = fs::weakly_canonical(fs::path(path), ec);
  // If links cannot be resolved, the plain normalized path is compared instead, so the check still
  // runs.
  if (ec) target = fs::path(path).lexically_normal();
  fs::path db = fs::weakly_canonical(ctx.paths->db_path, ec);
  if (ec) db = ctx.paths->db_path.lexically_normal();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    // For a database "/d/s.db" this also refuses "/d/s.db-wal", "/d/s.db-shm" and
    // "/d/s.db-journal".
    if (target == fs::path(db.string() + suffix))
      return Status::failure("the database's own files cannot be written as text: " + echoed(path));
  }
  return Status::success();
}

Status check_file_to_write(std::string_view path, const ChosenFiles& chosen, CommandContext& ctx) {
  if (Status absolute = check_absolute(path); !absolute.ok()) return absolute;
  // A path from an open dialog is not enough here: add records it for reading, and in saved_ only
  // when a save dialog answered it.
  if (!chosen.saved(fs::path(path)))
    return Status::failure("the path was not answered by a save dialog of this run: " + echoed(path));
  if (Status own = check_not_database_file(path, ctx); !own.ok()) return own;
  // Said as the screens show it (after «فشل حفظ النسخة الاحتياطية: », say): why, and where instead.
  if (is_program_file(fs::path(path), ctx))
    return Status::failure(kOwnFilesRefusal + std::string("\u2066") + echoed(path) + "\u2069" + kOwnFilesAdvice);
  return Status::success();
}

// The returned body shares ownership of the ChosenFiles, so paths added by dialogs after
// registration are seen by later calls.
SyncBody with_chosen(std::shared_ptr<const ChosenFiles> chosen, ChosenFileBody body) {
  return [chosen = std::move(chosen), body](const CallArgs& args, CommandContext& ctx) { return body(*chosen, args, ctx); };
}

}  // namespace sorvane
