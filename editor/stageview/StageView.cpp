/*
 * Draws the stage view every frame and takes the editor's census while it draws.
 * DrawEditorBackdrop lays down the dashed grid and boundary. DrawStageBlocks then walks the blocks
 * set by set, pre-marks each one and hands it to DrawBlock. DrawBlock maps the block's cell to
 * canvas pixels, animates gimmicks, draws it and, in the idle tool, runs the hover test that fills
 * HeldBlock. Whatever ends up in HeldBlock gets DrawHeldOverlay's outline and corner marks, plus
 * the placement tint and move arrows while a tool holds it. Scale and rotation are shared drawing
 * state: the helpers put them back to s and 0 after changing them.
 */
#include "editor/stageview/StageView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/MessageBox.h"
#include "editor/ui/Widgets.h"
#include "platform/gui/Draw.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

// The canvas origin of the stage view; the gimmicks' moving parts use it
// with the drawn camera untruncated.
float OriginX() {
  // Only the canvas point of the stage view is taken here. DrawGimmickExtras adds the camera
  // offset by hand before scaling.
  return static_cast<float>(Camera.StageViewOriginX);
}
float OriginY() {
  return static_cast<float>(Camera.StageViewOriginY);
}

// Returns 0 for 0, so a gimmick whose GFXAnim is exactly 0 gets no phase shift from its cell in
// DrawBlock.
float Sign(float v) {
  return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// These convert stage pixels to canvas pixels at the drawn scale s. Every block position, bar,
// dash and arrow is placed through these two.
float MapX(float px, float s) {
  return StageToCanvasX(px, s);
}
float MapY(float py, float s) {
  return StageToCanvasY(py, s);
}

// The dashes of one 32-pixel cell of a grid or boundary line: 5, 8, 8 and 5
// pixels at 0, 7, 17 and 27, so that the end dashes of neighbouring cells
// join into 10-pixel dashes.
constexpr float kDashOffset[4] = {0, 7, 17, 27};
constexpr float kDashLength[4] = {5, 8, 8, 5};

// Draws one cell's four dashes along x from (px, py). The lengths are multiplied by s here, while
// the thickness is passed to DrawRect as given.
void HorizontalDashes(float px, float py, float s, float thickness) {
  for (int d = 0; d < 4; ++d)
    DrawRect(MapX(px + kDashOffset[d], s), MapY(py, s), kDashLength[d] * s, thickness);
}
void VerticalDashes(float px, float py, float s, float thickness) {
  for (int d = 0; d < 4; ++d)
    DrawRect(MapX(px, s), MapY(py + kDashOffset[d], s), thickness, kDashLength[d] * s);
}

// The rectangle a block claims, in stage pixels.
struct TBlockRect {
  float Left, Top, Width, Height;
};

// Spawn points sit on a 16-pixel grid of 36 columns and blocks on a 32-pixel grid of 18, and OPos
// is the cell index in that grid. The Red* counts extend the claim by whole 32-pixel cells.
// Example: a block at OPos 40 is column 4, row 2, so its cell is at (128, 64). With RedLeft 1 and
// RedRight 0, the rectangle starts at x 96 and is 64 wide.
TBlockRect BlockRect(const TBlock& b) {
  const bool spawn = b.Spawn == 1;
  const int cell = spawn ? 16 : 32;
  const int cols = spawn ? 36 : 18;
  const uint8_t col = static_cast<uint8_t>(b.OPos % cols);
  const uint8_t row = static_cast<uint8_t>(b.OPos / cols);
  return {static_cast<float>(col * cell - 32 * b.RedLeft),
          static_cast<float>(row * cell - 32 * b.RedTop),
          static_cast<float>(32 * (b.RedLeft + 1 + b.RedRight)),
          static_cast<float>(32 * (b.RedTop + 1 + b.RedBottom))};
}

// A bar of the outline or the corner marks: its start point mapped and
// truncated to whole pixels, its size in stage units (scaled by the state).
void Bar(float px, float py, float w, float h, float s) {
  DrawRect(std::trunc(MapX(px, s)), std::trunc(MapY(py, s)), w, h);
}

// The overlay of the held block (or, in the idle tool, the hovered one).
void DrawHeldOverlay(float s) {
  const std::shared_ptr<TBlock> held = HeldBlock;
  const TBlockRect r = BlockRect(*held);
  // Any tool above TOOL_IDLE (place, consecutive, spawn) counts as holding. In the idle tool
  // HeldBlock is only the hovered block, which gets the outline and corner marks but no tint,
  // redraw or arrows.
  const bool holding = EditorView.EditorTool > TOOL_IDLE;

  if (holding) {
    // A valid spot gets a pulsing white tint under the block, and an invalid one a pulsing tint
    // over it at 0.75 alpha. The block itself is drawn between the two at full alpha, because
    // DrawStageBlocks skipped it.
    if (Stage.PlacementValid == 1) {
      SetPulseColor(PulseStyle::Alpha, static_cast<float>(Clocks.PulseAngle), 0.15f);
      SetColor(255, 255, 255);
      DrawRect(MapX(r.Left, s), MapY(r.Top, s), r.Width, r.Height);
    }
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    // As HeldBlock, this block is not counted, not marked Valid 1 and does not set its own alpha
    // in DrawBlock, so the 1.0 set just above applies.
    DrawBlock(held, s, 1.0f);
    if (Stage.PlacementValid == 0) {
      SetPulseColor(PulseStyle::InvalidPlacement, 0.0f, 0.0f);
      SetAlpha(0.75f);
      DrawRect(MapX(r.Left, s), MapY(r.Top, s), r.Width, r.Height);
    }
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
  }

  // Outline.
  SetColor(255, 255, 255);
  const float l = r.Left, t = r.Top, w = r.Width, h = r.Height;
  // The top and left bars are 2.1 units thick from the rectangle's edge. The bottom and right bars
  // start on the far edge with a size of -2.
  Bar(l, t, w, 2.1f, s);
  Bar(l, t, 2.1f, h, s);
  Bar(l, t + h, w, -2.0f, s);
  Bar(l + w, t, -2.0f, h, s);

  // Corner marks just outside the outline.
  SetPulseColor(holding ? PulseStyle::HeldCorners : PulseStyle::HoverCorners, 0.0f, 0.0f);
  // Each corner gets two marks 2 units outside the outline, each 1/2.5 of its side long: a
  // 64-unit-wide block gets 25.6-unit marks along x.
  Bar(l - 2, t, w / 2.5f, -2.0f, s);
  Bar(l, t - 2, -2.0f, h / 2.5f, s);
  Bar(l + w + 2, t, -w / 2.5f, -2.0f, s);
  Bar(l + w, t - 2, 2.1f, h / 2.5f, s);
  Bar(l - 2, t + h, w / 2.5f, 2.1f, s);
  Bar(l, t + h + 2, -2.0f, -h / 2.5f, s);
  Bar(l + w + 2, t + h, -w / 2.5f, 2.1f, s);
  Bar(l + w, t + h + 2, 2.1f, -h / 2.5f, s);

  if (holding) {
    // An arrow on every side toward which the block can still move.
    const int spanX = held->RedLeft + held->RedRight;
    const int spanY = held->RedTop + held->RedBottom;
    // The arrow scale grows with the larger extra span: 0.7 for a single cell, 0.85 for one extra
    // cell, and capped at 1.0 from two extra cells on.
    const float k = std::min(1.0f, 0.7f + 0.15f * static_cast<float>(std::max(spanX, spanY)));
    SetPulseColor(PulseStyle::MoveArrows, 0.0f, 0.0f);
    SetScale(k * s, k * s);
    // Halves are taken in whole stage pixels by integer division, so each arrow sits on the middle
    // of its edge, rounded down.
    const int wb = static_cast<int>(w), hb = static_cast<int>(h);
    // The EdgeFlags bits map to rotations: 8 is right at 0 degrees, 4 is bottom at 90, 2 is left
    // at 180 and 1 is top at 270.
    if (EditorView.EdgeFlags & 8) {
      SetRotation(0);
      DrawImage(EditorImg.PlaceArrowImage, MapX(l + w, s), MapY(t + static_cast<float>(hb / 2), s));
    }
    if (EditorView.EdgeFlags & 4) {
      SetRotation(90);
      DrawImage(EditorImg.PlaceArrowImage, MapX(l + static_cast<float>(wb / 2), s), MapY(t + h, s));
    }
    if (EditorView.EdgeFlags & 2) {
      SetRotation(180);
      DrawImage(EditorImg.PlaceArrowImage, MapX(l, s), MapY(t + static_cast<float>(hb / 2), s));
    }
    if (EditorView.EdgeFlags & 1) {
      SetRotation(270);
      DrawImage(EditorImg.PlaceArrowImage, MapX(l + static_cast<float>(wb / 2), s), MapY(t, s));
    }
    SetRotation(0);
    SetColor(255, 255, 255);
  }
}

// The two turning copies, the glow and the number of a spawn point.
void DrawSpawnPoint(TBlock& b, float x, float y, float s) {
  // An out-of-range ID is rewritten to 1 on the block itself, which keeps frame at 0..3 for the
  // image strip, the colour table and the label.
  if (b.BlockID > 4 || b.BlockID < 1) b.BlockID = 1;
  const int frame = b.BlockID - 1;

  // Two copies turn in opposite directions: a 0.8-scale copy at 0.75 alpha against SpawnGlowAngle,
  // and the full-size copy with it.
  SetAlpha(0.75f);
  SetRotation(-Clocks.SpawnGlowAngle);
  SetScale(0.8f * s, 0.8f * s);
  DrawImage(EditorImg.SpawnPointImage, x, y, frame);
  SetAlpha(1.0f);
  SetRotation(Clocks.SpawnGlowAngle);
  SetScale(s, s);
  DrawImage(EditorImg.SpawnPointImage, x, y, frame);

  SetBlend(BLEND_LIGHT);
  // The glow brightness swings with four times the glow angle. A sine of -1 gives 0.15 x 255 = 38,
  // and a sine of 1 gives (2/12 + 0.15) x 255 = 80 after truncation.
  const uint8_t c = static_cast<uint8_t>(static_cast<int>(
      std::trunc(((SinDeg(4.0f * Clocks.SpawnGlowAngle) + 1.0f) / 12.0f + 0.15f) * 255.0f)));
  SetColor(c, c, c);
  DrawImage(EditorImg.SpawnPointGlowImage, x, y);
  ResetDrawState();
  SetBlend(BLEND_ALPHA);
  SetScale(s, s);

  if (EditorView.ShowPlayerNumbers) {
    static constexpr uint8_t kColours[4][3] = {{128, 0, 0}, {0, 0, 128}, {92, 64, 0}, {0, 92, 0}};
    const uint8_t* rgb = kColours[frame];
    SetAlpha(0.85f);
    SetImageFont(FontArial12);
    SetColor(rgb[0], rgb[1], rgb[2]);
    // Builds P1 to P4 by offsetting the digit character from '0' by BlockID, which the clamp above
    // keeps in 1..4.
    const std::u16string label = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + b.BlockID));
    DrawTextEx(label, static_cast<uint16_t>(std::trunc(x)), y, 1);
    ResetDrawState();
  }
}

// The moving parts of the conveyor and the spinning gimmick's platforms.
void DrawGimmickExtras(const TBlock& b, float xo, float yo, float cellX, float cellY, float s,
                       float alpha) {
  const TGimmickKind kind = GimmickKindOf(b.BlockID);
  if (kind == TGimmickKind::Conveyor) {
    SetAlpha(0.5f);
    // Clips the two scrolling strips to the conveyor: the clip starts 9 stage pixels in and is (32
    // x OSize + 46) x s wide and 32 canvas pixels high.
    SetViewport(static_cast<int>(std::trunc(OriginX() + (Camera.CameraViewX + 9 + xo + cellX) * s)),
                static_cast<int>(std::trunc(OriginY() + (Camera.CameraViewY + yo + cellY) * s)),
                static_cast<int>(std::trunc((32.0f * b.OSize + 46.0f) * s)), 32);
    // The two strips move in opposite directions by GFXAnim, one 14 and one 30 stage pixels below
    // the cell top.
    DrawImage(EditorImg.Gimmick07AnimImage,
              OriginX() + (Camera.CameraViewX - 20 + b.GFXAnim + xo + cellX) * s,
              OriginY() + (Camera.CameraViewY + 14 + yo + cellY) * s);
    DrawImage(EditorImg.Gimmick07AnimImage,
              OriginX() + (Camera.CameraViewX - 10 - b.GFXAnim + xo + cellX) * s,
              OriginY() + (Camera.CameraViewY + 30 + yo + cellY) * s);
    // Puts back the full 640 x 480 viewport and the caller's alpha, which the 0.5 above replaced.
    SetViewport(0, 0, 640, 480);
    SetAlpha(alpha);
  } else if (kind == TGimmickKind::Spins) {
    float radius = 0, q = 0;
    // OSize picks the platforms' orbit radius and scale: 0 gives 42 at 0.68, 1 gives 56 at 0.84
    // and 2 gives 62 at 1.0. Any other OSize leaves both at 0.
    switch (b.OSize) {
      case 0:
        radius = 42, q = 0.68f;
        break;
      case 1:
        radius = 56, q = 0.84f;
        break;
      case 2:
        radius = 62, q = 1.0f;
        break;
      default:
        break;
    }
    SetScale(q * s, q * s);
    // Draws four platforms 90 degrees apart, turned by GFXAnim: at GFXAnim 30 they sit at 30, 120,
    // 210 and 300 degrees.
    for (int a = 0; a < 360; a += 90) {
      const float angle = b.GFXAnim + static_cast<float>(a);
      DrawImage(EditorImg.Gimmick03PImage,
                OriginX() + (Camera.CameraViewX + CosDeg(angle) * radius + xo + cellX) * s,
                OriginY() + (Camera.CameraViewY + SinDeg(angle) * radius + yo + cellY) * s);
    }
  }
}

}  // namespace

void DrawEditorBackdrop() {
  // Zoom index 2 (drawn scale 1.0) gets 2-pixel lines in a lighter grey (220). The two smaller
  // zooms get 1-pixel lines at 200.
  const float thickness = Camera.ZoomIndex == 2 ? 2.0f : 1.0f;
  const uint8_t grey = Camera.ZoomIndex == 2 ? 220 : 200;
  const float s = StageViewScale();
  // StageLastColumn and StageLastRow are last indices, so the loops cover w + 1 columns and h + 1
  // rows.
  const int w = StageLastColumn();
  const int h = StageLastRow();
  SetColor(grey, grey, grey);
  SetBlend(BLEND_SHADE);

  // Draws interior lines only: j > 0 and i > 0 skip the top and left edges, which the boundary
  // loops draw. Each line sits one pixel before its cell edge, at 32j - 1.
  if (EditorView.ShowGrid == 1) {
    for (int i = 0; i <= w; ++i) {
      for (int j = 0; j <= h; ++j) {
        if (j > 0) HorizontalDashes(32.0f * i, 32.0f * j - 1, s, thickness);
        if (i > 0) VerticalDashes(32.0f * i - 1, 32.0f * j, s, thickness);
      }
    }
  }
  // The boundary is drawn on all four sides whatever ShowGrid says. With 18 columns (w 17), the
  // left line is at x -1 and the right line at x 575.
  for (int i = 0; i <= w; ++i) {
    HorizontalDashes(32.0f * i, -1, s, thickness);
    HorizontalDashes(32.0f * i, 32.0f * (h + 1) - 1, s, thickness);
  }
  for (int j = 0; j <= h; ++j) {
    VerticalDashes(-1, 32.0f * j, s, thickness);
    VerticalDashes(32.0f * (w + 1) - 1, 32.0f * j, s, thickness);
  }

  // Puts colour, scale and blend back for the drawing that follows.
  SetColor(255, 255, 255);
  SetScale(1, 1);
  SetBlend(BLEND_ALPHA);
}

void DrawStageBlocks() {
  const float s = StageViewScale();
  SetScale(s, s);
  // The census starts fresh each frame, and DrawBlock adds to it.
  EditorView.PlacedBlockCount = 0;
  // In the idle tool HeldBlock is only last frame's hover result, so it is cleared here and
  // DrawBlock's hover test picks again.
  if (EditorView.EditorTool == TOOL_IDLE) HeldBlock = nullptr;

  // This set order puts gimmicks over fixed and basic blocks and spawn points last. Drawing spawn
  // points last also makes them win the hover test.
  for (uint8_t set : {BLOCKSET_BASIC, BLOCKSET_FIX, BLOCKSET_GIMMICK, BLOCKSET_SPAWN}) {
    ForEachBlock([set, s](std::shared_ptr<TBlock>& block) {
      if (block->BlockSet != set) return;
      // Every visited block is first marked 2 and unavailable. DrawBlock raises these marks only
      // for blocks it draws inside the stage.
      block->Valid = 2;
      block->Available = 0;
      // Outside the idle tool, the held block is skipped here and drawn by DrawHeldOverlay, and
      // all other blocks are dimmed to 0.75.
      if (EditorView.EditorTool == TOOL_IDLE)
        DrawBlock(block, s, 1.0f);
      else if (block != HeldBlock)
        DrawBlock(block, s, 0.75f);
    });
  }

  // The overlay needs the mouse inside and a held or hovered block.
  if (Input.MouseInside == 1 && HeldBlock) DrawHeldOverlay(s);
  SetScale(1, 1);
}

void DrawBlock(const std::shared_ptr<TBlock>& block, float s, float alpha) {
  TBlock& b = *block;
  const bool spawn = b.Spawn == 1;
  // A block the theme has no image for is neither drawn nor counted.
  if (!spawn && b.HasPlaceholder()) return;

  // Uses the same grid as BlockRect: 16-pixel cells in 36 columns for spawn points, 32-pixel cells
  // in 18 columns otherwise.
  const int cell = spawn ? 16 : 32;
  const int cols = spawn ? 36 : 18;
  const uint8_t col = static_cast<uint8_t>(b.OPos % cols);
  const uint8_t row = static_cast<uint8_t>(b.OPos / cols);
  float xo = static_cast<float>(b.GFXPosX);
  float yo = static_cast<float>(b.GFXPosY);

  // Inside the stage. The editor keeps every block right of and below the
  // top-left corner, so only the right and bottom edges are tested.
  const bool inside =
      spawn || Settings.NoBoundaryLimits == 1 ||
      (col + b.RedRight <= StageLastColumn() && row + b.RedBottom <= StageLastRow());
  // Example: with last column 17, a block at column 16 with RedRight 1 reaches 17 and is drawn.
  // With RedRight 2 it reaches 18, so it is skipped, stays at Valid 2 and is not counted.
  if (!inside) return;

  // A mirrored block is drawn with a negative x scale (times GFXScale) and moved right by GFXWidth
  // to make up for the flip.
  const bool mirrored = b.Flipped != 0 && b.Flippable != 0;
  if (mirrored) xo += static_cast<float>(b.GFXWidth);

  // The held block keeps Valid 2, is not counted and draws with whatever alpha is already set.
  if (block != HeldBlock) {
    SetAlpha(alpha);
    if (b.Spawn == 0 && b.BlockSet < BLOCKSET_SPAWN) ++EditorView.PlacedBlockCount;
    b.Valid = 1;
  }
  // Available follows Placed for any block drawn inside the stage, the held one included.
  if (b.Placed == 1) b.Available = 1;

  if (mirrored) SetScale(-s * b.GFXScale, s * b.GFXScale);

  if (b.BlockSet == BLOCKSET_GIMMICK) {
    // Neighbouring platforms swing with a phase shift per cell of col + row.
    const float phase = static_cast<float>(col + row);
    const TGimmickKind kind = GimmickKindOf(b.BlockID);
    if (kind == TGimmickKind::SwingsVertically)
      yo += b.MPRadius * SinDeg(b.GFXAnim - Sign(b.GFXAnim) * 36.0f * phase);
    else if (kind == TGimmickKind::SwingsHorizontally)
      xo += b.MPRadius * SinDeg(b.GFXAnim - Sign(-b.GFXAnim) * 60.0f * phase);
    else if (kind == TGimmickKind::Spins)
      SetRotation(b.GFXAnim);
  }

  const float cellX = static_cast<float>(col * cell);
  const float cellY = static_cast<float>(row * cell);
  const float x = MapX(xo + cellX, s);
  const float y = MapY(yo + cellY, s);

  if (b.BlockSet == BLOCKSET_SPAWN) {
    DrawSpawnPoint(b, x, y, s);
  } else if (b.Graphic && !b.Graphic->empty()) {
    DrawImage((*b.Graphic)[b.ImageIndex()], x, y, 0);
  }
  // Rotation is reset before the extras, so the conveyor strips and orbiting platforms are not
  // turned with the gimmick body.
  SetRotation(0);

  if (b.BlockSet == BLOCKSET_GIMMICK) DrawGimmickExtras(b, xo, yo, cellX, cellY, s, alpha);
  // Undoes a mirrored or platform scale before the next block draws.
  SetScale(s, s);

  // Hover test: the last block in drawing order under the mouse wins, so
  // spawn points win over blocks.
  if (EditorView.EditorTool == TOOL_IDLE && block != HeldBlock && MouseInStageView()) {
    const TBlockRect r = BlockRect(b);
    // Tests the same claimed rectangle as the outline, mapped and truncated to canvas pixels.
    if (MouseInRect(static_cast<int32_t>(std::trunc(MapX(r.Left, s))),
                    static_cast<int32_t>(std::trunc(MapY(r.Top, s))),
                    static_cast<uint16_t>(std::trunc(r.Width * s)),
                    static_cast<uint16_t>(std::trunc(r.Height * s)), 1.05f, 0))
      HeldBlock = block;
  }
}
