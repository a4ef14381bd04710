// The placement limit in both modes, and the stage view's census that feeds
// it and the saver.
#include <gtest/gtest.h>

#include <filesystem>

#include "EditorViewFixture.h"
#include "editor/config/Settings.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/PlacementLimits.h"
#include "editor/stageview/StageView.h"
#include "editor/stageview/ViewState.h"
#include "stage/BlockCatalogue.h"
#include "stage/StageLoad.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

using PlacementCensus = EditorViewTest;

struct TLimitCase {
  const char* Name;
  uint8_t Mode;      // Settings.BlockLimitMode
  int PlacedBasic1;  // placed BASIC 1 S blocks (cost 100 each)
  uint8_t HeldSet;   // 255: nothing held
  uint8_t HeldId;
  uint8_t HeldSize;
  int32_t Used;
  uint16_t HeldCost;
  uint8_t Valid;
};

TEST_F(PlacementCensus, LimitTable) {
  const TLimitCase cases[] = {
      {"7900 + BASIC 1 S is exactly 8000", 1, 79, BLOCKSET_BASIC, 1, 0, 7900, 100, 1},
      {"7900 + BASIC 2 S passes 8000", 1, 79, BLOCKSET_BASIC, 2, 0, 7900, 134, 0},
      {"a held spawn point costs nothing", 1, 80, BLOCKSET_SPAWN, 1, 0, 8000, 0, 1},
      {"FIX L counts the L column", 1, 0, BLOCKSET_FIX, 4, 2, 0, 1086, 1},
      {"a size class above 2 counts as L", 1, 0, BLOCKSET_FIX, 4, 7, 0, 1086, 1},
      {"252 placed, nothing held", 0, 252, 255, 0, 0, 252, 0, 1},
      {"252 placed and a held block", 0, 252, BLOCKSET_BASIC, 1, 0, 252, 1, 0},
      {"252-block mode: a held spawn point adds 0", 0, 252, BLOCKSET_SPAWN, 2, 0, 252, 0, 1},
  };
  for (const TLimitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ForEachBlock([](std::shared_ptr<TBlock>& b) {
      if (b->Spawn == 0) b->Destroy();
    });
    HeldBlock = nullptr;
    EditorView.EditorTool = TOOL_IDLE;
    Settings.BlockLimitMode = c.Mode;
    // 252 blocks do not fit on a small stage: use the large one (18 x 14 cells).
    Stage.StageSize = STAGESIZE_LARGE;
    for (int i = 0; i < c.PlacedBasic1; ++i)
      PlaceBlock(static_cast<uint8_t>(i % 18), static_cast<uint8_t>(i / 18), 1, BLOCKSET_BASIC);
    if (c.HeldSet != 255) {
      HeldBlock = TBlock::Create(2, 2, c.HeldId, c.HeldSet, {}, 0, 1.0f, 0);
      if (c.HeldSet != BLOCKSET_SPAWN) {
        HeldBlock->OSize = c.HeldSize;  // as resizing would leave it, bounds aside
        HeldBlock->ResetVars();
        HeldBlock->DetermineGFX();
        HeldBlock->OSize = c.HeldSize;
      }
      EditorView.EditorTool = c.HeldSet == BLOCKSET_SPAWN ? 10 : 1;
    }
    DrawStageBlocks();  // the census: Available and PlacedBlockCount
    ComputeStageLimit();
    EXPECT_EQ(EditorView.StageMemoryUsed, c.Used);
    EXPECT_EQ(EditorView.HeldBlockCost, c.HeldCost);
    EXPECT_EQ(Stage.PlacementValid, c.Valid);
  }
}

// A block outside the stage after the stage was made smaller is not drawn,
// not counted and not saved; it stays in the list and comes back when the
// stage grows again.
TEST_F(PlacementCensus, BlocksOutsideAShrunkStageAreNeitherCountedNorSaved) {
  Stage.StageSize = STAGESIZE_MEDIUM;  // medium: last column 13
  auto inside = PlaceBlock(2, 2, 1, BLOCKSET_BASIC);
  auto outside = PlaceBlock(12, 2, 1, BLOCKSET_BASIC);
  DrawStageBlocks();
  EXPECT_EQ(EditorView.PlacedBlockCount, 2);
  EXPECT_EQ(outside->Valid, 1);

  Stage.StageSize = STAGESIZE_SMALL;  // small: last column 9
  DrawStageBlocks();
  ComputeStageLimit();
  EXPECT_EQ(EditorView.PlacedBlockCount, 1);
  EXPECT_EQ(outside->Valid, 2);
  EXPECT_EQ(outside->Available, 0);
  EXPECT_EQ(EditorView.StageMemoryUsed, 100);
  EXPECT_TRUE(outside->InList());

  const std::string path = (Dir() / "st_shrunk.bin").string();
  SaveStage(path);
  ASSERT_TRUE(std::filesystem::exists(path));
  LoadStage(path);
  EXPECT_EQ(BlockCount(), 1);
  EXPECT_EQ(SpawnCount(), 4);

  // With the boundary limits off the block is drawn, counted and saved.
  PlaceBlock(12, 2, 1, BLOCKSET_BASIC);
  Stage.StageSize = STAGESIZE_SMALL;
  Settings.NoBoundaryLimits = 1;
  DrawStageBlocks();
  EXPECT_EQ(EditorView.PlacedBlockCount, 2);
}

TEST_F(PlacementCensus, BlocksWithoutAnImageInTheThemeVanish) {
  Stage.StageTheme = THEME_FACTORY;
  auto fix = PlaceBlock(3, 3, 6, BLOCKSET_FIX);  // FACTORY has FIX 6, NATURE has not
  DrawStageBlocks();
  EXPECT_EQ(fix->Valid, 1);
  Stage.StageTheme = THEME_NATURE;
  fix->ResetVars();
  fix->DetermineGFX();
  DrawStageBlocks();
  ComputeStageLimit();
  EXPECT_NE(fix->Valid, 1);
  EXPECT_EQ(fix->Available, 0);
  EXPECT_EQ(EditorView.PlacedBlockCount, 0);
  EXPECT_EQ(EditorView.StageMemoryUsed, 0);
}

TEST_F(PlacementCensus, HoverPrefersSpawnPointsAndTheLastBlockDrawn) {
  auto under = PlaceBlock(3, 3, 1, BLOCKSET_BASIC);
  auto over = PlaceBlock(3, 3, 3, BLOCKSET_BASIC);
  PointAtBlock(*under);
  DrawStageBlocks();
  EXPECT_EQ(HeldBlock, over);
  auto spawn = PlaceSpawn(6, 6, 1);  // its square covers the same cell
  ForEachBlock([](std::shared_ptr<TBlock>& b) {
    if (b->Spawn == 1 && b->BlockID == 1 && b->OPos != 6 + 36 * 6) b->Destroy();
  });
  DrawStageBlocks();
  EXPECT_EQ(HeldBlock, spawn);
}

TEST_F(PlacementCensus, ASpawnPointWithAnUnknownNumberIsDrawnAsNumberOne) {
  auto odd = PlaceSpawn(4, 4, 7);
  DrawStageBlocks();
  EXPECT_EQ(odd->BlockID, 1);
}

}  // namespace
