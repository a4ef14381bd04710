// The drawing of the screens, checked on the drawing layer's recording of
// the calls: positions with the slide offset, the hover highlights, the
// squeezed texts, the clipped volume fill and the editor's memory bar and
// hint column. The images are stand-ins of the real sizes and handles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/AllEmbeddedFiles.h"
#include "editor/audio/MusicTables.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenDrawing.h"
#include "editor/screens/ScreenImages.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/EditorScreenDrawing.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/MessageBox.h"
#include "editor/ui/Widgets.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Font.h"
#include "stage/Entities.h"
#include "stage/PreviewImage.h"
#include "stage/StageState.h"

namespace {

// Moving the handle to the middle means each recorded X and Y for these images is the image's
// centre, which is what the expected positions below compare against.
ImageRef Centred(int w, int h, int frames = 1) {
  ImageRef image = CreateImage(w, h, frames);
  MidHandleImage(*image);
  return image;
}

// Shared fixture for the drawing tests. SetUp gives each test the same start: fonts loaded,
// default draw state, no hover, no intro slide, editor closed, no active text field and no message
// box. The recorder member collects the draw calls, and the helpers below filter them.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Run before the fonts are loaded, because LoadFont reads them from the IncBin:: paths.
    RegisterAllEmbeddedFiles();
    // Both resets run so that scale, rotation, alpha or a viewport left by an earlier test cannot
    // change the calls recorded here. Several tests check afterwards that DrawState() is back at
    // its defaults.
    RestoreInitialDrawState();
    ResetDrawState();
    FontArial16 = LoadFont("IncBin::Fonts\\Arial.ttf", 16);
    FontArial18 = LoadFont("IncBin::Fonts\\Arial.ttf", 18);
    FontArialExt12 = LoadFont("IncBin::Fonts\\ArialExt.ttf", 12);
    FontArialExt22 = LoadFont("IncBin::Fonts\\ArialExt.ttf", 22);
    FontArialNum36 = LoadFont("IncBin::Fonts\\ArialNum.ttf", 36);
    // The later width and squeeze checks dereference these fonts, so the test stops here if any of
    // them failed to load.
    ASSERT_TRUE(FontArial16 && FontArial18 && FontArialExt12 && FontArialExt22 && FontArialNum36);
    // These globals are read by every screen. They are reset one by one because tests change them,
    // and gtest keeps the process between tests.
    Hover.HoverId = HOVER_NONE;
    for (uint8_t& g : Hover.ButtonGlow) g = 0;
    Fade.ScreenIntroTimer = 0;
    EditorOpen = EDITOR_CLOSED;
    StageWindow.ActiveTextField = TEXTFIELD_NONE;
    ActiveMessageBox = TMessageBox();
  }
  // Entity state a test creates is reset, so later tests do not inherit it.
  void TearDown() override { ResetEntities(); }

  // Matches on the image's raw pointer, so two images of equal size stay apart. The result keeps
  // draw order, so index 0 is the first one drawn.
  std::vector<TDrawCall> ImageCalls(const ImageRef& image) const {
    std::vector<TDrawCall> out;
    for (const TDrawCall& c : recorder.Calls())
      if (c.Op == DrawOp::Image && c.Image == image.get()) out.push_back(c);
    return out;
  }
  // Exact string match: a text drawn in pieces or with a prefix such as "Name: " is not found
  // under the bare value.
  std::vector<TDrawCall> TextCalls(const std::u16string& text) const {
    std::vector<TDrawCall> out;
    for (const TDrawCall& c : recorder.Calls())
      if (c.Op == DrawOp::Text && c.Text == text) out.push_back(c);
    return out;
  }
  // The rectangles drawn with the given position.
  std::vector<TDrawCall> RectsAt(float x, float y) const {
    // Exact float comparison, so callers pass positions worked out exactly, such as 157 + 87.
    std::vector<TDrawCall> out;
    for (const TDrawCall& c : recorder.Calls())
      if (c.Op == DrawOp::Rect && c.X == x && c.Y == y) out.push_back(c);
    return out;
  }

  // Every draw call made during a test lands here. Tests with two phases call Clear() in between,
  // so the second phase sees only its own calls.
  DrawCallRecorder recorder;
};

// --- Main menu ---------------------------------------------------------------------------

class MainMenuDrawingTest : public DrawingTest {
 protected:
  // Buttons get two frames because the hovered button is drawn with frame 1 and the others with
  // frame 0.
  void SetUp() override {
    DrawingTest::SetUp();
    EditorImg.ButtonNewImage = Centred(256, 94, 2);
    EditorImg.ButtonLoadImage = Centred(256, 94, 2);
    EditorImg.ButtonOptionsImage = Centred(110, 90, 2);
    EditorImg.ButtonAboutImage = Centred(68, 70, 2);
    EditorImg.IconNewImage = Centred(60, 60);
    EditorImg.GlowNewImage = Centred(260, 100);
    EditorImg.ShadowBigImage = Centred(250, 90);
    App.AppState = STATE_MAINMENU;
  }
};

TEST_F(MainMenuDrawingTest, ButtonsSlideInFromBothSides) {
  // The glow, which does not slide, is drawn at 330. So a timer of 300 puts the New button at 330
  // + 300 = 630, and its icon at 253 + 300 = 553. Load moves the other way, and each shadow sits 5
  // to the right of its button (635, -21) at half alpha.
  Fade.ScreenIntroTimer = 300;
  DrawScreen();
  const auto news = ImageCalls(EditorImg.ButtonNewImage);
  ASSERT_EQ(news.size(), 1u);
  EXPECT_FLOAT_EQ(news[0].X, 630);
  EXPECT_FLOAT_EQ(news[0].Y, 190);
  EXPECT_EQ(news[0].Frame, 0);
  const auto loads = ImageCalls(EditorImg.ButtonLoadImage);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_FLOAT_EQ(loads[0].X, -26);
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ButtonOptionsImage).at(0).X, 700);
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ButtonAboutImage).at(0).X, 692);
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.IconNewImage).at(0).X, 553);
  const auto shadows = ImageCalls(EditorImg.ShadowBigImage);
  ASSERT_EQ(shadows.size(), 2u);
  EXPECT_FLOAT_EQ(shadows[0].X, 635);
  EXPECT_FLOAT_EQ(shadows[0].State.Alpha, 0.5f);
  EXPECT_FLOAT_EQ(shadows[1].X, -21);
  EXPECT_TRUE(ImageCalls(EditorImg.GlowNewImage).empty());  // only a hovered button glows
}

TEST_F(MainMenuDrawingTest, HoveredButtonGlowsPulsesAndShowsItsTip) {
  // Only New is hovered, so only New glows, scales and shows a tip, while Load keeps frame 0 and
  // scale 1.
  Hover.HoverId = HOVER_MENU_NEW;
  Hover.ButtonGlow[0] = 2;  // p = 1 + sin(72 degrees) / 8
  Hover.MenuGlowTimer = 700;
  Hover.MenuIconWobble = 0;
  DrawScreen();
  // sin 72° ≈ 0.951, so p ≈ 1.119. The glow's ScaleX is then ≈ 1.119 × 1.02 + 0.02 ≈ 1.161 and its
  // ScaleY ≈ 1.176. The icon moves to ≈ 253 − 11.9 = 241.1.
  const float p = 1.0f + std::sin(72.0f * 3.14159265f / 180.0f) / 8.0f;
  const auto glow = ImageCalls(EditorImg.GlowNewImage);
  ASSERT_EQ(glow.size(), 1u);
  EXPECT_FLOAT_EQ(glow[0].X, 330);  // the glow does not slide
  EXPECT_FLOAT_EQ(glow[0].State.Alpha, 1.0f);
  EXPECT_NEAR(glow[0].State.ScaleX, p * 1.02f + 0.5f * 0.04f, 1e-5);
  EXPECT_NEAR(glow[0].State.ScaleY, p * 1.02f + 0.5f * 0.07f, 1e-5);
  const auto button = ImageCalls(EditorImg.ButtonNewImage).at(0);
  EXPECT_EQ(button.Frame, 1);
  EXPECT_NEAR(button.State.ScaleX, p, 1e-5);
  EXPECT_NEAR(ImageCalls(EditorImg.IconNewImage).at(0).X, 253 - (p - 1) * 100, 1e-3);
  EXPECT_EQ(ImageCalls(EditorImg.ButtonLoadImage).at(0).Frame, 0);
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ButtonLoadImage).at(0).State.ScaleX, 1.0f);

  const auto tip = TextCalls(u"Create a new stage");
  ASSERT_EQ(tip.size(), 1u);
  EXPECT_EQ(tip[0].State.Red, 50);
  EXPECT_EQ(tip[0].State.Green, 120);
  EXPECT_FLOAT_EQ(tip[0].X, 125);
  // The tip's handle is half its text width, which centres it on X 125.
  EXPECT_FLOAT_EQ(tip[0].State.HandleX,
                  static_cast<float>(FontArial16->TextWidth(u"Create a new stage") / 2));
  // Checked after the whole screen is drawn, so none of the glow's scaling leaks into whatever is
  // drawn next.
  EXPECT_EQ(DrawState().ScaleX, 1.0f);  // everything returned to the defaults
  EXPECT_EQ(DrawState().Rotation, 0.0f);
}

// Holds a MenuGlowTimer value, whether the glow is drawn at all, and its expected alpha when it
// is.
struct GlowCase {
  uint16_t timer;
  bool drawn;
  float alpha;
};

class MenuGlowTest : public MainMenuDrawingTest, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(MenuGlowTest, GlowVisibility) {
  // ButtonGlow is held at 5 in every case, so only the timer decides whether the glow shows.
  Hover.HoverId = HOVER_MENU_NEW;
  Hover.ButtonGlow[0] = 5;
  Hover.MenuGlowTimer = GetParam().timer;
  DrawScreen();
  const auto glow = ImageCalls(EditorImg.GlowNewImage);
  ASSERT_EQ(glow.size(), GetParam().drawn ? 1u : 0u);
  if (GetParam().drawn) {
    EXPECT_NEAR(glow[0].State.Alpha, GetParam().alpha, 1e-5);
  }
}

// Timers 0 and 128 give an alpha of 1 − timer/255 (1 and ≈ 0.498). 256 and 376 draw no glow, 600
// draws it fully transparent, and 700 at full alpha.
INSTANTIATE_TEST_SUITE_P(Timers, MenuGlowTest,
                         ::testing::Values(GlowCase{600, true, 0.0f}, GlowCase{700, true, 1.0f},
                                           GlowCase{0, true, 1.0f},
                                           GlowCase{128, true, 1.0f - 128.0f / 255.0f},
                                           GlowCase{256, false, 0}, GlowCase{376, false, 0}));

// --- Stage window --------------------------------------------------------------------

class StageWindowDrawingTest : public DrawingTest {
 protected:
  // The create button is built from a 16-wide cap image drawn at both ends and a 1-wide middle.
  // Selection01Image has four frames, one per corner of the highlight. Music index 7 is named "A",
  // so the song line always has a title.
  void SetUp() override {
    DrawingTest::SetUp();
    ScreenImg.ButtonCreateImage = CreateImage(16, 50);
    ScreenImg.ButtonCreateMidImage = CreateImage(1, 50);
    ScreenImg.LabelSwitchImage = Centred(60, 20);
    ScreenImg.LabelEnterImage = Centred(40, 20);
    ScreenImg.LabelNextImage = Centred(60, 20);
    EditorImg.Selection01Image = CreateImage(8, 8, 4);
    MusicNames[7] = u"A";
    StageWindow.MusicSetIndex = 0;
    Stage.MusicIndex = 7;
  }
};

TEST_F(StageWindowDrawingTest, ConfirmButtonWidthDependsOnAnOpenStage) {
  // With the editor closed, the confirm button is 450 wide. A page switch button and its label
  // show up only once the editor is being entered.
  DrawStageWindowButtons(0);
  auto caps = ImageCalls(ScreenImg.ButtonCreateImage);
  ASSERT_EQ(caps.size(), 2u);
  EXPECT_FLOAT_EQ(caps[0].X, 320 - 225);  // 450 wide, centred at 320
  EXPECT_FLOAT_EQ(caps[1].X, 320 + 225);
  EXPECT_EQ(caps[0].State.Red, 255);
  EXPECT_EQ(caps[0].State.Green, 25);
  EXPECT_TRUE(ImageCalls(ScreenImg.LabelSwitchImage).empty());
  EXPECT_FLOAT_EQ(ImageCalls(ScreenImg.LabelEnterImage).at(0).X, 430);
  EXPECT_EQ(ImageCalls(ScreenImg.LabelNextImage).size(), 1u);

  // Each phase is counted by itself. Without this, the first phase's two caps would be found too.
  recorder.Clear();
  EditorOpen = EDITOR_ENTERING;
  Hover.HoverId = HOVER_PAGE;
  // Entering narrows the confirm button to 394, so its caps sit at 176 and 570. The page switch
  // adds two more caps, with the first at 70, and the enter label moves from 430 to 472.4.
  DrawStageWindowButtons(1);
  caps = ImageCalls(ScreenImg.ButtonCreateImage);
  ASSERT_EQ(caps.size(), 4u);
  EXPECT_FLOAT_EQ(caps[0].X, 373 - 197);  // 394 wide, centred at 373
  EXPECT_FLOAT_EQ(caps[2].X, 120 - 50);   // the page switch button
  EXPECT_EQ(caps[2].State.Blue, 245);     // pulse style 12 while hovered
  EXPECT_FLOAT_EQ(ImageCalls(ScreenImg.LabelSwitchImage).at(0).X, 120);
  EXPECT_NEAR(ImageCalls(ScreenImg.LabelEnterImage).at(0).X, 472.4f, 1e-4);
}

TEST_F(StageWindowDrawingTest, LongSongTitleIsSqueezedTo365Pixels) {
  // The 60 'W's are sure to be wider than 365 at size 22, as the ASSERT_GT below checks. If the
  // width were 900, ScaleX would be 365/900 ≈ 0.406, and the handle at floor(450) keeps the title
  // centred on 363.
  App.AppState = STATE_STAGEWINDOW;
  const std::u16string title(60, u'W');
  MusicNames[7] = title;
  DrawScreen();
  const auto calls = TextCalls(title);
  ASSERT_EQ(calls.size(), 1u);
  const float w = static_cast<float>(FontArialExt22->TextWidth(title));
  ASSERT_GT(w, 365);
  EXPECT_NEAR(calls[0].State.ScaleX * w, 365.0f, 1e-3);
  EXPECT_FLOAT_EQ(calls[0].X, 363);
  EXPECT_FLOAT_EQ(calls[0].State.HandleX, std::floor(w / 2));  // squeezed about its centre

  recorder.Clear();
  // A title that fits is not stretched: its ScaleX stays 1.
  MusicNames[7] = u"Short";
  DrawScreen();
  EXPECT_FLOAT_EQ(TextCalls(u"Short").at(0).State.ScaleX, 1.0f);
}

TEST_F(StageWindowDrawingTest, HoveredSizeChoiceGetsTheHighlightFrame) {
  App.AppState = STATE_STAGEWINDOW;
  // The corners are placed around HighlightX and HighlightY: the first at 363 − 63 = 300 and 103 −
  // 33 = 70.
  Hover.HoverId = HOVER_SIZE_MEDIUM;
  Hover.HighlightX = 363;
  Hover.HighlightY = 103;
  DrawScreen();
  const auto corners = ImageCalls(EditorImg.Selection01Image);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_FLOAT_EQ(corners[0].X, 363 - 63);
  EXPECT_FLOAT_EQ(corners[0].Y, 103 - 33);
  EXPECT_EQ(corners[0].State.Red, 25);  // pulse style 1
}

TEST_F(StageWindowDrawingTest, NameCaretStandsRightOfTheSqueezedName) {
  // Sixteen 'W's are wider than 325, so the name is squeezed to 325. The caret at X 502 follows
  // the squeezed width, not the raw one.
  App.AppState = STATE_STAGEWINDOW2;
  StageWindow.ActiveTextField = TEXTFIELD_NAME;
  // Set to 255 so a single draw shows the step: 255 − 8 = 247, which gives alpha 247/255 ≈ 0.969.
  StageWindow.CaretBlink = 255;
  Stage.StageName = std::u16string(16, u'W');
  DrawScreen();
  ASSERT_GT(FontArialExt22->TextWidth(Stage.StageName), 325);
  const auto caret = RectsAt(502, 76);
  ASSERT_EQ(caret.size(), 1u);
  EXPECT_FLOAT_EQ(caret[0].Width, 3);
  EXPECT_NEAR(caret[0].State.Alpha, 247.0f / 255.0f, 1e-5);  // lowered by 8 this frame
  EXPECT_EQ(StageWindow.CaretBlink, 247);
  const auto name = TextCalls(Stage.StageName).at(0);
  EXPECT_NEAR(name.State.ScaleX * FontArialExt22->TextWidth(Stage.StageName), 325.0f, 1e-3);

  // The page darkens behind the edited field.
  StageWindow.TextEditDim = 255;
  recorder.Clear();
  DrawScreen();
  const auto dim = RectsAt(0, 0);
  bool found = false;
  for (const TDrawCall& c : dim)
    if (c.Width == 640 && c.State.Red == 0 && std::abs(c.State.Alpha - 0.5f) < 1e-5) found = true;
  EXPECT_TRUE(found);
}

// A stage whose stored preview could not be shown says so below the
// picture shown in its place, and only then.
TEST_F(StageWindowDrawingTest, AStoredPreviewKeptUnshownIsNamedBelowThePreview) {
  // Only this test needs the 12-point font. It is reset at the end so other tests keep seeing it
  // unset.
  FontArial12 = LoadFont("IncBin::Fonts\\Arial.ttf", 12);
  ASSERT_TRUE(FontArial12);
  // The global default preview is swapped for a known image so its draw calls can be found, and
  // the old one is put back at the end.
  const ImageRef oldDefault = DefaultPreviewImage;
  DefaultPreviewImage = CreateImage(160, 120);
  App.AppState = STATE_STAGEWINDOW2;
  const std::u16string notice = u"Stored preview could not be shown";
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  // The whole byte array is passed, from offset 0 at its full length, as the stored preview that
  // is kept but not shown.
  KeepUnshownPreview(jpeg, 0, sizeof jpeg);
  DrawScreen();
  const auto line = TextCalls(notice);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(ImageCalls(DefaultPreviewImage).size(), 1u);  // shown in its place
  // Centred at 480, the line must stay under 480 − 376 = 104 on the left and 578 − 480 = 98 on the
  // right, so half its width has to be below 98.
  EXPECT_FLOAT_EQ(line[0].X, 480);                        // centred below the preview
  EXPECT_GT(line[0].Y, 326);
  EXPECT_LT(line[0].Y + FontArial12->LineHeight(), 346);  // on the page's panel
  // Between the white box of the preview's buttons and the panel's right edge.
  EXPECT_GT(480 - FontArial12->TextWidth(notice) / 2, 376);
  EXPECT_LT(480 + FontArial12->TextWidth(notice) / 2, 578);
  EXPECT_EQ(line[0].State.Font, FontArial12);

  // Another picture picked: nothing to say.
  Stage.PreviewImage = CreateImage(160, 120);
  recorder.Clear();
  DrawScreen();
  EXPECT_TRUE(TextCalls(notice).empty());
  // Globals that other tests read are put back: no unshown preview, no stage picture, the old
  // default image, and no 12-point font.
  ForgetUnshownPreview();
  Stage.PreviewImage.reset();
  DefaultPreviewImage = oldDefault;
  FontArial12.reset();
}

// --- Options ---------------------------------------------------------------------------

TEST_F(DrawingTest, OptionsVolumeFillIsClippedAtTheKnob) {
  // Setting ButtonGlow[2] marks the knob as dragged. The drawing itself then sets HoverId to
  // HOVER_VOLUME, and the knob uses frame 1 and green 255.
  ScreenImg.MiscOptVolumeImage = Centred(300, 40);
  ScreenImg.ButtonOptVolumeImage = Centred(20, 44, 2);
  App.AppState = STATE_OPTIONS;
  Settings.MasterVolume = 0;
  Hover.ButtonGlow[2] = 1;  // dragging
  DrawScreen();
  const auto fill = ImageCalls(ScreenImg.MiscOptVolumeImage).at(0);
  // The fill is clipped through the view rather than scaled. At volume 0 it shows 100..162, so the
  // view is 62 wide. At 200 it is 262 wide, which fits 62 + volume. Afterwards the view is back to
  // the full 640.
  EXPECT_EQ(fill.State.ViewX, 100);
  EXPECT_EQ(fill.State.ViewX + fill.State.ViewWidth, 162);
  const auto knob = ImageCalls(ScreenImg.ButtonOptVolumeImage).at(0);
  EXPECT_FLOAT_EQ(knob.X, 162);
  EXPECT_EQ(knob.Frame, 1);
  EXPECT_EQ(knob.State.Green, 255);  // lit while dragged
  EXPECT_EQ(Hover.HoverId, HOVER_VOLUME);
  EXPECT_EQ(DrawState().ViewWidth, 640);

  recorder.Clear();
  Hover.ButtonGlow[2] = 0;
  Hover.HoverId = HOVER_NONE;
  Settings.MasterVolume = 200;
  DrawScreen();
  EXPECT_EQ(ImageCalls(ScreenImg.MiscOptVolumeImage).at(0).State.ViewWidth, 262);
  EXPECT_EQ(ImageCalls(ScreenImg.ButtonOptVolumeImage).at(0).State.Green, 220);
}

TEST_F(DrawingTest, OptionsTipOutOfRangeShowsTheFirst) {
  App.AppState = STATE_OPTIONS;
  // Index 9 is outside OptionsTips. The drawing puts it back to 0 and centres the first tip on
  // 320.
  TickHover.OptionsTipIndex = 9;
  DrawScreen();
  EXPECT_EQ(TickHover.OptionsTipIndex, 0);
  const auto tip = TextCalls(OptionsTips[0]);
  ASSERT_EQ(tip.size(), 1u);
  EXPECT_FLOAT_EQ(tip[0].X, static_cast<float>(320 - FontArial16->TextWidth(OptionsTips[0]) / 2));
}

TEST_F(DrawingTest, FadeOverlayAndUnknownScreens) {
  // 7 is not a known screen, so DrawScreen records nothing. The fade overlay is then the only
  // call: one 640-wide rectangle at alpha 51/255 = 0.2.
  App.AppState = 7;
  DrawScreen();
  EXPECT_TRUE(recorder.Calls().empty());
  Fade.ScreenFade = 51;
  DrawFadeOverlay();
  ASSERT_EQ(recorder.Calls().size(), 1u);
  EXPECT_NEAR(recorder.Calls()[0].State.Alpha, 0.2f, 1e-6);
  EXPECT_EQ(recorder.Calls()[0].Width, 640);
}

// --- Editor ------------------------------------------------------------------------------

struct BarCase {
  // mode goes to BlockLimitMode, used to StageMemoryUsed and held to HeldBlockCost. The two widths
  // are what the bar should show for them.
  uint8_t mode;
  int32_t used;
  uint16_t held;
  float wantUsed, wantHeld;  // -1: no held part
};

class InfoBarTest : public DrawingTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(InfoBarTest, BarLengths) {
  const BarCase& c = GetParam();
  Settings.BlockLimitMode = c.mode;
  EditorView.StageMemoryUsed = c.used;
  EditorView.HeldBlockCost = c.held;
  Stage.PlacementValid = 1;
  DrawStageInfoBar();
  // The used part starts at 157,44 in grey (red 128), and the held part starts where it ends.
  const auto used = RectsAt(157, 44);
  ASSERT_EQ(used.size(), 1u);
  EXPECT_FLOAT_EQ(used[0].Width, c.wantUsed);
  EXPECT_EQ(used[0].State.Red, 128);
  const auto held = RectsAt(157 + c.wantUsed, 44);
  if (c.wantHeld < 0) {
    // With a used width of 0, a held part would also start at 157,44 and be found there, so that
    // case is let through.
    EXPECT_TRUE(held.empty() || c.wantUsed == 0);
  } else {
    ASSERT_FALSE(held.empty());
    EXPECT_FLOAT_EQ(held.back().Width, c.wantHeld);
  }
}

// In mode 0, 126 gives 87 and 252 gives 175, about 0.69 pixels per unit, and a held cost of 1 adds
// a part 0 wide. In mode 1, 4000 gives only 87 and a held cost of 134 adds just 2.
INSTANTIATE_TEST_SUITE_P(Cases, InfoBarTest,
                         ::testing::Values(BarCase{1, 4000, 0, 87, -1},
                                           BarCase{1, 4000, 134, 87, 2}, BarCase{0, 126, 1, 87, 0},
                                           BarCase{0, 252, 0, 175, -1}));

TEST_F(DrawingTest, InfoBarPulsesWholeWhenTheLimitIsBroken) {
  // PlacementValid is 0, so the bar is drawn as one 175-wide rectangle that is not grey. The empty
  // name leaves out the "Name: " line, and the comment line is drawn at X 135.
  Settings.BlockLimitMode = 1;
  EditorView.StageMemoryUsed = 7950;
  EditorView.HeldBlockCost = 134;
  Stage.PlacementValid = 0;
  Stage.StageName = u"";
  Stage.StageComment = u"Hi";
  DrawStageInfoBar();
  const auto bar = RectsAt(157, 44);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_FLOAT_EQ(bar[0].Width, 175);
  EXPECT_NE(bar[0].State.Red, 128);
  EXPECT_TRUE(TextCalls(u"Name: ").empty());
  EXPECT_EQ(TextCalls(u"Comment: Hi").at(0).X, 135);
}

TEST_F(DrawingTest, ToolHintsSlideInAndCountBlocks) {
  EditorImg.KeyMouseImage = Centred(40, 52, 2);
  EditorImg.InvalidCrossImage = Centred(30, 30);
  // A timer of 19 draws no hint at all. At 300 the column is drawn.
  Fade.ScreenIntroTimer = 19;
  DrawToolHints(1);
  EXPECT_TRUE(recorder.Calls().empty());

  Fade.ScreenIntroTimer = 300;
  Settings.BlockLimitMode = 0;
  EditorView.StageMemoryUsed = 42;
  Stage.PlacementValid = 0;
  DrawToolHints(2);
  const auto mouse = ImageCalls(EditorImg.KeyMouseImage);
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_FLOAT_EQ(mouse[0].X, 495);
  EXPECT_FLOAT_EQ(mouse[0].State.Alpha, 0.5f);
  const auto first = TextCalls(u"Consecutive").at(0);
  EXPECT_FLOAT_EQ(first.X, 520);
  const int w = FontArial18->TextWidth(u"Consecutive");
  // The 95-pixel squeeze is checked only if this font really makes "Consecutive" wider than that.
  if (w > 95) {
    EXPECT_NEAR(first.State.ScaleX * w, 95.0f, 1e-3);
  }
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.InvalidCrossImage).at(0).X, 520 + 46);
  EXPECT_EQ(TextCalls(u"Cancel").size(), 2u);
  const auto count = TextCalls(u"42").at(0);
  // Mode 0 shows StageMemoryUsed as a number whose right edge is at 518, so "42" starts at 518
  // minus its width.
  EXPECT_FLOAT_EQ(count.X + static_cast<float>(FontArialNum36->TextWidth(u"42")), 518);
}

TEST_F(DrawingTest, EditorScreenSlidesAndLightsTheHoveredToolbarButton) {
  EditorImg.ButtonSize01Image = Centred(56, 70, 2);
  EditorImg.ButtonMini01Image = Centred(40, 40);
  EditorImg.ScrollbarMidImage = CreateImage(12, 1);
  EditorImg.ButtonChangeSizeImage = Centred(44, 40, 2);
  EditorImg.MiscSizesImage = Centred(34, 16, 3);
  App.AppState = STATE_EDITOR;
  // Entering with an intro timer of 120 shifts the toolbar left by 120 (67 → −53, 124 → 4), the
  // zoom buttons down by 120 (422 → 542) and the scrollbar right by 120 (588 → 708).
  EditorOpen = EDITOR_ENTERING;
  Fade.ScreenIntroTimer = 120;
  Hover.HoverId = HOVER_STAGE_OPTIONS;
  Camera.ZoomIndex = 2;
  EditorView.EditorTool = TOOL_PLACE;
  ShelfView.ShelfThumbY = 0;
  // With the thumb as long as the track, the 1-pixel-high middle image is stretched 332 times.
  ShelfView.ShelfThumbLength = 332;
  HeldBlock = TBlock::Create(1, 1, 1, 0, {2, 2}, 0, 1.0f, 1);
  DrawScreen();
  const auto buttons = ImageCalls(EditorImg.ButtonSize01Image);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_FLOAT_EQ(buttons[0].X, 67 - 120);
  EXPECT_EQ(buttons[0].Frame, 0);
  EXPECT_FLOAT_EQ(buttons[1].X, 124 - 120);
  EXPECT_EQ(buttons[1].Frame, 1);
  EXPECT_EQ(buttons[1].State.Red, 255);  // pulse style 4
  EXPECT_EQ(buttons[2].State.Green, 140);
  const auto zoom = ImageCalls(EditorImg.ButtonMini01Image);
  ASSERT_EQ(zoom.size(), 2u);
  EXPECT_FLOAT_EQ(zoom[0].Y, 422 + 120);  // the zoom buttons slide during the entry
  EXPECT_EQ(zoom[0].State.Red, 150);      // zoom in greyed at the largest zoom
  // Nothing on the shelf: the thumb fills its track.
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ScrollbarMidImage).at(0).State.ScaleY, 332.0f);
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ScrollbarMidImage).at(0).X, 588 + 120);
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ScrollbarMidImage).at(0).Y, 98);
  EXPECT_EQ(ImageCalls(EditorImg.MiscSizesImage).at(0).Frame, 1);  // size M while placing singly
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ButtonChangeSizeImage).at(0).State.Alpha, 1.0f);

  recorder.Clear();
  // Once the editor is shown, the zoom buttons are back at 422. Block ID 25 shows no size marker
  // and dims the change-size button to half alpha.
  EditorOpen = EDITOR_SHOWN;
  HeldBlock->BlockID = 25;
  DrawScreen();
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ButtonMini01Image).at(0).Y, 422);
  EXPECT_TRUE(ImageCalls(EditorImg.MiscSizesImage).empty());
  EXPECT_FLOAT_EQ(ImageCalls(EditorImg.ButtonChangeSizeImage).at(0).State.Alpha, 0.5f);
  HeldBlock.reset();
}

}  // namespace

namespace {

TEST_F(DrawingTest, SetSwitcherTurnsTheOldLabelAwayOverTheNewOne) {
  // The handle is at the right edge and half height (114, 21), so the labels turn about that
  // point.
  EditorImg.MiscSwitcherImage = CreateImage(114, 42, 5);
  SetImageHandle(*EditorImg.MiscSwitcherImage, 114, 21);
  App.AppState = STATE_EDITOR;
  EditorOpen = EDITOR_SHOWN;
  Fade.ScreenIntroTimer = 0;
  // While ShelfSwitchAnim is 90, the new set's label (frame 2, at 474,58, rotated −10) and the
  // previous one (frame 1, at Y 61, rotated 30) are both drawn. After that the rotation is back at
  // 0.
  ShelfView.ShelfSetFilter = 2;
  ShelfView.ShelfSetFilterPrev = 1;
  ShelfView.ShelfSwitchAnim = 90;
  DrawScreen();
  const auto labels = ImageCalls(EditorImg.MiscSwitcherImage);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].Frame, 2);
  EXPECT_FLOAT_EQ(labels[0].X, 474);
  EXPECT_FLOAT_EQ(labels[0].Y, 58);
  EXPECT_NEAR(labels[0].State.Rotation, -10.0f, 1e-4);
  EXPECT_EQ(labels[1].Frame, 1);
  EXPECT_FLOAT_EQ(labels[1].Y, 61);
  EXPECT_NEAR(labels[1].State.Rotation, 30.0f, 1e-4);
  EXPECT_EQ(DrawState().Rotation, 0.0f);

  recorder.Clear();
  // When the animation is over, only the current label is left, and it is not rotated.
  ShelfView.ShelfSwitchAnim = 0;
  DrawScreen();
  ASSERT_EQ(ImageCalls(EditorImg.MiscSwitcherImage).size(), 1u);
  EXPECT_NEAR(ImageCalls(EditorImg.MiscSwitcherImage)[0].State.Rotation, 0.0f, 1e-4);
}

}  // namespace
