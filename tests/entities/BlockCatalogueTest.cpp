// The catalogue rows and the row and size-class rules for every block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/DebugLog.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

struct TRowCase {
  uint8_t set, theme, id, row;
  uint8_t s, m, l, smallest, ext;
  uint16_t costS, costM, costL;
};

// One line per catalogue block, written out from the game's block list.
const TRowCase kRows[] = {
    // BASIC
    {0, 0, 1, 0, 9, 17, 25, 9, 0, 100, 134, 168},
    {0, 0, 2, 1, 9, 17, 25, 9, 5, 134, 202, 270},
    {0, 0, 3, 2, 9, 17, 25, 9, 0, 100, 134, 168},
    {0, 0, 4, 3, 9, 17, 25, 9, 0, 100, 134, 168},
    {0, 0, 5, 4, 9, 18, 27, 9, 0, 100, 202, 372},
    {0, 0, 6, 5, 9, 17, 25, 9, 5, 134, 202, 270},
    {0, 0, 7, 6, 9, 18, 27, 9, 5, 134, 270, 474},
    {0, 0, 9, 7, 17, 25, 33, 17, 5, 202, 270, 338},
    // FIX, NATURE
    {2, 0, 2, 0, 17, 25, 34, 17, 2, 338, 406, 678},
    {2, 0, 3, 1, 9, 18, 27, 9, 2, 270, 474, 746},
    {2, 0, 4, 2, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 0, 8, 3, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 0, 10, 4, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 0, 11, 5, 17, 26, 35, 17, 2, 338, 576, 882},
    {2, 0, 12, 6, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 0, 13, 7, 10, 19, 28, 10, 2, 372, 610, 916},
    // FIX, FACTORY
    {2, 1, 2, 0, 17, 25, 34, 17, 2, 338, 406, 678},
    {2, 1, 3, 1, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 1, 4, 2, 17, 25, 34, 17, 2, 338, 406, 678},
    {2, 1, 6, 3, 9, 18, 27, 9, 2, 270, 474, 746},
    {2, 1, 8, 4, 17, 25, 34, 17, 2, 338, 406, 678},
    {2, 1, 9, 5, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 1, 12, 6, 10, 19, 20, 10, 2, 372, 610, 746},
    {2, 1, 13, 7, 17, 26, 34, 17, 2, 338, 576, 678},
    // FIX, REMAINS
    {2, 2, 2, 0, 10, 19, 28, 10, 2, 372, 610, 916},
    {2, 2, 4, 1, 17, 25, 34, 17, 2, 338, 406, 678},
    {2, 2, 5, 2, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 2, 6, 3, 17, 25, 34, 17, 2, 338, 406, 678},
    {2, 2, 8, 4, 17, 25, 34, 17, 2, 338, 406, 678},
    {2, 2, 9, 5, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 2, 11, 6, 18, 27, 36, 18, 2, 474, 746, 1086},
    {2, 2, 12, 7, 18, 27, 36, 18, 2, 474, 746, 1086},
    // GIMMICK
    {3, 0, 17, 0, 11, 20, 29, 11, 3, 236, 474, 780},
    {3, 0, 18, 1, 25, 33, 41, 25, 0, 168, 202, 236},
    {3, 0, 19, 2, 36, 45, 54, 36, 5, 746, 1086, 1494},
    {3, 0, 20, 3, 9, 17, 25, 9, 5, 134, 202, 270},
    {3, 0, 21, 4, 9, 17, 25, 9, 0, 100, 134, 168},
    {3, 0, 22, 5, 9, 18, 27, 9, 3, 168, 338, 576},
    {3, 0, 23, 6, 17, 25, 33, 17, 5, 270, 338, 372},
    {3, 0, 24, 7, 9, 17, 25, 9, 5, 134, 202, 270},
    {3, 0, 25, 8, 9, 9, 9, 9, 0, 100, 100, 100},
};

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEntities();
    Stage.StageTheme = 0;
  }
  void TearDown() override {
    ResetEntities();
    Stage.StageTheme = 0;
  }

  // A bare block, not derived: only the fields the catalogue rules read.
  static std::shared_ptr<TBlock> Bare(uint8_t set, uint8_t id, std::vector<uint8_t> size = {}) {
    auto b = NewEntity<TBlock>();
    b->BlockSet = set;
    b->BlockID = id;
    b->GFXSize = std::move(size);
    return b;
  }
};

// The themes a row applies to: BASIC and GIMMICK rows in every theme, the
// NATURE rows also for a theme value of 3.
std::vector<uint8_t> ThemesOf(const TRowCase& c) {
  if (c.set != 2) return {0, 1, 2, 3};
  if (c.theme == 0) return {0, 3};
  return {c.theme};
}

TEST_F(CatalogueTest, EveryBlockHasItsRowTablesAndSizeClasses) {
  for (const TRowCase& c : kRows) {
    for (uint8_t theme : ThemesOf(c)) {
      SCOPED_TRACE("set " + std::to_string(c.set) + " theme " + std::to_string(theme) + " id " +
                   std::to_string(c.id));
      Stage.StageTheme = theme;
      auto b = Bare(c.set, c.id);
      EXPECT_EQ(b->DetermineID(), c.row);

      const TCatalogueTable* t = CatalogueTable(c.set, theme);
      if (c.set == 2 && theme == 3) {
        // No theme block table beyond REMAINS: such blocks cost nothing.
        EXPECT_EQ(t, nullptr);
        EXPECT_EQ(BlockCost(c.set, theme, c.row, 0), 0);
      } else {
        ASSERT_NE(t, nullptr);
        ASSERT_LT(c.row, t->Rows);
        EXPECT_EQ(t->Row[c.row].BlockID, c.id);
        EXPECT_EQ(t->Row[c.row].Sizes[0], c.s);
        EXPECT_EQ(t->Row[c.row].Sizes[1], c.m);
        EXPECT_EQ(t->Row[c.row].Sizes[2], c.l);
        EXPECT_EQ(t->Row[c.row].Smallest, c.smallest);
        EXPECT_EQ(t->Row[c.row].Extension, c.ext);
        EXPECT_EQ(BlockCost(c.set, theme, c.row, 0), c.costS);
        EXPECT_EQ(BlockCost(c.set, theme, c.row, 1), c.costM);
        EXPECT_EQ(BlockCost(c.set, theme, c.row, 2), c.costL);
        EXPECT_EQ(BlockCost(c.set, theme, c.row, 10), c.costL);  // counts as L
      }

      // Each size's cells give its size class back, without a diagnostic.
      const uint8_t packed[3] = {c.s, c.m, c.l};
      for (uint8_t cls = 0; cls < 3; ++cls) {
        DebugLogCapture log;
        b->GFXSize = {UnpackWidth(packed[cls]), UnpackHeight(packed[cls])};
        b->OSize = 99;
        b->DetermineSize();
        const uint8_t expected = c.set == 3 && c.id == 25 ? 0 : cls;
        EXPECT_EQ(b->OSize, expected) << "size class " << int(cls);
        EXPECT_TRUE(log.Lines().empty());
      }
    }
  }
}

TEST_F(CatalogueTest, CatalogueCoversEveryRowOfItsTables) {
  // Every row of every table is some block's row (nothing left out above).
  int rows = 0;
  for (const TRowCase& c : kRows) rows += c.set == 2 ? 1 : 0;
  EXPECT_EQ(rows, 3 * FIX_ROWS);
  EXPECT_EQ(CatalogueTable(0, 0)->Rows, BASIC_ROWS);
  EXPECT_EQ(CatalogueTable(3, 2)->Rows, GIMMICK_ROWS);
  EXPECT_EQ(CatalogueTable(1, 0), nullptr);
  EXPECT_EQ(CatalogueTable(10, 0), nullptr);
  EXPECT_EQ(BlockCost(2, 0, 8, 0), 0);  // outside the table
  EXPECT_EQ(FixTable(3).Row, FixNatureRows);
  EXPECT_EQ(FixTable(1).Row, FixFactoryRows);
  EXPECT_EQ(FixTable(2).Row, FixRemainsRows);
}

// Each table lists a block once, on the shelf in an order without gaps, with
// its pictures and the pictures its gimmick kind draws.
TEST_F(CatalogueTest, EveryRowIsWhole) {
  const TCatalogueTable* tables[] = {CatalogueTable(0, 0), CatalogueTable(2, 0),
                                     CatalogueTable(2, 1), CatalogueTable(2, 2),
                                     CatalogueTable(3, 0)};
  for (const TCatalogueTable* t : tables) {
    ASSERT_NE(t, nullptr);
    std::vector<bool> orders(t->Rows, false);
    for (const TBlockRow& row : *t) {
      SCOPED_TRACE("id " + std::to_string(row.BlockID));
      EXPECT_EQ(t->Find(row.BlockID), &row - t->Row);
      ASSERT_LT(row.Shelf.Order, t->Rows);
      EXPECT_FALSE(orders[row.Shelf.Order]);
      orders[row.Shelf.Order] = true;
      ASSERT_NE(row.Images.Name, nullptr);
      for (int s = 0; s < (row.Images.Single ? 1 : 3); ++s) {
        EXPECT_GT(row.Images.Pictures[s].Width, 0);
        EXPECT_GT(row.Images.Pictures[s].Height, 0);
      }
      EXPECT_EQ(row.MirroredImages.Name != nullptr, row.Gimmick == TGimmickKind::MirroredImage);
      EXPECT_EQ(row.Part.Name != nullptr,
                row.Gimmick == TGimmickKind::Spins || row.Gimmick == TGimmickKind::Conveyor);
    }
  }
}

struct TIdCase {
  uint8_t set, theme, id, row;
};

TEST_F(CatalogueTest, IdentifiersOutsideTheCatalogueStillGetARowInsideTheTable) {
  const TIdCase cases[] = {
      {0, 0, 8, 7},  {0, 0, 0, 7},  {0, 1, 10, 7}, {0, 2, 255, 7},  // BASIC: row 7
      {2, 1, 0, 7},  {2, 1, 1, 7},  {2, 1, 14, 7}, {2, 1, 15, 7},   // FACTORY wrap/limit
      {2, 1, 5, 3},  {2, 1, 7, 4},  {2, 1, 10, 6}, {2, 1, 11, 7},
      {2, 2, 0, 7},  {2, 2, 1, 7},  {2, 2, 13, 7}, {2, 2, 14, 7},  // REMAINS
      {2, 2, 15, 7}, {2, 2, 3, 1},  {2, 2, 7, 4},  {2, 2, 10, 6},
      {2, 0, 0, 7},  {2, 0, 1, 7},  {2, 0, 5, 3},  {2, 0, 6, 4},  // NATURE
      {2, 0, 7, 4},  {2, 0, 9, 4},  {2, 0, 14, 7}, {2, 3, 6, 4},
      {3, 0, 16, 8}, {3, 0, 0, 8},  {3, 0, 26, 8},  // GIMMICK: row 8
      {1, 0, 3, 0},  {10, 0, 1, 0}, {4, 2, 9, 0},   // other sets: row 0
  };
  for (const TIdCase& c : cases) {
    Stage.StageTheme = c.theme;
    EXPECT_EQ(Bare(c.set, c.id)->DetermineID(), c.row)
        << "set " << int(c.set) << " theme " << int(c.theme) << " id " << int(c.id);
  }
}

struct TSizeCase {
  uint8_t set, theme, id;
  std::vector<uint8_t> cells;
  uint8_t osize;
  const char* diagnostic;  // "" for none
};

TEST_F(CatalogueTest, SizeClassWrapsAndOverflows) {
  const TSizeCase cases[] = {
      {3, 0, 19, {6, 6}, 2, ""},
      {3, 0, 19, {3, 3}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[19] Set[3] Size[255]"},
      {3, 0, 19, {7, 7}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[19] Set[3] Size[3]"},
      {3, 1, 18, {2, 1}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[18] Set[3] Size[255]"},
      {3, 0, 25, {3, 3}, 0, ""},  // one size only
      {3, 0, 25, {9, 9}, 0, ""},
      {0, 0, 1, {0, 1}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[1] Set[0] Size[255]"},
      {0, 2, 9, {1, 1}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[9] Set[0] Size[255]"},
      {0, 0, 8, {3, 1}, 0, ""},   // not a catalogue block: stays S
      {2, 1, 12, {2, 4}, 2, ""},  // FACTORY 12 grows in height
      {2, 1, 12, {2, 3}, 1, ""},
      {2, 1, 12, {9, 1}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[12] Set[2] Size[255]"},
      {2, 2, 2, {3, 4}, 2, ""},  // REMAINS 2: w - 1
      {2, 0, 2, {3, 1}, 1, ""},  // NATURE 2: w - 2
      {2, 3, 2, {3, 1}, 1, ""},  // theme 3 follows NATURE
      {2, 3, 3, {3, 3}, 2, ""},
      {2, 0, 6, {3, 3}, 0, ""},   // a FACTORY block in NATURE: stays S
      {2, 1, 10, {3, 3}, 0, ""},  // a NATURE block in FACTORY
      {2, 0, 4, {5, 5}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[4] Set[2] Size[3]"},
      {10, 0, 1, {4, 4}, 0, ""},  // spawn points have no size class
      {1, 0, 1, {3, 1}, 0, ""},
      // No cells given: the width counts as 0 and wraps.
      {0, 0, 1, {}, 0, "ERROR: [DetermineSize()] BlockSize-Overflow. ID[1] Set[0] Size[255]"},
  };
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE("set " + std::to_string(c.set) + " theme " + std::to_string(c.theme) + " id " +
                 std::to_string(c.id));
    Stage.StageTheme = c.theme;
    auto b = Bare(c.set, c.id, c.cells);
    b->OSize = 7;
    DebugLogCapture log;
    b->DetermineSize();
    EXPECT_EQ(b->OSize, c.osize);
    if (*c.diagnostic) {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0], c.diagnostic);
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

}  // namespace
