// On an accelerated renderer the drawing layer sends draws that touch
// different pixels in another order, and draws a shade batch it saw before
// from pictures of it. Every pixel must end as it does when each draw goes out
// as it comes: the editor's scenes and a drawing made to catch overlaps,
// edges through pixel centres and pixels shaded more than once are drawn both
// ways, three frames in a row, on a private X server. Skipped when no X
// server starts or it offers no accelerated renderer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "FrameScenes.h"
#include "PrivateDisplay.h"
#include "platform/audio/Audio.h"
#include "platform/core/Picture.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Window.h"

namespace {

namespace fs = std::filesystem;

class AcceleratedFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string display;
    xvfb_ = testdisplay::StartXvfb(display);
    if (xvfb_ < 0) return;
    testdisplay::UseDisplay(display);
    std::string error;
    started_ = editor_.Start(VideoMode::Desktop, &error);
    ASSERT_TRUE(started_) << error;
    accelerated_ = RendererName() != "software";
  }
  static void TearDownTestSuite() {
    SetDrawBatching(true);
    editor_.Stop();
    testdisplay::Stop(xvfb_);
  }
  void SetUp() override {
    if (xvfb_ < 0) GTEST_SKIP() << "no X server could be started";
    ASSERT_TRUE(started_);
    if (!accelerated_) GTEST_SKIP() << "no accelerated renderer on this display";
  }

  // Three frames of `draw`, each drawn whole and read back before it is
  // presented.
  static std::vector<TPicture> ThreeFrames(bool batching, void (*setUp)(), void (*draw)()) {
    SetDrawBatching(batching);
    SetFrameReuse(false);
    setUp();
    std::vector<TPicture> frames(3);
    for (TPicture& f : frames) {
      draw();
      EXPECT_TRUE(ReadCanvasPixels(f));
      Flip();
    }
    SetFrameReuse(true);
    SetDrawBatching(true);
    return frames;
  }

  static void ExpectSameFrames(void (*setUp)(), void (*draw)()) {
    const std::vector<TPicture> direct = ThreeFrames(false, setUp, draw);
    const std::vector<TPicture> batched = ThreeFrames(true, setUp, draw);
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(batched[i].Width, direct[i].Width);
      ASSERT_EQ(batched[i].Height, direct[i].Height);
      int differing = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < direct[i].Height; ++y)
        for (int x = 0; x < direct[i].Width; ++x) {
          const uint8_t* a = direct[i].Pixel(x, y);
          const uint8_t* b = batched[i].Pixel(x, y);
          if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
            if (differing++ == 0) firstX = x, firstY = y;
        }
      EXPECT_EQ(differing, 0) << "frame " << i + 1 << ": first differing pixel at (" << firstX
                              << ", " << firstY << ")";
    }
  }

  static inline pid_t xvfb_ = -1;
  static inline bool started_ = false, accelerated_ = false;
  static inline TFrameEditor editor_;
};

TEST_F(AcceleratedFrameTest, EveryEditorSceneIsDrawnAsDrawByDraw) {
  for (const TFrameScene& scene : FrameScenes()) {
    SCOPED_TRACE(scene.Name);
    ExpectSameFrames(scene.SetUp, DrawSceneFrame);
  }
}

// Drawn again only where they changed (the clocks running, the mouse going
// round the stage view, a held block following it), the frames must equal
// the same frames drawn whole.
// Both where the window shows rectangles of a back buffer that keeps the
// picture and where whole frames are presented over a kept copy of it.
TEST_F(AcceleratedFrameTest, FramesDrawnOnlyWhereTheyChangedMatchWholeFrames) {
  std::vector<TFrameScene> scenes = RestScenes();
  scenes.push_back(EditorFrameScene(1));
  scenes.insert(scenes.end(), BuiltStageScenes().begin(), BuiltStageScenes().end());
  for (const bool partialPresent : {true, false})
    for (const TFrameScene& scene : scenes) {
      SCOPED_TRACE(std::string(scene.Name) +
                   (partialPresent ? ", partial presents" : ", whole presents"));
      SetPartialPresent(partialPresent);
      bool readWhole = false, readReused = false;
      const std::vector<TPicture> whole = MovingFrames(scene, false, 16, readWhole);
      const std::vector<TPicture> reused = MovingFrames(scene, true, 16, readReused);
      ASSERT_TRUE(readWhole && readReused) << "a frame could not be read back";
      for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(reused[i].Width, whole[i].Width);
        EXPECT_EQ(DifferingPixels(reused[i], whole[i]), 0) << "frame " << i + 1;
      }
    }
  SetPartialPresent(true);
}

// What reaches the screen: the window, read from the X server after each
// present, shows every frame as drawn whole. Where whole frames are presented,
// the back buffer is scrambled after each present, as a renderer may leave it
// undefined, so that only the kept copy of the picture can bring it back.
TEST_F(AcceleratedFrameTest, TheWindowShowsEveryFrameAsDrawnWhole) {
  std::vector<TFrameScene> scenes = RestScenes();
  scenes.push_back(EditorFrameScene(1));
  scenes.insert(scenes.end(), BuiltStageScenes().begin(), BuiltStageScenes().end());
  for (const bool partialPresent : {true, false})
    for (const TFrameScene& scene : scenes) {
      SCOPED_TRACE(std::string(scene.Name) +
                   (partialPresent ? ", partial presents" : ", whole presents, scrambled"));
      SetPartialPresent(partialPresent);
      SetBackBufferScrambling(!partialPresent);
      bool readWhole = false;
      const std::vector<TPicture> whole = MovingFrames(scene, false, 16, readWhole);
      ASSERT_TRUE(readWhole) << "a frame could not be read back";
      scene.SetUp();
      for (size_t i = 0; i < whole.size(); ++i) {
        MoveSceneMouse(static_cast<int>(i) * 8);
        RunSceneTick();
        DrawSceneFrame();
        Flip();
        TPicture shown;
        ASSERT_TRUE(ReadShownPixels(shown)) << "the window could not be read";
        ASSERT_EQ(shown.Width, whole[i].Width);
        EXPECT_EQ(DifferingPixels(shown, whole[i]), 0) << "frame " << i + 1;
      }
    }
  SetBackBufferScrambling(false);
  SetPartialPresent(true);
}

// A user at work: zooming, scrolling, picking up and dropping a block, the
// window covered and its focus changing. Every frame, read back before it is
// presented and read from the window after, must equal the frame drawn
// whole, both with rectangles presented and with whole frames presented over
// a scrambled back buffer.
// One test for each way of presenting and reading the frames, so that each
// runs in a process of its own beside the others; the story drawn whole is
// drawn once per process for all of them.
void ExpectTheStoryAsDrawnWhole(bool partialPresent, bool shown) {
  static bool readWhole = false;
  static const std::vector<TPicture> whole = UserStoryFrames(false, false, readWhole);
  ASSERT_TRUE(readWhole) << "a frame could not be read back";
  SetPartialPresent(partialPresent);
  SetBackBufferScrambling(!partialPresent);
  bool read = false;
  const std::vector<TPicture> reused = UserStoryFrames(true, shown, read);
  SetBackBufferScrambling(false);
  SetPartialPresent(true);
  ASSERT_TRUE(read) << "a frame could not be read";
  ASSERT_EQ(reused.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i)
    EXPECT_EQ(DifferingPixels(reused[i], whole[i]), 0) << "frame " << i + 1;
}

// Read back before the present, with rectangles presented.
TEST_F(AcceleratedFrameTest, AUserAtWorkSeesEveryFrameAsDrawnWhole) {
  ExpectTheStoryAsDrawnWhole(true, false);
}
// Read from the window, with rectangles presented.
TEST_F(AcceleratedFrameTest, AUserAtWorkSeesEveryFrameAsDrawnWholeInTheWindow) {
  ExpectTheStoryAsDrawnWhole(true, true);
}
// Read from the window, whole frames presented over a scrambled back buffer.
TEST_F(AcceleratedFrameTest, AUserAtWorkSeesEveryFrameAsDrawnWholeOverAScrambledBackBuffer) {
  ExpectTheStoryAsDrawnWhole(false, true);
}

// --- A drawing made to catch a wrong order or a wrong shade picture ----------

// An image of one frame, each texel's bytes set by `texel(x, y, p)`.
template <typename F>
ImageRef PaintedImage(int w, int h, int flags, F texel) {
  ImageRef img = CreateImage(w, h, 1, flags);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) texel(x, y, img->Frames[0].Pixel(x, y));
  return img;
}

// With `opaque`, every pixel opaque; otherwise the top row and left column
// transparent and the rest partly.
ImageRef Pattern(int w, int h, int seed, int flags, bool opaque = false) {
  return PaintedImage(w, h, flags, [&](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>((x * 37 + y * 11 + seed * 70) & 255);
    p[1] = static_cast<uint8_t>((x * 5 + y * 29 + seed * 40) & 255);
    p[2] = static_cast<uint8_t>((x * y + seed * 90) & 255);
    p[3] = opaque ? 255 : static_cast<uint8_t>(x == 0 || y == 0 ? 0 : 120 + (x * 13 + y * 7) % 136);
  });
}

struct TFixture {
  ImageRef Backdrop, Small[3];
} fixture;

void SetUpFixture() {
  RestoreInitialDrawState();
  if (!fixture.Backdrop) {
    fixture.Backdrop = Pattern(64, 48, 0, IMAGE_FILTERED, true);
    fixture.Small[0] = Pattern(24, 24, 1, IMAGE_FILTERED);
    fixture.Small[1] = Pattern(20, 28, 2, IMAGE_NONE, true);
    fixture.Small[2] = Pattern(30, 18, 3, IMAGE_FILTERED);
  }
}

void SmallCopies(int count, int seed) {
  static const uint8_t kBlends[4] = {BLEND_ALPHA, BLEND_LIGHT, BLEND_SHADE, BLEND_SOLID};
  for (int i = 0; i < count; ++i) {
    const int k = (i * 7 + seed) % 3;
    SetBlend(kBlends[(i + seed) % 4]);
    SetAlpha(i % 3 == 0 ? 1.0f : 0.35f + 0.1f * static_cast<float>((i * 3) % 7));
    SetColor(255, static_cast<uint8_t>(255 - (i * 17) % 120), static_cast<uint8_t>(200 + i % 56));
    // Whole positions unscaled, mirrored, scaled and turned copies, some on
    // their own, most overlapping others of other images.
    const float scale = (i % 5 == 0) ? 0.75f : (i % 7 == 0 ? 1.5f : 1.0f);
    SetScale((i % 4 == 1) ? -scale : scale, scale);
    SetRotation((i % 6 == 2) ? 30.0f * static_cast<float>(i % 5) : 0.0f);
    const float x = static_cast<float>((i * 53 + seed * 19) % 600) + ((i % 9 == 4) ? 0.5f : 0.0f);
    const float y = static_cast<float>((i * 31 + seed * 23) % 440);
    DrawImage(fixture.Small[k], x, y);
  }
  SetScale(1, 1);
  SetRotation(0);
  SetAlpha(1);
  SetColor(255, 255, 255);
  SetBlend(BLEND_ALPHA);
}

void DrawFixture() {
  RestoreInitialDrawState();
  SetClsColor(40, 90, 140);
  Cls();
  SetScale(10, 10);
  DrawImage(fixture.Backdrop, 0, 0);  // opaque: it may go unblended
  SetScale(1, 1);
  SmallCopies(120, 0);
  // A large shade batch clipped by a viewport: bars crossing each other,
  // rectangles covering others up to three times, edges through pixel
  // centres and between them, and some reaching past the viewport.
  SetViewport(12, 20, 600, 430);
  SetBlend(BLEND_SHADE);
  SetColor(205, 170, 140);
  for (int i = 0; i < 40; ++i) {
    const float t = static_cast<float>(i);
    DrawRect(t * 16.25f - 30.0f, -6.0f + 0.5f * static_cast<float>(i % 3), 1.5f, 500.0f);
    DrawRect(-20.0f, t * 11.5f + 0.25f, 680.0f, (i % 4 == 0) ? 2.0f : 1.0f);
  }
  for (int i = 0; i < 240; ++i) {
    const float x = static_cast<float>((i * 41) % 620) + 0.5f * static_cast<float>(i % 2);
    const float y = static_cast<float>((i * 67) % 460) - 0.25f * static_cast<float>(i % 3);
    DrawRect(x, y, 6.0f + static_cast<float>(i % 5), 3.5f);
    if (i % 10 == 0) DrawRect(x + 1.0f, y + 0.5f, 4.0f, 2.0f);  // a third layer
  }
  SetViewport(0, 0, 640, 480);
  SetBlend(BLEND_ALPHA);
  SetColor(255, 255, 255);
  SmallCopies(60, 5);
}

TEST_F(AcceleratedFrameTest, OverlapsEdgesAndRepeatedShadeAreDrawnAsDrawByDraw) {
  ExpectSameFrames(SetUpFixture, DrawFixture);
}

// The built stage: blocks of every set and size overlapping, animated ones
// (turned, swinging, conveyors drawn through viewports of their own) spread
// over it, at every zoom.
TEST_F(AcceleratedFrameTest, BuiltStagesAreDrawnAsDrawByDraw) {
  for (const TFrameScene& scene : BuiltStageScenes()) {
    SCOPED_TRACE(scene.Name);
    ExpectSameFrames(scene.SetUp, DrawSceneFrame);
  }
}

// --- Copies of images with transparent margins, through changing viewports --

// The texels in (x0, y0)-(x1, y1) seen (partly transparent, some opaque),
// every other one wholly transparent; with `opaque`, those seen opaque.
ImageRef Margined(int w, int h, int x0, int y0, int x1, int y1, int seed, int flags,
                  bool opaque = false) {
  ImageRef img = CreateImage(w, h, 1, flags);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img->Frames[0].Pixel(x, y);
      // Colour under the transparent texels too: a copy that wrote them would show.
      p[0] = static_cast<uint8_t>((x * 23 + y * 7 + seed * 50) & 255);
      p[1] = static_cast<uint8_t>((x * 3 + y * 31 + seed * 20) & 255);
      p[2] = static_cast<uint8_t>((x * y + seed * 80) & 255);
      const bool seen = x >= x0 && x < x1 && y >= y0 && y < y1;
      p[3] = !seen ? 0 : (opaque || (x + y) % 3 != 0) ? 255 : static_cast<uint8_t>(60 + x % 150);
    }
  return img;
}

struct TMarginFixture {
  ImageRef Images[6];
} margins;

void SetUpMargins() {
  RestoreInitialDrawState();
  if (!margins.Images[0]) {
    margins.Images[0] = Margined(40, 30, 3, 6, 35, 28, 1, IMAGE_FILTERED);  // atlas
    margins.Images[1] = Margined(33, 45, 0, 9, 20, 45, 2, IMAGE_NONE, true);
    margins.Images[2] = Margined(16, 16, 0, 0, 0, 0, 3, IMAGE_NONE);       // nothing seen
    margins.Images[3] = Margined(150, 90, 17, 4, 131, 77, 4, IMAGE_NONE);  // its own texture
    margins.Images[4] = Margined(140, 70, 9, 12, 120, 66, 5, IMAGE_FILTERED);
    margins.Images[5] = Margined(24, 24, 0, 0, 24, 24, 6, IMAGE_NONE, true);  // all opaque
  }
}

void DrawMargins() {
  RestoreInitialDrawState();
  SetClsColor(90, 60, 30);
  Cls();
  static const uint8_t kBlends[4] = {BLEND_ALPHA, BLEND_LIGHT, BLEND_SHADE, BLEND_SOLID};
  static const int kViews[3][4] = {{0, 0, 640, 480}, {37, 21, 401, 333}, {200, 150, 300, 290}};
  for (int i = 0; i < 180; ++i) {
    const int* v = kViews[(i / 3) % 3];
    SetViewport(v[0], v[1], v[2], v[3]);
    SetBlend(kBlends[(i / 2) % 4]);
    SetAlpha(i % 5 == 0 ? 0.6f : 1.0f);
    SetColor(255, static_cast<uint8_t>(255 - (i * 13) % 90), 255);
    // Unscaled at whole pixels, mirrored either way or both; now and then
    // half a pixel off or scaled.
    SetScale(i % 4 == 1 || i % 4 == 3 ? -1.0f : 1.0f, i % 4 >= 2 ? -1.0f : 1.0f);
    if (i % 11 == 5) SetScale(1.25f, 1.0f);
    const float x = static_cast<float>((i * 47) % 620) - 20.0f + (i % 13 == 6 ? 0.5f : 0.0f);
    const float y = static_cast<float>((i * 29) % 460) - 15.0f;
    DrawImage(margins.Images[(i * 5) % 6], x, y);
  }
  RestoreInitialDrawState();
}

TEST_F(AcceleratedFrameTest, CopiesOfMarginedImagesThroughChangingViewportsAreDrawnAsDrawByDraw) {
  ExpectSameFrames(SetUpMargins, DrawMargins);
}

// --- Pulsing draws under opaque ones ------------------------------------------

// Glows that pulse every frame under covers of many kinds: where a cover's
// texels are opaque, only what lies around it is drawn again (unturned, at
// full alpha, blending or replacing); every other kind must still show what
// lies below. The frames drawn in part must equal those drawn whole.
struct TCoverFixture {
  ImageRef Backdrop, Glow, Cover, CoverFiltered, Icon;
} covers;

void SetUpCovers() {
  RestoreInitialDrawState();
  if (!covers.Backdrop) {
    covers.Backdrop = Pattern(64, 48, 7, IMAGE_FILTERED, true);
    covers.Glow = Margined(90, 60, 4, 4, 86, 56, 8, IMAGE_FILTERED);
    covers.Cover = Margined(80, 50, 6, 5, 74, 45, 9, IMAGE_NONE, true);
    covers.CoverFiltered = Margined(80, 50, 6, 5, 74, 45, 10, IMAGE_FILTERED, true);
    covers.Icon = Pattern(20, 20, 11, IMAGE_FILTERED);
  }
}

int coverFrame = 0;

// One picture of a test frame: where and how it is drawn (a null image: a
// filled rectangle), and the left edge of its viewport.
struct TPictureKind {
  const ImageRef* Image;
  float X, Y, ScaleX, ScaleY, Alpha;
  uint8_t Blend;
  int ViewX = 0;
};

// A frame's start: cleared in the colour, the backdrop stretched over it.
void StartFrame(const ImageRef& backdrop, uint8_t red, uint8_t green, uint8_t blue) {
  RestoreInitialDrawState();
  SetClsColor(red, green, blue);
  Cls();
  SetScale(10, 10);
  DrawImage(backdrop, 0, 0);
  SetScale(1, 1);
}

void DrawCovers() {
  StartFrame(covers.Backdrop, 20, 40, 60);
  static const TPictureKind kKinds[] = {
      {&covers.Cover, 20, 20, 1, 1, 1, BLEND_ALPHA, 0},                  // at whole pixels
      {&covers.CoverFiltered, 170.5f, 20.25f, 1, 1, 1, BLEND_ALPHA, 0},  // between pixels
      {&covers.CoverFiltered, 320, 20, 1.5f, 1.25f, 1, BLEND_ALPHA, 0},  // scaled up
      {&covers.CoverFiltered, 500, 30, 0.75f, 0.8f, 1, BLEND_ALPHA, 0},  // scaled down
      {&covers.Cover, 100, 200, -1, 1, 1, BLEND_ALPHA, 0},               // mirrored
      {&covers.CoverFiltered, 230, 200, 1, -1.5f, 1, BLEND_ALPHA, 0},    // flipped, scaled
      {&covers.Cover, 320, 200, 1, 1, 1, BLEND_ALPHA, 350},              // cut by its viewport
      {&covers.Cover, 450, 200, 1, 1, 0.998f, BLEND_ALPHA, 0},           // not quite opaque
      {&covers.Cover, 40, 350, 1, 1, 1, BLEND_SOLID, 0},                 // replacing
      {&covers.Cover, 200, 350, 1, 1, 1, BLEND_LIGHT, 0},                // adding
      {nullptr, 380, 350, 1, 1, 1, BLEND_ALPHA, 0},                      // a fill
  };
  const float pulse = 0.5f + 0.04f * static_cast<float>(coverFrame % 10);
  for (const TPictureKind& k : kKinds) {
    SetScale(1.05f, 1.05f);
    SetAlpha(pulse);
    SetColor(255, static_cast<uint8_t>(200 + coverFrame % 7), 180);
    DrawImage(covers.Glow, k.X - 8, k.Y - 6);
    SetColor(255, 255, 255);
    SetViewport(k.ViewX, 0, 640 - k.ViewX, 480);
    SetScale(k.ScaleX, k.ScaleY);
    SetAlpha(k.Alpha);
    SetBlend(k.Blend);
    if (k.Image)
      DrawImage(*k.Image, k.X, k.Y);
    else
      DrawRect(k.X + 0.5f, k.Y + 0.25f, 70.5f, 40);
    SetBlend(BLEND_ALPHA);
    SetViewport(0, 0, 640, 480);
    SetScale(1, 1);
    SetAlpha(1);
    SetRotation(static_cast<float>(coverFrame * 9));
    DrawImage(covers.Icon, k.X + 30, k.Y + 20);
    SetRotation(0);
  }
  RestoreInitialDrawState();
}

// Twelve frames of `draw` with `frame` counting them from 0, each drawn in
// part and whole: every pixel alike.
void ExpectTwelveFramesAsWhole(void (*setUp)(), void (*draw)(), int& frame) {
  auto frames = [&](bool reuse) {
    SetFrameReuse(reuse);
    setUp();
    std::vector<TPicture> pictures(12);
    for (frame = 0; frame < 12; ++frame) {
      draw();
      EXPECT_TRUE(ReadCanvasPixels(pictures[static_cast<size_t>(frame)]));
      Flip();
    }
    SetFrameReuse(true);
    return pictures;
  };
  const std::vector<TPicture> whole = frames(false);
  const std::vector<TPicture> reused = frames(true);
  for (size_t i = 0; i < whole.size(); ++i) {
    ASSERT_EQ(reused[i].Width, whole[i].Width);
    EXPECT_EQ(DifferingPixels(reused[i], whole[i]), 0) << "frame " << i + 1;
  }
}

// The renderer calls of frames `from` to `to` of `draw` (with `frame`
// counting them from 0), drawn as the drawing layer draws them after the
// frames before: what a scene costs at rest.
uint64_t CallsAtRest(void (*setUp)(), void (*draw)(), int& frame, int from, int to) {
  setUp();
  for (frame = 0; frame < from; ++frame) {
    draw();
    Flip();
  }
  const uint64_t before = RendererCallCount();
  for (; frame < to; ++frame) {
    draw();
    Flip();
  }
  return RendererCallCount() - before;
}

TEST_F(AcceleratedFrameTest, PulsingDrawsUnderOpaqueOnesAreDrawnAsInWholeFrames) {
  ExpectTwelveFramesAsWhole(SetUpCovers, DrawCovers, coverFrame);
}

// --- Changes over large opaque covers ---------------------------------------

// Large opaque covers over glows that pulse every frame (as a button over its
// glow): what lies inside a cover need not be drawn again where nothing from
// the cover on changed. Over each cover a turning icon near its edge, a
// picture that stays, one that moves every third frame and one that comes
// and goes (the frames' lists then differ in length).
struct THoleFixture {
  ImageRef Glow, Cover, CoverFiltered, Icon, Mark;
} holes;

void SetUpHoles() {
  SetUpCovers();
  if (!holes.Glow) {
    holes.Glow = Margined(240, 170, 6, 6, 234, 164, 16, IMAGE_FILTERED);
    holes.Cover = Margined(220, 150, 4, 3, 216, 147, 17, IMAGE_NONE, true);
    holes.CoverFiltered = Margined(220, 150, 4, 3, 216, 147, 18, IMAGE_FILTERED, true);
    holes.Icon = Pattern(24, 24, 19, IMAGE_FILTERED);
    holes.Mark = Pattern(18, 14, 20, IMAGE_NONE);
  }
}

int holeFrame = 0;
bool holeStill = true;    // whether the picture that stays is drawn
bool holeComings = true;  // whether the one that comes and goes is drawn
size_t holeKinds = 3;     // how many of the covers below are drawn

void DrawHoles() {
  StartFrame(covers.Backdrop, 60, 20, 40);
  static const TPictureKind kKinds[] = {
      {&holes.Cover, 40, 30, 1, 1, 1, BLEND_ALPHA},                     // at whole pixels
      {&holes.CoverFiltered, 330.5f, 40.25f, 1.1f, 1, 1, BLEND_SOLID},  // between pixels, scaled
      {&holes.Cover, 60, 270, 1, -1, 1, BLEND_ALPHA},                   // flipped
  };
  const float pulse = 0.45f + 0.05f * static_cast<float>(holeFrame % 9);
  for (size_t n = 0; n < holeKinds && n < std::size(kKinds); ++n) {
    const TPictureKind& k = kKinds[n];
    const float flip = k.ScaleY < 0 ? -150 : 0;
    SetScale(1.04f, 1.06f);
    SetAlpha(pulse);
    DrawImage(holes.Glow, k.X - 10, k.Y - 10 + flip);
    SetAlpha(k.Alpha);
    SetScale(k.ScaleX, k.ScaleY);
    SetBlend(k.Blend);
    DrawImage(*k.Image, k.X, k.Y + (k.ScaleY < 0 ? 150 : 0));
    SetBlend(BLEND_ALPHA);
    SetScale(1, 1);
    SetRotation(static_cast<float>(holeFrame * 11));
    DrawImage(holes.Icon, k.X + 14, k.Y + 40);
    SetRotation(0);
    if (holeStill) DrawImage(holes.Mark, k.X + 150, k.Y + 100);
    DrawImage(holes.Mark, k.X + 90 + static_cast<float>(holeFrame / 3 % 2) * 20, k.Y + 20);
    if (holeComings && holeFrame % 4 == 1) DrawImage(holes.Mark, k.X + 120, k.Y + 60);
  }
  RestoreInitialDrawState();
}

TEST_F(AcceleratedFrameTest, ChangesOverLargeOpaqueCoversAreDrawnAsInWholeFrames) {
  for (const bool partialPresent : {true, false}) {
    SCOPED_TRACE(partialPresent ? "partial presents" : "whole presents");
    SetPartialPresent(partialPresent);
    ExpectTwelveFramesAsWhole(SetUpHoles, DrawHoles, holeFrame);
  }
  SetPartialPresent(true);
}

// At rest, a picture inside a cover, away from what changes over it, is not
// drawn again, nor is the cover under it. (A draw that comes and goes makes
// the frames' lists differ in length: every draw after it then counts as
// changed.)
TEST_F(AcceleratedFrameTest, StillPicturesOverACoverAreNotDrawnAgain) {
  holeComings = false;
  holeKinds = 1;
  auto callsAtRest = [](bool still) {
    holeStill = still;
    return CallsAtRest(SetUpHoles, DrawHoles, holeFrame, 4, 16);
  };
  const uint64_t without = callsAtRest(false);
  const uint64_t with = callsAtRest(true);
  holeStill = holeComings = true;
  holeKinds = 3;
  EXPECT_GT(without, 0u);
  EXPECT_EQ(with, without);
}

// --- Turning round pictures -----------------------------------------------------

// A picture whose texels are seen only within `radius` of its middle (partly
// transparent, some opaque); the corners around that circle are wholly
// transparent, with colour under them that a copy writing them would show.
ImageRef Round(int size, float radius, int seed, int flags) {
  const float mid = static_cast<float>(size) / 2.0f;
  ImageRef img = PaintedImage(size, size, flags, [&](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>((x * 19 + y * 5 + seed * 60) & 255);
    p[1] = static_cast<uint8_t>((x * 7 + y * 23 + seed * 30) & 255);
    p[2] = static_cast<uint8_t>((x * y + seed * 70) & 255);
    const float dx = static_cast<float>(x) + 0.5f - mid, dy = static_cast<float>(y) + 0.5f - mid;
    const bool seen = dx * dx + dy * dy <= radius * radius;
    p[3] = !seen ? 0 : (x + y) % 4 != 0 ? 255 : static_cast<uint8_t>(40 + (x * 11) % 200);
  });
  MidHandleImage(*img);
  return img;
}

struct TRoundFixture {
  ImageRef Backdrop, Filtered, Plain, Neighbour;
} rounds;

void SetUpRounds() {
  RestoreInitialDrawState();
  if (!rounds.Backdrop) {
    rounds.Backdrop = Pattern(64, 48, 12, IMAGE_FILTERED, true);
    rounds.Filtered = Round(120, 40, 13, IMAGE_FILTERED);
    rounds.Plain = Round(60, 22, 14, IMAGE_NONE);
    rounds.Neighbour = Pattern(16, 16, 15, IMAGE_FILTERED);
  }
}

int roundFrame = 0;
bool roundNeighbours = true;
size_t roundKinds = 6;  // how many of the kinds below are drawn

// Round pictures turning every frame in every blend, scaled and mirrored,
// with pictures drawn after them in the corners of their turned squares,
// outside the circles their seen texels turn in.
void DrawRounds() {
  StartFrame(rounds.Backdrop, 30, 50, 20);
  static const TPictureKind kKinds[] = {
      {&rounds.Filtered, 110, 110, 1, 1, 1, BLEND_ALPHA},
      {&rounds.Filtered, 330.5f, 100.25f, 0.5f, 0.5f, 1, BLEND_ALPHA},  // between pixels, smaller
      {&rounds.Filtered, 520, 110, 1.25f, -1, 0.7f, BLEND_LIGHT},       // mirrored, adding
      {&rounds.Plain, 100, 330, 2.5f, 2.5f, 1, BLEND_ALPHA},            // unfiltered, larger
      {&rounds.Plain, 300, 330, 1, 1, 1, BLEND_SHADE},                  // every texel shades
      {&rounds.Filtered, 500, 350, 1, 1, 1, BLEND_SOLID},               // every texel replaces
  };
  for (size_t k = 0; k < roundKinds && k < std::size(kKinds); ++k) {
    const TPictureKind& kind = kKinds[k];
    SetScale(kind.ScaleX, kind.ScaleY);
    SetAlpha(kind.Alpha);
    SetBlend(kind.Blend);
    SetRotation(static_cast<float>(40 + roundFrame * 7 + static_cast<int>(k) * 25));
    DrawImage(*kind.Image, kind.X, kind.Y);
    SetRotation(0);
    SetScale(1, 1);
    SetAlpha(1);
    SetBlend(BLEND_ALPHA);
    if (roundNeighbours) {
      const float reach =
          0.5f * static_cast<float>((*kind.Image)->Width) * std::fabs(kind.ScaleX) * 1.3f;
      DrawImage(rounds.Neighbour, kind.X + reach - 16, kind.Y + reach - 16);
      DrawImage(rounds.Neighbour, kind.X - reach, kind.Y - reach);
    }
  }
  RestoreInitialDrawState();
}

TEST_F(AcceleratedFrameTest, TurningRoundPicturesAreDrawnAsInWholeFrames) {
  ExpectTwelveFramesAsWhole(SetUpRounds, DrawRounds, roundFrame);
}

// A picture turning at rest is drawn again only as far as its seen texels
// reach: pictures in the corners of its turned square, outside the circle
// they turn in, are not drawn again with it.
TEST_F(AcceleratedFrameTest, PicturesBesideATurningCircleAreNotDrawnAgain) {
  auto callsAtRest = [](bool neighbours) {
    roundNeighbours = neighbours;
    return CallsAtRest(SetUpRounds, DrawRounds, roundFrame, 4, 10);
  };
  // Only the first picture, turning: its seen texels stay within 41 pixels of
  // (110, 110), its turned square reaches 60 to 85; its neighbours lie 62 to
  // 78 pixels out along both axes.
  roundKinds = 1;
  const uint64_t alone = callsAtRest(false);
  const uint64_t beside = callsAtRest(true);
  roundKinds = 6;
  roundNeighbours = true;
  EXPECT_GT(alone, 0u);
  EXPECT_EQ(beside, alone);
}

}  // namespace
