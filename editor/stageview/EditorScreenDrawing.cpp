// Drawing of the editor screen: the stage view in the middle with its frame,
// the shelf column on the right with the set switcher and the scrollbar, the
// memory bar with the stage name and comment at the top, the back button,
// the toolbar, the zoom, resize and flip buttons, the save and help labels,
// the hotkey labels (F2) and the column of hints that slides in while a block
// is held.
//
// The slide offset t (ScreenIntroTimer) moves the shelf column, the blue
// decorations, the black strip and the switcher right, the back button and
// the toolbar left, the save, help and hotkey labels down, and the zoom
// buttons down only during the entry slide (EDITOR_ENTERING). The info bar and
// the resize and flip buttons never move.
#include "editor/stageview/EditorScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/PlacementLimits.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/Widgets.h"
#include "platform/core/Text.h"
#include "platform/gui/Draw.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

// A text in black with its top-left at (x, y), then white again.
void BlackText(std::u16string_view text, float x, float y) {
  SetColor(0, 0, 0);
  DrawText(text, x, y);
  White();
}

// The translucent frame around the stage view: it covers whatever of the
// stage was drawn outside x 63..465, y 92..394.
void DrawViewFrame() {
  SetColor(248, 238, 255);
  SetAlpha(0.9f);
  DrawRect(0, 0, 640, 92);
  DrawRect(0, 92, 63, 302);
  DrawRect(465, 92, 175, 302);
  DrawRect(0, 394, 640, 86);
}

void DrawBlueDecorations(float t) {
  SetColor(40, 140, 200);
  SetAlpha(0.5f);
  DrawImage(EditorImg.MenuBlue01Image, 432 + t, 0);
  DrawImage(EditorImg.MenuBlue02Image, 466 + t, 425);
  DrawRect(522 + t, 0, 65, 25);
  DrawRect(466 + t, 94, 20, 331);
  DrawRect(620 + t, 215, 20, 265);
  DrawRect(556 + t, 462, 64, 18);
  SetAlpha(1.0f);
  White();
}

void DrawShelfColumn(float t) {
  SetColor(240, 240, 240);
  DrawRect(495 + t, 28, 84, 414);
  SetColor(220, 220, 220);
  DrawRect(577 + t, 28, 20, 414);
  DrawRect(477 + t, 40, 20, 390);
  White();
}

// The shelf entries, clipped to the shelf column.
void DrawShelfColumnEntries(uint16_t t) {
  SetViewport(497 + t, 30, 80, 412);
  DrawShelfEntries();
  SetViewport(0, 0, 640, 480);
}

void DrawSetSwitcher(float t) {
  DrawImage(EditorImg.MenuBlackImage, 455 + t, 0);
  DrawImage(EditorImg.MiscSwitcherBGImage, 354 + t, 42);
  const float anim = ShelfView.ShelfSwitchAnim;
  SetRotation(-10.0f * SinDeg(anim));
  DrawImage(EditorImg.MiscSwitcherImage, 474 + t, 58, ShelfView.ShelfSetFilter);
  if (EditorView.ShowHotkeys == 1) {
    SetRotation(0.0f);
    DrawImage(EditorImg.KeyTabImage, 377 + t, 30);
  }
  if (ShelfView.ShelfSwitchAnim > 0) {
    // The old label turns away over the new one.
    SetRotation(30.0f * SinDeg(anim));
    DrawImage(EditorImg.MiscSwitcherImage, 474 + t, 61, ShelfView.ShelfSetFilterPrev);
  }
  SetRotation(0.0f);
  DrawImage(EditorImg.MiscEdgeImage, 465 + t, 39);
  DrawImage(EditorImg.MiscDotImage, 472 + t, 48);
  if (ShelfView.ShelfSetFilter > 0)
    DrawImage(EditorImg.MiscIconsImage, 472 + t, 48, ShelfView.ShelfSetFilter - 1);
}

void DrawShelfScrollbar(float t) {
  ShelfView.ShelfThumbLength = std::clamp<uint16_t>(ShelfView.ShelfThumbLength, 1, 332);
  if (Hover.HoverId == HOVER_SCROLLBAR) {
    SetColor(5, 100, 255);
  } else if (Hover.HoverId == HOVER_DRAGGING) {
    SetColor(5, 125, 255);
  } else {
    SetColor(5, 92, 232);
  }
  const float length = ShelfView.ShelfThumbLength;
  const float top = ShelfView.ShelfThumbY;
  SetScale(1.0f, length);
  DrawImage(EditorImg.ScrollbarMidImage, 588 + t, top + 98);
  SetScale(1.0f, 1.0f);
  DrawImage(EditorImg.ScrollbarImage, 588 + t, top + 92, 0);
  DrawImage(EditorImg.ScrollbarImage, 588 + t, top + 98 + length, 1);
  White();
}

void DrawBackButton(float t) {
  ColorOrPulse(Hover.HoverId == HOVER_BACK, PulseStyle::BackButton, 140, 140, 140);
  DrawRect(0, 0, 100 - t, 66);
  DrawImage(EditorImg.ButtonBack02Image, 100 - t, -10);
  White();
  DrawImage(EditorImg.ButtonBack01Image, 24 - t, -10);
}

void DrawToolbar(float t) {
  struct TTool {
    float X;
    uint16_t Id;
    const ImageRef* Label;
  };
  const TTool tools[3] = {{67, HOVER_SAVE, &EditorImg.EditorLabelOKImage},
                          {124, HOVER_STAGE_OPTIONS, &EditorImg.LabelStageOptImage},
                          {181, HOVER_EDITOR_OPTIONS, &EditorImg.LabelEditorOptImage}};
  for (const TTool& tool : tools) {
    const bool hovered = Hover.HoverId == tool.Id;
    ColorOrPulse(hovered, PulseStyle::ToolButton, 255, 140, 140);
    DrawImage(EditorImg.ButtonSize01Image, tool.X - t, 437, hovered ? 1 : 0);
    White();
    if (hovered) SetAlpha(0.25f);
    DrawImage(EditorImg.MiscButton01Image, tool.X - t, 437);
    SetAlpha(1.0f);
    DrawImage(*tool.Label, tool.X - t, 421);
  }
}

void DrawZoomButtons(float t) {
  const float yz = EditorOpen == EDITOR_ENTERING ? 422 + t : 422;
  if (Camera.ZoomIndex == 2) {
    SetColor(150, 150, 150);
  } else {
    ColorOrPulse(Hover.HoverId == HOVER_ZOOM_IN, PulseStyle::ZoomButton, 240, 200, 75);
  }
  DrawImage(EditorImg.ButtonMini01Image, 303, yz);
  White();
  if (Camera.ZoomIndex == 2) SetAlpha(0.5f);
  DrawImage(EditorImg.MiscZoomInImage, 303, yz);
  if (EditorView.ShowHotkeys == 1) DrawImage(EditorImg.KeyPlusImage, 334, yz);
  SetAlpha(1.0f);

  if (Camera.ZoomIndex == 0) {
    SetColor(150, 150, 150);
  } else {
    ColorOrPulse(Hover.HoverId == HOVER_ZOOM_OUT, PulseStyle::ZoomButton, 240, 200, 75);
  }
  DrawImage(EditorImg.ButtonMini01Image, 248, yz);
  White();
  if (Camera.ZoomIndex == 0) SetAlpha(0.5f);
  DrawImage(EditorImg.MiscZoomOutImage, 248, yz + 1);
  SetAlpha(1.0f);
}

// The resize button is active while a block that can change its size is
// held; single placing also shows the held block's size letter.
void DrawResizeButton() {
  uint8_t k = EditorView.EditorTool;
  uint8_t size = 0;
  if (EditorView.EditorTool < TOOL_SPAWN && HeldBlock) {
    size = std::min<uint8_t>(HeldBlock->OSize, 2);
    if (GimmickKindOf(HeldBlock->BlockID) == TGimmickKind::OneSize) k = TOOL_IDLE;
  }
  if (EditorView.EditorTool >= TOOL_SPAWN) k = TOOL_IDLE;
  if (k == TOOL_IDLE) SetAlpha(0.5f);
  DrawImage(EditorImg.ButtonChangeSizeImage, 445, 412, Hover.HoverId == HOVER_RESIZE ? 1 : 0);
  SetAlpha(1.0f);
  if (k == TOOL_PLACE) DrawImage(EditorImg.MiscSizesImage, 445, 437, size);
  if (Hover.HoverId == HOVER_RESIZE) {
    SetPulseColor(PulseStyle::EditButton, 0.0f, 0.0f);
    DrawImage(EditorImg.SelectionSizeImage, 445, 412);
    White();
  }
}

void DrawFlipButton() {
  if (EditorView.EditorTool == TOOL_IDLE || EditorView.EditorTool == TOOL_SPAWN) SetAlpha(0.5f);
  DrawImage(EditorImg.ButtonFlipImage, 390, 412, Hover.HoverId == HOVER_FLIP ? 1 : 0);
  SetAlpha(1.0f);
  if (Hover.HoverId == HOVER_FLIP) {
    SetPulseColor(PulseStyle::EditButton, 0.0f, 0.0f);
    DrawImage(EditorImg.SelectionFlipImage, 390, 412);
    White();
  }
}

void DrawBottomLabels(float t) {
  if (Stage.StageHasFile == 1) {
    if (Stage.UnsavedChanges == 0) SetAlpha(0.5f);
    DrawImage(EditorImg.MiscDiskImage, 224, 445 + t);
    DrawImage(EditorImg.LabelKeyQuickSaveImage, 250, 450 + t);
    SetAlpha(1.0f);
  }
  DrawImage(EditorImg.KeyF1Image, 350, 445 + t);
  DrawImage(EditorImg.LabelKeyDisplayHelpImage, 376, 450 + t);
  if (EditorView.ShowHotkeys == 1) {
    DrawImage(EditorImg.KeyF3Image, 124, 450 + t);
    DrawImage(EditorImg.KeyF4Image, 181, 450 + t);
    DrawImage(EditorImg.KeyMinusImage, 243, EditorOpen == EDITOR_ENTERING ? 409 + t : 409);
    if (Stage.StageHasFile == 1) {
      if (Stage.UnsavedChanges == 0) SetAlpha(0.5f);
      DrawImage(EditorImg.KeySaveImage, 250, 462 + t);
      SetAlpha(1.0f);
    }
  }
}

}  // namespace

void DrawStageInfoBar() {
  const int32_t limit = Settings.BlockLimitMode != 0 ? 8000 : 252;
  const float used = std::trunc(static_cast<float>(EditorView.StageMemoryUsed) /
                                static_cast<float>(limit) * 175.0f);
  DrawImage(EditorImg.RemainingImage, 155, 30);
  if (Stage.PlacementValid == 1) {
    SetColor(128, 128, 128);
    DrawRect(157, 44, used, 6);
    if (EditorView.HeldBlockCost > 0) {
      SetPulseColor(PulseStyle::HoverCorners, 0.0f, 0.0f);
      const float held = std::trunc(static_cast<float>(EditorView.HeldBlockCost) /
                                    static_cast<float>(limit) * 175.0f);
      DrawRect(157 + used, 44, held, 6);
    }
  } else {
    // The held block would break the limit: the whole bar pulses.
    SetPulseColor(PulseStyle::HoverCorners, 0.0f, 0.0f);
    DrawRect(157, 44, 175, 6);
  }
  SetColor(128, 128, 128);
  SetImageFont(FontArialExt12);
  if (!Stage.StageName.empty()) DrawText(u"Name: " + Stage.StageName, 155, 53);
  if (!Stage.StageComment.empty()) DrawText(u"Comment: " + Stage.StageComment, 135, 64);
  White();
}

void DrawToolHints(uint8_t tool) {
  SetImageFont(FontArial18);
  const uint16_t h = Fade.ScreenIntroTimer / 2;
  if (650 - h > 640) return;  // still outside the canvas
  const float x = 645.0f - h;
  const float textX = 670.0f - h;

  const bool consecutive = tool == 2;
  const std::u16string first = consecutive ? u"Consecutive" : u"Place";
  const std::u16string second = consecutive ? u"Cancel" : u"Delete";
  const float crossOffset = consecutive ? 46.0f : 24.0f;

  if (Stage.PlacementValid == 0) SetAlpha(0.5f);
  DrawImage(EditorImg.KeyMouseImage, x, 130, 0);
  SetColor(0, 0, 0);
  const int firstWidth = TextWidth(first);
  if (firstWidth > 95) SetScale(95.0f / static_cast<float>(firstWidth), 1.0f);
  DrawText(first, textX, 119);
  SetScale(1.0f, 1.0f);
  if (Stage.PlacementValid == 0) {
    SetPulseColor(PulseStyle::InvalidCross, 0.0f, 0.0f);
    DrawImage(EditorImg.InvalidCrossImage, textX + crossOffset, 130);
  }
  White();
  SetAlpha(1.0f);

  DrawImage(EditorImg.KeyMouseImage, x, 190, 1);
  BlackText(second, textX, 179);
  DrawImage(EditorImg.KeyEscImage, x, 270);
  BlackText(u"Cancel", textX, 259);
  if (EditorView.EditorTool < TOOL_SPAWN) {
    DrawImage(EditorImg.KeyBigTabImage, x, 340);
    BlackText(u"Resize", 675.0f - h, 329);
    DrawImage(EditorImg.KeyBigShiftImage, x, 380);
    BlackText(u"Flip", 675.0f - h, 369);
  }
  if (Settings.BlockLimitMode == 0) {
    // The block counter of the 252-block mode, right-aligned at x = 668 - h.
    SetColor(0, 0, 0);
    SetAlpha(0.75f);
    SetImageFont(FontArialNum36);
    DrawImage(EditorImg.MiscLimitImage, textX, 15);
    const std::u16string count = AsciiToU16(std::to_string(EditorView.StageMemoryUsed));
    DrawText(count, 668.0f - h - static_cast<float>(TextWidth(count)), 25);
    SetAlpha(1.0f);
  }
}

void DrawEditorScreen() {
  const uint16_t t16 = Fade.ScreenIntroTimer;
  const float t = t16;
  DrawImage(EditorBackgroundImage, 64, 91);
  DrawEditorBackdrop();
  DrawStageBlocks();
  DrawViewFrame();
  DrawBlueDecorations(t);

  const uint16_t frameWidth = std::min<uint16_t>(static_cast<uint16_t>(486 + t16), 640);
  SetViewport(0, 0, frameWidth, 480);
  DrawPanel(PanelStyle::EditorFrame, 51, 80, 444, 354, 0, 0, 0, 255, 255, 255, 100);
  SetViewport(0, 0, 640, 480);

  if (EditorOpen >= EDITOR_SHOWN) DrawToolHints(EditorView.EditorTool);
  DrawShelfColumn(t);
  DrawStageInfoBar();
  ResetDrawState();
  DrawShelfColumnEntries(t16);
  DrawSetSwitcher(t);
  DrawShelfScrollbar(t);
  DrawBackButton(t);
  DrawToolbar(t);
  DrawZoomButtons(t);
  DrawResizeButton();
  DrawFlipButton();
  DrawBottomLabels(t);
}
