// Internal to the drawing layer: which parts of the canvas a frame must draw
// again. The canvas is cut into square tiles; each tile keeps the index of
// the first draw of the frame that changed there, so that what lies below
// that draw can be taken from a kept picture, tile by tile.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

constexpr int kDamageTile = 16;  // pixels
// The first change of a tile where nothing changed.
constexpr uint32_t kUnchangedTile = UINT32_MAX;

struct TDamageGrid {
  int Columns = 0, Rows = 0;
  std::vector<uint32_t> First;  // per tile, row by row: the first changed draw, or kUnchangedTile

  // All tiles unchanged, for a canvas of the size given (pixels).
  void Reset(int width, int height);
  // The draw `index` changed in the box (canvas pixels, empty: nowhere).
  void Mark(const SDL_Rect& box, uint32_t index);
  bool Marked(int column, int row) const { return At(column, row) != kUnchangedTile; }
  uint32_t At(int column, int row) const {
    return First[static_cast<size_t>(row) * static_cast<size_t>(Columns) +
                 static_cast<size_t>(column)];
  }
  size_t MarkedCount() const;
};

// Rectangles (in tiles) that cover every marked tile and no two of which
// overlap. Changes far apart stay apart; two rectangles are drawn as the one
// around them only where that has no more tiles than the two.
std::vector<SDL_Rect> DamagedTileRects(const TDamageGrid& grid);

// Merges overlapping rectangles until none overlap.
void DisjoinRects(std::vector<SDL_Rect>& rects);

// Cuts the rectangle (in tiles) into rectangles whose tiles all have one value
// of `key` (per tile, row by row over `columns` columns), each with that value.
struct TKeyedRect {
  SDL_Rect Rect;
  uint64_t Key;
};
void SplitByKey(const SDL_Rect& rect, int columns, const std::vector<uint64_t>& key,
                std::vector<TKeyedRect>& out);
