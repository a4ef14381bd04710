/*
 * Builds the expected inventory that the asset tests compare against. The interface pictures come
 * from a fixed table, while the block pictures are generated from size tables as S, M and L
 * triples under GFX\Editor\BlockSet. MakePictures joins these in a fixed order, and AllPictures
 * caches the result in a function-local static, so every caller shares one vector built on first
 * use. Sound, font and data files are plain name lists held the same way, and AllEmbeddedNames
 * flattens all four lists into a new vector on each call, pictures first. Nothing here removes a
 * repeated name; the inventory test checks for repeats separately.
 */
#include "Inventory.h"

namespace {

// The interface pictures, by folder, with the strips of the start-up and
// screen loaders.
const PictureSpec kInterface[] = {
    {"GFX\\Cursor.png", 38, 38},
    {"GFX\\Logo01.png", 224, 106},
    {"GFX\\Main\\Button_About.png", 136, 70, 68, 70, 2},
    {"GFX\\Main\\Button_Load.png", 512, 94, 256, 94, 2},
    {"GFX\\Main\\Button_New.png", 512, 94, 256, 94, 2},
    {"GFX\\Main\\Button_Options.png", 220, 90, 110, 90, 2},
    {"GFX\\Main\\Glow_About.png", 79, 83},
    {"GFX\\Main\\Glow_Load.png", 270, 110},
    {"GFX\\Main\\Glow_New.png", 270, 110},
    {"GFX\\Main\\Glow_Options.png", 122, 102},
    {"GFX\\Main\\Icon_Load.png", 54, 54},
    {"GFX\\Main\\Icon_New.png", 54, 54},
    {"GFX\\Main\\Icon_Options.png", 54, 54},
    {"GFX\\Main\\MainMenu.png", 640, 480},
    {"GFX\\Main\\MessageBox.png", 16, 16, 8, 8, 4},
    {"GFX\\Main\\MessageBox01.png", 8, 1},
    {"GFX\\Main\\MessageBox02.png", 8, 1},
    {"GFX\\Main\\MessageBox_Button01.png", 16, 32},
    {"GFX\\Main\\MessageBox_Button01Mid.png", 1, 32},
    {"GFX\\Main\\MessageBox_Button02.png", 20, 40},
    {"GFX\\Main\\MessageBox_Button02Mid.png", 1, 40},
    {"GFX\\Main\\Shadow_Big.png", 260, 100},
    {"GFX\\Main\\Shadow_Round.png", 72, 76},
    {"GFX\\Main\\Shadow_Small.png", 114, 94},
    {"GFX\\Main\\Shape_Label.png", 28, 26},
    {"GFX\\Menu\\Border01.png", 16, 16, 8, 8, 4},
    {"GFX\\Menu\\Border02.png", 20, 20, 10, 10, 4},
    {"GFX\\Menu\\Border03.png", 10, 10},
    {"GFX\\Menu\\Border03_Bevel.png", 24, 22, 12, 22, 2},
    {"GFX\\Menu\\Border03_BevelM.png", 1, 22},
    {"GFX\\Menu\\Border10.png", 40, 40, 20, 20, 4},
    {"GFX\\Menu\\Border10_Bottom.png", 1, 20},
    {"GFX\\Menu\\Border10_Left.png", 20, 1},
    {"GFX\\Menu\\Border10_Right.png", 20, 1},
    {"GFX\\Menu\\Border10_Top.png", 1, 20},
    {"GFX\\Menu\\Button_Create.png", 16, 50},
    {"GFX\\Menu\\Button_Create_Mid.png", 1, 50},
    {"GFX\\Menu\\Button_Opt_Apply.png", 16, 46},
    {"GFX\\Menu\\Button_Opt_Apply_Mid.png", 1, 46},
    {"GFX\\Menu\\Button_Opt_EditorMode.png", 184, 52, 92, 52, 2},
    {"GFX\\Menu\\Button_Opt_Music.png", 184, 52, 92, 52, 2},
    {"GFX\\Menu\\Button_Opt_ObjectPlace.png", 184, 52, 92, 52, 2},
    {"GFX\\Menu\\Button_Opt_Volume.png", 40, 44, 20, 44, 2},
    {"GFX\\Menu\\Icon_NewStage.png", 160, 120},
    {"GFX\\Menu\\Label_Apply.png", 188, 26},
    {"GFX\\Menu\\Label_Enter.png", 78, 24},
    {"GFX\\Menu\\Label_Next.png", 70, 34},
    {"GFX\\Menu\\Label_OK.png", 46, 38},
    {"GFX\\Menu\\Label_Preview.png", 174, 48},
    {"GFX\\Menu\\Label_PreviewDis.png", 58, 14},
    {"GFX\\Menu\\Label_PreviewEn.png", 54, 14},
    {"GFX\\Menu\\Label_PreviewLoad.png", 76, 16},
    {"GFX\\Menu\\Label_Switch.png", 62, 42},
    {"GFX\\Menu\\Misc_Gear.png", 320, 160},
    {"GFX\\Menu\\Misc_Opt_Volume.png", 256, 36},
    {"GFX\\Menu\\Option_Back01.png", 300, 40, 100, 40, 3},
    {"GFX\\Menu\\Option_Back02.png", 342, 54, 114, 54, 3},
    {"GFX\\Menu\\Option_Size01.png", 300, 40, 100, 40, 3},
    {"GFX\\Menu\\Option_Size02.png", 342, 54, 114, 54, 3},
    {"GFX\\Menu\\Selection01.png", 16, 16, 8, 8, 4},
    {"GFX\\Menu\\Selection01_Arrow.png", 18, 20},
    {"GFX\\Menu\\String_Audio.png", 54, 20},
    {"GFX\\Menu\\String_Background.png", 82, 20},
    {"GFX\\Menu\\String_Comment.png", 80, 16},
    {"GFX\\Menu\\String_Editor.png", 60, 20},
    {"GFX\\Menu\\String_Music.png", 66, 16},
    {"GFX\\Menu\\String_Name.png", 56, 16},
    {"GFX\\Menu\\String_Preview.png", 74, 52},
    {"GFX\\Menu\\String_Size.png", 46, 16},
    {"GFX\\Menu\\Window_CreateStage.png", 32, 32, 16, 16, 4},
    {"GFX\\Menu\\Window_CreateStage_Bottom.png", 1, 16},
    {"GFX\\Menu\\Window_CreateStage_Left.png", 16, 1},
    {"GFX\\Menu\\Window_CreateStage_Right.png", 16, 1},
    {"GFX\\Menu\\Window_CreateStage_Top.png", 1, 16},
    {"GFX\\Menu\\Window_Options_Edge.png", 14, 14},
    {"GFX\\Menu\\Window_Options_Side.png", 6, 1},
    {"GFX\\Menu\\Window_Options_Title.png", 150, 36},
    {"GFX\\Menu\\Window_Options_Top01.png", 26, 76},
    {"GFX\\Menu\\Window_Options_Top02.png", 1, 76},
    {"GFX\\Menu\\Window_Options_Top03.png", 50, 76},
    {"GFX\\Menu\\Window_Options_Top04.png", 1, 76},
    {"GFX\\Menu\\Window_Options_Top05.png", 12, 76},
    {"GFX\\Menu\\Window_Shadow01.png", 32, 32, 16, 16, 4},
    {"GFX\\Menu\\Window_Shadow01_Mid.png", 1, 16},
    {"GFX\\Menu\\Window_Shadow02.png", 32, 32, 16, 16, 4},
    {"GFX\\Menu\\Window_Shadow02_Edge.png", 32, 32},
    {"GFX\\Menu\\Window_Shadow02_Mid.png", 1, 16},
    {"GFX\\About\\Donate_EUR.png", 96, 56, 96, 28, 2},
    {"GFX\\About\\Donate_USD.png", 96, 56, 96, 28, 2},
    {"GFX\\About\\Label_About.png", 118, 28},
    {"GFX\\Editor\\Background01.png", 402, 302},
    {"GFX\\Editor\\Background02.png", 402, 302},
    {"GFX\\Editor\\Background03.png", 402, 302},
    {"GFX\\Editor\\Button_Back01.png", 130, 80},
    {"GFX\\Editor\\Button_Back02.png", 48, 76},
    {"GFX\\Editor\\Button_ChangeSize.png", 88, 40, 44, 40, 2},
    {"GFX\\Editor\\Button_Flip.png", 120, 30, 60, 30, 2},
    {"GFX\\Editor\\Button_Mini01.png", 52, 26},
    {"GFX\\Editor\\Button_Size01.png", 112, 70, 56, 70, 2},
    {"GFX\\Editor\\InvalidCross.png", 64, 64},
    {"GFX\\Editor\\Key_BigShift.png", 46, 30},
    {"GFX\\Editor\\Key_BigTab.png", 46, 30},
    {"GFX\\Editor\\Key_Esc.png", 36, 36},
    {"GFX\\Editor\\Key_F1.png", 22, 22},
    {"GFX\\Editor\\Key_F3.png", 22, 22},
    {"GFX\\Editor\\Key_F4.png", 22, 22},
    {"GFX\\Editor\\Key_Help_Esc.png", 26, 26},
    {"GFX\\Editor\\Key_Help_F1.png", 26, 26},
    {"GFX\\Editor\\Key_Help_F2.png", 26, 26},
    {"GFX\\Editor\\Key_Help_G.png", 26, 26},
    {"GFX\\Editor\\Key_Help_MouseRight.png", 32, 42},
    {"GFX\\Editor\\Key_Help_P.png", 26, 26},
    {"GFX\\Editor\\Key_Help_QuickSave.png", 106, 26},
    {"GFX\\Editor\\Key_Help_TAB.png", 42, 26},
    {"GFX\\Editor\\Key_Help_WSAD.png", 64, 44},
    {"GFX\\Editor\\Key_Help_Zoom.png", 48, 42},
    {"GFX\\Editor\\Key_Minus.png", 18, 18},
    {"GFX\\Editor\\Key_Mouse.png", 80, 52, 40, 52, 2},
    {"GFX\\Editor\\Key_Plus.png", 18, 30},
    {"GFX\\Editor\\Key_Save.png", 54, 14},
    {"GFX\\Editor\\Key_Tab.png", 30, 18},
    {"GFX\\Editor\\Label_EditorHelp.png", 220, 28},
    {"GFX\\Editor\\Label_EditorOpt.png", 52, 26},
    {"GFX\\Editor\\Label_Key_DisplayHelp.png", 72, 14},
    {"GFX\\Editor\\Label_Key_QuickSave.png", 66, 12},
    {"GFX\\Editor\\Label_OK.png", 34, 22},
    {"GFX\\Editor\\Label_StageOpt.png", 52, 26},
    {"GFX\\Editor\\Menu_Black.png", 186, 480},
    {"GFX\\Editor\\Menu_Blue01.png", 90, 94},
    {"GFX\\Editor\\Menu_Blue02.png", 90, 55},
    {"GFX\\Editor\\Menu_Editor_Bottom.png", 1, 12},
    {"GFX\\Editor\\Menu_Editor_BottomLeft.png", 16, 16},
    {"GFX\\Editor\\Menu_Editor_BottomRight.png", 154, 44},
    {"GFX\\Editor\\Menu_Editor_Left.png", 14, 1},
    {"GFX\\Editor\\Menu_Editor_Right.png", 30, 1},
    {"GFX\\Editor\\Menu_Editor_Top.png", 1, 12},
    {"GFX\\Editor\\Menu_Editor_TopLeft.png", 16, 16},
    {"GFX\\Editor\\Menu_Editor_TopRight.png", 32, 16},
    {"GFX\\Editor\\Misc_Button01.png", 44, 58},
    {"GFX\\Editor\\Misc_Disk.png", 22, 24},
    {"GFX\\Editor\\Misc_Dot.png", 24, 24},
    {"GFX\\Editor\\Misc_Edge.png", 24, 54},
    {"GFX\\Editor\\Misc_HelpBorder.png", 24, 24, 12, 12, 4},
    {"GFX\\Editor\\Misc_Icons.png", 96, 24, 24, 24, 4},
    {"GFX\\Editor\\Misc_Limit.png", 86, 42},
    {"GFX\\Editor\\Misc_PickerTitle.png", 304, 22, 76, 22, 4},
    {"GFX\\Editor\\Misc_Sizes.png", 34, 48, 34, 16, 3},
    {"GFX\\Editor\\Misc_Switcher.png", 570, 42, 114, 42, 5},
    {"GFX\\Editor\\Misc_SwitcherBG.png", 120, 45},
    {"GFX\\Editor\\Misc_ZoomIn.png", 48, 30},
    {"GFX\\Editor\\Misc_ZoomOut.png", 50, 30},
    {"GFX\\Editor\\PlaceArrow.png", 14, 18},
    {"GFX\\Editor\\Remaining.png", 180, 22},
    {"GFX\\Editor\\Scrollbar.png", 12, 12, 12, 6, 2},
    {"GFX\\Editor\\Scrollbar_Mid.png", 12, 1},
    {"GFX\\Editor\\Selection_Flip.png", 56, 26},
    {"GFX\\Editor\\Selection_Size.png", 36, 32},
    {"GFX\\Editor\\SpawnPoint.png", 112, 28, 28, 28, 4},
    {"GFX\\Editor\\SpawnPoint_Glow.png", 32, 32},
    {"GFX\\Editor\\SpawnPoint_Menu.png", 64, 128, 64, 32, 4},
};

// One shape per block series. w[i] and h[i] are the expected width and height of the file whose
// size letter is kSizeLetters[i], so index 0 is the S file, 1 the M file and 2 the L file.
struct Sizes {
  int w[3], h[3];  // S, M, L
};

// Basic block shapes shared by all three themes, where entry n - 1 gives series _BASIC_0n. For
// example, kBasic[0] makes NATURE_BASIC_01S.png 32 by 4, NATURE_BASIC_01M.png 64 by 4 and
// NATURE_BASIC_01L.png 96 by 4. The eight entries match the loop bound n <= 8 in MakePictures,
// which reads kBasic[n - 1].
constexpr Sizes kBasic[8] = {
    {{32, 64, 96}, {4, 4, 4}},    {{32, 64, 96}, {36, 36, 36}},  {{32, 64, 96}, {32, 32, 32}},
    {{32, 64, 96}, {32, 32, 32}}, {{32, 64, 96}, {32, 64, 96}},  {{32, 64, 96}, {32, 32, 32}},
    {{32, 64, 96}, {32, 64, 96}}, {{64, 96, 128}, {32, 32, 32}},
};

// The shapes of the theme blocks.
constexpr Sizes kWide{{64, 96, 128}, {32, 32, 64}};
// These named shapes are reused across themes, so changing one here changes every fix series that
// lists it in kThemes.
constexpr Sizes kSquareSmall{{32, 64, 96}, {32, 64, 96}};
constexpr Sizes kSquareBig{{64, 96, 128}, {64, 96, 128}};
constexpr Sizes kWideTall{{64, 96, 128}, {32, 64, 96}};
constexpr Sizes kTall{{32, 64, 96}, {64, 96, 128}};
// kTallNarrow and kWideLow cap one side at 64 for both M and L. So FACTORY_FIX_07L.png is expected
// at 64 by 128 and FACTORY_FIX_08L.png at 128 by 64.
constexpr Sizes kTallNarrow{{32, 64, 64}, {64, 96, 128}};
constexpr Sizes kWideLow{{64, 96, 128}, {32, 64, 64}};

// A theme pairs a file name prefix with the shapes of its eight fix series; fix[n - 1] belongs to
// series _FIX_0n.
struct Theme {
  const char* prefix;
  Sizes fix[8];
};

// The order of this array sets only the order of entries in the inventory. The loader tests map
// theme numbers to prefixes on their own, with 1 giving FACTORY and 2 giving REMAINS.
const Theme kThemes[3] = {
    {"NATURE",
     {kWide, kSquareSmall, kSquareBig, kSquareBig, kSquareBig, kWideTall, kSquareBig, kTall}},
    {"REMAINS", {kTall, kWide, kSquareBig, kWide, kWide, kSquareBig, kSquareBig, kSquareBig}},
    {"FACTORY", {kWide, kSquareBig, kWide, kSquareSmall, kWide, kSquareBig, kTallNarrow, kWideLow}},
};

// A gimmick series has one shape and a suffix that may carry letters. For example, 04G yields
// GIMMICK_04GS.png, GIMMICK_04GM.png and GIMMICK_04GL.png.
struct Gimmick {
  const char* series;
  Sizes sizes;
};

// Each series yields three files, so the nine here give 27. The width of 02 grows in steps of 16
// (32, 48, 64), and 03 is square from 108 up to 160, while every other width here is a multiple of
// 32.
const Gimmick kGimmicks[] = {
    {"01", {{32, 64, 96}, {6, 6, 6}}},          {"02", {{32, 48, 64}, {6, 6, 6}}},
    {"03", {{108, 128, 160}, {108, 128, 160}}}, {"04", {{32, 64, 96}, {32, 32, 32}}},
    {"04G", {{32, 64, 96}, {32, 32, 32}}},      {"05", {{32, 64, 96}, {32, 32, 32}}},
    {"06", {{32, 64, 96}, {32, 64, 96}}},       {"07", {{64, 96, 128}, {32, 32, 32}}},
    {"08", {{32, 64, 96}, {64, 64, 64}}},
};

// AddSeries indexes this only from 0 to 2, so the terminating null is never read.
const char kSizeLetters[] = "SML";

// Appends exactly three entries in S, M, L order, with the letter placed directly after the stem.
// The cell fields stay zero, so none of these pictures is checked as a strip.
void AddSeries(std::vector<PictureSpec>& out, const std::string& stem, const Sizes& s) {
  for (int i = 0; i < 3; ++i)
    out.push_back({"GFX\\Editor\\BlockSet\\" + stem + kSizeLetters[i] + ".png", s.w[i], s.h[i]});
}

// Pads the series numbers 1 to 8 to 01 to 08. A number of 10 or more is written as it is, so 7
// becomes 07 and 12 stays 12.
std::string TwoDigits(int n) {
  // The char pointer from the conditional joins the std::string through the standard operator+
  // overload, so no explicit conversion is needed.
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Builds the picture list in this order: the interface table, then 72 basic files (three themes by
// eight series by three sizes), 72 fix files, 27 gimmick files and six single files, for 177 block
// pictures in all.
std::vector<PictureSpec> MakePictures() {
  // Copies the interface table first, so its entries keep their table order at the front of the
  // list.
  std::vector<PictureSpec> out(std::begin(kInterface), std::end(kInterface));
  // Every basic series of every theme comes before any fix series. Within a theme the series run
  // from 01 to 08, each as S, M and L.
  for (const Theme& t : kThemes)
    for (int n = 1; n <= 8; ++n)
      AddSeries(out, std::string(t.prefix) + "_BASIC_" + TwoDigits(n), kBasic[n - 1]);
  // This is the same loop as the one above, but it uses each theme's own fix shapes instead of the
  // shared kBasic ones.
  for (const Theme& t : kThemes)
    for (int n = 1; n <= 8; ++n)
      AddSeries(out, std::string(t.prefix) + "_FIX_" + TwoDigits(n), t.fix[n - 1]);
  for (const Gimmick& g : kGimmicks) AddSeries(out, std::string("GIMMICK_") + g.series, g.sizes);
  // Pictures that have no size letter. GIMMICK_01.png and GIMMICK_02.png differ from the
  // GIMMICK_01S/M/L and GIMMICK_02S/M/L names made above, so they do not collide with those
  // series.
  const PictureSpec singles[] = {
      {"GFX\\Editor\\BlockSet\\GIMMICK_09.png", 32, 32},
      {"GFX\\Editor\\BlockSet\\GIMMICK_03P.png", 66, 8},
      {"GFX\\Editor\\BlockSet\\GIMMICK_07Anim.png", 150, 2},
      {"GFX\\Editor\\BlockSet\\GIMMICK_01.png", 32, 32},
      {"GFX\\Editor\\BlockSet\\GIMMICK_02.png", 32, 32},
      {"GFX\\Editor\\BlockSet\\Unknown.png", 32, 32},
  };
  // Appended last, after every generated series.
  out.insert(out.end(), std::begin(singles), std::end(singles));
  return out;
}

}  // namespace

// Built once, on the first call, from MakePictures. The language initialises a function-local
// static exactly once, even with concurrent callers, and the returned reference stays valid for
// the rest of the program.
const std::vector<PictureSpec>& AllPictures() {
  static const std::vector<PictureSpec> pictures = MakePictures();
  return pictures;
}

// Sound effect names, cached the same way as the pictures. Their order only sets where they appear
// in AllEmbeddedNames.
const std::vector<std::string>& SoundNames() {
  static const std::vector<std::string> names = {
      "SFX\\SFX_Select01.ogg",   "SFX\\SFX_Select02.ogg",   "SFX\\SFX_Decision01.ogg",
      "SFX\\SFX_Decision02.ogg", "SFX\\SFX_Decision03.ogg", "SFX\\SFX_Cancel.ogg",
      "SFX\\SFX_Message.ogg",    "SFX\\SFX_ZoomIn.ogg",     "SFX\\SFX_ZoomOut.ogg",
      "SFX\\SFX_MagnifyIn.ogg",  "SFX\\SFX_MagnifyOut.ogg", "SFX\\SFX_Shelf.ogg",
      "SFX\\SFX_Turn.ogg",       "SFX\\SFX_Get.ogg",        "SFX\\SFX_Place.ogg",
      "SFX\\SFX_Delete.ogg",
  };
  return names;
}

const std::vector<std::string>& FontNames() {
  static const std::vector<std::string> names = {"Fonts\\Arial.ttf", "Fonts\\ArialBlack.ttf",
                                                 "Fonts\\ArialExt.ttf", "Fonts\\ArialNum.ttf"};
  return names;
}

// The four music catalogue files whose contents MusicDataTest checks byte by byte.
const std::vector<std::string>& DataNames() {
  static const std::vector<std::string> names = {"Data\\MusicID.dat", "Data\\MusicCat.dat",
                                                 "Data\\MusicSet.dat", "Data\\MusicName.dat"};
  return names;
}

// Returns a new vector on each call rather than a cached one: picture names first, then sounds,
// fonts and data files. Repeated names are kept, which lets the inventory test detect them by
// comparing the vector's size with that of a set.
std::vector<std::string> AllEmbeddedNames() {
  std::vector<std::string> names;
  for (const auto& p : AllPictures()) names.push_back(p.name);
  // Pointers are used because an initializer list cannot hold references. The three vectors share
  // one type, so a single loop covers them all.
  for (const auto* list : {&SoundNames(), &FontNames(), &DataNames()})
    names.insert(names.end(), list->begin(), list->end());
  return names;
}
