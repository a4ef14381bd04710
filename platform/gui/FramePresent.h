// Internal to the drawing layer: presenting the frame. Where the renderer can
// present part of a back buffer that keeps its pixels (PartialPresent.h),
// only the rectangles drawn again are shown; elsewhere the whole frame is.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

struct TPartialPresent;

namespace drawing {

struct TPresents {
  // Presents rectangles of a back buffer that keeps its pixels, when the
  // renderer can.
  TPartialPresent* Presenter = nullptr;
  bool PartialPresent = true;   // SetPartialPresent
  bool ScrambleBack = false;    // SetBackBufferScrambling
  bool Unpresented = false;     // the back buffer holds pixels not presented yet
  std::vector<SDL_Rect> Shows;  // what to present (window pixels), with a presenter
  uint64_t Count = 0;           // frames presented
};

inline TPresents& Presents() {
  static TPresents presents;
  return presents;
}

// The presenter of rectangles when it is to be used, else null.
TPartialPresent* Presenter();
// The next present shows the whole window.
void ShowWhole();
// The next present shows the rectangles (canvas pixels) too.
void ShowAgain(const std::vector<SDL_Rect>& rects);
// Presents what was drawn since the last present.
void PresentFrame();

}  // namespace drawing
