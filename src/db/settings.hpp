// Reading one setting of application_settings, shared by the settings commands, the
// settings branch of get_by_id and the commands that consult a setting themselves.
#pragma once

#include "db/connection.hpp"
#include "util/status.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The keys the core itself reads; the interface's settings table lists them with every other key.
inline constexpr const char* kBackupDirSetting = "backup_dir";
inline constexpr const char* kSalonNameSetting = "salon_name";

// The key's value: nothing when there is no row for the key or its value is not text;
// fails with the database's message. The caller holds the lock.
Result<std::optional<std::string>> read_setting(const Connection& db, std::string_view key);

}  // namespace sorvane
