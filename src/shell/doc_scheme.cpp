// Serving a scheme request: look the path up, decompress, answer with its type.
#include "shell/doc_scheme.hpp"

#include "lib/page_policy.hpp"
#include "shell/gobject.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>

namespace sorvane::shell {
namespace {

// Answers requests under the custom scheme from the embedded documents in memory. serve checks the
// host, unescapes the path, looks the document up and decompresses it, and leaves through
// not_found at the first step that fails. Success and failure alike end in answer, which hands the
// body to WebKit as a stream. register_document_scheme ties serve to a web context, with the
// document list as its data.
void answer(WebKitURISchemeRequest* request, int status, std::string body, std::string_view type,
            std::string_view policy = {}) {
  // The body moves to the heap because WebKit reads the stream after this function has returned.
  // The free function deletes it with the last reference to the bytes.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  // The stream keeps its own reference, so owned is still alive when its size is read below.
  g_bytes_unref(bytes);
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(owned->size())));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  std::string content_type(type);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // The page's fetch sees headers only when they are given as such.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  if (!policy.empty()) soup_message_headers_replace(headers, "Content-Security-Policy", std::string(policy).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void not_found(WebKitURISchemeRequest* request) { answer(request, 404, "not found", "text/plain"); }

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* documents = static_cast<const std::vector<EmbeddedDoc>*>(data);
  // Only the one origin: another host under the scheme is not ours to answer.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  // Settled before the URI is released, because the host string belongs to it. A URI that does not
  // parse, or has no host, gets a 404.
  bool own_host = uri && g_uri_get_host(uri) && std::string_view(g_uri_get_host(uri)) == kDocumentHost;
  if (uri) g_uri_unref(uri);
  if (!own_host) return not_found(request);

  // Gives null for a malformed escape or an encoded zero byte.
  GCharPtr path(g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr));
  if (!path) return not_found(request);
  auto doc = lookup_doc_in(*documents, path.get());
  if (!doc) return not_found(request);
  auto content = decompress_doc(*doc);
  if (!content) return not_found(request);
  std::string_view type = content_type_for(doc->path);
  if (type == "text/html") {
    // The page's policy: its shell scripts are user scripts, which no page policy governs.
    std::string_view host = built_in_maker_host();
    // The settings and the policy are built from the same host, so the two agree.
    return answer(request, 200, with_page_settings(std::move(*content), host), type, content_security_policy(host));
  }
  answer(request, 200, std::move(*content), type);
}

}  // namespace

void register_document_scheme(WebKitWebContext* context, const std::vector<EmbeddedDoc>* documents) {
  // The const_cast only fits the untyped callback data: serve turns it back into a const pointer.
  webkit_web_context_register_uri_scheme(context, kDocumentScheme, serve, const_cast<std::vector<EmbeddedDoc>*>(documents),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kDocumentScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kDocumentScheme);
}

}  // namespace sorvane::shell
