// Registration of the command bodies, one function per area.
#pragma once

#include "commands/dispatcher.hpp"

namespace sorvane {

void register_schema_commands(Dispatcher& dispatcher);      // init_db
void register_collection_commands(Dispatcher& dispatcher);  // reads and writes of the collections
void register_settings_commands(Dispatcher& dispatcher);    // get_setting, set_setting
void register_file_commands(Dispatcher& dispatcher);        // text files, import decoding, products cache
void register_help_commands(Dispatcher& dispatcher);        // help, external links, URL schemes, restart
void register_dialog_commands(Dispatcher& dispatcher);      // the six file dialogs

// Every command the program's build provides.
void register_all_commands(Dispatcher& dispatcher);

}  // namespace sorvane
