// The drawing layer's placement rules, checked on the pixels of a headless
// canvas read back after drawing.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Window.h"

namespace {

// A canvas pixel's colour with alpha left out, since pixels are compared on RGB only. operator<<
// lets gtest print it in failure messages.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// An image whose frame 0 is filled opaque with one colour, built in memory with no file.
ImageRef SolidImage(int w, int h, Rgb c, int flags = IMAGE_NONE) {
  ImageRef img = CreateImage(w, h, 1, flags);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img->Frames[0].Pixel(x, y);
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b), p[3] = 255;
    }
  return img;
}

// A 4 x 2 image: left column red, right column blue, the rest green.
ImageRef MarkedImage() {
  ImageRef img = SolidImage(4, 2, kGreen);
  for (int y = 0; y < 2; ++y) {
    uint8_t* l = img->Frames[0].Pixel(0, y);
    l[0] = 255, l[1] = 0, l[2] = 0;
    uint8_t* r = img->Frames[0].Pixel(3, y);
    r[0] = 0, r[1] = 0, r[2] = 255;
  }
  return img;
}

// One hidden headless window and canvas serve the whole suite. Each test restores the initial draw
// state and clears to black, so any non-black pixel was drawn by that test.
class DrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(InitVideo(VideoMode::Headless, &error)) << error;
    window_ = CreateWindow("draw", 0, 0, 640, 480, WINDOW_TITLEBAR | WINDOW_HIDDEN, &error);
    ASSERT_NE(window_, nullptr) << error;
    canvas_ = CreateCanvas(window_, 0, 0, 640, 480);
    ASSERT_TRUE(InitDrawing(canvas_, &error)) << error;
  }
  static void TearDownTestSuite() {
    ShutdownDrawing();
    ShutdownVideo();
  }
  void SetUp() override {
    RestoreInitialDrawState();
    SetClsColor(0, 0, 0);
    Cls();
  }

  // The canvas is read back once, on the first call, and cached. Everything a test draws must come
  // before its first At or Bounds, or the later drawing is never seen.
  Rgb At(int x, int y) {
    if (!read_) {
      EXPECT_TRUE(ReadCanvasPixels(pixels_));
      read_ = true;
    }
    const uint8_t* p = pixels_.Pixel(x, y);
    return Rgb{p[0], p[1], p[2]};
  }
  // The bounding box of every pixel that is not black.
  void Bounds(int& x0, int& y0, int& x1, int& y1) {
    // The starting values stay if nothing is drawn, so x1 == -1 means an empty canvas.
    x0 = y0 = 100000, x1 = y1 = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (!(At(x, y) == kBlack)) {
          x0 = std::min(x0, x), y0 = std::min(y0, y);
          x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
  }

  static TWindow* window_;
  static TCanvas* canvas_;
  TPicture pixels_;
  bool read_ = false;
};

TWindow* DrawTest::window_ = nullptr;
TCanvas* DrawTest::canvas_ = nullptr;

TEST_F(DrawTest, ClearUsesTheClearColourOverTheWholeCanvasWhateverTheViewport) {
  SetClsColor(225, 245, 215);
  SetViewport(10, 10, 20, 20);
  Cls();
  EXPECT_EQ(At(0, 0), (Rgb{225, 245, 215}));
  EXPECT_EQ(At(639, 479), (Rgb{225, 245, 215}));
}

TEST_F(DrawTest, ImageLandsWithItsHandleOnThePosition) {
  ImageRef img = SolidImage(4, 4, kRed);
  SetImageHandle(*img, 2, 1);
  // The handle (2, 1) lands on (10, 10), so the 4 x 4 image spans 8..11 across and 9..12 down.
  DrawImage(img, 10, 10);
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 8);
  EXPECT_EQ(y0, 9);
  EXPECT_EQ(x1, 11);
  EXPECT_EQ(y1, 12);
}

TEST_F(DrawTest, ScaleMultipliesAboutTheHandle) {
  ImageRef img = SolidImage(4, 4, kRed);
  MidHandleImage(*img);
  // Scaled by (3, 2), the mid handle (2, 2) sits (6, 4) from the corner. That gives x from 100 - 6
  // = 94 to 94 + 12 - 1 = 105, and y from 100 - 4 = 96 to 103.
  SetScale(3, 2);
  DrawImage(img, 100, 100);
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 94);
  EXPECT_EQ(x1, 105);
  EXPECT_EQ(y0, 96);
  EXPECT_EQ(y1, 103);
}

TEST_F(DrawTest, NegativeScaleMirrorsAboutTheHandle) {
  ImageRef img = MarkedImage();
  // A width of -1 mirrors about the top-left handle, so the 4 columns land on 46..49 in reverse
  // order.
  SetScale(-1, 1);
  DrawImage(img, 50, 20);  // the image now reaches left from x = 50
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 46);
  EXPECT_EQ(x1, 49);
  EXPECT_EQ(At(49, 20), kRed);  // the left column is now on the right
  EXPECT_EQ(At(46, 20), kBlue);
  EXPECT_EQ(At(47, 21), kGreen);
}

TEST_F(DrawTest, NegativeVerticalScaleReachesUp) {
  ImageRef img = SolidImage(6, 3, kGreen);
  // A height of 3 times -2 is 6 pixels reaching up from y 40, rows 34..39.
  SetScale(1, -2);
  DrawImage(img, 30, 40);
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 30);
  EXPECT_EQ(x1, 35);
  EXPECT_EQ(y0, 34);
  EXPECT_EQ(y1, 39);
}

TEST_F(DrawTest, PositiveRotationTurnsClockwiseAboutTheHandle) {
  ImageRef img = MarkedImage();  // 4 wide, 2 high, handle top-left
  // A quarter turn sends the 4 columns down to y 20..23 and the 2 rows left to x 18..19.
  SetRotation(90);
  DrawImage(img, 20, 20);
  // The image's x axis now points down the screen, its y axis to the left.
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 18);
  EXPECT_EQ(x1, 19);
  EXPECT_EQ(y0, 20);
  EXPECT_EQ(y1, 23);
  EXPECT_EQ(At(19, 20), kRed);  // the left column is on top
  EXPECT_EQ(At(19, 23), kBlue);
}

TEST_F(DrawTest, NegativeRotationTurnsAnticlockwise) {
  ImageRef img = MarkedImage();
  // The opposite quarter turn sends the columns up, y 19 to 16, and the rows right, x 20..21.
  SetRotation(-90);
  DrawImage(img, 20, 20);
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 20);
  EXPECT_EQ(x1, 21);
  EXPECT_EQ(y0, 16);
  EXPECT_EQ(y1, 19);
  EXPECT_EQ(At(20, 19), kRed);  // the left column is at the bottom
  EXPECT_EQ(At(20, 16), kBlue);
}

TEST_F(DrawTest, RotationAppliesAfterScale) {
  // Scale (3, 1) then a quarter turn: the stretched axis ends up vertical.
  ImageRef img = SolidImage(2, 2, kRed);
  // Scaled first to 6 x 2, the turn puts the 6 pixels down (y 100..105) and the 2 to the left (x
  // 98..99).
  SetScale(3, 1);
  SetRotation(90);
  DrawImage(img, 100, 100);
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 98);
  EXPECT_EQ(x1, 99);
  EXPECT_EQ(y0, 100);
  EXPECT_EQ(y1, 105);
}

TEST_F(DrawTest, RectanglesAcceptNegativeSizes) {
  SetColor(0, 255, 0);
  // Negative sizes reach left and up from the position: x 30 - 5 = 25 to 29, y 30 - 3 = 27 to 29.
  DrawRect(30, 30, -5, -3);
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 25);
  EXPECT_EQ(x1, 29);
  EXPECT_EQ(y0, 27);
  EXPECT_EQ(y1, 29);
  EXPECT_EQ(At(27, 28), kGreen);
}

TEST_F(DrawTest, RectangleIsScaledAndTurnedAboutItsPosition) {
  SetColor(255, 0, 0);
  SetScale(1, 2);
  // The half turn about (50, 50) sends the 4 x 6 rectangle left and up, to x 46..49 and y 44..49.
  SetRotation(180);
  DrawRect(50, 50, 4, 3);  // 4 x 6 after the scale, turned half round
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x0, 46);
  EXPECT_EQ(x1, 49);
  EXPECT_EQ(y0, 44);
  EXPECT_EQ(y1, 49);
}

TEST_F(DrawTest, ViewportClipsWithoutMovingTheOrigin) {
  // The viewport is in canvas coordinates: x 100..119 and y 50..59 are kept, and draw positions
  // are not shifted by its corner.
  SetViewport(100, 50, 20, 10);
  SetColor(0, 0, 255);
  DrawRect(0, 0, 640, 480);
  SetColor(255, 0, 0);
  DrawRect(105, 55, 1, 1);  // lands at (105, 55), not at (205, 105)
  EXPECT_EQ(At(100, 50), kBlue);
  EXPECT_EQ(At(119, 59), kBlue);
  EXPECT_EQ(At(99, 50), kBlack);
  EXPECT_EQ(At(120, 55), kBlack);
  EXPECT_EQ(At(110, 60), kBlack);
  EXPECT_EQ(At(105, 55), kRed);
  EXPECT_EQ(At(205, 105), kBlack);
}

TEST_F(DrawTest, ViewportClipsStretchedAndMirroredImagesExactly) {
  // A one-pixel edge image stretched across the canvas, cut by the viewport.
  ImageRef edge = SolidImage(1, 4, kGreen);
  SetViewport(0, 0, 486, 480);
  // The 1 x 4 edge stretched 600 times would run x 16..615. A viewport 486 wide stops it at 485.
  SetScale(600, 1);
  DrawImage(edge, 16, 10);
  // A mirrored picture cut through its middle keeps its own pixels.
  ImageRef marked = MarkedImage();
  // Scaled by -10, the 4 columns run from 39 down to 0: blue on 0..9, green on 10..29 and red on
  // 30..39. The viewport 0..24 keeps the blue and part of the green, over 2 x 10 = 20 rows,
  // 100..119.
  SetScale(-10, 10);
  SetViewport(0, 100, 25, 100);
  DrawImage(marked, 40, 100);  // covers 0..39; the viewport keeps 0..24
  // Resetting the state leaves the pixels already drawn as they are.
  RestoreInitialDrawState();
  EXPECT_EQ(At(16, 10), kGreen);
  EXPECT_EQ(At(485, 13), kGreen);
  EXPECT_EQ(At(486, 10), kBlack);
  EXPECT_EQ(At(15, 10), kBlack);
  EXPECT_EQ(At(0, 100), kBlue);  // the right column, mirrored to the left
  EXPECT_EQ(At(9, 119), kBlue);
  EXPECT_EQ(At(10, 100), kGreen);
  EXPECT_EQ(At(24, 100), kGreen);
  EXPECT_EQ(At(25, 100), kBlack);
  EXPECT_EQ(At(0, 120), kBlack);
}

TEST_F(DrawTest, ViewportClipsAScaledRectangle) {
  SetViewport(10, 10, 1, 1);
  // Scaled by 50, the rectangle would cover 0..49 both ways. The 1 x 1 viewport keeps only (10,
  // 10).
  SetScale(50, 50);
  SetColor(255, 0, 0);
  DrawRect(0, 0, 1, 1);
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(11, 10), kBlack);
  EXPECT_EQ(At(9, 9), kBlack);
}

TEST_F(DrawTest, ViewportOutsideTheCanvasDrawsNothing) {
  SetViewport(700, 0, 50, 50);
  SetColor(255, 255, 255);
  DrawRect(0, 0, 640, 480);
  // A viewport off the canvas and one of zero size both draw nothing, so Bounds leaves x1 at -1.
  SetViewport(0, 0, 0, 0);
  DrawRect(0, 0, 640, 480);
  int x0, y0, x1, y1;
  Bounds(x0, y0, x1, y1);
  EXPECT_EQ(x1, -1);
}

TEST_F(DrawTest, ColourTintsImagesAndAlphaBlends) {
  ImageRef white = SolidImage(2, 2, Rgb{255, 255, 255});
  // The colour multiplies the image's pixels, so white drawn under red comes out red.
  SetColor(255, 0, 0);
  DrawImage(white, 0, 0);
  DrawImage(white, 10, 0);
  DrawImage(white, 20, 0);
  // Half-transparent blue over the red, as a rectangle and as an image.
  SetColor(0, 0, 255);
  // Half-transparent blue over red gives about 127 red and 128 blue, the same for the rectangle
  // and the image. The image at x 20 is not drawn over and stays red.
  SetAlpha(0.5f);
  DrawRect(0, 0, 2, 2);
  DrawImage(white, 10, 0);
  EXPECT_EQ(At(21, 1), kRed);
  for (int x : {1, 11}) {
    const Rgb c = At(x, 1);
    EXPECT_NEAR(c.r, 127, 2);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.b, 128, 2);
  }
}

TEST_F(DrawTest, LightBlendAddsAndShadeBlendMultiplies) {
  SetColor(100, 100, 100);
  DrawRect(0, 0, 4, 4);
  DrawRect(10, 0, 4, 4);
  // Light adds channel by channel with a cap: 100 + 50 = 150, 100 + 200 = 300 capped to 255, and
  // 100 + 0 = 100.
  SetBlend(BLEND_LIGHT);
  SetColor(50, 200, 0);
  DrawRect(0, 0, 4, 4);
  // Shade multiplies by colour / 255: 100 x 128 / 255 is about 50, 100 x 255 / 255 = 100, and 100
  // x 0 = 0.
  SetBlend(BLEND_SHADE);
  SetColor(128, 255, 0);
  DrawRect(10, 0, 4, 4);
  const Rgb light = At(1, 1), shade = At(11, 1);
  EXPECT_EQ(light, (Rgb{150, 255, 100}));
  EXPECT_NEAR(shade.r, 50, 1);
  EXPECT_EQ(shade.g, 100);
  EXPECT_EQ(shade.b, 0);
}

TEST_F(DrawTest, AnimationFramesAreDrawnSeparately) {
  // Two frames, filled red and green. The fourth argument of DrawImage picks the frame, and an
  // index past the last draws nothing.
  ImageRef img = CreateImage(2, 2, 2, IMAGE_NONE);
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 4; ++i) {
      uint8_t* p = &img->Frames[static_cast<size_t>(f)].Rgba[static_cast<size_t>(i) * 4];
      p[0] = f == 0 ? 255 : 0, p[1] = f == 1 ? 255 : 0, p[2] = 0, p[3] = 255;
    }
  DrawImage(img, 0, 0, 0);
  DrawImage(img, 10, 0, 1);
  DrawImage(img, 20, 0, 2);  // no such frame: nothing
  EXPECT_EQ(At(1, 1), kRed);
  EXPECT_EQ(At(11, 1), kGreen);
  EXPECT_EQ(At(21, 1), kBlack);
}

TEST_F(DrawTest, ChangedFramePixelsAreUploadedAgain) {
  ImageRef img = SolidImage(2, 2, kRed);
  DrawImage(img, 0, 0);
  // The image was already drawn once in red. Replacing its frame must be picked up by the next
  // draw, which has to show blue.
  ASSERT_TRUE(SetImageFrame(*img, 0, SolidImage(2, 2, kBlue)->Frames[0]));
  DrawImage(img, 0, 0);
  EXPECT_EQ(At(0, 0), kBlue);
}

TEST_F(DrawTest, FrameCaptureKeepsThePresentedFrame) {
  // Capture is on only around this Flip. LastPresentedFrame then holds that whole 640 x 480 frame.
  SetFrameCapture(true);
  SetColor(0, 255, 0);
  DrawRect(5, 5, 1, 1);
  Flip();
  SetFrameCapture(false);
  const TPicture& frame = LastPresentedFrame();
  ASSERT_EQ(frame.Width, 640);
  ASSERT_EQ(frame.Height, 480);
  EXPECT_EQ(frame.Pixel(5, 5)[1], 255);
  EXPECT_EQ(frame.Pixel(6, 5)[1], 0);
}

// A 64 x 48 picture of every colour ramp, opaque, drawn solid as the backdrop.
ImageRef GradientImage() {
  // Every channel varies across the area: red with x, green with y, blue with both. Any difference
  // in blending therefore shows in some pixel.
  ImageRef img = CreateImage(64, 48, 1, IMAGE_NONE);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = img->Frames[0].Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>((x * 7 + y * 3) % 256), p[3] = 255;
    }
  return img;
}

// Compares the RGB of two w x h areas on the same rows, one starting at column ax and the other at
// bx.
bool SameArea(const TPicture& pic, int ax, int bx, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        if (pic.Pixel(ax + x, y)[c] != pic.Pixel(bx + x, y)[c]) return false;
  return true;
}

struct TRectCase {
  uint8_t Blend;
  float Alpha;
  uint8_t Red, Green, Blue;
  float X, Y, W, H;
  // ViewX offsets the viewport from the area's left edge. A ViewW of 0 leaves the initial viewport
  // in place.
  int ViewX, ViewW;  // relative to the area; 0, 0: no viewport
};

class RectAsImageTest : public DrawTest, public ::testing::WithParamInterface<TRectCase> {};

// A rectangle gives exactly the pixels of a white image stretched to its
// size under the same state, whatever the blend, alpha, colour, fraction of
// a pixel, mirroring and clipping.
TEST_P(RectAsImageTest, RectangleEqualsAStretchedWhiteImage) {
  const TRectCase& c = GetParam();
  ImageRef backdrop = GradientImage();
  ImageRef white = SolidImage(1, 1, Rgb{255, 255, 255});
  // Two copies of the backdrop, at x 10 and 200, get the same state. The rectangle goes on the
  // first; a 1 x 1 white image scaled to W x H goes on the second.
  constexpr int kA = 10, kB = 200, kY = 20;
  SetBlend(BLEND_SOLID);
  DrawImage(backdrop, kA, kY);
  DrawImage(backdrop, kB, kY);
  for (int area : {kA, kB}) {
    if (c.ViewW > 0) SetViewport(area + c.ViewX, 0, c.ViewW, 480);
    SetBlend(c.Blend);
    SetAlpha(c.Alpha);
    SetColor(c.Red, c.Green, c.Blue);
    if (area == kA) {
      DrawRect(area + c.X, kY + c.Y, c.W, c.H);
    } else {
      SetScale(c.W, c.H);
      DrawImage(white, area + c.X, kY + c.Y);
    }
    // Resetting after each area keeps the image's scale and the viewport from reaching the next
    // draw.
    RestoreInitialDrawState();
  }
  TPicture pic;
  ASSERT_TRUE(ReadCanvasPixels(pic));
  // The compared area starts 4 pixels before each backdrop and is 8 wider and higher than it, 72 x
  // 56. Pixels spilling past the backdrop's edges are therefore compared too.
  EXPECT_TRUE(SameArea(pic, kA - 4, kB - 4, kY - 4, 72, 56));
}

// The cases cover fractional positions and sizes, negative sizes that mirror, tiny and zero alpha,
// every blend, and viewports that cut through the shape.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectAsImageTest,
    ::testing::Values(TRectCase{BLEND_ALPHA, 1.0f, 255, 255, 255, 3, 4, 20, 10, 0, 0},
                      TRectCase{BLEND_ALPHA, 0.5f, 0, 0, 0, 3.5f, 4.25f, 20.5f, 10.75f, 0, 0},
                      TRectCase{BLEND_ALPHA, 0.15f, 200, 40, 90, 0.75f, 2.5f, 50, 30, 0, 0},
                      TRectCase{BLEND_ALPHA, 0.002f, 255, 0, 0, 1, 1, 40, 40, 0, 0},
                      TRectCase{BLEND_ALPHA, 0.75f, 10, 250, 30, 40.5f, 30.5f, -21.25f, -9.5f, 0,
                                0},
                      TRectCase{BLEND_SHADE, 1.0f, 200, 200, 200, 5, 7.5f, 40, 1, 0, 0},
                      TRectCase{BLEND_SHADE, 0.0f, 220, 128, 30, 2.5f, 3, 2, 30.5f, 0, 0},
                      TRectCase{BLEND_LIGHT, 0.6f, 90, 200, 10, 8, 8, 30, 20, 0, 0},
                      TRectCase{BLEND_SOLID, 0.3f, 90, 20, 250, 8.5f, 8.5f, 30, 20, 0, 0},
                      TRectCase{BLEND_ALPHA, 0.5f, 0, 0, 255, 2.5f, 2, 50, 9, 12, 17},
                      TRectCase{BLEND_SHADE, 1.0f, 100, 150, 200, 2.5f, 2, 50.5f, 9, 20, 3}));

// What draws no pixel may be left out, nothing else: alpha 0 leaves the
// canvas as it was in the alpha and light blends, but the shade blend still
// multiplies and the solid blend still replaces.
TEST_F(DrawTest, AlphaZeroDrawsNothingOnlyWhereTheBlendIgnoresTheColour) {
  ImageRef white = SolidImage(4, 4, Rgb{255, 255, 255});
  SetColor(100, 100, 100);
  // A 40 x 4 grey strip lies under every later draw, so leaving a draw out shows as grey.
  DrawRect(0, 0, 40, 4);
  SetAlpha(0.0f);
  SetColor(255, 0, 0);
  SetBlend(BLEND_ALPHA);
  DrawRect(0, 0, 4, 4);
  DrawImage(white, 4, 0);
  SetBlend(BLEND_LIGHT);
  DrawRect(10, 0, 4, 4);
  SetBlend(BLEND_SHADE);
  // Alpha 0 does not stop shade from multiplying the grey, nor solid from replacing it with blue.
  SetColor(128, 255, 0);
  DrawRect(20, 0, 4, 4);
  SetBlend(BLEND_SOLID);
  SetColor(0, 0, 255);
  DrawImage(white, 30, 0);
  EXPECT_EQ(At(1, 1), (Rgb{100, 100, 100}));
  EXPECT_EQ(At(5, 1), (Rgb{100, 100, 100}));
  EXPECT_EQ(At(11, 1), (Rgb{100, 100, 100}));
  EXPECT_EQ(At(21, 1).g, 100);
  EXPECT_NEAR(At(21, 1).r, 50, 1);
  EXPECT_EQ(At(21, 1).b, 0);
  EXPECT_EQ(At(31, 1), kBlue);
}

// Runs of rectangles, images and texts keep the order they were drawn in,
// across colour, alpha, blend and viewport changes.
TEST_F(DrawTest, DrawingOrderHoldsAcrossStateChanges) {
  ImageRef green = SolidImage(4, 4, kGreen);
  SetColor(255, 0, 0);
  DrawRect(0, 0, 4, 4);
  DrawRect(10, 0, 4, 4);
  SetColor(255, 255, 255);
  // Each draw must cover the ones before it, even when the colour, viewport or alpha changes
  // between them.
  DrawImage(green, 10, 0);  // over the second red rectangle
  SetColor(255, 0, 0);
  DrawRect(20, 0, 4, 4);
  SetColor(0, 0, 255);
  DrawRect(22, 0, 4, 4);  // over half of the third
  SetViewport(30, 0, 2, 4);
  // This is cut to columns 30..31. The later red from 31 covers column 31, leaving blue only at
  // 30.
  DrawRect(30, 0, 4, 4);  // cut to two columns
  SetViewport(0, 0, 640, 480);
  SetColor(255, 0, 0);
  DrawRect(31, 0, 4, 4);
  SetAlpha(0.0f);
  DrawRect(0, 0, 4, 4);  // changes nothing
  EXPECT_EQ(At(1, 1), kRed);
  EXPECT_EQ(At(11, 1), kGreen);
  EXPECT_EQ(At(21, 1), kRed);
  EXPECT_EQ(At(23, 1), kBlue);
  EXPECT_EQ(At(30, 1), kBlue);
  EXPECT_EQ(At(31, 1), kRed);
  EXPECT_EQ(At(35, 1), kBlack);
}

TEST(DrawRecorderTest, RecordsEachOperationWithTheStateInForce) {
  // This test is outside the fixture, so the global draw state is reset at its start and end to
  // keep it from reaching other tests.
  RestoreInitialDrawState();
  DrawCallRecorder rec;
  ImageRef img = SolidImage(3, 5, kRed);
  SetColor(10, 20, 30);
  SetAlpha(0.25f);
  SetScale(-1, 2);
  SetRotation(45);
  SetViewport(1, 2, 3, 4);
  DrawImage(img, 7, 8, 0);
  SetBlend(BLEND_SHADE);
  DrawRect(1, 2, -3, -4);
  // Both calls are recorded, the image first and then the rectangle. The rectangle keeps its
  // negative width as given and the blend set just before it.
  ASSERT_EQ(rec.Calls().size(), 2u);
  const TDrawCall& a = rec.Calls()[0];
  EXPECT_EQ(a.Op, DrawOp::Image);
  EXPECT_EQ(a.Image, img.get());
  EXPECT_EQ(a.X, 7);
  EXPECT_EQ(a.Y, 8);
  EXPECT_EQ(a.State.Red, 10);
  EXPECT_EQ(a.State.Blue, 30);
  EXPECT_FLOAT_EQ(a.State.Alpha, 0.25f);
  EXPECT_FLOAT_EQ(a.State.ScaleX, -1);
  EXPECT_FLOAT_EQ(a.State.Rotation, 45);
  EXPECT_EQ(a.State.ViewHeight, 4);
  const TDrawCall& b = rec.Calls()[1];
  EXPECT_EQ(b.Op, DrawOp::Rect);
  EXPECT_EQ(b.Width, -3);
  EXPECT_EQ(b.State.Blend, BLEND_SHADE);
  RestoreInitialDrawState();
}

TEST(DrawRecorderTest, InnermostRecorderReceivesTheCalls) {
  DrawCallRecorder outer;
  {
    // While the inner recorder exists it receives the calls. The outer recorder holds only the
    // single call made after the inner one is gone.
    DrawCallRecorder inner;
    DrawRect(0, 0, 1, 1);
    EXPECT_EQ(inner.Calls().size(), 1u);
  }
  DrawRect(0, 0, 1, 1);
  EXPECT_EQ(outer.Calls().size(), 1u);
}

}  // namespace
