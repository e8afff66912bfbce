// Compact JSON writer shared by every reply and by the values stored as JSON text.
#include "util/json_text.hpp"

#include "util/text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace sorvane {

// Bytes that may stand as they are only lengthen the current run; a byte that needs replacing
// first flushes the run, then writes its substitute. For a, newline, b the stop at i = 1 copies
// "a" and writes the escape, run becomes 2, and the append after the loop copies "b".
void append_json_string(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t len = text.size();
  size_t i = 0, run = 0;  // bytes [run, i) are copied as they are, in one go
  while (i < len) {
    unsigned char c = p[i];
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms. From 0xC2 on,
    // one continuation byte is all there is to check.
    if (c >= 0xC2 && c < 0xE0 && i + 1 < len && (p[i + 1] & 0xC0) == 0x80) {
      i += 2;  // two-byte sequences (Arabic among them), checked inline
      continue;
    }
    if (c >= 0x80) {
      // A length of 0 means no valid sequence starts here, and the byte falls through to be
      // replaced.
      if (size_t n = utf8_sequence_length(p + i, len - i)) {
        i += n;
        continue;
      }
    }
    out.append(reinterpret_cast<const char*>(p + run), i - run);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default:
        if (c >= 0x80) {
          // Just this one byte gives way to U+FFFD; the scan resumes at the very next byte, so
          // valid text after a broken sequence survives.
          out.append("\xEF\xBF\xBD");  // not UTF-8
        } else {
          out.append("\\u00");
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        }
    }
    run = ++i;
  }
  out.append(reinterpret_cast<const char*>(p + run), i - run);
  out.push_back('"');
}

void append_json_int(std::string& out, long long value) {
  // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminator,
  // so the text ends at res.ptr.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void append_json_double(std::string& out, double value) {
  // JSON has no notation for NaN or the infinities.
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  // Shortest digits and exponent from the scientific form, then laid out the way
  // script engines do: plain notation for exponents from -6 to 20, else d.ddde±x.
  char buf[40];
  // Without a precision, to_chars gives the fewest digits that read back as the same double.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, res.ptr - buf);
  bool negative = !sci.empty() && sci[0] == '-';
  if (negative) sci.remove_prefix(1);
  size_t e = sci.find('e');
  std::string digits;
  digits.push_back(sci[0]);
  // 1.25e+02 has its 'e' at 4, so "25" joins the "1"; 5e-07 has it at 1, with no point and nothing
  // to add.
  if (e > 1) digits.append(sci.substr(2, e - 2));  // skip "d."
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  if (negative) out.push_back('-');
  int n = static_cast<int>(digits.size());
  if (exponent >= -6 && exponent < 21) {
    if (exponent >= 0) {
      // All digits lie before the point: 1500 is 1.5e+03, so "15", two zeros and ".0" give 1500.0.
      // The ".0" lets a reader tell a whole double from an integer.
      if (n <= exponent + 1) {
        out.append(digits);
        out.append(static_cast<size_t>(exponent + 1 - n), '0');
        out.append(".0");
      } else {
        // The point falls inside the digits: 125.5 is 1.255e+02, so three digits of "1255" go
        // before it.
        out.append(digits, 0, static_cast<size_t>(exponent + 1));
        out.push_back('.');
        out.append(digits, static_cast<size_t>(exponent + 1), std::string::npos);
      }
    } else {
      // 0.00025 is 2.5e-04, so three zeros go between "0." and "25".
      out.append("0.");
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out.append(digits);
    }
  } else {
    // The exponent is written anew as an integer, without a plus or padding: 2.5e-07 becomes
    // 2.5e-7, and 1e+21 becomes 1e21.
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    if (exponent < 0) out.push_back('-');
    append_json_int(out, exponent < 0 ? -exponent : exponent);
  }
}

// Calls itself once per nesting level, so stack use grows with the depth of `value`. Appends to
// `out` without clearing it.
void append_json(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      out.append("null");
      break;
    case Json::value_t::boolean:
      out.append(value.get<bool>() ? "true" : "false");
      break;
    case Json::value_t::number_integer:
      append_json_int(out, value.get<long long>());
      break;
    // Kept apart from the signed case because values up to 18446744073709551615 do not fit a long
    // long.
    case Json::value_t::number_unsigned: {
      char buf[24];
      auto res = std::to_chars(buf, buf + sizeof buf, value.get<unsigned long long>());
      out.append(buf, res.ptr);
      break;
    }
    case Json::value_t::number_float:
      append_json_double(out, value.get<double>());
      break;
    case Json::value_t::string:
      append_json_string(out, value.get_ref<const std::string&>());
      break;
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& item : value) {
        if (!first) out.push_back(',');
        first = false;
        append_json(out, item);
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::object: {
      // nlohmann's default object is a std::map, so iteration is in byte order.
      out.push_back('{');
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, it.key());
        out.push_back(':');
        append_json(out, it.value());
      }
      out.push_back('}');
      break;
    }
    case Json::value_t::binary:
      out.append("null");
      break;
  }
}

std::string to_json_text(const Json& value) {
  std::string out;
  append_json(out, value);
  return out;
}

std::string json_nesting_error(std::string_view text) { return json_nesting_error(text, {}); }

// Counts open brackets in one pass without parsing. An empty result says only that the nesting is
// within the limit, not that the text is valid JSON or that its brackets match.
std::string json_nesting_error(std::string_view text, const std::function<void(const char*)>& passed) {
  const char* p = text.data();
  const char* end = p + text.size();
  // Without a callback the mark is the end, which the loop never reaches, so an empty function is
  // never called.
  const char* tell_at = passed ? p + (1u << 20) : end;
  size_t depth = 0;
  while (p < end) {
    if (p >= tell_at) {
      passed(p);
      // The next mark counts from here. A string is skipped in one step, so reports can lie
      // further than 1 MiB apart.
      tell_at = p + (1u << 20);
    }
    char c = *p++;
    if (c == '"') {
      // Skip the string: up to the next quote that no backslash escapes.
      while (p < end && *p != '"') p += *p == '\\' ? 2 : 1;
      ++p;
    } else if (c == '[' || c == '{') {
      // Exactly kMaxJsonDepth levels pass; the next opening bracket ends the scan.
      if (++depth > kMaxJsonDepth)
        return "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels is not accepted";
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return "";
}

// `limit` counts bytes, and the ellipsis comes on top of it. With limit 2, "aé" is the bytes 61 C3
// A9: the cut at 2 would split the é, so it backs up to 1 and gives "a…".
std::string echoed(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t cut = limit;
  // Back up to the start of a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

std::string reader_message(const std::exception& e) { return echoed(e.what(), 400); }

}  // namespace sorvane
