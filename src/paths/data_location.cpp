// Resolving the data location at start.
#include "paths/data_location.hpp"

#include <sys/stat.h>

#include "util/whole_file.hpp"

#include "db/connection.hpp"
#include "db/copy.hpp"
#include "util/text.hpp"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

bool entry_exists(const fs::path& path) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  return !ec && fs::exists(status);
}

Result<fs::path> app_data_dir(const LocationOptions& options) {
  fs::path home;
  if (options.data_home) {
    home = *options.data_home;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    home = xdg;
  } else if (const char* user_home = std::getenv("HOME"); user_home && *user_home) {
    home = fs::path(user_home) / ".local" / "share";
  } else {
    return Status::failure("neither XDG_DATA_HOME nor HOME is set");
  }
  return home / kAppIdentifier;
}

fs::path program_dir(const LocationOptions& options) {
  if (options.exe_dir) return *options.exe_dir;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

namespace {

// The file's bytes, or nothing when it cannot be read (a folder, an I/O error, no regular file).
std::optional<std::string> read_whole_file(const fs::path& path) {
  Result<std::string> bytes = read_file_bytes(path);
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes).value();
}

}  // namespace

void make_folder_private(const fs::path& folder) { ::chmod(folder.c_str(), 0700); }

void make_database_private(const fs::path& db_path) {
  // SQLite gives a new -wal, -shm or -journal the mode of the database file.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::chmod((db_path.string() + suffix).c_str(), 0600);
}

DataPaths resolve_data_paths(const fs::path& app_data, const fs::path& exe_dir) {
  DataPaths paths;
  paths.app_data_dir = app_data;
  paths.exe_dir = exe_dir;
  if (!exe_dir.empty() && entry_exists(exe_dir / kPortableFlag)) {
    fs::path data = exe_dir / kPortableDataFolder;
    std::error_code ec;
    fs::create_directories(data, ec);
    paths.db_path = data / kDatabaseFileName;
    paths.data_root = data;
    paths.is_portable = true;
    return paths;
  }
  // Unreadable or not UTF-8 counts as no location file.
  std::optional<std::string> text = read_whole_file(app_data / kLocationFileName);
  if (text && is_well_formed_utf8(*text)) {
    std::string folder = trim_unicode_space(*text);
    if (!folder.empty()) {
      fs::path root(folder);
      // A folder that is not absolute (a path written on another system, or one
      // behind a byte-order mark) would resolve against the working folder, so it is
      // never used; like a folder without a database, it is a broken pointer.
      if (root.is_absolute() && entry_exists(root / kDatabaseFileName)) {
        paths.db_path = root / kDatabaseFileName;
        paths.data_root = root;
        return paths;
      }
      paths.pointer_broken = true;
    }
  }
  paths.db_path = app_data / kDatabaseFileName;
  paths.data_root = app_data;
  return paths;
}

Status migrate_legacy_database(const DataPaths& paths) {
  if (!paths.is_portable) return Status::success();
  fs::path legacy = paths.app_data_dir / kDatabaseFileName;
  if (entry_exists(paths.db_path) || !entry_exists(legacy)) return Status::success();

  Result<Connection> source = open_plain(legacy);
  if (!source.ok()) return Status::failure("فتح القاعدة القديمة للقراءة: " + source.message());
  fs::path copy = paths.db_path;
  copy += ".import";
  // A consistent copy straight from the legacy connection, write-ahead log included.
  Status copied = online_copy(source->get(), copy);
  source->close();
  std::error_code ec;
  if (!copied.ok()) {
    fs::remove(copy, ec);
    return Status::failure("نسخ القاعدة القديمة: " + copied.message());
  }
  Result<Connection> check = open_plain(copy);
  if (!check.ok()) {
    fs::remove(copy, ec);
    return Status::failure("فتح النسخة المؤقتة: " + check.message());
  }
  std::string result = integrity_result(check.value());
  check->close();
  if (result != "ok") {
    fs::remove(copy, ec);
    return Status::failure("فحص سلامة القاعدة المهاجرة فشل: " + result);
  }
  fs::rename(copy, paths.db_path, ec);
  if (ec) return Status::failure("اعتماد القاعدة المهاجرة: " + ec.message());
  return Status::success();
}

}  // namespace sorvane
