// Picking, holding, placing, moving, copying, flipping, resizing and deleting
// blocks and spawn points, driven through the editor's ticks.
#include <gtest/gtest.h>

#include "EditorViewFixture.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/stageview/EditorControls.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/MessageBox.h"
#include "stage/BlockCatalogue.h"
#include "stage/StageState.h"

namespace {

using EditorInteraction = EditorViewTest;

TEST_F(EditorInteraction, ShelfPickHoldsABlockThatFollowsTheMouseAndDropsOnTheGrid) {
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  LeftClick();
  Step();
  ASSERT_EQ(EditorView.EditorTool, TOOL_PLACE);
  ASSERT_TRUE(HeldBlock);
  std::shared_ptr<TBlock> held = HeldBlock;
  EXPECT_EQ(held->BlockID, 1);
  EXPECT_EQ(held->BlockSet, BLOCKSET_BASIC);
  EXPECT_EQ(held->Placed, 0);
  EXPECT_EQ(Fade.ScreenIntroMode, SLIDE_OUT);  // the toolbar slides out
  EXPECT_TRUE(Played(SFX_GET));

  PointAtCell(*held, 3, 4);
  Step();
  EXPECT_EQ(held->OPos, 3 + 18 * 4);
  EXPECT_EQ(held->Valid, 2);  // a held block is never counted or saved
  EXPECT_EQ(EditorView.PlacedBlockCount, 0);

  LeftClick();
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(held->Placed, 1);
  EXPECT_EQ(Stage.UnsavedChanges, 1);
  EXPECT_TRUE(Played(SFX_PLACE));
  EXPECT_EQ(held->Valid, 1);
  EXPECT_EQ(held->Available, 1);
  EXPECT_EQ(EditorView.PlacedBlockCount, 1);
  EXPECT_EQ(BlockCount(), 1);
}

TEST_F(EditorInteraction, RightClickOnTheShelfPlacesConsecutively) {
  HoverShelfEntry(BLOCKSET_BASIC, 3);
  RightClick();
  Step();
  ASSERT_EQ(EditorView.EditorTool, TOOL_CONSECUTIVE);
  for (int col = 1; col <= 3; ++col) {
    PointAtCell(*HeldBlock, col, 2);
    Step();
    LeftClick();
    Step();
  }
  // Three dropped and a fourth held at the last drop's place.
  EXPECT_EQ(EditorView.EditorTool, TOOL_CONSECUTIVE);
  EXPECT_EQ(BlockCount(), 4);
  EXPECT_EQ(EditorView.PlacedBlockCount, 3);
  EXPECT_EQ(HeldBlock->Placed, 0);
  EXPECT_EQ(HeldBlock->OPos, 3 + 18 * 2);

  RightClick();  // ends consecutive placing: only the held one goes
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(BlockCount(), 3);
  EXPECT_TRUE(Played(SFX_CANCEL));
}

TEST_F(EditorInteraction, PickingUpMovesTheSameBlock) {
  auto block = PlaceBlock(2, 2, 5, BLOCKSET_BASIC);
  PointAtBlock(*block);
  Step();
  ASSERT_EQ(HeldBlock, block);  // the hover target of the idle tool
  LeftClick();
  Step();
  ASSERT_EQ(EditorView.EditorTool, TOOL_PLACE);
  EXPECT_EQ(PrevBlock->Active, 1);
  EXPECT_EQ(block->Placed, 0);

  PointAtCell(*block, 6, 5);
  Step();
  LeftClick();
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(block->OPos, 6 + 18 * 5);
  EXPECT_EQ(block->Placed, 1);
  EXPECT_TRUE(block->InList());
  EXPECT_EQ(BlockCount(), 1);
  EXPECT_EQ(Stage.UnsavedChanges, 1);
}

TEST_F(EditorInteraction, EscapeReturnsAPickedUpBlockAsItWas) {
  auto block = PlaceBlock(3, 3, 1, BLOCKSET_BASIC, 0, 0);
  const int oldPos = block->OPos;
  PointAtBlock(*block);
  Step();
  LeftClick();
  Step();
  ASSERT_EQ(EditorView.EditorTool, TOOL_PLACE);

  // Resize (Tab), flip (Shift) and move it while held.
  Key(KEY_TAB);
  Step();
  EXPECT_EQ(block->OSize, 1);
  Press(KEY_LSHIFT);
  Step();
  Release(KEY_LSHIFT);
  EXPECT_EQ(block->Flipped, 1);
  PointAtCell(*block, 6, 5);
  Step();

  Key(KEY_ESCAPE);
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_FALSE(block->InList());
  ASSERT_EQ(BlockCount(), 1);
  std::shared_ptr<TBlock> back;
  ForEachBlock([&](std::shared_ptr<TBlock>& b) {
    if (b->Spawn == 0) back = b;
  });
  EXPECT_EQ(back->OPos, oldPos);
  EXPECT_EQ(back->OSize, 0);
  EXPECT_EQ(back->Flipped, 0);
  EXPECT_EQ(back->Placed, 1);
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  EXPECT_EQ(PrevBlock->Active, 0);
}

TEST_F(EditorInteraction, DeletingBlocks) {
  // Ctrl + click deletes the block under the mouse.
  auto a = PlaceBlock(2, 2, 1, BLOCKSET_BASIC);
  PointAtBlock(*a);
  Step();
  Press(KEY_LCONTROL);
  LeftClick();
  Step();
  Release(KEY_LCONTROL);
  EXPECT_FALSE(a->InList());
  EXPECT_EQ(Stage.UnsavedChanges, 1);
  EXPECT_TRUE(Played(SFX_DELETE));

  // A picked-up block is deleted by the right button.
  Stage.UnsavedChanges = 0;
  auto b = PlaceBlock(5, 2, 1, BLOCKSET_BASIC);
  PointAtBlock(*b);
  Step();
  LeftClick();
  Step();
  RightClick();
  Step();
  EXPECT_FALSE(b->InList());
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(Stage.UnsavedChanges, 1);

  // A block just taken from the shelf is only cancelled.
  Stage.UnsavedChanges = 0;
  audio.Played.clear();
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  LeftClick();
  Step();
  PointAtCell(*HeldBlock, 4, 4);
  Step();
  RightClick();
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(BlockCount(), 0);
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  EXPECT_TRUE(Played(SFX_CANCEL));
  EXPECT_FALSE(Played(SFX_DELETE));
}

// The idle tool's target is found by the frame; a click that comes before
// the next frame must not act on a block that has just been deleted.
TEST_F(EditorInteraction, AClickBeforeTheNextFrameLeavesADeletedBlockAlone) {
  auto a = PlaceBlock(2, 2, 1, BLOCKSET_BASIC);
  PointAtBlock(*a);
  Step();
  Press(KEY_LCONTROL);
  LeftClick();
  Tick();
  Release(KEY_LCONTROL);
  ASSERT_FALSE(a->InList());
  LeftClick();
  Tick();  // no frame in between
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  Step();
  EXPECT_EQ(BlockCount(), 0);
}

TEST_F(EditorInteraction, RightClickCopiesAPlacedBlockButNotASpawnPoint) {
  auto block = PlaceBlock(2, 3, 9, BLOCKSET_BASIC, 1, 1);
  PointAtBlock(*block);
  Step();
  RightClick();
  Step();
  ASSERT_EQ(EditorView.EditorTool, TOOL_CONSECUTIVE);
  ASSERT_NE(HeldBlock, block);
  EXPECT_EQ(HeldBlock->BlockID, 9);
  EXPECT_EQ(HeldBlock->OSize, 1);
  EXPECT_EQ(HeldBlock->Flipped, 1);
  EXPECT_EQ(block->Placed, 1);
  PointAtCell(*HeldBlock, 6, 5);
  Step();
  LeftClick();
  Step();
  EXPECT_EQ(EditorView.PlacedBlockCount, 2);
  Key(KEY_ESCAPE);
  Step();
  EXPECT_EQ(BlockCount(), 2);

  // A spawn point under the mouse: the right button does nothing.
  std::shared_ptr<TBlock> spawn;
  ForEachBlock([&](std::shared_ptr<TBlock>& b) {
    if (b->Spawn == 1 && b->BlockID == 3) spawn = b;
  });
  PointAtBlock(*spawn);
  Step();
  ASSERT_EQ(HeldBlock, spawn);
  RightClick();
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(SpawnCount(), 4);
  EXPECT_EQ(BlockCount(), 2);
}

TEST_F(EditorInteraction, ResizeCyclesSizesButNotTheSingleSizeGimmick) {
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  LeftClick();
  Step();
  std::shared_ptr<TBlock> held = HeldBlock;
  const uint8_t expected[] = {1, 2, 0};
  for (uint8_t size : expected) {
    Key(KEY_TAB);
    Step();
    EXPECT_EQ(held->OSize, size);
  }
  // L of BASIC 1 claims a cell left and right of its anchor.
  Key(KEY_TAB);
  Step();
  Key(KEY_TAB);
  Step();
  EXPECT_EQ(held->RedLeft, 1);
  EXPECT_EQ(held->RedRight, 1);
  Key(KEY_ESCAPE);
  Step();

  HoverShelfEntry(BLOCKSET_GIMMICK, 25);
  LeftClick();
  Step();
  ASSERT_EQ(HeldBlock->BlockID, 25);
  Key(KEY_TAB);
  Step();
  EXPECT_EQ(HeldBlock->OSize, 0);
  EXPECT_EQ(ShelfView.ShelfSetFilter, 3);  // Tab resized (nothing), it did not switch the shelf
}

// Picking spawn point n from the shelf takes the placed n away at once;
// cancelling the pick (Escape or a right click) puts it back where it was,
// placing the new one keeps only the new one.
TEST_F(EditorInteraction, PickingASpawnPointReplacesThePlacedOneUntilTheDropOrTheCancel) {
  struct TEnd {
    const char* Name;
    int How;  // 0 Escape, 1 right click on the stage, 2 left click (placed)
  };
  for (const TEnd& e : {TEnd{"escape", 0}, TEnd{"right click", 1}, TEnd{"placed", 2}}) {
    SCOPED_TRACE(e.Name);
    int oldPos = -1;
    ForEachBlock([&](std::shared_ptr<TBlock>& b) {
      if (b->Spawn == 1 && b->BlockID == 2) oldPos = b->OPos;
    });
    ASSERT_GE(oldPos, 0);
    HoverShelfEntry(BLOCKSET_SPAWN, 2);
    LeftClick();
    Step();
    ASSERT_EQ(EditorView.EditorTool, TOOL_SPAWN);
    EXPECT_EQ(SpawnCount(2), 1);  // only the held one
    EXPECT_EQ(HeldBlock->Placed, 0);
    std::shared_ptr<TBlock> held = HeldBlock;
    PointAtCell(*held, 1, 1);
    Step();
    const int heldPos = held->OPos;
    ASSERT_NE(heldPos, oldPos);
    if (e.How == 0) {
      Key(KEY_ESCAPE);
    } else if (e.How == 1) {
      RightClick();
    } else {
      LeftClick();
    }
    Step();
    EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
    EXPECT_EQ(SpawnCount(2), 1);
    EXPECT_EQ(SpawnCount(), 4);
    int pos = -1, placed = 0;
    ForEachBlock([&](std::shared_ptr<TBlock>& b) {
      if (b->Spawn == 1 && b->BlockID == 2) pos = b->OPos, placed = b->Placed;
    });
    EXPECT_EQ(pos, e.How == 2 ? heldPos : oldPos);
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(Stage.UnsavedChanges, e.How == 2 ? 1 : 0);
    EXPECT_TRUE(CheckSpawnPoints());
    Stage.UnsavedChanges = 0;
    Steps(30);  // the shelf slides back in
  }
}

TEST_F(EditorInteraction, SpawnPointsReachEveryHalfCellIncludingTheEdges) {
  HoverShelfEntry(BLOCKSET_SPAWN, 1);
  LeftClick();
  Step();
  std::shared_ptr<TBlock> held = HeldBlock;
  const int w = StageLastColumn(), h = StageLastRow();
  struct {
    float x, y;
    int col, row;
    uint8_t flags;
  } cases[] = {
      {60, 90, 0, 0, 8 | 4},            // top-left corner: left and top bits cleared
      {470, 390, 2 * w, 2 * h, 2 | 1},  // far right and bottom
      {CellX(*held, 5), CellY(*held, 7), 5, 7, 15},
  };
  for (const auto& c : cases) {
    MoveMouse(c.x, c.y);
    Step();
    EXPECT_EQ(held->OPos, c.col + 36 * c.row) << c.x << "," << c.y;
    EXPECT_EQ(EditorView.EdgeFlags, c.flags) << c.x << "," << c.y;
  }
  PointAtCell(*held, 2 * w, 0);
  Step();
  LeftClick();
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(held->Placed, 1);
  EXPECT_EQ(held->OPos, 2 * w);
  EXPECT_EQ(SpawnCount(1), 1);
}

// The held block is kept inside the stage; with the boundary limits off only
// its anchor stays on the stage.
TEST_F(EditorInteraction, HeldBlockIsClampedToTheStage) {
  struct {
    uint8_t noLimits;
    int col;  // the column the far right mouse lands on
  } cases[] = {{0, 9 - 1}, {1, 9}};
  for (const auto& c : cases) {
    Settings.NoBoundaryLimits = c.noLimits;
    HoverShelfEntry(BLOCKSET_BASIC, 1);
    LeftClick();
    Step();
    std::shared_ptr<TBlock> held = HeldBlock;
    Key(KEY_TAB);
    Step();
    Key(KEY_TAB);
    Step();  // size L: three cells wide, RedRight 1
    ASSERT_EQ(held->RedRight, 1);
    MoveMouse(470, 200);
    Step();
    EXPECT_EQ(held->OPos % 18, c.col) << int(c.noLimits);
    EXPECT_EQ(EditorView.EdgeFlags & 8, 0);
    EXPECT_NE(EditorView.EdgeFlags & 2, 0);
    MoveMouse(60, 200);
    Step();
    EXPECT_EQ(held->OPos % 18, 1);  // RedLeft 1 keeps the left cell on the stage
    EXPECT_EQ(EditorView.EdgeFlags & 2, 0);
    Key(KEY_ESCAPE);
    Step();
  }
}

TEST_F(EditorInteraction, ADropOverTheLimitKeepsHolding) {
  // Standard mode: 79 placed BASIC 1 S blocks cost 7900.
  for (int i = 0; i < 79; ++i)
    PlaceBlock(static_cast<uint8_t>(i % 10), static_cast<uint8_t>(i / 10), 1, 0);
  HoverShelfEntry(BLOCKSET_BASIC, 2);  // costs 134
  LeftClick();
  Step();
  PointAtCell(*HeldBlock, 4, 7);
  Step();
  EXPECT_EQ(EditorView.StageMemoryUsed, 7900);
  EXPECT_EQ(Stage.PlacementValid, 0);
  audio.Played.clear();
  LeftClick();
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_PLACE);
  EXPECT_EQ(HeldBlock->Placed, 0);
  EXPECT_TRUE(Played(SFX_MAGNIFY_OUT));
  EXPECT_EQ(Stage.UnsavedChanges, 0);
}

TEST_F(EditorInteraction, ClicksOutsideTheStageViewDoNothing) {
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  LeftClick();
  Step();
  MoveMouse(300, 450);  // the toolbar strip
  Step();
  LeftClick();
  Step();
  EXPECT_EQ(EditorView.EditorTool, TOOL_PLACE);
  EXPECT_EQ(HeldBlock->Placed, 0);
}

}  // namespace
