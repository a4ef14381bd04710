// Internal to the platform layer: the SDL objects behind the window layer's
// handles, for the drawing layer. Nothing outside platform/ includes this.
// The window layer (Window.cpp) defines these.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

struct TWindow;
struct TCanvas;

SDL_Window* NativeWindow(TWindow* window);
void CanvasRect(TCanvas* canvas, int& x, int& y, int& width, int& height);

// How often the window lost the picture on its canvas (it was exposed,
// resized or its focus changed) since the program started: once the count
// moved, the drawing layer draws the next frame whole.
uint64_t CanvasPictureLosses();

// Maps an SDL key code to the program's key code (0 when it has none).
int KeyCodeFromSdl(SDL_Keycode key);
