// Registration of the command bodies, one function per area.
#pragma once

#include "commands/dispatcher.hpp"
#include "db/settings.hpp"

#include <memory>

namespace sorvane {

void register_schema_commands(Dispatcher& dispatcher);      // init_db
void register_collection_commands(Dispatcher& dispatcher);  // reads and writes of the collections
void register_batch_commands(Dispatcher& dispatcher);       // apply_writes
void register_query_commands(Dispatcher& dispatcher);       // select_rows, sum_rows
void register_activity_commands(Dispatcher& dispatcher);    // purge_activity_log
void register_demo_commands(Dispatcher& dispatcher);        // load_demo_scenario, wipe_business_data
void register_recovery_commands(Dispatcher& dispatcher);    // reset_owner_pin, get_installation_code
class ChosenFiles;
// get_setting, set_setting; the backup folder only as `chosen` allows (check_backup_folder_choice).
void register_settings_commands(Dispatcher& dispatcher, std::shared_ptr<const ChosenFiles> chosen);
// get_data_paths, set_backup_dir (a folder `chosen` holds, or the default), move_database.
void register_data_paths_commands(Dispatcher& dispatcher, std::shared_ptr<const ChosenFiles> chosen);
// restore_backup, save_auto_backup and the backups written and read where the files lie
// (export_backup, export_auto_backup, export_update_backup, inspect_backup_file, restore_backup_file).
void register_backup_commands(Dispatcher& dispatcher, std::shared_ptr<const ChosenFiles> chosen);
// Text files, import decoding, products cache; the text and import files only where
// `chosen` or the program's folders allow.
void register_file_commands(Dispatcher& dispatcher, std::shared_ptr<const ChosenFiles> chosen);
void register_help_commands(Dispatcher& dispatcher);        // help, external links, URL schemes, restart
// The six file dialogs; the files they answer are added to `chosen`.
void register_dialog_commands(Dispatcher& dispatcher, std::shared_ptr<ChosenFiles> chosen);

// A setting read answered as get_setting answers: its value as a JSON string, null for
// a missing key (or a value that is not text), the database's message on failure.
CommandResult setting_reply(const Result<std::optional<std::string>>& read);

// Every command the program's build provides.
void register_all_commands(Dispatcher& dispatcher);

}  // namespace sorvane
