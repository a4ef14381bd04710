/*
 * Tiles of kDamageTile pixels keep the first and last draw that changed them. Reset sizes the grid
 * and must come before Mark. Marked tiles become rectangles through JoinTileRuns, MergeClose and
 * DisjoinRects.
 */
#include "platform/gui/DamageTiles.h"

#include <algorithm>

void TDamageGrid::Reset(int width, int height) {
  // Rounds up, so a partly covered edge tile counts: a width of 33 gives (33+15)/16 = 3 columns.
  Columns = (width + kDamageTile - 1) / kDamageTile;
  Rows = (height + kDamageTile - 1) / kDamageTile;
  First.assign(static_cast<size_t>(Columns) * static_cast<size_t>(Rows), kUnchangedTile);
  Last.assign(First.size(), 0);
}

void TDamageGrid::Mark(const SDL_Rect& box, uint32_t index) {
  if (box.w <= 0 || box.h <= 0) return;
  // Clamping keeps boxes that reach past the canvas inside the grid. A box wholly off the grid
  // leaves the loops empty. For x=20, w=20 the tiles run from 1 to 39/16 = 2.
  const int tx0 = std::max(box.x / kDamageTile, 0);
  const int ty0 = std::max(box.y / kDamageTile, 0);
  const int tx1 = std::min((box.x + box.w - 1) / kDamageTile, Columns - 1);
  const int ty1 = std::min((box.y + box.h - 1) / kDamageTile, Rows - 1);
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      const size_t t =
          static_cast<size_t>(ty) * static_cast<size_t>(Columns) + static_cast<size_t>(tx);
      // Repeated marks keep the earliest and latest index. Last starts at 0, so max works.
      First[t] = std::min(First[t], index);
      Last[t] = std::max(Last[t], index);
    }
}

size_t TDamageGrid::MarkedCount() const {
  return static_cast<size_t>(
      std::count_if(First.begin(), First.end(), [](uint32_t f) { return f != kUnchangedTile; }));
}

namespace {

long Area(const SDL_Rect& r) {
  return static_cast<long>(r.w) * r.h;
}

}  // namespace

void DisjoinRects(std::vector<SDL_Rect>& rects) {
  // Each merge restarts the scan, because the erase shifts indices and the grown union may now
  // overlap rectangles that were already passed.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size() && !merged; ++j)
        if (Overlaps(rects[i], rects[j])) {
          rects[i] = Union(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<ptrdiff_t>(j));
          merged = true;
        }
  }
}

void MergeClose(std::vector<SDL_Rect>& rects, long slack) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
        const SDL_Rect u = Union(rects[i], rects[j]);
        // For example, 2×1 rectangles at columns 0 and 3 have a 5×1 union. That is 5 tiles against
        // 4, so they merge only when slack ≥ 1. Area uses long so that w*h cannot overflow int.
        if (Area(u) <= Area(rects[i]) + Area(rects[j]) + slack) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<ptrdiff_t>(j));
          // A merged union can overlap other rectangles, so overlaps are resolved before the next
          // scan.
          DisjoinRects(rects);
          merged = true;
        }
      }
  }
}

std::vector<SDL_Rect> DamagedTileRects(const TDamageGrid& grid, long slack) {
  std::vector<SDL_Rect> rects;
  JoinTileRuns(
      0, 0, grid.Columns, grid.Rows, [&](int tx, int ty) { return grid.Marked(tx, ty); }, rects);
  // Each rectangle costs a pass over the draws and a present of its own, but
  // a tile drawn in vain costs its pixels in every draw over it.
  MergeClose(rects, slack);
  return rects;
}
