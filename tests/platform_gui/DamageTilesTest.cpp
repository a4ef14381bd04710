// The rectangles a frame is drawn again in: every changed tile inside one,
// none overlapping, changes far apart kept apart and near ones joined only
// where the rectangle around them is no larger.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/DamageTiles.h"

namespace {

struct TDamageCase {
  const char* Name;
  std::vector<SDL_Rect> Boxes;  // canvas pixels, each a changed draw
  size_t Rects;                 // how many rectangles cover them
  long Tiles;                   // and how many tiles those hold
};

class DamagedTileRectsTest : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(DamagedTileRectsTest, CoverEveryChangeAsFewTilesAsNeeded) {
  TDamageGrid grid;
  grid.Reset(640, 480);
  uint32_t index = 100;
  for (const SDL_Rect& box : GetParam().Boxes) grid.Mark(box, index++);
  const std::vector<SDL_Rect> rects = DamagedTileRects(grid, 0);
  long tiles = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    tiles += static_cast<long>(rects[i].w) * rects[i].h;
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(SDL_HasIntersection(&rects[i], &rects[j])) << i << " and " << j << " overlap";
  }
  for (int ty = 0; ty < grid.Rows; ++ty)
    for (int tx = 0; tx < grid.Columns; ++tx) {
      if (!grid.Marked(tx, ty)) continue;
      const SDL_Point tile{tx, ty};
      bool covered = false;
      for (const SDL_Rect& r : rects) covered = covered || SDL_PointInRect(&tile, &r);
      EXPECT_TRUE(covered) << "tile " << tx << ", " << ty;
    }
  EXPECT_EQ(rects.size(), GetParam().Rects);
  EXPECT_EQ(tiles, GetParam().Tiles);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DamagedTileRectsTest,
    ::testing::Values(TDamageCase{"Nothing", {}, 0, 0},
                      // Two 2 x 2 tile changes in opposite corners stay two rectangles.
                      TDamageCase{"FarApart", {{0, 0, 32, 32}, {592, 432, 32, 32}}, 2, 8},
                      // Side by side they are one rectangle of the same tiles.
                      TDamageCase{"SideBySide", {{0, 0, 32, 32}, {32, 0, 32, 32}}, 1, 8},
                      // Diagonal neighbours: the one around them would hold 2 more tiles.
                      TDamageCase{"Diagonal", {{0, 0, 16, 16}, {16, 16, 16, 16}}, 2, 2},
                      // An L shape: a run of three tiles and one below its first.
                      TDamageCase{"LShape", {{0, 0, 48, 16}, {0, 16, 16, 16}}, 2, 4},
                      // A box not on tile edges holds every tile it touches.
                      TDamageCase{"OffTheTiles", {{10, 10, 20, 20}}, 1, 4},
                      // A change inside another costs no rectangle of its own.
                      TDamageCase{"Inside", {{0, 0, 64, 64}, {16, 16, 8, 8}}, 1, 16}),
    [](const ::testing::TestParamInfo<TDamageCase>& info) { return std::string(info.param.Name); });

TEST(DamageGridTest, ATileKeepsItsFirstAndLastChange) {
  TDamageGrid grid;
  grid.Reset(640, 480);
  grid.Mark({0, 0, 40, 16}, 900);
  grid.Mark({20, 0, 40, 16}, 300);
  grid.Mark({20, 0, 4, 4}, 700);
  grid.Mark({0, 0, 0, 0}, 1);  // an empty box marks nothing
  EXPECT_EQ(grid.At(0, 0), 900u);
  EXPECT_EQ(grid.At(1, 0), 300u);
  EXPECT_EQ(grid.At(3, 0), 300u);
  EXPECT_EQ(grid.At(4, 0), kUnchangedTile);
  EXPECT_EQ(grid.LastAt(0, 0), 900u);
  EXPECT_EQ(grid.LastAt(1, 0), 900u);
  EXPECT_EQ(grid.LastAt(3, 0), 300u);
  EXPECT_EQ(grid.MarkedCount(), 4u);
  grid.Reset(640, 480);  // a new frame forgets both
  grid.Mark({0, 0, 8, 8}, 5);
  EXPECT_EQ(grid.At(0, 0), 5u);
  EXPECT_EQ(grid.LastAt(0, 0), 5u);
}

TEST(MergeCloseTest, JoinsOnlyWithinTheSlack) {
  std::vector<SDL_Rect> apart = {{0, 0, 100, 100}, {300, 0, 100, 100}};
  MergeClose(apart, 100 * 100);
  EXPECT_EQ(apart.size(), 2u) << "the one around them has 10000 more pixels than allowed";
  MergeClose(apart, 200 * 100);
  ASSERT_EQ(apart.size(), 1u);
  EXPECT_TRUE(SDL_RectEquals(&apart[0], std::vector<SDL_Rect>{{0, 0, 400, 100}}.data()));
}

}  // namespace
