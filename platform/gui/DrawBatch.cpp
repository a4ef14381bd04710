#include "platform/gui/DrawBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gui/ShadeLayers.h"

namespace drawing {

namespace {

// A texture copy as it will be handed to the renderer, with the tint it is
// drawn in and the pixels it may touch: (X0, Y0)-(X1, Y1), whole pixels,
// rounded outward.
struct TQueuedCopy {
  SDL_Texture* Texture = nullptr;
  TTint* Tint = nullptr;
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
  SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
  bool HasSrc = false;
  SDL_Rect Src{0, 0, 0, 0};
  SDL_FRect Dst{0, 0, 0, 0};
  double Angle = 0;
  SDL_FPoint Centre{0, 0};
  int Flip = SDL_FLIP_NONE;
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

constexpr size_t kLongestCopyRun = 512;

// The draws waiting to go to the renderer.
struct TDrawBatch {
  // Filled rectangles waiting to go to the renderer in one call, all of one
  // colour, alpha and blend; sent before anything else is drawn, the clip
  // rectangle changes or the frame is read or presented.
  std::vector<SDL_FRect> Fills;
  uint8_t FillRed = 0, FillGreen = 0, FillBlue = 0, FillAlpha = 0;
  SDL_BlendMode FillBlend = SDL_BLENDMODE_NONE;
  // Texture copies waiting to go to the renderer (accelerated renderers
  // only); see FlushCopies.
  std::vector<TQueuedCopy> Copies;
  std::vector<size_t> CopyOrder;  // scratch of FlushCopies
  std::vector<int> CopyWaits;
  std::vector<uint8_t> CopySent;
  TShadeCache Shade;
};

TDrawBatch& B() {
  static TDrawBatch batch;
  return batch;
}

}  // namespace

// Sends the waiting filled rectangles.
void FlushFills() {
  TRendererState& r = R();
  TDrawBatch& b = B();
  if (b.Fills.empty()) return;
  FlushCopies();
  if (DrawCachedShade(b.Shade, b.Fills, b.FillRed, b.FillGreen, b.FillBlue, b.FillBlend)) {
    b.Fills.clear();
    return;
  }
  if (!r.DrawColourValid || r.DrawRed != b.FillRed || r.DrawGreen != b.FillGreen ||
      r.DrawBlue != b.FillBlue || r.DrawAlpha != b.FillAlpha) {
    SDL_SetRenderDrawColor(r.Renderer, b.FillRed, b.FillGreen, b.FillBlue, b.FillAlpha);
    ++r.Calls;
  }
  if (!r.DrawColourValid || r.DrawBlend != b.FillBlend) {
    SDL_SetRenderDrawBlendMode(r.Renderer, b.FillBlend);
    ++r.Calls;
  }
  r.DrawColourValid = true;
  r.DrawRed = b.FillRed, r.DrawGreen = b.FillGreen, r.DrawBlue = b.FillBlue;
  r.DrawAlpha = b.FillAlpha, r.DrawBlend = b.FillBlend;
  SDL_RenderFillRectsF(r.Renderer, b.Fills.data(), static_cast<int>(b.Fills.size()));
  ++r.Calls;
  b.Fills.clear();
}

// Hands the viewport to the renderer as its clip rectangle (cut to the
// damaged rectangle while a frame is redrawn in part); false when nothing of
// the canvas is left to draw on.
bool ApplyClip() {
  TRendererState& r = R();
  const TDrawState& s = S();
  int x0 = std::max(s.ViewX, 0), y0 = std::max(s.ViewY, 0);
  int x1 = std::min(s.ViewX + s.ViewWidth, r.CanvasWidth);
  int y1 = std::min(s.ViewY + s.ViewHeight, r.CanvasHeight);
  if (s.ViewWidth <= 0 || s.ViewHeight <= 0 || x1 <= x0 || y1 <= y0) return false;
  const SDL_Rect clip{x0 + r.CanvasX, y0 + r.CanvasY, x1 - x0, y1 - y0};
  SDL_Rect scissor = clip;
  if (r.Partial && !SDL_IntersectRect(&clip, &r.Damage, &scissor)) return false;
  if (!r.ClipValid || !SDL_RectEquals(&clip, &r.Clip) || !SDL_RectEquals(&scissor, &r.Scissor)) {
    FlushFills();
    FlushCopies();
    SDL_RenderSetClipRect(r.Renderer, &scissor);
    ++r.Calls;
    r.Clip = clip;
    r.Scissor = scissor;
    r.ClipValid = true;
  }
  return true;
}

namespace {

bool Overlap(const TQueuedCopy& a, const TQueuedCopy& b) {
  return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
}

}  // namespace

// Sends the waiting texture copies. Copies whose pixels do not overlap can be
// drawn in any order with the same result, whatever their blend, so each copy
// may go before earlier ones it does not overlap: the copies are sent in
// their order as far as overlaps demand, and otherwise kept together by
// texture (the earliest first), as some renderers pay for every change of
// texture.
void FlushCopies() {
  TRendererState& r = R();
  TDrawBatch& b = B();
  const size_t n = b.Copies.size();
  if (n == 0) return;
  std::vector<size_t>& order = b.CopyOrder;
  order.clear();
  const SDL_Texture* first = b.Copies[0].Texture;
  if (std::all_of(b.Copies.begin(), b.Copies.end(),
                  [&](const TQueuedCopy& c) { return c.Texture == first; })) {
    for (size_t i = 0; i < n; ++i) order.push_back(i);
  } else {
    // waits[j]: how many earlier copies that copy j overlaps are not sent yet.
    std::vector<int>& waits = b.CopyWaits;
    std::vector<uint8_t>& sent = b.CopySent;
    waits.assign(n, 0);
    sent.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j)
        if (Overlap(b.Copies[i], b.Copies[j])) ++waits[j];
    // Next is the earliest copy free to go that has the texture of the one
    // before, or else the earliest free to go.
    const SDL_Texture* current = nullptr;
    while (order.size() < n) {
      size_t next = n;
      for (size_t i = 0; i < n; ++i) {
        if (sent[i] || waits[i] != 0) continue;
        if (next == n) next = i;
        if (b.Copies[i].Texture == current) {
          next = i;
          break;
        }
      }
      sent[next] = 1;
      order.push_back(next);
      current = b.Copies[next].Texture;
      for (size_t j = next + 1; j < n; ++j)
        if (Overlap(b.Copies[next], b.Copies[j])) --waits[j];
    }
  }
  for (const size_t i : order) {
    const TQueuedCopy& c = b.Copies[i];
    ApplyTint(c.Texture, *c.Tint, c.Red, c.Green, c.Blue, c.Alpha, c.Blend);
    SDL_RenderCopyExF(r.Renderer, c.Texture, c.HasSrc ? &c.Src : nullptr, &c.Dst, c.Angle,
                      &c.Centre, static_cast<SDL_RendererFlip>(c.Flip));
    ++r.Calls;
  }
  b.Copies.clear();
}

namespace {

// Adds a copy of the texture in the current tint to the waiting ones; it may
// touch the pixels in (x0, y0)-(x1, y1).
void QueueCopy(const TTintedTexture& t, const SDL_Rect* src, const SDL_FRect& dst, double angle,
               const SDL_FPoint& centre, int flip, float x0, float y0, float x1, float y1) {
  TDrawBatch& b = B();
  const TDrawState& s = S();
  TQueuedCopy c;
  c.Texture = t.Texture;
  c.Tint = t.Tint;
  c.Red = s.Red, c.Green = s.Green, c.Blue = s.Blue;
  c.Alpha = AlphaByte();
  c.Blend = SdlBlend(s.Blend);
  // An opaque picture at full alpha covers what is below whether blended or
  // not; unblended, the renderer does not read what it covers.
  if (c.Blend == SDL_BLENDMODE_BLEND && c.Alpha == 255 && t.Opaque) c.Blend = SDL_BLENDMODE_NONE;
  c.HasSrc = src != nullptr;
  if (src) c.Src = *src;
  c.Dst = dst;
  c.Angle = angle;
  c.Centre = centre;
  c.Flip = flip;
  c.X0 = static_cast<int>(std::floor(x0)), c.Y0 = static_cast<int>(std::floor(y0));
  c.X1 = static_cast<int>(std::ceil(x1)), c.Y1 = static_cast<int>(std::ceil(y1));
  b.Copies.push_back(c);
  // The order is worked out over all pairs: keep the runs short.
  if (b.Copies.size() >= kLongestCopyRun) FlushCopies();
}

// Adds a filled rectangle of the current colour, alpha and blend to the
// waiting ones (sending those first when they differ in any of them).
void QueueFill(const SDL_FRect& rect) {
  TDrawBatch& b = B();
  const TDrawState& s = S();
  const uint8_t alpha = AlphaByte();
  const SDL_BlendMode blend = SdlBlend(s.Blend);
  FlushCopies();
  if (!b.Fills.empty() && (b.FillRed != s.Red || b.FillGreen != s.Green || b.FillBlue != s.Blue ||
                           b.FillAlpha != alpha || b.FillBlend != blend))
    FlushFills();
  b.FillRed = s.Red, b.FillGreen = s.Green, b.FillBlue = s.Blue;
  b.FillAlpha = alpha, b.FillBlend = blend;
  b.Fills.push_back(rect);
}

// The software renderer clips a stretched copy by cutting its source
// rectangle in proportion, in whole texels, so a copy that magnifies a few
// texels (a one-pixel edge image stretched across a panel) vanishes or
// shifts when the viewport cuts it. Unturned copies are therefore clipped
// here, per axis in up to three pieces: the partly visible first texel, the
// whole texels, the partly visible last texel. Edges are snapped to whole
// pixels (a pixel belongs to the copy when its centre does).
struct TSpan {
  int Src, SrcLen;  // texels
  int Dst, DstLen;  // pixels
};

int SnapEdge(float e) {
  return static_cast<int>(std::floor(e + 0.5f));
}

int CutAxis(float d0, float dlen, float v0, float v1, int s0, int slen, bool mirrored,
            TSpan out[3]) {
  // Where texel boundary u (0..slen) of the source lands on the screen.
  auto edge = [&](float u) {
    const float f = u / static_cast<float>(slen);
    return d0 + (mirrored ? 1.0f - f : f) * dlen;
  };
  float a = (v0 - d0) / dlen * static_cast<float>(slen);
  float b = (v1 - d0) / dlen * static_cast<float>(slen);
  if (mirrored) {
    const float t = a;
    a = static_cast<float>(slen) - b;
    b = static_cast<float>(slen) - t;
  }
  a = std::clamp(a, 0.0f, static_cast<float>(slen));
  b = std::clamp(b, 0.0f, static_cast<float>(slen));
  const float e = 1e-3f;
  int n = 0;
  auto add = [&](int texel, int texels, float u0, float u1) {
    const float p = edge(u0), q = edge(u1);
    const int lo = SnapEdge(std::min(p, q)), hi = SnapEdge(std::max(p, q));
    if (hi <= lo || texels <= 0) return;
    out[n++] = TSpan{s0 + texel, texels, lo, hi - lo};
  };
  const int ta = static_cast<int>(std::floor(a + e));
  const int tb = static_cast<int>(std::ceil(b - e));
  if (tb <= ta) return 0;
  if (tb - ta == 1) {
    add(ta, 1, a, b);
    return n;
  }
  const int wholeFrom = static_cast<float>(ta) < a - e ? ta + 1 : ta;
  const int wholeTo = static_cast<float>(tb) > b + e ? tb - 1 : tb;
  if (wholeFrom > ta) add(ta, 1, a, static_cast<float>(ta + 1));
  if (wholeTo > wholeFrom)
    add(wholeFrom, wholeTo - wholeFrom, static_cast<float>(wholeFrom), static_cast<float>(wholeTo));
  if (wholeTo < tb) add(wholeTo, 1, static_cast<float>(wholeTo), b);
  return n;
}

// Copies the texture to the destination, cut to the clip rectangle as above;
// a filled rectangle (the white texture) goes to the renderer's own fill with
// exactly the pixels the copy would cover.
void CopyClipped(const TTintedTexture& t, const SDL_Rect* src, SDL_FRect dst, int flip, bool fill) {
  TRendererState& r = R();
  const float cx0 = static_cast<float>(r.Clip.x), cy0 = static_cast<float>(r.Clip.y);
  const float cx1 = cx0 + static_cast<float>(r.Clip.w), cy1 = cy0 + static_cast<float>(r.Clip.h);
  const float vx0 = std::max(dst.x, cx0), vy0 = std::max(dst.y, cy0);
  const float vx1 = std::min(dst.x + dst.w, cx1), vy1 = std::min(dst.y + dst.h, cy1);
  if (vx1 <= vx0 || vy1 <= vy0) return;
  SDL_Rect full{0, 0, 0, 0};
  if (src) {
    full = *src;
  } else if (fill) {
    full.w = full.h = 1;
  } else {
    SDL_QueryTexture(t.Texture, nullptr, nullptr, &full.w, &full.h);
  }
  if (full.w <= 0 || full.h <= 0) return;
  TSpan xs[3], ys[3];
  const int nx =
      CutAxis(dst.x, dst.w, vx0, vx1, full.x, full.w, (flip & SDL_FLIP_HORIZONTAL) != 0, xs);
  const int ny =
      CutAxis(dst.y, dst.h, vy0, vy1, full.y, full.h, (flip & SDL_FLIP_VERTICAL) != 0, ys);
  if (nx == 0 || ny == 0) return;
  if (fill) {
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        QueueFill(SDL_FRect{static_cast<float>(xs[i].Dst), static_cast<float>(ys[j].Dst),
                            static_cast<float>(xs[i].DstLen), static_cast<float>(ys[j].DstLen)});
    return;
  }
  FlushFills();
  ApplyTint(t);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const SDL_Rect part{xs[i].Src, ys[j].Src, xs[i].SrcLen, ys[j].SrcLen};
      const SDL_Rect to{xs[i].Dst, ys[j].Dst, xs[i].DstLen, ys[j].DstLen};
      SDL_RenderCopyEx(r.Renderer, t.Texture, &part, &to, 0.0, nullptr,
                       static_cast<SDL_RendererFlip>(flip));
      ++r.Calls;
    }
}

// Whether the box (x0, y0)-(x1, y1) misses the clip rectangle, so that no
// pixel centre of the clip rectangle lies in it.
bool OutsideClip(float x0, float y0, float x1, float y1) {
  const SDL_Rect& c = R().Clip;
  return x1 <= static_cast<float>(c.x) || y1 <= static_cast<float>(c.y) ||
         x0 >= static_cast<float>(c.x + c.w) || y0 >= static_cast<float>(c.y + c.h);
}

}  // namespace

void CopyQuad(const TTintedTexture& t, const SDL_Rect* src, float lx0, float ly0, float lx1,
              float ly1, float x, float y, bool fill) {
  const TDrawState& s = S();
  const float qx0 = s.ScaleX * lx0, qx1 = s.ScaleX * lx1;
  const float qy0 = s.ScaleY * ly0, qy1 = s.ScaleY * ly1;
  const float left = std::min(qx0, qx1), top = std::min(qy0, qy1);
  const float width = std::fabs(qx1 - qx0), height = std::fabs(qy1 - qy0);
  if (width == 0 || height == 0) return;
  int flip = SDL_FLIP_NONE;
  if (qx1 < qx0) flip |= SDL_FLIP_HORIZONTAL;
  if (qy1 < qy0) flip |= SDL_FLIP_VERTICAL;
  const SDL_FRect dst{x + static_cast<float>(R().CanvasX) + left,
                      y + static_cast<float>(R().CanvasY) + top, width, height};
  const SDL_FPoint centre{-left, -top};
  const double angle = std::fmod(static_cast<double>(s.Rotation), 360.0);
  if (angle == 0.0) {
    if (R().Software) {
      CopyClipped(t, src, dst, flip, fill);
      return;
    }
    if (OutsideClip(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h)) return;
    if (fill) {
      QueueFill(dst);
      return;
    }
    if (R().Batching) {
      FlushFills();
      QueueCopy(t, src, dst, angle, centre, flip, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
      return;
    }
  } else {
    // The turned quad's bounding box, a pixel wider on every side.
    const double rad = angle * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    const float px = dst.x + centre.x, py = dst.y + centre.y;
    float x0 = px, y0 = py, x1 = px, y1 = py;
    for (const float cx : {-centre.x, width - centre.x})
      for (const float cy : {-centre.y, height - centre.y}) {
        const float ex = px + c * cx - sn * cy, ey = py + sn * cx + c * cy;
        x0 = std::min(x0, ex), x1 = std::max(x1, ex);
        y0 = std::min(y0, ey), y1 = std::max(y1, ey);
      }
    if (OutsideClip(x0 - 1, y0 - 1, x1 + 1, y1 + 1)) return;
    if (!R().Software && R().Batching) {
      FlushFills();
      QueueCopy(t, src, dst, angle, centre, flip, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
      return;
    }
  }
  FlushFills();
  ApplyTint(t);
  SDL_RenderCopyExF(R().Renderer, t.Texture, src, &dst, angle, &centre,
                    static_cast<SDL_RendererFlip>(flip));
  ++R().Calls;
}

void DropWaitingDraws() {
  B().Copies.clear();
  B().Fills.clear();
}

void ForgetShadeLayers() {
  B().Shade = TShadeCache();
}

}  // namespace drawing
