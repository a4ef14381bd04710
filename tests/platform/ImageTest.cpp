/*
 * Exercises the picture codecs and the image loader. Pictures built in memory are encoded to PNG
 * or JPEG and decoded again. Sprite sheets and plain images are registered as embedded files and
 * loaded back through "IncBin::" names. The mask, default-flag, frame-replacement and
 * bounded-decode rules are then checked on the results.
 */
#include <gtest/gtest.h>

#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Image.h"
#include "platform/core/Picture.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

// Red rises by 10 per column and green by 10 per row, and both wrap through the uint8_t cast past
// 25 (x = 30 gives 300 - 256 = 44). Alpha is 128 when the picture is marked as having alpha, else
// 255.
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
  // Each encoded buffer is kept for the rest of the process, so the pointer given to
  // RegisterEmbeddedFile stays valid. Growing the outer vector moves the inner vectors, but their
  // heap blocks stay where they are.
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
  // PNG is lossless, so the decoded bytes must match exactly. JPEG is lossy, so only its size and
  // its closing FF D9 end-of-image marker are checked.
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
  // The first 20 bytes of a valid JPEG: truncated data must fail rather than give a partial
  // picture.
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
  // The arguments are cell width, cell height, first cell and cell count. Cells are numbered row
  // by row, so frame i is cell i + 1; frame 4 is cell 5 (row 1, column 2) with red 5 * 40 = 200.
  auto img = LoadAnimImage("IncBin::Test\\Sheet.png", 4, 4, 1, 5, IMAGE_NONE);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->FrameCount(), 5);
  EXPECT_EQ(img->Width, 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(img->Frames[i].Pixel(2, 2)[0], (i + 1) * 40) << i;
  // Cells 0 to 6 need seven cells, but the sheet holds only 3 x 2 = 6. A name that was never
  // registered fails too.
  EXPECT_FALSE(LoadAnimImage("IncBin::Test\\Sheet.png", 4, 4, 0, 7, IMAGE_NONE));
  EXPECT_FALSE(LoadAnimImage("IncBin::Test\\Missing.png", 4, 4, 0, 1, IMAGE_NONE));
}

TEST(Image, MaskMakesPureBlackTransparentWithNeighbourColour) {
  TPicture p(3, 1);
  const uint8_t px[3][4] = {{100, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 200, 255}};
  for (int x = 0; x < 3; ++x) std::copy_n(px[x], 4, p.Pixel(x, 0));
  // The middle pixel is pure black, so it turns transparent and takes the mean of its neighbours:
  // red (100 + 0) / 2 = 50, blue (0 + 200) / 2 = 100.
  ApplyImageMask(p);
  EXPECT_EQ(p.Pixel(1, 0)[3], 0);
  EXPECT_EQ(p.Pixel(1, 0)[0], 50);
  EXPECT_EQ(p.Pixel(1, 0)[2], 100);
  EXPECT_EQ(p.Pixel(0, 0)[3], 255);
  // A picture with HasAlpha set is left byte for byte as it was, even where a pixel is pure black.
  TPicture withAlpha = Checker(2, 2, true);
  withAlpha.Pixel(0, 0)[0] = withAlpha.Pixel(0, 0)[1] = withAlpha.Pixel(0, 0)[2] = 0;
  const TPicture before = withAlpha;
  ApplyImageMask(withAlpha);
  EXPECT_EQ(withAlpha.Rgba, before.Rgba);
}

TEST(Image, DefaultOptionsApplyWhenNoneAreGiven) {
  const uint8_t saved = ImageDefaultFlags;
  RegisterPng("Test\\Plain.png", Checker(4, 4, false));
  // ImageDefaultFlags is global, so it is restored straight after the load and before any
  // assertion can end the test.
  ImageDefaultFlags = IMAGE_FILTERED;
  auto a = LoadImage("IncBin::Test\\Plain.png");
  ImageDefaultFlags = saved;
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Flags, IMAGE_FILTERED);
  // Explicit flags replace the default. MidHandleImage then centres the handle at 4 / 2 = 2.
  auto b = LoadImage("IncBin::Test\\Plain.png", IMAGE_MIPMAPPED);
  EXPECT_EQ(b->Flags, IMAGE_MIPMAPPED);
  MidHandleImage(*b);
  EXPECT_EQ(b->HandleX, 2);
  auto c = CreateImage(160, 120);
  ASSERT_TRUE(c);
  // A replacement frame must match the image's size: 10 x 10 is refused and 160 x 120 accepted.
  // Revision reads 1 after that single accepted change.
  EXPECT_FALSE(SetImageFrame(*c, 0, TPicture(10, 10)));
  EXPECT_TRUE(SetImageFrame(*c, 0, TPicture(160, 120)));
  EXPECT_EQ(c->Revision, 1u);
}

namespace {

// A grey progressive JPEG whose scan script refines every coefficient one bit
// at a time from bit 10 down: 11 x 64 = 704 scans, all of them valid.
std::vector<uint8_t> JpegOfManyScans(int w, int h) {
  // For each of the 64 coefficients, the first scan sends bits down to bit 10 (Ah 0, Al 10), and
  // each later scan refines one bit (Ah = Al + 1). Setting Ss = Se = k keeps every scan to one
  // coefficient.
  std::vector<jpeg_scan_info> scans;
  for (int k = 0; k < 64; ++k)
    for (int al = 10; al >= 0; --al) {
      jpeg_scan_info s{};
      s.comps_in_scan = 1;
      s.component_index[0] = 0;
      s.Ss = k;
      s.Se = k;
      s.Ah = al == 10 ? 0 : al + 1;
      s.Al = al;
      scans.push_back(s);
    }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  // jpeg_set_defaults resets scan_info, so the custom script is installed after it. The scans
  // vector must outlive jpeg_finish_compress, because libjpeg reads it while compressing.
  jpeg_set_defaults(&cinfo);
  cinfo.scan_info = scans.data();
  cinfo.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(x * 7 + cinfo.next_scanline * 3);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // jpeg_mem_dest allocated this block itself, so it is copied out and then released with free.
  std::vector<uint8_t> out(mem, mem + size);
  std::free(mem);
  return out;
}

}  // namespace

// The bounded decoder refuses a frame beyond its limits from the header and
// a progressive file of more scans than encoders write; the plain decoder
// takes both.
TEST(Picture, BoundedJpegDecode) {
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(Checker(64, 48, false), 90, jpeg));
  // The limits are inclusive: exactly 64 x 48 decodes. One pixel less in either direction is
  // refused as TooLarge, and the header's size is still reported.
  EXPECT_TRUE(DecodeJpegWithin(jpeg.data(), jpeg.size(), 64, 48).Picture);
  for (const auto& [w, h] : {std::pair{63, 48}, std::pair{64, 47}}) {
    const TBoundedPicture refused = DecodeJpegWithin(jpeg.data(), jpeg.size(), w, h);
    EXPECT_FALSE(refused.Picture);
    EXPECT_EQ(refused.Refusal, PictureRefusal::TooLarge);
    EXPECT_EQ(refused.Width, 64u);
    EXPECT_EQ(refused.Height, 48u);
  }

  const std::vector<uint8_t> many = JpegOfManyScans(32, 24);
  auto plain = DecodeJpeg(many.data(), many.size());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Width, 32);
  // A 640 x 480 limit rules out size, so this refusal can only come from the 704 scans.
  const TBoundedPicture refused = DecodeJpegWithin(many.data(), many.size(), 640, 480);
  EXPECT_FALSE(refused.Picture);
  EXPECT_EQ(refused.Refusal, PictureRefusal::TooManyScans);
}
