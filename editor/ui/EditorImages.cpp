#include "editor/ui/EditorImages.h"

#include <cstring>

#include "platform/core/EmbeddedFiles.h"
#include "stage/BlockGraphics.h"

TEditorImages EditorImg;

namespace {

struct THandle {
  int X, Y;  // kCentred: half the frame
};
constexpr THandle kTopLeft{0, 0};
constexpr THandle kCentred{-1, -1};

// One picture of start-up: its file, where it goes, how it is loaded (cells
// only for animation strips) and the size the drawing code relies on.
struct TImageLoad {
  const char* Name;
  ImageRef* Target;
  int Options;  // explicit options, or IMAGE_DEFAULT
  int CellWidth, CellHeight, Cells;
  THandle Handle;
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
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.Length < 24 || std::memcmp(file.Data, kSignature, 8) != 0 ||
      std::memcmp(file.Data + 12, "IHDR", 4) != 0)
    return false;
  auto be32 = [&](int at) {
    const uint8_t* p = file.Data + at;
    return static_cast<int>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                            (uint32_t(p[2]) << 8) | uint32_t(p[3]));
  };
  width = be32(16);
  height = be32(20);
  return true;
}

std::string SizeText(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

// Loads one picture as an image (or an animation strip) and checks it.
ImageRef LoadChecked(const char* name, int options, int cellW, int cellH, int cells, THandle handle,
                     int picW, int picH, std::string* error) {
  const std::string location = std::string("IncBin::") + name;
  const TEmbeddedFile* file = FindEmbeddedLocation(location);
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
    image = LoadAnimImage(location, cellW, cellH, 0, cells, options);
  } else {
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
  if (handle.X < 0)
    MidHandleImage(*image);
  else
    SetImageHandle(*image, handle.X, handle.Y);
  return image;
}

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

struct TSize {
  int W, H;
};

// Picture sizes of the block series, S, M and L.
const TSize kBasicSizes[8][3] = {
    {{32, 4}, {64, 4}, {96, 4}},    {{32, 36}, {64, 36}, {96, 36}},  {{32, 32}, {64, 32}, {96, 32}},
    {{32, 32}, {64, 32}, {96, 32}}, {{32, 32}, {64, 64}, {96, 96}},  {{32, 32}, {64, 32}, {96, 32}},
    {{32, 32}, {64, 64}, {96, 96}}, {{64, 32}, {96, 32}, {128, 32}},
};

struct TGimmickSeries {
  const char* Name;
  TSize Sizes[3];
  bool Centred;
};

// BlockImages.GimmickImages in order: GIMMICK_01 ... GIMMICK_04, GIMMICK_04G, GIMMICK_05 ...
// GIMMICK_08.
const TGimmickSeries kGimmickSeries[9] = {
    {"GIMMICK_01", {{32, 6}, {64, 6}, {96, 6}}, false},
    {"GIMMICK_02", {{32, 6}, {48, 6}, {64, 6}}, true},
    {"GIMMICK_03", {{108, 108}, {128, 128}, {160, 160}}, true},
    {"GIMMICK_04", {{32, 32}, {64, 32}, {96, 32}}, false},
    {"GIMMICK_04G", {{32, 32}, {64, 32}, {96, 32}}, false},
    {"GIMMICK_05", {{32, 32}, {64, 32}, {96, 32}}, false},
    {"GIMMICK_06", {{32, 32}, {64, 64}, {96, 96}}, false},
    {"GIMMICK_07", {{64, 32}, {96, 32}, {128, 32}}, false},
    {"GIMMICK_08", {{32, 64}, {64, 64}, {96, 64}}, false},
};

// One block picture, loaded with the default options.
ImageRef LoadBlockPicture(const std::string& file, TSize size, bool centred, std::string* error) {
  const std::string name = "GFX\\Editor\\BlockSet\\" + file + ".png";
  return LoadChecked(name.c_str(), IMAGE_DEFAULT, 0, 0, 0, centred ? kCentred : kTopLeft, size.W,
                     size.H, error);
}

// The S, M and L images of a series as one array.
ImageArray LoadBlockSeries(const std::string& series, const TSize sizes[3], bool centred,
                           std::string* error) {
  static const char kSizeLetters[3] = {'S', 'M', 'L'};
  std::vector<ImageRef> images;
  for (int s = 0; s < 3; ++s) {
    ImageRef image = LoadBlockPicture(series + kSizeLetters[s], sizes[s], centred, error);
    if (!image) return nullptr;
    images.push_back(std::move(image));
  }
  return std::make_shared<const std::vector<ImageRef>>(std::move(images));
}

ImageArray OneImageArray(ImageRef image) {
  return std::make_shared<const std::vector<ImageRef>>(std::vector<ImageRef>{std::move(image)});
}

bool LoadBlockImages(std::string* error) {
  struct TTheme {
    const char* Prefix;
    ImageArray* Arrays;
  };
  const TTheme themes[3] = {{"NATURE", BlockImages.NatureBasicImages},
                            {"REMAINS", BlockImages.RemainsBasicImages},
                            {"FACTORY", BlockImages.FactoryBasicImages}};
  for (const TTheme& theme : themes)
    for (int n = 0; n < 8; ++n) {
      const std::string series =
          std::string(theme.Prefix) + "_BASIC_0" + static_cast<char>('1' + n);
      ImageArray array = LoadBlockSeries(series, kBasicSizes[n], false, error);
      if (!array) return false;
      theme.Arrays[n] = std::move(array);
    }
  for (int i = 0; i < 9; ++i) {
    const TGimmickSeries& g = kGimmickSeries[i];
    ImageArray array = LoadBlockSeries(g.Name, g.Sizes, g.Centred, error);
    if (!array) return false;
    BlockImages.GimmickImages[i] = std::move(array);
  }
  ImageRef single = LoadBlockPicture("GIMMICK_09", {32, 32}, false, error);
  if (!single) return false;
  BlockImages.GimmickImages[9] = OneImageArray(std::move(single));
  if (!(EditorImg.Gimmick03PImage = LoadBlockPicture("GIMMICK_03P", {66, 8}, true, error)))
    return false;
  if (!(EditorImg.Gimmick07AnimImage = LoadBlockPicture("GIMMICK_07Anim", {150, 2}, false, error)))
    return false;
  for (int i = 0; i < 2; ++i) {
    ImageRef shelf = LoadBlockPicture(i == 0 ? "GIMMICK_01" : "GIMMICK_02", {32, 32}, false, error);
    if (!shelf) return false;
    EditorImg.GimmickShelfImages[i] = OneImageArray(std::move(shelf));
  }
  ImageRef unknown = LoadBlockPicture("Unknown", {32, 32}, false, error);
  if (!unknown) return false;
  BlockImages.UnknownBlockImage = OneImageArray(std::move(unknown));
  return true;
}

}  // namespace

bool LoadStartupImages(std::string* error) {
  // The interface pictures take the drawing layer's start value, also when
  // an earlier load in this process left another default behind.
  ImageDefaultFlags = IMAGE_MASK | IMAGE_FILTERED;
  if (!LoadList(kInterfaceImages, std::size(kInterfaceImages), error)) return false;
  ImageDefaultFlags = IMAGE_FILTERED;
  if (!LoadBlockImages(error)) return false;
  ImageDefaultFlags = IMAGE_NONE;
  return LoadList(kKeyImages, std::size(kKeyImages), error);
}
