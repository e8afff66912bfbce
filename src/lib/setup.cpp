// The setup hook shared by the desktop program and the devhost.
#include "lib/setup.hpp"

#include "db/restore.hpp"
#include "db/schema.hpp"
#include "lib/app_config.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

namespace sorvane {
namespace fs = std::filesystem;

void fatal_stop(const std::string& text, const std::string& error) {
  std::cerr << text;
  if (!error.empty()) std::cerr << ": " << error;
  std::cerr << std::endl;
  std::exit(101);
}

namespace {

// A path inside an Arabic line, kept left to right as a whole.
std::string isolated(const std::string& path) { return "\u2066" + path + "\u2069"; }

}  // namespace

ManagedStates run_setup(const LocationOptions& options) {
  Result<std::filesystem::path> found = app_data_dir(options);
  if (!found.ok()) fatal_stop("failed to get app data dir", found.message());
  const std::filesystem::path& app_data = found.value();
  std::error_code ec;
  std::filesystem::create_directories(app_data, ec);
  if (ec || !std::filesystem::is_directory(app_data)) {
    fatal_stop("failed to create app data dir", ec ? ec.message() : "not a folder: " + app_data.string());
  }

  make_folder_private(app_data);
  ::chmod((app_data / kLocationFileName).c_str(), kLocationFileMode);

  auto paths = std::make_unique<DataPaths>(resolve_data_paths(app_data, program_dir(options)));
  std::filesystem::create_directories(paths->db_path.parent_path(), ec);
  make_folder_private(paths->db_path.parent_path());

  if (Status migrated = migrate_legacy_database(*paths); !migrated.ok())
    std::cerr << "portable legacy data migration failed: " << migrated.message() << "\n";

  remove_restore_staging(paths->db_path);
  Result<Connection> opened = open_plain(paths->db_path);
  // Before the journal mode is set: the log and its index take the file's mode.
  make_database_private(paths->db_path);
  // A file from a newer version is only read, its journal mode included: every write,
  // init_db first, answers why, and the page shows it.
  Status newer = opened.ok() ? refuse_newer_database(opened.value(), app_config().package.version) : Status::success();
  Status ready = !opened.ok() ? opened.status() : newer.ok() ? set_database_modes(opened.value()) : Status::success();
  // Another program holding a write transaction on the file (readers still get in): said now, as
  // a file in use, rather than on a screen where nothing could be saved, the first start's among
  // them when that program made the file.
  if (ready.ok() && newer.ok()) {
    ready = opened->exec("BEGIN IMMEDIATE;");
    if (ready.ok()) ready = opened->exec("ROLLBACK;");
  }
  ManagedStates states;
  if (!ready.ok()) {
    // SQLite says only "unable to open database file" when it cannot make its files.
    fs::path folder = paths->db_path.parent_path();
    std::string error = ready.message();
    if (::access(folder.c_str(), W_OK) != 0) {
      const std::string reason = std::strerror(errno);
      error = "the data folder " + folder.string() + " cannot be written (" + reason + ")";
      states.start_failure = "تعذّر فتح قاعدة البيانات: لا يمكن الكتابة في مجلد البيانات " + isolated(folder.string()) + " (" +
                             reason + "). اجعلي المجلد قابلاً للكتابة ثم أعيدي تشغيل البرنامج.";
    } else if (opened.ok() && (sqlite3_errcode(opened->get()) & 0xff) == SQLITE_BUSY) {
      states.start_failure = "تعذّر فتح قاعدة البيانات " + isolated(paths->db_path.string()) +
                             ": الملف مقفل لدى برنامج آخر (" + error +
                             "). أغلقي البرنامج الآخر الذي يستخدم الملف ثم أعيدي تشغيل البرنامج.";
    } else {
      states.start_failure = "تعذّر فتح قاعدة البيانات " + isolated(paths->db_path.string()) + ": " + error;
    }
    std::cerr << "failed to open database: " << error << std::endl;
    states.paths = std::move(paths);
    return states;
  }
  if (!newer.ok()) std::cerr << newer.message() << "\n";

  states.db = std::make_unique<DbState>(std::move(opened).value());
  if (!newer.ok()) states.db->set_write_refusal(newer.message());
  states.paths = std::move(paths);
  return states;
}

}  // namespace sorvane
