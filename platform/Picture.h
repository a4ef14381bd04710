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
// A JPEG of at most maxWidth x maxHeight pixels: a larger frame is refused
// from the file's header before any pixel is decoded, and so is a
// progressive file of more than 500 scans.
std::optional<TPicture> DecodeJpegWithin(const uint8_t* data, size_t size, int maxWidth,
                                         int maxHeight);
std::optional<TPicture> DecodePng(const uint8_t* data, size_t size);
// Chooses the decoder by the data's signature (PNG or JPEG).
std::optional<TPicture> DecodePicture(const uint8_t* data, size_t size);

// Encodes a complete JPEG file (baseline, 4:2:0) at the quality 1..100.
bool EncodeJpeg(const TPicture& picture, int quality, std::vector<uint8_t>& out);
// Encodes a PNG file (RGBA, 8 bits per channel).
bool EncodePng(const TPicture& picture, std::vector<uint8_t>& out);

// Bilinear resampling to the given size.
TPicture ResizeBilinear(const TPicture& picture, int width, int height);
