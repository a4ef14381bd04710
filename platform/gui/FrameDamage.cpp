#include "platform/gui/FrameDamage.h"

#include <algorithm>

#include "platform/gui/RendererState.h"

namespace drawing {

namespace {

constexpr int kTile = kDamageTile;
// How far apart changes may lie and still be drawn again as one rectangle:
// each rectangle of its own costs a put back from the still picture and
// every draw that reaches into two rectangles goes to the renderer twice
// (at about a microsecond and a half, and five more for the change of the
// clip rectangle), where a rectangle around both draws the pixels between
// them. Which is less depends on how many draws lie over the changes: of
// rectangles joined as far as each of these allows (in tiles more than the
// two), the one with the least estimated work is drawn.
constexpr long kRectSlacks[] = {64, 16, 4};
// The estimate's weights, in pixels drawn blended (about 6 ns on llvmpipe):
// a rectangle of its own, a draw that goes to the renderer in it, and a
// pixel put back from the still picture.
constexpr double kRectWork = 2500, kDrawWork = 2500, kPutBackWork = 0.7;

// The rectangle (canvas pixels) grown to whole tiles.
SDL_Rect OnTiles(const SDL_Rect& rect) {
  const TRendererState& r = R();
  const int x0 = rect.x / kTile * kTile, y0 = rect.y / kTile * kTile;
  const int x1 = std::min((rect.x + rect.w + kTile - 1) / kTile * kTile, r.CanvasWidth);
  const int y1 = std::min((rect.y + rect.h + kTile - 1) / kTile * kTile, r.CanvasHeight);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Marks the boxes of a draw that differs from the one before it in the
// frame before: of two runs of as many rectangles in one state, only those
// rectangles that differ; else every box of both.
void MarkChangedDraw(const TFrameDraw& before, const TFrameDraw& now, TDamageGrid& grid,
                     uint32_t index) {
  const bool sameRun = !now.Run.empty() && now.Run.size() == before.Run.size() &&
                       now.Op == before.Op && SameRectState(now.State, before.State);
  if (!sameRun) {
    ForEachBox(now, [&](const SDL_Rect& box) { grid.Mark(box, index); });
    ForEachBox(before, [&](const SDL_Rect& box) { grid.Mark(box, index); });
    return;
  }
  for (size_t j = 0; j < now.Run.size(); ++j) {
    const TRunRect &p = before.Run[j], &q = now.Run[j];
    if (p.X == q.X && p.Y == q.Y && p.Width == q.Width && p.Height == q.Height) continue;
    grid.Mark(p.Box, index);
    grid.Mark(q.Box, index);
  }
}

// Marks in the grid every tile that a draw of `now` differing from the one
// of `before` touches, in either frame; false when the two draw the same.
// `head`: how many draws at the start are alike.
bool MarkChanges(const std::vector<TFrameDraw>& before, const std::vector<TFrameDraw>& now,
                 TDamageGrid& grid, size_t& head) {
  // Draws alike at the start and at the end, and between them, in lists of
  // one length, draws alike at the same place.
  head = 0;
  const size_t shorter = std::min(before.size(), now.size());
  while (head < shorter && SameDraw(before[head], now[head])) ++head;
  size_t tail = 0;
  while (tail < shorter - head &&
         SameDraw(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
    ++tail;
  bool any = false;
  const bool paired = before.size() == now.size();
  // A draw of the frame before that has no partner here counts from where
  // the two lists part.
  for (size_t i = head; i + tail < now.size(); ++i)
    if (!paired || !SameDraw(before[i], now[i])) {
      const uint32_t index = static_cast<uint32_t>(i);
      if (paired)
        MarkChangedDraw(before[i], now[i], grid, index);
      else
        ForEachBox(now[i], [&](const SDL_Rect& box) { grid.Mark(box, index); });
      any = true;
    }
  if (!paired)
    for (size_t i = head; i + tail < before.size(); ++i)
      ForEachBox(before[i],
                 [&](const SDL_Rect& box) { grid.Mark(box, static_cast<uint32_t>(head)); });
  return any || !paired;
}

// The marked tiles as rectangles of canvas pixels, joined as far as `slack`
// allows.
std::vector<SDL_Rect> MarkedRects(const TDamageGrid& grid, long slack) {
  const TRendererState& r = R();
  std::vector<SDL_Rect> rects = DamagedTileRects(grid, slack);
  for (SDL_Rect& rect : rects) {
    rect = SDL_Rect{rect.x * kTile, rect.y * kTile, rect.w * kTile, rect.h * kTile};
    rect.w = std::min(rect.w, r.CanvasWidth - rect.x);
    rect.h = std::min(rect.h, r.CanvasHeight - rect.y);
  }
  return rects;
}

// About how much drawing the rectangles (canvas pixels, on tiles) again
// costs: each is put back and drawn with the draws from the first change
// among its tiles on that touch it, each over its part of the rectangle.
double EstimatedWork(const std::vector<TFrameDraw>& now, const TDamageGrid& grid,
                     const std::vector<SDL_Rect>& rects, std::vector<uint32_t>& firsts) {
  double work = 0;
  firsts.assign(rects.size(), kUnchangedTile);
  uint32_t lowest = kUnchangedTile;
  for (size_t k = 0; k < rects.size(); ++k) {
    const SDL_Rect& rect = rects[k];
    for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
      for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx)
        firsts[k] = std::min(firsts[k], grid.At(tx, ty));
    lowest = std::min(lowest, firsts[k]);
    work += kRectWork + kPutBackWork * rect.w * rect.h;
  }
  for (size_t i = lowest; i < now.size(); ++i)
    for (size_t k = 0; k < rects.size(); ++k) {
      SDL_Rect cut;
      if (firsts[k] <= i && SDL_IntersectRect(&now[i].Box, &rects[k], &cut))
        work += kDrawWork + static_cast<double>(cut.w) * cut.h;
    }
  return work;
}

// The rectangles with the least estimated work to draw the marked tiles
// again.
std::vector<SDL_Rect> LeastWorkRects(const std::vector<TFrameDraw>& now, const TDamageGrid& grid) {
  std::vector<SDL_Rect> best;
  std::vector<uint32_t> firsts;
  double least = 0;
  for (const long slack : kRectSlacks) {
    std::vector<SDL_Rect> rects = MarkedRects(grid, slack);
    if (!best.empty() && rects.size() == best.size()) continue;  // joined alike
    const double work = EstimatedWork(now, grid, rects, firsts);
    if (best.empty() || work < least) best.swap(rects), least = work;
  }
  return best;
}

// Grows the rectangles so that every draw that a scissor could change
// (on the software renderer) and that they touch lies inside one of them: it
// goes again only whole (in a rectangle of whole tiles, as the still picture
// holds whole tiles).
void TakeInScissorSensitive(const std::vector<TFrameDraw>& now, std::vector<SDL_Rect>& rects) {
  // Whether the rectangles had to grow for the box.
  auto takeIn = [&rects](const SDL_Rect& box) {
    if (box.w <= 0) return false;
    SDL_Rect joined = box;
    bool touched = false, inside = false;
    for (const SDL_Rect& rect : rects)
      if (Overlaps(box, rect)) {
        touched = true;
        SDL_Rect cut;
        SDL_IntersectRect(&box, &rect, &cut);
        inside = inside || SDL_RectEquals(&cut, &box);
        joined = Union(joined, rect);
      }
    if (!touched || inside) return false;
    rects.push_back(OnTiles(joined));
    DisjoinRects(rects);
    return true;
  };
  for (bool grown = true; grown;) {
    grown = false;
    for (const TFrameDraw& d : now)
      if (d.ScissorSensitive) ForEachBox(d, [&](const SDL_Rect& box) { grown |= takeIn(box); });
  }
}

// Whether the rectangles cover most of the canvas: one whole frame then
// costs less than many pieces.
bool MostOfCanvas(const std::vector<SDL_Rect>& rects) {
  const TRendererState& r = R();
  size_t area = 0;
  for (const SDL_Rect& rect : rects)
    area += static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h);
  return area * 10 > static_cast<size_t>(r.CanvasWidth) * static_cast<size_t>(r.CanvasHeight) * 6;
}

}  // namespace

bool DamagedRects(const std::vector<TFrameDraw>& before, const std::vector<TFrameDraw>& now,
                  TDamageGrid& grid, std::vector<SDL_Rect>& rects, size_t& same) {
  const TRendererState& r = R();
  grid.Reset(r.CanvasWidth, r.CanvasHeight);
  rects.clear();
  if (!MarkChanges(before, now, grid, same)) return true;
  // On the software renderer, most of the canvas: one whole frame costs less
  // than many pieces. Elsewhere the still picture holds what lies under the
  // changes, which costs less than drawing it again however much changed.
  const size_t tiles = static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows);
  if (r.Software && grid.MarkedCount() * 10 > tiles * 6) return false;
  rects = LeastWorkRects(now, grid);
  if (r.Software) {
    TakeInScissorSensitive(now, rects);
    if (MostOfCanvas(rects)) return false;
  }
  return true;
}

}  // namespace drawing
