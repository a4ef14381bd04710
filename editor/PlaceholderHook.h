// PLACEHOLDER until the editor's real event hook (OnGuiEvent) exists: it
// keeps the window alive and drawn, nothing more. Replace its installation in
// Startup.cpp by OnGuiEvent and delete this file and PlaceholderHook.cpp.
#pragma once

#include "Window.h"

// Repaints the canvas on every tick (clear colour and the cursor image),
// follows the mouse and ends the program on a close request.
void PlaceholderGuiEvent(const TGuiEvent& event);
