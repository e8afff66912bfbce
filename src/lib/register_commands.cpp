// The program's commands, registered once for every transport.
#include "commands/registry.hpp"

namespace sorvane {

void register_all_commands(Dispatcher& dispatcher) {
  register_schema_commands(dispatcher);
  register_collection_commands(dispatcher);
  register_settings_commands(dispatcher);
}

}  // namespace sorvane
