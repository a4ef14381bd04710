// The editor's interface images: one field of EditorImg per embedded picture, named after
// its file: the file name without folder, underscores and extension, followed
// by "Image" (GFX\Menu\Window_CreateStage_Top.png is
// WindowCreateStageTopImage). The one file name used in two folders,
// Label_OK.png, takes the folder too (MenuLabelOKImage, EditorLabelOKImage).
//
// Start-up (LoadStartupImages) loads the images below and the block images of
// stage/BlockGraphics.h. The screen images that LoadScreenImages loads are
// declared in editor/screens/ScreenImages.h, the preview pictures in stage/StageState.h.
#pragma once

#include <string>

#include "platform/core/Image.h"
#include "stage/BlockCatalogue.h"

struct TEditorImages {
  // --- Loaded at start-up: animation strips -----------------------------------------
  ImageRef Selection01Image;        // 4 cells of 8x8: border style 1 corners
  ImageRef MessageBoxImage;         // 4 cells of 8x8: panel style 100 corners
  ImageRef WindowCreateStageImage;  // 4 cells of 16x16: panel style 1 corners
  ImageRef WindowShadow01Image;     // 4 cells of 16x16
  ImageRef WindowShadow02Image;     // 4 cells of 16x16
  ImageRef Border01Image;           // 4 cells of 8x8
  ImageRef Border02Image;           // 4 cells of 10x10
  ImageRef Border10Image;           // 4 cells of 20x20
  ImageRef DonateUSDImage;          // 2 cells of 96x28, handle (48, 0)
  ImageRef DonateEURImage;          // 2 cells of 96x28, handle (48, 0)
  ImageRef ButtonNewImage;          // 2 cells of 256x94, centred
  ImageRef ButtonLoadImage;         // 2 cells of 256x94, centred
  ImageRef ButtonOptionsImage;      // 2 cells of 110x90, centred
  ImageRef ButtonAboutImage;        // 2 cells of 68x70, centred
  ImageRef MiscSwitcherImage;       // 5 cells of 114x42, handle (114, 21)
  ImageRef ScrollbarImage;          // 2 cells of 12x6
  ImageRef ButtonSize01Image;       // 2 cells of 56x70, centred
  ImageRef MiscHelpBorderImage;     // 4 cells of 12x12
  ImageRef ButtonChangeSizeImage;   // 2 cells of 44x40, centred
  ImageRef ButtonFlipImage;         // 2 cells of 60x30, centred
  ImageRef MiscSizesImage;          // 3 cells of 34x16, centred
  ImageRef SpawnPointImage;         // 4 cells of 28x28, centred
  ImageRef SpawnPointMenuImage;     // 4 cells of 64x32
  ImageRef MiscIconsImage;          // 4 cells of 24x24
  ImageRef MiscPickerTitleImage;    // 4 cells of 76x22
  ImageRef KeyMouseImage;           // 2 cells of 40x52, centred

  // --- Loaded at start-up: single images ------------------------------------------------
  ImageRef Logo01Image;
  ImageRef Selection01ArrowImage;  // handle (18, 10)
  ImageRef CursorImage;            // the editor's mouse cursor, handle (4, 4)
  ImageRef MessageBox01Image, MessageBox02Image;
  ImageRef WindowCreateStageTopImage, WindowCreateStageBottomImage, WindowCreateStageLeftImage,
      WindowCreateStageRightImage;
  ImageRef WindowOptionsTop01Image, WindowOptionsTop02Image, WindowOptionsTop03Image,
      WindowOptionsTop04Image, WindowOptionsTop05Image;
  ImageRef WindowOptionsSideImage, WindowOptionsEdgeImage;
  ImageRef WindowShadow01MidImage, WindowShadow02EdgeImage, WindowShadow02MidImage;
  ImageRef Border10TopImage, Border10BottomImage, Border10LeftImage, Border10RightImage;
  ImageRef LabelAboutImage;
  ImageRef MenuEditorTopLeftImage, MenuEditorTopRightImage, MenuEditorBottomLeftImage,
      MenuEditorBottomRightImage, MenuEditorLeftImage, MenuEditorRightImage, MenuEditorTopImage,
      MenuEditorBottomImage;
  ImageRef MenuBlackImage, MenuBlue01Image, MenuBlue02Image;
  ImageRef MiscSwitcherBGImage, ScrollbarMidImage, LabelEditorHelpImage, RemainingImage,
      MiscLimitImage, MiscDiskImage, LabelKeyDisplayHelpImage, LabelKeyQuickSaveImage;
  ImageRef MessageBoxButton01Image, MessageBoxButton01MidImage, MessageBoxButton02Image,
      MessageBoxButton02MidImage;
  ImageRef ButtonBack02Image, ButtonBack01Image, MiscEdgeImage, MiscDotImage;
  // Centred.
  ImageRef ShadowBigImage, ShadowSmallImage, ShadowRoundImage, ButtonMini01Image, MiscButton01Image,
      EditorLabelOKImage, LabelStageOptImage, LabelEditorOptImage, MiscZoomInImage,
      MiscZoomOutImage, SelectionSizeImage, SelectionFlipImage, InvalidCrossImage;
  ImageRef GlowNewImage, GlowLoadImage, GlowOptionsImage, GlowAboutImage, IconNewImage,
      IconLoadImage, IconOptionsImage;
  ImageRef SpawnPointGlowImage;  // centred
  ImageRef PlaceArrowImage;      // handle (0, 9)

  // Block pictures of the stage view and the shelf besides the block arrays.
  ImageRef Gimmick03PImage;     // GIMMICK_03P.png, centred
  ImageRef Gimmick07AnimImage;  // GIMMICK_07Anim.png
  // By GIMMICK row, for the gimmicks with a shelf picture of their own
  // (GIMMICK_01.png and GIMMICK_02.png for the two platforms, one image each).
  ImageArray GimmickShelfImages[GIMMICK_ROWS];

  // Key images (no load options).
  ImageRef KeyTabImage, KeyF1Image, KeySaveImage;  // top-left
  ImageRef KeyF3Image, KeyF4Image, KeyEscImage, KeyPlusImage, KeyMinusImage, KeyBigShiftImage,
      KeyBigTabImage;  // centred
  ImageRef KeyHelpF1Image, KeyHelpF2Image, KeyHelpTABImage, KeyHelpWSADImage, KeyHelpZoomImage,
      KeyHelpEscImage, KeyHelpQuickSaveImage, KeyHelpMouseRightImage, KeyHelpGImage,
      KeyHelpPImage;  // centred
};
extern TEditorImages EditorImg;

// Loads the images of start-up, in the order and with the options, cells and
// handles the editor relies on: the interface images (with the default
// options mask and filtered), then the block images of stage/BlockGraphics.h
// and the pictures above (default options filtered), then the key images
// (default options none). Leaves the default options at none.
//
// Every picture is checked: false, with `error` naming the first embedded
// file that is missing, cannot be decoded or does not have the size the
// drawing code relies on. The images loaded before it stay loaded.
bool LoadStartupImages(std::string* error);
