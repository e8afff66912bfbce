// The application context: everything compiled into the program that the shell keeps
// for the life of the process — configuration, window icon, package information,
// permission table and the embedded documents.
#pragma once

#include "docs/embedded_docs.hpp"
#include "lib/app_config.hpp"

#include <cstddef>
#include <vector>

namespace sorvane::shell {

struct WindowIcon {
  int width = 0, height = 0;
  const unsigned char* rgba = nullptr;  // width * height * 4 bytes
  std::size_t size = 0;
};

struct AppContext {
  const AppConfig* config = nullptr;
  WindowIcon icon;
  PackageInfo package;
  const std::vector<std::string>* permissions = nullptr;
  std::vector<EmbeddedDoc> documents;
};

// Pure construction from compiled-in data, called once on the start-up thread. Throws
// std::runtime_error when that data is inconsistent (a build fault).
AppContext build_app_context();

}  // namespace sorvane::shell
