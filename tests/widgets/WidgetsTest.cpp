// The drawn widgets, checked through the draw-call recorder: which pieces
// land where, in which colour, and the state they leave behind.
#include <gtest/gtest.h>

#include <vector>

#include "editor/app/EditorReset.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenImages.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/Widgets.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"

namespace {

// Replaces one global image slot with a blank image of the given size and frame count, so every
// position a widget computes in the tests follows from these known sizes.
void Fake(ImageRef& global, int w, int h, int frames = 1) {
  global = CreateImage(w, h, frames);
}

class WidgetsTest : public ::testing::Test {
 protected:
  // Each test starts from a reset editor and draw state, with every widget image swapped for a
  // blank one of fixed size. The sizes drive the expected numbers below: Border01Image is 8 wide,
  // so a right corner lands at x + w - 8. The font is loaded last, and the assertion stops the
  // test if the file cannot be read.
  void SetUp() override {
    ResetEditorState();
    RestoreInitialDrawState();
    Fake(EditorImg.WindowCreateStageImage, 16, 16, 4);
    Fake(EditorImg.WindowCreateStageTopImage, 1, 16);
    Fake(EditorImg.WindowCreateStageBottomImage, 1, 16);
    Fake(EditorImg.WindowCreateStageLeftImage, 16, 1);
    Fake(EditorImg.WindowCreateStageRightImage, 16, 1);
    Fake(EditorImg.WindowShadow01Image, 16, 16, 4);
    Fake(EditorImg.WindowShadow01MidImage, 1, 16);
    Fake(EditorImg.WindowShadow02Image, 16, 16, 4);
    Fake(EditorImg.WindowShadow02EdgeImage, 32, 32);
    Fake(EditorImg.WindowShadow02MidImage, 1, 16);
    for (ImageRef* top : {&EditorImg.WindowOptionsTop01Image, &EditorImg.WindowOptionsTop02Image,
                          &EditorImg.WindowOptionsTop03Image, &EditorImg.WindowOptionsTop04Image,
                          &EditorImg.WindowOptionsTop05Image})
      Fake(*top, 1, 76);
    Fake(EditorImg.WindowOptionsSideImage, 6, 1);
    Fake(EditorImg.WindowOptionsEdgeImage, 14, 14);
    Fake(EditorImg.Border01Image, 8, 8, 4);
    Fake(EditorImg.Border02Image, 10, 10, 4);
    Fake(EditorImg.MessageBoxImage, 8, 8, 4);
    Fake(EditorImg.MessageBox01Image, 8, 1);
    Fake(EditorImg.MessageBox02Image, 8, 1);
    Fake(EditorImg.Selection01Image, 8, 8, 4);
    Fake(EditorImg.Selection01ArrowImage, 18, 20);
    // Puts the handle of the 18 by 20 arrow image at its right edge and vertical middle.
    SetImageHandle(*EditorImg.Selection01ArrowImage, 18, 10);
    Fake(EditorImg.MessageBoxButton01Image, 16, 32);
    Fake(EditorImg.MessageBoxButton01MidImage, 1, 32);
    Fake(ScreenImg.Border03Image, 10, 10);
    Fake(ScreenImg.Border03BevelImage, 12, 22, 2);
    Fake(ScreenImg.Border03BevelMImage, 1, 22);
    Fake(EditorImg.MiscHelpBorderImage, 12, 12, 4);
    // FontArial14 is the global font that the group box draws with and that the text tests measure
    // against.
    FontArial14 = LoadFont(TEST_FONT_FILE, 14);
    ASSERT_NE(FontArial14, nullptr);
  }
  // Clears any colour, scale, rotation, alpha or handle a test leaves behind, so the next test
  // starts from the same draw state. The PulseColorTest cases do not use this fixture, so they
  // restore the state themselves.
  void TearDown() override { RestoreInitialDrawState(); }

  // Collects the recorded image calls for one image, in the order they were drawn. The pointers
  // point into the recorder's own list, so they stay valid only while that recorder lives and
  // records nothing more.
  static std::vector<const TDrawCall*> Of(const DrawCallRecorder& rec, const ImageRef& image) {
    std::vector<const TDrawCall*> calls;
    for (const TDrawCall& c : rec.Calls())
      if (c.Op == DrawOp::Image && c.Image == image.get()) calls.push_back(&c);
    return calls;
  }
  // Collects the recorded rectangle fills, in the order they were drawn.
  static std::vector<const TDrawCall*> Rects(const DrawCallRecorder& rec) {
    std::vector<const TDrawCall*> calls;
    for (const TDrawCall& c : rec.Calls())
      if (c.Op == DrawOp::Rect) calls.push_back(&c);
    return calls;
  }
  // Checks scale, rotation and colour only. Alpha is left out because some widgets leave the
  // caller's alpha on purpose, so the tests check it separately.
  static void ExpectResetState() {
    const TDrawState& s = DrawState();
    EXPECT_FLOAT_EQ(s.ScaleX, 1);
    EXPECT_FLOAT_EQ(s.ScaleY, 1);
    EXPECT_FLOAT_EQ(s.Rotation, 0);
    EXPECT_EQ(s.Red, 255);
    EXPECT_EQ(s.Green, 255);
    EXPECT_EQ(s.Blue, 255);
  }
};

// The do-while wrapper lets the two checks act as one statement, for example after an if without
// braces.
#define EXPECT_AT(call, x, y)      \
  do {                             \
    EXPECT_FLOAT_EQ((call)->X, x); \
    EXPECT_FLOAT_EQ((call)->Y, y); \
  } while (0)

// The canvas is 640 by 480, so centring a 550 by 400 panel gives (640 - 550) / 2 = 45 and (480 -
// 400) / 2 = 40. The three rectangles fill between the 8-pixel corners: the first is the middle
// column, 550 - 16 = 534 wide and the full 400 high. The last is the right strip below the top
// corner. All of them are drawn in the given tint.
TEST_F(WidgetsTest, PanelCentredOnBothAxesLandsInTheMiddleOfTheCanvas) {
  DrawCallRecorder rec;
  DrawPanel(PanelStyle::TintedBox, 0, 0, 550, 400, 1, 1, 0, 10, 20, 30, 100);
  auto corners = Of(rec, EditorImg.Border01Image);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_AT(corners[0], 45, 40);
  EXPECT_AT(corners[1], 45 + 550 - 8, 40);
  EXPECT_AT(corners[2], 45, 40 + 400 - 8);
  EXPECT_AT(corners[3], 45 + 550 - 8, 40 + 400 - 8);
  EXPECT_EQ(corners[3]->Frame, 3);
  EXPECT_EQ(corners[0]->State.Red, 10);
  EXPECT_EQ(corners[0]->State.Blue, 30);
  auto rects = Rects(rec);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_AT(rects[0], 53, 40);
  EXPECT_FLOAT_EQ(rects[0]->Width, 534);
  EXPECT_FLOAT_EQ(rects[0]->Height, 400);
  EXPECT_AT(rects[2], 45 + 550 - 8, 48);
  EXPECT_EQ(rects[2]->State.Green, 20);
  ExpectResetState();
}

// With centring, the given coordinate is an offset from the centred spot, not replaced by it. For
// y: 30 + 480 / 2 - 50 / 2 = 245. The uncentred x of -120 is passed through unchanged.
TEST_F(WidgetsTest, CentringOneAxisKeepsTheOtherAsGivenAndXMayBeNegative) {
  DrawCallRecorder rec;
  DrawPanel(PanelStyle::WideTintedBox, -120, 30, 100, 50, 0, 1, 0, 255, 255, 255, 100);
  auto corners = Of(rec, EditorImg.Border02Image);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_AT(corners[0], -120, 30 + 240 - 25);
  DrawCallRecorder rec2;
  DrawPanel(PanelStyle::WideTintedBox, 5, 7, 100, 50, 1, 0, 0, 255, 255, 255, 100);
  EXPECT_AT(Of(rec2, EditorImg.Border02Image)[0], 5 + 320 - 50, 7);
}

// The shadow is the panel rectangle moved by (-10, +10), drawn at alpha 0.25 even though the
// caller set 0.8. Its 16-pixel corners give 90 + 300 - 16 = 374 and 60 + 200 - 16 = 244. Its
// strips are stretched over the rest: 200 - 32 = 168 down the left and 300 - 32 = 268 along the
// bottom, the bottom one flipped. The panel itself is then drawn opaque.
TEST_F(WidgetsTest, StageWindowPanelWithShadowDrawsTheShadowFirstThenThePanel) {
  SetAlpha(0.8f);
  DrawCallRecorder rec;
  DrawPanel(PanelStyle::StageWindow, 100, 50, 300, 200, 0, 0, 1, 0, 0, 0, 100);
  const auto& calls = rec.Calls();
  ASSERT_GE(calls.size(), 6u);
  // Shadow corners and strips at a quarter alpha.
  EXPECT_EQ(calls[0].Image, EditorImg.WindowShadow01Image.get());
  EXPECT_AT(&calls[0], 90, 60);
  EXPECT_EQ(calls[1].Frame, 2);
  EXPECT_AT(&calls[1], 90, 244);
  EXPECT_AT(&calls[2], 374, 244);
  EXPECT_EQ(calls[3].Image, EditorImg.WindowShadow01MidImage.get());
  EXPECT_AT(&calls[3], 90, 244);
  EXPECT_FLOAT_EQ(calls[3].State.Rotation, -90);
  EXPECT_FLOAT_EQ(calls[3].State.ScaleX, 168);
  EXPECT_AT(&calls[4], 106, 260);
  EXPECT_FLOAT_EQ(calls[4].State.ScaleX, 268);
  EXPECT_FLOAT_EQ(calls[4].State.ScaleY, -1);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(calls[i].State.Alpha, 0.25f) << i;
  // Then the panel, fully opaque.
  auto top = Of(rec, EditorImg.WindowCreateStageTopImage);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_AT(top[0], 116, 50);
  EXPECT_FLOAT_EQ(top[0]->State.ScaleX, 268);
  EXPECT_FLOAT_EQ(top[0]->State.Alpha, 1.0f);
  auto right = Of(rec, EditorImg.WindowCreateStageRightImage);
  EXPECT_AT(right[0], 384, 66);
  EXPECT_FLOAT_EQ(right[0]->State.ScaleY, 168);
  // The white fill is drawn last with scale 1, after the stretched edges. It covers the inside
  // between the 16-pixel borders, even though the colour arguments were 0, 0, 0.
  const TDrawCall& fill = calls.back();
  EXPECT_EQ(fill.Op, DrawOp::Rect);
  EXPECT_AT(&fill, 116, 66);
  EXPECT_FLOAT_EQ(fill.Width, 268);
  EXPECT_FLOAT_EQ(fill.Height, 168);
  EXPECT_FLOAT_EQ(fill.State.ScaleX, 1);
  EXPECT_EQ(fill.State.Red, 255);
  ExpectResetState();
}

// Without the shadow flag, alpha is never touched, so the caller's 0.6 is used for drawing and is
// still set afterwards.
TEST_F(WidgetsTest, PanelWithoutShadowLeavesTheCallersAlpha) {
  SetAlpha(0.6f);
  DrawCallRecorder rec;
  DrawPanel(PanelStyle::StageWindow, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 100);
  EXPECT_TRUE(Of(rec, EditorImg.WindowShadow01Image).empty());
  EXPECT_FLOAT_EQ(rec.Calls().front().State.Alpha, 0.6f);
  EXPECT_FLOAT_EQ(DrawState().Alpha, 0.6f);
}

// For these two styles the shadow flag replaces the frame: only five shadow pieces are drawn, and
// alpha ends at 1. The options shadow starts with the 32-pixel edge image instead of a 16-pixel
// corner, so one strip is 300 - 48 = 252 long instead of 300 - 32 = 268.
TEST_F(WidgetsTest, OptionsAndPlainFramesWithTheShadowFlagDrawOnlyTheShadow) {
  for (PanelStyle style : {PanelStyle::OptionsWindow, PanelStyle::PlainFrame}) {
    DrawCallRecorder rec;
    DrawPanel(style, 50, 60, 400, 300, 0, 0, 1, 0, 0, 0, 100);
    ASSERT_EQ(rec.Calls().size(), 5u) << int(style);
    for (const TDrawCall& c : rec.Calls()) {
      EXPECT_TRUE(c.Image == EditorImg.WindowShadow02Image.get() ||
                  c.Image == EditorImg.WindowShadow02EdgeImage.get() ||
                  c.Image == EditorImg.WindowShadow02MidImage.get());
      EXPECT_FLOAT_EQ(c.State.Alpha, 0.25f);
    }
    // The options window starts with the large edge image, the plain frame
    // with the corner cell.
    const bool options = style == PanelStyle::OptionsWindow;
    EXPECT_EQ(rec.Calls()[0].Image, options ? EditorImg.WindowShadow02EdgeImage.get()
                                            : EditorImg.WindowShadow02Image.get());
    EXPECT_FLOAT_EQ(rec.Calls()[3].State.ScaleX, options ? 300 - 48 : 300 - 32);
    EXPECT_FLOAT_EQ(DrawState().Alpha, 1.0f);
  }
}

// The two 14-pixel bottom edge pieces sit at (x, y + h) and (x + w, y + h), turned -90 and -180
// degrees. The bottom side starts at 50 + 14 = 64 and spans 400 - 28 = 372. In the five-piece top,
// the fourth piece is stretched to 400 - 288 = 112 to fill the width, and the third keeps scale 1.
TEST_F(WidgetsTest, OptionsWindowFrameIsUnfilled) {
  DrawCallRecorder rec;
  DrawPanel(PanelStyle::OptionsWindow, 50, 60, 400, 300, 0, 0, 0, 0, 0, 0, 100);
  EXPECT_TRUE(Rects(rec).empty());
  auto edges = Of(rec, EditorImg.WindowOptionsEdgeImage);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_AT(edges[0], 50, 360);
  EXPECT_FLOAT_EQ(edges[0]->State.Rotation, -90);
  EXPECT_AT(edges[1], 450, 360);
  EXPECT_FLOAT_EQ(edges[1]->State.Rotation, -180);
  auto sides = Of(rec, EditorImg.WindowOptionsSideImage);
  ASSERT_EQ(sides.size(), 3u);
  EXPECT_FLOAT_EQ(sides[1]->State.ScaleX, -1);  // the right side, mirrored
  EXPECT_AT(sides[2], 64, 360);                 // the bottom edge, turned
  EXPECT_FLOAT_EQ(sides[2]->State.ScaleY, 372);
  auto stretched = Of(rec, EditorImg.WindowOptionsTop04Image);
  EXPECT_FLOAT_EQ(stretched[0]->State.ScaleX, 400 - 288);
  EXPECT_FLOAT_EQ(Of(rec, EditorImg.WindowOptionsTop03Image)[0]->State.ScaleX, 1);
}

// Even when nothing is drawn, DrawPanel still puts scale, rotation and colour back to their reset
// values.
TEST_F(WidgetsTest, UnknownStylesDrawNothingAndStillResetTheState) {
  // Numbers that name no style.
  for (uint8_t number : {0, 4, 50, 255}) {
    const auto style = static_cast<PanelStyle>(number);
    SetScale(3, 2);
    SetRotation(45);
    SetColor(1, 2, 3);
    DrawCallRecorder rec;
    DrawPanel(style, 0, 0, 100, 100, 0, 0, 1, 9, 9, 9, 100);
    EXPECT_TRUE(rec.Calls().empty()) << int(number);
    ExpectResetState();
  }
}

// The fill always uses a fixed colour with red 238, whatever colour is passed, inset by the
// 8-pixel corners to (128, 158). The same side image is turned 90 degrees to form the top edge. It
// starts at 120 + 400 - 8 = 512 and is stretched 400 - 16 = 384. The bottom edge sits at 150 + 175
// - 8 = 317.
TEST_F(WidgetsTest, MessageBoxPanelTurnsItsSidePiecesForTheTopAndBottom) {
  DrawCallRecorder rec;
  DrawPanel(PanelStyle::MessageBox, 120, 150, 400, 175, 0, 0, 0, 0, 0, 0, 100);
  auto rects = Rects(rec);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0]->State.Red, 238);
  EXPECT_AT(rects[0], 128, 158);
  auto left = Of(rec, EditorImg.MessageBox01Image);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_AT(left[0], 120, 158);
  EXPECT_FLOAT_EQ(left[0]->State.ScaleY, 159);
  EXPECT_AT(left[1], 512, 150);  // the top edge
  EXPECT_FLOAT_EQ(left[1]->State.Rotation, 90);
  EXPECT_FLOAT_EQ(left[1]->State.ScaleY, 384);
  auto right = Of(rec, EditorImg.MessageBox02Image);
  EXPECT_AT(right[1], 512, 317);  // the bottom edge
}

// The point given is the centre: 200 - 120 / 2 = 140 and 100 - 40 / 2 = 80. The arrows sit at the
// left and right edges at mid height, and the right one is mirrored. The corners and the four
// rectangles are drawn in any highlight state.
TEST_F(WidgetsTest, SelectionFrameShowsItsArrowsOnlyForHighlightOne) {
  for (uint8_t highlight : {0, 1, 2}) {
    SetColor(100, 150, 200);
    DrawCallRecorder rec;
    DrawBorder(BorderStyle::Selection, 200, 100, 120, 40, 1, 1, highlight);
    auto corners = Of(rec, EditorImg.Selection01Image);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_AT(corners[0], 140, 80);         // the point given is the centre
    EXPECT_EQ(corners[0]->State.Red, 100);  // in the caller's colour
    auto arrows = Of(rec, EditorImg.Selection01ArrowImage);
    if (highlight == 1) {
      ASSERT_EQ(arrows.size(), 2u);
      EXPECT_AT(arrows[0], 140, 100);
      EXPECT_AT(arrows[1], 260, 100);
      EXPECT_FLOAT_EQ(arrows[1]->State.ScaleX, -1);
    } else {
      EXPECT_TRUE(arrows.empty()) << int(highlight);
    }
    EXPECT_EQ(Rects(rec).size(), 4u);
    ExpectResetState();
  }
}

// Centring in DrawBorder treats the given point as the centre and works in 16 bits unsigned: 10 -
// 40 / 2 = -10 wraps to 65536 - 10 = 65526.
TEST_F(WidgetsTest, BorderCentringWrapsInSixteenBits) {
  DrawCallRecorder rec;
  DrawBorder(BorderStyle::RoundedBox, 10, 10, 40, 40, 1, 0, 0);
  EXPECT_AT(Of(rec, EditorImg.Border01Image)[0], 65526, 10);
}

// The 16-pixel cap is drawn at x and mirrored at x + w = 400. The middle starts at 300 + 16 = 316
// and is stretched 100 - 32 = 68.
TEST_F(WidgetsTest, ButtonBodyMirrorsItsCapAndStretchesTheMiddle) {
  DrawCallRecorder rec;
  DrawBorder(BorderStyle::MessageButton, 300, 200, 100, 32, 0, 0, 0);
  auto caps = Of(rec, EditorImg.MessageBoxButton01Image);
  ASSERT_EQ(caps.size(), 2u);
  EXPECT_AT(caps[0], 300, 200);
  EXPECT_AT(caps[1], 400, 200);
  EXPECT_FLOAT_EQ(caps[1]->State.ScaleX, -1);
  auto mid = Of(rec, EditorImg.MessageBoxButton01MidImage);
  EXPECT_AT(mid[0], 316, 200);
  EXPECT_FLOAT_EQ(mid[0]->State.ScaleX, 68);
  ExpectResetState();
}

// The first three rectangles take the caller's colour and the last four are the black outline; the
// fifth sits at (x + 10, y + h - 2). The last corner sits at (x + w, y + h), mirrored on both
// axes. The bevel appears only for highlight 1, drawn in white, with its right piece at 100 + 200
// - 14 = 286. Its middle is stretched 200 - 28 = 172.
TEST_F(WidgetsTest, TextFieldHasABlackOutlineAndTheBevelOnlyWhileEdited) {
  for (uint8_t highlight : {0, 1}) {
    SetColor(250, 250, 240);
    DrawCallRecorder rec;
    DrawBorder(BorderStyle::TextField, 100, 100, 200, 30, 0, 0, highlight, ScreenWidgetImages());
    auto rects = Rects(rec);
    ASSERT_EQ(rects.size(), 7u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rects[i]->State.Red, 250);
    for (int i = 3; i < 7; ++i) EXPECT_EQ(rects[i]->State.Red, 0);
    EXPECT_AT(rects[4], 110, 128);
    auto corners = Of(rec, ScreenImg.Border03Image);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_AT(corners[3], 300, 130);
    EXPECT_FLOAT_EQ(corners[3]->State.ScaleX, -1);
    EXPECT_FLOAT_EQ(corners[3]->State.ScaleY, -1);
    auto bevel = Of(rec, ScreenImg.Border03BevelImage);
    EXPECT_EQ(bevel.size(), highlight == 1 ? 2u : 0u);
    if (highlight == 1) {
      EXPECT_AT(bevel[1], 286, 102);
      EXPECT_EQ(bevel[1]->Frame, 1);
      EXPECT_EQ(bevel[1]->State.Red, 255);
      EXPECT_FLOAT_EQ(Of(rec, ScreenImg.Border03BevelMImage)[0]->State.ScaleX, 172);
    }
  }
}

// The top line is split around the title. It runs from x + 12 = 52 for 10 pixels, then resumes at
// 70 + title width and ends at x + w - 12 = 228. The title is drawn last at (x + 26, y - 7) in
// colour 48. Unlike the other widgets, the font and the title colour are left set afterwards.
TEST_F(WidgetsTest, GroupBoxLeavesAGapForItsTitle) {
  DrawCallRecorder rec;
  DrawGroupBox(u"Audio", 40, 60, 200, 100);
  const int tw = FontArial14->TextWidth(u"Audio");
  auto rects = Rects(rec);
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_AT(rects[0], 52, 60);
  EXPECT_FLOAT_EQ(rects[0]->Width, 10);
  EXPECT_FLOAT_EQ(rects[0]->Height, 3);
  EXPECT_AT(rects[1], 70 + tw, 60);
  EXPECT_FLOAT_EQ(rects[1]->Width, 228 - (70 + tw));
  EXPECT_EQ(rects[1]->State.Red, 148);
  const TDrawCall& title = rec.Calls().back();
  EXPECT_EQ(title.Op, DrawOp::Text);
  EXPECT_EQ(title.Text, u"Audio");
  EXPECT_AT(&title, 66, 53);
  EXPECT_EQ(title.State.Red, 48);
  EXPECT_EQ(title.Font, FontArial14.get());
  // The font and the title colour stay set.
  EXPECT_EQ(GetImageFont(), FontArial14);
  EXPECT_EQ(DrawState().Green, 48);
}

// 60 - 42 = 18 is the room the title has before the second line segment would end at x + w - 12 =
// 88. DrawGroupBox does not clamp the resulting width.
TEST_F(WidgetsTest, GroupBoxTitleWiderThanTheBoxReachesPastItsCorner) {
  DrawCallRecorder rec;
  const std::u16string title = u"A very long group box title";
  DrawGroupBox(title, 40, 60, 60, 100);
  const int tw = FontArial14->TextWidth(title);
  ASSERT_GT(tw, 60 - 42);
  auto second = Rects(rec)[1];
  EXPECT_AT(second, 70 + tw, 60);
  EXPECT_FLOAT_EQ(second->Width, 88 - (70 + tw));  // negative: it reaches left to x + w - 12
}

// Only bit 1 of the last argument centres the text, so 2 leaves the handle alone. While centring,
// the handle is half the text width (integer division) and half the line height. The caller's
// handle (3, 4) is restored after the draw.
TEST_F(WidgetsTest, CentredTextSetsTheHandleToHalfItsSizeAndRestoresIt) {
  SetImageFont(FontArial14);
  SetHandle(3, 4);
  DrawCallRecorder rec;
  DrawTextEx(u"Save", 320, 100.5f, 1);
  DrawTextEx(u"Save", 320, 100.5f, 2);  // other bits are ignored
  ASSERT_EQ(rec.Calls().size(), 2u);
  const TDrawCall& centred = rec.Calls()[0];
  EXPECT_FLOAT_EQ(centred.State.HandleX, static_cast<float>(FontArial14->TextWidth(u"Save") / 2));
  EXPECT_FLOAT_EQ(centred.State.HandleY, static_cast<float>(FontArial14->LineHeight() / 2));
  EXPECT_AT(&centred, 320, 100.5f);
  EXPECT_FLOAT_EQ(rec.Calls()[1].State.HandleX, 3);
  EXPECT_FLOAT_EQ(DrawState().HandleX, 3);
  EXPECT_FLOAT_EQ(DrawState().HandleY, 4);
}

// ResetScaleRotation clears only scale and rotation, keeping colour and alpha. ResetDrawState also
// resets colour and alpha.
TEST_F(WidgetsTest, DrawStateResets) {
  SetScale(2, 3);
  SetRotation(10);
  SetColor(1, 2, 3);
  SetAlpha(0.5f);
  ResetScaleRotation();
  EXPECT_FLOAT_EQ(DrawState().ScaleX, 1);
  EXPECT_FLOAT_EQ(DrawState().Rotation, 0);
  EXPECT_EQ(DrawState().Red, 1);
  EXPECT_FLOAT_EQ(DrawState().Alpha, 0.5f);
  ResetDrawState();
  ExpectResetState();
  EXPECT_FLOAT_EQ(DrawState().Alpha, 1.0f);
}

// One expected colour for one style at one counter value.
struct PulseCase {
  PulseStyle style;
  uint16_t phase;  // given to the style's own counter
  uint8_t r, g, b;
};

// Every counter gets the same value, so each style reads the phase whatever counter it uses.
// PulsePhase is 8 bits, so 270 becomes 270 - 256 = 14 there. Setting 7, 7, 7 first shows that each
// style writes all three channels. Clocks is global, so it is zeroed at the end for later tests.
TEST(PulseColorTest, EveryStyleFollowsItsCounter) {
  const PulseCase cases[] = {
      // phase 90: s = 2; phase 0: s = 1
      {PulseStyle::Selection, 90, 25, 230, 10},
      {PulseStyle::Selection, 0, 25, 205, 10},
      {PulseStyle::ShelfEntry, 90, 100, 160, 240},
      {PulseStyle::BackButton, 90, 240, 220, 40},
      {PulseStyle::ToolButton, 90, 255, 100, 100},
      {PulseStyle::ZoomButton, 90, 240, 140, 75},
      {PulseStyle::ZoomButton, 270, 220, 200, 75},
      {PulseStyle::MoveArrows, 90, 235, 235, 235},
      {PulseStyle::InvalidCross, 90, 235, 60, 60},
      {PulseStyle::InvalidPlacement, 90, 195, 20, 20},
      {PulseStyle::InvalidPlacement, 270, 255, 0, 0},
      {PulseStyle::ConfirmButton, 90, 255, 145, 145},
      {PulseStyle::BlueButton, 90, 120, 140, 245},
      {PulseStyle::PreviewOn, 90, 105, 200, 105},
      {PulseStyle::PreviewOff, 90, 250, 130, 130},
      {PulseStyle::PreviewLoad, 90, 248, 244, 125},
      {PulseStyle::HeldCorners, 90, 100, 80, 240},
      {PulseStyle::HeldCorners, 270, 200, 200, 140},
      {PulseStyle::HoverCorners, 90, 220, 120, 60},
      {PulseStyle::HoverCorners, 0, 210, 160, 60},
      // The red of EditButton reaches 300 at the top of the pulse: full, not wrapped.
      {PulseStyle::EditButton, 0, 255, 80, 80},
      {PulseStyle::EditButton, 90, 255, 110, 110},
      {PulseStyle::EditButton, 270, 210, 50, 50},
  };
  for (const PulseCase& c : cases) {
    Clocks.PulsePhase = static_cast<uint8_t>(c.phase);
    Clocks.PulseAngle = c.phase;
    Clocks.PulseAngleFast = c.phase;
    SetColor(7, 7, 7);
    SetPulseColor(c.style, 0, 0);
    EXPECT_EQ(DrawState().Red, c.r) << "style " << int(c.style) << " phase " << c.phase;
    EXPECT_EQ(DrawState().Green, c.g) << "style " << int(c.style) << " phase " << c.phase;
    EXPECT_EQ(DrawState().Blue, c.b) << "style " << int(c.style) << " phase " << c.phase;
  }
  Clocks.PulsePhase = 0, Clocks.PulseAngle = 0, Clocks.PulseAngleFast = 0;
}

// Each counter holds a different value, so only the counter a style reads matches its row above.
// Selection shows green 230 (phase 90), ZoomButton green 170 (phase 0) and HoverCorners red 200
// (phase 270).
TEST(PulseColorTest, StylesReadOnlyTheirOwnCounter) {
  Clocks.PulsePhase = 90;
  Clocks.PulseAngle = 0;
  Clocks.PulseAngleFast = 270;
  SetPulseColor(PulseStyle::Selection, 0, 0);  // PulsePhase
  EXPECT_EQ(DrawState().Green, 230);
  SetPulseColor(PulseStyle::ZoomButton, 0, 0);  // PulseAngle
  EXPECT_EQ(DrawState().Green, 170);
  SetPulseColor(PulseStyle::HoverCorners, 0, 0);  // PulseAngleFast
  EXPECT_EQ(DrawState().Red, 200);
  Clocks.PulsePhase = 0, Clocks.PulseAngleFast = 0;
}

TEST(PulseColorTest, TheAlphaStyleSetsTheAlphaAndOtherStylesNothing) {
  RestoreInitialDrawState();
  SetColor(9, 8, 7);
  SetPulseColor(PulseStyle::Alpha, 270, 0.5f);
  EXPECT_NEAR(DrawState().Alpha, 0.0f, 1e-6);
  SetPulseColor(PulseStyle::Alpha, 90, 0.15f);
  EXPECT_NEAR(DrawState().Alpha, 0.3f, 1e-6);
  EXPECT_EQ(DrawState().Red, 9);
  for (uint8_t style : {0, 16, 17, 18, 19, 22, 100, 255}) {
    SetPulseColor(static_cast<PulseStyle>(style), 90, 1.0f);
    EXPECT_EQ(DrawState().Red, 9) << int(style);
    EXPECT_NEAR(DrawState().Alpha, 0.3f, 1e-6);
  }
  RestoreInitialDrawState();
}

}  // namespace
