// The images loaded outside the start-up pass: the images of the main menu,
// the stage window and the options screen, and the theme blocks of the
// current stage theme.
#pragma once

#include <cstdint>

#include "editor/ui/Widgets.h"

// Loads the images of screen 1 (main menu), 2 (stage window) or 4 (options)
// into their globals (EditorGlobals.h), replacing what they held; any other
// screen loads nothing. DefaultPreviewImage is loaded only while it is empty.
void LoadScreenImages(uint8_t screen);

// The screen images that the widgets draw for the screens' styles.
TWidgetImages ScreenWidgetImages();

// Loads FIX_01 ... FIX_08 (S, M, L) of a theme (1 FACTORY, 2 REMAINS, any
// other value NATURE) into FixBlockImages, filtered, and sets LoadedFixTheme
// to the value given. Leaves the default image options at none.
void LoadThemeBlockImages(uint8_t theme);

// Called on screen changes; it has nothing to do.
void OnScreenChange(uint8_t flag);
