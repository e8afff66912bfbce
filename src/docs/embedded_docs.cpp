// Lookup and decompression of the embedded interface documents.
#include "docs/embedded_docs.hpp"

#include <brotli/decode.h>

namespace sorvane {
namespace embedded {
// Fields stand in the same order as EmbeddedDoc's, because embedded_docs() copies a row across
// position by position. A path has to be zero-terminated, since its length is measured when it
// becomes a string_view.
struct RawDoc {
  const char* path;
  const unsigned char* data;
  std::size_t size;
  std::size_t served_size;
};
extern const RawDoc kDocs[];
extern const std::size_t kDocCount;
}  // namespace embedded

namespace {

// Compares the request with the stored path minus its first character, so "index.html" finds
// "/index.html". The size test runs first and also rules out an empty stored path, on which
// substr(1) would throw.
std::optional<EmbeddedDoc> find_exact(const std::vector<EmbeddedDoc>& docs, std::string_view relative) {
  for (const EmbeddedDoc& doc : docs)
    if (doc.path.size() == relative.size() + 1 && doc.path.substr(1) == relative) return doc;
  return std::nullopt;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::vector<EmbeddedDoc> embedded_docs() {
  std::vector<EmbeddedDoc> docs;
  // Copies pointers and sizes, not document bytes, so the vector is cheap and its entries refer to
  // the constant table.
  for (std::size_t i = 0; i < embedded::kDocCount; ++i)
    docs.push_back({embedded::kDocs[i].path, embedded::kDocs[i].data, embedded::kDocs[i].size,
                    embedded::kDocs[i].served_size});
  return docs;
}

std::optional<EmbeddedDoc> lookup_doc_in(const std::vector<EmbeddedDoc>& docs, std::string_view request_path) {
  std::string_view path = request_path;
  // Strips one slash and nothing more. "/help/" becomes "help/", which then tries "help/.html" and
  // "help//index.html" before ending at the index page.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string relative = path.empty() ? "index.html" : std::string(path);
  if (auto doc = find_exact(docs, relative)) return doc;
  if (auto doc = find_exact(docs, relative + ".html")) return doc;
  if (auto doc = find_exact(docs, relative + "/index.html")) return doc;
  // An unknown name, a missing picture included, gets the index page, so the result's path may
  // differ from the one requested.
  return find_exact(docs, "index.html");
}

std::optional<EmbeddedDoc> lookup_embedded_doc(std::string_view request_path) {
  static const std::vector<EmbeddedDoc> docs = embedded_docs();
  return lookup_doc_in(docs, request_path);
}

std::string_view content_type_for(std::string_view path) {
  // Suffixes are compared case-sensitively: "a.png" is image/png, while "a.PNG" falls through to
  // application/octet-stream.
  if (ends_with(path, ".html")) return "text/html";
  if (ends_with(path, ".js") || ends_with(path, ".mjs")) return "text/javascript";
  if (ends_with(path, ".css")) return "text/css";
  if (ends_with(path, ".png")) return "image/png";
  if (ends_with(path, ".svg")) return "image/svg+xml";
  if (ends_with(path, ".jpg") || ends_with(path, ".jpeg")) return "image/jpeg";
  if (ends_with(path, ".webp")) return "image/webp";
  if (ends_with(path, ".ico")) return "image/x-icon";
  if (ends_with(path, ".ttf")) return "font/ttf";
  if (ends_with(path, ".woff2")) return "font/woff2";
  if (ends_with(path, ".woff")) return "font/woff";
  if (ends_with(path, ".json")) return "application/json";
  return "application/octet-stream";
}

std::optional<std::string> decompress_doc(const EmbeddedDoc& doc) {
  std::string out(doc.served_size, '\0');
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t out_size = out.size();
  auto rc = BrotliDecoderDecompress(doc.size, doc.data, &out_size, reinterpret_cast<uint8_t*>(out.data()));
  // Output larger than served_size fails in the decoder for lack of room; shorter output decodes
  // successfully, so the size comparison is what catches it.
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != doc.served_size) return std::nullopt;
  return out;
}

}  // namespace sorvane
