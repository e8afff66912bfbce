// The setup hook: resolve the data location, migrate a legacy database into the
// portable folder when needed, open the database and hand out the two managed states.
#pragma once

#include "db/connection.hpp"
#include "paths/data_location.hpp"

#include <memory>
#include <string>

namespace sorvane {

struct ManagedStates {
  std::unique_ptr<DbState> db;
  std::unique_ptr<DataPaths> paths;
  // Why the database could not be opened, in Arabic for the window; db is then null.
  std::string start_failure;
};

// Runs once before any command is served. Its failures are fatal stops, but for the
// database that cannot be opened: its line ("failed to open database: …") goes to
// standard error and the states come back without db, with start_failure set.
ManagedStates run_setup(const LocationOptions& options);

// Writes "{text}: {error}" to standard error and ends the process with exit code 101.
[[noreturn]] void fatal_stop(const std::string& text, const std::string& error);

}  // namespace sorvane
