// The file commands' path rule.
#include "commands/file_access.hpp"

#include "commands/external_targets.hpp"
#include "paths/backup_folder.hpp"
#include "util/json_text.hpp"

#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

void ChosenFiles::add(const std::string& path) {
  fs::path chosen(path);
  if (!chosen.is_absolute()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  paths_.insert(chosen.lexically_normal());
}

bool ChosenFiles::contains(const fs::path& path) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return paths_.count(path.lexically_normal()) > 0;
}

std::vector<fs::path> program_folders(CommandContext& ctx) {
  std::vector<fs::path> roots;
  if (ctx.paths) {
    std::optional<std::string> setting;
    if (ctx.db) {
      auto guard = ctx.db->lock();
      setting = read_backup_dir_setting(guard.connection());
    }
    roots = {ctx.paths->data_root, ctx.paths->app_data_dir, effective_backup_dir(setting, ctx.paths->data_root)};
  }
  fs::path resources = ctx.platform ? ctx.platform->resource_dir() : fs::path();
  for (const fs::path& folder : help_folders(resources, ctx.paths ? ctx.paths->exe_dir : fs::path()))
    roots.push_back(folder);
  return roots;
}

Status check_file_path(std::string_view path, const ChosenFiles& chosen, CommandContext& ctx) {
  // A relative path would be resolved against wherever the program was started.
  if (path.empty() || path.front() != '/') return Status::failure("the path is not absolute: " + echoed(path));
  if (path.find('\0') != std::string_view::npos) return Status::failure("the path holds a NUL character");
  if (chosen.contains(fs::path(path)) || lies_within(fs::path(path), program_folders(ctx))) return Status::success();
  return Status::failure("the path was not chosen in a file dialog and lies outside the program's folders: " +
                         echoed(path));
}

Status check_not_database_file(std::string_view path, CommandContext& ctx) {
  if (!ctx.paths || ctx.paths->db_path.empty()) return Status::success();
  std::error_code ec;
  fs::path target = fs::weakly_canonical(fs::path(path), ec);
  if (ec) target = fs::path(path).lexically_normal();
  fs::path db = fs::weakly_canonical(ctx.paths->db_path, ec);
  if (ec) db = ctx.paths->db_path.lexically_normal();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (target == fs::path(db.string() + suffix))
      return Status::failure("the database's own files cannot be written as text: " + echoed(path));
  }
  return Status::success();
}

Status check_file_to_write(std::string_view path, const ChosenFiles& chosen, CommandContext& ctx) {
  if (Status allowed = check_file_path(path, chosen, ctx); !allowed.ok()) return allowed;
  return check_not_database_file(path, ctx);
}

SyncBody with_chosen(std::shared_ptr<const ChosenFiles> chosen, ChosenFileBody body) {
  return [chosen = std::move(chosen), body](const CallArgs& args, CommandContext& ctx) { return body(*chosen, args, ctx); };
}

}  // namespace sorvane
