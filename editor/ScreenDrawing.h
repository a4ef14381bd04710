// Drawing of the screens: the repaint draws the current screen, then its
// own overlays, then the fade overlay last.
#pragma once

// Draws the screen selected by AppState.
void DrawScreen();
// Black over the whole canvas at alpha ScreenFade / 255.
void DrawFadeOverlay();
