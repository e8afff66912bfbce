// Reading one setting of application_settings, shared by the settings commands, the
// settings branch of get_by_id and the commands that consult a setting themselves.
#pragma once

#include "db/connection.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

struct SettingRead {
  std::optional<std::string> value;  // nothing: no row for the key, or a value that is not text
  std::string error;                 // the database's message when the read failed
};

// The caller holds the lock.
SettingRead read_setting(const Connection& db, std::string_view key);

}  // namespace sorvane
