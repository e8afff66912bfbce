// The custom URI scheme that serves the embedded documents to the web view from
// memory: "sorvane://localhost/<path>", secure (so the page is a secure context with
// crypto.randomUUID and the clipboard) and CORS-enabled (module scripts, fetch).
#pragma once

#include "docs/embedded_docs.hpp"

#include <webkit2/webkit2.h>

#include <vector>

namespace sorvane::shell {

inline constexpr const char* kDocumentScheme = "sorvane";
inline constexpr const char* kDocumentHost = "localhost";

// Registers the scheme on `context`; `documents` must outlive it.
void register_document_scheme(WebKitWebContext* context, const std::vector<EmbeddedDoc>* documents);

}  // namespace sorvane::shell
