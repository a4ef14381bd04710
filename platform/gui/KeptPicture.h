// Internal to the drawing layer: on accelerated renderers the back buffer is
// undefined after a present, so the picture on the screen is kept in a
// texture, read back where it was drawn again and put back under the next
// frame.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace drawing {

struct TKeptPicture {
  SDL_Texture* Texture = nullptr;
  bool Valid = false;             // Texture holds the picture
  bool BackHoldsPicture = false;  // the back buffer holds the picture
  std::vector<uint8_t> ReadBack;
};

inline TKeptPicture& Kept() {
  static TKeptPicture kept;
  return kept;
}

// A texture of the canvas's size for a copy of the picture, unblended and
// unfiltered; null when none can be made.
SDL_Texture* CreateCanvasCopyTexture();
// Copies the rectangle (canvas pixels) of the back buffer to the same place
// in `texture`, through `scratch`; false when it could not be read or
// written.
bool CopyBackBuffer(SDL_Texture* texture, const SDL_Rect& rect, std::vector<uint8_t>& scratch);

// Reads the rectangles (canvas pixels) of the back buffer into the kept
// picture; without it the picture is no longer kept.
void KeepPicture(const std::vector<SDL_Rect>& rects);
// Puts the kept picture back on the back buffer.
void RestorePicture();
// Drops the kept picture (whose texture goes with the renderer).
void ForgetKeptPicture();

}  // namespace drawing
