// Comparing pictures read back from the canvas, for the drawing tests.
#pragma once

#include <cstring>

#include "platform/core/Picture.h"

// How many pixels of two pictures of one size differ in colour.
inline int DifferingPixels(const TPicture& a, const TPicture& b) {
  int differing = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) != 0) ++differing;
  return differing;
}
