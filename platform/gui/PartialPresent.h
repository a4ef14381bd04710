// Internal to the platform layer: presenting only some rectangles of the
// back buffer of an OpenGL renderer on an X11 window, where the GL
// implementation offers a copy of part of the back buffer to the window
// (GLX_MESA_copy_sub_buffer). The back buffer then keeps its pixels from
// frame to frame, as nothing is swapped.
#pragma once

#include <SDL2/SDL.h>

struct TPartialPresent;

// Null when the window or its renderer cannot present in part. Call right
// after the renderer is created, while its context is current.
TPartialPresent* OpenPartialPresent(SDL_Window* window, SDL_Renderer* renderer);
void ClosePartialPresent(TPartialPresent* present);
// Shows the rectangles (window pixels, y down) of the back buffer in the
// window; the renderer's queued work is sent first.
void PresentRects(TPartialPresent* present, const SDL_Rect* rects, int count);
// Reads the rectangle (window pixels) of what the window system shows of the
// window into `rgba` (4 bytes a pixel, rows of rect.w pixels); false where it
// cannot (not X11). For tests of what reaches the screen.
bool ReadWindowPixels(SDL_Window* window, const SDL_Rect& rect, uint8_t* rgba);
