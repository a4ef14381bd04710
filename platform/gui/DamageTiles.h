// Internal to the drawing layer: which parts of the canvas a frame must draw
// again. The canvas is cut into square tiles; each tile keeps the index of
// the first draw of the frame that changed there, so that what lies below
// that draw can be taken from a kept picture, tile by tile, and of the last
// one, so that where an unchanged draw covers the tile, what lies under it
// need not be drawn again.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

constexpr int kDamageTile = 16;  // pixels
// The first change of a tile where nothing changed.
constexpr uint32_t kUnchangedTile = UINT32_MAX;

// Whether two rectangles share a pixel.
inline bool Overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// The rectangle around both.
inline SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

struct TDamageGrid {
  int Columns = 0, Rows = 0;
  std::vector<uint32_t> First;  // per tile, row by row: the first changed draw, or kUnchangedTile
  std::vector<uint32_t> Last;   // per tile, row by row: the last changed draw (0 where none)

  // All tiles unchanged, for a canvas of the size given (pixels).
  void Reset(int width, int height);
  // The draw `index` changed in the box (canvas pixels, empty: nowhere).
  void Mark(const SDL_Rect& box, uint32_t index);
  bool Marked(int column, int row) const { return At(column, row) != kUnchangedTile; }
  uint32_t At(int column, int row) const {
    return First[static_cast<size_t>(row) * static_cast<size_t>(Columns) +
                 static_cast<size_t>(column)];
  }
  uint32_t LastAt(int column, int row) const {
    return Last[static_cast<size_t>(row) * static_cast<size_t>(Columns) +
                static_cast<size_t>(column)];
  }
  size_t MarkedCount() const;
};

// Adds to `rects` rectangles (in tiles) covering every tile of columns
// [tx0, tx1) and rows [ty0, ty1) for which `take(column, row)` holds, no two
// overlapping: each row's runs of such tiles, each joined with the run of the
// row above that has the same columns.
template <typename Take>
void JoinTileRuns(int tx0, int ty0, int tx1, int ty1, Take take, std::vector<SDL_Rect>& rects) {
  std::vector<size_t> open, next;  // rectangles still growing downward
  for (int ty = ty0; ty < ty1; ++ty) {
    next.clear();
    for (int tx = tx0; tx < tx1;) {
      if (!take(tx, ty)) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      while (end < tx1 && take(end, ty)) ++end;
      bool joined = false;
      for (const size_t k : open)
        if (rects[k].x == tx && rects[k].w == end - tx) {
          ++rects[k].h;
          next.push_back(k);
          joined = true;
          break;
        }
      if (!joined) {
        rects.push_back(SDL_Rect{tx, ty, end - tx, 1});
        next.push_back(rects.size() - 1);
      }
      tx = end;
    }
    open.swap(next);
  }
}

// Rectangles (in tiles) that cover every marked tile and no two of which
// overlap. Changes far apart stay apart; two rectangles are drawn as the one
// around them only where that has no more than `slack` tiles more than the
// two.
std::vector<SDL_Rect> DamagedTileRects(const TDamageGrid& grid, long slack);

// Merges two rectangles into the one around them, as long as any two have
// one around them with no more than `slack` more area than the two; then
// merges overlapping ones until none overlap.
void MergeClose(std::vector<SDL_Rect>& rects, long slack);

// Merges overlapping rectangles until none overlap.
void DisjoinRects(std::vector<SDL_Rect>& rects);
