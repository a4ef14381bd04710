// Fonts: loading, text size queries and where drawn text lands.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Stream.h"
#include "platform/core/Text.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Window.h"

namespace {

// Video and drawing are set up once for the whole suite. Each test then restores the draw state
// and clears to black, so Bounds finds only what that test drew.
class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(InitVideo(VideoMode::Headless, &error)) << error;
    TWindow* w = CreateWindow("font", 0, 0, 640, 480, WINDOW_TITLEBAR | WINDOW_HIDDEN, &error);
    ASSERT_NE(w, nullptr) << error;
    ASSERT_TRUE(InitDrawing(CreateCanvas(w, 0, 0, 640, 480), &error)) << error;
  }
  static void TearDownTestSuite() {
    ShutdownDrawing();
    ShutdownVideo();
  }
  void SetUp() override {
    // Without this, state such as the colour or handle set by an earlier test would carry into the
    // next.
    RestoreInitialDrawState();
    SetClsColor(0, 0, 0);
    Cls();
  }
  // Bounding box of the lit pixels.
  static void Bounds(const TPicture& pic, int& x0, int& y0, int& x1, int& y1) {
    // The sentinels survive when nothing is lit, leaving x1 at -1; callers check x1 >= 0 for that.
    // A pixel counts as lit when any of red, green or blue is non-zero; alpha is ignored.
    x0 = y0 = 100000, x1 = y1 = -1;
    for (int y = 0; y < pic.Height; ++y)
      for (int x = 0; x < pic.Width; ++x) {
        const uint8_t* p = pic.Pixel(x, y);
        if (p[0] | p[1] | p[2]) {
          x0 = std::min(x0, x), y0 = std::min(y0, y);
          x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
      }
  }
};

TEST_F(FontTest, LoadsFromAFileAndFromAnEmbeddedName) {
  FontRef file = LoadFont(TEST_FONT_FILE, 16);
  ASSERT_NE(file, nullptr);
  auto stream = OpenFileStream(TEST_FONT_FILE, FileMode::Read);
  ASSERT_NE(stream, nullptr);
  // Kept static so the buffer outlives the test, since RegisterEmbeddedFile is given only a
  // pointer and a size.
  static std::vector<uint8_t> bytes = stream->ReadAll();
  RegisterEmbeddedFile("Fonts\\Test.ttf", bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The "IncBin::" prefix looks the name up among registered embedded files rather than on disk.
  FontRef embedded = LoadFont("IncBin::Fonts\\Test.ttf", 16);
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->TextWidth(u"Kelvane"), file->TextWidth(u"Kelvane"));
  EXPECT_EQ(LoadFont("IncBin::Fonts\\Missing.ttf", 16), nullptr);
  EXPECT_EQ(LoadFont("/nonexistent/font.ttf", 16), nullptr);
  // A pixel height of 0 is rejected even for a name that exists.
  EXPECT_EQ(LoadFont("IncBin::Fonts\\Test.ttf", 0), nullptr);
}

TEST_F(FontTest, SizesGrowWithThePixelHeight) {
  FontRef small = LoadFont(TEST_FONT_FILE, 12);
  FontRef big = LoadFont(TEST_FONT_FILE, 36);
  ASSERT_TRUE(small && big);
  EXPECT_GT(big->TextWidth(u"Stage"), small->TextWidth(u"Stage"));
  // The line height covers ascenders and descenders: a bit more than the em size.
  EXPECT_GE(small->LineHeight(), 12);
  EXPECT_LE(small->LineHeight(), 16);
  EXPECT_GE(big->LineHeight(), 36);
  EXPECT_LE(big->LineHeight(), 46);
  EXPECT_EQ(small->TextWidth(u""), 0);
  // The width adds up character by character.
  EXPECT_EQ(small->TextWidth(u"ab"), small->TextWidth(u"a") + small->TextWidth(u"b"));
}

TEST_F(FontTest, QueriesUseTheCurrentFont) {
  // With no current font set, widths come out 0 rather than failing.
  EXPECT_EQ(TextWidth(u"abc"), 0);  // no font yet
  FontRef font = LoadFont(TEST_FONT_FILE, 18);
  SetImageFont(font);
  EXPECT_EQ(TextWidth(u"abc"), font->TextWidth(u"abc"));
  // TextHeight is the font's line height whatever the characters, so "W" and "." give the same
  // value.
  EXPECT_EQ(TextHeight(u"W"), font->LineHeight());
  EXPECT_EQ(TextHeight(u"."), font->LineHeight());
}

TEST_F(FontTest, TextLandsWithItsTopLeftCornerOnThePosition) {
  FontRef font = LoadFont(TEST_FONT_FILE, 22);
  SetImageFont(font);
  SetColor(255, 255, 0);
  DrawText(u"Wgl", 100, 200);
  TPicture pic;
  ASSERT_TRUE(ReadCanvasPixels(pic));
  int x0, y0, x1, y1;
  Bounds(pic, x0, y0, x1, y1);
  ASSERT_GE(x1, 0) << "no text drawn";
  EXPECT_GE(x0, 100);
  // Up to 2 pixels of slack for the "W"'s left side bearing.
  EXPECT_LE(x0, 102);
  EXPECT_LT(x1, 100 + font->TextWidth(u"Wgl") + 1);
  EXPECT_GE(y0, 200);
  EXPECT_LE(y0, 206);  // the top of the "W" and the "l"
  EXPECT_LT(y1, 200 + font->LineHeight());
  // Ascent is measured down from the top of the line to the baseline, so a lit row below 200 +
  // Ascent - 1 shows the descender.
  EXPECT_GT(y1, 200 + font->Ascent() - 1);  // the tail of the "g" reaches below the baseline
  // Anti-aliased: some edge pixel is lit only partly.
  bool partial = false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint8_t r = pic.Pixel(x, y)[0];
      if (r > 0 && r < 255) partial = true;
      // The colour's blue is 0 and the background is black, so blending must leave blue at 0
      // everywhere in the box.
      EXPECT_EQ(pic.Pixel(x, y)[2], 0);  // tinted yellow
    }
  EXPECT_TRUE(partial);
}

TEST_F(FontTest, TextHandleCentresTheTextOnThePosition) {
  FontRef font = LoadFont(TEST_FONT_FILE, 36);
  SetImageFont(font);
  const std::u16string text = u"HHHH";
  // The handle moves the drawing origin by half the text's width and height. The halving is done
  // in integers, so an odd width such as 101 gives 50.
  SetHandle(static_cast<float>(font->TextWidth(text) / 2),
            static_cast<float>(font->LineHeight() / 2));
  DrawText(text, 320, 240);
  TPicture pic;
  ASSERT_TRUE(ReadCanvasPixels(pic));
  int x0, y0, x1, y1;
  Bounds(pic, x0, y0, x1, y1);
  // The midpoint of the lit box may be off by up to 3 pixels, allowing for side bearings and the
  // rounded handle.
  EXPECT_NEAR((x0 + x1) / 2.0, 320, 3);
  EXPECT_LT(y0, 240);
  EXPECT_GT(y1, 240);
}

TEST_F(FontTest, ManyGlyphsGrowTheAtlasAndStayDrawable) {
  FontRef font = LoadFont(TEST_FONT_FILE, 36);
  SetImageFont(font);
  std::u16string all;
  // 224 characters, codes 32 to 255, far more glyphs than one word needs.
  for (char16_t c = 32; c < 256; ++c) all += c;
  const int before = font->Atlas()->Height;
  // Measuring renders the glyphs into the atlas, which is why the atlas's height grows.
  EXPECT_GT(font->TextWidth(all), 0);
  EXPECT_GT(font->Atlas()->Height, before);
  DrawText(u"A", 10, 10);
  TPicture pic;
  ASSERT_TRUE(ReadCanvasPixels(pic));
  int x0, y0, x1, y1;
  Bounds(pic, x0, y0, x1, y1);
  // A glyph drawn after the atlas grew still lights pixels at its position.
  EXPECT_GE(x1, 10);
}

}  // namespace
