// The full backup file written straight from the database, table by table, in pieces:
// the whole salon never exists as one text in memory.
#pragma once

#include "db/connection.hpp"
#include "util/progress.hpp"
#include "util/status.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace sorvane {

struct BackupExport {
  // The manual backup's form (two spaces a level, a line a member); else compact on one line.
  bool indented = false;
  std::string exported_at;
  // Told the rows written so far, out of every table's rows.
  ProgressReport::Sink progress;
};

// Writes {"app","version","exported_at","data"} with every row of the 26 collections, in
// their order, each row as get_all gives it, handing the text to `out` a piece at a
// time. Reads in one transaction, so the file is one moment of the salon. Fails with the
// first failure of the database or of `out`. The caller holds the lock.
Status write_backup(const Connection& db, const BackupExport& how,
                    const std::function<Status(std::string_view)>& out);

}  // namespace sorvane
