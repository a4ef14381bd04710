#include "platform/gui/StillPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/KeptPicture.h"
#include "platform/gui/RendererState.h"
#include "platform/gui/TextureAtlas.h"

namespace drawing {

namespace {

constexpr int kTile = kDamageTile;
// Fewer draws below the first change of a tile are not worth keeping, unless
// they cover the rectangle this many times over (a backdrop and large
// pictures under a small change): putting the rectangle back costs one cover.
constexpr uint32_t kSmallestStill = 64;
constexpr long kStillCovers = 2;
// Frames in a row that drew a tile again from below its first change before
// it is taken again higher.
constexpr int kStillPatience = 50;

struct TStillPicture {
  SDL_Texture* Texture = nullptr;
  std::vector<uint32_t> Level;
  // Frames in a row that drew a tile again from a level lower than the first
  // draw that changed there.
  std::vector<uint8_t> Patience;
  std::vector<uint32_t> From;    // scratch of RenderAgain
  std::vector<uint8_t> Restore;  // scratch of RenderAgain
  std::vector<SDL_Rect> Pieces;  // scratch of PutBackAndDraw
  std::vector<SDL_Rect> InHole;  // scratch of PutBackAndDraw
  std::vector<uint32_t> Starts, Ends;
  std::vector<uint8_t> ReadBack;
};

TStillPicture& Still() {
  static TStillPicture still;
  return still;
}

// Reads the rectangle of the back buffer into the still picture.
bool KeepStill(const SDL_Rect& rect) {
  TStillPicture& f = Still();
  if (!f.Texture) f.Texture = CreateCanvasCopyTexture();
  if (!f.Texture) return false;
  R().Calls += 2;
  return CopyBackBuffer(f.Texture, rect, f.ReadBack);
}

// Puts the rectangle of the still picture back on the back buffer.
void RestoreStill(const SDL_Rect& rect) {
  TRendererState& r = R();
  const SDL_Rect to{rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h};
  SDL_RenderSetClipRect(r.Renderer, &to);
  SDL_RenderCopy(r.Renderer, Still().Texture, &rect, &to);
  r.Calls += 2;
  r.ClipValid = false;
}

// Whether the draws below `first` are worth keeping in the rectangle (canvas
// pixels): many, or covering it several times over.
bool WorthKeeping(const std::vector<TFrameDraw>& list, const SDL_Rect& rect, uint32_t first) {
  if (first == 0) return false;
  // Counted as draws the way they were given (a run of rectangles as many).
  size_t below = 0;
  for (uint32_t i = 0; i < first && below < kSmallestStill; ++i) below += DrawCount(list[i]);
  if (below >= kSmallestStill) return true;
  const long area = static_cast<long>(rect.w) * rect.h;
  long covered = 0;
  for (uint32_t i = 0; i < first; ++i)
    ForEachBox(list[i], [&](const SDL_Rect& box) {
      SDL_Rect cut;
      if (SDL_IntersectRect(&box, &rect, &cut)) covered += static_cast<long>(cut.w) * cut.h;
    });
  return covered >= kStillCovers * area;
}

// Sets the level of every tile of the rectangle (canvas pixels, on tiles).
void SetStillLevel(const TDamageGrid& grid, const SDL_Rect& rect, uint32_t level) {
  TStillPicture& f = Still();
  const int columns = grid.Columns;
  for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
    for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx) {
      const size_t t =
          static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(tx);
      f.Level[t] = level;
      f.Patience[t] = 0;
    }
}

// Whether the tiles of the rectangle (canvas pixels, on tiles) can be put
// back from the still picture and drawn with the draws from `from` on that
// touch the rectangle: every tile is held, and no draw between `from` and a
// tile's level touches that tile (it would be drawn twice there).
bool StillHolds(const TDamageGrid& grid, const std::vector<TFrameDraw>& list, const SDL_Rect& rect,
                uint32_t& from) {
  TStillPicture& f = Still();
  const int columns = grid.Columns;
  const int tx0 = rect.x / kTile, ty0 = rect.y / kTile;
  const int tx1 = (rect.x + rect.w + kTile - 1) / kTile,
            ty1 = (rect.y + rect.h + kTile - 1) / kTile;
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (int ty = ty0; ty < ty1; ++ty)
    for (int tx = tx0; tx < tx1; ++tx) {
      const uint32_t level =
          f.Level[static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(tx)];
      if (level == 0) return false;
      lowest = std::min(lowest, level);
      highest = std::max(highest, level);
    }
  from = lowest;
  // Whether the box of draw i touches a tile of the rectangle above i.
  auto under = [&](const SDL_Rect& box, uint32_t i) {
    if (!Touches(box, rect)) return false;
    const int bx0 = std::max(box.x / kTile, tx0), by0 = std::max(box.y / kTile, ty0);
    const int bx1 = std::min((box.x + box.w - 1) / kTile + 1, tx1);
    const int by1 = std::min((box.y + box.h - 1) / kTile + 1, ty1);
    for (int ty = by0; ty < by1; ++ty)
      for (int tx = bx0; tx < bx1; ++tx)
        if (f.Level[static_cast<size_t>(ty) * static_cast<size_t>(columns) +
                    static_cast<size_t>(tx)] > i)
          return true;
    return false;
  };
  for (uint32_t i = lowest; i < highest; ++i) {
    if (!Touches(list[i].Box, rect)) continue;
    bool twice = false;
    ForEachBox(list[i], [&](const SDL_Rect& box) { twice = twice || under(box, i); });
    if (twice) return false;
  }
  return true;
}

// The pixels (canvas pixels) that the draw, unturned, at full alpha,
// blending or replacing, covers with opaque texels of its image (or, a
// fill, wholly), so that they end as it alone leaves them whatever lies
// below: where every texel a filtered sample could read is opaque, a pixel
// narrower on every side. Empty when none.
SDL_Rect OpaqueCover(const TFrameDraw& d) {
  const TDrawState& s = d.State;
  if ((s.Blend != BLEND_ALPHA && s.Blend != BLEND_SOLID) || std::fmod(s.Rotation, 360.0f) != 0.0f ||
      std::lround(std::clamp(s.Alpha, 0.0f, 1.0f) * 255.0f) != 255 || !d.Run.empty() ||
      d.Box.w <= 0)
    return {0, 0, 0, 0};
  float lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0;  // the covered part, local units
  float margin = 0;
  if (d.Op == DrawOp::Rect) {
    lx0 = -s.HandleX, ly0 = -s.HandleY, lx1 = d.Width - s.HandleX, ly1 = d.Height - s.HandleY;
  } else if (d.Op == DrawOp::Image && d.Image && d.ImageWidth > 0 && d.ImageHeight > 0) {
    SDL_Rect t = OpaqueTexels(*d.Image, d.Frame);
    if (t.w <= 2 || t.h <= 2) return {0, 0, 0, 0};
    // Texel centres half a texel inside the opaque ones: a sample between
    // them reads only those.
    lx0 = static_cast<float>(t.x) + 0.5f - static_cast<float>(d.HandleX);
    lx1 = static_cast<float>(t.x + t.w) - 0.5f - static_cast<float>(d.HandleX);
    ly0 = static_cast<float>(t.y) + 0.5f - static_cast<float>(d.HandleY);
    ly1 = static_cast<float>(t.y + t.h) - 0.5f - static_cast<float>(d.HandleY);
    margin = 1;  // for the renderer's rounding of the sample positions
  } else {
    return {0, 0, 0, 0};
  }
  const float ax = d.X + s.ScaleX * lx0, bx = d.X + s.ScaleX * lx1;
  const float ay = d.Y + s.ScaleY * ly0, by = d.Y + s.ScaleY * ly1;
  // Pixels whose centres lie strictly inside, within the draw's own box.
  const SDL_Rect& box = d.Box;
  const float x0 = std::max(std::min(ax, bx), static_cast<float>(box.x));
  const float x1 = std::min(std::max(ax, bx), static_cast<float>(box.x + box.w));
  const float y0 = std::max(std::min(ay, by), static_cast<float>(box.y));
  const float y1 = std::min(std::max(ay, by), static_cast<float>(box.y + box.h));
  const int px0 = FloorToInt(x0 - 0.5f + margin) + 1, px1 = CeilToInt(x1 - 0.5f - margin);
  const int py0 = FloorToInt(y0 - 0.5f + margin) + 1, py1 = CeilToInt(y1 - 0.5f - margin);
  const int vx0 = std::max(px0, s.ViewX), vy0 = std::max(py0, s.ViewY);
  const int vx1 = std::min(px1, s.ViewX + s.ViewWidth), vy1 = std::min(py1, s.ViewY + s.ViewHeight);
  if (vx1 <= vx0 || vy1 <= vy0) return {0, 0, 0, 0};
  return {vx0, vy0, vx1 - vx0, vy1 - vy0};
}

// Smaller holes are not worth the pieces around them.
constexpr long kSmallestHole = 96 * 96;

// Adds to `out` the parts of the hole (canvas pixels) on tiles where a draw
// from `over` on changed, as rectangles that do not overlap.
void ChangedInHole(const TDamageGrid& grid, const SDL_Rect& hole, uint32_t over,
                   std::vector<SDL_Rect>& out) {
  const size_t start = out.size();
  JoinTileRuns(
      hole.x / kTile, hole.y / kTile, (hole.x + hole.w - 1) / kTile + 1,
      (hole.y + hole.h - 1) / kTile + 1,
      [&](int tx, int ty) { return grid.Marked(tx, ty) && grid.LastAt(tx, ty) >= over; }, out);
  for (size_t k = start; k < out.size(); ++k) {
    const SDL_Rect tiles{out[k].x * kTile, out[k].y * kTile, out[k].w * kTile, out[k].h * kTile};
    SDL_IntersectRect(&tiles, &hole, &out[k]);
  }
}

// Puts the rectangles to be restored (restore[k]) back from the still picture
// and draws the draws from `from[k]` on in each. On accelerated renderers,
// where a later draw covers a large part of a restored rectangle with opaque
// pixels (a button over its glow), the draws before it are drawn (and the
// still picture put back) only around that hole: its pixels end as that draw
// leaves them whatever lay there. In the hole, only its tiles where that draw
// or one after it changed are drawn, from that draw on: elsewhere its pixels
// end as in the frame before, which the back buffer holds. (The software
// renderer may cut scaled draws only where they lie wholly inside a
// rectangle.)
void PutBackAndDraw(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects,
                    const TDamageGrid& grid) {
  TStillPicture& f = Still();
  std::vector<SDL_Rect>& pieces = f.Pieces;
  std::vector<uint32_t>& starts = f.Starts;
  std::vector<uint32_t>& ends = f.Ends;
  pieces.clear(), starts.clear(), ends.clear();
  auto add = [&](const SDL_Rect& piece, uint32_t from, uint32_t to) {
    if (piece.w <= 0 || piece.h <= 0) return;
    pieces.push_back(piece), starts.push_back(from), ends.push_back(to);
  };
  for (size_t k = 0; k < rects.size(); ++k) {
    const SDL_Rect& rect = rects[k];
    const uint32_t from = f.From[k];
    SDL_Rect hole{0, 0, 0, 0};
    uint32_t over = 0;
    for (size_t i = from; f.Restore[k] && !R().Software && i < list.size(); ++i) {
      if (!Touches(list[i].Box, rect)) continue;
      const SDL_Rect cover = OpaqueCover(list[i]);
      SDL_Rect cut;
      if (cover.w > 0 && SDL_IntersectRect(&cover, &rect, &cut) &&
          static_cast<long>(cut.w) * cut.h > static_cast<long>(hole.w) * hole.h)
        hole = cut, over = static_cast<uint32_t>(i);
    }
    if (static_cast<long>(hole.w) * hole.h < kSmallestHole) {
      if (f.Restore[k]) RestoreStill(rect);
      add(rect, from, UINT32_MAX);
      continue;
    }
    // The rectangle around the hole: above, below, left and right of it.
    const int hx1 = hole.x + hole.w, hy1 = hole.y + hole.h;
    const SDL_Rect around[4] = {{rect.x, rect.y, rect.w, hole.y - rect.y},
                                {rect.x, hy1, rect.w, rect.y + rect.h - hy1},
                                {rect.x, hole.y, hole.x - rect.x, hole.h},
                                {hx1, hole.y, rect.x + rect.w - hx1, hole.h}};
    for (const SDL_Rect& piece : around) {
      if (piece.w > 0 && piece.h > 0) RestoreStill(piece);
      add(piece, from, UINT32_MAX);
    }
    std::vector<SDL_Rect>& inHole = f.InHole;
    inHole.clear();
    ChangedInHole(grid, hole, over, inHole);
    for (const SDL_Rect& piece : inHole) add(piece, over, UINT32_MAX);
  }
  RenderDrawsIn(list, pieces, starts, &ends);
}

}  // namespace

void ForgetStill() {
  TStillPicture& f = Still();
  f.Level.clear();
  f.Patience.clear();
}

void DropStillPicture() {
  ForgetStill();
  Still().Texture = nullptr;
}

void FollowStill(const TDamageGrid& grid, size_t head, bool paired) {
  TStillPicture& f = Still();
  if (f.Level.empty()) return;
  for (size_t t = 0; t < f.Level.size(); ++t) {
    uint32_t& level = f.Level[t];
    if (level != 0 && (grid.First[t] < level || (!paired && level > head))) level = 0;
  }
}

// Draws the frame again in the rectangles (canvas pixels, on tiles). Where
// the still picture holds a rectangle, it is put back from it and only the
// later draws that touch it are drawn; elsewhere the draws below the first
// change in the rectangle are drawn and kept in the still picture, then the
// others. The draws to keep go first, then all their reads, so that the
// renderer is waited for once.
void RenderAgain(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects,
                 const TDamageGrid& grid) {
  TStillPicture& f = Still();
  const size_t tiles = static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows);
  if (f.Level.size() != tiles) {
    f.Level.assign(tiles, 0);
    f.Patience.assign(tiles, 0);
  }
  const uint32_t all = static_cast<uint32_t>(list.size());
  std::vector<uint32_t>& from = f.From;
  std::vector<uint8_t>& restore = f.Restore;
  from.assign(rects.size(), 0);
  restore.assign(rects.size(), 0);
  for (size_t k = 0; k < rects.size(); ++k) {
    const SDL_Rect& rect = rects[k];
    if (StillHolds(grid, list, rect, from[k])) {
      restore[k] = 1;
      continue;
    }
    uint32_t first = all;
    for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
      for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx)
        first = std::min(first, grid.At(tx, ty));
    from[k] = WorthKeeping(list, rect, first) ? first : 0;
    if (from[k] != 0) RenderDraws(list, 0, from[k], &rect);
  }
  bool kept = true;
  for (size_t k = 0; k < rects.size(); ++k) {
    if (restore[k]) continue;
    if (from[k] != 0 && kept && KeepStill(rects[k])) {
      SetStillLevel(grid, rects[k], from[k]);
    } else {
      if (from[k] != 0) kept = false;
      SetStillLevel(grid, rects[k], 0);
    }
  }
  PutBackAndDraw(list, rects, grid);
  if (!kept) {
    ForgetStill();
    return;
  }
  // A tile whose first change stays above its level for a while is dropped,
  // to be kept again at its first change.
  for (size_t k = 0; k < rects.size(); ++k) {
    if (!restore[k]) continue;
    const SDL_Rect& rect = rects[k];
    for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
      for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx) {
        const size_t t =
            static_cast<size_t>(ty) * static_cast<size_t>(grid.Columns) + static_cast<size_t>(tx);
        if (grid.First[t] == kUnchangedTile || grid.First[t] <= f.Level[t]) {
          f.Patience[t] = 0;
        } else if (++f.Patience[t] >= kStillPatience) {
          f.Level[t] = 0;
          f.Patience[t] = 0;
        }
      }
  }
}

}  // namespace drawing
