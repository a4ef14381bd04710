/*
 * Builds the flat list of pictures the art generator draws. It joins the fixed table of interface
 * pictures with block pictures derived from the stage block catalogue. BlockPictures walks the
 * catalogue's series and expands each into one or three named entries. TInventory copies the
 * interface table, then appends one spec per block picture, and each spec's name pointer refers to
 * a string owned by its own Blocks vector. PictureInventory keeps a single TInventory in a
 * function-local static, so the list is built once on first call and the span it returns stays
 * valid until the program exits.
 */
#include "Inventory.h"

#include <string>
#include <vector>

#include "stage/BlockCatalogue.h"

namespace {

// Every picture of the editor but the block pictures. Strips are cut into
// cells left to right, then top to bottom; the cell size and count are what
// the loaders ask for.
//  name                                                   width height cellW cellH cells
// clang-format off
constexpr TPictureSpec InterfacePictures[] = {
    {"GFX\\Cursor.png", 38, 38, 0, 0, 0},
    {"GFX\\Logo01.png", 224, 106, 0, 0, 0},
    {"GFX\\Main\\Button_About.png", 136, 70, 68, 70, 2},
    {"GFX\\Main\\Button_Load.png", 512, 94, 256, 94, 2},
    {"GFX\\Main\\Button_New.png", 512, 94, 256, 94, 2},
    {"GFX\\Main\\Button_Options.png", 220, 90, 110, 90, 2},
    {"GFX\\Main\\Glow_About.png", 79, 83, 0, 0, 0},
    {"GFX\\Main\\Glow_Load.png", 270, 110, 0, 0, 0},
    {"GFX\\Main\\Glow_New.png", 270, 110, 0, 0, 0},
    {"GFX\\Main\\Glow_Options.png", 122, 102, 0, 0, 0},
    {"GFX\\Main\\Icon_Load.png", 54, 54, 0, 0, 0},
    {"GFX\\Main\\Icon_New.png", 54, 54, 0, 0, 0},
    {"GFX\\Main\\Icon_Options.png", 54, 54, 0, 0, 0},
    {"GFX\\Main\\MainMenu.png", 640, 480, 0, 0, 0},
    {"GFX\\Main\\MessageBox.png", 16, 16, 8, 8, 4},
    {"GFX\\Main\\MessageBox01.png", 8, 1, 0, 0, 0},
    {"GFX\\Main\\MessageBox02.png", 8, 1, 0, 0, 0},
    {"GFX\\Main\\MessageBox_Button01.png", 16, 32, 0, 0, 0},
    {"GFX\\Main\\MessageBox_Button01Mid.png", 1, 32, 0, 0, 0},
    {"GFX\\Main\\MessageBox_Button02.png", 20, 40, 0, 0, 0},
    {"GFX\\Main\\MessageBox_Button02Mid.png", 1, 40, 0, 0, 0},
    {"GFX\\Main\\Shadow_Big.png", 260, 100, 0, 0, 0},
    {"GFX\\Main\\Shadow_Round.png", 72, 76, 0, 0, 0},
    {"GFX\\Main\\Shadow_Small.png", 114, 94, 0, 0, 0},
    {"GFX\\Main\\Shape_Label.png", 28, 26, 0, 0, 0},
    {"GFX\\Menu\\Border01.png", 16, 16, 8, 8, 4},
    {"GFX\\Menu\\Border02.png", 20, 20, 10, 10, 4},
    {"GFX\\Menu\\Border03.png", 10, 10, 0, 0, 0},
    {"GFX\\Menu\\Border03_Bevel.png", 24, 22, 12, 22, 2},
    {"GFX\\Menu\\Border03_BevelM.png", 1, 22, 0, 0, 0},
    {"GFX\\Menu\\Border10.png", 40, 40, 20, 20, 4},
    {"GFX\\Menu\\Border10_Bottom.png", 1, 20, 0, 0, 0},
    {"GFX\\Menu\\Border10_Left.png", 20, 1, 0, 0, 0},
    {"GFX\\Menu\\Border10_Right.png", 20, 1, 0, 0, 0},
    {"GFX\\Menu\\Border10_Top.png", 1, 20, 0, 0, 0},
    {"GFX\\Menu\\Button_Create.png", 16, 50, 0, 0, 0},
    {"GFX\\Menu\\Button_Create_Mid.png", 1, 50, 0, 0, 0},
    {"GFX\\Menu\\Button_Opt_Apply.png", 16, 46, 0, 0, 0},
    {"GFX\\Menu\\Button_Opt_Apply_Mid.png", 1, 46, 0, 0, 0},
    {"GFX\\Menu\\Button_Opt_EditorMode.png", 184, 52, 92, 52, 2},
    {"GFX\\Menu\\Button_Opt_Music.png", 184, 52, 92, 52, 2},
    {"GFX\\Menu\\Button_Opt_ObjectPlace.png", 184, 52, 92, 52, 2},
    {"GFX\\Menu\\Button_Opt_Volume.png", 40, 44, 20, 44, 2},
    {"GFX\\Menu\\Icon_NewStage.png", 160, 120, 0, 0, 0},
    {"GFX\\Menu\\Label_Apply.png", 188, 26, 0, 0, 0},
    {"GFX\\Menu\\Label_Enter.png", 78, 24, 0, 0, 0},
    {"GFX\\Menu\\Label_Next.png", 70, 34, 0, 0, 0},
    {"GFX\\Menu\\Label_OK.png", 46, 38, 0, 0, 0},
    {"GFX\\Menu\\Label_Preview.png", 174, 48, 0, 0, 0},
    {"GFX\\Menu\\Label_PreviewDis.png", 58, 14, 0, 0, 0},
    {"GFX\\Menu\\Label_PreviewEn.png", 54, 14, 0, 0, 0},
    {"GFX\\Menu\\Label_PreviewLoad.png", 76, 16, 0, 0, 0},
    {"GFX\\Menu\\Label_Switch.png", 62, 42, 0, 0, 0},
    {"GFX\\Menu\\Misc_Gear.png", 320, 160, 0, 0, 0},
    {"GFX\\Menu\\Misc_Opt_Volume.png", 256, 36, 0, 0, 0},
    {"GFX\\Menu\\Option_Back01.png", 300, 40, 100, 40, 3},
    {"GFX\\Menu\\Option_Back02.png", 342, 54, 114, 54, 3},
    {"GFX\\Menu\\Option_Size01.png", 300, 40, 100, 40, 3},
    {"GFX\\Menu\\Option_Size02.png", 342, 54, 114, 54, 3},
    {"GFX\\Menu\\Selection01.png", 16, 16, 8, 8, 4},
    {"GFX\\Menu\\Selection01_Arrow.png", 18, 20, 0, 0, 0},
    {"GFX\\Menu\\String_Audio.png", 54, 20, 0, 0, 0},
    {"GFX\\Menu\\String_Background.png", 82, 20, 0, 0, 0},
    {"GFX\\Menu\\String_Comment.png", 80, 16, 0, 0, 0},
    {"GFX\\Menu\\String_Editor.png", 60, 20, 0, 0, 0},
    {"GFX\\Menu\\String_Music.png", 66, 16, 0, 0, 0},
    {"GFX\\Menu\\String_Name.png", 56, 16, 0, 0, 0},
    {"GFX\\Menu\\String_Preview.png", 74, 52, 0, 0, 0},
    {"GFX\\Menu\\String_Size.png", 46, 16, 0, 0, 0},
    {"GFX\\Menu\\Window_CreateStage.png", 32, 32, 16, 16, 4},
    {"GFX\\Menu\\Window_CreateStage_Bottom.png", 1, 16, 0, 0, 0},
    {"GFX\\Menu\\Window_CreateStage_Left.png", 16, 1, 0, 0, 0},
    {"GFX\\Menu\\Window_CreateStage_Right.png", 16, 1, 0, 0, 0},
    {"GFX\\Menu\\Window_CreateStage_Top.png", 1, 16, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Edge.png", 14, 14, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Side.png", 6, 1, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Title.png", 150, 36, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Top01.png", 26, 76, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Top02.png", 1, 76, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Top03.png", 50, 76, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Top04.png", 1, 76, 0, 0, 0},
    {"GFX\\Menu\\Window_Options_Top05.png", 12, 76, 0, 0, 0},
    {"GFX\\Menu\\Window_Shadow01.png", 32, 32, 16, 16, 4},
    {"GFX\\Menu\\Window_Shadow01_Mid.png", 1, 16, 0, 0, 0},
    {"GFX\\Menu\\Window_Shadow02.png", 32, 32, 16, 16, 4},
    {"GFX\\Menu\\Window_Shadow02_Edge.png", 32, 32, 0, 0, 0},
    {"GFX\\Menu\\Window_Shadow02_Mid.png", 1, 16, 0, 0, 0},
    {"GFX\\About\\Donate_EUR.png", 96, 56, 96, 28, 2},
    {"GFX\\About\\Donate_USD.png", 96, 56, 96, 28, 2},
    {"GFX\\About\\Label_About.png", 118, 28, 0, 0, 0},
    {"GFX\\Editor\\Background01.png", 402, 302, 0, 0, 0},
    {"GFX\\Editor\\Background02.png", 402, 302, 0, 0, 0},
    {"GFX\\Editor\\Background03.png", 402, 302, 0, 0, 0},
    {"GFX\\Editor\\Button_Back01.png", 130, 80, 0, 0, 0},
    {"GFX\\Editor\\Button_Back02.png", 48, 76, 0, 0, 0},
    {"GFX\\Editor\\Button_ChangeSize.png", 88, 40, 44, 40, 2},
    {"GFX\\Editor\\Button_Flip.png", 120, 30, 60, 30, 2},
    {"GFX\\Editor\\Button_Mini01.png", 52, 26, 0, 0, 0},
    {"GFX\\Editor\\Button_Size01.png", 112, 70, 56, 70, 2},
    {"GFX\\Editor\\InvalidCross.png", 64, 64, 0, 0, 0},
    {"GFX\\Editor\\Key_BigShift.png", 46, 30, 0, 0, 0},
    {"GFX\\Editor\\Key_BigTab.png", 46, 30, 0, 0, 0},
    {"GFX\\Editor\\Key_Esc.png", 36, 36, 0, 0, 0},
    {"GFX\\Editor\\Key_F1.png", 22, 22, 0, 0, 0},
    {"GFX\\Editor\\Key_F3.png", 22, 22, 0, 0, 0},
    {"GFX\\Editor\\Key_F4.png", 22, 22, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_Esc.png", 26, 26, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_F1.png", 26, 26, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_F2.png", 26, 26, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_G.png", 26, 26, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_MouseRight.png", 32, 42, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_P.png", 26, 26, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_QuickSave.png", 106, 26, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_TAB.png", 42, 26, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_WSAD.png", 64, 44, 0, 0, 0},
    {"GFX\\Editor\\Key_Help_Zoom.png", 48, 42, 0, 0, 0},
    {"GFX\\Editor\\Key_Minus.png", 18, 18, 0, 0, 0},
    {"GFX\\Editor\\Key_Mouse.png", 80, 52, 40, 52, 2},
    {"GFX\\Editor\\Key_Plus.png", 18, 30, 0, 0, 0},
    {"GFX\\Editor\\Key_Save.png", 54, 14, 0, 0, 0},
    {"GFX\\Editor\\Key_Tab.png", 30, 18, 0, 0, 0},
    {"GFX\\Editor\\Label_EditorHelp.png", 220, 28, 0, 0, 0},
    {"GFX\\Editor\\Label_EditorOpt.png", 52, 26, 0, 0, 0},
    {"GFX\\Editor\\Label_Key_DisplayHelp.png", 72, 14, 0, 0, 0},
    {"GFX\\Editor\\Label_Key_QuickSave.png", 66, 12, 0, 0, 0},
    {"GFX\\Editor\\Label_OK.png", 34, 22, 0, 0, 0},
    {"GFX\\Editor\\Label_StageOpt.png", 52, 26, 0, 0, 0},
    {"GFX\\Editor\\Menu_Black.png", 186, 480, 0, 0, 0},
    {"GFX\\Editor\\Menu_Blue01.png", 90, 94, 0, 0, 0},
    {"GFX\\Editor\\Menu_Blue02.png", 90, 55, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_Bottom.png", 1, 12, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_BottomLeft.png", 16, 16, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_BottomRight.png", 154, 44, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_Left.png", 14, 1, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_Right.png", 30, 1, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_Top.png", 1, 12, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_TopLeft.png", 16, 16, 0, 0, 0},
    {"GFX\\Editor\\Menu_Editor_TopRight.png", 32, 16, 0, 0, 0},
    {"GFX\\Editor\\Misc_Button01.png", 44, 58, 0, 0, 0},
    {"GFX\\Editor\\Misc_Disk.png", 22, 24, 0, 0, 0},
    {"GFX\\Editor\\Misc_Dot.png", 24, 24, 0, 0, 0},
    {"GFX\\Editor\\Misc_Edge.png", 24, 54, 0, 0, 0},
    {"GFX\\Editor\\Misc_HelpBorder.png", 24, 24, 12, 12, 4},
    {"GFX\\Editor\\Misc_Icons.png", 96, 24, 24, 24, 4},
    {"GFX\\Editor\\Misc_Limit.png", 86, 42, 0, 0, 0},
    {"GFX\\Editor\\Misc_PickerTitle.png", 304, 22, 76, 22, 4},
    {"GFX\\Editor\\Misc_Sizes.png", 34, 48, 34, 16, 3},
    {"GFX\\Editor\\Misc_Switcher.png", 570, 42, 114, 42, 5},
    {"GFX\\Editor\\Misc_SwitcherBG.png", 120, 45, 0, 0, 0},
    {"GFX\\Editor\\Misc_ZoomIn.png", 48, 30, 0, 0, 0},
    {"GFX\\Editor\\Misc_ZoomOut.png", 50, 30, 0, 0, 0},
    {"GFX\\Editor\\PlaceArrow.png", 14, 18, 0, 0, 0},
    {"GFX\\Editor\\Remaining.png", 180, 22, 0, 0, 0},
    {"GFX\\Editor\\Scrollbar.png", 12, 12, 12, 6, 2},
    {"GFX\\Editor\\Scrollbar_Mid.png", 12, 1, 0, 0, 0},
    {"GFX\\Editor\\Selection_Flip.png", 56, 26, 0, 0, 0},
    {"GFX\\Editor\\Selection_Size.png", 36, 32, 0, 0, 0},
    {"GFX\\Editor\\SpawnPoint.png", 112, 28, 28, 28, 4},
    {"GFX\\Editor\\SpawnPoint_Glow.png", 32, 32, 0, 0, 0},
    {"GFX\\Editor\\SpawnPoint_Menu.png", 64, 128, 64, 32, 4},
};
// clang-format on

// The block pictures, at the sizes of the catalogue rows that show them:
// every theme's BASIC and FIX series, the gimmicks' series, their moving parts
// and shelf pictures, and the placeholder.
struct TBlockPicture {
  // Owns the generated name; the TPictureSpec built from this entry holds only Name.c_str(), so
  // this string must stay unmodified and the vector holding it must never reallocate once the
  // specs exist.
  std::string Name;
  // Copied from the series' Pictures entry for the same index, so each block picture is drawn at
  // the size its catalogue row gives.
  TPictureSize Size;
};

// The entries come in a fixed order. First, for each of the three themes, come the basic rows and
// then that theme's FIX rows. Next come every gimmick's images, each followed by its mirrored
// images. After those come all moving parts, then all shelf pictures, and last the placeholder.
// PictureInventory keeps this order.
std::vector<TBlockPicture> BlockPictures() {
  std::vector<TBlockPicture> pictures;
  // Expands one series: a Single series gives one entry for index 0, any other gives three, for s
  // = 0, 1, 2, each pairing BlockPictureName's result with Pictures[s]. Gimmick, part, shelf and
  // placeholder series are passed a null theme here.
  auto add = [&](const TBlockSeries& series, const char* theme) {
    for (int s = 0; s < (series.Single ? 1 : 3); ++s)
      pictures.push_back({BlockPictureName(series, theme, s), series.Pictures[s]});
  };
  // BasicRows is re-added once per theme under that theme's name, so every basic row yields
  // entries under three names, while FixTable supplies rows specific to the theme.
  for (uint8_t theme : {THEME_NATURE, THEME_REMAINS, THEME_FACTORY}) {
    for (const TBlockRow& row : BasicRows) add(row.Images, ThemeName(theme));
    for (const TBlockRow& row : FixTable(theme)) add(row.Images, ThemeName(theme));
  }
  for (const TBlockRow& row : GimmickRows) {
    add(row.Images, nullptr);
    // A null Name marks a row with no mirrored images; only rows that name a mirrored series add
    // entries. The part and shelf passes below use the same null-name test.
    if (row.MirroredImages.Name) add(row.MirroredImages, nullptr);
  }
  // Parts and shelves are walked in separate passes over GimmickRows, so they end up grouped after
  // all gimmick images rather than interleaved row by row.
  for (const TBlockRow& row : GimmickRows)
    if (row.Part.Name) add(row.Part, nullptr);
  for (const TBlockRow& row : GimmickRows)
    if (row.Shelf.Picture.Name) add(row.Shelf.Picture, nullptr);
  // The placeholder series is added with no theme and comes last in the block list.
  add(PlaceholderSeries, nullptr);
  return pictures;
}

// The whole list; its names point into the block pictures, kept with it.
struct TInventory {
  // Blocks is declared before Pictures, so it is fully built before the constructor body reads it.
  // After that nothing changes it, which keeps the c_str pointers stored in Pictures valid for the
  // object's lifetime.
  std::vector<TBlockPicture> Blocks = BlockPictures();
  std::vector<TPictureSpec> Pictures;

  // Pictures starts as a copy of the interface table, so every interface picture precedes every
  // block picture. Block specs get zero cell fields, which marks them as single pictures.
  TInventory() : Pictures(std::begin(InterfacePictures), std::end(InterfacePictures)) {
    for (const TBlockPicture& b : Blocks)
      Pictures.push_back({b.Name.c_str(), b.Size.Width, b.Size.Height, 0, 0, 0});
  }
};

}  // namespace

// The function-local static is built on the first call, with initialization that is thread-safe
// from C++11 on. It lives until program exit, so the returned span and the name pointers inside it
// never dangle.
std::span<const TPictureSpec> PictureInventory() {
  static const TInventory inventory;
  return inventory.Pictures;
}
