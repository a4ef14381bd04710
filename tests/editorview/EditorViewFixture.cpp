/*
 * Sets up each editor-view test and turns stage cells into mouse positions for it. The suite
 * set-up loads the embedded pictures once per process. SetUp rebuilds the entity list and the
 * shelf, places four spawn points, switches to the editor and ticks until the opening slide is
 * over, so each test starts with the shelf in place and no sounds recorded. Step pairs a tick with
 * the drawing passes that take the census and the shelf hover. The Cell and Point helpers invert
 * the stage view's mapping (offset plus truncated camera, times zoom + 0.5), so a mouse move lands
 * on a chosen cell.
 */
#include "EditorViewFixture.h"

#include <cmath>
#include <string>

#include "assets/AllEmbeddedFiles.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/StageView.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/EditorImages.h"
#include "platform/core/Picture.h"
#include "stage/BlockCatalogue.h"
#include "stage/StageState.h"

void EditorViewTest::SetUpTestSuite() {
  HookTest::SetUpTestSuite();
  // The static lambda runs once per process even if several suites use this fixture; a failed load
  // is remembered, and every later call fails the ASSERT below.
  static const bool loaded = [] {
    RegisterAllEmbeddedFiles();
    std::string error;
    const bool ok = LoadStartupImages(&error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  ASSERT_TRUE(loaded);
}

void EditorViewTest::SetUp() {
  HookTest::SetUp();
  // The shelf entries in the order start-up makes them, before PrevBlock.
  ResetEntities();
  ShelfView.ShelfTheme = 255;
  CreateShelfEntries();
  PrevBlock = NewEntity<TPrevBlock>();

  Stage.StageSize = STAGESIZE_SMALL;
  Stage.StageTheme = THEME_NATURE;
  Settings.BlockLimitMode = 1;
  Settings.NoBoundaryLimits = 0;
  EditorView.ShowGrid = 1;
  EditorView.ShowPlayerNumbers = 1;
  EditorView.ShowHotkeys = 0;
  ShelfView.HoveredShelfItem = nullptr;
  // A grey preview picture, for the saves.
  Stage.PreviewImage = CreateImage(160, 120, 1, IMAGE_NONE);
  TPicture grey(160, 120);
  // Every fourth byte (index 3, 7, ...) is the alpha channel and is made opaque; the colour
  // channels are mid grey 128.
  for (size_t i = 0; i < grey.Rgba.size(); ++i) grey.Rgba[i] = i % 4 == 3 ? 255 : 128;
  SetImageFrame(*Stage.PreviewImage, 0, std::move(grey));
  // Spawn points 1 to 4 go at columns 6, 10, 14 and 18 of row 14, counted in the 16-pixel spawn
  // grid.
  for (uint8_t n = 1; n <= 4; ++n) PlaceSpawn(static_cast<uint8_t>(2 + 4 * n), 14, n);

  ChangeState(STATE_EDITOR, CHANGE_PLAIN);
  MoveMouse(300, 200);
  Steps(12);  // the opening slide (600 in steps of 60) has ended
  // Drops the sounds of the screen change, so tests see only the sounds they cause.
  audio.Played.clear();
  ASSERT_EQ(App.AppState, STATE_EDITOR);
  ASSERT_EQ(Fade.ScreenIntroMode, SLIDE_IN_PLACE);
}

void EditorViewTest::Step() {
  Tick();
  DrawView();
}

void EditorViewTest::DrawView() {
  DrawStageBlocks();
  DrawShelfEntries();
}

// The canvas x is 265 + (trunc(camera) + GFXMidX + col * cell + cell / 2) * (zoom + 0.5); spawn
// points use 16-pixel cells and other blocks 32. Example: zoom 0, camera -160.6, GFXMidX 0, block
// column 3: 265 + (-160 + 96 + 16) * 0.5 = 241.
float EditorViewTest::CellX(const TBlock& held, int col) const {
  const bool spawn = held.Spawn == 1;
  const float cell = spawn ? 16.0f : 32.0f;
  const float s = Camera.ZoomScale + 0.5f;
  // trunc rounds toward zero, as the view does: -160.6 becomes -160, where floor would give -161.
  return 265.0f + (std::trunc(Camera.CameraViewX) + held.GFXMidX + col * cell + cell / 2) * s;
}

float EditorViewTest::CellY(const TBlock& held, int row) const {
  const bool spawn = held.Spawn == 1;
  const float cell = spawn ? 16.0f : 32.0f;
  const float s = Camera.ZoomScale + 0.5f;
  return 243.0f + (std::trunc(Camera.CameraViewY) + held.GFXMidY + row * cell + cell / 2) * s;
}

void EditorViewTest::PointAtCell(const TBlock& held, int col, int row) {
  MoveMouse(CellX(held, col), CellY(held, row));
}

// OPos is the cell index in row-major order: 36 columns of 16 pixels for spawn points and 18 of 32
// for blocks. For example, OPos 6 + 36 * 6 = 222 gives spawn column 6, row 6.
void EditorViewTest::PointAtBlock(const TBlock& block) {
  const bool spawn = block.Spawn == 1;
  const int cols = spawn ? 36 : 18;
  const float cell = spawn ? 16.0f : 32.0f;
  const float s = Camera.ZoomScale + 0.5f;
  const int col = block.OPos % cols, row = block.OPos / cols;
  // The middle of a block's anchor cell, or the point of a spawn point (the
  // middle of its 32-pixel square).
  const float off = 16.0f;
  MoveMouse(265.0f + (std::trunc(Camera.CameraViewX) + col * cell + off) * s,
            243.0f + (std::trunc(Camera.CameraViewY) + row * cell + off) * s);
}

std::shared_ptr<TBlock> EditorViewTest::PlaceBlock(uint8_t col, uint8_t row, uint8_t id,
                                                   uint8_t set, uint8_t osize, uint8_t flipped) {
  // Scale 1; osize and flipped are passed straight to Create, and the block is then marked placed.
  auto b = TBlock::Create(col, row, id, set, {}, flipped, 1.0f, osize);
  b->Placed = 1;
  return b;
}

std::shared_ptr<TBlock> EditorViewTest::PlaceSpawn(uint8_t col, uint8_t row, uint8_t number) {
  // The spawn number goes in as the block identifier, which is what SpawnCount filters on.
  auto b = TBlock::Create(col, row, number, BLOCKSET_SPAWN, {}, 0, 1.0f, 0);
  b->Placed = 1;
  return b;
}

std::shared_ptr<TSwitch> EditorViewTest::ShelfEntry(uint8_t set, uint8_t id) const {
  // If several entries match, the last one visited wins; an empty pointer means none matches.
  std::shared_ptr<TSwitch> found;
  ForEachEntity<TSwitch>([&](std::shared_ptr<TSwitch>& e) {
    if (e->BlockSet == set && e->BlockID == id) found = e;
  });
  return found;
}

void EditorViewTest::HoverShelfEntry(uint8_t set, uint8_t id) {
  // The shelf takes clicks only once it has slid back into place.
  for (int i = 0; i < 20 && Fade.ScreenIntroMode != SLIDE_IN_PLACE; ++i) Step();
  // Show only that set, so the entry is near the top whatever the theme.
  const uint8_t filter = set == 0 ? 1 : set == 2 ? 2 : set == 3 ? 3 : 4;
  ShelfView.ShelfSetFilter = filter;
  ShelfView.ShelfThumbY = 0;
  // Layout runs again after the filter and scroll change, so the entry's Y is current before it is
  // read.
  LayoutShelf();
  DrawView();
  std::shared_ptr<TSwitch> e = ShelfEntry(set, id);
  ASSERT_TRUE(e);
  // Four pixels inside the entry's top-left corner; the y subtracts 25 and the current scroll from
  // the entry's content position.
  MoveMouse(static_cast<float>(e->GetX() + 4),
            static_cast<float>(e->GetY(0) - 25 - ShelfView.ShelfScrollY + 4));
  // This second draw records the hover, and the assert checks that it did.
  DrawView();
  ASSERT_EQ(ShelfView.HoveredShelfItem, e);
}

int EditorViewTest::BlockCount() const {
  int n = 0;
  ForEachBlock([&](std::shared_ptr<TBlock>& b) {
    if (b->Spawn == 0) ++n;
  });
  return n;
}

int EditorViewTest::SpawnCount(uint8_t number) const {
  int n = 0;
  ForEachBlock([&](std::shared_ptr<TBlock>& b) {
    // A number of 0 counts spawn points of every number.
    if (b->Spawn == 1 && (number == 0 || b->BlockID == number)) ++n;
  });
  return n;
}
