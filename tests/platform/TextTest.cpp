/*
 * Checks number parsing and conversions between UTF-8, UTF-16, Latin-1 and ASCII case.
 */
#include <gtest/gtest.h>

#include "platform/core/Text.h"
#include "platform/core/TextToInt.h"

TEST(TextToInt, ConvertsTheProgramsNumberForms) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  42", 42},
      {"\t7x", 7},
      {"-15", -15},
      {"+8", 8},
      {"12 34", 12},
      {"$ff", 255},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"%101", 5},
      {"%1012", 5},
      {"%", 0},
      {"$", 0},
      {"-$10", -16},
      {"4294967297", 1},  // wraps at 32 bits
      {"%11111111111111111111111111111111", -1},
  };
  for (const auto& c : cases) {
    // Parsing skips leading blanks, takes an optional sign, then $ for hex or % for binary, and
    // stops at the first character that does not fit. Values wrap at 32 bits, so 2^32 + 1 gives 1.
    // The narrow and UTF-16 overloads must agree.
    EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(TextToInt(AsciiToU16(c.text)), c.value) << '"' << c.text << '"';
  }
}

TEST(Text, Utf8RoundTripKeepsEveryCharacter) {
  const std::string utf8 = "st_Caf\xC3\xA9 \xE3\x83\xBB \xF0\x9F\x8E\xAE";
  const std::u16string u16 = Utf8ToU16(utf8);
  EXPECT_EQ(u16.size(), 12u);  // the emoji takes a surrogate pair
  EXPECT_EQ(u16[6], u'\u00E9');
  EXPECT_EQ(U16ToUtf8(u16), utf8);
}

TEST(Text, BrokenUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToU16("a\xC3"), u"a\uFFFD");
  EXPECT_EQ(Utf8ToU16("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong form
  // A lone surrogate becomes U+FFFD, written as its three UTF-8 bytes.
  EXPECT_EQ(U16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, Latin1AndLowBytes) {
  EXPECT_EQ(Latin1ToU16("\xE9\xFF"), u"\u00E9\u00FF");
  // LowBytes keeps only each unit's low byte, so U+0141 becomes 0x41. AsciiUpper leaves bytes
  // above 0x7F alone.
  EXPECT_EQ(LowBytes(u"A\u0141"), std::string("A\x41"));
  EXPECT_EQ(AsciiUpper(std::string("st_Ab\xE9")), std::string("ST_AB\xE9"));
  EXPECT_EQ(AsciiLower("IncBin"), "incbin");
}
