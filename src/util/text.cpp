// Trimming and calendar dates.
#include "util/text.hpp"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace sorvane {
namespace {

// The code points with the Unicode White_Space property, as UTF-8.
constexpr std::string_view kSpaces[] = {
    " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

// Gives the width in bytes, not characters, of one space; 0 ends the trimming loop. substr stops
// at the end of a short text, so no length check is needed.
size_t space_at_start(std::string_view s) {
  for (std::string_view w : kSpaces)
    if (s.substr(0, w.size()) == w) return w.size();
  return 0;
}

size_t space_at_end(std::string_view s) {
  // Here the length comes first: the subtraction would wrap around for a text shorter than the
  // space.
  for (std::string_view w : kSpaces)
    if (s.size() >= w.size() && s.substr(s.size() - w.size()) == w) return w.size();
  return 0;
}

// Howard Hinnant's civil-calendar conversions (proleptic Gregorian).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // Years run from March, so that the leap day comes last: January and February count to the year
  // before.
  y -= m <= 2;
  // Rounds down for negative years too: -1 belongs to era -1, where plain division would give 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. The step 153 / 5 follows the month lengths: 1 April gives (153 * 1 + 2) /
  // 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 days make 400 years; 719468 is the distance from 0000-03-01 to 1970-01-01, which thus
  // becomes day 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last term matters on the era's final day:
  // 146096 - 100 + 4 - 1 = 145999 gives year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Months count from March as 0, so 9 is December, and 10 and 11 are January and February, which
  // the next line moves to the following year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// True for an empty text; callers fix the length themselves.
bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string trim_unicode_space(std::string_view text) {
  while (size_t n = space_at_start(text)) text.remove_prefix(n);
  while (size_t n = space_at_end(text)) text.remove_suffix(n);
  return std::string(text);
}

// `left` must be at least 1, as the first byte is read unchecked.
size_t utf8_sequence_length(const unsigned char* p, size_t left) {
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t n;
  unsigned cp;
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
  else return 0;
  if (left < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // The smallest value that needs n bytes, indexed by n: C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  static const unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool is_well_formed_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
  while (i < s.size()) {
    size_t n = utf8_sequence_length(p + i, s.size() - i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::optional<long long> parse_iso_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::string_view ys = text.substr(0, 4), ms = text.substr(5, 2), ds = text.substr(8, 2);
  // Must precede the conversions, which would accept a sign or leading space and throw where no
  // number is found.
  if (!digits(ys) || !digits(ms) || !digits(ds)) return std::nullopt;
  long long y = std::stoll(std::string(ys));
  unsigned m = static_cast<unsigned>(std::stoi(std::string(ms)));
  unsigned d = static_cast<unsigned>(std::stoi(std::string(ds)));
  if (m < 1 || m > 12 || d < 1) return std::nullopt;
  static const unsigned kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year, 1900 is not.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  unsigned length = kLength[m - 1] + (m == 2 && leap ? 1 : 0);
  if (d > length) return std::nullopt;
  return days_from_civil(y, m, d);
}

bool is_iso_time(std::string_view text) {
  if (text.size() < 10 || !parse_iso_date(text.substr(0, 10))) return false;
  std::string_view rest = text.substr(10);
  if (rest.empty()) return true;
  // The "Z" goes first, so the checks below see the same text with or without it. A date followed
  // by "Z" alone leaves nothing and fails at the "T".
  if (!rest.empty() && rest.back() == 'Z') rest.remove_suffix(1);
  // Two digits below `limit` at the front of `rest`, then a step past them.
  auto two = [&](unsigned limit) {
    if (rest.size() < 2 || !digits(rest.substr(0, 2)) || static_cast<unsigned>(std::stoi(std::string(rest.substr(0, 2)))) >= limit)
      return false;
    rest.remove_prefix(2);
    return true;
  };
  if (rest.empty() || rest.front() != 'T') return false;
  rest.remove_prefix(1);
  if (!two(24) || rest.empty() || rest.front() != ':') return false;
  rest.remove_prefix(1);
  if (!two(60)) return false;
  if (rest.empty()) return true;
  if (rest.front() != ':') return false;
  rest.remove_prefix(1);
  // Seconds stop at 59, so a leap second written ":60" is refused.
  if (!two(60)) return false;
  if (rest.empty()) return true;
  // The point and one to nine digits.
  if (rest.front() != '.' || rest.size() < 2 || rest.size() > 10) return false;
  return digits(rest.substr(1));
}

std::string format_iso_date(long long days) {
  long long y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  char buf[32];
  // Years below 1000 are padded to four digits; one above 9999 takes five, which parse_iso_date
  // does not read back.
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
  return buf;
}

std::string any_case_glob(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    // The cast keeps a negative char from reaching tolower, where it would be undefined.
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A character without case stays bare: "mp3" gives "*.[mM][pP]3".
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += '[';
      pattern += lower;
      pattern += upper;
      pattern += ']';
    }
  }
  return pattern;
}

std::string local_date_today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, so threads do not share a result. The day follows
  // the local time zone and can differ from the UTC one.
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

}  // namespace sorvane
