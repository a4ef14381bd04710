/*
 * Tests the stage preview image from the header scan to the import. ReadImageDimensions and
 * CheckPreviewPicture take a size from a file's header. LoadPreviewFromStage decodes a preview
 * stored inside a stage image, and ImportPreviewImage takes one picked with "Open Image". The
 * bounded decoders refuse pictures that are too large, have too many scans, use arithmetic coding
 * or cost too much work. The global Stage.PreviewImage is shared by all of these, so the fixture
 * empties it around each test. `link` records each message sent to the editor, and `dir` holds the
 * files written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "StageFiles.h"
#include "TestSupport.h"
#include "platform/core/Picture.h"
#include "stage/EditorLink.h"
#include "stage/MessageIds.h"
#include "stage/PreviewImage.h"
#include "stage/StageState.h"

namespace {

// Red rises with x and green with y, so scaled or cropped results differ from the source; for
// example, x = 320 of w = 640 gives 320 * 255 / 640 = 127.
TPicture Gradient(int w, int h) {
  TPicture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.Pixel(x, y);
      px[0] = static_cast<uint8_t>(x * 255 / w);
      px[1] = static_cast<uint8_t>(y * 255 / h);
      px[2] = 90;
      px[3] = 255;
    }
  return p;
}

std::vector<uint8_t> Png(int w, int h) {
  std::vector<uint8_t> out;
  // EXPECT rather than ASSERT, so an encoder failure marks the test failed but still returns,
  // possibly with an empty vector.
  EXPECT_TRUE(EncodePng(Gradient(w, h), out));
  return out;
}

// A frame marker segment: marker, length 17, precision 8, height, width.
void AppendFrame(std::vector<uint8_t>& b, uint8_t marker, int w, int h) {
  // Only these nine bytes are written, although the length field says 17, so the bytes the caller
  // appends next follow directly; height comes before width, both big-endian, e.g. w = 300 gives
  // 0x01, 0x2C.
  const uint8_t seg[] = {0xFF,
                         marker,
                         0x00,
                         0x11,
                         0x08,
                         static_cast<uint8_t>(h >> 8),
                         static_cast<uint8_t>(h),
                         static_cast<uint8_t>(w >> 8),
                         static_cast<uint8_t>(w)};
  b.insert(b.end(), std::begin(seg), std::end(seg));
}

class PreviewImageTest : public ::testing::Test {
 protected:
  void SetUp() override { Stage.PreviewImage.reset(); }
  void TearDown() override { Stage.PreviewImage.reset(); }

  // Each test writes its inputs under its own scratch folder and passes the resulting path on.
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  TScratchDir dir;
  TRecordingLink link;
};

// The PNG width and height are the big-endian words at offsets 16 and 20, inside IHDR, and only
// their low 16 bits are reported; the return value 1 means the size was read.
TEST_F(PreviewImageTest, PngSizeFromIhdrLow16Bits) {
  int w = -1, h = -1;
  ASSERT_EQ(ReadImageDimensions(Put("a.png", Png(640, 480)), w, h), 1);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  std::vector<uint8_t> wide = Png(8, 8);
  wide[17] = 0x01;  // width 65536 + 100
  wide[18] = 0x00;
  wide[19] = 100;
  // The upper-case extension is accepted as well.
  ASSERT_EQ(ReadImageDimensions(Put("b.PNG", wide), w, h), 1);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 8);
}

// The checks before a picked picture is decoded, in their order: a file
// that fails two of them gets the first one's answer.
TEST_F(PreviewImageTest, PickedPictureChecksComeInOrder) {
  // small sits exactly at the 640 x 480 frame bound and large is one pixel too wide, so each case
  // differs from a passing one in a single check.
  const std::vector<uint8_t> small = Png(640, 480), large = Png(641, 2);
  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
    int64_t fileSize;
    PictureCheck expected;
  } cases[] = {
      {"a.png", small, static_cast<int64_t>(small.size()), PictureCheck::Passes},
      {"a.png", small, PREVIEW_MAX_FILE_SIZE, PictureCheck::Passes},
      {"a.png", small, PREVIEW_MAX_FILE_SIZE + 1, PictureCheck::FileTooBig},
      {"a.png", large, static_cast<int64_t>(large.size()), PictureCheck::FrameTooLarge},
      {"a.png", large, PREVIEW_MAX_FILE_SIZE + 1, PictureCheck::FileTooBig},
      {"a.gif", large, PREVIEW_MAX_FILE_SIZE + 1, PictureCheck::NotAPicture},
      {"a.png", small, -1, PictureCheck::NotAPicture},
  };
  // The table shows the order: the size limit is inclusive; a .gif name fails before the size is
  // looked at; an oversized file fails before its frame is; and a size of -1 counts as not a
  // picture.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.fileSize) + " bytes");
    int w = -1, h = -1;
    EXPECT_EQ(CheckPreviewPicture(c.name, c.bytes.data(), c.bytes.size(), c.fileSize, w, h),
              c.expected);
  }
}

// The JPEG size comes from a byte scan for frame markers, not from a decoder. A later baseline
// marker replaces an earlier one, a progressive marker is not replaced by a baseline one, and a
// file with no frame marker found still returns 1, with 65535 for both sides.
TEST_F(PreviewImageTest, JpegMarkerScan) {
  const struct {
    const char* what;
    std::vector<uint8_t> body;
    int w, h;
  } cases[] = {
      {"baseline, last match wins",
       [] {
         std::vector<uint8_t> b = {0xFF, 0xD8};
         AppendFrame(b, 0xC0, 16, 8);
         AppendFrame(b, 0xC0, 300, 200);
         return b;
       }(),
       300, 200},
      {"progressive marker wins over a baseline one",
       [] {
         std::vector<uint8_t> b = {0xFF, 0xD8};
         AppendFrame(b, 0xC0, 16, 8);
         AppendFrame(b, 0xC2, 160, 120);
         AppendFrame(b, 0xC0, 33, 44);
         return b;
       }(),
       160, 120},
      {"a marker behind a padding FF is missed",
       [] {
         // The extra FF directly before the frame marker is enough to hide it from the scan.
         std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF};
         AppendFrame(b, 0xC0, 16, 8);
         return b;
       }(),
       65535, 65535},
      {"no frame marker", {0xFF, 0xD8, 0xFF, 0xDB}, 65535, 65535},
  };
  // The counter gives each case its own file name, so no case reads an earlier case's file.
  int n = 0;
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.body;
    // Every body is padded with zeros to the same 80-byte length; the zeros hold no marker.
    bytes.resize(80, 0);
    int w = -1, h = -1;
    ASSERT_EQ(ReadImageDimensions(Put("c" + std::to_string(n++) + ".jpg", bytes), w, h), 1)
        << c.what;
    EXPECT_EQ(w, c.w) << c.what;
    EXPECT_EQ(h, c.h) << c.what;
  }
}

// Odd sides and the upper-case .JPEG extension, read from a real encoder's output rather than from
// hand-made segments.
TEST_F(PreviewImageTest, RealJpegReportsItsSize) {
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(Gradient(321, 123), 90, jpeg));
  int w = -1, h = -1;
  ASSERT_EQ(ReadImageDimensions(Put("real.JPEG", jpeg), w, h), 1);
  EXPECT_EQ(w, 321);
  EXPECT_EQ(h, 123);
}

// A truncated 49-byte PNG, PNG bytes under a .gif name, a missing file and a folder all return 0,
// and the width and height are left as they were.
TEST_F(PreviewImageTest, UnreadableFilesGiveZeroAndKeepTheValues) {
  std::vector<uint8_t> small = Png(8, 8);
  small.resize(49);
  const std::string paths[] = {
      Put("small.png", small),
      Put("picture.gif", Png(8, 8)),
      dir.File("missing.png"),
      dir.Path().string(),
  };
  for (const auto& p : paths) {
    // 7 and 9 are sentinels: any write by the reader would show.
    int w = 7, h = 9;
    EXPECT_EQ(ReadImageDimensions(p, w, h), 0) << p;
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
  }
}

// A stored preview is decoded only when its frame is no larger than what the
// editor imports; the size comes from the JPEG's header, so a small file that
// claims a huge frame costs nothing.
TEST_F(PreviewImageTest, StoredPreviewFrameIsBounded) {
  // Each refused case exceeds one side of 640 x 480 by one pixel or more, and 65535 x 1 exceeds
  // the width alone; the accepted cases are at or under both sides.
  const struct {
    int w, h;
    bool loads;
  } cases[] = {
      {8192, 8192, false}, {641, 480, false}, {640, 481, false}, {65535, 1, false},
      {640, 480, true},    {16, 16, true},    {1, 480, true},
  };
  const std::vector<uint8_t> small = SmallJpeg(16, 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    Stage.PreviewImage.reset();
    // The preview starts at offset 100, after 0xAA filler, and 40 zero bytes follow it, so the
    // loader must use the offset and the length it is given.
    std::vector<uint8_t> bytes(100, 0xAA);  // the preview lies inside a larger image
    // Only the header's frame size changes; the coded data still belongs to the 16 x 16 picture.
    const std::vector<uint8_t> jpeg = WithFrameSize(small, c.w, c.h);
    bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
    bytes.resize(bytes.size() + 40, 0);
    EXPECT_EQ(
        LoadPreviewFromStage(bytes.data(), bytes.size(), 100, static_cast<int64_t>(jpeg.size())),
        c.loads ? StoredPreview::Loaded : StoredPreview::OutOfBounds);
    if (!c.loads) {
      // A refused preview leaves Stage.PreviewImage empty; it was reset just above.
      EXPECT_FALSE(Stage.PreviewImage);
      continue;
    }
    ASSERT_TRUE(Stage.PreviewImage);
    // The decoded frame takes the size written into the header, even where that differs from the
    // 16 x 16 of the coded data.
    EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, c.w);
    EXPECT_EQ(Stage.PreviewImage->Frames[0].Height, c.h);
  }
}

// A 320 x 240 PNG is halved to 160 x 120. The return value 0 and an empty call list mean success
// with no message sent to the editor.
TEST_F(PreviewImageTest, ImportResizesToPreviewSize) {
  ASSERT_EQ(ImportPreviewImage(Put("big.png", Png(320, 240))), 0);
  ASSERT_TRUE(Stage.PreviewImage);
  EXPECT_EQ(Stage.PreviewImage->Width, 160);
  EXPECT_EQ(Stage.PreviewImage->Height, 120);
  ASSERT_EQ(Stage.PreviewImage->FrameCount(), 1);
  EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, 160);
  EXPECT_EQ(Stage.PreviewImage->Frames[0].Height, 120);
  EXPECT_TRUE(link.Calls.empty());
}

TEST_F(PreviewImageTest, ImportUsesAnExactSizePictureUnscaled) {
  const TPicture original = Gradient(160, 120);
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(original, png));
  ASSERT_EQ(ImportPreviewImage(Put("exact.png", png)), 0);
  ASSERT_TRUE(Stage.PreviewImage);
  // PNG is lossless, so a picture already 160 x 120 must come back pixel for pixel.
  EXPECT_EQ(Stage.PreviewImage->Frames[0].Rgba, original.Rgba);

  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(Gradient(200, 100), 90, jpeg));
  ASSERT_EQ(ImportPreviewImage(Put("photo.JPG", jpeg)), 0);
  // A 200 x 100 JPEG under a .JPG name is also brought to a width of 160; only the width is
  // checked.
  EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, 160);
}

TEST_F(PreviewImageTest, ImportOfWhatDoesNotDecodeShowsInvalidImage) {
  ASSERT_EQ(ImportPreviewImage(Put("keep.png", Png(160, 120))), 0);
  // The kept reference shows that each failed import leaves the earlier preview in place.
  const ImageRef kept = Stage.PreviewImage;
  // PNG bytes under a .jpg name fail because the decoder follows the extension; the list also
  // holds an unsupported .gif name, a truncated PNG and a missing file.
  const std::string bad[] = {
      Put("png-named.jpg", Png(160, 120)),
      Put("picture.gif", Png(160, 120)),
      Put("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3}),
      dir.File("missing.png"),
  };
  for (const auto& p : bad) {
    link.Calls.clear();
    // A failure returns 255 and sends exactly one "message" call, MSG_INVALIDIMAGE, with empty
    // text.
    EXPECT_EQ(ImportPreviewImage(p), 255) << p;
    ASSERT_EQ(link.Calls.size(), 1u) << p;
    EXPECT_EQ(link.Calls[0].What, "message");
    EXPECT_EQ(link.Calls[0].A, MSG_INVALIDIMAGE);
    EXPECT_EQ(link.Calls[0].Text, "");
    EXPECT_EQ(Stage.PreviewImage, kept);
  }
}

// Small files whose real frame is huge, or that make a decoder pass over
// the picture without end, are refused by the decoder before it makes any
// buffer for the frame. What the decoder asked to allocate is counted.
TEST_F(PreviewImageTest, PictureBombsAreRefusedWithinBoundedMemory) {
  // Each case sets the header scan's verdict against the decoder's refusal. Hidden frames sit in a
  // comment in front of the real one, which follows a fill FF, so the scan sees only the small
  // frame. The PNG width 131088 reads as its low 16 bits, 16. Those cases pass the header checks,
  // and only the bounded decoder catches them.
  const struct {
    const char* what;
    const char* name;
    std::vector<uint8_t> bytes;
    bool passesTheHeaderScan;  // the editor's own checks let it through
    uint8_t message;
    std::string text;
  } cases[] = {
      {"a real progressive 23000 x 23000 frame behind a small one in a comment", "hidden.jpg",
       ProgressiveJpegBytes(23000, 23000, 0, true), true, MSG_IMAGETOOBIG, "23000x23000"},
      {"a progressive 8000 x 8000 frame in a few hundred bytes", "small.jpg",
       ProgressiveJpegBytes(8000, 8000, 0, false), false, MSG_IMAGETOOBIG, "8000x8000"},
      {"the same with 30,000 extra scans", "scans.jpeg",
       ProgressiveJpegBytes(8000, 8000, 30000, false), false, MSG_IMAGETOOBIG, "8000x8000"},
      {"a hidden 8000 x 8000 frame with 30,000 extra scans", "both.jpg",
       ProgressiveJpegBytes(8000, 8000, 30000, true), true, MSG_IMAGETOOBIG, "8000x8000"},
      {"a 160 x 120 frame with 30,000 extra scans", "passes.jpg",
       ProgressiveJpegBytes(160, 120, 30000, false), true, MSG_INVALIDIMAGE, ""},
      {"a PNG 131,088 pixels wide, read as 16 by its header", "wide.png", ZeroPngBytes(131088, 480),
       true, MSG_IMAGETOOBIG, "131088x480"},
  };
  // The 8000 x 8000 picture fits in under 400 bytes, because its scans hold no coded data.
  ASSERT_LT(cases[1].bytes.size(), 400u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int w = 0, h = 0;
    ASSERT_EQ(MeasurePicture(c.name, c.bytes.data(), c.bytes.size(),
                             static_cast<int64_t>(c.bytes.size()), w, h),
              1);
    // Whether the header-scan size fits PREVIEW_MAX_WIDTH x PREVIEW_MAX_HEIGHT must match the
    // table's passesTheHeaderScan flag.
    EXPECT_EQ(w <= PREVIEW_MAX_WIDTH && h <= PREVIEW_MAX_HEIGHT, c.passesTheHeaderScan)
        << w << " x " << h;

    // The decoder is picked by extension, as the import does.
    const bool png = std::string(c.name).ends_with(".png");
    const TBoundedPicture decoded =
        png ? DecodePngWithin(c.bytes.data(), c.bytes.size(), PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT)
            : DecodeJpegWithin(c.bytes.data(), c.bytes.size(), PREVIEW_MAX_WIDTH,
                               PREVIEW_MAX_HEIGHT);
    EXPECT_FALSE(decoded.Picture);
    // A frame over the bounds gives TooLarge even when it also has 30,000 scans, so size is judged
    // before scan count; only the 160 x 120 case reaches TooManyScans.
    EXPECT_EQ(decoded.Refusal, c.message == MSG_IMAGETOOBIG ? PictureRefusal::TooLarge
                                                            : PictureRefusal::TooManyScans);
    EXPECT_GT(decoded.BytesRequested, 0u);
    // What was requested stays under 2 MiB, far from the more than 2 GB an RGBA frame of 23000 x
    // 23000 would need.
    EXPECT_LT(decoded.BytesRequested, 2u << 20);

    // A good preview is imported afresh before each case, so kept is known whatever the earlier
    // case did.
    ASSERT_EQ(ImportPreviewImage(Put("keep.png", Png(160, 120))), 0);
    const ImageRef kept = Stage.PreviewImage;
    link.Calls.clear();
    EXPECT_EQ(ImportPreviewImage(Put(c.name, c.bytes)), 255);
    ASSERT_EQ(link.Calls.size(), 1u);
    EXPECT_EQ(link.Calls[0].What, "message");
    EXPECT_EQ(link.Calls[0].A, c.message);
    // A too-large picture names its real frame as "WxH" in the text; an invalid one sends empty
    // text.
    EXPECT_EQ(link.Calls[0].Text, c.text);
    EXPECT_EQ(Stage.PreviewImage, kept);
  }
}

// The same bounded decoders take every picture within the bounds, the
// largest and the most scans included, and import it as the preview.
TEST_F(PreviewImageTest, PicturesWithinTheBoundsImport) {
  // The cases sit on the allowed side of each bound. The largest frame is 640 x 480; one scan plus
  // PICTURE_MAX_SCANS - 1 copies gives exactly PICTURE_MAX_SCANS scans; one case has a hidden
  // frame of the same size as the real one; and PNGs are grey.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    int w, h;
  } cases[] = {
      {"largest.jpg", ProgressiveJpegBytes(640, 480, 0, false), 640, 480},
      {"scans.jpg", ProgressiveJpegBytes(320, 240, PICTURE_MAX_SCANS - 1, false), 320, 240},
      {"hidden.jpg", ProgressiveJpegBytes(160, 120, 3, true), 160, 120},
      {"largest.png", ZeroPngBytes(640, 480), 640, 480},
      {"grey.png", ZeroPngBytes(16, 8), 16, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool png = std::string(c.name).ends_with(".png");
    const TBoundedPicture decoded =
        png ? DecodePngWithin(c.bytes.data(), c.bytes.size(), PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT)
            : DecodeJpegWithin(c.bytes.data(), c.bytes.size(), PREVIEW_MAX_WIDTH,
                               PREVIEW_MAX_HEIGHT);
    ASSERT_TRUE(decoded.Picture);
    EXPECT_EQ(decoded.Refusal, PictureRefusal::None);
    EXPECT_EQ(decoded.Picture->Width, c.w);
    EXPECT_EQ(decoded.Picture->Height, c.h);
    // The decode stays below PICTURE_DECODE_BUDGET even for the largest frame.
    EXPECT_LT(decoded.BytesRequested, PICTURE_DECODE_BUDGET);
    const uint8_t* px = decoded.Picture->Pixel(c.w - 1, c.h - 1);
    // The bottom-right pixel is opaque and HasAlpha is false, for grey and colour sources alike.
    EXPECT_EQ(px[3], 255);
    EXPECT_FALSE(decoded.Picture->HasAlpha);

    link.Calls.clear();
    ASSERT_EQ(ImportPreviewImage(Put(c.name, c.bytes)), 0);
    EXPECT_TRUE(link.Calls.empty());
    ASSERT_TRUE(Stage.PreviewImage);
    // Whatever the source size, down to 16 x 8, the imported preview has the preview's fixed size.
    EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, PREVIEW_WIDTH);
    EXPECT_EQ(Stage.PreviewImage->Frames[0].Height, PREVIEW_HEIGHT);
  }
}

// Pictures within the frame and scan bounds whose decoding would cost more
// than any real file: arithmetic-coded ones (constant coefficients cost next
// to nothing of the file, so a few bytes keep the decoder busy) and scans
// that together code more blocks than 300 passes over a 640 x 480 frame.
// They are valid (the plain decoder takes them); the bounded decoder refuses
// them before it decodes the costly scan, and a stage's stored preview of
// them counts as out of bounds, one picked with "Open Image" as invalid.
// The other side of the bound decodes.
TEST_F(PreviewImageTest, DecodingWorkIsBounded) {
  // The unset fields of both specs keep TLibjpegSpec's defaults; the arithmetic case names its
  // picture 160 x 120, the size of the noise samples.
  TLibjpegSpec arithmetic;
  arithmetic.Arithmetic = true;
  const std::vector<uint8_t> picture = NoiseSamples(160, 120, 3);
  TLibjpegSpec progressive;
  progressive.Width = 640;
  progressive.Height = 480;
  progressive.Progressive = true;
  progressive.FullSize = true;
  const struct {
    const char* what;
    std::vector<uint8_t> jpeg;
    PictureRefusal refusal;
  } cases[] = {
      {"arithmetic-coded baseline, 160 x 120", LibjpegEncode(picture, arithmetic),
       PictureRefusal::Arithmetic},
      {"arithmetic-coded AC scans of constant coefficients, repeated",
       ConstantCoefficientJpeg(640, 480, 16385, true, 3), PictureRefusal::Arithmetic},
      {"640 x 480 of 301 scans", ProgressiveJpegBytes(640, 480, 300, false),
       PictureRefusal::TooMuchWork},
      {"640 x 480 of 300 scans", ProgressiveJpegBytes(640, 480, 299, false), PictureRefusal::None},
      {"Huffman-coded AC scans of constant coefficients, repeated",
       ConstantCoefficientJpeg(640, 480, 1023, false, 3), PictureRefusal::None},
      {"libjpeg's standard progression, 640 x 480 in colour",
       LibjpegEncode(NoiseSamples(640, 480, 3), progressive), PictureRefusal::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The unbounded decoder takes every case, so a refusal below is a bound and not broken data.
    ASSERT_TRUE(DecodeJpeg(c.jpeg.data(), c.jpeg.size()));
    const TBoundedPicture decoded =
        DecodeJpegWithin(c.jpeg.data(), c.jpeg.size(), PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
    EXPECT_EQ(decoded.Refusal, c.refusal);
    EXPECT_EQ(decoded.Picture.has_value(), c.refusal == PictureRefusal::None);
    if (c.refusal != PictureRefusal::None) {  // refused before the pixel rows are made
      // A refused picture has asked for less than 1 MiB, since no pixel rows were made.
      EXPECT_LT(decoded.BytesRequested, 1u << 20);
    }

    Stage.PreviewImage.reset();
    EXPECT_EQ(
        LoadPreviewFromStage(c.jpeg.data(), c.jpeg.size(), 0, static_cast<int64_t>(c.jpeg.size())),
        c.refusal == PictureRefusal::None ? StoredPreview::Loaded : StoredPreview::OutOfBounds);
    EXPECT_EQ(Stage.PreviewImage != nullptr, c.refusal == PictureRefusal::None);

    // "Open Image" refuses the same pictures as ones that do not decode.
    link.Calls.clear();
    const bool refused = c.refusal != PictureRefusal::None;
    EXPECT_EQ(ImportPreviewImage(Put("work.jpg", c.jpeg)), refused ? 255 : 0);
    ASSERT_EQ(link.Calls.size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_EQ(link.Calls[0].A, MSG_INVALIDIMAGE);
    }
  }
}

// Inverted CMYK values as an Adobe file holds them (255: no ink), chosen so
// that they give the RGB colour back: k = the largest of r, g and b.
std::vector<uint8_t> InvertedCmyk(const TPicture& rgb) {
  // Each pixel gives four bytes. For example, r = 100, g = 50, b = 0 gives k = 100 and the values
  // 255, 128, 0, 100, and a decoder multiplying C by K / 255 returns 100, 50, 0. A black pixel (k
  // = 0) gives 255, 255, 255, 0.
  std::vector<uint8_t> out;
  for (size_t i = 0; i < rgb.Rgba.size(); i += 4) {
    const uint8_t* px = &rgb.Rgba[i];
    const int k = std::max({px[0], px[1], px[2]});
    for (int c = 0; c < 3; ++c)
      out.push_back(k ? static_cast<uint8_t>((px[c] * 255 + k / 2) / k) : 255);
    out.push_back(static_cast<uint8_t>(k));
  }
  return out;
}

// Patches of 16 x 16 pixels in colours across the cube, dark and light.
TPicture Patches(int w, int h) {
  TPicture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Patches are numbered row by row, w / 16 per row. At w = 160, pixel (35, 20) is in patch
      // 12, which gives 188, 68 and 124. Blue is divided by 1, 2 or 3 in turn, so dark and light
      // values both occur.
      const int patch = (y / 16) * (w / 16) + x / 16;
      uint8_t* px = p.Pixel(x, y);
      px[0] = static_cast<uint8_t>(patch * 37 % 256);
      px[1] = static_cast<uint8_t>(patch * 91 % 256);
      px[2] = static_cast<uint8_t>(patch * 53 % 256 / (patch % 3 + 1));
      px[3] = 255;
    }
  return p;
}

// A CMYK or YCCK picture decodes to RGB: the same colours as libjpeg's RGB
// decode of the same picture stored as RGB, within rounding, both as a
// stage's stored preview and through "Open Image".
TEST_F(PreviewImageTest, CmykPicturesDecodeToRgb) {
  const TPicture colours = Patches(160, 120);
  std::vector<uint8_t> rgbSamples;
  // The alpha byte is dropped, because libjpeg takes three samples per pixel for RGB.
  for (size_t i = 0; i < colours.Rgba.size(); ++i)
    if (i % 4 != 3) rgbSamples.push_back(colours.Rgba[i]);
  TLibjpegSpec asRgb;
  asRgb.Quality = 100;
  asRgb.FullSize = true;
  // Quality 100 without subsampling keeps the reference close to the source, so the 3-level
  // tolerance measures the CMYK conversion.
  const std::vector<uint8_t> rgbJpeg = LibjpegEncode(rgbSamples, asRgb);
  const std::optional<TPicture> reference = DecodeJpeg(rgbJpeg.data(), rgbJpeg.size());
  ASSERT_TRUE(reference);

  const std::vector<uint8_t> inverted = InvertedCmyk(colours);
  std::vector<uint8_t> ink(inverted.size());
  // Without the Adobe marker the samples are stored uninverted, 255 minus each Adobe value.
  for (size_t i = 0; i < ink.size(); ++i) ink[i] = static_cast<uint8_t>(255 - inverted[i]);
  const struct {
    const char* what;
    bool ycck, adobe;
    const std::vector<uint8_t>& samples;
  } cases[] = {
      {"CMYK with the Adobe marker, inverted", false, true, inverted},
      {"YCCK with the Adobe marker, inverted", true, true, inverted},
      {"CMYK without the Adobe marker", false, false, ink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLibjpegSpec spec = asRgb;
    spec.Components = 4;
    spec.Ycck = c.ycck;
    spec.AdobeMarker = c.adobe;
    const std::vector<uint8_t> jpeg = LibjpegEncode(c.samples, spec);
    Stage.PreviewImage.reset();
    ASSERT_EQ(LoadPreviewFromStage(jpeg.data(), jpeg.size(), 0, static_cast<int64_t>(jpeg.size())),
              StoredPreview::Loaded);
    ASSERT_TRUE(Stage.PreviewImage);
    const TPicture got = Stage.PreviewImage->Frames[0];
    ASSERT_EQ(got.Width, 160);
    ASSERT_EQ(got.Height, 120);
    int worst = 0;
    for (size_t i = 0; i < got.Rgba.size(); ++i)
      worst = std::max(worst, std::abs(got.Rgba[i] - reference->Rgba[i]));
    // The largest difference of any byte from libjpeg's RGB decode must stay within 3.
    EXPECT_LE(worst, 3);

    link.Calls.clear();
    ASSERT_EQ(ImportPreviewImage(Put("cmyk.jpg", jpeg)), 0);
    EXPECT_TRUE(link.Calls.empty());
    EXPECT_EQ(Stage.PreviewImage->Frames[0].Rgba, got.Rgba);  // 160 x 120: taken unscaled
  }
}

}  // namespace
