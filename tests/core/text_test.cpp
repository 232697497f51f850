/*
 * Checks the text helpers against exact expected strings: coordinates stored as fixed-point
 * integers, number text with no exponent or locale, Val's hexadecimal prefix, one-based Mid,
 * thousands grouped with a no-break space, French singular and plural, and the Windows-1252 table.
 * Each case is data in a local array, and the loop prints the input when a comparison fails.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "framework/core/Text.h"
#include "records/Record.h"

using namespace fw;

TEST(Text, CoordinateTextIsTheExactStoredValue) {
  // A coordinate is stored as an integer count of hundred-thousandths, with trailing zeros
  // dropped: 4550000 gives 45.5, and 123 gives 0.00123. At the int32 extremes, taking the sign off
  // -2147483648 would overflow a 32-bit int, yet it must format as -21474.83648.
  const std::pair<int32_t, const char*> cases[] = {{4885661, "48.85661"},
                                                   {-12241942, "-122.41942"},
                                                   {4550000, "45.5"},
                                                   {-125000, "-1.25"},
                                                   {0, "0"},
                                                   {1, "0.00001"},
                                                   {-1, "-0.00001"},
                                                   {-2147483648, "-21474.83648"},
                                                   {2147483647, "21474.83647"},
                                                   {100000, "1"},
                                                   {-100000, "-1"},
                                                   {123, "0.00123"}};
  for (auto [v, want] : cases) EXPECT_EQ(records::CoordinateText(v), want) << v;
}

TEST(Text, StrOfDoubleNeverUsesAnExponentOrTheLocale) {
  // 1e-7 and 1e21 are values that printf-style %g formatting writes with an exponent. -0.0 must
  // lose its sign.
  EXPECT_EQ(Str(1e-7), "0.0000001");
  EXPECT_EQ(Str(1e21), "1000000000000000000000");
  EXPECT_EQ(Str(-0.0), "0");
  EXPECT_EQ(Str(int64_t{-42}), "-42");
}

TEST(Text, ValReadsHexAfterAmpersandH) {
  // After &h or &H, Val reads hex digits up to the first non-digit: &h1G stops at G and gives 1,
  // while &hG1 and a bare &h give 0. Without the prefix it reads a decimal number and ignores the
  // rest.
  EXPECT_EQ(Val(std::string_view("&h1B")), 27);
  EXPECT_EQ(Val(std::string_view("&hff")), 255);
  EXPECT_EQ(Val(std::string_view("&H0A")), 10);
  EXPECT_EQ(Val(std::string_view("&h")), 0);
  EXPECT_EQ(Val(std::string_view("&hG1")), 0);
  EXPECT_EQ(Val(std::string_view("&h1G")), 1);
  EXPECT_EQ(Val(std::string_view("12.5xyz")), 12.5);
  EXPECT_EQ(Val(std::u32string_view(U"&h7F")), 127);
}

TEST(Text, MidLenChrHex) {
  // Mid counts from 1: start 2 with length 3 in abcdef gives bcd. A length past the end is cut
  // short, and a start past the end or a length of 0 gives an empty string.
  EXPECT_EQ(Mid(std::u32string_view(U"abcdef"), 2, 3), U"bcd");
  EXPECT_EQ(Mid(std::u32string_view(U"abc"), 3, 5), U"c");
  EXPECT_EQ(Mid(std::u32string_view(U"abc"), 4, 1), U"");
  EXPECT_EQ(Mid(std::u32string_view(U"abc"), 1, 0), U"");
  // Len counts characters, LenB counts UTF-8 bytes. Chr(0xE9) gives the UTF-8 encoding of U+00E9,
  // and Hex writes uppercase with no leading zeros.
  EXPECT_EQ(Len(U"é€"), 2);
  EXPECT_EQ(LenB("\xC3\xA9"), 2);
  EXPECT_EQ(Chr(13), "\r");
  EXPECT_EQ(Chr(0xE9), "\xC3\xA9");
  EXPECT_EQ(Hex(4), "4");
  EXPECT_EQ(Hex(255), "FF");
  EXPECT_EQ(Hex(0), "0");
}

TEST(Text, GroupedThousandsAndCDblReadsItBack) {
  // Groups of three digits are joined by U+00A0. 8589934592, which is 2^33, checks a value above
  // 32 bits, and CDbl must read every grouped text back to the same number.
  const std::pair<double, const char*> cases[] = {{0, "0"},
                                                  {999, "999"},
                                                  {1000, "1\u00a0000"},
                                                  {25000000, "25\u00a0000\u00a0000"},
                                                  {8589934592.0, "8\u00a0589\u00a0934\u00a0592"}};
  for (auto [v, want] : cases) {
    EXPECT_EQ(GroupedThousands(v), want);
    EXPECT_EQ(CDbl(GroupedThousands(v)), v);
  }
}

TEST(Text, CountsTakeTheSingularBelowTwo) {
  // French agreement: 0 and 1 take the singular, 2 and above take the plural with an s, and the
  // count itself is grouped.
  const std::tuple<uint64_t, const char*, const char*> cases[] = {{0, "octet", "0 octet"},
                                                                  {1, "octet", "1 octet"},
                                                                  {2, "octet", "2 octets"},
                                                                  {1000, "octet", "1\u00a0000 octets"},
                                                                  {1, "enregistrement", "1 enregistrement"},
                                                                  {2, "enregistrement", "2 enregistrements"}};
  for (auto [n, unit, want] : cases) {
    EXPECT_EQ(Counted(n, unit), want) << n;
    // The words of a sentence agree with its count as the unit does.
    EXPECT_EQ(std::string(Agreed(n, "est", "sont")), std::string_view(want).ends_with('s') ? "sont" : "est") << n;
  }
}

TEST(Text, Windows1252CoversAllByteValues) {
  EXPECT_EQ(Windows1252ToUtf8("Caf\xE9"), "Café");
  EXPECT_EQ(Windows1252ToUtf8("\x80\x92\x9C"), "€’œ");
  // Bytes 0x80 to 0x9F are the only ones whose character may differ from the byte value. The inner
  // loop compares each byte's character with that of every smaller byte, and the last check
  // converts the byte to UTF-8 and back to code points.
  for (int b = 0; b < 256; ++b) {
    const char32_t c = Windows1252ToUnicode(static_cast<uint8_t>(b));
    if (b < 0x80 || b >= 0xA0) {
      EXPECT_EQ(c, static_cast<char32_t>(b));
    }
    // No two bytes give one character, so nothing stored is hidden.
    for (int o = 0; o < b; ++o) EXPECT_NE(Windows1252ToUnicode(static_cast<uint8_t>(o)), c);
    EXPECT_EQ(Utf8ToU32(Windows1252ToUtf8(std::string(1, static_cast<char>(b)))), std::u32string(1, c));
  }
}
