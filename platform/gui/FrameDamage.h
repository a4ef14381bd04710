// Internal to the drawing layer: which rectangles of the canvas a frame must
// draw again over the picture of the frame before. Every tile that a
// changed, added or dropped draw touches, in either frame, is marked with the
// first such draw; the marked tiles make the rectangles.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <vector>

#include "platform/gui/DamageTiles.h"
#include "platform/gui/FrameDraws.h"

namespace drawing {

// The rectangles to draw again (canvas pixels, on whole tiles, not
// overlapping) for the frame `now` over the picture of `before`, with the
// first changed draw of every tile in `grid`; false when the frame is better
// drawn whole. `same`: how many draws at the start are alike.
bool DamagedRects(const std::vector<TFrameDraw>& before, const std::vector<TFrameDraw>& now,
                  TDamageGrid& grid, std::vector<SDL_Rect>& rects, size_t& same);

}  // namespace drawing
