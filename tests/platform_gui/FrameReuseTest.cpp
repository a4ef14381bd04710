// Frames are drawn again only where their draws changed. Every change of a
// frame, however small, must show in the pixels read back exactly as when the
// frame is drawn whole, and a frame that draws what the last one drew is not
// presented again unless the window lost its picture meanwhile.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gui/Draw.h"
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

int DifferingPixels(const TPicture& a, const TPicture& b) {
  int differing = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) != 0) ++differing;
  return differing;
}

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
