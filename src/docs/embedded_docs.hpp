// The built interface compiled into the program: lookup by request path with the
// fallbacks that let the interface route its own addresses, and Brotli decompression.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

struct EmbeddedDoc {
  std::string_view path;  // "/index.html", "/assets/..."
  const unsigned char* data;
  std::size_t size;         // stored (compressed) bytes
  std::size_t served_size;  // bytes after decompression
};

// Every embedded document, in path order.
std::vector<EmbeddedDoc> embedded_docs();

// The document served for a request path: the path without one leading "/" (empty
// meaning "index.html"), else with ".html" appended, else followed by "/index.html",
// else "index.html" itself. Nothing when even that is missing.
std::optional<EmbeddedDoc> lookup_embedded_doc(std::string_view request_path);

// The same lookup in a table of one's own (the program's context holds one).
std::optional<EmbeddedDoc> lookup_doc_in(const std::vector<EmbeddedDoc>& docs, std::string_view request_path);

// The content type for a document's name.
std::string_view content_type_for(std::string_view path);

// The document's bytes as served; nothing when the stored bytes do not decompress.
std::optional<std::string> decompress_doc(const EmbeddedDoc& doc);

}  // namespace sorvane
