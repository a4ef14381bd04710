/*
 * Switches the editor between its screens and keeps the stage window's state. ChangeState is the
 * entry point. It records the previous screen, sets a default clear colour and clears hover and
 * pulse state. It then hands off to one of the Enter functions, each of which prepares its screen
 * and sets App.AppState last. A cancel sound, when the flag asks for it, plays after the switch.
 */
#include "editor/screens/ScreenStates.h"

#include <string>

#include "editor/audio/MusicTables.h"
#include "editor/audio/SoundEffects.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenImages.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "platform/core/FileSystem.h"
#include "platform/gui/Draw.h"
#include "platform/gui/Window.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

TStageWindowState StageWindow;

void SetMainWindowTitle(std::string_view title) {
  if (MainWindow) ::SetWindowTitle(MainWindow, title);
}

void SelectMusicSetForSong() {
  // count is the number of category starts, and it is also the result when Stage.MusicIndex is
  // below none of them.
  constexpr uint8_t count = sizeof(MusicCatStart) / sizeof(MusicCatStart[0]);
  StageWindow.MusicSetIndex = count;
  for (uint8_t i = 0; i < count; ++i) {
    // The first start above the index names the set: with starts {4, 9}, a MusicIndex of 6 gives
    // 1, and 9 gives 2.
    if (Stage.MusicIndex < MusicCatStart[i]) {
      StageWindow.MusicSetIndex = i;
      return;
    }
  }
}

namespace {

void ResetScreenState() {
  Hover.Reset();
  Clocks.RestartScreenPulses();
  Input.KeyEsc = 0;  // the Escape that changed the screen acts only once
}

void EnterStageWindow(uint8_t flag) {
  // Only CHANGE_NEWSTAGE clears the stage; other flags keep the stage being edited.
  if (flag == CHANGE_NEWSTAGE) NewStage();
  LoadMusicTables(0);
  // Runs after the tables are loaded, so the music selection opens on the set of the current song.
  SelectMusicSetForSong();
  StageWindow.ActiveTextField = TEXTFIELD_NONE;
  // Both stage window states arrive here, and AppState is always set to page 1.
  App.AppState = STATE_STAGEWINDOW;
}

const char* BackgroundForTheme(uint8_t theme) {
  switch (theme) {
    case THEME_FACTORY:
      return "IncBin::GFX\\Editor\\Background03.png";
    case THEME_REMAINS:
      return "IncBin::GFX\\Editor\\Background02.png";
    default:
      return "IncBin::GFX\\Editor\\Background01.png";
  }
}

void EnterEditor() {
  OnScreenChange(0);
  SetShelfTheme(Stage.StageTheme);
  UpdateShelfScrollbar();
  LayoutShelf();
  // Blocks with a nonzero Spawn are skipped; each of the rest gets its variables and graphics
  // reset.
  ForEachBlock([](std::shared_ptr<TBlock>& block) {
    if (block->Spawn != 0) return;
    block->ResetVars();
    block->DetermineGFX();
  });
  if (!EditorBackgroundImage) {
    EditorBackgroundImage.reset();
    EditorBackgroundImage = LoadImage(BackgroundForTheme(Stage.StageTheme));
  }
  // The camera is reset on a first opening or when a reset is pending. Medium starts at zoom 1,
  // large at 0, and small or any other size at 2.
  if (EditorOpen == EDITOR_CLOSED || App.CameraResetPending == 1) {
    switch (Stage.StageSize) {
      case STAGESIZE_MEDIUM:
        Camera.CameraX = -224, Camera.CameraY = -175, Camera.ZoomIndex = 1;
        break;
      case STAGESIZE_LARGE:
        Camera.CameraX = -288, Camera.CameraY = -223, Camera.ZoomIndex = 0;
        break;
      default:
        Camera.CameraX = -160, Camera.CameraY = -128, Camera.ZoomIndex = 2;
        break;
    }
    App.CameraResetPending = 0;
  }
  if (EditorOpen == EDITOR_CLOSED) {
    ShelfView.ResetScroll();
    // A first opening slides in from a timer of 600, and a return from 400.
    Fade.ScreenIntroTimer = 600;
  } else {
    Fade.ScreenIntroTimer = 400;
  }
  Fade.ScreenIntroMode = SLIDE_IN;
  GimmickClocks.Reset();
  Clocks.SpawnGlowAngle = 0.0f;
  // The view values are set straight to their targets, so the easing in UpdateZoom and
  // UpdateCamera starts settled; ZoomIndex 2 gives a scale of 0.5.
  Camera.ZoomScale = static_cast<float>(Camera.ZoomIndex) * 0.25f;
  Camera.CameraViewX = static_cast<float>(Camera.CameraX);
  Camera.CameraViewY = static_cast<float>(Camera.CameraY);
  EditorView.EditorTool = TOOL_IDLE;
  HeldBlock.reset();
  // AnimateScreenIntro turns this entering state into shown when the slide ends.
  EditorOpen = EDITOR_ENTERING;
  SetMainWindowTitle("Kelvane [" + NativePath(Stage.StagePath) + "]");
  SetClsColor(255, 255, 255);
  App.AppState = STATE_EDITOR;
}

void EnterMainMenu() {
  // The held block and the picked-up record go with the blocks, so that
  // nothing names a block that left the list.
  EditorView.EditorTool = TOOL_IDLE;
  HeldBlock.reset();
  if (PrevBlock) PrevBlock->Active = 0;
  DestroyAllBlocks();
  SetMainWindowTitle("Kelvane");
  NewStage();
  StageWindow.PreviewEnabled = 0;
  Fade.ScreenIntroMode = SLIDE_IN;
  Fade.ScreenIntroTimer = 500;
  App.AppState = STATE_MAINMENU;
}

}  // namespace

void ChangeState(uint8_t newState, uint8_t flag) {
  // PrevState is left alone when re-entering the same screen, so it still names the last different
  // screen.
  if (newState != App.AppState) App.PrevState = App.AppState;
  // Default clear colour; the options and the editor overwrite it below.
  SetClsColor(225, 245, 215);
  ResetScreenState();
  switch (newState) {
    case STATE_STAGEWINDOW:
    case STATE_STAGEWINDOW2:
      EnterStageWindow(flag);
      break;
    case STATE_OPTIONS:
      SetClsColor(175, 200, 240);
      App.AppState = STATE_OPTIONS;
      break;
    case STATE_EDITOR:
      EnterEditor();
      break;
    default:
      EnterMainMenu();
      break;
  }
  // Only CHANGE_CANCELSOUND plays the cancel sound; every other flag switches silently.
  if (flag == CHANGE_CANCELSOUND) PlaySfx(SFX_CANCEL, 0);
}
