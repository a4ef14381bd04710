#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "stage/StageFormat.h"

namespace {

TEST(StageFormat, LengthRules) {
  EXPECT_EQ(StageJpegOffset(0), 128);
  EXPECT_EQ(StageJpegOffset(1), 144);
  EXPECT_EQ(StageJpegOffset(4), 144);
  EXPECT_EQ(StageJpegOffset(252), 1136);
  // 3 blocks and a 5000-byte JPEG: total 5228 rounded up, image 5264, 5180 at offset 88.
  const int32_t total = StageTotalLength(StageJpegOffset(3), 5000);
  EXPECT_EQ(total, 5232);
  EXPECT_EQ(total + STAGE_HEADER_SIZE, 5264);
  EXPECT_EQ(total - 52, 5180);
  EXPECT_EQ(StageTotalLength(128, 44), 256);  // already a multiple stays
}

struct TRecordCase {
  const char* what;
  TBlockRecord record;
  std::array<uint8_t, 4> bytes;
  uint8_t readID;  // the identifier a reader restores
};

TEST(StageFormat, BlockRecordsBitForBit) {
  const TRecordCase cases[] = {
      // GIMMICK 23 (4 bits stored: 7), 2x1, smallest 2x1, extension 5, position 40.
      {"gimmick 23", {40, 2, 1, 2, 1, 3, 23, 0, 5}, {0x28, 0x45, 0x1D, 0xC5}, 23},
      // BASIC 9, 3x1, smallest 2x1, extension 5, flipped, position 0.
      {"basic 9", {0, 3, 1, 2, 1, 0, 9, 1, 5}, {0x00, 0x65, 0x12, 0x65}, 9},
      // FIX 13 of NATURE in size L: 3x4, smallest 1x2, extension 2, flipped.
      {"fix 13", {252, 3, 4, 1, 2, 2, 13, 1, 2}, {0xFC, 0x70, 0xAB, 0x62}, 13},
      // GIMMICK 19 in size L: 6x6, smallest 4x4, extension 5.
      {"gimmick 19", {100, 6, 6, 4, 4, 3, 19, 0, 5}, {0x64, 0xDA, 0x4C, 0xC5}, 19},
      // GIMMICK 17 (stored as 1).
      {"gimmick 17", {7, 1, 3, 1, 3, 3, 17, 1, 3}, {0x07, 0x2C, 0xBC, 0x63}, 17},
  };
  for (const auto& c : cases) {
    std::array<uint8_t, 4> out{};
    WriteBlockRecord(out.data(), c.record);
    EXPECT_EQ(out, c.bytes) << c.what;
    const TBlockRecord r = ReadBlockRecord(c.bytes.data());
    EXPECT_EQ(r.Position, c.record.Position) << c.what;
    EXPECT_EQ(r.Width, c.record.Width) << c.what;
    EXPECT_EQ(r.Height, c.record.Height) << c.what;
    EXPECT_EQ(r.SmallestWidth, c.record.SmallestWidth) << c.what;
    EXPECT_EQ(r.SmallestHeight, c.record.SmallestHeight) << c.what;
    EXPECT_EQ(r.Set, c.record.Set) << c.what;
    EXPECT_EQ(r.ID, c.readID) << c.what;
    EXPECT_EQ(r.Flipped, c.record.Flipped) << c.what;
    EXPECT_EQ(r.Extension, c.record.Extension) << c.what;
  }
}

TEST(StageFormat, SpawnCoordinates) {
  float x = 1, y = 1;
  SpawnCoordinates(9 + 36 * 6, 0, x, y);  // the middle of a small stage
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  SpawnCoordinates(2 + 36 * 20, 2, x, y);  // W 17, H 13
  EXPECT_EQ(x, -150.0f);
  EXPECT_EQ(y, -80.0f);

  // Every cell of every size comes back from its coordinates.
  for (uint8_t size = 0; size < 3; ++size)
    for (int row = 0; row < 28; ++row)
      for (int column = 0; column < 36; ++column) {
        SpawnCoordinates(column + 36 * row, size, x, y);
        uint8_t c = 0, r = 0;
        SpawnCell(x, y, size, c, r);
        ASSERT_EQ(c, column);
        ASSERT_EQ(r, row);
      }
}

TEST(StageFormat, SpawnCellTruncatesAndWraps) {
  uint8_t c = 0, r = 0;
  SpawnCell(-15.0f, 15.0f, 0, c, r);  // trunc toward zero: -1 and 1
  EXPECT_EQ(c, 8);
  EXPECT_EQ(r, 5);
  SpawnCell(-200.0f, -100.0f, 0, c, r);  // column 9 - 20 wraps, row 7 + 10 - 1
  EXPECT_EQ(c, 245);
  EXPECT_EQ(r, 16);
  SpawnCell(3.0e9f, std::numeric_limits<float>::quiet_NaN(), 1, c, r);
  EXPECT_EQ(c, (static_cast<int>(std::fmod(3.0e8, 256.0)) + 13) & 255);
  EXPECT_EQ(r, 9);
}

}  // namespace
