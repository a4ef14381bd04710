// Camera, zoom, hotkeys, the shelf set switch and the quicksave of the
// editor tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "EditorViewFixture.h"
#include "editor/audio/SoundEffects.h"
#include "editor/core/EditorState.h"
#include "editor/stageview/EditorControls.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "stage/BlockCatalogue.h"
#include "stage/StageState.h"

namespace {

class EditorControls : public EditorViewTest {
 protected:
  // Ctrl+Shift+S held over `ticks` ticks, then let go in the reverse order.
  void PressQuickSave(int ticks = 1) {
    Press(KEY_LCONTROL);
    Press(KEY_LSHIFT);
    Press(KEY_A + ('S' - 'A'));
    Steps(ticks);
    Release(KEY_A + ('S' - 'A'));
    Release(KEY_LSHIFT);
    Release(KEY_LCONTROL);
  }
};

TEST_F(EditorControls, CameraKeysMoveTheTargetWithinTheLimitsAndTheViewEasesOntoIt) {
  // The small stage enters at (-160, -128).
  ASSERT_EQ(Camera.CameraX, -160);
  ASSERT_EQ(Camera.CameraY, -128);
  Press(KEY_A + ('W' - 'A'));
  Press(KEY_A);
  Step();
  EXPECT_EQ(Camera.CameraX, -150);
  EXPECT_EQ(Camera.CameraY, -118);
  EXPECT_FLOAT_EQ(Camera.CameraViewX, -160.0f + 10.0f / 8.0f);
  Steps(10);
  EXPECT_EQ(Camera.CameraX, -100);  // at most -100 on both axes
  EXPECT_EQ(Camera.CameraY, -100);
  Release(KEY_A + ('W' - 'A'));
  Release(KEY_A);
  Steps(60);
  EXPECT_EQ(Camera.CameraViewX, -100.0f);  // exactly on the target once within 0.4
  EXPECT_EQ(Camera.CameraViewY, -100.0f);

  Press(KEY_A + ('S' - 'A'));
  Press(KEY_A + ('D' - 'A'));
  Steps(40);
  Release(KEY_A + ('S' - 'A'));
  Release(KEY_A + ('D' - 'A'));
  EXPECT_EQ(Camera.CameraX, -220);  // the small stage's lower limits
  EXPECT_EQ(Camera.CameraY, -155);
}

TEST_F(EditorControls, CtrlShiftSNeverMovesTheCamera) {
  const int32_t x = Camera.CameraX, y = Camera.CameraY;
  PressQuickSave(3);
  EXPECT_EQ(Camera.CameraX, x);
  EXPECT_EQ(Camera.CameraY, y);
}

TEST_F(EditorControls, ZoomKeysWheelAndButtons) {
  ASSERT_EQ(Camera.ZoomIndex, 2);  // the small stage enters at full scale
  Key(KEY_NUMADD);
  Step();
  EXPECT_EQ(Camera.ZoomIndex, 2);
  EXPECT_FALSE(Played(SFX_ZOOM_IN));  // no sound when nothing changes

  Key(KEY_NUMSUBTRACT);
  Step();
  EXPECT_EQ(Camera.ZoomIndex, 1);
  EXPECT_TRUE(Played(SFX_ZOOM_OUT));
  EXPECT_LT(Camera.ZoomScale, 0.5f);
  Steps(80);
  EXPECT_EQ(Camera.ZoomScale, 0.25f);  // eased, then snapped

  // The wheel zooms left of the shelf only.
  MoveMouse(469, 200);
  Send(EVENT_MOUSEWHEEL, -1);
  Step();
  EXPECT_EQ(Camera.ZoomIndex, 0);
  MoveMouse(500, 200);
  Send(EVENT_MOUSEWHEEL, 1);
  Step();
  EXPECT_EQ(Camera.ZoomIndex, 0);

  // The zoom-in button (279, 410, 50 x 24).
  MoveMouse(290, 420);
  Step();
  EXPECT_EQ(Hover.HoverId, HOVER_ZOOM_IN);
  LeftClick();
  Step();
  EXPECT_EQ(Camera.ZoomIndex, 1);
}

TEST_F(EditorControls, WheelOverTheShelfScrollsIt) {
  ShelfView.ShelfSetFilter = 0;
  LayoutShelf();
  DrawView();
  ASSERT_GT(ShelfView.ShelfContentHeight, 395);
  MoveMouse(530, 200);
  Send(EVENT_MOUSEWHEEL, -2);
  Step();
  EXPECT_EQ(ShelfView.ShelfThumbY, 40);
  EXPECT_GT(ShelfView.ShelfScrollY, 0);
  // Scrolling above the top wraps the 16-bit thumb and lands on 0.
  Send(EVENT_MOUSEWHEEL, 3);
  Step();
  EXPECT_EQ(ShelfView.ShelfThumbY, 0);
  EXPECT_EQ(ShelfView.ShelfScrollY, 0);
}

TEST_F(EditorControls, DraggingTheThumbAboveItsTrackGivesZero) {
  ShelfView.ShelfSetFilter = 0;
  LayoutShelf();
  DrawView();
  ShelfView.ShelfThumbY = 100;
  DrawView();
  MoveMouse(592, 100 + 94 + 10);
  Step();
  EXPECT_EQ(Hover.HoverId, HOVER_SCROLLBAR);
  Send(EVENT_MOUSEDOWN, MOUSE_LEFT);
  Step();
  EXPECT_EQ(ShelfView.ShelfThumbDragging, 1);
  MoveMouse(592, 150);
  Step();
  EXPECT_EQ(ShelfView.ShelfThumbY, 46);  // 150 - 94 - grab 10
  MoveMouse(592, 20);
  Step();
  EXPECT_EQ(ShelfView.ShelfThumbY, 0);
  Send(EVENT_MOUSEUP, MOUSE_LEFT);
  Step();
  EXPECT_EQ(ShelfView.ShelfThumbDragging, 0);
}

TEST_F(EditorControls, TabCyclesTheShelfSetsWhenNothingIsHeld) {
  const uint8_t expected[] = {1, 2, 3, 4, 0};
  for (uint8_t filter : expected) {
    Key(KEY_TAB);
    Step();
    EXPECT_EQ(ShelfView.ShelfSetFilter, filter);
    EXPECT_EQ(ShelfView.ShelfSwitchAnim, 150);  // 180, less one step of the decay
  }
  Steps(6);
  EXPECT_EQ(ShelfView.ShelfSwitchAnim, 0);
  EXPECT_TRUE(Played(SFX_SHELF));
}

TEST_F(EditorControls, HotkeysToggleTheDisplaySwitches) {
  Key(KEY_A + ('G' - 'A'));
  Key(KEY_A + ('P' - 'A'));
  Key(KEY_F1 + 1);
  Step();
  EXPECT_EQ(EditorView.ShowGrid, 0);
  EXPECT_EQ(EditorView.ShowPlayerNumbers, 0);
  EXPECT_EQ(EditorView.ShowHotkeys, 1);

  Key(KEY_F1);
  Step();
  EXPECT_EQ(ActiveMessageBox.SID, MSG_EDITORHELP);
  // With the box open the hotkeys do nothing.
  Key(KEY_A + ('G' - 'A'));
  Step();
  EXPECT_EQ(EditorView.ShowGrid, 0);
}

// The main keyboard's "-" and "+" (also "=", the same key on a US layout)
// zoom like the keypad's, as the hotkey help shows.
TEST_F(EditorControls, TheMainKeyboardsPlusAndMinusZoomLikeTheKeypads) {
  ASSERT_EQ(Camera.ZoomIndex, 2);
  const struct {
    int Code;
    uint8_t Want;
    int Effect;
  } presses[] = {
      {KEY_OEMMINUS, 1, SFX_ZOOM_OUT}, {KEY_OEMMINUS, 0, SFX_ZOOM_OUT},
      {KEY_OEMPLUS, 1, SFX_ZOOM_IN},   {KEY_NUMSUBTRACT, 0, SFX_ZOOM_OUT},
      {KEY_OEMPLUS, 1, SFX_ZOOM_IN},   {KEY_NUMADD, 2, SFX_ZOOM_IN},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.Code);
    audio.Played.clear();
    Key(p.Code);
    Step();
    EXPECT_EQ(Camera.ZoomIndex, p.Want);
    EXPECT_TRUE(Played(p.Effect));
  }
  // A held key zooms once: the next step only when it is pressed again.
  Press(KEY_OEMMINUS);
  Steps(5);
  Release(KEY_OEMMINUS);
  EXPECT_EQ(Camera.ZoomIndex, 1);
}

TEST_F(EditorControls, QuickSavePathFallsBackToTheProgramFolder) {
  const std::string here = Dir().string();
  EXPECT_EQ(QuickSavePath(here + "\\st_a.bin"), here + "\\st_a.bin");
  EXPECT_EQ(QuickSavePath(here + "/gone\\st_a.bin"), ProgramDirectory() + "\\st_a.bin");
  EXPECT_EQ(QuickSavePath("st_a.bin"), ProgramDirectory() + "\\st_a.bin");
}

TEST_F(EditorControls, QuickSaveWritesOnlyAStageWithAFileAndChanges) {
  const std::string path = (Dir() / "st_quick.bin").string();
  Stage.StagePath = path;

  Stage.StageHasFile = 0;
  Stage.UnsavedChanges = 1;
  PressQuickSave();
  EXPECT_FALSE(std::filesystem::exists(path));  // never saved: nothing happens

  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 0;
  PressQuickSave();
  EXPECT_FALSE(std::filesystem::exists(path));

  // Three spawn points: the message and no file.
  Stage.UnsavedChanges = 1;
  ForEachBlock([](std::shared_ptr<TBlock>& b) {
    if (b->Spawn == 1 && b->BlockID == 4) b->Destroy();
  });
  PressQuickSave();
  EXPECT_EQ(ActiveMessageBox.SID, MSG_NOTENOUGHSPAWNS);
  EXPECT_FALSE(std::filesystem::exists(path));
  Key(KEY_ESCAPE);
  Step();

  PlaceSpawn(4, 4, 4);
  Step();
  PressQuickSave();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Stage.UnsavedChanges, 0);
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stage opened from a file named without the "st_" prefix is quicksaved
// under the prefixed name, the file opened left as it was: at once when no
// file has that name, and only after YES when one has.
TEST_F(EditorControls, QuickSaveOfAStageOpenedWithoutThePrefixAsksBeforeReplacingAnother) {
  std::ofstream(Dir() / "castle.bin", std::ios::binary) << "opened";
  Stage.StagePath = (Dir() / "castle.bin").string();
  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 1;
  PressQuickSave();
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_GT(FileText(Dir() / "st_castle.bin").size(), 1000u);
  EXPECT_EQ(FileText(Dir() / "castle.bin"), "opened");
  EXPECT_EQ(Stage.UnsavedChanges, 0);

  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "YES" : "NO");
    std::ofstream(Dir() / "st_castle.bin", std::ios::binary) << "another";
    Stage.StagePath = (Dir() / "castle.bin").string();
    Stage.UnsavedChanges = 1;
    PressQuickSave();
    ASSERT_EQ(ActiveMessageBox.SID, MSG_REPLACESTAGE);
    EXPECT_NE(MessageBoxText(MSG_REPLACESTAGE).find(u"'st_castle.bin'"), std::u16string::npos);
    EXPECT_EQ(FileText(Dir() / "st_castle.bin"), "another");
    Key(yes ? KEY_ENTER : KEY_ESCAPE);
    Step();
    EXPECT_EQ(ActiveMessageBox.SID, 0);
    EXPECT_EQ(FileText(Dir() / "st_castle.bin") == "another", !yes);
    EXPECT_EQ(Stage.UnsavedChanges, yes ? 0 : 1);
    EXPECT_EQ(FileText(Dir() / "castle.bin"), "opened");
  }
  // Once saved under the prefixed name, that file is the stage's own.
  Stage.UnsavedChanges = 1;
  PressQuickSave();
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(Stage.UnsavedChanges, 0);
}

TEST_F(EditorControls, ToolbarIsOnlyUsableWithTheToolbarInPlace) {
  // While a block is held the toolbar has slid out: F3 does nothing.
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  LeftClick();
  Step();
  Key(KEY_F1 + 2);
  Step();
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  Key(KEY_ESCAPE);
  Steps(6);
  ASSERT_EQ(Fade.ScreenIntroMode, SLIDE_IN_PLACE);
  Key(KEY_F1 + 2);
  Step();
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW);  // stage properties
}

// Once a toolbar command has left the editor, the rest of that tick does not
// act on the stage: a click in the same tick picks nothing up.
TEST_F(EditorControls, LeavingTheEditorEndsItsTick) {
  auto block = PlaceBlock(3, 3, 1, BLOCKSET_BASIC);
  PointAtBlock(*block);
  Step();
  ASSERT_EQ(HeldBlock, block);
  Key(KEY_F1 + 2);
  LeftClick();
  Tick();
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW);
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(block->Placed, 1);
}

TEST_F(EditorControls, BackWithUnsavedChangesAsksFirst) {
  Stage.UnsavedChanges = 1;
  MoveMouse(40, 20);
  Step();
  EXPECT_EQ(Hover.HoverId, HOVER_BACK);
  LeftClick();
  Step();
  EXPECT_EQ(ActiveMessageBox.SID, MSG_SAVINGFIRST);
  EXPECT_EQ(App.AppState, STATE_EDITOR);
}

}  // namespace
