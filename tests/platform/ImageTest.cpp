#include <gtest/gtest.h>

#include "EmbeddedFiles.h"
#include "Image.h"
#include "Picture.h"

namespace {

TPicture Checker(int w, int h, bool alpha) {
  TPicture p(w, h);
  p.HasAlpha = alpha;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.Pixel(x, y);
      px[0] = static_cast<uint8_t>(x * 10);
      px[1] = static_cast<uint8_t>(y * 10);
      px[2] = 100;
      px[3] = alpha ? 128 : 255;
    }
  return p;
}

const TEmbeddedFile* RegisterPng(const char* name, const TPicture& pic) {
  static std::vector<std::vector<uint8_t>> keep;
  keep.emplace_back();
  EXPECT_TRUE(EncodePng(pic, keep.back()));
  RegisterEmbeddedFile(name, keep.back().data(), static_cast<uint32_t>(keep.back().size()));
  return FindEmbeddedFile(name);
}

}  // namespace

TEST(Picture, PngAndJpegRoundTrip) {
  const TPicture src = Checker(20, 10, false);
  std::vector<uint8_t> png, jpg;
  ASSERT_TRUE(EncodePng(src, png));
  auto back = DecodePicture(png.data(), png.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Rgba, src.Rgba);
  ASSERT_TRUE(EncodeJpeg(src, 90, jpg));
  ASSERT_GE(jpg.size(), 4u);
  EXPECT_EQ(jpg[jpg.size() - 2], 0xFF);
  EXPECT_EQ(jpg[jpg.size() - 1], 0xD9);
  auto j = DecodePicture(jpg.data(), jpg.size());
  ASSERT_TRUE(j);
  EXPECT_EQ(j->Width, 20);
  EXPECT_EQ(j->Height, 10);
}

TEST(Picture, DamagedDataDoesNotDecode) {
  const TPicture src = Checker(16, 16, false);
  std::vector<uint8_t> jpg;
  ASSERT_TRUE(EncodeJpeg(src, 90, jpg));
  std::vector<uint8_t> cut(jpg.begin(), jpg.begin() + 20);
  EXPECT_FALSE(DecodeJpeg(cut.data(), cut.size()));
  const uint8_t junk[16] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(DecodePicture(junk, sizeof junk));
  EXPECT_FALSE(DecodePng(jpg.data(), jpg.size()));
}

TEST(Picture, BilinearResizeKeepsFlatColour) {
  TPicture flat(320, 240);
  for (size_t i = 0; i < flat.Rgba.size(); i += 4) {
    flat.Rgba[i] = 10, flat.Rgba[i + 1] = 200, flat.Rgba[i + 2] = 30, flat.Rgba[i + 3] = 255;
  }
  const TPicture small = ResizeBilinear(flat, 160, 120);
  ASSERT_EQ(small.Width, 160);
  ASSERT_EQ(small.Height, 120);
  EXPECT_EQ(small.Pixel(80, 60)[1], 200);
  EXPECT_EQ(small.Pixel(159, 119)[0], 10);
}

TEST(Image, AnimationCellsAreCutRowByRow) {
  // 3 columns x 2 rows of 4x4 cells; cell n has red = n * 40.
  TPicture sheet(12, 8);
  sheet.HasAlpha = true;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      uint8_t* p = sheet.Pixel(x, y);
      p[0] = static_cast<uint8_t>(((y / 4) * 3 + x / 4) * 40);
      p[3] = 255;
    }
  RegisterPng("Test\\Sheet.png", sheet);
  auto img = LoadAnimImage("IncBin::Test\\Sheet.png", 4, 4, 1, 5, IMAGE_NONE);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->FrameCount(), 5);
  EXPECT_EQ(img->Width, 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(img->Frames[i].Pixel(2, 2)[0], (i + 1) * 40) << i;
  EXPECT_FALSE(LoadAnimImage("IncBin::Test\\Sheet.png", 4, 4, 0, 7, IMAGE_NONE));
  EXPECT_FALSE(LoadAnimImage("IncBin::Test\\Missing.png", 4, 4, 0, 1, IMAGE_NONE));
}

TEST(Image, MaskMakesPureBlackTransparentWithNeighbourColour) {
  TPicture p(3, 1);
  const uint8_t px[3][4] = {{100, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 200, 255}};
  for (int x = 0; x < 3; ++x) std::copy_n(px[x], 4, p.Pixel(x, 0));
  ApplyImageMask(p);
  EXPECT_EQ(p.Pixel(1, 0)[3], 0);
  EXPECT_EQ(p.Pixel(1, 0)[0], 50);
  EXPECT_EQ(p.Pixel(1, 0)[2], 100);
  EXPECT_EQ(p.Pixel(0, 0)[3], 255);
  TPicture withAlpha = Checker(2, 2, true);
  withAlpha.Pixel(0, 0)[0] = withAlpha.Pixel(0, 0)[1] = withAlpha.Pixel(0, 0)[2] = 0;
  const TPicture before = withAlpha;
  ApplyImageMask(withAlpha);
  EXPECT_EQ(withAlpha.Rgba, before.Rgba);
}

TEST(Image, DefaultOptionsApplyWhenNoneAreGiven) {
  const uint8_t saved = ImageDefaultFlags;
  RegisterPng("Test\\Plain.png", Checker(4, 4, false));
  ImageDefaultFlags = IMAGE_FILTERED;
  auto a = LoadImage("IncBin::Test\\Plain.png");
  ImageDefaultFlags = saved;
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Flags, IMAGE_FILTERED);
  auto b = LoadImage("IncBin::Test\\Plain.png", IMAGE_MIPMAPPED);
  EXPECT_EQ(b->Flags, IMAGE_MIPMAPPED);
  MidHandleImage(*b);
  EXPECT_EQ(b->HandleX, 2);
  auto c = CreateImage(160, 120);
  ASSERT_TRUE(c);
  EXPECT_FALSE(SetImageFrame(*c, 0, TPicture(10, 10)));
  EXPECT_TRUE(SetImageFrame(*c, 0, TPicture(160, 120)));
  EXPECT_EQ(c->Revision, 1u);
}
