#include "platform/gui/TextureAtlas.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/gui/DrawBatch.h"

namespace drawing {

namespace {

// A shared texture holding the frames of many small images, so that draws of
// different images in a row can go to the renderer as one batch. Only copies
// that put every texel centre on a pixel centre come from a page, so pages
// are sampled without filtering, filtered images among them: filtering
// there reads the very texel, at a little more cost. Each frame sits in a
// slot with a one-texel border repeating its edge texels, so that sampling
// at its edges reads what it reads at the edges of a texture of its own. The
// size is a power of two, which keeps the texture coordinates of every slot
// exact; pages stay small, as some renderers pay for every change of texture
// in proportion to its size.
struct TAtlasPage {
  SDL_Texture* Texture = nullptr;
  TTint Tint;
  int ShelfX = 0, ShelfY = 0, ShelfHeight = 0;
};
constexpr int kAtlasSize = 512;
constexpr int kAtlasLargestFrame = 128;

struct TTextures {
  // Accelerated renderers only; the software renderer gains nothing by them.
  std::vector<std::unique_ptr<TAtlasPage>> Atlas;
  uint64_t WhiteGeneration = 0;  // the renderer generation White belongs to
  SDL_Texture* White = nullptr;
  TTint WhiteTint;
};

TTextures& T() {
  static TTextures textures;
  return textures;
}

// The textures of one image: one per frame, made from the frames' pixels
// when the image is first drawn and again after its Revision changed.
struct TTextureSet {
  uint64_t Generation = 0;
  uint32_t Revision = 0;
  int Width = 0, Height = 0;
  std::vector<SDL_Texture*> Frames;
  std::vector<TTint> Tints;             // per frame
  std::vector<TTintedTexture> Atlased;  // per frame: its slot in an atlas page, if it has one
  std::vector<uint8_t> AtlasFull;       // per frame: 1 when no slot could be had
  std::vector<uint8_t> Opaque;          // per frame: 1 when every pixel is opaque
  std::vector<SDL_Rect> OpaqueRects;    // per frame: see OpaqueTexels, once known
  std::vector<uint8_t> OpaqueKnown;
  std::vector<TSeenTexels> Seen;  // per frame: see SeenTexels, once known
  ~TTextureSet() {
    if (Generation == R().Generation && R().Renderer) {
      FlushCopies();  // waiting copies may use these textures
      for (SDL_Texture* t : Frames)
        if (t) SDL_DestroyTexture(t);
    }
  }
};

// Puts the picture into a free slot of an atlas page; an
// empty result when it is too large or no page can be made.
TTintedTexture PlaceInAtlas(const TPicture& pic) {
  TRendererState& r = R();
  TTextures& t = T();
  if (r.Software || pic.Width > kAtlasLargestFrame || pic.Height > kAtlasLargestFrame) return {};
  const int w = pic.Width + 2, h = pic.Height + 2;
  TAtlasPage* page = nullptr;
  for (auto& p : t.Atlas) {
    if (p->ShelfX + w > kAtlasSize) {  // a new shelf below
      p->ShelfY += p->ShelfHeight;
      p->ShelfX = 0;
      p->ShelfHeight = 0;
    }
    if (p->ShelfY + h <= kAtlasSize) {
      page = p.get();
      break;
    }
  }
  if (!page) {
    SDL_Texture* tex = SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
    if (!tex) return {};
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    t.Atlas.push_back(std::make_unique<TAtlasPage>());
    page = t.Atlas.back().get();
    page->Texture = tex;
  }
  const int x = page->ShelfX, y = page->ShelfY;
  page->ShelfX += w;
  page->ShelfHeight = std::max(page->ShelfHeight, h);
  // The picture with its edges repeated one texel outward.
  std::vector<uint8_t> padded(static_cast<size_t>(w) * h * 4);
  for (int py = 0; py < h; ++py) {
    const int sy = std::clamp(py - 1, 0, pic.Height - 1);
    for (int px = 0; px < w; ++px) {
      const int sx = std::clamp(px - 1, 0, pic.Width - 1);
      std::copy_n(pic.Pixel(sx, sy), 4, &padded[(static_cast<size_t>(py) * w + px) * 4]);
    }
  }
  const SDL_Rect slot{x, y, w, h};
  SDL_UpdateTexture(page->Texture, &slot, padded.data(), w * 4);
  return {page->Texture, &page->Tint, x + 1, y + 1, true};
}

}  // namespace

TTintedTexture FrameTexture(TImage& image, int frame, bool atlas) {
  TRendererState& r = R();
  auto set = std::static_pointer_cast<TTextureSet>(image.RendererData);
  const bool stale = !set || set->Generation != r.Generation || set->Revision != image.Revision ||
                     set->Width != image.Width || set->Height != image.Height ||
                     set->Frames.size() != image.Frames.size();
  if (stale) {
    FlushCopies();
    set = std::make_shared<TTextureSet>();
    set->Generation = r.Generation;
    set->Revision = image.Revision;
    set->Width = image.Width;
    set->Height = image.Height;
    set->Frames.assign(image.Frames.size(), nullptr);
    set->Tints.assign(image.Frames.size(), TTint());
    set->Atlased.assign(image.Frames.size(), TTintedTexture());
    set->AtlasFull.assign(image.Frames.size(), 0);
    set->Opaque.assign(image.Frames.size(), 0);
    set->OpaqueRects.assign(image.Frames.size(), SDL_Rect{0, 0, 0, 0});
    set->Seen.assign(image.Frames.size(), TSeenTexels());
    set->OpaqueKnown.assign(image.Frames.size(), 0);
    image.RendererData = set;
  }
  TTintedTexture& slot = set->Atlased[static_cast<size_t>(frame)];
  if (atlas && slot.Texture) return slot;
  SDL_Texture*& tex = set->Frames[static_cast<size_t>(frame)];
  TTint* tint = &set->Tints[static_cast<size_t>(frame)];
  if (atlas) {
    if (!slot.Texture && !set->AtlasFull[static_cast<size_t>(frame)]) {
      FlushCopies();
      const TPicture& pic = image.Frames[static_cast<size_t>(frame)];
      if (pic.Width == image.Width && pic.Height == image.Height && !pic.Empty())
        slot = PlaceInAtlas(pic);
      if (!slot.Texture) set->AtlasFull[static_cast<size_t>(frame)] = 1;
    }
    if (slot.Texture) return slot;
  }
  if (!tex) {
    const TPicture& pic = image.Frames[static_cast<size_t>(frame)];
    if (pic.Width != image.Width || pic.Height != image.Height || pic.Empty()) return {};
    FlushCopies();
    tex = SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pic.Width,
                            pic.Height);
    if (!tex) return {};
    *tint = TTint();
    SDL_UpdateTexture(tex, nullptr, pic.Rgba.data(), pic.Width * 4);
    SDL_SetTextureScaleMode(
        tex, (image.Flags & IMAGE_FILTERED) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    bool opaque = true;
    for (size_t i = 3; i < pic.Rgba.size() && opaque; i += 4) opaque = pic.Rgba[i] == 255;
    set->Opaque[static_cast<size_t>(frame)] = opaque;
  }
  return {tex, tint, 0, 0, false, set->Opaque[static_cast<size_t>(frame)] != 0};
}

namespace {

// The largest rectangle of the picture whose every texel is opaque (of the
// rectangles as wide as a run of columns that are opaque in every row of
// it), row by row over the heights of opaque texels above each.
SDL_Rect LargestOpaqueRect(const TPicture& pic) {
  SDL_Rect best{0, 0, 0, 0};
  std::vector<int> height(static_cast<size_t>(pic.Width) + 1, 0);
  std::vector<int> stack;
  for (int y = 0; y < pic.Height; ++y) {
    for (int x = 0; x < pic.Width; ++x)
      height[static_cast<size_t>(x)] =
          pic.Pixel(x, y)[3] == 255 ? height[static_cast<size_t>(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= pic.Width; ++x) {
      const int h = height[static_cast<size_t>(x)];  // 0 past the last column
      while (!stack.empty() && height[static_cast<size_t>(stack.back())] >= h) {
        const int top = height[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        if (static_cast<long>(top) * (x - left) > static_cast<long>(best.w) * best.h)
          best = SDL_Rect{left, y - top + 1, x - left, top};
      }
      stack.push_back(x);
    }
  }
  return best;
}

// The textures of the image if they are of its present pixels and hold the
// frame; else null.
TTextureSet* PresentSet(TImage& image, int frame) {
  auto* set = static_cast<TTextureSet*>(image.RendererData.get());
  const size_t f = static_cast<size_t>(frame);
  if (!set || set->Generation != R().Generation || set->Revision != image.Revision ||
      set->Width != image.Width || set->Height != image.Height || f >= set->Frames.size() ||
      f >= image.Frames.size())
    return nullptr;
  return set;
}

}  // namespace

SDL_Rect OpaqueTexels(TImage& image, int frame) {
  TTextureSet* set = PresentSet(image, frame);
  const size_t f = static_cast<size_t>(frame);
  if (!set) return {0, 0, 0, 0};
  if (!set->OpaqueKnown[f]) {
    const TPicture& pic = image.Frames[f];
    if (pic.Width == image.Width && pic.Height == image.Height && !pic.Empty())
      set->OpaqueRects[f] = LargestOpaqueRect(pic);
    set->OpaqueKnown[f] = 1;
  }
  return set->OpaqueRects[f];
}

TSeenTexels SeenTexels(TImage& image, int frame) {
  TTextureSet* set = PresentSet(image, frame);
  const size_t f = static_cast<size_t>(frame);
  if (!set) return {};
  TSeenTexels& seen = set->Seen[f];
  // The handle may move without the pixels changing.
  if (seen.Known && seen.HandleX == image.HandleX && seen.HandleY == image.HandleY) return seen;
  const TPicture& pic = image.Frames[f];
  if (pic.Width != image.Width || pic.Height != image.Height || pic.Empty()) return {};
  seen = TSeenTexels();
  seen.Known = true;
  seen.HandleX = image.HandleX, seen.HandleY = image.HandleY;
  int x0 = pic.Width, y0 = pic.Height, x1 = 0, y1 = 0;
  long farthest = 0;  // squared, in texels
  for (int y = 0; y < pic.Height; ++y)
    for (int x = 0; x < pic.Width; ++x) {
      if (pic.Pixel(x, y)[3] == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      // The texel's corner farthest from the handle.
      const long dx = std::max(std::abs(x - image.HandleX), std::abs(x + 1 - image.HandleX));
      const long dy = std::max(std::abs(y - image.HandleY), std::abs(y + 1 - image.HandleY));
      farthest = std::max(farthest, dx * dx + dy * dy);
    }
  if (x1 > x0) {
    seen.Box = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    seen.Radius = std::sqrt(static_cast<float>(farthest));
  }
  return seen;
}

TTintedTexture WhiteTexture() {
  TRendererState& r = R();
  TTextures& t = T();
  uint64_t& generation = t.WhiteGeneration;
  SDL_Texture*& white = t.White;
  TTint& tint = t.WhiteTint;
  if (generation != r.Generation || !white) {
    tint = TTint();
    const uint32_t pixel = 0xFFFFFFFFu;
    white = SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white) {
      SDL_UpdateTexture(white, nullptr, &pixel, 4);
      SDL_SetTextureScaleMode(white, SDL_ScaleModeNearest);
    }
    generation = r.Generation;
  }
  return {white, &tint};
}

void ForgetAtlas() {
  T().Atlas.clear();
}

}  // namespace drawing
