// Registration of the command bodies, one function per area.
#pragma once

#include "commands/dispatcher.hpp"

namespace sorvane {

void register_schema_commands(Dispatcher& dispatcher);      // init_db
void register_collection_commands(Dispatcher& dispatcher);  // reads and writes of the collections
void register_settings_commands(Dispatcher& dispatcher);    // get_setting, set_setting

// Every command the program's build provides.
void register_all_commands(Dispatcher& dispatcher);

}  // namespace sorvane
