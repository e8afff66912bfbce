/*
 * Turns JSON values into SQLite parameters and result codes into Status. The JSON type picks the
 * bind call, and both public bind functions pass its code through bound, which adds the
 * connection's message. JSON strings are bound without a copy, so the value must stay alive and
 * unchanged until the statement has been stepped.
 */
#include "db/binding.hpp"

#include <climits>

namespace sorvane {
namespace {

// A bind call's code as a status; a failure carries the message of the statement's connection.
Status bound(sqlite3_stmt* stmt, int rc) {
  if (rc == SQLITE_OK) return Status::success();
  sqlite3* db = sqlite3_db_handle(stmt);
  return Status::sqlite_failure(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

int bind_json_code(sqlite3_stmt* stmt, int index, const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return sqlite3_bind_int64(stmt, index, value.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
      return sqlite3_bind_int64(stmt, index, value.get<long long>());
    case Json::value_t::number_unsigned: {
      auto u = value.get<unsigned long long>();
      // 9223372036854775807 still fits a signed 64-bit integer; 9223372036854775808 does not and
      // is bound as a double, which can round larger values.
      if (u <= static_cast<unsigned long long>(LLONG_MAX))
        return sqlite3_bind_int64(stmt, index, static_cast<long long>(u));
      return sqlite3_bind_double(stmt, index, static_cast<double>(u));
    }
    case Json::value_t::number_float:
      return sqlite3_bind_double(stmt, index, value.get<double>());
    case Json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      return sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    case Json::value_t::array:
    case Json::value_t::object: {
      std::string text = to_json_text(value);
      // The serialized text is destroyed when this block ends, before the statement is stepped, so
      // SQLite has to take its own copy.
      return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    }
    default:
      return sqlite3_bind_null(stmt, index);
  }
}

}  // namespace

Status bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
  return bound(stmt, sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
}

Status bind_json(sqlite3_stmt* stmt, int index, const Json& value) {
  return bound(stmt, bind_json_code(stmt, index, value));
}

Status execute(const Connection& db, sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? Status::success() : db.last_failure();
}

}  // namespace sorvane
