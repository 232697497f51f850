/*
 * Formats and parses numbers the framework's way, and converts between Windows-1252, UTF-8 and
 * UTF-32 text. Val reads a leading decimal or &H hex number, and Mid slices by 1-based position.
 * GroupedThousands writes numbers grouped with U+00A0, which CDbl reads back. The functions are
 * independent and share only that separator.
 */
#include "Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace fw {

std::string Str(int64_t n) { return std::to_string(n); }

// Fixed notation with the fewest digits that read back exactly: 0.1 gives "0.1", 1e20 gives 21
// digits, and -0.0 gives "0"; 400 characters fit any double.
std::string Str(double d) {
  if (std::isnan(d)) return "NAN";
  if (std::isinf(d)) return d < 0 ? "-INF" : "INF";
  std::array<char, 400> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::fixed);
  const std::string_view s(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
  return std::string(s == "-0" ? "0" : s);
}

int HexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

namespace {
template <class View>
double valImpl(View s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // "&HFF" gives 255; digits stop at the first non-hex character, and "&H" alone gives 0.
  if (i + 1 < s.size() && s[i] == '&' && (s[i + 1] == 'h' || s[i + 1] == 'H')) {
    double v = 0;
    for (i += 2; i < s.size() && HexDigitValue(s[i]) >= 0; ++i) v = v * 16 + HexDigitValue(s[i]);
    return v;
  }
  std::string ascii;
  for (; i < s.size() && s[i] < 128; ++i) ascii.push_back(static_cast<char>(s[i]));
  double v = 0;
  const char* b = ascii.data();
  // from_chars does not accept a leading '+'.
  if (!ascii.empty() && ascii[0] == '+') ++b;
  // from_chars takes the longest number at the start, so " 12.5x" gives 12.5, and it leaves v at 0
  // when there is none.
  std::from_chars(b, ascii.data() + ascii.size(), v);
  return v;
}

template <class S, class View>
S midImpl(View s, int64_t start, int64_t count) {
  // A start below 1 counts as 1 and count is clipped to what remains: Mid("abcdef", 5, 10) gives
  // "ef".
  if (start < 1) start = 1;
  const auto n = static_cast<int64_t>(s.size());
  if (count <= 0 || start > n) return S();
  const int64_t avail = n - (start - 1);
  return S(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(count, avail))));
}
}  // namespace

double Val(std::string_view s) { return valImpl(s); }
double Val(std::u32string_view s) { return valImpl(s); }

std::u32string Mid(std::u32string_view s, int64_t start, int64_t count) {
  return midImpl<std::u32string>(s, start, count);
}
std::string Mid(std::string_view s, int64_t start, int64_t count) { return midImpl<std::string>(s, start, count); }

std::string Chr(uint32_t cp) { return U32ToUtf8(std::u32string(1, static_cast<char32_t>(cp))); }

std::string Hex(uint64_t n) {
  std::array<char, 17> buf{};
  // to_chars writes lowercase, turned to uppercase below: Hex(255) gives "FF"; the 16 digits of
  // any 64-bit value fit.
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n, 16);
  std::string s(buf.data(), r.ptr);
  for (char& c : s) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  return s;
}

// U+00A0, the framework's grouping character: a number in the progress count
// must not break across lines and must read back through CDbl.
static const std::string kGroupSep = "\xC2\xA0";

std::string GroupedThousands(double n) {
  const bool neg = n < 0;
  // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
  double a = std::floor(std::fabs(n) + 0.5);
  std::array<char, 400> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, 0);
  std::string digits(buf.data(), r.ptr);
  if (digits == "0") return neg ? "-0" : "0";  // a sign kept though the value rounds to zero
  std::string out;
  const size_t len = digits.size();
  for (size_t i = 0; i < len; ++i) {
    // A separator precedes each digit that has a multiple of three digits after it: 1234568 has
    // len 7, so separators go before indexes 1 and 4.
    if (i > 0 && (len - i) % 3 == 0) out += kGroupSep;
    out.push_back(digits[i]);
  }
  return neg ? "-" + out : out;
}

const char* Agreed(uint64_t n, const char* one, const char* many) { return n >= 2 ? many : one; }

// Counted(1500, "point") gives "1 500 points" with U+00A0; 0 and 1 keep the singular.
std::string Counted(uint64_t n, std::string_view unit) {
  std::string out = GroupedThousands(static_cast<double>(n));
  out += ' ';
  out += unit;
  out += Agreed(n, "", "s");
  return out;
}

double CDbl(std::string_view s) {
  std::string clean;
  for (size_t i = 0; i < s.size(); ++i) {
    // Separators, spaces and commas are all dropped, so "1 234" reads 1234 and "1,5" reads 15;
    // text with no number gives 0.
    if (s.compare(i, kGroupSep.size(), kGroupSep) == 0) {
      i += kGroupSep.size() - 1;
      continue;
    }
    const char c = s[i];
    if (c == ' ' || c == ',') continue;
    clean.push_back(c);
  }
  double v = 0;
  std::from_chars(clean.data(), clean.data() + clean.size(), v);
  return v;
}

char32_t Windows1252ToUnicode(uint8_t b) {
  static constexpr char32_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // Only 0x80 to 0x9F differ from Latin-1 and use the table; every other byte is its own code
  // point.
  if (b >= 0x80 && b < 0xA0) return k80[b - 0x80];
  return b;
}

namespace {
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) appendUtf8(out, Windows1252ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

std::string U32ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    // The lead byte sets the continuation count: 0xC3 gives 1, and with 0xA9 next, (0x03 << 6) |
    // 0x29 is U+00E9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A byte that cannot lead, or a sequence running past the end, becomes U+FFFD and only that
    // byte is skipped.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace fw
