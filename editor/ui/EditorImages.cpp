/*
 * Loads every picture the editor needs at start-up from files embedded in the program, checks each
 * against the size the drawing code relies on, and stores it into EditorImg or BlockImages.
 * LoadStartupImages runs three passes in a fixed order, each under its own ImageDefaultFlags: the
 * interface table, the block and gimmick pictures described by the block catalogue, then the key
 * table. Every picture goes through LoadChecked, which finds the embedded file, checks its pixel
 * size and sets its handle. The first failure stops all loading and leaves a message in *error,
 * while images stored before it stay in place.
 */
#include "editor/ui/EditorImages.h"

#include <cstring>

#include "platform/core/EmbeddedFiles.h"
#include "stage/BlockCatalogue.h"
#include "stage/BlockGraphics.h"

// The single holder of interface, key and gimmick-part images. LoadStartupImages fills its
// ImageRef fields, and the shelf and stage view draw from them afterwards.
TEditorImages EditorImg;

namespace {

// A handle request. LoadChecked centres the image when X is negative and otherwise sets (X, Y) as
// the handle, so Y is only read when X is non-negative.
struct THandle {
  int X, Y;  // kCentred: half the frame
};
// Draws from the picture's top-left corner.
constexpr THandle kTopLeft{0, 0};
// Asks for MidHandleImage rather than a fixed point.
constexpr THandle kCentred{-1, -1};

// One picture of start-up: its file, where it goes, how it is loaded (cells
// only for animation strips) and the size the drawing code relies on.
struct TImageLoad {
  const char* Name;
  // Where the loaded image goes. LoadList writes it only after the picture has loaded and passed
  // its size check.
  ImageRef* Target;
  int Options;  // explicit options, or IMAGE_DEFAULT
  // A non-zero Cells loads an animation strip cut into CellWidth x CellHeight frames. Zero loads
  // one plain image, and the cell sizes are then unused.
  int CellWidth, CellHeight, Cells;
  THandle Handle;
  // The size of the whole picture in the file, not of one cell. Button_New has two 256 x 94 cells
  // side by side, so 512 x 94; Misc_Sizes stacks three 34 x 16 cells, so 34 x 48.
  int PictureWidth, PictureHeight;
};

// Interface images, loaded while the default options are mask and filtered.
const TImageLoad kInterfaceImages[] = {
    {"GFX\\Menu\\Selection01.png", &EditorImg.Selection01Image, IMAGE_MIPMAPPED, 8, 8, 4, kTopLeft,
     16, 16},
    {"GFX\\Main\\MessageBox.png", &EditorImg.MessageBoxImage, IMAGE_FILTERED, 8, 8, 4, kTopLeft, 16,
     16},
    {"GFX\\Menu\\Window_CreateStage.png", &EditorImg.WindowCreateStageImage, IMAGE_MIPMAPPED, 16,
     16, 4, kTopLeft, 32, 32},
    {"GFX\\Menu\\Window_Shadow01.png", &EditorImg.WindowShadow01Image, IMAGE_MIPMAPPED, 16, 16, 4,
     kTopLeft, 32, 32},
    {"GFX\\Menu\\Window_Shadow02.png", &EditorImg.WindowShadow02Image, IMAGE_MIPMAPPED, 16, 16, 4,
     kTopLeft, 32, 32},
    {"GFX\\Menu\\Border01.png", &EditorImg.Border01Image, IMAGE_MIPMAPPED, 8, 8, 4, kTopLeft, 16,
     16},
    {"GFX\\Menu\\Border02.png", &EditorImg.Border02Image, IMAGE_MIPMAPPED, 10, 10, 4, kTopLeft, 20,
     20},
    {"GFX\\Menu\\Border10.png", &EditorImg.Border10Image, IMAGE_MIPMAPPED, 20, 20, 4, kTopLeft, 40,
     40},
    {"GFX\\About\\Donate_USD.png",
     &EditorImg.DonateUSDImage,
     IMAGE_MIPMAPPED,
     96,
     28,
     2,
     {48, 0},
     96,
     56},
    {"GFX\\About\\Donate_EUR.png",
     &EditorImg.DonateEURImage,
     IMAGE_MIPMAPPED,
     96,
     28,
     2,
     {48, 0},
     96,
     56},
    {"GFX\\Main\\Button_New.png", &EditorImg.ButtonNewImage, IMAGE_FILTERED | IMAGE_MIPMAPPED, 256,
     94, 2, kCentred, 512, 94},
    {"GFX\\Main\\Button_Load.png", &EditorImg.ButtonLoadImage, IMAGE_FILTERED | IMAGE_MIPMAPPED,
     256, 94, 2, kCentred, 512, 94},
    {"GFX\\Main\\Button_Options.png", &EditorImg.ButtonOptionsImage,
     IMAGE_FILTERED | IMAGE_MIPMAPPED, 110, 90, 2, kCentred, 220, 90},
    {"GFX\\Main\\Button_About.png", &EditorImg.ButtonAboutImage, IMAGE_FILTERED | IMAGE_MIPMAPPED,
     68, 70, 2, kCentred, 136, 70},
    {"GFX\\Editor\\Misc_Switcher.png",
     &EditorImg.MiscSwitcherImage,
     IMAGE_FILTERED | IMAGE_MIPMAPPED,
     114,
     42,
     5,
     {114, 21},
     570,
     42},
    {"GFX\\Editor\\Scrollbar.png", &EditorImg.ScrollbarImage, IMAGE_MIPMAPPED, 12, 6, 2, kTopLeft,
     12, 12},
    {"GFX\\Editor\\Button_Size01.png", &EditorImg.ButtonSize01Image, IMAGE_MIPMAPPED, 56, 70, 2,
     kCentred, 112, 70},
    {"GFX\\Editor\\Misc_HelpBorder.png", &EditorImg.MiscHelpBorderImage, IMAGE_MIPMAPPED, 12, 12, 4,
     kTopLeft, 24, 24},
    {"GFX\\Editor\\Button_ChangeSize.png", &EditorImg.ButtonChangeSizeImage, IMAGE_MIPMAPPED, 44,
     40, 2, kCentred, 88, 40},
    {"GFX\\Editor\\Button_Flip.png", &EditorImg.ButtonFlipImage, IMAGE_MIPMAPPED, 60, 30, 2,
     kCentred, 120, 30},
    {"GFX\\Editor\\Misc_Sizes.png", &EditorImg.MiscSizesImage, IMAGE_MIPMAPPED, 34, 16, 3, kCentred,
     34, 48},
    {"GFX\\Editor\\SpawnPoint.png", &EditorImg.SpawnPointImage, IMAGE_FILTERED, 28, 28, 4, kCentred,
     112, 28},
    {"GFX\\Editor\\SpawnPoint_Menu.png", &EditorImg.SpawnPointMenuImage, IMAGE_MIPMAPPED, 64, 32, 4,
     kTopLeft, 64, 128},
    {"GFX\\Editor\\Misc_Icons.png", &EditorImg.MiscIconsImage, IMAGE_MIPMAPPED, 24, 24, 4, kTopLeft,
     96, 24},
    {"GFX\\Editor\\Misc_PickerTitle.png", &EditorImg.MiscPickerTitleImage, IMAGE_MIPMAPPED, 76, 22,
     4, kTopLeft, 304, 22},
    {"GFX\\Editor\\Key_Mouse.png", &EditorImg.KeyMouseImage, IMAGE_NONE, 40, 52, 2, kCentred, 80,
     52},
    {"GFX\\Logo01.png", &EditorImg.Logo01Image, IMAGE_DEFAULT, 0, 0, 0, kTopLeft, 224, 106},
    {"GFX\\Menu\\Selection01_Arrow.png",
     &EditorImg.Selection01ArrowImage,
     IMAGE_MIPMAPPED,
     0,
     0,
     0,
     {18, 10},
     18,
     20},
    {"GFX\\Cursor.png", &EditorImg.CursorImage, IMAGE_MIPMAPPED, 0, 0, 0, {4, 4}, 38, 38},
    {"GFX\\Main\\MessageBox01.png", &EditorImg.MessageBox01Image, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 8, 1},
    {"GFX\\Main\\MessageBox02.png", &EditorImg.MessageBox02Image, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 8, 1},
    {"GFX\\Menu\\Window_CreateStage_Top.png", &EditorImg.WindowCreateStageTopImage, IMAGE_MIPMAPPED,
     0, 0, 0, kTopLeft, 1, 16},
    {"GFX\\Menu\\Window_CreateStage_Bottom.png", &EditorImg.WindowCreateStageBottomImage,
     IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 1, 16},
    {"GFX\\Menu\\Window_CreateStage_Left.png", &EditorImg.WindowCreateStageLeftImage,
     IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 16, 1},
    {"GFX\\Menu\\Window_CreateStage_Right.png", &EditorImg.WindowCreateStageRightImage,
     IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 16, 1},
    {"GFX\\Menu\\Window_Options_Top01.png", &EditorImg.WindowOptionsTop01Image, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 26, 76},
    {"GFX\\Menu\\Window_Options_Top02.png", &EditorImg.WindowOptionsTop02Image, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 1, 76},
    {"GFX\\Menu\\Window_Options_Top03.png", &EditorImg.WindowOptionsTop03Image, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 50, 76},
    {"GFX\\Menu\\Window_Options_Top04.png", &EditorImg.WindowOptionsTop04Image, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 1, 76},
    {"GFX\\Menu\\Window_Options_Top05.png", &EditorImg.WindowOptionsTop05Image, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 12, 76},
    {"GFX\\Menu\\Window_Options_Side.png", &EditorImg.WindowOptionsSideImage, IMAGE_MIPMAPPED, 0, 0,
     0, kTopLeft, 6, 1},
    {"GFX\\Menu\\Window_Options_Edge.png", &EditorImg.WindowOptionsEdgeImage, IMAGE_MIPMAPPED, 0, 0,
     0, kTopLeft, 14, 14},
    {"GFX\\Menu\\Window_Shadow01_Mid.png", &EditorImg.WindowShadow01MidImage, IMAGE_MIPMAPPED, 0, 0,
     0, kTopLeft, 1, 16},
    {"GFX\\Menu\\Window_Shadow02_Edge.png", &EditorImg.WindowShadow02EdgeImage, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 32, 32},
    {"GFX\\Menu\\Window_Shadow02_Mid.png", &EditorImg.WindowShadow02MidImage, IMAGE_MIPMAPPED, 0, 0,
     0, kTopLeft, 1, 16},
    {"GFX\\Menu\\Border10_Top.png", &EditorImg.Border10TopImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft,
     1, 20},
    {"GFX\\Menu\\Border10_Bottom.png", &EditorImg.Border10BottomImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 1, 20},
    {"GFX\\Menu\\Border10_Left.png", &EditorImg.Border10LeftImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 20, 1},
    {"GFX\\Menu\\Border10_Right.png", &EditorImg.Border10RightImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 20, 1},
    {"GFX\\About\\Label_About.png", &EditorImg.LabelAboutImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft,
     118, 28},
    {"GFX\\Editor\\Menu_Editor_TopLeft.png", &EditorImg.MenuEditorTopLeftImage, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 16, 16},
    {"GFX\\Editor\\Menu_Editor_TopRight.png", &EditorImg.MenuEditorTopRightImage, IMAGE_MIPMAPPED,
     0, 0, 0, kTopLeft, 32, 16},
    {"GFX\\Editor\\Menu_Editor_BottomLeft.png", &EditorImg.MenuEditorBottomLeftImage,
     IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 16, 16},
    {"GFX\\Editor\\Menu_Editor_BottomRight.png", &EditorImg.MenuEditorBottomRightImage,
     IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 154, 44},
    {"GFX\\Editor\\Menu_Editor_Left.png", &EditorImg.MenuEditorLeftImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 14, 1},
    {"GFX\\Editor\\Menu_Editor_Right.png", &EditorImg.MenuEditorRightImage, IMAGE_MIPMAPPED, 0, 0,
     0, kTopLeft, 30, 1},
    {"GFX\\Editor\\Menu_Editor_Top.png", &EditorImg.MenuEditorTopImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 1, 12},
    {"GFX\\Editor\\Menu_Editor_Bottom.png", &EditorImg.MenuEditorBottomImage, IMAGE_MIPMAPPED, 0, 0,
     0, kTopLeft, 1, 12},
    {"GFX\\Editor\\Menu_Black.png", &EditorImg.MenuBlackImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft,
     186, 480},
    {"GFX\\Editor\\Menu_Blue01.png", &EditorImg.MenuBlue01Image, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft,
     90, 94},
    {"GFX\\Editor\\Menu_Blue02.png", &EditorImg.MenuBlue02Image, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft,
     90, 55},
    {"GFX\\Editor\\Misc_SwitcherBG.png", &EditorImg.MiscSwitcherBGImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 120, 45},
    {"GFX\\Editor\\Scrollbar_Mid.png", &EditorImg.ScrollbarMidImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 12, 1},
    {"GFX\\Editor\\Label_EditorHelp.png", &EditorImg.LabelEditorHelpImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 220, 28},
    {"GFX\\Editor\\Remaining.png", &EditorImg.RemainingImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft,
     180, 22},
    {"GFX\\Editor\\Misc_Limit.png", &EditorImg.MiscLimitImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft,
     86, 42},
    {"GFX\\Editor\\Misc_Disk.png", &EditorImg.MiscDiskImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 22,
     24},
    {"GFX\\Editor\\Label_Key_DisplayHelp.png", &EditorImg.LabelKeyDisplayHelpImage, IMAGE_MIPMAPPED,
     0, 0, 0, kTopLeft, 72, 14},
    {"GFX\\Editor\\Label_Key_QuickSave.png", &EditorImg.LabelKeyQuickSaveImage, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 66, 12},
    {"GFX\\Main\\MessageBox_Button01.png", &EditorImg.MessageBoxButton01Image, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 16, 32},
    {"GFX\\Main\\MessageBox_Button01Mid.png", &EditorImg.MessageBoxButton01MidImage,
     IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 1, 32},
    {"GFX\\Main\\MessageBox_Button02.png", &EditorImg.MessageBoxButton02Image, IMAGE_MIPMAPPED, 0,
     0, 0, kTopLeft, 20, 40},
    {"GFX\\Main\\MessageBox_Button02Mid.png", &EditorImg.MessageBoxButton02MidImage,
     IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 1, 40},
    {"GFX\\Editor\\Button_Back02.png", &EditorImg.ButtonBack02Image, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 48, 76},
    {"GFX\\Editor\\Button_Back01.png", &EditorImg.ButtonBack01Image, IMAGE_MIPMAPPED, 0, 0, 0,
     kTopLeft, 130, 80},
    {"GFX\\Editor\\Misc_Edge.png", &EditorImg.MiscEdgeImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 24,
     54},
    {"GFX\\Editor\\Misc_Dot.png", &EditorImg.MiscDotImage, IMAGE_MIPMAPPED, 0, 0, 0, kTopLeft, 24,
     24},
    {"GFX\\Main\\Shadow_Big.png", &EditorImg.ShadowBigImage, IMAGE_MIPMAPPED, 0, 0, 0, kCentred,
     260, 100},
    {"GFX\\Main\\Shadow_Small.png", &EditorImg.ShadowSmallImage, IMAGE_MIPMAPPED, 0, 0, 0, kCentred,
     114, 94},
    {"GFX\\Main\\Shadow_Round.png", &EditorImg.ShadowRoundImage, IMAGE_MIPMAPPED, 0, 0, 0, kCentred,
     72, 76},
    {"GFX\\Editor\\Button_Mini01.png", &EditorImg.ButtonMini01Image, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 52, 26},
    {"GFX\\Editor\\Misc_Button01.png", &EditorImg.MiscButton01Image, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 44, 58},
    {"GFX\\Editor\\Label_OK.png", &EditorImg.EditorLabelOKImage, IMAGE_MIPMAPPED, 0, 0, 0, kCentred,
     34, 22},
    {"GFX\\Editor\\Label_StageOpt.png", &EditorImg.LabelStageOptImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 52, 26},
    {"GFX\\Editor\\Label_EditorOpt.png", &EditorImg.LabelEditorOptImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 52, 26},
    {"GFX\\Editor\\Misc_ZoomIn.png", &EditorImg.MiscZoomInImage, IMAGE_MIPMAPPED, 0, 0, 0, kCentred,
     48, 30},
    {"GFX\\Editor\\Misc_ZoomOut.png", &EditorImg.MiscZoomOutImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 50, 30},
    {"GFX\\Editor\\Selection_Size.png", &EditorImg.SelectionSizeImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 36, 32},
    {"GFX\\Editor\\Selection_Flip.png", &EditorImg.SelectionFlipImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 56, 26},
    {"GFX\\Editor\\InvalidCross.png", &EditorImg.InvalidCrossImage, IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 64, 64},
    {"GFX\\Main\\Glow_New.png", &EditorImg.GlowNewImage, IMAGE_FILTERED | IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 270, 110},
    {"GFX\\Main\\Glow_Load.png", &EditorImg.GlowLoadImage, IMAGE_FILTERED | IMAGE_MIPMAPPED, 0, 0,
     0, kCentred, 270, 110},
    {"GFX\\Main\\Glow_Options.png", &EditorImg.GlowOptionsImage, IMAGE_FILTERED | IMAGE_MIPMAPPED,
     0, 0, 0, kCentred, 122, 102},
    {"GFX\\Main\\Glow_About.png", &EditorImg.GlowAboutImage, IMAGE_FILTERED | IMAGE_MIPMAPPED, 0, 0,
     0, kCentred, 79, 83},
    {"GFX\\Main\\Icon_New.png", &EditorImg.IconNewImage, IMAGE_FILTERED | IMAGE_MIPMAPPED, 0, 0, 0,
     kCentred, 54, 54},
    {"GFX\\Main\\Icon_Load.png", &EditorImg.IconLoadImage, IMAGE_FILTERED | IMAGE_MIPMAPPED, 0, 0,
     0, kCentred, 54, 54},
    {"GFX\\Main\\Icon_Options.png", &EditorImg.IconOptionsImage, IMAGE_FILTERED | IMAGE_MIPMAPPED,
     0, 0, 0, kCentred, 54, 54},
    {"GFX\\Editor\\SpawnPoint_Glow.png", &EditorImg.SpawnPointGlowImage, IMAGE_FILTERED, 0, 0, 0,
     kCentred, 32, 32},
    {"GFX\\Editor\\PlaceArrow.png",
     &EditorImg.PlaceArrowImage,
     IMAGE_FILTERED,
     0,
     0,
     0,
     {0, 9},
     14,
     18},
};

// Key images, loaded while the default options are none.
const TImageLoad kKeyImages[] = {
    {"GFX\\Editor\\Key_Tab.png", &EditorImg.KeyTabImage, IMAGE_DEFAULT, 0, 0, 0, kTopLeft, 30, 18},
    {"GFX\\Editor\\Key_F1.png", &EditorImg.KeyF1Image, IMAGE_DEFAULT, 0, 0, 0, kTopLeft, 22, 22},
    {"GFX\\Editor\\Key_Save.png", &EditorImg.KeySaveImage, IMAGE_DEFAULT, 0, 0, 0, kTopLeft, 54,
     14},
    {"GFX\\Editor\\Key_F3.png", &EditorImg.KeyF3Image, IMAGE_DEFAULT, 0, 0, 0, kCentred, 22, 22},
    {"GFX\\Editor\\Key_F4.png", &EditorImg.KeyF4Image, IMAGE_DEFAULT, 0, 0, 0, kCentred, 22, 22},
    {"GFX\\Editor\\Key_Esc.png", &EditorImg.KeyEscImage, IMAGE_DEFAULT, 0, 0, 0, kCentred, 36, 36},
    {"GFX\\Editor\\Key_Plus.png", &EditorImg.KeyPlusImage, IMAGE_DEFAULT, 0, 0, 0, kCentred, 18,
     30},
    {"GFX\\Editor\\Key_Minus.png", &EditorImg.KeyMinusImage, IMAGE_DEFAULT, 0, 0, 0, kCentred, 18,
     18},
    {"GFX\\Editor\\Key_BigShift.png", &EditorImg.KeyBigShiftImage, IMAGE_DEFAULT, 0, 0, 0, kCentred,
     46, 30},
    {"GFX\\Editor\\Key_BigTab.png", &EditorImg.KeyBigTabImage, IMAGE_DEFAULT, 0, 0, 0, kCentred, 46,
     30},
    {"GFX\\Editor\\Key_Help_F1.png", &EditorImg.KeyHelpF1Image, IMAGE_DEFAULT, 0, 0, 0, kCentred,
     26, 26},
    {"GFX\\Editor\\Key_Help_F2.png", &EditorImg.KeyHelpF2Image, IMAGE_DEFAULT, 0, 0, 0, kCentred,
     26, 26},
    {"GFX\\Editor\\Key_Help_TAB.png", &EditorImg.KeyHelpTABImage, IMAGE_DEFAULT, 0, 0, 0, kCentred,
     42, 26},
    {"GFX\\Editor\\Key_Help_WSAD.png", &EditorImg.KeyHelpWSADImage, IMAGE_DEFAULT, 0, 0, 0,
     kCentred, 64, 44},
    {"GFX\\Editor\\Key_Help_Zoom.png", &EditorImg.KeyHelpZoomImage, IMAGE_DEFAULT, 0, 0, 0,
     kCentred, 48, 42},
    {"GFX\\Editor\\Key_Help_Esc.png", &EditorImg.KeyHelpEscImage, IMAGE_DEFAULT, 0, 0, 0, kCentred,
     26, 26},
    {"GFX\\Editor\\Key_Help_QuickSave.png", &EditorImg.KeyHelpQuickSaveImage, IMAGE_DEFAULT, 0, 0,
     0, kCentred, 106, 26},
    {"GFX\\Editor\\Key_Help_MouseRight.png", &EditorImg.KeyHelpMouseRightImage, IMAGE_DEFAULT, 0, 0,
     0, kCentred, 32, 42},
    {"GFX\\Editor\\Key_Help_G.png", &EditorImg.KeyHelpGImage, IMAGE_DEFAULT, 0, 0, 0, kCentred, 26,
     26},
    {"GFX\\Editor\\Key_Help_P.png", &EditorImg.KeyHelpPImage, IMAGE_DEFAULT, 0, 0, 0, kCentred, 26,
     26},
};

// The size of an embedded PNG picture from its header, without decoding it.
bool PngPictureSize(const TEmbeddedFile& file, int& width, int& height) {
  // A PNG file starts with this 8-byte signature, then the first chunk's 4-byte length and 4-byte
  // type, which must be IHDR. The width and height follow as big-endian 32-bit values at offsets
  // 16 and 20, so 24 bytes cover all of it.
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.Length < 24 || std::memcmp(file.Data, kSignature, 8) != 0 ||
      std::memcmp(file.Data + 12, "IHDR", 4) != 0)
    return false;
  // Reads four bytes with the most significant byte first: bytes 00 00 02 00 give 512.
  auto be32 = [&](int at) {
    const uint8_t* p = file.Data + at;
    return static_cast<int>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                            (uint32_t(p[2]) << 8) | uint32_t(p[3]));
  };
  width = be32(16);
  height = be32(20);
  // On a false return, width and height are left as they were.
  return true;
}

// Formats a size for the error messages, for example 512x94.
std::string SizeText(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// Loads one picture as an image (or an animation strip) and checks it.
ImageRef LoadChecked(const char* name, int options, int cellW, int cellH, int cells, THandle handle,
                     int picW, int picH, std::string* error) {
  // Embedded files are looked up under the picture name with the IncBin:: prefix. The same
  // location string is then given to the image loaders.
  const std::string location = std::string("IncBin::") + name;
  const TEmbeddedFile* file = FindEmbeddedLocation(location);
  // Every failure returns null. When the caller passed an error string, the message naming the
  // picture overwrites it.
  if (!file) {
    if (error) *error = std::string("The embedded picture ") + name + " is missing.";
    return nullptr;
  }
  ImageRef image;
  int w = 0, h = 0;
  if (cells > 0) {
    // A strip's picture size is not kept by the image: read it from the file.
    if (PngPictureSize(*file, w, h) && (w != picW || h != picH)) {
      if (error)
        *error = std::string("The embedded picture ") + name + " is " + SizeText(w, h) +
                 " pixels; the editor needs " + SizeText(picW, picH) + ".";
      return nullptr;
    }
    // Cuts Cells frames from frame 0 onward, using the entry's own options.
    image = LoadAnimImage(location, cellW, cellH, 0, cells, options);
  } else {
    // A plain image is measured after loading. A null result skips the size test and is reported
    // as undecodable below.
    image = LoadImage(location, options);
    if (image) w = image->Width, h = image->Height;
    if (image && (w != picW || h != picH)) {
      if (error)
        *error = std::string("The embedded picture ") + name + " is " + SizeText(w, h) +
                 " pixels; the editor needs " + SizeText(picW, picH) + ".";
      return nullptr;
    }
  }
  if (!image) {
    if (error) *error = std::string("The embedded picture ") + name + " cannot be decoded.";
    return nullptr;
  }
  // The handle is set only on an image that loaded and passed its size check.
  if (handle.X < 0)
    MidHandleImage(*image);
  else
    SetImageHandle(*image, handle.X, handle.Y);
  return image;
}

// Loads a table in order and stops at the first failure. Targets before it keep their new images,
// while the failing one and those after it keep what they held.
bool LoadList(const TImageLoad* list, size_t count, std::string* error) {
  for (size_t i = 0; i < count; ++i) {
    const TImageLoad& l = list[i];
    ImageRef image = LoadChecked(l.Name, l.Options, l.CellWidth, l.CellHeight, l.Cells, l.Handle,
                                 l.PictureWidth, l.PictureHeight, error);
    if (!image) return false;
    *l.Target = std::move(image);
  }
  return true;
}

// One block picture of a series (0 S, 1 M, 2 L), loaded with the default
// options at its catalogue size.
ImageRef LoadBlockPicture(const TBlockSeries& series, const char* theme, int sizeClass,
                          std::string* error) {
  // A single-picture series uses Pictures[0] as the expected size whatever size class is asked
  // for.
  const std::string name = BlockPictureName(series, theme, sizeClass);
  const TPictureSize size = series.Pictures[series.Single ? 0 : sizeClass];
  // Block pictures always pass IMAGE_DEFAULT, so they follow whatever ImageDefaultFlags is in
  // force. LoadStartupImages sets it to IMAGE_FILTERED for this pass.
  return LoadChecked(name.c_str(), IMAGE_DEFAULT, 0, 0, 0, series.Centred ? kCentred : kTopLeft,
                     size.Width, size.Height, error);
}

// The S, M and L images of a series (or its single image) as one array.
ImageArray LoadBlockSeries(const TBlockSeries& series, const char* theme, std::string* error) {
  // The array index is the size class (0 S, 1 M, 2 L), which is how a shelf entry's Graphic[OSize]
  // picks its picture. A single-picture series yields a one-element array.
  std::vector<ImageRef> images;
  for (int s = 0; s < (series.Single ? 1 : 3); ++s) {
    ImageRef image = LoadBlockPicture(series, theme, s, error);
    // One missing or wrong-sized picture drops the whole series, and nothing of it is stored.
    if (!image) return nullptr;
    images.push_back(std::move(image));
  }
  // The array is kept behind a shared pointer to a const vector, so every entry showing the series
  // holds the same array.
  return std::make_shared<const std::vector<ImageRef>>(std::move(images));
}

bool LoadBlockImages(std::string* error) {
  struct TTheme {
    uint8_t Theme;
    ImageArray* Arrays;
  };
  // Each basic row gets its own picture set per theme, stored at the row's index in that theme's
  // array.
  const TTheme themes[3] = {{THEME_NATURE, BlockImages.NatureBasicImages},
                            {THEME_REMAINS, BlockImages.RemainsBasicImages},
                            {THEME_FACTORY, BlockImages.FactoryBasicImages}};
  for (const TTheme& theme : themes)
    for (int r = 0; r < BASIC_ROWS; ++r) {
      // Example: row r of NATURE loads BasicRows[r].Images with the NATURE theme name into
      // NatureBasicImages[r].
      ImageArray array = LoadBlockSeries(BasicRows[r].Images, ThemeName(theme.Theme), error);
      if (!array) return false;
      theme.Arrays[r] = std::move(array);
    }
  // Gimmick pictures have no theme and are loaded with a null theme name.
  for (int r = 0; r < GIMMICK_ROWS; ++r) {
    const TBlockRow& row = GimmickRows[r];
    ImageArray array = LoadBlockSeries(row.Images, nullptr, error);
    if (!array) return false;
    BlockImages.GimmickImages[GimmickImageSlot(r, false)] = std::move(array);
    // Only rows of kind MirroredImage carry a second series, which goes into their mirrored slot.
    // Other rows move on after their plain slot.
    if (row.Gimmick != TGimmickKind::MirroredImage) continue;
    if (!(array = LoadBlockSeries(row.MirroredImages, nullptr, error))) return false;
    BlockImages.GimmickImages[GimmickImageSlot(r, true)] = std::move(array);
  }
  // These parts are drawn apart from the gimmick body. The Spins row's platform is drawn four
  // times around its gimmick, and the Conveyor row's strip scrolls inside the conveyor's clip.
  // Both use size class 0.
  if (!(EditorImg.Gimmick03PImage =
            LoadBlockPicture(GimmickRowOfKind(TGimmickKind::Spins).Part, nullptr, 0, error)))
    return false;
  if (!(EditorImg.Gimmick07AnimImage =
            LoadBlockPicture(GimmickRowOfKind(TGimmickKind::Conveyor).Part, nullptr, 0, error)))
    return false;
  // Shelf pictures are kept by gimmick row index, the same index the shelf computes from a row
  // pointer. Rows without a Picture name get none.
  for (int r = 0; r < GIMMICK_ROWS; ++r) {
    const TBlockSeries& picture = GimmickRows[r].Shelf.Picture;
    if (!picture.Name) continue;
    ImageArray shelf = LoadBlockSeries(picture, nullptr, error);
    if (!shelf) return false;
    EditorImg.GimmickShelfImages[r] = std::move(shelf);
  }
  // The placeholder series is stored last. Shelf entries compare their Graphic with this pointer
  // to force OSize back to 0.
  ImageArray unknown = LoadBlockSeries(PlaceholderSeries, nullptr, error);
  if (!unknown) return false;
  BlockImages.UnknownBlockImage = std::move(unknown);
  return true;
}

}  // namespace

// Runs the three passes in a fixed order, each under its own ImageDefaultFlags.
bool LoadStartupImages(std::string* error) {
  // The interface pictures take the drawing layer's start value, also when
  // an earlier load in this process left another default behind.
  ImageDefaultFlags = IMAGE_MASK | IMAGE_FILTERED;
  if (!LoadList(kInterfaceImages, std::size(kInterfaceImages), error)) return false;
  // Block and gimmick pictures load filtered. A failure in any pass returns at once, leaving
  // ImageDefaultFlags at that pass's value and the later pictures unloaded.
  ImageDefaultFlags = IMAGE_FILTERED;
  if (!LoadBlockImages(error)) return false;
  // Key pictures load with no default options, and IMAGE_NONE stays in force after a successful
  // return.
  ImageDefaultFlags = IMAGE_NONE;
  return LoadList(kKeyImages, std::size(kKeyImages), error);
}
