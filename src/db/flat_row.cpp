/*
 * Reads one flat JSON object in a single forward pass, without building a document.
 * `read_flat_row` drives a Reader whose `pos` is the only cursor: it takes the braces, keys,
 * colons and commas, and `value` picks the string, literal or number path from the next character.
 * A failure anywhere becomes the answer 0, with no attempt to resume. By then `*count` and the
 * members may already hold part of the row, so they mean something only after a non-zero answer.
 */
#include "db/flat_row.hpp"

#include "util/text.hpp"

#include <charconv>
#include <cstring>

namespace sorvane {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}
  size_t pos = 0;

  void blanks() {
    while (pos < t_.size() && (t_[pos] == ' ' || t_[pos] == '\n' || t_[pos] == '\r' || t_[pos] == '\t')) ++pos;
  }
  bool take(char c) {
    blanks();
    if (pos < t_.size() && t_[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // The '\0' given at the end of the text matches no case in `value`, so it falls through to
  // `number`, which refuses it.
  char peek() {
    blanks();
    return pos < t_.size() ? t_[pos] : '\0';
  }

  // A string's raw bytes between its quotes, with whether it holds escapes.
  bool raw_string(std::string_view* raw, bool* escaped) {
    if (!take('"')) return false;
    size_t start = pos;
    *escaped = false;
    while (true) {
      if (pos >= t_.size()) return false;
      unsigned char c = static_cast<unsigned char>(t_[pos]);
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c == '\\') {
        *escaped = true;
        // Steps over the backslash and the character after it, so an escaped quote does not end
        // the string. When the backslash is the last byte, `pos` passes the end and the test at
        // the top of the loop refuses the text.
        pos += 2;
        continue;
      }
      ++pos;
    }
    if (pos > t_.size()) return false;
    *raw = t_.substr(start, pos - start);
    ++pos;
    return is_well_formed_utf8(*raw);
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  static bool four_hex(std::string_view s, size_t at, unsigned* out) {
    if (at + 4 > s.size()) return false;
    unsigned v = 0;
    for (size_t i = 0; i < 4; ++i) {
      int h = hex(s[at + i]);
      if (h < 0) return false;
      v = v * 16 + static_cast<unsigned>(h);
    }
    *out = v;
    return true;
  }
  // Writes one code point in one to four bytes: U+00E9 is below 0x800 and becomes C3 A9.
  // `unescape` has already refused lone surrogates, so none are encoded here.
  static void put_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  // Decodes the escapes of a raw string; false for a bad escape or a lone surrogate.
  static bool unescape(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (++i >= raw.size()) return false;
      switch (raw[i]) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned cp;
          if (!four_hex(raw, i + 1, &cp)) return false;
          // Leaves `i` on the last hex digit, since the loop's own step moves to the next
          // character. The 6 added for a second escape keeps to the same rule.
          i += 4;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low;
            if (i + 2 >= raw.size() || raw[i + 1] != '\\' || raw[i + 2] != 'u' || !four_hex(raw, i + 3, &low) ||
                low < 0xDC00 || low > 0xDFFF)
              return false;
            i += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          put_utf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return true;
  }

  bool literal(const char* word) {
    size_t n = std::strlen(word);
    // A text that ends early compares unequal. Letters following the word, as in "trueX", are not
    // noticed here; the row loop refuses them, as it then finds neither a comma nor a brace.
    if (t_.compare(pos, n, word) != 0) return false;
    pos += n;
    return true;
  }

  // JSON's number grammar; integers of at most 18 digits as integers, the rest left to the reader.
  bool number(FlatValue* v) {
    size_t start = pos;
    if (pos < t_.size() && t_[pos] == '-') ++pos;
    if (pos >= t_.size()) return false;
    // A leading zero stands alone: of "012" only the 0 is taken, and the row loop then refuses the
    // 1.
    if (t_[pos] == '0') {
      ++pos;
    } else if (t_[pos] >= '1' && t_[pos] <= '9') {
      while (pos < t_.size() && t_[pos] >= '0' && t_[pos] <= '9') ++pos;
    } else {
      return false;
    }
    bool whole = true;
    if (pos < t_.size() && t_[pos] == '.') {
      whole = false;
      size_t digits = ++pos;
      while (pos < t_.size() && t_[pos] >= '0' && t_[pos] <= '9') ++pos;
      if (pos == digits) return false;
    }
    if (pos < t_.size() && (t_[pos] == 'e' || t_[pos] == 'E')) {
      whole = false;
      ++pos;
      if (pos < t_.size() && (t_[pos] == '+' || t_[pos] == '-')) ++pos;
      size_t digits = pos;
      while (pos < t_.size() && t_[pos] >= '0' && t_[pos] <= '9') ++pos;
      if (pos == digits) return false;
    }
    const char* first = t_.data() + start;
    const char* last = t_.data() + pos;
    if (whole) {
      // The sign is allowed for separately, so both limits mean 18 digits. Such a number is below
      // 10^18 and fits in a long long, so the conversion cannot overflow.
      if (last - first > (first[0] == '-' ? 19 : 18)) return false;
      v->kind = FlatValue::Integer;
      return std::from_chars(first, last, v->integer).ec == std::errc();
    }
    v->kind = FlatValue::Real;
    auto [end, ec] = std::from_chars(first, last, v->real);
    // A number beyond the range of a double, such as 1e999, gives an error code here and so
    // refuses the row.
    return ec == std::errc() && end == last;
  }

  // Sets `kind` and only the field that belongs to it. A reused FlatValue keeps the other fields
  // from an earlier row, so `kind` must be looked at before any of them.
  bool value(FlatValue* v) {
    switch (peek()) {
      case '"': {
        std::string_view raw;
        bool escaped;
        if (!raw_string(&raw, &escaped)) return false;
        v->kind = FlatValue::Text;
        if (!escaped) {
          v->text.assign(raw);
          return true;
        }
        return unescape(raw, v->text);
      }
      case 't':
        v->kind = FlatValue::Integer;
        v->integer = 1;
        return literal("true");
      case 'f':
        v->kind = FlatValue::Integer;
        v->integer = 0;
        return literal("false");
      case 'n':
        v->kind = FlatValue::Null;
        return literal("null");
      default:
        return number(v);
    }
  }

 private:
  std::string_view t_;
};

}  // namespace

size_t read_flat_row(std::string_view text, std::vector<FlatMember>& members, size_t* count) {
  *count = 0;
  Reader r(text);
  if (!r.take('{')) return 0;
  // An empty object is a success: the answer is above 0 while `*count` stays 0.
  if (r.take('}')) return r.pos;
  while (true) {
    std::string_view key;
    bool escaped;
    if (r.peek() != '"' || !r.raw_string(&key, &escaped) || escaped) return 0;
    if (!r.take(':')) return 0;
    // The members' texts are reused from row to row.
    if (*count == members.size()) members.emplace_back();
    FlatMember& member = members[(*count)++];
    // The key is a view into `text`, not a copy, so the members must not be used after that text
    // is gone. Repeated keys are kept as separate members.
    member.key = key;
    if (!r.value(&member.value)) return 0;
    // After a comma the loop demands another key, so a trailing comma as in {"a":1,} is refused.
    if (r.take(',')) continue;
    if (r.take('}')) return r.pos;
    return 0;
  }
}

}  // namespace sorvane
