/*
 * Builds shared TImage objects from embedded pictures or from scratch; each image holds one or
 * more equal-sized frames of four-byte pixels, flags, a revision count and a handle point. Loading
 * decodes the embedded bytes and replaces IMAGE_DEFAULT with the global ImageDefaultFlags. With
 * IMAGE_MASK set, black pixels become transparent before any frames are cut.
 */
#include "platform/core/Image.h"

#include <algorithm>

#include "platform/core/EmbeddedFiles.h"

uint8_t ImageDefaultFlags = IMAGE_MASK | IMAGE_FILTERED;

namespace {

uint8_t ResolveFlags(int flags) {
  return flags == IMAGE_DEFAULT ? ImageDefaultFlags : static_cast<uint8_t>(flags);
}

std::optional<TPicture> DecodeLocation(std::string_view location) {
  const TEmbeddedFile* f = FindEmbeddedLocation(location);
  if (!f) return std::nullopt;
  return DecodePicture(f->Data, f->Length);
}

}  // namespace

void ApplyImageMask(TPicture& pic) {
  if (pic.HasAlpha || pic.Empty()) return;
  // All reads go to an untouched copy, so the neighbour tests see the original colours and not
  // pixels already rewritten in this pass.
  const TPicture src = pic;
  auto black = [&](int x, int y) {
    const uint8_t* p = src.Pixel(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  };
  for (int y = 0; y < pic.Height; ++y) {
    for (int x = 0; x < pic.Width; ++x) {
      uint8_t* o = pic.Pixel(x, y);
      if (!black(x, y)) {
        o[3] = 255;
        continue;
      }
      // A black pixel becomes transparent and takes the average colour of its non-black neighbours
      // among the eight around it, or stays black when there are none; neighbours (200,0,0) and
      // (100,0,0) give (150,0,0).
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= pic.Width || ny >= pic.Height || black(nx, ny)) continue;
          const uint8_t* p = src.Pixel(nx, ny);
          r += p[0], g += p[1], b += p[2], ++n;
        }
      o[0] = static_cast<uint8_t>(n ? r / n : 0);
      o[1] = static_cast<uint8_t>(n ? g / n : 0);
      o[2] = static_cast<uint8_t>(n ? b / n : 0);
      o[3] = 0;
    }
  }
  pic.HasAlpha = true;
}

ImageRef ImageFromPicture(TPicture picture, int flags) {
  if (picture.Empty()) return nullptr;
  auto img = std::make_shared<TImage>();
  img->Flags = ResolveFlags(flags);
  if (img->Flags & IMAGE_MASK) ApplyImageMask(picture);
  img->Width = picture.Width;
  img->Height = picture.Height;
  img->Frames.push_back(std::move(picture));
  return img;
}

ImageRef LoadImage(std::string_view location, int flags) {
  auto pic = DecodeLocation(location);
  if (!pic) return nullptr;
  return ImageFromPicture(std::move(*pic), flags);
}

ImageRef LoadAnimImage(std::string_view location, int cellW, int cellH, int first, int count,
                       int flags) {
  if (cellW <= 0 || cellH <= 0 || first < 0 || count <= 0) return nullptr;
  auto pic = DecodeLocation(location);
  if (!pic) return nullptr;
  // Cells are counted left to right, then top to bottom, and pixels past the last whole cell are
  // ignored: a 100x64 sheet with 32x32 cells has 3 columns and 2 rows, so cell 4 starts at
  // (32,32).
  const int columns = pic->Width / cellW;
  const int rows = pic->Height / cellH;
  if (columns * rows < first + count) return nullptr;
  auto img = std::make_shared<TImage>();
  img->Flags = ResolveFlags(flags);
  // The mask runs on the whole sheet before cutting, so a black pixel at a cell's edge averages in
  // neighbours from the next cell.
  if (img->Flags & IMAGE_MASK) ApplyImageMask(*pic);
  img->Width = cellW;
  img->Height = cellH;
  for (int i = 0; i < count; ++i) {
    const int cell = first + i;
    const int cx = (cell % columns) * cellW;
    const int cy = (cell / columns) * cellH;
    TPicture frame(cellW, cellH);
    frame.HasAlpha = pic->HasAlpha;
    for (int y = 0; y < cellH; ++y)
      std::copy_n(pic->Pixel(cx, cy + y), static_cast<size_t>(cellW) * 4, frame.Pixel(0, y));
    img->Frames.push_back(std::move(frame));
  }
  return img;
}

ImageRef CreateImage(int width, int height, int frames, int flags) {
  if (width <= 0 || height <= 0 || frames <= 0) return nullptr;
  auto img = std::make_shared<TImage>();
  img->Flags = ResolveFlags(flags);
  img->Width = width;
  img->Height = height;
  img->Frames.assign(static_cast<size_t>(frames), TPicture(width, height));
  return img;
}

bool SetImageFrame(TImage& image, int frame, TPicture picture) {
  if (frame < 0 || frame >= image.FrameCount()) return false;
  if (picture.Width != image.Width || picture.Height != image.Height) return false;
  image.Frames[static_cast<size_t>(frame)] = std::move(picture);
  // Revision counts successful frame replacements; a rejected frame leaves it unchanged.
  ++image.Revision;
  return true;
}

void SetImageHandle(TImage& image, int x, int y) {
  image.HandleX = x;
  image.HandleY = y;
}

// Integer division rounds down: a 33x20 image gets the handle (16,10).
void MidHandleImage(TImage& image) {
  SetImageHandle(image, image.Width / 2, image.Height / 2);
}
