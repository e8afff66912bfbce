// The program's commands, registered once for every transport.
#include "commands/file_access.hpp"
#include "commands/registry.hpp"

namespace sorvane {

void register_all_commands(Dispatcher& dispatcher) {
  register_schema_commands(dispatcher);
  register_collection_commands(dispatcher);
  register_batch_commands(dispatcher);
  register_query_commands(dispatcher);
  register_activity_commands(dispatcher);
  register_demo_commands(dispatcher);
  register_recovery_commands(dispatcher);
  // The files the dialogs answer are the ones the file commands may use, and the folders
  // they answer the ones the backup folder may be.
  auto chosen = std::make_shared<ChosenFiles>();
  register_settings_commands(dispatcher, chosen);
  register_data_paths_commands(dispatcher, chosen);
  register_file_commands(dispatcher, chosen);
  register_backup_commands(dispatcher, chosen);
  register_help_commands(dispatcher);
  register_dialog_commands(dispatcher, chosen);
}

}  // namespace sorvane
