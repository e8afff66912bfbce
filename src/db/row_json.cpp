/*
 * Turns rows of a SQLite statement into JSON text appended to the caller's string. A writer works
 * out the quoted keys and their column indexes once, so each row only copies keys and converts
 * cells; the statement must outlive the writer and stand on a row when one is appended. The
 * collecting loop steps the statement itself, then uses the size of the first rows to reserve room
 * for the rest.
 */
#include "db/row_json.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace sorvane {

void append_cell(std::string& out, sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      append_json_int(out, sqlite3_column_int64(stmt, column));
      break;
    case SQLITE_FLOAT:
      append_json_double(out, sqlite3_column_double(stmt, column));
      break;
    case SQLITE_TEXT: {
      // The text is fetched before its length, so that the byte count is that of the UTF-8 form
      // just returned.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      int bytes = sqlite3_column_bytes(stmt, column);
      if (!text) {
        out.append("null");
      } else {
        append_json_string(out, std::string_view(text, static_cast<size_t>(bytes)));
      }
      break;
    }
    case SQLITE_BLOB: {
      static const char* hex = "0123456789abcdef";
      const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
      int bytes = sqlite3_column_bytes(stmt, column);
      out.push_back('"');
      // High half first: byte 0x3C becomes 3c. SQLite gives a null pointer for an empty blob,
      // which ends as an empty JSON string.
      for (int i = 0; i < bytes && data; ++i) {
        out.push_back(hex[data[i] >> 4]);
        out.push_back(hex[data[i] & 0xF]);
      }
      out.push_back('"');
      break;
    }
    default:
      out.append("null");
  }
}

RowWriter::RowWriter(sqlite3_stmt* stmt) : stmt_(stmt) {
  int count = sqlite3_column_count(stmt);
  std::vector<std::pair<std::string, int>> named;
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    named.emplace_back(name ? name : "", i);
  }
  // Sort by name, keeping the last column of each name.
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < named.size(); ++i) {
    // The stable sort leaves equal names side by side in column order, so the last of a run has
    // the highest index: columns b, a, b leave a at 1 and b at 2.
    if (i + 1 < named.size() && named[i + 1].first == named[i].first) continue;
    std::string key;
    append_json_string(key, named[i].first);
    key.push_back(':');
    columns_.emplace_back(std::move(key), named[i].second);
  }
}

void RowWriter::append_row(std::string& out) const { append(out, nullptr); }

void RowWriter::append_row_indented(std::string& out, std::string_view indent) const { append(out, &indent); }

void RowWriter::append(std::string& out, const std::string_view* indent) const {
  out.append(indent ? "{\n" : "{");
  bool first = true;
  for (const auto& [key, index] : columns_) {
    if (!first) out.append(indent ? ",\n" : ",");
    first = false;
    if (indent) {
      out.append(*indent);
      out.append("  ");
    }
    out.append(key);
    if (indent) out.push_back(' ');
    append_cell(out, stmt_, index);
  }
  if (indent) {
    out.push_back('\n');
    out.append(*indent);
  }
  out.push_back('}');
}

namespace {

// A reply of many megabytes is written into memory the kernel has yet to provide, one small page
// at a time; asking for huge pages there saves most of those faults. Only advice: where the
// kernel gives none, nothing changes.
void advise_huge_pages(std::string& out) {
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (out.capacity() < 4 * kHuge) return;
  auto begin = reinterpret_cast<std::uintptr_t>(out.data());
  // Rounded inwards to whole 2 MiB pages, so that no memory outside the buffer is advised: a
  // buffer from 5 to 14 MiB gives 6 to 14.
  std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  std::uintptr_t last = (begin + out.capacity()) & ~(kHuge - 1);
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

Status collect_rows(const Connection& db, sqlite3_stmt* stmt, std::string& out, std::int64_t expected_rows,
                    std::int64_t* rows_written, ProgressReport* progress) {
  constexpr std::int64_t kSample = 64;
  RowWriter writer(stmt);
  const size_t start = out.size();
  out.push_back('[');
  std::int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows > 0) out.push_back(',');
    writer.append_row(out);
    if (progress) progress->advance(static_cast<std::uint64_t>(rows + 1));
    // True at most once, right after row 64; the default of -1 expected rows never reserves.
    if (++rows == kSample && expected_rows > kSample) {
      // The rest sized like the first rows, with an eighth to spare.
      const size_t per_row = (out.size() - start) / kSample + 1;
      // If 64 rows took 6400 bytes, per_row is 101, and 1064 expected rows reserve 101 * 1000 * 9
      // / 8 = 113625 bytes more.
      out.reserve(out.size() + per_row * static_cast<size_t>(expected_rows - kSample) * 9 / 8);
      // Must follow the reserve, which may move the text to another buffer.
      advise_huge_pages(out);
    }
  }
  // On failure `out` keeps the unclosed array and `rows_written` stays unset.
  if (rc != SQLITE_DONE) return db.last_failure();
  out.push_back(']');
  if (rows_written) *rows_written = rows;
  return Status::success();
}

}  // namespace sorvane
