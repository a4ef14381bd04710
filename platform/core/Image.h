// Images of the drawing layer: one or more frames of equal size, a handle
// point and load options. They live in memory as pictures; the drawing layer
// turns them into textures when it first draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Picture.h"

enum : uint8_t {
  IMAGE_NONE = 0,
  IMAGE_MASK = 1,       // a picture without alpha: pure black becomes transparent
  IMAGE_FILTERED = 2,   // smooth sampling when drawn scaled or rotated
  IMAGE_MIPMAPPED = 4,  // reduced copies for drawing it smaller
};
constexpr int IMAGE_DEFAULT = -1;  // use ImageDefaultFlags

// The current default options; they start as mask and filtered.
extern uint8_t ImageDefaultFlags;

class TImage {
 public:
  int Width = 0;  // size of one frame
  int Height = 0;
  int HandleX = 0;  // the point of the image that lands on the drawing position
  int HandleY = 0;
  uint8_t Flags = IMAGE_NONE;
  std::vector<TPicture> Frames;

  // Raised whenever a frame's pixels change, so the drawing layer knows to
  // upload them again; RendererData belongs to the drawing layer.
  uint32_t Revision = 0;
  std::shared_ptr<void> RendererData;

  int FrameCount() const { return static_cast<int>(Frames.size()); }
};

using ImageRef = std::shared_ptr<TImage>;
// An array of images, for example the S, M and L images of a block. Arrays
// are compared by identity.
using ImageArray = std::shared_ptr<const std::vector<ImageRef>>;

// Loaders of embedded pictures ("IncBin::" + name). Null when the file is
// missing or does not decode.
ImageRef LoadImage(std::string_view location, int flags = IMAGE_DEFAULT);
// An animation strip of `count` cells of cellW x cellH, starting at cell
// `first`, cut row by row. Null when the picture holds fewer cells.
ImageRef LoadAnimImage(std::string_view location, int cellW, int cellH, int first, int count,
                       int flags = IMAGE_DEFAULT);

ImageRef ImageFromPicture(TPicture picture, int flags = IMAGE_DEFAULT);
ImageRef CreateImage(int width, int height, int frames = 1, int flags = IMAGE_DEFAULT);
// Replaces a frame's pixels; the picture must have the image's frame size.
bool SetImageFrame(TImage& image, int frame, TPicture picture);

void SetImageHandle(TImage& image, int x, int y);
void MidHandleImage(TImage& image);  // half the frame's width and height

// The mask option on a picture without alpha: pure black pixels become fully
// transparent and take the average colour of their non-black neighbours;
// every other pixel becomes opaque. A picture with alpha is left alone.
void ApplyImageMask(TPicture& picture);
