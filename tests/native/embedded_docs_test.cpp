// The embedded documents: which document a request path gets, their decompression,
// and the content types they are served with.
#include <gtest/gtest.h>

#include "docs/embedded_docs.hpp"

#include <string>
#include <vector>

using namespace sorvane;

namespace {

// Request paths are matched to documents first on small made-up lists, then on the documents
// compiled into the program. The made-up entries share this one byte and a size of 0, since lookup
// goes by path alone. The compiled ones are also decompressed and measured, and their content type
// is taken from the path.
const unsigned char kNoBytes[1] = {0};

// The entries keep views of the paths, not copies, so callers pass string literals, which outlive
// the list.
std::vector<EmbeddedDoc> fixture(std::vector<std::string_view> paths) {
  std::vector<EmbeddedDoc> docs;
  for (std::string_view p : paths) docs.push_back({p, kNoBytes, 0, 0});
  return docs;
}

}  // namespace

TEST(EmbeddedDocs, LookupFallsBackByTheFourRules) {
  const auto docs = fixture({"/about.html", "/assets/app.js", "/guide/index.html", "/index.html"});
  struct Case {
    const char* request;
    const char* served;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"index.html", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/about", "/about.html"},             // ".html" appended
      {"/about.html", "/about.html"},
      {"/guide", "/guide/index.html"},       // "/index.html" appended
      {"/customers", "/index.html"},         // a page the interface routes itself
      {"/assets/missing.js", "/index.html"},
      {"/guide/", "/index.html"},            // "guide//index.html" is no document
      {"//about.html", "/index.html"},       // only one leading "/" is removed
      {"/About.html", "/index.html"},        // names match exactly
  };
  // "/guide" is no document itself, nor is "/guide.html", but "/guide/index.html" is; "/customers"
  // fails all three and ends at "/index.html".
  for (const Case& c : cases) {
    auto doc = lookup_doc_in(docs, c.request);
    ASSERT_TRUE(doc) << c.request;
    EXPECT_EQ(doc->path, c.served) << c.request;
  }
}

TEST(EmbeddedDocs, NothingIsServedWithoutAnIndex) {
  // The list is a temporary that lives until the end of the statement, so the result is only
  // tested for presence here and not kept.
  EXPECT_FALSE(lookup_doc_in(fixture({"/assets/app.js"}), "/customers"));
  EXPECT_FALSE(lookup_doc_in({}, "/"));
}

TEST(EmbeddedDocs, EveryCompiledDocumentDecompressesToItsServedSize) {
  const auto docs = embedded_docs();
  // Without this check an empty list would pass the loop below with nothing tested.
  ASSERT_FALSE(docs.empty()) << "the interface was not built into the program";
  bool has_style_sheet = false;
  for (const EmbeddedDoc& doc : docs) {
    auto content = decompress_doc(doc);
    ASSERT_TRUE(content) << doc.path;
    EXPECT_EQ(content->size(), doc.served_size) << doc.path;
    auto found = lookup_embedded_doc(doc.path);
    ASSERT_TRUE(found) << doc.path;
    // A path that missed its own entry would fall back to the index and still be found, so the
    // path is compared too.
    EXPECT_EQ(found->path, doc.path);
    if (content_type_for(doc.path) == "text/css") has_style_sheet = true;
  }
  EXPECT_TRUE(has_style_sheet);

  auto index = lookup_embedded_doc("/");
  ASSERT_TRUE(index);
  auto html = decompress_doc(*index);
  ASSERT_TRUE(html);
  EXPECT_NE(html->find("id=\"root\""), std::string::npos);
  EXPECT_NE(html->find("dir=\"rtl\""), std::string::npos);
}

TEST(EmbeddedDocs, CorruptStoredBytesAreNotServed) {
  // The entry claims 5 stored bytes and a served size of 100; the bytes do not decompress, and the
  // result is empty rather than partial text.
  const unsigned char garbage[] = {0x1b, 0xff, 0xff, 0xff, 0x00};
  EmbeddedDoc doc{"/index.html", garbage, sizeof garbage, 100};
  EXPECT_FALSE(decompress_doc(doc));
}

TEST(EmbeddedDocs, ContentTypeFollowsTheName) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-a1.js", "text/javascript"},
      {"/assets/index-a1.css", "text/css"},
      {"/assets/logo.png", "image/png"},
      {"/assets/cairo-arabic-400-normal.woff2", "font/woff2"},
      {"/assets/Amiri-Regular.ttf", "font/ttf"},
      {"/assets/data.bin", "application/octet-stream"},
      {"/assets/noextension", "application/octet-stream"},
  };
  // Only the ending counts: an unlisted one such as ".bin" and a name with no dot both get the
  // general binary type.
  for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}
