// The list of every picture the art generator draws: its embedded name, its
// size in pixels and, for animation strips, the size and number of its cells.
#pragma once

#include <cstddef>
#include <span>

struct TPictureSpec {
  const char* Name;  // embedded name with backslash separators
  int Width;
  int Height;
  int CellWidth;   // 0 for a single picture
  int CellHeight;  // 0 for a single picture
  int Cells;       // number of cells the loaders cut, row by row; 0 for a single picture
};

std::span<const TPictureSpec> PictureInventory();
