// The character filter of the stage name and comment fields, as one table
// over every 16-bit code.
#include <gtest/gtest.h>

#include <map>

#include "editor/ui/Widgets.h"

namespace {

TEST(FilterTextChar, EveryCodeGivesItselfItsLookAlikeOrNothing) {
  // Codes above the plain ranges that are accepted, with what they become.
  const std::map<uint16_t, uint16_t> accepted = {
      {0x00A0, ' '},    {0x00A6, '|'},    {0x00AD, '-'},    {0x02DC, '~'},    {0x2018, '\''},
      {0x2019, '\''},   {0x201C, '"'},    {0x201D, '"'},    {0x202A, ','},    {0x00AB, '<'},
      {0x2039, '<'},    {0x00BB, '>'},    {0x203A, '>'},    {0x00A1, 0x00A1}, {0x00A8, 0x00A8},
      {0x00A9, 0x00A9}, {0x00AA, 0x00AA}, {0x00AE, 0x00AE}, {0x00AF, 0x00AF}, {0x00B2, 0x00B2},
      {0x00B3, 0x00B3}, {0x00B4, 0x00B4}, {0x00B7, 0x00B7}, {0x00B9, 0x00B9}, {0x00BA, 0x00BA},
      {0x00BF, 0x00BF}, {0x00A3, 0x00A3}, {0x00A5, 0x00A5}, {0x2190, 0x2190}, {0x2191, 0x2191},
      {0x2192, 0x2192}, {0x2193, 0x2193}, {0x30FB, 0x30FB},
  };
  for (uint32_t c = 0; c <= 0xFFFF; ++c) {
    const uint16_t code = static_cast<uint16_t>(c);
    uint16_t expected = 0;
    if ((code >= 32 && code <= 126) || (code >= 192 && code <= 254)) {
      expected = code;
    } else if (auto it = accepted.find(code); it != accepted.end()) {
      expected = it->second;
    }
    ASSERT_EQ(FilterTextChar(code), expected) << "code " << c;
  }
}

TEST(FilterTextChar, ExamplesOfTheFields) {
  EXPECT_EQ(FilterTextChar('A'), 'A');
  EXPECT_EQ(FilterTextChar('~'), '~');
  EXPECT_EQ(FilterTextChar(0x00E9), 0x00E9);
  EXPECT_EQ(FilterTextChar(0x00D7), 0x00D7);  // the multiplication sign passes
  EXPECT_EQ(FilterTextChar(0x00FF), 0);
  EXPECT_EQ(FilterTextChar(0x4E00), 0);
  EXPECT_EQ(FilterTextChar(9), 0);
  EXPECT_EQ(FilterTextChar(8), 0);
  EXPECT_EQ(FilterTextChar(127), 0);
  // A saved stage cannot carry these: they are refused, not lost later.
  EXPECT_EQ(FilterTextChar(0x20AC), 0);  // euro sign
  EXPECT_EQ(FilterTextChar(0x2122), 0);  // trade mark sign
  EXPECT_EQ(FilterTextChar(0x02C6), 0);  // modifier circumflex
}

}  // namespace
