/*
 * Loads the images of one screen at a time into the global ScreenImg from paths under IncBin::GFX,
 * and the block pictures of a stage theme into BlockImages. LoadScreenImages picks the set by
 * screen value. Each set goes through Load or LoadStrip, which assign the slot, so a reload
 * replaces the earlier image, and then centre the handle when asked. LoadThemeBlockImages switches
 * ImageDefaultFlags to filtered around its loads. ScreenWidgetImages hands a subset of ScreenImg
 * to the widgets as it stands at the call.
 */
#include "editor/screens/ScreenImages.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "stage/BlockCatalogue.h"
#include "stage/BlockGraphics.h"
#include "stage/StageState.h"

TScreenImages ScreenImg;

namespace {

// Where an image's handle sits: TopLeft leaves the loader's handle as it is, and Centre moves it
// to the middle through MidHandleImage.
enum class Handle { TopLeft, Centre };

// The load options of the screen images.
constexpr int kDefault = IMAGE_DEFAULT;
constexpr int kFiltered = IMAGE_FILTERED;
constexpr int kMipmapped = IMAGE_MIPMAPPED;
// Both filtering and mipmapping; the volume knob strip is the only load that uses it.
constexpr int kFilteredMipmapped = IMAGE_FILTERED | IMAGE_MIPMAPPED;

// A failed load leaves the slot empty; the check skips the handle call for it, so Centre has no
// effect then.
void Place(const ImageRef& image, Handle handle) {
  if (image && handle == Handle::Centre) MidHandleImage(*image);
}

// Loads GFX\<name> into `slot`, releasing what it held.
void Load(ImageRef& slot, const char* name, int flags, Handle handle) {
  // The name is appended to the GFX prefix, so "Main\\MainMenu.png" is read from
  // IncBin::GFX\Main\MainMenu.png.
  slot = LoadImage(std::string("IncBin::GFX\\") + name, flags);
  Place(slot, handle);
}

// Loads an animation strip of `cells` cells of w x h from GFX\<name>.
void LoadStrip(ImageRef& slot, const char* name, int w, int h, int cells, int flags,
               Handle handle) {
  // Cells are taken from frame 0 onward; Option_Size01, for example, yields 3 cells of 100 x 40.
  slot = LoadAnimImage(std::string("IncBin::GFX\\") + name, w, h, 0, cells, flags);
  Place(slot, handle);
}

void LoadMainMenu() {
  Load(ScreenImg.MainMenuImage, "Main\\MainMenu.png", kDefault, Handle::TopLeft);
  Load(ScreenImg.LabelShapeImage, "Main\\Shape_Label.png", kMipmapped, Handle::TopLeft);
}

void LoadStageWindow() {
  // Loaded only while empty, so reopening the stage window neither reloads nor replaces it.
  if (!DefaultPreviewImage)
    Load(DefaultPreviewImage, "Menu\\Icon_NewStage.png", kMipmapped, Handle::TopLeft);

  // Element 0 takes the 100 x 40 strips and element 1 the 114 x 54 ones, three cells each, all
  // centred.
  LoadStrip(ScreenImg.OptionSizeImages[0], "Menu\\Option_Size01.png", 100, 40, 3, kMipmapped,
            Handle::Centre);
  LoadStrip(ScreenImg.OptionSizeImages[1], "Menu\\Option_Size02.png", 114, 54, 3, kMipmapped,
            Handle::Centre);
  LoadStrip(ScreenImg.OptionBackImages[0], "Menu\\Option_Back01.png", 100, 40, 3, kMipmapped,
            Handle::Centre);
  LoadStrip(ScreenImg.OptionBackImages[1], "Menu\\Option_Back02.png", 114, 54, 3, kMipmapped,
            Handle::Centre);

  Load(ScreenImg.ButtonCreateImage, "Menu\\Button_Create.png", kMipmapped, Handle::TopLeft);
  Load(ScreenImg.ButtonCreateMidImage, "Menu\\Button_Create_Mid.png", kMipmapped, Handle::TopLeft);
  Load(ScreenImg.Border03Image, "Menu\\Border03.png", kMipmapped, Handle::TopLeft);
  LoadStrip(ScreenImg.Border03BevelImage, "Menu\\Border03_Bevel.png", 12, 22, 2, kMipmapped,
            Handle::TopLeft);
  Load(ScreenImg.Border03BevelMImage, "Menu\\Border03_BevelM.png", kMipmapped, Handle::TopLeft);

  Load(ScreenImg.StringSizeImage, "Menu\\String_Size.png", kDefault, Handle::Centre);
  Load(ScreenImg.StringBackgroundImage, "Menu\\String_Background.png", kDefault, Handle::Centre);
  Load(ScreenImg.StringMusicImage, "Menu\\String_Music.png", kDefault, Handle::Centre);
  Load(ScreenImg.StringNameImage, "Menu\\String_Name.png", kDefault, Handle::Centre);
  Load(ScreenImg.StringCommentImage, "Menu\\String_Comment.png", kDefault, Handle::Centre);
  Load(ScreenImg.StringPreviewImage, "Menu\\String_Preview.png", kDefault, Handle::Centre);

  Load(ScreenImg.MenuLabelOKImage, "Menu\\Label_OK.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.LabelNextImage, "Menu\\Label_Next.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.LabelSwitchImage, "Menu\\Label_Switch.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.LabelPreviewImage, "Menu\\Label_Preview.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.LabelPreviewEnImage, "Menu\\Label_PreviewEn.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.LabelPreviewDisImage, "Menu\\Label_PreviewDis.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.LabelPreviewLoadImage, "Menu\\Label_PreviewLoad.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.LabelEnterImage, "Menu\\Label_Enter.png", kMipmapped, Handle::Centre);
}

void LoadOptions() {
  Load(ScreenImg.MiscGearImage, "Menu\\Misc_Gear.png", kFiltered, Handle::TopLeft);
  // The gear's handle is set to (160, 160) rather than the centre, and only when the image loaded.
  if (ScreenImg.MiscGearImage) SetImageHandle(*ScreenImg.MiscGearImage, 160, 160);
  Load(ScreenImg.MiscOptVolumeImage, "Menu\\Misc_Opt_Volume.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.ButtonOptApplyImage, "Menu\\Button_Opt_Apply.png", kMipmapped, Handle::TopLeft);
  Load(ScreenImg.ButtonOptApplyMidImage, "Menu\\Button_Opt_Apply_Mid.png", kMipmapped,
       Handle::TopLeft);
  LoadStrip(ScreenImg.ButtonOptVolumeImage, "Menu\\Button_Opt_Volume.png", 20, 44, 2,
            kFilteredMipmapped, Handle::Centre);
  Load(ScreenImg.WindowOptionsTitleImage, "Menu\\Window_Options_Title.png", kMipmapped,
       Handle::Centre);
  Load(ScreenImg.LabelApplyImage, "Menu\\Label_Apply.png", kMipmapped, Handle::Centre);
  Load(ScreenImg.StringAudioImage, "Menu\\String_Audio.png", kDefault, Handle::Centre);
  Load(ScreenImg.StringEditorImage, "Menu\\String_Editor.png", kDefault, Handle::Centre);
  LoadStrip(ScreenImg.ButtonOptMusicImage, "Menu\\Button_Opt_Music.png", 92, 52, 2, kMipmapped,
            Handle::Centre);
  LoadStrip(ScreenImg.ButtonOptEditorModeImage, "Menu\\Button_Opt_EditorMode.png", 92, 52, 2,
            kMipmapped, Handle::Centre);
  LoadStrip(ScreenImg.ButtonOptObjectPlaceImage, "Menu\\Button_Opt_ObjectPlace.png", 92, 52, 2,
            kMipmapped, Handle::Centre);
}

}  // namespace

void LoadScreenImages(uint8_t screen) {
  // Any value other than the three screens falls to default and loads nothing, leaving ScreenImg
  // as it was.
  switch (screen) {
    case STATE_MAINMENU:
      LoadMainMenu();
      break;
    case STATE_STAGEWINDOW:
      LoadStageWindow();
      break;
    case STATE_OPTIONS:
      LoadOptions();
      break;
    default:
      break;
  }
}

void LoadThemeBlockImages(uint8_t theme) {
  // The block pictures load with the filtered default in force; it is set back to none after the
  // loop, so later loads are not filtered.
  ImageDefaultFlags = IMAGE_FILTERED;
  const TCatalogueTable& table = FixTable(theme);
  // Only rows below table.Rows are replaced; slots past them keep what an earlier theme left
  // there.
  for (int r = 0; r < table.Rows; ++r) {
    auto images = std::make_shared<std::vector<ImageRef>>();
    // Three sizes per row, pushed in the order 0, 1, 2, so a vector index equals the size passed
    // to BlockPictureName.
    for (int size = 0; size < 3; ++size)
      images->push_back(
          LoadImage("IncBin::" + BlockPictureName(table.Row[r].Images, ThemeName(theme), size)));
    BlockImages.FixBlockImages[r] = std::move(images);  // the previous theme's array is released
  }
  BlockImages.LoadedFixTheme = theme;
  ImageDefaultFlags = IMAGE_NONE;
}

// Takes the change flag and does nothing with it.
void OnScreenChange(uint8_t) {}

TWidgetImages ScreenWidgetImages() {
  const TScreenImages& img = ScreenImg;
  // The values are positional, so their order has to follow the member order of TWidgetImages.
  return {img.LabelShapeImage,     img.ButtonCreateImage,     img.ButtonCreateMidImage,
          img.Border03Image,       img.Border03BevelImage,    img.Border03BevelMImage,
          img.ButtonOptApplyImage, img.ButtonOptApplyMidImage};
}
