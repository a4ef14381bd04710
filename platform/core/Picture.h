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

// Decoders; nothing on damaged or foreign data.
std::optional<TPicture> DecodeJpeg(const uint8_t* data, size_t size);
std::optional<TPicture> DecodePng(const uint8_t* data, size_t size);

// Decoding a picture from an untrusted file within bounds. The frame's size
// comes from the decoder's own reading of the header (libjpeg's frame marker,
// libpng's IHDR), before any pixel or coefficient buffer is made; a larger
// frame is refused with that size. A progressive JPEG of more than
// PICTURE_MAX_SCANS scans is refused as it reaches the next one, and all the
// decoder's memory (its own tables and buffers and the pixels) is counted and
// capped at PICTURE_DECODE_BUDGET bytes.
inline constexpr int PICTURE_MAX_SCANS = 500;  // real encoders write about ten
inline constexpr uint64_t PICTURE_DECODE_BUDGET = 32u << 20;

enum class PictureRefusal : uint8_t {
  None,          // decoded
  Invalid,       // damaged, foreign or unsupported data, or over the memory budget
  TooLarge,      // the frame is larger than the bounds
  TooManyScans,  // a progressive JPEG of more than PICTURE_MAX_SCANS scans
};

struct TBoundedPicture {
  std::optional<TPicture> Picture;  // set exactly when Refusal is None
  PictureRefusal Refusal = PictureRefusal::Invalid;
  uint32_t Width = 0;  // the frame's size from its header, 0 until it was read
  uint32_t Height = 0;
  uint64_t BytesRequested = 0;  // every allocation the decode asked for, added up
};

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
