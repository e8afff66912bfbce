// Assembling the application context.
#include "shell/app_context.hpp"

#include <stdexcept>

namespace sorvane::shell {

// The 32 x 32 window icon, generated at build time from resources/icons.
extern const unsigned char kWindowIconRgba[];
extern const std::size_t kWindowIconSize;

AppContext build_app_context() {
  AppContext context;
  context.config = &app_config();
  context.icon = WindowIcon{32, 32, kWindowIconRgba, kWindowIconSize};
  if (context.icon.size != 32u * 32u * 4u) throw std::runtime_error("the window icon is not 32 x 32 RGBA pixels");
  context.package = context.config->package;
  context.permissions = &command_permissions();
  context.documents = embedded_docs();
  return context;
}

}  // namespace sorvane::shell
