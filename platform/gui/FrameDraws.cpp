#include "platform/gui/FrameDraws.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/gui/DrawBatch.h"
#include "platform/gui/Font.h"
#include "platform/gui/TextureAtlas.h"

namespace drawing {

bool SameRectState(const TDrawState& s, const TDrawState& t) {
  return s.Red == t.Red && s.Green == t.Green && s.Blue == t.Blue && s.Alpha == t.Alpha &&
         s.Blend == t.Blend && s.Rotation == t.Rotation && s.ScaleX == t.ScaleX &&
         s.ScaleY == t.ScaleY && s.HandleX == t.HandleX && s.HandleY == t.HandleY &&
         s.ViewX == t.ViewX && s.ViewY == t.ViewY && s.ViewWidth == t.ViewWidth &&
         s.ViewHeight == t.ViewHeight;
}

bool SameDraw(const TFrameDraw& a, const TFrameDraw& b) {
  if (a.Op != b.Op) return false;
  const TDrawState &s = a.State, &t = b.State;
  if (a.Op == DrawOp::Cls)
    return s.ClsRed == t.ClsRed && s.ClsGreen == t.ClsGreen && s.ClsBlue == t.ClsBlue;
  if (a.X != b.X || a.Y != b.Y || a.Width != b.Width || a.Height != b.Height ||
      a.Image != b.Image || a.Revision != b.Revision || a.Frame != b.Frame ||
      a.ImageWidth != b.ImageWidth || a.ImageHeight != b.ImageHeight || a.HandleX != b.HandleX ||
      a.HandleY != b.HandleY || a.Flags != b.Flags || a.Text != b.Text ||
      a.Run.size() != b.Run.size())
    return false;
  for (size_t i = 0; i < a.Run.size(); ++i) {
    const TRunRect &p = a.Run[i], &q = b.Run[i];
    if (p.X != q.X || p.Y != q.Y || p.Width != q.Width || p.Height != q.Height) return false;
  }
  if (a.Op == DrawOp::Text && s.Font != t.Font) return false;
  return SameRectState(s, t);
}

namespace {

void RenderCls(const TFrameDraw& d) {
  TRendererState& r = R();
  FlushFills();
  FlushCopies();
  SDL_SetRenderDrawColor(r.Renderer, d.State.ClsRed, d.State.ClsGreen, d.State.ClsBlue, 255);
  if (r.Partial) {
    // The clear of the whole canvas, as far as it is redrawn: unblended, the
    // fill writes what the clear writes.
    SDL_SetRenderDrawBlendMode(r.Renderer, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r.Renderer, &r.Damage);
    SDL_RenderFillRect(r.Renderer, &r.Damage);
    r.ClipValid = false;
    r.Calls += 4;
  } else {
    SDL_RenderClear(r.Renderer);
    r.Calls += 2;
  }
  r.DrawColourValid = false;
}

void RenderImage(const TFrameDraw& d) {
  if (DrawsNothing() || !ApplyClip()) return;
  // Only copies that put every texel centre on a pixel centre (whole
  // positions, unscaled but perhaps mirrored, unturned) come from the atlas:
  // those sample the same texels wherever the slot lies, where scaled or
  // turned copies could differ in the last bit of a filtered colour.
  const TDrawState& s = S();
  const float x = d.X, y = d.Y;
  TImage& image = *d.Image;
  const bool exact = std::fabs(s.ScaleX) == 1.0f && std::fabs(s.ScaleY) == 1.0f &&
                     std::fmod(s.Rotation, 360.0f) == 0.0f && x == std::floor(x) &&
                     y == std::floor(y);
  const TTintedTexture tex = FrameTexture(image, d.Frame, exact);
  if (!tex.Texture) return;
  const float hx = static_cast<float>(image.HandleX), hy = static_cast<float>(image.HandleY);
  const SDL_Rect src{tex.X, tex.Y, image.Width, image.Height};
  CopyQuad(tex, tex.Atlased ? &src : nullptr, -hx, -hy, static_cast<float>(image.Width) - hx,
           static_cast<float>(image.Height) - hy, x, y);
}

void RenderRect(float x, float y, float width, float height) {
  if (width == 0 || height == 0 || DrawsNothing() || !ApplyClip()) return;
  const TTintedTexture white = WhiteTexture();
  if (!white.Texture) return;
  const float hx = S().HandleX, hy = S().HandleY;
  CopyQuad(white, nullptr, -hx, -hy, width - hx, height - hy, x, y, true);
}

void RenderText(const TFrameDraw& d) {
  TFont* font = S().Font.get();
  if (!font || d.Text.empty() || DrawsNothing() || !ApplyClip()) return;
  for (char16_t c : d.Text) font->Glyph(c);
  TImage& atlas = *font->Atlas();
  const TTintedTexture tex = FrameTexture(atlas, 0);
  if (!tex.Texture) return;
  float pen = -S().HandleX;
  const float top = -S().HandleY;
  for (char16_t c : d.Text) {
    const TGlyph& g = font->Glyph(c);
    if (g.Width > 0 && g.Height > 0) {
      const float gx = pen + static_cast<float>(g.Left), gy = top + static_cast<float>(g.Top);
      const SDL_Rect src{g.AtlasX, g.AtlasY, g.Width, g.Height};
      CopyQuad(tex, &src, gx, gy, gx + static_cast<float>(g.Width),
               gy + static_cast<float>(g.Height), d.X, d.Y);
    }
    pen += static_cast<float>(g.Advance);
  }
}

// The draw, or with `piece` only that rectangle of its run.
void RenderDraw(const TFrameDraw& d, const TRunRect* piece = nullptr) {
  S() = d.State;
  if (piece) {
    RenderRect(piece->X, piece->Y, piece->Width, piece->Height);
    return;
  }
  switch (d.Op) {
    case DrawOp::Cls:
      RenderCls(d);
      break;
    case DrawOp::Image:
      RenderImage(d);
      break;
    case DrawOp::Rect:
      if (d.Run.empty()) {
        RenderRect(d.X, d.Y, d.Width, d.Height);
        break;
      }
      for (const TRunRect& r : d.Run) RenderRect(r.X, r.Y, r.Width, r.Height);
      break;
    case DrawOp::Text:
      RenderText(d);
      break;
    default:
      break;
  }
}

// Only inside the rectangle (canvas pixels) from now on, or (null) the
// whole canvas.
void DrawOnlyIn(const SDL_Rect* only) {
  TRendererState& r = R();
  r.Partial = only != nullptr;
  if (only) r.Damage = SDL_Rect{only->x + r.CanvasX, only->y + r.CanvasY, only->w, only->h};
}

}  // namespace

void RenderDraws(const std::vector<TFrameDraw>& list, size_t from, size_t to,
                 const SDL_Rect* only) {
  TRendererState& r = R();
  const TDrawState kept = S();
  DrawOnlyIn(only);
  for (size_t i = from; i < to; ++i) {
    const TFrameDraw& d = list[i];
    if (only && !Touches(d.Box, *only)) continue;
    if (!only || d.Run.empty()) {
      RenderDraw(d);
      continue;
    }
    for (const TRunRect& r : d.Run)
      if (Touches(r.Box, *only)) RenderDraw(d, &r);
  }
  FlushFills();
  FlushCopies();
  r.Partial = false;
  S() = kept;
}

namespace {

bool Inside(const SDL_Rect& box, const SDL_Rect& rect) {
  return box.x >= rect.x && box.y >= rect.y && box.x + box.w <= rect.x + rect.w &&
         box.y + box.h <= rect.y + rect.h;
}

}  // namespace

// Draws the draws of the list again in the rectangles (canvas pixels, not
// overlapping), each draw from `starts[k]` on that touches rectangle k, only
// inside it. The draws go in the order of the list: one that lies inside a
// rectangle touches no other and needs no cut of its own, so draws of one
// picture in different rectangles can go to the renderer together.
void RenderDrawsIn(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects,
                   const std::vector<uint32_t>& starts, const std::vector<uint32_t>* ends) {
  TRendererState& r = R();
  if (rects.empty()) return;
  const TDrawState kept = S();
  r.Again = true;
  const uint32_t lowest = *std::min_element(starts.begin(), starts.end());
  // The draw (or the rectangle of its run) with the box given, in every
  // rectangle that it touches and that is drawn from `i` on.
  auto inRects = [&](size_t i, const TFrameDraw& d, const SDL_Rect& box, const TRunRect* piece) {
    for (size_t k = 0; k < rects.size(); ++k) {
      if (starts[k] > i || (ends && (*ends)[k] <= i) || !Touches(box, rects[k])) continue;
      if (Inside(box, rects[k])) {
        DrawOnlyIn(nullptr);
        RenderDraw(d, piece);
        break;
      }
      DrawOnlyIn(&rects[k]);
      RenderDraw(d, piece);
    }
  };
  for (size_t i = lowest; i < list.size(); ++i) {
    const TFrameDraw& d = list[i];
    if (d.Run.empty()) {
      inRects(i, d, d.Box, nullptr);
      continue;
    }
    bool touches = false;
    for (size_t k = 0; k < rects.size() && !touches; ++k)
      touches = starts[k] <= i && (!ends || i < (*ends)[k]) && Touches(d.Box, rects[k]);
    if (touches)
      for (const TRunRect& r : d.Run) inRects(i, d, r.Box, &r);
  }
  FlushFills();
  FlushCopies();
  r.Partial = false;
  r.Again = false;
  S() = kept;
}

}  // namespace drawing
