// Internal to the drawing layer: the draws of a frame are kept as they come
// and go to the renderer only when the frame is presented or read. Each is
// compared with the draws of the picture on the canvas: a frame that draws
// the same is not drawn again, and a frame that differs in a few draws is
// drawn again only where they touch, in the rectangles covering every pixel
// that a changed, added or dropped draw touches in either frame. Every other
// pixel is covered by the same draws in the same order in both frames, so it
// keeps its colour. A frame that does not begin with Cls builds on the
// picture before it and is drawn as it is.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gui/DamageTiles.h"
#include "platform/gui/FrameDraws.h"
#include "platform/gui/RendererState.h"

namespace drawing {

struct TFrames {
  bool Reuse = true;                // SetFrameReuse
  std::vector<TFrameDraw> Pending;  // the frame being drawn
  std::vector<TFrameDraw> Shown;    // the draws of the picture on the canvas
  bool ShownValid = false;          // Shown describes that picture
  uint64_t LossesSeen = 0;          // CanvasPictureLosses() when it was last drawn
  bool Rendered = false;            // this frame went to the renderer (read before Flip)
  TDamageGrid Damage;               // where the frame changed, tile by tile
  std::vector<SDL_Rect> Rects;
};

inline TFrames& Frames() {
  static TFrames frames;
  return frames;
}

// Adds a draw to the frame being drawn, with the drawing state in force.
inline TFrameDraw& NewDraw(DrawOp op, float x, float y) {
  TFrameDraw& d = Frames().Pending.emplace_back();
  d.Op = op;
  d.X = x, d.Y = y;
  // Only a text keeps the font (DrawText sets it): the others neither draw
  // with it nor compare it, and a copy of a shared reference per draw costs.
  TDrawState& s = S();
  FontRef font = std::move(s.Font);
  d.State = s;
  s.Font = std::move(font);
  return d;
}

// Sends the frame drawn so far to the renderer.
void RenderPending();
// Drops the frames and the kept pictures (whose textures go with the
// renderer).
void ForgetFrames();

}  // namespace drawing
