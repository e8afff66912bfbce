// init_db: creates or migrates the schema.
#include "commands/registry.hpp"
#include "db/schema.hpp"

namespace sorvane {

void register_schema_commands(Dispatcher& dispatcher) {
  dispatcher.register_sync("init_db", [](const CallArgs&, CommandContext& ctx) {
    auto guard = ctx.db->lock();
    return CommandResult::from_status(init_schema(guard.connection()));
  });
}

}  // namespace sorvane
