/*
 * Runs the per-frame input and animation steps of the stage editor: the intro slide, hotkeys,
 * animation clocks, zoom and camera, the shelf's set switch and scrollbar, and the toolbar with
 * its save paths. Several steps first ask MessageBoxOpen, so an open box holds back editor input.
 * Hover is shared through Hover.HoverId and TickHover.HoverThisTick, which both
 * EditorButtonHovered and the scrollbar set. Camera and zoom keep a target (CameraX/Y, ZoomIndex)
 * and an eased view value that follows it each frame.
 */
#include "editor/stageview/EditorControls.h"

#include <algorithm>
#include <cmath>

#include "editor/audio/SoundEffects.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/FileDialogs.h"
#include "editor/ui/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageFileName.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

// Advances an animation clock and wraps it by its period once above `bound`.
void Advance(float& clock, float step, float bound) {
  clock += step;
  // Example: an angle of 359.5 advanced by 0.75 becomes 360.25, and then 0.25.
  if (clock > bound) clock -= bound;
}

// Eases `view` toward `target` by a `divisor`-th of the distance, landing on
// it once closer than `snap`.
void Ease(float& view, float target, float divisor, float snap) {
  // Example with divisor 10: view 0 and target 0.25 give 0.025, then 0.0475, and so on, until the
  // gap falls below snap and the view lands exactly on the target.
  if (view != target) view -= (view - target) / divisor;
  if (std::fabs(view - target) < snap) view = target;
}

size_t LastSeparator(std::string_view path) {
  return path.find_last_of("\\/");
}

}  // namespace

void AnimateScreenIntro(uint16_t step, uint16_t limit) {
  if (Fade.ScreenIntroMode == SLIDE_IN) {
    // Testing <= step before subtracting keeps the unsigned timer from wrapping: 30 left with a
    // step of 50 ends at 0.
    if (Fade.ScreenIntroTimer <= step) {
      Fade.ScreenIntroTimer = 0;
      Fade.ScreenIntroMode = SLIDE_IN_PLACE;
      // Any editor state above closed becomes shown; a closed editor stays closed.
      if (EditorOpen > EDITOR_CLOSED) EditorOpen = EDITOR_SHOWN;
    } else {
      Fade.ScreenIntroTimer = static_cast<uint16_t>(Fade.ScreenIntroTimer - step);
    }
  } else if (Fade.ScreenIntroMode == SLIDE_OUT) {
    // The timer may pass limit: 490 plus 20 with a limit of 500 gives 510, and the mode still
    // turns to gone.
    if (Fade.ScreenIntroTimer < limit)
      Fade.ScreenIntroTimer = static_cast<uint16_t>(Fade.ScreenIntroTimer + step);
    if (Fade.ScreenIntroTimer >= limit) Fade.ScreenIntroMode = SLIDE_GONE;
  }
}

void UpdateEditorHotkeys() {
  if (MessageBoxOpen()) return;
  if (Input.KeyF1 == 1) {
    ShowMessageBox(MSG_EDITORHELP, "");
    Input.KeyF1 = 0;  // the hit must not reach the new box
  }
  // Each toggle flips its flag between 0 and 1.
  if (Input.KeyF2 == 1) EditorView.ShowHotkeys = static_cast<uint8_t>(1 - EditorView.ShowHotkeys);
  if (Input.KeyG == 1) EditorView.ShowGrid = static_cast<uint8_t>(1 - EditorView.ShowGrid);
  if (Input.KeyP == 1)
    EditorView.ShowPlayerNumbers = static_cast<uint8_t>(1 - EditorView.ShowPlayerNumbers);
}

void UpdateAnimationClocks() {
  // The angles wrap at 360; GimmickCycle wraps at 10.
  Advance(GimmickClocks.PlatformSwingAngle, 0.75f, 360.0f);
  Advance(GimmickClocks.GimmickSpinAngle, 0.35f, 360.0f);
  Advance(Clocks.SpawnGlowAngle, 0.7f, 360.0f);
  Advance(GimmickClocks.GimmickCycle, 0.25f, 10.0f);
  Advance(Hover.ScreenAnimValues[0], 10.0f, 360.0f);
}

void UpdateZoom() {
  bool inClicked = false;
  bool outClicked = false;
  // Each button is tested only while its direction can still change the zoom, so at either end of
  // the range that button takes no hover.
  if (Camera.ZoomIndex < 2 &&
      EditorButtonHovered(HOVER_ZOOM_IN, 279, 410, 50, 24, 1.0f, SFX_SELECT01, TPulseReset::Angle))
    inClicked = Input.MouseLeft == 1;
  if (Camera.ZoomIndex > 0 &&
      EditorButtonHovered(HOVER_ZOOM_OUT, 224, 410, 50, 24, 1.0f, SFX_SELECT01, TPulseReset::Angle))
    outClicked = Input.MouseLeft == 1;

  if (!MessageBoxOpen()) {
    // The wheel zooms only left of the shelf; over the shelf it scrolls.
    if (Input.KeyPlus == 1 || (Input.MouseWheelDelta > 0 && Input.MouseX < 470.0f) || inClicked) {
      if (Camera.ZoomIndex < 2) {
        ++Camera.ZoomIndex;
        PlaySfx(SFX_ZOOM_IN, 0);
      }
    }
    if (Input.KeyMinus == 1 || (Input.MouseWheelDelta < 0 && Input.MouseX < 470.0f) || outClicked) {
      if (Camera.ZoomIndex > 0) {
        --Camera.ZoomIndex;
        PlaySfx(SFX_ZOOM_OUT, 0);
      }
    }
  }

  // The scale eases toward ZoomIndex * 0.25, so indices 0, 1 and 2 aim at 0, 0.25 and 0.5.
  Ease(Camera.ZoomScale, static_cast<float>(Camera.ZoomIndex) * 0.25f, 10.0f, 0.001f);
}

void UpdateCamera() {
  // Ctrl + Shift blocks the keys, so Ctrl + Shift + S saves without moving the view.
  if (!MessageBoxOpen() && !(Input.KeyCtrl >= 1 && Input.KeyShift >= 1)) {
    // Ten units per frame while a key is held; W and A raise the coordinates, S and D lower them.
    if (Input.KeyW > 0) Camera.CameraY += 10;
    if (Input.KeyS > 0) Camera.CameraY -= 10;
    if (Input.KeyA > 0) Camera.CameraX += 10;
    if (Input.KeyD > 0) Camera.CameraX -= 10;
  }

  static constexpr int32_t kMinX[3] = {-220, -348, -475};
  static constexpr int32_t kMinY[3] = {-155, -250, -348};
  // StageSize is capped at STAGESIZE_LARGE before it indexes the three-entry limit tables.
  const int size = std::min<uint8_t>(Stage.StageSize, STAGESIZE_LARGE);
  // Coordinates are held between the table minimum and -100: at size index 0, CameraX -90 becomes
  // -100 and -300 becomes -220.
  if (Camera.CameraX > -100) Camera.CameraX = -100;
  if (Camera.CameraY > -100) Camera.CameraY = -100;
  if (Camera.CameraX < kMinX[size]) Camera.CameraX = kMinX[size];
  if (Camera.CameraY < kMinY[size]) Camera.CameraY = kMinY[size];

  Ease(Camera.CameraViewX, static_cast<float>(Camera.CameraX), 8.0f, 0.4f);
  Ease(Camera.CameraViewY, static_cast<float>(Camera.CameraY), 8.0f, 0.4f);
}

void CycleShelfSet() {
  PlaySfx(SFX_SHELF, 0);
  ShelfView.ShelfSetFilterPrev = ShelfView.ShelfSetFilter;
  ShelfView.ShelfSetFilter = static_cast<uint8_t>(ShelfView.ShelfSetFilter + 1);
  // The filter cycles through 0..4, and 4 wraps to 0.
  if (ShelfView.ShelfSetFilter > 4) ShelfView.ShelfSetFilter = 0;
  // DecayShelfSwitch takes 30 off per call, so 180 reaches 0 after six calls.
  ShelfView.ShelfSwitchAnim = 180;
  LayoutShelf();
}

void DecayShelfSwitch() {
  if (ShelfView.ShelfSwitchAnim > 0)
    ShelfView.ShelfSwitchAnim = static_cast<uint8_t>(ShelfView.ShelfSwitchAnim - 30);
  // This catches the uint8_t subtraction wrapping below 0: 20 - 30 gives 246, which is above 180
  // and so is set to 0.
  if (ShelfView.ShelfSwitchAnim > 180) ShelfView.ShelfSwitchAnim = 0;
}

void UpdateToolbar() {
  // Back to the main menu, asking first when there are unsaved changes.
  if (EditorButtonHovered(HOVER_BACK, 0, -10, 130, 74, 1.0f, SFX_SELECT01, TPulseReset::Phase) &&
      Input.MouseLeft == 1) {
    // With unsaved changes the box asks first and the editor stays open.
    if (Stage.UnsavedChanges == 1) {
      ShowMessageBox(MSG_SAVINGFIRST, "");
    } else {
      EditorOpen = EDITOR_CLOSED;
      ChangeScreen(STATE_MAINMENU, CHANGE_PLAIN);
      PlaySfx(SFX_CANCEL, 0);
      // Returns at once, so nothing else in the toolbar acts on the frame that left the editor.
      return;
    }
  }

  const bool save =
      EditorButtonHovered(HOVER_SAVE, 39, 402, 56, 70, 1.1f, SFX_SELECT02, TPulseReset::Phase) &&
      Input.MouseLeft == 1;
  const bool stageOptions = EditorButtonHovered(HOVER_STAGE_OPTIONS, 96, 402, 56, 70, 1.1f,
                                                SFX_SELECT02, TPulseReset::Phase) &&
                            Input.MouseLeft == 1;
  const bool editorOptions = EditorButtonHovered(HOVER_EDITOR_OPTIONS, 153, 402, 56, 70, 1.1f,
                                                 SFX_SELECT02, TPulseReset::Phase) &&
                             Input.MouseLeft == 1;
  // A click on any of the three restarts the entering state, even while a message box holds back
  // the actions below.
  if (save || stageOptions || editorOptions) EditorOpen = EDITOR_ENTERING;

  if (!MessageBoxOpen()) {
    // A failed spawn check shows its own box, and the save does not start.
    if (save && CheckSpawnPoints()) {
      PlaySfx(SFX_DECISION02, 0);
      App.PendingDialog = PENDING_SAVESTAGE;  // the save dialog opens after this frame
    }
    if (Input.KeyF3 == 1 || stageOptions) {
      PlaySfx(SFX_DECISION02, 0);
      ChangeScreen(STATE_STAGEWINDOW, CHANGE_PLAIN);
      // Each screen change returns, so F3 and F4 cannot both act in the same frame.
      return;
    }
    if (Input.KeyF4 == 1 || editorOptions) {
      PlaySfx(SFX_DECISION02, 0);
      ChangeScreen(STATE_OPTIONS, CHANGE_PLAIN);
      return;
    }
  }

  // Ctrl + Shift + S saves a stage that has a file and unsaved changes. A
  // stage opened from a file without the "st_" prefix is written to the
  // prefixed name, and asks first when a file of that name is there.
  if (!MessageBoxOpen() && Input.KeyCtrl >= 1 && Input.KeyShift >= 1 && Input.KeyS == 1 &&
      Stage.StageHasFile == 1 && Stage.UnsavedChanges == 1 && CheckSpawnPoints())
    SaveStageAskingFirst(QuickSavePath(Stage.StagePath), NativePath(Stage.StagePath));
}

std::string QuickSavePath(std::string_view stagePath) {
  // Both backslash and slash count as separators.
  const size_t sep = LastSeparator(stagePath);
  const std::string_view folder =
      sep == std::string_view::npos ? std::string_view() : stagePath.substr(0, sep);
  // The path is kept when the stage's folder exists. Otherwise, or when there is no folder part,
  // the file name goes into the program directory: "a.stg" becomes ProgramDirectory()\a.stg.
  if (!folder.empty() && FileType(folder) != 0) return std::string(stagePath);
  const std::string_view name =
      sep == std::string_view::npos ? stagePath : stagePath.substr(sep + 1);
  return ProgramDirectory() + "\\" + std::string(name);
}

void SaveStageAskingFirst(const std::string& path, const std::string& known) {
  const std::string written = StageFileWrittenAs(path);
  // Asks only when the written name is valid, FileType reports 1 for it, and it is not the known
  // file, so saving over the file that was opened goes ahead without asking.
  if (ValidateStageFileName(written) == STAGE_NAME_OK && FileType(written) == 1 &&
      written != known) {
    ShowMessageBox(MSG_REPLACESTAGE, PathFilePart(written));
    // The path is kept so the save can run once the replace box is answered; nothing is written
    // here.
    App.PendingSavePath = path;
    return;
  }
  SaveStage(path);
}

void UpdateShelfScrollInput() {
  if (ShelfView.ShelfContentHeight <= 395) return;  // the entries fit: nothing to scroll

  // The thumb's hit area starts 94 pixels below ShelfThumbY, 12 wide and 6 taller than the thumb.
  if (MouseInRect(588, ShelfView.ShelfThumbY + 94, 12,
                  static_cast<uint16_t>(ShelfView.ShelfThumbLength + 6), 1.0f, 0)) {
    Hover.HoverId = HOVER_SCROLLBAR;
    TickHover.HoverThisTick = 1;
    if (Input.MouseLeft == 1) {
      ShelfView.ShelfThumbDragging = 1;
      Hover.HoverId = HOVER_DRAGGING;
      // The grab is the cursor's offset into the thumb: a thumb at 50 and the mouse at 160 give
      // 16.
      ShelfView.ShelfThumbGrab = static_cast<int32_t>(
          std::trunc(Input.MouseY - static_cast<float>(ShelfView.ShelfThumbY + 94)));
    }
  }

  // Each wheel unit moves the thumb by 20 while the cursor is over the shelf area; the wheel zooms
  // only left of x 470.
  if (Input.MouseWheelDelta != 0 && MouseInRect(480, 30, 120, 410, 1.0f, 0))
    ShelfView.ShelfThumbY =
        static_cast<uint16_t>(ShelfView.ShelfThumbY - 20 * Input.MouseWheelDelta);

  if (Input.MouseLeft > 0) {
    if (ShelfView.ShelfThumbDragging == 1) {
      Hover.HoverId = HOVER_DRAGGING;
      // Keeps the grabbed point under the cursor: with a grab of 16, moving the mouse to 200 puts
      // ShelfThumbY at 90.
      ShelfView.ShelfThumbY = static_cast<uint16_t>(static_cast<int32_t>(
          std::trunc(Input.MouseY - 94.0f - static_cast<float>(ShelfView.ShelfThumbGrab))));
    }
  } else {
    // Releasing the button ends the drag.
    ShelfView.ShelfThumbDragging = 0;
  }
}

bool IsSpawnPoint(const TBlock& block) {
  // Either the Spawn flag or membership in BLOCKSET_SPAWN makes a block a spawn point.
  return block.Spawn == 1 || block.BlockSet == BLOCKSET_SPAWN;
}

bool MessageBoxOpen() {
  return ActiveMessageBox.SID > 0;
}

bool EditorButtonHovered(uint8_t id, int32_t x, int32_t y, uint16_t w, uint16_t h, float divisor,
                         uint8_t hoverEffect, TPulseReset pulse) {
  // While the hover id is at or above HOVER_DRAGGING, as the scrollbar drag sets it, no button
  // takes the hover.
  if (!MouseInRect(x, y, w, h, divisor, 0) || Hover.HoverId >= HOVER_DRAGGING) return false;
  // The sound and the pulse reset happen only on the first frame over a new button; staying over
  // it repeats neither.
  if (Hover.HoverId != id) {
    TickHover.HoverThisTick = 1;
    PlaySfx(hoverEffect, 0);
    if (pulse == TPulseReset::Phase)
      Clocks.PulsePhase = 0;
    else
      Clocks.PulseAngle = 0;
  }
  Hover.HoverId = id;
  TickHover.HoverThisTick = 1;
  return true;
}

bool CheckSpawnPoints() {
  uint8_t count = 0;
  ForEachBlock([&count](std::shared_ptr<TBlock>& block) {
    if (IsSpawnPoint(*block)) ++count;
  });
  // At least four spawn points are needed; with fewer, MSG_NOTENOUGHSPAWNS is shown and the result
  // is false.
  if (count >= 4) return true;
  ShowMessageBox(MSG_NOTENOUGHSPAWNS, "");
  return false;
}
