// Internal to the drawing layer: one draw of a frame as it is kept until the
// frame goes to the renderer, with the pixels it may touch; comparing two;
// and sending kept draws to the renderer, whole or only inside rectangles.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/gui/DrawState.h"
#include "platform/gui/RendererState.h"
#include "platform/gui/TextureAtlas.h"

namespace drawing {

// A rectangle of a run of rectangles (see TFrameDraw::Run): where it was
// given, and the pixels it may touch.
struct TRunRect {
  float X = 0, Y = 0, Width = 0, Height = 0;
  SDL_Rect Box{0, 0, 0, 0};
};

// One draw of a frame with everything its pixels depend on.
struct TFrameDraw {
  DrawOp Op = DrawOp::Rect;
  float X = 0, Y = 0, Width = 0, Height = 0;  // Rect: the size given
  ImageRef Image;                             // Image: the image; Text: the font's atlas
  uint32_t Revision = 0;                      // of that image
  int Frame = 0;
  int ImageWidth = 0, ImageHeight = 0, HandleX = 0, HandleY = 0;
  uint8_t Flags = 0;
  std::u16string Text;
  TDrawState State;
  // The pixels it may touch (canvas pixels, empty when none), and whether a
  // scissor through it could change them on this renderer.
  SDL_Rect Box{0, 0, 0, 0};
  bool ScissorSensitive = false;
  // Rectangles drawn one after the other in one state (the stage view's
  // grid is two thousand of them) are kept as one draw, a run: each costs
  // little more to keep and compare than its four numbers. Empty for a
  // single draw; else every rectangle of the run (X to Height above are the
  // first one's), and Box the box around theirs.
  std::vector<TRunRect> Run;
};

// Whether the two draw the same pixels over the same picture.
bool SameDraw(const TFrameDraw& a, const TFrameDraw& b);
// Whether rectangles drawn in the two states go the same way: the same
// colour, alpha, blend, turn, scale, handle and viewport.
bool SameRectState(const TDrawState& s, const TDrawState& t);

// The boxes of the draw's rectangles: its own, or each of its run.
template <typename F>
void ForEachBox(const TFrameDraw& d, F&& f) {
  if (d.Run.empty()) {
    f(d.Box);
    return;
  }
  for (const TRunRect& r : d.Run) f(r.Box);
}
// How many draws the draw stands for (a run, one per rectangle).
inline size_t DrawCount(const TFrameDraw& d) {
  return d.Run.empty() ? 1 : d.Run.size();
}

// --- The pixels a draw may touch

struct TExtent {
  float X0 = 1e30f, Y0 = 1e30f, X1 = -1e30f, Y1 = -1e30f;
  void Add(float x, float y) {
    X0 = std::min(X0, x), Y0 = std::min(Y0, y), X1 = std::max(X1, x), Y1 = std::max(Y1, y);
  }
};

// Adds the corners of the local rectangle (lx0, ly0)-(lx1, ly1) drawn at
// (x, y) with the state's scale and rotation (as CopyQuad places it).
inline void AddQuad(TExtent& e, float lx0, float ly0, float lx1, float ly1, float x, float y) {
  const TDrawState& s = S();
  if (s.Rotation == 0.0f) {
    // Unturned (cos 1, sin 0): the same corners without the trigonometry;
    // two opposite ones span the extent of all four.
    e.Add(x + s.ScaleX * lx0, y + s.ScaleY * ly0);
    e.Add(x + s.ScaleX * lx1, y + s.ScaleY * ly1);
    return;
  }
  const double rad =
      std::fmod(static_cast<double>(s.Rotation), 360.0) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
  for (const float lx : {lx0, lx1})
    for (const float ly : {ly0, ly1}) {
      const float px = s.ScaleX * lx, py = s.ScaleY * ly;
      e.Add(x + c * px - sn * py, y + sn * px + c * py);
    }
}

// std::floor and std::ceil of a value within the range of int, as int, without
// a call into the maths library: a frame computes thousands of boxes.
inline int FloorToInt(float v) {
  const int i = static_cast<int>(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}
inline int CeilToInt(float v) {
  const int i = static_cast<int>(v);
  return static_cast<float>(i) < v ? i + 1 : i;
}

// The extent as whole canvas pixels, two pixels wider on every side (filtered
// samples and the software renderer's rounding), cut to the viewport.
inline SDL_Rect ClippedBox(const TExtent& e) {
  const TRendererState& r = R();
  const TDrawState& s = S();
  if (e.X1 < e.X0) return {0, 0, 0, 0};
  // Far outside the canvas on any side: nothing of it is seen (and the
  // conversions to int stay in range).
  constexpr float kFar = 1 << 24;
  if (!(e.X0 < kFar && e.Y0 < kFar && e.X1 > -kFar && e.Y1 > -kFar)) return {0, 0, 0, 0};
  const int x0 = std::max(std::max(FloorToInt(std::max(e.X0, -kFar)) - 2, s.ViewX), 0);
  const int y0 = std::max(std::max(FloorToInt(std::max(e.Y0, -kFar)) - 2, s.ViewY), 0);
  const int x1 =
      std::min(std::min(CeilToInt(std::min(e.X1, kFar)) + 2, s.ViewX + s.ViewWidth), r.CanvasWidth);
  const int y1 = std::min(std::min(CeilToInt(std::min(e.Y1, kFar)) + 2, s.ViewY + s.ViewHeight),
                          r.CanvasHeight);
  if (s.ViewWidth <= 0 || s.ViewHeight <= 0 || x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The part of an image draw's box (at (x, y) in the state in force) that
// the image's texels not wholly transparent can reach: around their box, a
// texel wider on every side (a filtered sample reads the texels next to
// it), and within the circle they turn in about the handle.
inline SDL_Rect SeenBox(const TSeenTexels& seen, const SDL_Rect& box, float x, float y) {
  if (seen.Box.w <= 0 || box.w <= 0) return {0, 0, 0, 0};
  constexpr float kReach = 1.0f;  // texels
  const float hx = static_cast<float>(seen.HandleX), hy = static_cast<float>(seen.HandleY);
  TExtent e;
  AddQuad(e, static_cast<float>(seen.Box.x) - kReach - hx,
          static_cast<float>(seen.Box.y) - kReach - hy,
          static_cast<float>(seen.Box.x + seen.Box.w) + kReach - hx,
          static_cast<float>(seen.Box.y + seen.Box.h) + kReach - hy, x, y);
  SDL_Rect seenBox = ClippedBox(e);
  // Within a texel and a half of the farthest corner (a sample reads texels
  // whose centres lie within a texel on either axis).
  const TDrawState& s = S();
  const float r = std::max(std::fabs(s.ScaleX), std::fabs(s.ScaleY)) * (seen.Radius + 1.5f);
  TExtent disc;
  disc.Add(x - r, y - r);
  disc.Add(x + r, y + r);
  const SDL_Rect discBox = ClippedBox(disc);
  SDL_Rect cut;
  if (!SDL_IntersectRect(&seenBox, &discBox, &seenBox) || !SDL_IntersectRect(&seenBox, &box, &cut))
    return {0, 0, 0, 0};
  return cut;
}

// On the software renderer a copy that is scaled or turned is cut to the
// clip rectangle in whole texels, so a scissor through it could move its
// pixels: it is redrawn only whole.
inline bool ScissorSensitive(bool fill) {
  const TDrawState& s = S();
  if (!R().Software) return false;
  if (std::fmod(s.Rotation, 360.0f) != 0.0f) return true;
  return !fill && (s.ScaleX != 1.0f || s.ScaleY != 1.0f);
}

inline bool Touches(const SDL_Rect& box, const SDL_Rect& rect) {
  return box.w > 0 && box.h > 0 && box.x < rect.x + rect.w && rect.x < box.x + box.w &&
         box.y < rect.y + rect.h && rect.y < box.y + box.h;
}

// --- Sending draws to the renderer

// Draws draws [from, to) of the list; with `only` (canvas pixels), only those
// that touch it, and only inside it.
void RenderDraws(const std::vector<TFrameDraw>& list, size_t from, size_t to, const SDL_Rect* only);
// Draws the draws of the list again in the rectangles (canvas pixels), each
// draw from `starts[k]` on (and, with `ends`, before `ends[k]`) that touches
// rectangle k, only inside it. No two rectangles overlap that a draw is
// drawn in.
void RenderDrawsIn(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects,
                   const std::vector<uint32_t>& starts,
                   const std::vector<uint32_t>* ends = nullptr);

}  // namespace drawing
