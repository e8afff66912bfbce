// The setup hook shared by the desktop program and the devhost.
#include "lib/setup.hpp"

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

  Result<Connection> opened = open_plain(paths->db_path);
  // Before the journal mode is set: the log and its index take the file's mode.
  make_database_private(paths->db_path);
  // A file from a newer version is only read, its journal mode included: every write,
  // init_db first, answers why, and the page shows it.
  Status newer = opened.ok() ? refuse_newer_database(opened.value(), app_config().package.version) : Status::success();
  Status ready = !opened.ok() ? opened.status() : newer.ok() ? set_database_modes(opened.value()) : Status::success();
  if (!ready.ok()) {
    // SQLite says only "unable to open database file" when it cannot make its files.
    fs::path folder = paths->db_path.parent_path();
    if (::access(folder.c_str(), W_OK) != 0)
      fatal_stop("failed to open database",
                 "the data folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ")");
    fatal_stop("failed to open database", ready.message());
  }
  if (!newer.ok()) std::cerr << newer.message() << "\n";

  ManagedStates states;
  states.db = std::make_unique<DbState>(std::move(opened).value());
  if (!newer.ok()) states.db->set_write_refusal(newer.message());
  states.paths = std::move(paths);
  return states;
}

}  // namespace sorvane
