// Reading a whole backup file where it lies, without building it as one document: its
// look-over (what the restore screen shows before it asks to confirm) and the text of
// its data object for the restore.
#pragma once

#include "util/json_text.hpp"
#include "util/status.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane {

enum class BackupVerdict {
  Backup,     // one of our full backups
  NotJson,    // not JSON text at all (a cut-off file, another kind of file)
  NotBackup,  // JSON, but no backup: no data object, a member that is no table, a table that is
              // not a list of row objects, or no user to log in with afterwards
};

struct BackupLook {
  BackupVerdict verdict = BackupVerdict::NotJson;
  Json app, version, exported_at;         // as the file gives them; null when absent
  std::optional<std::string> salon_name;  // the salon_name setting, trimmed, when not blank
  // Each table the data object holds with its number of rows, in the file's order.
  std::vector<std::pair<std::string, std::uint64_t>> counts;
};

// Looks the whole text over in one pass. `passed` is told how far it has read.
BackupLook look_over_backup(std::string_view text, const std::function<void(const char*)>& passed = {});

// The text of the file object's `data` member (its last, as the JSON reader keeps);
// fails when the text is no object or has no data object.
Result<std::string_view> backup_data_text(std::string_view text, const std::function<void(const char*)>& passed = {});

}  // namespace sorvane
