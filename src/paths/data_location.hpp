// Where the database lives: portable mode, the location file, the application-data
// folder, and the one-time copy of an older database into the portable folder.
#pragma once

#include "util/status.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace sorvane {

inline constexpr const char* kAppIdentifier = "com.orventa.sorvane-pro";
inline constexpr const char* kDatabaseFileName = "sorvane_pro.db";
inline constexpr const char* kPortableFlag = "portable.flag";
inline constexpr const char* kPortableDataFolder = "Data";
inline constexpr const char* kLocationFileName = "db_location.txt";

struct DataPaths {
  std::filesystem::path db_path;
  std::filesystem::path data_root;
  bool is_portable = false;
  bool pointer_broken = false;
  // Not part of the report, but needed by several commands.
  std::filesystem::path app_data_dir;
  std::filesystem::path exe_dir;  // empty when unknown
};

// Overrides for tests and the devhost: the XDG data home and the program's folder.
struct LocationOptions {
  std::optional<std::filesystem::path> data_home;
  std::optional<std::filesystem::path> exe_dir;
};

// The application-data folder: $XDG_DATA_HOME (default ~/.local/share) joined with
// the application identifier; fails when it cannot be determined.
Result<std::filesystem::path> app_data_dir(const LocationOptions& options);

// The folder of the running program (or the override); empty when unknown.
std::filesystem::path program_dir(const LocationOptions& options);

// Exists in the sense used throughout: the entry's attributes can be read.
bool entry_exists(const std::filesystem::path& path);

// Resolves the location (steps after the application-data folder is known and
// created). Does not touch the database.
DataPaths resolve_data_paths(const std::filesystem::path& app_data, const std::filesystem::path& exe_dir);

// The salon's data is its owner's alone (the database holds every user's PIN digest):
// `folder` made 0700, and the database file with its -wal, -shm and -journal 0600,
// those that exist. Failures are left to the opening, which reports what matters.
void make_folder_private(const std::filesystem::path& folder);
void make_database_private(const std::filesystem::path& db_path);

// The location file's mode.
inline constexpr unsigned kLocationFileMode = 0600;

// Copies the legacy database of the application-data folder into the portable data
// folder when portable mode is on and no portable database exists yet. Succeeds too
// when there was nothing to do; else fails with the message of the failed step.
Status migrate_legacy_database(const DataPaths& paths);

}  // namespace sorvane
