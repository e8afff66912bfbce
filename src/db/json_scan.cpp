/*
 * Validates JSON by running the library's event parser with a handler that stores no values, so
 * memory does not grow with a document tree. The outcome travels through the handler's `error`
 * text, which stays empty unless the parser reports a fault.
 */
#include "db/json_scan.hpp"

namespace sorvane {
namespace {

// Accepts every event; keeps the reader's message of the first syntax error.
class SyntaxCheck : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = reader_message(e);
    // Returning false stops the parse at the first fault.
    return false;
  }
  std::string error;
};

}  // namespace

Status check_json(std::string_view text) {
  SyntaxCheck check;
  // The returned bool is not needed, because no handler but `parse_error` ever stops the parse,
  // and that one fills `error`.
  Json::sax_parse(text.begin(), text.end(), &check);
  return Status::from_error(check.error);
}

}  // namespace sorvane
