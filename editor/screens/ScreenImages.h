// The images loaded outside the start-up pass: the images of the main menu,
// the stage window and the options screen, and the theme blocks of the
// current stage theme.
#pragma once

#include <cstdint>

#include "editor/core/EditorState.h"  // STATE_*
#include "editor/ui/Widgets.h"
#include "platform/core/Image.h"

// --- Screen images (loaded by LoadScreenImages) -------------
struct TScreenImages {
  // Main menu.
  ImageRef MainMenuImage;    // GFX\Main\MainMenu.png, the full-screen background
  ImageRef LabelShapeImage;  // GFX\Main\Shape_Label.png
  // Stage window (its DefaultPreviewImage lives in StageState.h). The option
  // strips hold element 0 the small strip, element 1 the large strip.
  ImageRef OptionSizeImages[2];                      // Option_Size01/02, 3 cells each
  ImageRef OptionBackImages[2];                      // Option_Back01/02, 3 cells each
  ImageRef ButtonCreateImage, ButtonCreateMidImage;  // border style 20
  ImageRef Border03Image, Border03BevelImage, Border03BevelMImage;  // border style 21
  ImageRef StringSizeImage, StringBackgroundImage, StringMusicImage, StringNameImage,
      StringCommentImage, StringPreviewImage;
  ImageRef MenuLabelOKImage;  // GFX\Menu\Label_OK.png
  ImageRef LabelNextImage, LabelSwitchImage, LabelPreviewImage, LabelPreviewEnImage,
      LabelPreviewDisImage, LabelPreviewLoadImage, LabelEnterImage;
  // Options screen.
  ImageRef MiscGearImage, MiscOptVolumeImage;
  ImageRef ButtonOptApplyImage, ButtonOptApplyMidImage;  // border style 22
  ImageRef ButtonOptVolumeImage;                         // the knob, 2 cells
  ImageRef WindowOptionsTitleImage, LabelApplyImage, StringAudioImage, StringEditorImage;
  // The music, block-limit and boundary switches, 2 cells each.
  ImageRef ButtonOptMusicImage, ButtonOptEditorModeImage, ButtonOptObjectPlaceImage;
};
extern TScreenImages ScreenImg;

// Loads the images of screen STATE_MAINMENU, STATE_STAGEWINDOW or
// STATE_OPTIONS into ScreenImg, replacing what they held; any other screen
// loads nothing. DefaultPreviewImage is loaded only while it is empty.
void LoadScreenImages(uint8_t screen);

// The screen images that the widgets draw for the screens' styles.
TWidgetImages ScreenWidgetImages();

// Loads FIX_01 ... FIX_08 (S, M, L) of a theme (1 FACTORY, 2 REMAINS, any
// other value NATURE) into BlockImages.FixBlockImages, filtered, and sets
// BlockImages.LoadedFixTheme to the value given. Leaves the default image options at none.
void LoadThemeBlockImages(uint8_t theme);

// Called on screen changes; it has nothing to do.
void OnScreenChange(uint8_t flag);
