// Internal to the platform layer: the SDL objects behind the window layer's
// handles, for the drawing layer. Nothing outside platform/ includes this.
#pragma once

#include <SDL2/SDL.h>

#include "platform/Window.h"

SDL_Window* NativeWindow(TWindow* window);
void CanvasRect(TCanvas* canvas, int& x, int& y, int& width, int& height);

// Maps an SDL key code to the program's key code (0 when it has none).
int KeyCodeFromSdl(SDL_Keycode key);
