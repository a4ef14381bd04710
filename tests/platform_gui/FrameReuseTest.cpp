// Frames are drawn again only where their draws changed. Every change of a
// frame, however small, must show in the pixels read back exactly as when the
// frame is drawn whole, and a frame that draws what the last one drew is not
// presented again unless the window lost its picture meanwhile.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureDiff.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Font.h"
#include "platform/gui/Window.h"

namespace {

ImageRef Pattern(int w, int h, int seed, int flags) {
  ImageRef img = CreateImage(w, h, 1, flags);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img->Frames[0].Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 40 + seed * 70);
      p[1] = static_cast<uint8_t>(y * 30 + seed * 20);
      p[2] = static_cast<uint8_t>((x ^ y) * 25 + seed);
      p[3] = static_cast<uint8_t>(x == 0 ? 0 : 140 + (x * 13 + y * 7) % 116);
    }
  return img;
}

// What the test frame draws; each case changes one thing of it.
struct TScene {
  ImageRef Turned, Plain;
  FontRef Font;
  float PlainX = 300, PlainAlpha = 1.0f;
  int ShadeViewX = 0;
  uint8_t ShadeGreen = 120;
  bool Extra = false, WithText = true;
};

void DrawScene(const TScene& s) {
  RestoreInitialDrawState();
  SetClsColor(20, 30, 40);
  Cls();
  SetScale(2.5f, 2.5f);
  SetRotation(30);
  DrawImage(s.Turned, 100.5f, 90);
  SetScale(1, 1);
  SetRotation(0);
  SetAlpha(s.PlainAlpha);
  DrawImage(s.Plain, s.PlainX, 200);
  SetAlpha(1);
  SetViewport(s.ShadeViewX, 0, 320, 480);
  SetBlend(BLEND_SHADE);
  SetColor(200, s.ShadeGreen, 90);
  DrawRect(280.5f, 50, 80, 200.25f);
  SetBlend(BLEND_ALPHA);
  SetColor(255, 255, 255);
  SetViewport(0, 0, 640, 480);
  if (s.WithText && s.Font) {
    SetImageFont(s.Font);
    DrawText(u"Kept picture", 50, 400);
  }
  if (s.Extra) DrawRect(500, 300, 10, 10);
}

TPicture Read() {
  TPicture pic;
  EXPECT_TRUE(ReadCanvasPixels(pic));
  return pic;
}

// The frame at which a scene of the cases below changes.
constexpr int kChangeFrame = 6;

class FrameReuseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(InitVideo(VideoMode::Headless, &error)) << error;
    window_ = CreateWindow("reuse", 0, 0, 640, 480, WINDOW_TITLEBAR | WINDOW_HIDDEN, &error);
    ASSERT_NE(window_, nullptr) << error;
    ASSERT_TRUE(InitDrawing(CreateCanvas(window_, 0, 0, 640, 480), &error)) << error;
  }
  static void TearDownTestSuite() {
    ShutdownDrawing();
    ShutdownVideo();
  }
  void SetUp() override {
    scene_.Turned = Pattern(12, 10, 1, IMAGE_FILTERED);
    scene_.Plain = Pattern(16, 16, 2, IMAGE_NONE);
    scene_.Font = LoadFont(TEST_FONT_FILE, 16);
    ASSERT_TRUE(scene_.Font);
  }
  void TearDown() override { SetFrameReuse(true); }

  // The SDL window behind the test window.
  static SDL_Window* Native() {
    for (Uint32 id = 1; id < 1000; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id))
        if (std::string(SDL_GetWindowTitle(w)) == "reuse") return w;
    return nullptr;
  }

  // `count` frames of the scene `s` (frame by frame in s.Frame) drawn by
  // `draw`, with or without reuse; `change`, if any, is applied to the scene
  // before frame kChangeFrame.
  template <typename TState>
  static std::vector<TPicture> DrawnFrames(bool reuse, TState s, int count,
                                           void (*draw)(const TState&),
                                           void (*change)(TState&) = nullptr) {
    SetFrameReuse(reuse);
    std::vector<TPicture> frames;
    for (s.Frame = 0; s.Frame < count; ++s.Frame) {
      if (change && s.Frame == kChangeFrame) change(s);
      draw(s);
      frames.push_back(Read());
      Flip();
    }
    return frames;
  }

  // Frame `changed` differs from the one before it when drawn whole, and
  // every frame drawn with reuse shows as the one drawn whole.
  static void ExpectShownAsWhole(const std::vector<TPicture>& whole,
                                 const std::vector<TPicture>& reused, size_t changed) {
    ASSERT_EQ(reused.size(), whole.size());
    EXPECT_GT(DifferingPixels(whole[changed], whole[changed - 1]), 0) << "the change shows nowhere";
    for (size_t i = 0; i < whole.size(); ++i)
      EXPECT_EQ(DifferingPixels(reused[i], whole[i]), 0) << "frame " << i;
  }

  static inline TWindow* window_ = nullptr;
  TScene scene_;
};

struct TChange {
  const char* Name;
  void (*Apply)(TScene&);
};

class FrameChangeTest : public FrameReuseTest, public ::testing::WithParamInterface<TChange> {};

TEST_P(FrameChangeTest, ShowsInTheFrameAsWhenDrawnWhole) {
  DrawScene(scene_);
  const TPicture before = Read();
  Flip();
  GetParam().Apply(scene_);
  DrawScene(scene_);
  const TPicture reused = Read();
  Flip();
  SetFrameReuse(false);
  DrawScene(scene_);
  const TPicture whole = Read();
  Flip();
  EXPECT_GT(DifferingPixels(whole, before), 0) << "the change shows nowhere";
  EXPECT_EQ(DifferingPixels(reused, whole), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameChangeTest,
    ::testing::Values(
        // The same image drawn alike, its pixels changed.
        TChange{"ImageContents",
                [](TScene& s) { SetImageFrame(*s.Plain, 0, Pattern(16, 16, 5, 0)->Frames[0]); }},
        TChange{"Clip", [](TScene& s) { s.ShadeViewX = 10; }},
        TChange{"Alpha", [](TScene& s) { s.PlainAlpha = 0.5f; }},
        TChange{"Colour", [](TScene& s) { s.ShadeGreen = 121; }},
        TChange{"Position", [](TScene& s) { s.PlainX = 301; }},
        TChange{"Added", [](TScene& s) { s.Extra = true; }},
        TChange{"Dropped", [](TScene& s) { s.WithText = false; }},
        TChange{"TurnedImageContents",
                [](TScene& s) { SetImageFrame(*s.Turned, 0, Pattern(12, 10, 7, 0)->Frames[0]); }}),
    [](const ::testing::TestParamInfo<TChange>& info) { return std::string(info.param.Name); });

// A still backdrop of many draws under a marker that moves every frame; at
// frame kChangeFrame one thing of the backdrop changes, and the frames go on
// long enough for the unchanged draws at the start to be taken afresh.
struct TBackdrop {
  ImageRef Plain;
  int Frame = 0;
  uint8_t TileGreen[80] = {};
  bool Dropped = false, Added = false;
  bool EarlyAnimated = false;  // a backdrop tile late in the list pulses
  bool MarkerStill = false;
};

constexpr int kBackdropFrames = 44;

void DrawBackdrop(const TBackdrop& b) {
  RestoreInitialDrawState();
  SetClsColor(5, 10, 15);
  Cls();
  for (int i = 0; i < 80; ++i) {
    if (b.Dropped && i == 43) continue;
    const uint8_t pulse = b.EarlyAnimated && i == 70 ? static_cast<uint8_t>(b.Frame * 9) : 0;
    SetColor(static_cast<uint8_t>(i * 3), static_cast<uint8_t>(b.TileGreen[i] + pulse), 90);
    DrawRect(static_cast<float>(i % 10) * 64, static_cast<float>(i / 10) * 60, 60, 56);
    if (b.Added && i == 43) DrawRect(200, 160, 30, 30);
  }
  SetColor(255, 255, 255);
  SetAlpha(0.75f);
  DrawImage(b.Plain, 156, 180);
  SetAlpha(1);
  const int step = (b.MarkerStill ? kChangeFrame : b.Frame) % 3;
  SetBlend(BLEND_LIGHT);
  SetColor(120, 60, 30);
  DrawRect(150.5f + static_cast<float>(step) * 3, 170, 24, 30);
  SetBlend(BLEND_ALPHA);
}

struct TBackdropChange {
  const char* Name;
  bool EarlyAnimated;  // from the first frame until the change
  void (*Apply)(TBackdrop&);
};

class BackdropChangeTest : public FrameReuseTest,
                           public ::testing::WithParamInterface<TBackdropChange> {
 protected:
  std::vector<TPicture> Frames(bool reuse) {
    TBackdrop b;
    b.Plain = Pattern(16, 16, 3, IMAGE_NONE);
    b.EarlyAnimated = GetParam().EarlyAnimated;
    return DrawnFrames(reuse, b, kBackdropFrames, DrawBackdrop, GetParam().Apply);
  }
};

TEST_P(BackdropChangeTest, EveryFrameShowsAsWhenDrawnWhole) {
  const std::vector<TPicture> whole = Frames(false);
  ExpectShownAsWhole(whole, Frames(true), kChangeFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BackdropChangeTest,
    ::testing::Values(
        TBackdropChange{"TileUnderTheMarker", false, [](TBackdrop& b) { b.TileGreen[32] = 77; }},
        TBackdropChange{"TileAwayFromTheMarker", false, [](TBackdrop& b) { b.TileGreen[79] = 77; }},
        TBackdropChange{
            "ImageUnderTheMarker", false,
            [](TBackdrop& b) { SetImageFrame(*b.Plain, 0, Pattern(16, 16, 6, 0)->Frames[0]); }},
        TBackdropChange{"TileDropped", false, [](TBackdrop& b) { b.Dropped = true; }},
        TBackdropChange{"DrawAdded", false, [](TBackdrop& b) { b.Added = true; }},
        // The first draws that change move later in the list, then earlier.
        TBackdropChange{"PulseStops", true, [](TBackdrop& b) { b.EarlyAnimated = false; }},
        TBackdropChange{"PulseStarts", false, [](TBackdrop& b) { b.EarlyAnimated = true; }},
        TBackdropChange{"MarkerStops", false,
                        [](TBackdrop& b) {
                          b.MarkerStill = true;
                          b.TileGreen[33] = 200;
                        }}),
    [](const ::testing::TestParamInfo<TBackdropChange>& info) {
      return std::string(info.param.Name);
    });

// A grid of shade rectangles in one state (kept as one run of rectangles)
// over a still backdrop, under a marker that moves every frame; at frame
// kChangeFrame the grid changes in one way.
struct TRunGrid {
  int Frame = 0;
  int Moved = -1, Dropped = -1, Resized = -1;  // the rectangle so changed
  int Split = -1;  // another draw goes between this rectangle and the next
  int Turned = 0;  // degrees (a scissor through a turned fill moves its pixels)
  uint8_t Green = 150;
  bool Added = false;
};

void DrawRunGrid(const TRunGrid& g) {
  RestoreInitialDrawState();
  SetClsColor(40, 60, 80);
  Cls();
  for (int i = 0; i < 12; ++i) {
    SetColor(static_cast<uint8_t>(i * 20), 200, static_cast<uint8_t>(250 - i * 20));
    DrawRect(static_cast<float>(i % 4) * 160, static_cast<float>(i / 4) * 160, 150, 150);
  }
  SetBlend(BLEND_SHADE);
  SetColor(200, g.Green, 210);
  SetRotation(static_cast<float>(g.Turned));
  for (int i = 0; i < 300; ++i) {
    if (i == g.Dropped) continue;
    const float shift = i == g.Moved ? 20.0f : 0.0f, grow = i == g.Resized ? 4.5f : 0.0f;
    DrawRect(static_cast<float>(i % 20) * 32 + shift, static_cast<float>(i / 20) * 32 + 5, 5 + grow,
             1);
    if (i == g.Split) {
      SetColor(200, static_cast<uint8_t>(g.Green + 1), 210);
      DrawRect(100, 100, 3, 3);
      SetColor(200, g.Green, 210);
    }
  }
  if (g.Added) DrawRect(610.5f, 470, 8, 2);
  SetRotation(0);
  SetBlend(BLEND_ALPHA);
  SetColor(255, 255, 255);
  DrawRect(150.5f + static_cast<float>(g.Frame % 3) * 3, 170, 24, 30);
}

struct TRunChange {
  const char* Name;
  void (*Apply)(TRunGrid&);
  int Turned = 0, Split = -1;  // the grid's from the first frame on
};

class RunChangeTest : public FrameReuseTest, public ::testing::WithParamInterface<TRunChange> {
 protected:
  std::vector<TPicture> Frames(bool reuse) {
    TRunGrid g;
    g.Turned = GetParam().Turned;
    g.Split = GetParam().Split;
    return DrawnFrames(reuse, g, 12, DrawRunGrid, GetParam().Apply);
  }
};

TEST_P(RunChangeTest, EveryFrameShowsAsWhenDrawnWhole) {
  const std::vector<TPicture> whole = Frames(false);
  ExpectShownAsWhole(whole, Frames(true), kChangeFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RunChangeTest,
    ::testing::Values(TRunChange{"Moved", [](TRunGrid& g) { g.Moved = 123; }},
                      TRunChange{"Dropped", [](TRunGrid& g) { g.Dropped = 77; }},
                      TRunChange{"Resized", [](TRunGrid& g) { g.Resized = 299; }},
                      TRunChange{"Added", [](TRunGrid& g) { g.Added = true; }},
                      TRunChange{"Colour", [](TRunGrid& g) { g.Green = 151; }},
                      TRunChange{"Split", [](TRunGrid& g) { g.Split = 40; }},
                      TRunChange{"Joined", [](TRunGrid& g) { g.Split = -1; }, 0, 150},
                      TRunChange{"TurnedMoved", [](TRunGrid& g) { g.Moved = 210; }, 20}),
    [](const ::testing::TestParamInfo<TRunChange>& info) { return std::string(info.param.Name); });

// Markers that move every frame, far apart over a still backdrop of many
// draws, with still translucent draws above them and between them in the
// draw order, and one that sweeps across the others' places: every tile is
// drawn again from what lies below its own first change, and a still draw
// above or between the moving ones must show as in the frame drawn whole.
struct TSpread {
  int Frame = 0;
  bool Sweep = false;  // the last marker sweeps across the canvas
  // Two markers side by side with a still draw between them in the order
  // that touches the later one's place.
  bool Meet = false;
};

constexpr int kSpreadFrames = 70;

void DrawSpread(const TSpread& s) {
  RestoreInitialDrawState();
  SetClsColor(12, 24, 36);
  Cls();
  for (int i = 0; i < 90; ++i) {
    SetColor(static_cast<uint8_t>(i * 2 + 40), static_cast<uint8_t>(200 - i), 90);
    DrawRect(static_cast<float>(i % 10) * 64, static_cast<float>(i / 10) * 53, 60, 50);
  }
  const float step = static_cast<float>(s.Frame % 7);
  auto marker = [](float x, float y, uint8_t red) {
    SetBlend(BLEND_ALPHA);
    SetAlpha(0.8f);
    SetColor(red, 40, 220);
    DrawRect(x, y, 22, 18);
  };
  auto still = [](float x, float y, float w, float h) {
    SetBlend(BLEND_ALPHA);
    SetAlpha(0.5f);
    SetColor(250, 250, 120);
    DrawRect(x, y, w, h);
  };
  // Still while the two meet, so that nothing else shares their rectangles.
  const float wander = s.Meet ? 0 : step;
  marker(40 + wander * 2, 40, 200);  // top left
  still(30, 30, 60, 20);             // above it
  marker(560 - wander * 3, 410, 90);
  still(540, 380, 40, 70);  // between it and the next marker, above it
  SetBlend(BLEND_LIGHT);
  SetColor(60, 30, 10);
  SetAlpha(1);
  DrawRect(300 + wander, 220 + wander, 30, 30);  // the middle, additive
  still(290, 215, 70, 12);
  if (s.Sweep) marker(static_cast<float>(s.Frame * 9), static_cast<float>(s.Frame * 6), 30);
  if (s.Meet) {
    // The first moves alone, then the second alone, then both, side by side.
    const bool first = s.Frame < 20 || s.Frame >= 45, second = s.Frame >= 24;
    marker(112 + (first ? step * 0.5f : 0), 130, 120);
    still(146, 126, 30, 30);
    marker(150 + (second ? step : 0), 132, 60);
  }
  still(0, 300, 640, 6);  // across all
  SetBlend(BLEND_ALPHA);
  SetAlpha(1);
  SetColor(255, 255, 255);
}

struct TSpreadCase {
  const char* Name;
  bool Sweep, Meet;
};

class SpreadMarkersTest : public FrameReuseTest, public ::testing::WithParamInterface<TSpreadCase> {
 protected:
  std::vector<TPicture> Frames(bool reuse) {
    TSpread s;
    s.Sweep = GetParam().Sweep;
    s.Meet = GetParam().Meet;
    return DrawnFrames(reuse, s, kSpreadFrames, DrawSpread);
  }
};

TEST_P(SpreadMarkersTest, EveryFrameShowsAsWhenDrawnWhole) {
  const std::vector<TPicture> whole = Frames(false);
  const uint64_t calls0 = RendererCallCount();
  const std::vector<TPicture> reused = Frames(true);
  const uint64_t reusedCalls = RendererCallCount() - calls0;
  Frames(false);
  const uint64_t wholeCalls = RendererCallCount() - calls0 - reusedCalls;
  EXPECT_LT(reusedCalls * 3, wholeCalls) << "the frames were drawn nearly whole";
  int changes = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(DifferingPixels(reused[i], whole[i]), 0) << "frame " << i;
    if (i > 0 && DifferingPixels(whole[i], whole[i - 1]) > 0) ++changes;
  }
  EXPECT_GT(changes, kSpreadFrames / 2) << "the markers hardly move";
}

INSTANTIATE_TEST_SUITE_P(Markers, SpreadMarkersTest,
                         ::testing::Values(TSpreadCase{"InPlace", false, false},
                                           TSpreadCase{"OneSweeping", true, false},
                                           TSpreadCase{"TwoMeeting", false, true}),
                         [](const ::testing::TestParamInfo<TSpreadCase>& info) {
                           return std::string(info.param.Name);
                         });

struct TLoss {
  const char* Name;
  Uint8 Event;
};

class PictureLossTest : public FrameReuseTest, public ::testing::WithParamInterface<TLoss> {};

TEST_P(PictureLossTest, ALikeFrameIsPresentedAgainOnlyAfterTheWindowLostItsPicture) {
  SDL_Window* native = Native();
  ASSERT_NE(native, nullptr);
  DrawScene(scene_);
  const TPicture shown = Read();
  Flip();
  const uint64_t presented = PresentedFrameCount();
  DrawScene(scene_);
  Flip();
  EXPECT_EQ(PresentedFrameCount(), presented) << "a frame like the last was presented again";
  // The window system drops the picture and says so.
  SDL_Surface* surface = SDL_GetWindowSurface(native);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(native);
  event.window.event = GetParam().Event;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  PumpEvents();
  DrawScene(scene_);
  EXPECT_EQ(DifferingPixels(Read(), shown), 0);
  Flip();
  EXPECT_EQ(PresentedFrameCount(), presented + 1);
}

INSTANTIATE_TEST_SUITE_P(Events, PictureLossTest,
                         ::testing::Values(TLoss{"Exposed", SDL_WINDOWEVENT_EXPOSED},
                                           TLoss{"FocusGained", SDL_WINDOWEVENT_FOCUS_GAINED},
                                           TLoss{"FocusLost", SDL_WINDOWEVENT_FOCUS_LOST},
                                           TLoss{"Resized", SDL_WINDOWEVENT_SIZE_CHANGED}),
                         [](const ::testing::TestParamInfo<TLoss>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
