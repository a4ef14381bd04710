// Internal to the platform layer: the SDL objects behind the window layer's
// handles, for the drawing layer. Nothing outside platform/ includes this.
// The window layer (Window.cpp) defines these, except CanvasPictureLost,
// which the drawing layer (Draw.cpp) defines for the window layer to call.
#pragma once

#include <SDL2/SDL.h>

struct TWindow;
struct TCanvas;

SDL_Window* NativeWindow(TWindow* window);
void CanvasRect(TCanvas* canvas, int& x, int& y, int& width, int& height);

// The window lost the picture on its canvas (it was exposed, resized or its
// focus changed): the drawing layer draws the next frame whole.
void CanvasPictureLost();

// Maps an SDL key code to the program's key code (0 when it has none).
int KeyCodeFromSdl(SDL_Keycode key);
