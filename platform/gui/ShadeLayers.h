// Internal to the drawing layer: a large batch of shade rectangles (the stage
// view's grid is one) that comes again unchanged is drawn from pictures of
// it: on accelerated renderers each rectangle costs about as much as a whole
// picture. A shade draw multiplies every pixel it covers by its colour, so a
// pixel covered k times by the batch is multiplied k times, in any order; the
// pictures are layers, the j-th holding the colour where the batch covers a
// pixel at least j times and white (which leaves a pixel as it is)
// elsewhere. The wide rectangles and the tall ones (the lines across and
// down) make layers of their own, so that each layer is drawn only in strips
// along its lines, not over its whole area.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace drawing {

struct TShadeLayer {
  SDL_Texture* Texture = nullptr;
  SDL_Rect Where{0, 0, 0, 0};
  // The parts of it that hold the colour anywhere (canvas pixels): only
  // those are drawn.
  std::vector<SDL_Rect> Strips;
};

struct TShadeCache {
  // The batch last seen: its rectangles, colour and clip rectangle.
  std::vector<SDL_FRect> Rects;
  uint8_t Red = 0, Green = 0, Blue = 0;
  SDL_Rect Clip{0, 0, 0, 0};
  bool Built = false;   // Layers hold it
  bool Failed = false;  // it cannot be drawn from pictures
  std::vector<TShadeLayer> Layers;
  void Release() {
    for (TShadeLayer& l : Layers)
      if (l.Texture) SDL_DestroyTexture(l.Texture);
    Layers.clear();
    Built = Failed = false;
  }
};

// Draws the batch of filled rectangles waiting to go to the renderer (all of
// the colour and blend given) from the layers of the batch seen before
// (building them the second time it is seen); false when they are to go to
// the renderer as they are.
bool DrawCachedShade(TShadeCache& cache, const std::vector<SDL_FRect>& batch, uint8_t red,
                     uint8_t green, uint8_t blue, SDL_BlendMode blend);

}  // namespace drawing
