/*
 * Resets each global state group in turn, marks the editor stage closed, sets ChangeScreen, and
 * finally clears the stage header, its data lengths, the entity list and the gimmick clocks.
 */
#include "editor/app/EditorReset.h"

#include "editor/app/FrameLoop.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/MessageBox.h"
#include "stage/Entities.h"
#include "stage/StageBuffer.h"
#include "stage/StageState.h"

// --- Reset ------------------------------------------------------------------

namespace {

// The stage header, its file and the entity list (DefaultPreviewImage and
// EditorBackgroundImage are loaded pictures and stay).
void ResetStageAndEntities() {
  Stage.Reset();
  DataLen = 0;
  EncryptLen = 0;
  ResetEntities();
  GimmickClocks.Reset();
}

}  // namespace

void ResetEditorState() {
  Fade.Reset();
  App.Reset();
  Clocks.Reset();
  ResetFrameLoopState();
  Hover.Reset();
  TickHover.Reset();
  Input.Reset();
  Sound.Reset();
  Settings.Reset();
  StageWindow.Reset();
  Camera.Reset();
  EditorView.Reset();
  ShelfView.Reset();
  ActiveMessageBox.Reset();
  EditorOpen = EDITOR_CLOSED;
  // This is assigned on every reset, so a reset also restores it if anything else has set it
  // since.
  ChangeScreen = ChangeState;
  ResetStageAndEntities();
}
