#include "editor/stageview/EditorScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/audio/SoundEffects.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/stageview/EditorControls.h"
#include "editor/stageview/PlacementLimits.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/MessageBox.h"
#include "platform/gui/Window.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

// PrevBlock->Active: 1 a placed block picked up from the stage, 2 a placed
// spawn point taken away by picking its number from the shelf. Cancelling
// either puts the remembered one back.
constexpr uint8_t PREV_PICKED_UP = 1;
constexpr uint8_t PREV_REPLACED_SPAWN = 2;

// PrevBlock remembers the placed block as it is, for `active`.
void RememberPrevBlock(const TBlock& block, uint8_t active) {
  PrevBlock->Spawn = block.Spawn == 1 ? 1 : 0;
  PrevBlock->OPos = block.OPos;
  PrevBlock->BlockID = block.BlockID;
  PrevBlock->BlockSet = block.BlockSet;
  PrevBlock->OSize = block.OSize;
  PrevBlock->Flipped = block.Flipped;
  PrevBlock->GFXSize = block.GFXSize;
  PrevBlock->Active = active;
}

// A click on the shelf entry under the mouse (hovered in the last frame)
// takes a new block of its kind. The left button holds it for one drop (a
// spawn point: the placed spawn point of that number goes at once), the right
// button for consecutive drops (blocks only).
void PickFromShelf() {
  ForEachEntity<TSwitch>([](std::shared_ptr<TSwitch>& entry) {
    if (entry != ShelfView.HoveredShelfItem || HeldBlock) return;
    const bool left = Input.MouseLeft == 1;
    if (!left && !(Input.MouseRight == 1 && entry->BlockSet < BLOCKSET_SPAWN)) return;

    // The held block appears at the stage centre; the cursor goes there too.
    MoveMouse(MainCanvas, 268, 240);
    if (!left) {
      EditorView.EditorTool = TOOL_CONSECUTIVE;
    } else if (entry->BlockSet < BLOCKSET_SPAWN) {
      EditorView.EditorTool = TOOL_PLACE;
    } else {
      EditorView.EditorTool = TOOL_SPAWN;
    }
    if (PrevBlock) PrevBlock->Active = 0;
    if (EditorView.EditorTool == TOOL_SPAWN) {
      // The placed spawn point of that number goes at once; PrevBlock
      // remembers it, so that cancelling the pick puts it back.
      const uint8_t number = entry->BlockID;
      ForEachBlock([number](std::shared_ptr<TBlock>& block) {
        if (block->Spawn != 1 || block->BlockID != number) return true;
        if (PrevBlock) RememberPrevBlock(*block, PREV_REPLACED_SPAWN);
        block->Destroy();
        return false;
      });
    }
    PlaySfx(SFX_GET, 0);
    Fade.ScreenIntroMode = SLIDE_OUT;
    ShelfView.HoveredShelfItem = nullptr;
    HeldBlock = TBlock::Create(StageLastColumn() / 2, StageLastRow() / 2, entry->BlockID,
                               entry->BlockSet, {}, 0, 1.0f, 0);
  });
}

// The resize and flip buttons of a held block (not a spawn point).
void UpdateHeldBlockButtons() {
  if (EditorView.EditorTool == TOOL_IDLE || !HeldBlock || IsSpawnPoint(*HeldBlock)) return;
  if (GimmickKindOf(HeldBlock->BlockID) != TGimmickKind::OneSize &&
      EditorButtonHovered(HOVER_RESIZE, 431, 400, 30, 26, 1.0f, SFX_SELECT01, TPulseReset::Phase) &&
      Input.MouseLeft == 1)
    ResizeHeldBlock();
  if (EditorButtonHovered(HOVER_FLIP, 366, 403, 50, 20, 1.0f, SFX_SELECT01, TPulseReset::Phase) &&
      Input.MouseLeft == 1) {
    HeldBlock->FlipObject();
    PlaySfx(SFX_TURN, 0);
  }
}

// A left click on the stage.
void LeftClickOnStage() {
  switch (EditorView.EditorTool) {
    case TOOL_IDLE:
      if (Input.KeyCtrl > 0) {
        // Ctrl + click deletes the block under the mouse.
        HeldBlock->Destroy();
        Fade.ScreenIntroMode = SLIDE_IN;
        Stage.UnsavedChanges = 1;
        PlaySfx(SFX_DELETE, 0);
      } else {
        // Pick the block up; PrevBlock remembers it as it was.
        const bool spawn = HeldBlock->Spawn == 1;
        EditorView.EditorTool = spawn ? TOOL_SPAWN : TOOL_PLACE;
        if (PrevBlock) RememberPrevBlock(*HeldBlock, PREV_PICKED_UP);
        HeldBlock->Placed = 0;
        Fade.ScreenIntroMode = SLIDE_OUT;
        Clocks.PulseAngle = 0;
        PlaySfx(SFX_GET, 0);
      }
      break;
    case TOOL_PLACE:
      if (Stage.PlacementValid != 0) {
        EditorView.EditorTool = TOOL_IDLE;
        HeldBlock->Placed = 1;
        Fade.ScreenIntroMode = SLIDE_IN;
        Stage.UnsavedChanges = 1;
        PlaySfx(SFX_PLACE, 0);
      } else {
        PlaySfx(SFX_MAGNIFY_OUT, 0);
      }
      break;
    case TOOL_CONSECUTIVE:
      if (Stage.PlacementValid != 0) {
        PlaceCopyOfHeld();
        Stage.UnsavedChanges = 1;
        PlaySfx(SFX_PLACE, 0);
      } else {
        PlaySfx(SFX_MAGNIFY_OUT, 0);
      }
      break;
    case TOOL_SPAWN:
      // Spawn points cost nothing: no limit test.
      EditorView.EditorTool = TOOL_IDLE;
      Stage.UnsavedChanges = 1;
      HeldBlock->Placed = 1;
      PlaySfx(SFX_PLACE, 0);
      Fade.ScreenIntroMode = SLIDE_IN;
      break;
    default:
      break;
  }
}

// A right click on the stage.
void RightClickOnStage() {
  if (EditorView.EditorTool == TOOL_IDLE) {
    // Copy the block under the mouse into consecutive placing; spawn points
    // have no copies.
    if (HeldBlock->Spawn == 1) return;
    PlaceCopyOfHeld();
    EditorView.EditorTool = TOOL_CONSECUTIVE;
    Fade.ScreenIntroMode = SLIDE_OUT;
    PlaySfx(SFX_GET, 0);
    return;
  }
  const bool pickedUp =
      (EditorView.EditorTool == TOOL_PLACE || EditorView.EditorTool == TOOL_SPAWN) && PrevBlock &&
      PrevBlock->Active == PREV_PICKED_UP;
  if (EditorView.EditorTool == TOOL_SPAWN && PrevBlock &&
      PrevBlock->Active == PREV_REPLACED_SPAWN) {
    // A cancelled pick from the shelf: the spawn point it replaced comes back.
    CancelHeldBlock();
    return;
  }
  if (pickedUp) {
    // A block picked up from the stage is deleted.
    Stage.UnsavedChanges = 1;
    PlaySfx(SFX_DELETE, 0);
  } else {
    PlaySfx(SFX_CANCEL, 0);
  }
  EditorView.EditorTool = TOOL_IDLE;
  if (HeldBlock) HeldBlock->Destroy();
  Fade.ScreenIntroMode = SLIDE_IN;
}

// Clicks on the stage act on HeldBlock (the held block, or in the idle tool
// the placed block under the mouse in the last frame).
void HandleStageClicks() {
  if (!HeldBlock || MessageBoxOpen() || !MouseInStageView()) return;
  // Until the next frame finds the block under the mouse again, the idle
  // tool's target may be a block that has just been deleted or cancelled:
  // picking that one up would hold (and drop) a block the stage no longer has.
  if (EditorView.EditorTool == TOOL_IDLE && !HeldBlock->InList()) return;
  if (Input.MouseLeft == 1)
    LeftClickOnStage();
  else if (Input.MouseRight == 1)
    RightClickOnStage();
}

// The held block follows the mouse on its grid, kept within the stage;
// EdgeFlags keeps the sides it can still move toward. Shift flips it.
void SnapHeldBlock() {
  if (EditorView.EditorTool == TOOL_IDLE || MessageBoxOpen() || !HeldBlock) return;
  TBlock& b = *HeldBlock;
  const bool spawn = EditorView.EditorTool == TOOL_SPAWN;
  const int32_t cell = spawn ? 16 : 32;
  const int32_t cols = spawn ? 36 : 18;
  const int32_t w = StageLastColumn();
  const int32_t h = StageLastRow();
  const float s = StageViewScale();
  EditorView.EdgeFlags = 15;

  const float originX = StageToCanvasX(static_cast<float>(b.GFXMidX), s);
  const float originY = StageToCanvasY(static_cast<float>(b.GFXMidY), s);
  int32_t col = static_cast<int32_t>(std::floor((Input.MouseX - originX) / (cell * s)));
  int32_t row = static_cast<int32_t>(std::floor((Input.MouseY - originY) / (cell * s)));

  if (!spawn) {
    if (col - b.RedLeft <= 0) {
      col = b.RedLeft;
      EditorView.EdgeFlags &= ~2;
    }
    if (row - b.RedTop <= 0) {
      row = b.RedTop;
      EditorView.EdgeFlags &= ~1;
    }
    if (Settings.NoBoundaryLimits == 0) {
      if (col + b.RedRight >= w) {
        col = w - b.RedRight;
        EditorView.EdgeFlags &= ~8;
      }
      if (row + b.RedBottom >= h) {
        row = h - b.RedBottom;
        EditorView.EdgeFlags &= ~4;
      }
    } else {
      // Only the anchor stays on the stage; the block may hang over the
      // right and bottom edges.
      if (col >= w) {
        col = w;
        EditorView.EdgeFlags &= ~8;
      }
      if (row >= h) {
        row = h;
        EditorView.EdgeFlags &= ~4;
      }
    }
  } else {
    if (col >= 2 * w) {
      col = 2 * w;
      EditorView.EdgeFlags &= ~8;
    }
    if (col <= 0) {
      col = 0;
      EditorView.EdgeFlags &= ~2;
    }
    if (row >= 2 * h) {
      row = 2 * h;
      EditorView.EdgeFlags &= ~4;
    }
    if (row <= 0) {
      row = 0;
      EditorView.EdgeFlags &= ~1;
    }
  }
  b.OPos = col + row * cols;

  if (Input.KeyShift == 1 && EditorView.EditorTool < TOOL_SPAWN) {
    b.FlipObject();
    PlaySfx(SFX_TURN, 0);
  }
}

}  // namespace

uint8_t StageLastColumn() {
  return StageWidthBySize[std::min<uint8_t>(Stage.StageSize, STAGESIZE_LARGE)];
}

uint8_t StageLastRow() {
  return StageHeightBySize[std::min<uint8_t>(Stage.StageSize, STAGESIZE_LARGE)];
}

float StageViewScale() {
  return Camera.ZoomScale + 0.5f;
}

float StageToCanvasX(float px, float s) {
  return static_cast<float>(Camera.StageViewOriginX) + (std::trunc(Camera.CameraViewX) + px) * s;
}

float StageToCanvasY(float py, float s) {
  return static_cast<float>(Camera.StageViewOriginY) + (std::trunc(Camera.CameraViewY) + py) * s;
}

bool MouseInStageView() {
  return Input.MouseX > 56.0f && Input.MouseX < 480.0f && Input.MouseY > 85.0f &&
         Input.MouseY < 395.0f;
}

void UpdateEditor() {
  AnimateScreenIntro(60, 300);
  UpdateEditorHotkeys();
  UpdateAnimationClocks();
  UpdateZoom();
  UpdateCamera();

  if (Input.KeyTab == 1 && Hover.HoverId < HOVER_DRAGGING && !MessageBoxOpen()) {
    if (EditorView.EditorTool >= TOOL_PLACE && EditorView.EditorTool < TOOL_SPAWN)
      ResizeHeldBlock();
    else
      CycleShelfSet();
  }
  DecayShelfSwitch();

  if (Fade.ScreenIntroMode == SLIDE_IN_PLACE) {
    UpdateToolbar();
    // A toolbar command may have left the editor screen: the rest of this
    // tick belongs to it no more.
    if (App.AppState != STATE_EDITOR) return;
    if (EditorView.EditorTool == TOOL_IDLE) {
      PickFromShelf();
      UpdateShelfScrollInput();
    } else {
      ShelfView.ShelfThumbDragging = 0;
    }
  }

  ShelfView.HoveredShelfItem = nullptr;  // the next frame's shelf drawing sets it again
  if (ShelfView.ShelfThumbY > 2000) ShelfView.ShelfThumbY = 0;

  UpdateHeldBlockButtons();
  ComputeStageLimit();
  HandleStageClicks();
  SnapHeldBlock();
}

void ResizeHeldBlock() {
  if (!HeldBlock || GimmickKindOf(HeldBlock->BlockID) == TGimmickKind::OneSize) return;
  TBlock& b = *HeldBlock;
  if (b.OSize <= 1) {
    ++b.OSize;
    PlaySfx(SFX_MAGNIFY_IN, 0);
  } else if (b.OSize == 2) {
    b.OSize = 0;
    PlaySfx(SFX_MAGNIFY_OUT, 0);
  }
  b.ResetVars();
  b.DetermineGFX();
}

void CancelHeldBlock() {
  if (!PrevBlock) return;
  if (PrevBlock->Active == PREV_PICKED_UP || PrevBlock->Active == PREV_REPLACED_SPAWN) {
    // Back to where it was picked up (or placed before the pick from the
    // shelf replaced it), with its old size and orientation.
    PlaySfx(SFX_CANCEL, 0);
    EditorView.EditorTool = TOOL_IDLE;
    const int32_t cols = PrevBlock->Spawn == 1 ? 36 : 18;
    std::shared_ptr<TBlock> restored = TBlock::Create(
        static_cast<uint8_t>(PrevBlock->OPos % cols), static_cast<uint8_t>(PrevBlock->OPos / cols),
        PrevBlock->BlockID, PrevBlock->BlockSet, PrevBlock->GFXSize, PrevBlock->Flipped, 1.0f,
        PrevBlock->OSize);
    restored->Placed = 1;
    if (HeldBlock) HeldBlock->Destroy();
    PrevBlock->Active = 0;
    Fade.ScreenIntroMode = SLIDE_IN;
  } else {
    EditorView.EditorTool = TOOL_IDLE;
    if (HeldBlock) HeldBlock->Destroy();
    PrevBlock->Active = 0;
    Fade.ScreenIntroMode = SLIDE_IN;
    PlaySfx(SFX_CANCEL, 0);
  }
}

void PlaceCopyOfHeld() {
  if (HeldBlock) {
    std::shared_ptr<TBlock> old = HeldBlock;
    old->Placed = 1;
    if (PrevBlock) PrevBlock->Active = 0;
    HeldBlock =
        TBlock::Create(static_cast<uint8_t>(old->OPos % 18), static_cast<uint8_t>(old->OPos / 18),
                       old->BlockID, old->BlockSet, old->GFXSize, old->Flipped, 1.0f, old->OSize);
  }
  Clocks.PulseAngle = 0;
}
