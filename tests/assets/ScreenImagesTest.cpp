// LoadScreenImages and LoadThemeBlockImages load the right files with the
// right options, cells and handles into their globals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Inventory.h"
#include "assets/AllEmbeddedFiles.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenImages.h"
#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Image.h"
#include "stage/BlockGraphics.h"
#include "stage/StageState.h"

namespace {

// Finds a picture by its exact name. A missing name records a non-fatal failure and returns a spec
// with zero sizes, so the test goes on, but its size checks then fail with the name shown.
const PictureSpec& Spec(const std::string& name) {
  for (const PictureSpec& p : AllPictures())
    if (p.name == name) return p;
  static const PictureSpec none{"", 0, 0};
  ADD_FAILURE() << name << " is not in the inventory";
  return none;
}

class ScreenImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllEmbeddedFiles(); }
  // Each test starts with no theme blocks loaded. TearDown sets the flags to IMAGE_MASK |
  // IMAGE_FILTERED and empties BlockImages again, so what one test loads does not reach the next.
  void SetUp() override {
    ImageDefaultFlags = IMAGE_NONE;  // as start-up leaves it
    BlockImages.Reset();
  }
  void TearDown() override {
    ImageDefaultFlags = IMAGE_MASK | IMAGE_FILTERED;
    BlockImages.Reset();
  }
};

// The first frame of `image` shows the named file (its first cell for a strip).
void ExpectShows(const ImageRef& image, const std::string& name, const PictureSpec& spec) {
  // Loads the reference with IMAGE_NONE. For a strip only one cell is loaded, starting at 0, to
  // match the first frame of an image cut into cells.
  const ImageRef reference = spec.cells ? LoadAnimImage("IncBin::" + name, spec.cellWidth,
                                                        spec.cellHeight, 0, 1, IMAGE_NONE)
                                        : LoadImage("IncBin::" + name, IMAGE_NONE);
  ASSERT_NE(reference, nullptr);
  // Frames[0] is read below, so an image without frames must stop the check first.
  ASSERT_FALSE(image->Frames.empty());
  // Compares pixel data rather than sizes, so two pictures of equal size loaded under swapped
  // names are still told apart.
  EXPECT_TRUE(image->Frames[0].Rgba == reference->Frames[0].Rgba) << "shows another picture";
}

// Where an image's handle is expected: at 0, 0; at half the cell size; or at the fixed point 160,
// 160 used for the gear. For Misc_Gear at 320 by 160, that point is not the centre, which would be
// 160, 80.
enum class Handle { TopLeft, Centre, Gear };

// One expected global image: the slot where the loader stores it, the file it must come from, and
// the exact Flags it must carry.
struct Expected {
  ImageRef* slot;
  const char* name;  // under GFX\ .
  int flags;
  Handle handle;
};

// N entries are expected to carry the defaults in force, which the fixture sets to IMAGE_NONE;
// DefaultOptionsAreThoseInForce checks the same with other defaults.
constexpr int M = IMAGE_MIPMAPPED, F = IMAGE_FILTERED, N = IMAGE_NONE;

struct Screen {
  uint8_t id;
  std::vector<Expected> images;
};

// Lists, per screen id, each global that the loader fills. A new vector is built on each call, but
// the slots point at the same globals every time.
std::vector<Screen> Screens() {
  return {
      {STATE_MAINMENU,
       {{&ScreenImg.MainMenuImage, "Main\\MainMenu.png", N, Handle::TopLeft},
        {&ScreenImg.LabelShapeImage, "Main\\Shape_Label.png", M, Handle::TopLeft}}},
      {STATE_STAGEWINDOW,
       {{&DefaultPreviewImage, "Menu\\Icon_NewStage.png", M, Handle::TopLeft},
        {&ScreenImg.OptionSizeImages[0], "Menu\\Option_Size01.png", M, Handle::Centre},
        {&ScreenImg.OptionSizeImages[1], "Menu\\Option_Size02.png", M, Handle::Centre},
        {&ScreenImg.OptionBackImages[0], "Menu\\Option_Back01.png", M, Handle::Centre},
        {&ScreenImg.OptionBackImages[1], "Menu\\Option_Back02.png", M, Handle::Centre},
        {&ScreenImg.ButtonCreateImage, "Menu\\Button_Create.png", M, Handle::TopLeft},
        {&ScreenImg.ButtonCreateMidImage, "Menu\\Button_Create_Mid.png", M, Handle::TopLeft},
        {&ScreenImg.Border03Image, "Menu\\Border03.png", M, Handle::TopLeft},
        {&ScreenImg.Border03BevelImage, "Menu\\Border03_Bevel.png", M, Handle::TopLeft},
        {&ScreenImg.Border03BevelMImage, "Menu\\Border03_BevelM.png", M, Handle::TopLeft},
        {&ScreenImg.StringSizeImage, "Menu\\String_Size.png", N, Handle::Centre},
        {&ScreenImg.StringBackgroundImage, "Menu\\String_Background.png", N, Handle::Centre},
        {&ScreenImg.StringMusicImage, "Menu\\String_Music.png", N, Handle::Centre},
        {&ScreenImg.StringNameImage, "Menu\\String_Name.png", N, Handle::Centre},
        {&ScreenImg.StringCommentImage, "Menu\\String_Comment.png", N, Handle::Centre},
        {&ScreenImg.StringPreviewImage, "Menu\\String_Preview.png", N, Handle::Centre},
        {&ScreenImg.MenuLabelOKImage, "Menu\\Label_OK.png", M, Handle::Centre},
        {&ScreenImg.LabelNextImage, "Menu\\Label_Next.png", M, Handle::Centre},
        {&ScreenImg.LabelSwitchImage, "Menu\\Label_Switch.png", M, Handle::Centre},
        {&ScreenImg.LabelPreviewImage, "Menu\\Label_Preview.png", M, Handle::Centre},
        {&ScreenImg.LabelPreviewEnImage, "Menu\\Label_PreviewEn.png", M, Handle::Centre},
        {&ScreenImg.LabelPreviewDisImage, "Menu\\Label_PreviewDis.png", M, Handle::Centre},
        {&ScreenImg.LabelPreviewLoadImage, "Menu\\Label_PreviewLoad.png", M, Handle::Centre},
        {&ScreenImg.LabelEnterImage, "Menu\\Label_Enter.png", M, Handle::Centre}}},
      {STATE_OPTIONS,
       {{&ScreenImg.MiscGearImage, "Menu\\Misc_Gear.png", F, Handle::Gear},
        {&ScreenImg.MiscOptVolumeImage, "Menu\\Misc_Opt_Volume.png", M, Handle::Centre},
        {&ScreenImg.ButtonOptApplyImage, "Menu\\Button_Opt_Apply.png", M, Handle::TopLeft},
        {&ScreenImg.ButtonOptApplyMidImage, "Menu\\Button_Opt_Apply_Mid.png", M, Handle::TopLeft},
        {&ScreenImg.ButtonOptVolumeImage, "Menu\\Button_Opt_Volume.png", F | M, Handle::Centre},
        {&ScreenImg.WindowOptionsTitleImage, "Menu\\Window_Options_Title.png", M, Handle::Centre},
        {&ScreenImg.LabelApplyImage, "Menu\\Label_Apply.png", M, Handle::Centre},
        {&ScreenImg.StringAudioImage, "Menu\\String_Audio.png", N, Handle::Centre},
        {&ScreenImg.StringEditorImage, "Menu\\String_Editor.png", N, Handle::Centre},
        {&ScreenImg.ButtonOptMusicImage, "Menu\\Button_Opt_Music.png", M, Handle::Centre},
        {&ScreenImg.ButtonOptEditorModeImage, "Menu\\Button_Opt_EditorMode.png", M, Handle::Centre},
        {&ScreenImg.ButtonOptObjectPlaceImage, "Menu\\Button_Opt_ObjectPlace.png", M,
         Handle::Centre}}},
  };
}

// Resets every listed global, DefaultPreviewImage included, so a test can see which slots a load
// filled.
void ClearScreenImages() {
  for (const Screen& s : Screens())
    for (const Expected& e : s.images) e.slot->reset();
}

TEST_F(ScreenImages, EachScreenLoadsItsImagesWithOptionsCellsAndHandles) {
  ClearScreenImages();
  // The screens load one after another without clearing in between, and each checks only its own
  // slots.
  for (const Screen& screen : Screens()) {
    LoadScreenImages(screen.id);
    for (const Expected& e : screen.images) {
      const std::string name = std::string("GFX\\") + e.name;
      SCOPED_TRACE(name);
      const PictureSpec& spec = Spec(name);
      const ImageRef& image = *e.slot;
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->Flags, e.flags);
      // For a strip, size and handle refer to one cell. Option_Size01 at 300 by 40 in three cells
      // is expected at 100 by 40, with its handle at 50, 20.
      const int w = spec.cells ? spec.cellWidth : spec.width;
      const int h = spec.cells ? spec.cellHeight : spec.height;
      EXPECT_EQ(image->Width, w);
      EXPECT_EQ(image->Height, h);
      // A plain picture has exactly one frame.
      EXPECT_EQ(image->FrameCount(), spec.cells ? spec.cells : 1);
      switch (e.handle) {
        case Handle::TopLeft:
          EXPECT_EQ(image->HandleX, 0);
          EXPECT_EQ(image->HandleY, 0);
          break;
        case Handle::Centre:
          EXPECT_EQ(image->HandleX, w / 2);
          EXPECT_EQ(image->HandleY, h / 2);
          break;
        case Handle::Gear:
          EXPECT_EQ(image->HandleX, 160);
          EXPECT_EQ(image->HandleY, 160);
          break;
      }
      ExpectShows(image, name, spec);
    }
  }
  ClearScreenImages();
}

TEST_F(ScreenImages, DefaultOptionsAreThoseInForce) {
  // With other defaults in force, the N entry takes them, while the entry loaded with explicit
  // options keeps IMAGE_MIPMAPPED.
  ImageDefaultFlags = IMAGE_MASK | IMAGE_FILTERED;
  LoadScreenImages(STATE_MAINMENU);
  ASSERT_NE(ScreenImg.MainMenuImage, nullptr);
  EXPECT_EQ(ScreenImg.MainMenuImage->Flags, IMAGE_MASK | IMAGE_FILTERED);
  EXPECT_EQ(ScreenImg.LabelShapeImage->Flags, IMAGE_MIPMAPPED);  // explicit options stay
  ClearScreenImages();
}

TEST_F(ScreenImages, OtherScreensLoadNothing) {
  ClearScreenImages();
  // Ids outside the three screens above, including other state constants, must leave every slot
  // null.
  const uint8_t others[] = {0, STATE_STAGEWINDOW2, 5, STATE_EDITOR, 255};
  for (uint8_t screen : others) LoadScreenImages(screen);
  for (const Screen& s : Screens())
    for (const Expected& e : s.images) EXPECT_EQ(*e.slot, nullptr) << e.name;
}

// After the second load DefaultPreviewImage is still the very same object, while LabelNextImage is
// a new one. The weak pointer expires only once nothing holds the old image any more.
TEST_F(ScreenImages, ReloadingReplacesImagesButKeepsTheDefaultPreview) {
  ClearScreenImages();
  LoadScreenImages(STATE_STAGEWINDOW);
  const ImageRef preview = DefaultPreviewImage;
  const std::weak_ptr<TImage> oldLabel = ScreenImg.LabelNextImage;
  ASSERT_NE(preview, nullptr);
  LoadScreenImages(STATE_STAGEWINDOW);
  EXPECT_EQ(DefaultPreviewImage, preview);
  ASSERT_NE(ScreenImg.LabelNextImage, nullptr);
  EXPECT_TRUE(oldLabel.expired()) << "the old image is still held";
  ClearScreenImages();
}

struct ThemeCase {
  uint8_t theme;
  const char* prefix;
};

TEST_F(ScreenImages, ThemeBlocksLoadFilteredUnderTheThemesPrefix) {
  // Theme numbers map to prefixes as 0 NATURE, 1 FACTORY and 2 REMAINS. Theme 7 is expected to
  // load NATURE, while LoadedFixTheme still records 7.
  const ThemeCase cases[] = {{0, "NATURE"}, {1, "FACTORY"}, {2, "REMAINS"}, {7, "NATURE"}};
  std::weak_ptr<const std::vector<ImageRef>> previous;
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(c.prefix);
    ImageDefaultFlags = IMAGE_MASK;  // replaced by filtered during the load
    LoadThemeBlockImages(c.theme);
    EXPECT_EQ(BlockImages.LoadedFixTheme, c.theme);
    // The load is expected to leave ImageDefaultFlags at IMAGE_NONE rather than restore the
    // IMAGE_MASK that was set before it.
    EXPECT_EQ(ImageDefaultFlags, IMAGE_NONE);
    // previous points at the first fix set from the last round, and its expiry shows that loading
    // the new theme released the old vector. An empty weak pointer counts as expired, so the first
    // round passes.
    EXPECT_TRUE(previous.expired()) << "the previous theme's images are still held";
    previous = BlockImages.FixBlockImages[0];
    for (int n = 0; n < 8; ++n) {
      ASSERT_NE(BlockImages.FixBlockImages[n], nullptr);
      ASSERT_EQ(BlockImages.FixBlockImages[n]->size(), 3u);
      for (int size = 0; size < 3; ++size) {
        // Series numbers 1 to 8 fit after the fixed 0. For example, FACTORY with n = 6 and size 2
        // gives FACTORY_FIX_07L.png, which the inventory expects at 64 by 128.
        const std::string name = std::string("GFX\\Editor\\BlockSet\\") + c.prefix + "_FIX_0" +
                                 std::to_string(n + 1) + "SML"[size] + ".png";
        SCOPED_TRACE(name);
        const ImageRef& image = (*BlockImages.FixBlockImages[n])[size];
        ASSERT_NE(image, nullptr);
        // Theme blocks carry exactly IMAGE_FILTERED, whatever defaults were in force before the
        // load.
        EXPECT_EQ(image->Flags, IMAGE_FILTERED);
        EXPECT_EQ(image->HandleX, 0);
        EXPECT_EQ(image->HandleY, 0);
        const PictureSpec& spec = Spec(name);
        EXPECT_EQ(image->Width, spec.width);
        EXPECT_EQ(image->Height, spec.height);
        ExpectShows(image, name, spec);
      }
    }
  }
}

}  // namespace
