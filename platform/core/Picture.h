// Pictures: decoded pixels in memory, independent of any window.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct TPicture {
  int Width = 0;
  int Height = 0;
  bool HasAlpha = false;      // the source carried an alpha channel
  std::vector<uint8_t> Rgba;  // Width * Height pixels, 4 bytes each: red, green, blue, alpha

  TPicture() = default;
  TPicture(int w, int h) : Width(w), Height(h), Rgba(static_cast<size_t>(w) * h * 4, 0) {}
  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint8_t* Pixel(int x, int y) { return &Rgba[(static_cast<size_t>(y) * Width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
  }
};

// Decoders; nothing on damaged or foreign data. A CMYK or YCCK JPEG becomes
// RGB (the Adobe marker says that the file holds inverted CMYK values, as
// Adobe's programs write it).
std::optional<TPicture> DecodeJpeg(const uint8_t* data, size_t size);
std::optional<TPicture> DecodePng(const uint8_t* data, size_t size);

// Decoding a picture from an untrusted file within bounds. The frame's size
// comes from the decoder's own reading of the header (libjpeg's frame marker,
// libpng's IHDR), before any pixel or coefficient buffer is made; a larger
// frame is refused with that size. All the decoder's memory (its own tables
// and buffers and the pixels) is counted and capped at PICTURE_DECODE_BUDGET
// bytes. A JPEG's decoding work is bounded as well: an arithmetic-coded file
// is refused from its header; a progressive file of more than
// PICTURE_MAX_SCANS scans is refused as it reaches the next one; and every
// scan counts the 8 x 8 blocks it codes (the blocks of its components over
// the whole frame), a file whose scans pass PICTURE_MAX_SCAN_BLOCKS being
// refused as it reaches the scan that passes it, before that scan is decoded.
inline constexpr int PICTURE_MAX_SCANS = 500;  // real encoders write about ten

// Huffman-coded data costs the decoder a small constant per block of a scan
// beyond what its bits cost (a few nanoseconds: 300 passes over a grey
// 640 x 480 frame of 4800 blocks take about 10 ms, measured here), and every
// coefficient it sets or refines costs at least one bit of the file, so the
// bound on blocks and the size of the file together bound the time.
// (Arithmetic coding breaks the second half: constant coefficients cost next
// to nothing, and a 4 MB file of repeated AC scans kept libjpeg busy for
// seconds.) The bound is 300 passes over a 640 x 480 frame of one component,
// 1,440,000 blocks, so that a few hundred scans of the largest preview still
// decode, while what real files need stays far below it: the editor's own
// 160 x 120 baseline previews code 480 blocks, a baseline 640 x 480 file 7200
// (4:2:0) or 14,400 (4:4:4), and libjpeg's standard progression of ten scans
// over 640 x 480 38,400 (4:2:0) or 67,200 (4:4:4).
inline constexpr uint64_t PICTURE_MAX_SCAN_BLOCKS = uint64_t{300} * (640 / 8) * (480 / 8);
inline constexpr uint64_t PICTURE_DECODE_BUDGET = 32u << 20;

enum class PictureRefusal : uint8_t {
  None,          // decoded
  Invalid,       // damaged, foreign or unsupported data, or over the memory budget
  TooLarge,      // the frame is larger than the bounds
  TooManyScans,  // a progressive JPEG of more than PICTURE_MAX_SCANS scans
  TooMuchWork,   // a JPEG whose scans code more than PICTURE_MAX_SCAN_BLOCKS blocks
  Arithmetic,    // an arithmetic-coded JPEG
};

struct TBoundedPicture {
  std::optional<TPicture> Picture;  // set exactly when Refusal is None
  PictureRefusal Refusal = PictureRefusal::Invalid;
  uint32_t Width = 0;  // the frame's size from its header, 0 until it was read
  uint32_t Height = 0;
  uint64_t BytesRequested = 0;  // every allocation the decode asked for, added up
};

// Refusals other than Invalid come only from the limits: a bounded decode
// (maxWidth or maxHeight above 0) refuses arithmetic coding and counts scans
// and blocks, which the plain DecodeJpeg does not.
TBoundedPicture DecodeJpegWithin(const uint8_t* data, size_t size, int maxWidth, int maxHeight);
TBoundedPicture DecodePngWithin(const uint8_t* data, size_t size, int maxWidth, int maxHeight);
// Chooses the decoder by the data's signature (PNG or JPEG).
std::optional<TPicture> DecodePicture(const uint8_t* data, size_t size);

// Encodes a complete JPEG file (baseline, 4:2:0) at the quality 1..100.
bool EncodeJpeg(const TPicture& picture, int quality, std::vector<uint8_t>& out);
// Encodes a PNG file (RGBA, 8 bits per channel).
bool EncodePng(const TPicture& picture, std::vector<uint8_t>& out);

// Bilinear resampling to the given size.
TPicture ResizeBilinear(const TPicture& picture, int width, int height);
