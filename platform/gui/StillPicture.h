// Internal to the drawing layer: the still picture. Tile by tile, it holds
// the canvas as the first Level[t] draws of the frame leave it, where the
// draws among those that touch the tile stayed the same from frame to frame
// (the backdrop, the grid and the blocks that do not move, under whatever
// moves there); 0: the tile is not held. A tile drawn again is put back from
// it and only the later draws that touch it are drawn.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gui/DamageTiles.h"
#include "platform/gui/FrameDraws.h"

namespace drawing {

// The still picture holds no tiles.
void ForgetStill();
// The still picture holds no tiles and has no texture (it goes with the
// renderer).
void DropStillPicture();
// Follows the frame whose tiles' first changes are in the grid, and whose
// first `head` draws are those of the picture before it (`paired`: it has as
// many draws): a tile of the still picture stays held while no draw under its
// level that touches it changes, nor (in lists of other lengths) moves.
void FollowStill(const TDamageGrid& grid, size_t head, bool paired);
// Draws the frame again in the rectangles (canvas pixels, on tiles), with
// the first change of every tile in the grid.
void RenderAgain(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects,
                 const TDamageGrid& grid);

}  // namespace drawing
