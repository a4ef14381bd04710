/*
 * Tests of ChangeState, the editor link and the music set lookup, run on the hook fixture so each
 * test starts from reset globals. ChangeState is checked for the states it redirects (page two of
 * the stage window, unknown ids), the per-screen state it clears and what it keeps, the camera and
 * intro timer it sets when entering the editor, and what leaving for the main menu empties. The
 * link test makes the same transitions through Editor() that the stage loader and saver use.
 */
#include "HookFixture.h"
#include "editor/audio/MusicTables.h"
#include "editor/audio/SoundEffects.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "platform/gui/Draw.h"
#include "platform/gui/Window.h"
#include "stage/EditorLink.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

TEST_F(HookTest, TheStageWindowAlwaysOpensOnPageOneAndNewStartsAFreshStage) {
  ImageRef def = CreateImage(160, 120, 1, IMAGE_NONE);
  // The default preview is set to a known image so that the new stage's preview can be compared
  // with it.
  DefaultPreviewImage = def;
  Stage.PreviewImage.reset();
  Stage.StageName = u"Old";
  Stage.StageComment = u"Old comment";
  StageWindow.ActiveTextField = TEXTFIELD_COMMENT;
  // A request for page two lands on page one and clears the active text field. The PrevState of
  // main menu comes from the reset state.
  ChangeState(STATE_STAGEWINDOW2, CHANGE_PLAIN);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW);
  EXPECT_EQ(App.PrevState, STATE_MAINMENU);
  EXPECT_EQ(StageWindow.ActiveTextField, TEXTFIELD_NONE);
  EXPECT_EQ(Stage.StageName, u"Old");  // flag 0 keeps the stage's texts
  ChangeState(STATE_STAGEWINDOW, CHANGE_NEWSTAGE);
  EXPECT_EQ(App.PrevState, STATE_MAINMENU);  // re-entering the same screen keeps PrevState
  EXPECT_EQ(Stage.StageName, u"New Stage");
  EXPECT_EQ(Stage.StageComment, u"");
  // CHANGE_NEWSTAGE resets the name and comment and gives the stage the default preview.
  EXPECT_EQ(Stage.PreviewImage, def);
  EXPECT_EQ(DrawState().ClsRed, 225);
  // Both references are dropped so that the image does not stay alive in the globals after the
  // test.
  DefaultPreviewImage.reset();
  Stage.PreviewImage.reset();
}

TEST_F(HookTest, ChangeStateResetsThePerScreenStateAndPlaysTheCancelEffectOnFlagOne) {
  // Every value set here is nonzero, so the test can tell which values ChangeState clears and
  // which it leaves alone.
  Hover.ButtonGlow[3] = 4;
  Hover.ScreenAnimValues[0] = 12.0f;
  Hover.KnobDragOffset[0] = 9;
  Hover.MenuGlowTimer = 3;
  Hover.MenuIconWobble = 20;
  Clocks.PulsePhase = 40;
  Clocks.PulseAngle = 200;
  Clocks.PulseAngleFast = 77;
  Clocks.SpawnGlowAngle = 30.0f;
  Hover.HoverId = 4;
  Hover.HighlightX = 5;
  Hover.HighlightY = 6;
  Input.KeyEsc = 1;
  // What the tick found under the mouse and the dimming of a text edit are
  // not the screen's: they stay.
  TickHover.HoverThisTick = 1;
  TickHover.OptionsTipIndex = 2;
  StageWindow.TextEditDim = 150;
  ChangeState(STATE_OPTIONS, CHANGE_CANCELSOUND);
  EXPECT_EQ(App.AppState, STATE_OPTIONS);
  EXPECT_EQ(Hover.ButtonGlow[3], 0);
  EXPECT_EQ(Hover.ScreenAnimValues[0], 0.0f);
  EXPECT_EQ(Hover.KnobDragOffset[0], 0);
  EXPECT_EQ(Hover.MenuGlowTimer, 0);
  EXPECT_EQ(Hover.MenuIconWobble, 0);
  EXPECT_EQ(Clocks.PulsePhase, 0);
  EXPECT_EQ(Clocks.PulseAngle, 0);
  EXPECT_EQ(Clocks.PulseAngleFast, 77);
  EXPECT_EQ(Clocks.SpawnGlowAngle, 30.0f);
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);
  EXPECT_EQ(Hover.HighlightX, 0);
  EXPECT_EQ(Hover.HighlightY, 0);
  EXPECT_EQ(Input.KeyEsc, 0);
  EXPECT_EQ(TickHover.HoverThisTick, 1);
  EXPECT_EQ(TickHover.OptionsTipIndex, 2);
  EXPECT_EQ(StageWindow.TextEditDim, 150);
  // Each screen sets its own clear colour: the options screen's blue is 240, and the editor's red,
  // checked later, is 255.
  EXPECT_EQ(DrawState().ClsBlue, 240);
  // CHANGE_CANCELSOUND plays the cancel effect, and it is the only effect played.
  EXPECT_EQ(audio.Played, std::vector<int>{SFX_CANCEL});
}

struct TCameraCase {
  uint8_t Size;
  int32_t X, Y;
  uint8_t Zoom;
};

TEST_F(HookTest, EnteringTheEditorSetsTheCameraBySizeOnlyForANewStageOrAChangedSize) {
  // Each size has its own camera and zoom. Zoom index 2, 1 and 0 give scales 0.5, 0.25 and 0, and
  // size 7 falls back to the small values.
  const TCameraCase cases[] = {
      {STAGESIZE_SMALL, -160, -128, 2},
      {STAGESIZE_MEDIUM, -224, -175, 1},
      {STAGESIZE_LARGE, -288, -223, 0},
      {7, -160, -128, 2},  // out of range: as small
  };
  for (const TCameraCase& c : cases) {
    // A closed editor counts as a new stage, so every case sets the camera afresh.
    EditorOpen = EDITOR_CLOSED;
    Stage.StageSize = c.Size;
    // The backslashes appear as forward slashes in the window title.
    Stage.StagePath = "C:\\Stages\\st_test.bin";
    ShelfView.ShelfThumbY = 40;
    ChangeState(STATE_EDITOR, CHANGE_PLAIN);
    EXPECT_EQ(App.AppState, STATE_EDITOR);
    EXPECT_EQ(Camera.CameraX, c.X);
    EXPECT_EQ(Camera.CameraY, c.Y);
    EXPECT_EQ(Camera.ZoomIndex, c.Zoom);
    EXPECT_EQ(Camera.ZoomScale, c.Zoom * 0.25f);
    EXPECT_EQ(Camera.CameraViewX, float(c.X));
    EXPECT_EQ(ShelfView.ShelfThumbY, 0);
    EXPECT_EQ(Fade.ScreenIntroTimer, 600);
    EXPECT_EQ(EditorOpen, EDITOR_ENTERING);
    EXPECT_EQ(WindowTitle(MainWindow), "Kelvane [C:/Stages/st_test.bin]");
    EXPECT_EQ(DrawState().ClsRed, 255);
  }
  // Back from the options: the camera of the last visit stays, and so does
  // the shelf's thumb over the entries the last editor frame drew.
  Camera.CameraX = -10;
  ShelfView.ShelfContentHeight = 1232;
  ShelfView.ShelfThumbY = 40;
  ChangeState(STATE_OPTIONS, CHANGE_PLAIN);
  ChangeState(STATE_EDITOR, CHANGE_PLAIN);
  EXPECT_EQ(Camera.CameraX, -10);
  EXPECT_EQ(ShelfView.ShelfThumbY, 40);
  // A return uses the shorter intro of 400, where entering afresh uses 600.
  EXPECT_EQ(Fade.ScreenIntroTimer, 400);
  // After a size change in the stage window it is set anew.
  Stage.StageSize = STAGESIZE_LARGE;
  // CameraResetPending forces the size-based camera even on a return, and entering the editor
  // clears the flag.
  App.CameraResetPending = 1;
  ChangeState(STATE_EDITOR, CHANGE_PLAIN);
  EXPECT_EQ(Camera.CameraX, -288);
  EXPECT_EQ(App.CameraResetPending, 0);
}

TEST_F(HookTest, EnteringTheEditorRestartsTheGimmickClocksAndTheSpawnGlow) {
  GimmickClocks.PlatformSwingAngle = 30.0f;
  GimmickClocks.GimmickSpinAngle = 12.5f;
  GimmickClocks.GimmickCycle = 4.25f;
  Clocks.SpawnGlowAngle = 90.0f;
  ChangeState(STATE_EDITOR, CHANGE_PLAIN);
  EXPECT_EQ(GimmickClocks.PlatformSwingAngle, 0.0f);
  EXPECT_EQ(GimmickClocks.GimmickSpinAngle, 0.0f);
  // The gimmick cycle restarts at -10, not at 0.
  EXPECT_EQ(GimmickClocks.GimmickCycle, -10.0f);
  EXPECT_EQ(Clocks.SpawnGlowAngle, 0.0f);
}

TEST_F(HookTest, TheMainMenuEmptiesTheStageAndForgetsTheHeldBlock) {
  auto block = TBlock::Create(2, 2, 1, 0, {1, 1}, 0, 1.0f, 10);
  // Both blocks are in the entity list before the change. The second is never held, so its removal
  // shows that every block goes, not only the held one.
  auto spawn = TBlock::Create(4, 4, 1, 10, {}, 0, 1.0f, 0);
  HeldBlock = block;
  EditorView.EditorTool = TOOL_PLACE;
  PrevBlock->Active = 1;
  Stage.StageSize = STAGESIZE_LARGE;
  Stage.StageTheme = 1;
  Stage.MusicIndex = 30;
  StageWindow.PreviewEnabled = 1;
  App.AppState = STATE_EDITOR;
  ChangeState(STATE_MAINMENU, CHANGE_PLAIN);
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
  EXPECT_EQ(App.PrevState, STATE_EDITOR);
  EXPECT_FALSE(block->InList());
  EXPECT_FALSE(spawn->InList());
  EXPECT_TRUE(PrevBlock->InList());  // not a block: it stays
  EXPECT_EQ(HeldBlock, nullptr);
  EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
  EXPECT_EQ(PrevBlock->Active, 0);
  // Size, theme, music and the preview flag must each be 0, since the sum is 0 only if all of them
  // are.
  EXPECT_EQ(Stage.StageSize + Stage.StageTheme + Stage.MusicIndex + StageWindow.PreviewEnabled, 0);
  EXPECT_EQ(Fade.ScreenIntroTimer, 500);
  EXPECT_EQ(WindowTitle(MainWindow), "Kelvane");
  // An unknown id such as 77 falls back to the main menu.
  ChangeState(77, CHANGE_PLAIN);  // no such screen: the main menu
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
}

// What the stage loader and saver ask of the editor through its link.
TEST_F(HookTest, TheEditorLinkOpensTheScreensAndMarksTheOpenStage) {
  App.AppState = STATE_MAINMENU;
  EditorOpen = EDITOR_SHOWN;
  // CloseEditorStage only marks the stage closed and leaves the current screen as it is.
  Editor().CloseEditorStage();
  EXPECT_EQ(EditorOpen, EDITOR_CLOSED);
  EXPECT_EQ(App.AppState, STATE_MAINMENU);  // the screen stays
  Editor().OpenEditor();
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  EXPECT_EQ(EditorOpen, EDITOR_ENTERING);
  EXPECT_EQ(Fade.ScreenIntroTimer, 600);  // entered afresh: no stage was open
  Editor().KeepEditorStage();
  EXPECT_EQ(EditorOpen, EDITOR_SHOWN);
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  Editor().ShowMainMenu();
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
  EXPECT_EQ(App.PrevState, STATE_EDITOR);
  EXPECT_EQ(EditorOpen, EDITOR_SHOWN);  // only the loader's close empties it
  EXPECT_TRUE(audio.Played.empty());    // plain screen changes: no cancel effect
}

TEST_F(HookTest, TheMusicCategoryFollowsTheCategoryStarts) {
  // Set i starts at song starts[i]. A song below the first start is in set 0, and a song at or
  // past the last start, 253, is in set 20.
  const uint8_t starts[20] = {31,  64,  78,  82,  92,  110, 120, 125, 137, 147,
                              157, 167, 173, 184, 188, 196, 204, 215, 244, 253};
  for (int i = 0; i < 20; ++i) MusicCatStart[i] = starts[i];
  // Song 30 is below 31, so it is in set 0. Song 63 is just below 64, so set 1. Song 252 lies in
  // [244, 253), so set 19.
  const std::pair<uint16_t, uint8_t> cases[] = {{0, 0},  {30, 0},   {31, 1},   {63, 1},
                                                {64, 2}, {252, 19}, {253, 20}, {264, 20}};
  for (auto [song, set] : cases) {
    Stage.MusicIndex = song;
    SelectMusicSetForSong();
    EXPECT_EQ(StageWindow.MusicSetIndex, set) << song;
  }
  Stage.MusicIndex = 0;
}

}  // namespace
