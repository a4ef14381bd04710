// Drawing of the screens: the repaint draws the current screen, then its
// own overlays, then the fade overlay last.
#pragma once

#include <cstdint>
#include <string>

// Draws the screen selected by AppState.
void DrawScreen();
// Black over the whole canvas at alpha ScreenFade / 255.
void DrawFadeOverlay();
// The confirm button (and, with a stage open, the page button) at the
// bottom of the stage window: page 0 on its first page, 1 on its second.
void DrawStageWindowButtons(uint8_t page);

// Tooltips of the main-menu buttons New, Load, Options, About.
extern const std::u16string MainMenuTips[4];
// Tooltips of the options controls: volume knob, music button, block-limit
// toggle, boundary toggle.
extern const std::u16string OptionsTips[4];
