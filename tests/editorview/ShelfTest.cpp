// The shelf's entries per theme, their layout, the scroll arithmetic and the
// hover of the entries.
#include <gtest/gtest.h>

#include <vector>

#include "EditorViewFixture.h"
#include "editor/stageview/Shelf.h"
#include "stage/BlockCatalogue.h"
#include "stage/StageState.h"

namespace {

using Shelf = EditorViewTest;

// One shelf entry as compared: its identifier and its Y in the shelf's content.
struct TEntryLayout {
  uint8_t Id;
  uint16_t Y;
};

// The entries come out in entity-list order, so a comparison checks both the order in which the
// shelf made them and their positions.
std::vector<TEntryLayout> Layout(uint8_t set) {
  std::vector<TEntryLayout> out;
  ForEachEntity<TSwitch>([&](std::shared_ptr<TSwitch>& e) {
    if (e->BlockSet == set) out.push_back({e->BlockID, e->Y});
  });
  return out;
}

void ExpectLayout(uint8_t set, const std::vector<TEntryLayout>& expected) {
  const std::vector<TEntryLayout> got = Layout(set);
  // ASSERT stops here on a size mismatch, so the loop never indexes past the shorter list.
  ASSERT_EQ(got.size(), expected.size()) << "set " << int(set);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Id, expected[i].Id) << "set " << int(set) << " entry " << i;
    EXPECT_EQ(got[i].Y, expected[i].Y) << "set " << int(set) << " id " << int(got[i].Id);
  }
}

TEST_F(Shelf, LayoutOfTheFixedSets) {
  // Entries that share a Y sit in one row; 4 comes after 9, so entry order is not identifier
  // order.
  ExpectLayout(0, {{1, 0}, {2, 0}, {3, 40}, {5, 40}, {6, 76}, {7, 76}, {9, 112}, {4, 148}});
  ExpectLayout(3, {{17, 0},
                   {18, 0},
                   {19, 36},
                   {20, 104},
                   {21, 104},
                   {22, 140},
                   {24, 140},
                   {23, 176},
                   {25, 212}});
  // The four entries of set 10 each take their own row, 36 pixels apart.
  ExpectLayout(10, {{1, 0}, {2, 36}, {3, 72}, {4, 108}});
}

// Per theme: its FIX layout, the shelf height with every set shown, and the thumb length and end
// scroll that height gives. The numbers fit thumb = 332 * 395 / height, rounded down, and end
// scroll = height - 395; for example, 1232 gives 106 and 837.
struct TThemeCase {
  uint8_t Theme;
  std::vector<TEntryLayout> Fix;
  uint16_t ContentHeight;
  uint16_t ThumbLength;
  uint16_t MaxScroll;
};

TEST_F(Shelf, EachThemeHasItsFixEntriesAndScrollRange) {
  const TThemeCase cases[] = {
      {THEME_NATURE,
       {{2, 0}, {3, 36}, {4, 104}, {8, 172}, {10, 240}, {11, 308}, {12, 344}, {13, 412}},
       1232,
       106,
       837},
      {THEME_FACTORY,
       {{2, 0}, {3, 36}, {4, 104}, {6, 140}, {8, 176}, {9, 212}, {12, 280}, {13, 348}},
       1136,
       115,
       741},
      {THEME_REMAINS,
       {{2, 0}, {4, 68}, {5, 104}, {6, 172}, {8, 208}, {9, 244}, {11, 312}, {12, 380}},
       1200,
       109,
       805},
  };
  for (const TThemeCase& c : cases) {
    SCOPED_TRACE(int(c.Theme));
    Stage.StageTheme = c.Theme;
    // A different theme replaces the entries; LayoutShelf then gives them the Y values that
    // ExpectLayout reads.
    SetShelfTheme(c.Theme);
    LayoutShelf();
    ExpectLayout(2, c.Fix);

    // Filter 0 shows every set, which gives the full content height.
    ShelfView.ShelfSetFilter = 0;
    ShelfView.ShelfThumbY = 0;
    DrawView();
    EXPECT_EQ(ShelfView.ShelfContentHeight, c.ContentHeight);
    EXPECT_EQ(ShelfView.ShelfThumbLength, c.ThumbLength);
    ShelfView.ShelfThumbY = 300;  // pushed past the end: the end shows at once
    DrawView();
    EXPECT_EQ(ShelfView.ShelfScrollY, c.MaxScroll);
    // The thumb ends flush with the bottom of the 332-pixel track: for NATURE, 332 - 106 = 226.
    EXPECT_EQ(ShelfView.ShelfThumbY, 332 - c.ThumbLength);
  }
}

TEST_F(Shelf, SetShelfThemeWithItsOwnThemeKeepsTheEntries) {
  SetShelfTheme(THEME_NATURE);
  std::shared_ptr<TSwitch> first = ShelfEntry(BLOCKSET_FIX, 2);
  SetShelfTheme(THEME_NATURE);
  EXPECT_EQ(ShelfEntry(BLOCKSET_FIX, 2), first);
  SetShelfTheme(THEME_REMAINS);
  EXPECT_NE(ShelfEntry(BLOCKSET_FIX, 2), first);
  EXPECT_FALSE(ShelfEntry(BLOCKSET_FIX, 3));  // REMAINS has no FIX 3
}

TEST_F(Shelf, ASingleSetFitsWithoutScrolling) {
  // A single set (228 pixels) fits the view, so the thumb fills the track and any thumb position
  // snaps back to 0.
  ShelfView.ShelfSetFilter = 1;
  ShelfView.ShelfThumbY = 50;
  DrawView();
  EXPECT_EQ(ShelfView.ShelfContentHeight, 228);
  EXPECT_EQ(ShelfView.ShelfThumbLength, 332);
  EXPECT_EQ(ShelfView.ShelfScrollY, 0);
  EXPECT_EQ(ShelfView.ShelfThumbY, 0);
}

TEST_F(Shelf, ScrollArithmeticAtTheEdges) {
  // 396 pixels of entries: a thumb of 331 and one pixel of scrolling.
  ShelfView.ShelfContentHeight = 396;
  ShelfView.ShelfThumbY = 5;
  UpdateShelfScrollbar();
  EXPECT_EQ(ShelfView.ShelfThumbLength, 331);
  // The 331-pixel thumb leaves one pixel of track, so a thumb at 5 is clamped to 1, which maps to
  // a scroll of 1.
  EXPECT_EQ(ShelfView.ShelfScrollY, 1);
  EXPECT_EQ(ShelfView.ShelfThumbY, 1);
  // A thumb that went below 0 (wrapped) shows the top.
  ShelfView.ShelfContentHeight = 1232;
  ShelfView.ShelfThumbY = static_cast<uint16_t>(-20);
  UpdateShelfScrollbar();
  EXPECT_EQ(ShelfView.ShelfScrollY, 0);
  EXPECT_EQ(ShelfView.ShelfThumbY, 0);
}

TEST_F(Shelf, EntryPositions) {
  // The centred NATURE FIX 13 entry: 500 - 16 + (74 - 32) / 2.
  EXPECT_EQ(ShelfEntry(BLOCKSET_FIX, 13)->GetX(), 505);
  // BASIC 2 shares a row with BASIC 1 (both at Y 0), so it stands to the right.
  EXPECT_EQ(ShelfEntry(BLOCKSET_BASIC, 2)->GetX(), 542);
  // GetY adds the set's start to the entry's Y; here 40 is BASIC 3's Y from the layout above.
  EXPECT_EQ(ShelfEntry(BLOCKSET_BASIC, 3)->GetY(100), 100 + 40 + 80);
}

TEST_F(Shelf, OnlyVisibleEntriesAreHovered) {
  // All sets shown: the FIX title sits at 280 - scroll (its set starts at 228).
  ShelfView.ShelfSetFilter = 0;
  ShelfView.ShelfThumbY = 0;
  DrawView();
  std::shared_ptr<TSwitch> spawn4 = ShelfEntry(BLOCKSET_SPAWN, 4);
  const uint16_t y = spawn4->GetY(1044);  // the spawn set starts at 1044 in NATURE
  MoveMouse(static_cast<float>(spawn4->GetX() + 10), static_cast<float>(y + 10));
  DrawView();
  EXPECT_NE(ShelfView.HoveredShelfItem, spawn4);  // far below the visible part
  // A thumb far past the end clamps to the end, as in the theme test.
  ShelfView.ShelfThumbY = 2000;
  DrawView();
  DrawView();
  MoveMouse(static_cast<float>(spawn4->GetX() + 10),
            static_cast<float>(y - ShelfView.ShelfScrollY + 10));
  // Cleared first, so the assert can pass only if this draw found the entry.
  ShelfView.HoveredShelfItem = nullptr;
  DrawView();
  EXPECT_EQ(ShelfView.HoveredShelfItem, spawn4);
}

TEST_F(Shelf, TheHoveredEntryIsForgottenByTheNextTick) {
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  Tick();  // no click: the tick drops the hover, the next frame finds it again
  EXPECT_FALSE(ShelfView.HoveredShelfItem);
}

}  // namespace
