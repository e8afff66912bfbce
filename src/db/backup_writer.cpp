/*
 * Streams a whole database as one JSON text through a callback, holding about a megabyte of it at
 * a time. write_backup opens a read transaction, counts the rows for the progress total, then lets
 * write_tables walk the collections and hand over its buffer each time it fills. An error at any
 * step stops the walk and is returned; pieces already handed out are not taken back, so after a
 * failure the receiver holds an incomplete text.
 */
#include "db/backup_writer.hpp"

#include "db/backup_file.hpp"

#include "db/collections.hpp"
#include "db/row_json.hpp"
#include "util/json_text.hpp"

#include <cstdint>

namespace sorvane {
namespace {

constexpr size_t kPieceSize = 1u << 20;

Result<std::uint64_t> count_rows(const Connection& db) {
  std::uint64_t total = 0;
  for (const char* table : kCollections) {
    Result<Statement> stmt = db.prepare(std::string("SELECT count(*) FROM ") + table);
    if (!stmt.ok()) return stmt.status();
    if (sqlite3_step(stmt->get()) != SQLITE_ROW) return db.last_failure();
    total += static_cast<std::uint64_t>(sqlite3_column_int64(stmt->get(), 0));
  }
  return total;
}

Status write_tables(const Connection& db, const BackupExport& how, const std::function<Status(std::string_view)>& out,
                    ProgressReport& progress) {
  const bool pretty = how.indented;
  std::string piece;
  // The size is tested after a row is appended, so the spare 64 KiB lets a smaller row pass the
  // threshold without regrowing the buffer.
  piece.reserve(kPieceSize + (64u << 10));
  auto pass_on = [&]() -> Status {
    Status passed = out(piece);
    piece.clear();
    return passed;
  };
  const std::string app = std::string("\"") + kBackupApp + "\"", version = std::to_string(kBackupFormatVersion);
  piece.append(pretty ? "{\n  \"app\": " + app + ",\n  \"version\": " + version + ",\n  \"exported_at\": "
                      : "{\"app\":" + app + ",\"version\":" + version + ",\"exported_at\":");
  append_json_string(piece, how.exported_at);
  piece.append(pretty ? ",\n  \"data\": {" : ",\"data\":{");
  std::uint64_t done = 0;
  bool first_table = true;
  for (const char* table : kCollections) {
    piece.append(first_table ? "" : ",");
    first_table = false;
    if (pretty) piece.append("\n    ");
    append_json_string(piece, table);
    piece.append(pretty ? ": [" : ":[");
    Result<Statement> stmt = db.prepare(std::string("SELECT * FROM ") + table);
    if (!stmt.ok()) return stmt.status();
    RowWriter writer(stmt->get());
    bool first_row = true;
    int rc;
    while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
      if (!first_row) piece.push_back(',');
      if (pretty) {
        piece.append("\n      ");
        writer.append_row_indented(piece, "      ");
      } else {
        writer.append_row(piece);
      }
      first_row = false;
      progress.advance(++done);
      if (piece.size() >= kPieceSize)
        if (Status passed = pass_on(); !passed.ok()) return passed;
    }
    // Any code but SQLITE_ROW ends the loop; without this check, a read error halfway would close
    // the array as if the table were complete.
    if (rc != SQLITE_DONE) return db.last_failure();
    if (pretty && !first_row) piece.append("\n    ");
    piece.push_back(']');
  }
  piece.append(pretty ? "\n  }\n}" : "}}");
  return pass_on();
}

}  // namespace

Status write_backup(const Connection& db, const BackupExport& how, const std::function<Status(std::string_view)>& out) {
  // A plain BEGIN takes no snapshot yet: the first count does, and the rows written later come
  // from that same snapshot, so the total fits them.
  if (Status begun = db.exec("BEGIN"); !begun.ok()) return begun;
  Status written = [&]() -> Status {
    Result<std::uint64_t> total = count_rows(db);
    if (!total.ok()) return total.status();
    ProgressReport progress(how.progress, total.value());
    progress.start();
    Status tables = write_tables(db, how, out, progress);
    if (tables.ok()) progress.finish();
    return tables;
  }();
  // Only read: ending the transaction changes nothing, whichever way it ends.
  db.exec(written.ok() ? "COMMIT" : "ROLLBACK").ignore("a read transaction holds no changes");
  return written;
}

}  // namespace sorvane
