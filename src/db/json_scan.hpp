// Walking JSON text without building documents: where values begin and end, and
// whether a text is JSON at all. For backups of many years, read in one pass.
#pragma once

#include "util/json_text.hpp"
#include "util/status.hpp"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace sorvane {

// Finds where values begin and end without decoding them. It checks only the
// structure it walks (the data object and the tables' arrays); the values it hands
// out are read by the JSON reader, so nothing is accepted unread.
class Scanner {
 public:
  // `passed`, when given, is told now and then how far the scanner has read.
  explicit Scanner(std::string_view text, const std::function<void(const char*)>* passed = nullptr)
      : t_(text), passed_(passed && *passed ? passed : nullptr) {
    if (t_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // the reader skips a byte-order mark too
  }
  // The next character after white space, or '\0' at the end.
  char peek() {
    while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\n' || t_[pos_] == '\r')) ++pos_;
    return pos_ < t_.size() ? t_[pos_] : '\0';
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool at_end() { return peek() == '\0' && pos_ == t_.size(); }
  // The text from the current position on, and a step over `n` of its bytes.
  std::string_view rest() const { return t_.substr(pos_); }
  void skip(size_t n) {
    pos_ += n;
    if (passed_ && pos_ >= told_ + kTellStep) tell();
  }
  // Skips the value at the current position and gives its text; false when the text
  // ends before the value does.
  bool value(std::string_view* out) {
    char c = peek();
    size_t start = pos_;
    if (c == '"') {
      if (!skip_string()) return false;
    } else if (c == '{' || c == '[') {
      int depth = 0;
      do {
        if (pos_ >= t_.size()) return false;
        char d = t_[pos_];
        if (d == '"') {
          if (!skip_string()) return false;
          continue;
        }
        ++pos_;
        if (passed_ && pos_ >= told_ + kTellStep) tell();
        if (d == '{' || d == '[') ++depth;
        else if (d == '}' || d == ']') --depth;
      } while (depth > 0);
    } else {
      while (pos_ < t_.size() && !std::strchr(",:]}[{\" \t\r\n", t_[pos_])) ++pos_;
      if (pos_ == start) return false;
    }
    *out = t_.substr(start, pos_ - start);
    return true;
  }

 private:
  static constexpr size_t kTellStep = 1u << 20;
  void tell() {
    told_ = pos_;
    (*passed_)(t_.data() + pos_);
  }
  bool skip_string() {
    ++pos_;  // the opening quote
    while (true) {
      const void* p = pos_ < t_.size() ? std::memchr(t_.data() + pos_, '"', t_.size() - pos_) : nullptr;
      if (!p) return false;
      size_t quote = static_cast<size_t>(static_cast<const char*>(p) - t_.data());
      // The quote is escaped when an odd number of backslashes precedes it.
      size_t backslashes = 0;
      while (quote - backslashes > pos_ && t_[quote - backslashes - 1] == '\\') ++backslashes;
      pos_ = quote + 1;
      if (backslashes % 2 == 0) return true;
    }
  }

  std::string_view t_;
  size_t pos_ = 0;
  const std::function<void(const char*)>* passed_;
  size_t told_ = 0;
};

// Stands for a text the scanner could not walk; the JSON reader then gives the real message.
inline constexpr const char* kUnreadable = "the backup's JSON text could not be read";

// Ok when `text` is one valid JSON value (its content is not kept); else the JSON
// reader's message.
Status check_json(std::string_view text);

}  // namespace sorvane
