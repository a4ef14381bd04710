#include "platform/gui/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/DebugLog.h"
#include "platform/gui/DamageTiles.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/PartialPresent.h"
#include "platform/gui/SdlVideo.h"
#include "platform/gui/Window.h"

void RecordDrawCall(TDrawCall call);

namespace {

// The colour, alpha and blend last handed to a texture, so that they are
// set again only when they change.
struct TTint {
  bool Valid = false;
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
  SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
};

// A texture with the tint it carries, and where in it the picture starts.
struct TTintedTexture {
  SDL_Texture* Texture = nullptr;
  TTint* Tint = nullptr;
  int X = 0, Y = 0;
  bool Atlased = false;
  bool Opaque = false;  // a texture of its own whose every texel is opaque
};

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

// A texture copy as it will be handed to the renderer, with the tint it is
// drawn in and the pixels it may touch: (X0, Y0)-(X1, Y1), whole pixels,
// rounded outward.
struct TQueuedCopy {
  SDL_Texture* Texture = nullptr;
  TTint* Tint = nullptr;
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
  SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
  bool HasSrc = false;
  SDL_Rect Src{0, 0, 0, 0};
  SDL_FRect Dst{0, 0, 0, 0};
  double Angle = 0;
  SDL_FPoint Centre{0, 0};
  int Flip = SDL_FLIP_NONE;
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

constexpr size_t kLongestCopyRun = 512;

// A large batch of shade rectangles (the stage view's grid is one) that comes
// again unchanged is drawn from pictures of it: on accelerated renderers each
// rectangle costs about as much as a whole picture. A shade draw multiplies
// every pixel it covers by its colour, so a pixel covered k times by the
// batch is multiplied k times, in any order; the pictures are layers, the
// j-th holding the colour where the batch covers a pixel at least j times and
// white (which leaves a pixel as it is) elsewhere. The wide rectangles and
// the tall ones (the lines across and down) make layers of their own, so that
// each layer is drawn only in strips along its lines, not over its whole
// area.
constexpr size_t kSmallestCachedShade = 256;
constexpr int kMostShadeLayers = 4;
constexpr int kLargestShadePicture = 2048;

struct TShadeLayer {
  SDL_Texture* Texture = nullptr;
  SDL_Rect Where{0, 0, 0, 0};
  // The parts of it that hold the colour anywhere (canvas pixels): only
  // those are drawn.
  std::vector<SDL_Rect> Strips;
};

struct TShadeCache {
  // The batch last seen: its rectangles, colour and clip rectangle.
  std::vector<SDL_FRect> Rects;
  uint8_t Red = 0, Green = 0, Blue = 0;
  SDL_Rect Clip{0, 0, 0, 0};
  bool Built = false;   // Layers hold it
  bool Failed = false;  // it cannot be drawn from pictures
  std::vector<TShadeLayer> Layers;
  void Release() {
    for (TShadeLayer& l : Layers)
      if (l.Texture) SDL_DestroyTexture(l.Texture);
    Layers.clear();
    Built = Failed = false;
  }
};

struct TRendererState {
  SDL_Renderer* Renderer = nullptr;
  TCanvas* Canvas = nullptr;
  int CanvasX = 0, CanvasY = 0, CanvasWidth = 640, CanvasHeight = 480;
  // Raised whenever a renderer goes away: textures of an older generation
  // died with their renderer and must not be released again.
  uint64_t Generation = 1;
  bool Capture = false;
  TPicture LastFrame;
  std::string Name;
  bool Software = false;
  bool Batching = true;  // SetDrawBatching
  // The clip rectangle of the viewport (canvas coordinates of the window),
  // and the scissor last handed to the renderer: the clip rectangle, cut to
  // the damaged rectangle while a frame is redrawn in part. ClipValid: both
  // are known.
  bool ClipValid = false;
  SDL_Rect Clip{0, 0, 0, 0};
  SDL_Rect Scissor{0, 0, 0, 0};
  // Presents rectangles of a back buffer that keeps its pixels, when the
  // renderer can.
  TPartialPresent* Presenter = nullptr;
  bool PartialPresent = true;  // SetPartialPresent
  bool ScrambleBack = false;   // SetBackBufferScrambling
  // While a frame is redrawn in part: the rectangle being redrawn.
  bool Partial = false;
  SDL_Rect Damage{0, 0, 0, 0};
  bool Again = false;  // a frame is being drawn again in rectangles
  uint64_t Calls = 0;  // renderer calls made, for RendererCallCount
  // Accelerated renderers only; the software renderer gains nothing by them.
  std::vector<std::unique_ptr<TAtlasPage>> Atlas;
  // Filled rectangles waiting to go to the renderer in one call, all of one
  // colour, alpha and blend; sent before anything else is drawn, the clip
  // rectangle changes or the frame is read or presented.
  std::vector<SDL_FRect> Fills;
  uint8_t FillRed = 0, FillGreen = 0, FillBlue = 0, FillAlpha = 0;
  SDL_BlendMode FillBlend = SDL_BLENDMODE_NONE;
  // Texture copies waiting to go to the renderer (accelerated renderers
  // only); see FlushCopies.
  std::vector<TQueuedCopy> Copies;
  std::vector<size_t> CopyOrder;  // scratch of FlushCopies
  std::vector<int> CopyWaits;
  std::vector<uint8_t> CopySent;
  TShadeCache Shade;
  // The renderer's draw colour and blend as last set (for the fills).
  bool DrawColourValid = false;
  uint8_t DrawRed = 0, DrawGreen = 0, DrawBlue = 0, DrawAlpha = 0;
  SDL_BlendMode DrawBlend = SDL_BLENDMODE_NONE;
};

// Renderers that rasterise on the processor build every frame in a few
// megabytes of fresh heap (more, the more often the texture, blend or clip
// changes) and free it when the frame is shown. The C library hands freed
// memory at the top of the heap back to the system as soon as more than
// 128 KiB lie there, so every frame paid again for mapping and zeroing those
// pages: about two thirds of an editor frame. Freed memory up to this much is
// kept for the next frame instead.
constexpr int kKeptFreeHeap = 32 << 20;

void KeepFrameMemory() {
#if defined(__GLIBC__)
  static bool done = false;
  if (!done) mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
  done = true;
#endif
}

TRendererState& R() {
  static TRendererState state;
  return state;
}

TDrawState& S() {
  static TDrawState state;
  return state;
}

void FlushCopies();

DrawCallRecorder*& ActiveRecorder() {
  static DrawCallRecorder* recorder = nullptr;
  return recorder;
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
  if (r.Software || pic.Width > kAtlasLargestFrame || pic.Height > kAtlasLargestFrame) return {};
  const int w = pic.Width + 2, h = pic.Height + 2;
  TAtlasPage* page = nullptr;
  for (auto& p : r.Atlas) {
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
    r.Atlas.push_back(std::make_unique<TAtlasPage>());
    page = r.Atlas.back().get();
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

// The texture of one frame of the image, made when first needed. With
// `atlas`, small frames go into an atlas page.
TTintedTexture FrameTexture(TImage& image, int frame, bool atlas = false) {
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

SDL_BlendMode SdlBlend(uint8_t mode) {
  switch (mode) {
    case BLEND_SOLID:
      return SDL_BLENDMODE_NONE;
    case BLEND_LIGHT:
      return SDL_BLENDMODE_ADD;
    case BLEND_SHADE:
      return SDL_BLENDMODE_MOD;
    default:
      return SDL_BLENDMODE_BLEND;
  }
}

// The strips of a layer (`covered`: w x h, per pixel) that cover every pixel
// it holds the colour in: with `across`, per run of rows that hold it between
// the same columns, the part of those rows between them; else the same by
// columns.
std::vector<SDL_Rect> LayerStrips(const std::vector<uint8_t>& covered, int w, int h, bool across) {
  std::vector<SDL_Rect> strips;
  const int lines = across ? h : w, length = across ? w : h;
  auto at = [&](int line, int i) {
    return covered[across ? static_cast<size_t>(line) * w + i : static_cast<size_t>(i) * w + line];
  };
  int open = -1, openFrom = 0, openTo = 0;
  for (int line = 0; line <= lines; ++line) {
    int from = length, to = -1;
    if (line < lines)
      for (int i = 0; i < length; ++i)
        if (at(line, i)) from = std::min(from, i), to = i + 1;
    if (open >= 0 && (to < 0 || from != openFrom || to != openTo)) {
      strips.push_back(across ? SDL_Rect{openFrom, open, openTo - openFrom, line - open}
                              : SDL_Rect{open, openFrom, line - open, openTo - openFrom});
      open = -1;
    }
    if (to >= 0 && open < 0) open = line, openFrom = from, openTo = to;
  }
  return strips;
}

// Builds the layers of the rectangles of the waiting shade batch that are
// wide (`across`) or tall: they are drawn once into a picture with every
// rectangle adding one to the pixels it covers, so that the renderer itself
// says which pixels they cover and how often.
bool BuildShadeLayers(bool across) {
  TRendererState& r = R();
  TShadeCache& cache = r.Shade;
  std::vector<SDL_FRect> fills;
  for (const SDL_FRect& f : r.Fills)
    if ((f.w >= f.h) == across) fills.push_back(f);
  if (fills.empty()) return true;
  float minX = fills[0].x, minY = fills[0].y, maxX = minX, maxY = minY;
  for (const SDL_FRect& f : fills) {
    minX = std::min(minX, f.x), minY = std::min(minY, f.y);
    maxX = std::max(maxX, f.x + f.w), maxY = std::max(maxY, f.y + f.h);
  }
  const int x0 = std::max(static_cast<int>(std::floor(minX)), r.Clip.x);
  const int y0 = std::max(static_cast<int>(std::floor(minY)), r.Clip.y);
  const int x1 = std::min(static_cast<int>(std::ceil(maxX)), r.Clip.x + r.Clip.w);
  const int y1 = std::min(static_cast<int>(std::ceil(maxY)), r.Clip.y + r.Clip.h);
  if (x1 <= x0 || y1 <= y0) return true;  // nothing of it is seen
  const int w = x1 - x0, h = y1 - y0;
  if (w > kLargestShadePicture || h > kLargestShadePicture) return false;
  SDL_Texture* counts =
      SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!counts) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  bool read = false;
  if (SDL_SetRenderTarget(r.Renderer, counts) == 0) {
    SDL_SetRenderDrawBlendMode(r.Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.Renderer, 0, 0, 0, 0);
    SDL_RenderClear(r.Renderer);
    // Upside down: a render target is the other way up from the canvas for
    // the renderer, and a rectangle edge through pixel centres must fall on
    // the same side of them as it does on the canvas.
    for (SDL_FRect& f : fills)
      f.x -= static_cast<float>(x0), f.y = static_cast<float>(y1) - f.y - f.h;
    SDL_SetRenderDrawBlendMode(r.Renderer, SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawColor(r.Renderer, 1, 1, 1, 255);
    SDL_RenderFillRectsF(r.Renderer, fills.data(), static_cast<int>(fills.size()));
    read = SDL_RenderReadPixels(r.Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                w * 4) == 0;
    SDL_SetRenderTarget(r.Renderer, nullptr);
    r.Calls += 7;
  }
  SDL_DestroyTexture(counts);
  r.ClipValid = false;
  r.DrawColourValid = false;
  if (!read) return false;
  int most = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) most = std::max(most, int{pixels[i]});
  if (most > kMostShadeLayers) return false;
  // Back the right way up.
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y) * w * 4,
                     pixels.begin() + static_cast<ptrdiff_t>(y + 1) * w * 4,
                     pixels.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w * 4);
  std::vector<uint8_t> covered(static_cast<size_t>(w) * h);
  for (int j = 1; j <= most; ++j) {
    // The layer's own extent: where the batch covers a pixel j times or more.
    int lx0 = w, ly0 = h, lx1 = 0, ly1 = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pixels[(static_cast<size_t>(y) * w + x) * 4] >= j) {
          lx0 = std::min(lx0, x), lx1 = std::max(lx1, x + 1);
          ly0 = std::min(ly0, y), ly1 = std::max(ly1, y + 1);
        }
    const int lw = lx1 - lx0, lh = ly1 - ly0;
    std::vector<uint8_t> layer(static_cast<size_t>(lw) * lh * 4, 255);
    covered.assign(static_cast<size_t>(lw) * lh, 0);
    for (int y = 0; y < lh; ++y)
      for (int x = 0; x < lw; ++x)
        if (pixels[(static_cast<size_t>(y + ly0) * w + x + lx0) * 4] >= j) {
          uint8_t* p = &layer[(static_cast<size_t>(y) * lw + x) * 4];
          p[0] = cache.Red, p[1] = cache.Green, p[2] = cache.Blue;
          covered[static_cast<size_t>(y) * lw + x] = 1;
        }
    SDL_Texture* tex =
        SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, lw, lh);
    if (!tex) return false;
    TShadeLayer l;
    l.Texture = tex;
    l.Where = {x0 + lx0, y0 + ly0, lw, lh};
    l.Strips = LayerStrips(covered, lw, lh, across);
    for (SDL_Rect& strip : l.Strips) strip.x += l.Where.x, strip.y += l.Where.y;
    cache.Layers.push_back(std::move(l));
    SDL_UpdateTexture(tex, nullptr, layer.data(), lw * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_MOD);
    r.Calls += 4;
  }
  return true;
}

// Draws the waiting fills from the layers of a shade batch seen before
// (building them the second time it is seen); false when they go to the
// renderer as they are.
bool DrawCachedShade() {
  TRendererState& r = R();
  // A frame redrawn in part sends only the part of a batch that touches the
  // damaged rectangle; the pictures of the whole batch stay for later.
  if (r.Software || !r.Batching || r.Partial || r.Again || r.FillBlend != SDL_BLENDMODE_MOD ||
      r.Fills.size() < kSmallestCachedShade)
    return false;
  TShadeCache& cache = r.Shade;
  const bool same =
      cache.Rects.size() == r.Fills.size() && cache.Red == r.FillRed &&
      cache.Green == r.FillGreen && cache.Blue == r.FillBlue &&
      SDL_RectEquals(&cache.Clip, &r.Clip) &&
      std::memcmp(cache.Rects.data(), r.Fills.data(), r.Fills.size() * sizeof(SDL_FRect)) == 0;
  if (!same) {
    cache.Release();
    cache.Rects = r.Fills;
    cache.Red = r.FillRed, cache.Green = r.FillGreen, cache.Blue = r.FillBlue;
    cache.Clip = r.Clip;
    return false;
  }
  if (cache.Failed) return false;
  if (!cache.Built) {
    if (!BuildShadeLayers(true) || !BuildShadeLayers(false)) {
      cache.Release();
      cache.Failed = true;
      return false;
    }
    cache.Built = true;
    // Building changed the renderer's clip rectangle for a while.
    SDL_RenderSetClipRect(r.Renderer, &r.Scissor);
    ++r.Calls;
    r.ClipValid = true;
  }
  for (const TShadeLayer& l : cache.Layers)
    for (const SDL_Rect& strip : l.Strips) {
      const SDL_Rect from{strip.x - l.Where.x, strip.y - l.Where.y, strip.w, strip.h};
      SDL_RenderCopy(r.Renderer, l.Texture, &from, &strip);
      ++r.Calls;
    }
  return true;
}

// Sends the waiting filled rectangles.
void FlushFills() {
  TRendererState& r = R();
  if (r.Fills.empty()) return;
  FlushCopies();
  if (DrawCachedShade()) {
    r.Fills.clear();
    return;
  }
  if (!r.DrawColourValid || r.DrawRed != r.FillRed || r.DrawGreen != r.FillGreen ||
      r.DrawBlue != r.FillBlue || r.DrawAlpha != r.FillAlpha) {
    SDL_SetRenderDrawColor(r.Renderer, r.FillRed, r.FillGreen, r.FillBlue, r.FillAlpha);
    ++r.Calls;
  }
  if (!r.DrawColourValid || r.DrawBlend != r.FillBlend) {
    SDL_SetRenderDrawBlendMode(r.Renderer, r.FillBlend);
    ++r.Calls;
  }
  r.DrawColourValid = true;
  r.DrawRed = r.FillRed, r.DrawGreen = r.FillGreen, r.DrawBlue = r.FillBlue;
  r.DrawAlpha = r.FillAlpha, r.DrawBlend = r.FillBlend;
  SDL_RenderFillRectsF(r.Renderer, r.Fills.data(), static_cast<int>(r.Fills.size()));
  ++r.Calls;
  r.Fills.clear();
}

// Hands the viewport to the renderer as its clip rectangle (cut to the
// damaged rectangle while a frame is redrawn in part); false when nothing of
// the canvas is left to draw on.
bool ApplyClip() {
  TRendererState& r = R();
  const TDrawState& s = S();
  int x0 = std::max(s.ViewX, 0), y0 = std::max(s.ViewY, 0);
  int x1 = std::min(s.ViewX + s.ViewWidth, r.CanvasWidth);
  int y1 = std::min(s.ViewY + s.ViewHeight, r.CanvasHeight);
  if (s.ViewWidth <= 0 || s.ViewHeight <= 0 || x1 <= x0 || y1 <= y0) return false;
  const SDL_Rect clip{x0 + r.CanvasX, y0 + r.CanvasY, x1 - x0, y1 - y0};
  SDL_Rect scissor = clip;
  if (r.Partial && !SDL_IntersectRect(&clip, &r.Damage, &scissor)) return false;
  if (!r.ClipValid || !SDL_RectEquals(&clip, &r.Clip) || !SDL_RectEquals(&scissor, &r.Scissor)) {
    FlushFills();
    FlushCopies();
    SDL_RenderSetClipRect(r.Renderer, &scissor);
    ++r.Calls;
    r.Clip = clip;
    r.Scissor = scissor;
    r.ClipValid = true;
  }
  return true;
}

// A 1 x 1 white texture: turned rectangles are drawn as this texture
// stretched, so that they take the same path (tint, alpha, blend, scale,
// rotation) as images; the others go to the renderer's fill, which gives the
// same pixels.
TTintedTexture WhiteTexture() {
  static uint64_t generation = 0;
  static SDL_Texture* white = nullptr;
  static TTint tint;
  TRendererState& r = R();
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

uint8_t AlphaByte() {
  return static_cast<uint8_t>(std::lround(std::clamp(S().Alpha, 0.0f, 1.0f) * 255.0f));
}

// Whether what the state draws leaves every pixel as it is: no alpha in a
// blend that weights the source by it.
bool DrawsNothing() {
  const uint8_t blend = S().Blend;
  return AlphaByte() == 0 && blend != BLEND_SOLID && blend != BLEND_SHADE;
}

void ApplyTint(SDL_Texture* texture, TTint& tint, uint8_t red, uint8_t green, uint8_t blue,
               uint8_t alpha, SDL_BlendMode blend) {
  if (!tint.Valid || tint.Red != red || tint.Green != green || tint.Blue != blue) {
    SDL_SetTextureColorMod(texture, red, green, blue);
    ++R().Calls;
  }
  if (!tint.Valid || tint.Alpha != alpha) {
    SDL_SetTextureAlphaMod(texture, alpha);
    ++R().Calls;
  }
  if (!tint.Valid || tint.Blend != blend) {
    SDL_SetTextureBlendMode(texture, blend);
    ++R().Calls;
  }
  tint.Valid = true;
  tint.Red = red, tint.Green = green, tint.Blue = blue;
  tint.Alpha = alpha, tint.Blend = blend;
}

void ApplyTint(const TTintedTexture& t) {
  const TDrawState& s = S();
  ApplyTint(t.Texture, *t.Tint, s.Red, s.Green, s.Blue, AlphaByte(), SdlBlend(s.Blend));
}

bool Overlap(const TQueuedCopy& a, const TQueuedCopy& b) {
  return a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1;
}

// Sends the waiting texture copies. Copies whose pixels do not overlap can be
// drawn in any order with the same result, whatever their blend, so each copy
// may go before earlier ones it does not overlap: the copies are sent in
// their order as far as overlaps demand, and otherwise kept together by
// texture (the earliest first), as some renderers pay for every change of
// texture.
void FlushCopies() {
  TRendererState& r = R();
  const size_t n = r.Copies.size();
  if (n == 0) return;
  std::vector<size_t>& order = r.CopyOrder;
  order.clear();
  const SDL_Texture* first = r.Copies[0].Texture;
  if (std::all_of(r.Copies.begin(), r.Copies.end(),
                  [&](const TQueuedCopy& c) { return c.Texture == first; })) {
    for (size_t i = 0; i < n; ++i) order.push_back(i);
  } else {
    // waits[j]: how many earlier copies that copy j overlaps are not sent yet.
    std::vector<int>& waits = r.CopyWaits;
    std::vector<uint8_t>& sent = r.CopySent;
    waits.assign(n, 0);
    sent.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j)
        if (Overlap(r.Copies[i], r.Copies[j])) ++waits[j];
    // Next is the earliest copy free to go that has the texture of the one
    // before, or else the earliest free to go.
    const SDL_Texture* current = nullptr;
    while (order.size() < n) {
      size_t next = n;
      for (size_t i = 0; i < n; ++i) {
        if (sent[i] || waits[i] != 0) continue;
        if (next == n) next = i;
        if (r.Copies[i].Texture == current) {
          next = i;
          break;
        }
      }
      sent[next] = 1;
      order.push_back(next);
      current = r.Copies[next].Texture;
      for (size_t j = next + 1; j < n; ++j)
        if (Overlap(r.Copies[next], r.Copies[j])) --waits[j];
    }
  }
  for (const size_t i : order) {
    const TQueuedCopy& c = r.Copies[i];
    ApplyTint(c.Texture, *c.Tint, c.Red, c.Green, c.Blue, c.Alpha, c.Blend);
    SDL_RenderCopyExF(r.Renderer, c.Texture, c.HasSrc ? &c.Src : nullptr, &c.Dst, c.Angle,
                      &c.Centre, static_cast<SDL_RendererFlip>(c.Flip));
    ++r.Calls;
  }
  r.Copies.clear();
}

// Adds a copy of the texture in the current tint to the waiting ones; it may
// touch the pixels in (x0, y0)-(x1, y1).
void QueueCopy(const TTintedTexture& t, const SDL_Rect* src, const SDL_FRect& dst, double angle,
               const SDL_FPoint& centre, int flip, float x0, float y0, float x1, float y1) {
  TRendererState& r = R();
  const TDrawState& s = S();
  TQueuedCopy c;
  c.Texture = t.Texture;
  c.Tint = t.Tint;
  c.Red = s.Red, c.Green = s.Green, c.Blue = s.Blue;
  c.Alpha = AlphaByte();
  c.Blend = SdlBlend(s.Blend);
  // An opaque picture at full alpha covers what is below whether blended or
  // not; unblended, the renderer does not read what it covers.
  if (c.Blend == SDL_BLENDMODE_BLEND && c.Alpha == 255 && t.Opaque) c.Blend = SDL_BLENDMODE_NONE;
  c.HasSrc = src != nullptr;
  if (src) c.Src = *src;
  c.Dst = dst;
  c.Angle = angle;
  c.Centre = centre;
  c.Flip = flip;
  c.X0 = static_cast<int>(std::floor(x0)), c.Y0 = static_cast<int>(std::floor(y0));
  c.X1 = static_cast<int>(std::ceil(x1)), c.Y1 = static_cast<int>(std::ceil(y1));
  r.Copies.push_back(c);
  // The order is worked out over all pairs: keep the runs short.
  if (r.Copies.size() >= kLongestCopyRun) FlushCopies();
}

// Adds a filled rectangle of the current colour, alpha and blend to the
// waiting ones (sending those first when they differ in any of them).
void QueueFill(const SDL_FRect& rect) {
  TRendererState& r = R();
  const TDrawState& s = S();
  const uint8_t alpha = AlphaByte();
  const SDL_BlendMode blend = SdlBlend(s.Blend);
  FlushCopies();
  if (!r.Fills.empty() && (r.FillRed != s.Red || r.FillGreen != s.Green || r.FillBlue != s.Blue ||
                           r.FillAlpha != alpha || r.FillBlend != blend))
    FlushFills();
  r.FillRed = s.Red, r.FillGreen = s.Green, r.FillBlue = s.Blue;
  r.FillAlpha = alpha, r.FillBlend = blend;
  r.Fills.push_back(rect);
}

// The software renderer clips a stretched copy by cutting its source
// rectangle in proportion, in whole texels, so a copy that magnifies a few
// texels (a one-pixel edge image stretched across a panel) vanishes or
// shifts when the viewport cuts it. Unturned copies are therefore clipped
// here, per axis in up to three pieces: the partly visible first texel, the
// whole texels, the partly visible last texel. Edges are snapped to whole
// pixels (a pixel belongs to the copy when its centre does).
struct TSpan {
  int Src, SrcLen;  // texels
  int Dst, DstLen;  // pixels
};

int SnapEdge(float e) {
  return static_cast<int>(std::floor(e + 0.5f));
}

int CutAxis(float d0, float dlen, float v0, float v1, int s0, int slen, bool mirrored,
            TSpan out[3]) {
  // Where texel boundary u (0..slen) of the source lands on the screen.
  auto edge = [&](float u) {
    const float f = u / static_cast<float>(slen);
    return d0 + (mirrored ? 1.0f - f : f) * dlen;
  };
  float a = (v0 - d0) / dlen * static_cast<float>(slen);
  float b = (v1 - d0) / dlen * static_cast<float>(slen);
  if (mirrored) {
    const float t = a;
    a = static_cast<float>(slen) - b;
    b = static_cast<float>(slen) - t;
  }
  a = std::clamp(a, 0.0f, static_cast<float>(slen));
  b = std::clamp(b, 0.0f, static_cast<float>(slen));
  const float e = 1e-3f;
  int n = 0;
  auto add = [&](int texel, int texels, float u0, float u1) {
    const float p = edge(u0), q = edge(u1);
    const int lo = SnapEdge(std::min(p, q)), hi = SnapEdge(std::max(p, q));
    if (hi <= lo || texels <= 0) return;
    out[n++] = TSpan{s0 + texel, texels, lo, hi - lo};
  };
  const int ta = static_cast<int>(std::floor(a + e));
  const int tb = static_cast<int>(std::ceil(b - e));
  if (tb <= ta) return 0;
  if (tb - ta == 1) {
    add(ta, 1, a, b);
    return n;
  }
  const int wholeFrom = static_cast<float>(ta) < a - e ? ta + 1 : ta;
  const int wholeTo = static_cast<float>(tb) > b + e ? tb - 1 : tb;
  if (wholeFrom > ta) add(ta, 1, a, static_cast<float>(ta + 1));
  if (wholeTo > wholeFrom)
    add(wholeFrom, wholeTo - wholeFrom, static_cast<float>(wholeFrom), static_cast<float>(wholeTo));
  if (wholeTo < tb) add(wholeTo, 1, static_cast<float>(wholeTo), b);
  return n;
}

// Copies the texture to the destination, cut to the clip rectangle as above;
// a filled rectangle (the white texture) goes to the renderer's own fill with
// exactly the pixels the copy would cover.
void CopyClipped(const TTintedTexture& t, const SDL_Rect* src, SDL_FRect dst, int flip, bool fill) {
  TRendererState& r = R();
  const float cx0 = static_cast<float>(r.Clip.x), cy0 = static_cast<float>(r.Clip.y);
  const float cx1 = cx0 + static_cast<float>(r.Clip.w), cy1 = cy0 + static_cast<float>(r.Clip.h);
  const float vx0 = std::max(dst.x, cx0), vy0 = std::max(dst.y, cy0);
  const float vx1 = std::min(dst.x + dst.w, cx1), vy1 = std::min(dst.y + dst.h, cy1);
  if (vx1 <= vx0 || vy1 <= vy0) return;
  SDL_Rect full{0, 0, 0, 0};
  if (src) {
    full = *src;
  } else if (fill) {
    full.w = full.h = 1;
  } else {
    SDL_QueryTexture(t.Texture, nullptr, nullptr, &full.w, &full.h);
  }
  if (full.w <= 0 || full.h <= 0) return;
  TSpan xs[3], ys[3];
  const int nx =
      CutAxis(dst.x, dst.w, vx0, vx1, full.x, full.w, (flip & SDL_FLIP_HORIZONTAL) != 0, xs);
  const int ny =
      CutAxis(dst.y, dst.h, vy0, vy1, full.y, full.h, (flip & SDL_FLIP_VERTICAL) != 0, ys);
  if (nx == 0 || ny == 0) return;
  if (fill) {
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        QueueFill(SDL_FRect{static_cast<float>(xs[i].Dst), static_cast<float>(ys[j].Dst),
                            static_cast<float>(xs[i].DstLen), static_cast<float>(ys[j].DstLen)});
    return;
  }
  FlushFills();
  ApplyTint(t);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const SDL_Rect part{xs[i].Src, ys[j].Src, xs[i].SrcLen, ys[j].SrcLen};
      const SDL_Rect to{xs[i].Dst, ys[j].Dst, xs[i].DstLen, ys[j].DstLen};
      SDL_RenderCopyEx(r.Renderer, t.Texture, &part, &to, 0.0, nullptr,
                       static_cast<SDL_RendererFlip>(flip));
      ++r.Calls;
    }
}

// Whether the box (x0, y0)-(x1, y1) misses the clip rectangle, so that no
// pixel centre of the clip rectangle lies in it.
bool OutsideClip(float x0, float y0, float x1, float y1) {
  const SDL_Rect& c = R().Clip;
  return x1 <= static_cast<float>(c.x) || y1 <= static_cast<float>(c.y) ||
         x0 >= static_cast<float>(c.x + c.w) || y0 >= static_cast<float>(c.y + c.h);
}

// Copies (part of) a texture to the local rectangle (lx0, ly0)-(lx1, ly1),
// given relative to the handle, which lands on (x, y): scaled about the
// handle, mirrored where a factor is negative, then turned clockwise about it.
// A filled rectangle (`fill`, the white texture) that is not turned goes to
// the renderer's own fill.
void CopyQuad(const TTintedTexture& t, const SDL_Rect* src, float lx0, float ly0, float lx1,
              float ly1, float x, float y, bool fill = false) {
  const TDrawState& s = S();
  const float qx0 = s.ScaleX * lx0, qx1 = s.ScaleX * lx1;
  const float qy0 = s.ScaleY * ly0, qy1 = s.ScaleY * ly1;
  const float left = std::min(qx0, qx1), top = std::min(qy0, qy1);
  const float width = std::fabs(qx1 - qx0), height = std::fabs(qy1 - qy0);
  if (width == 0 || height == 0) return;
  int flip = SDL_FLIP_NONE;
  if (qx1 < qx0) flip |= SDL_FLIP_HORIZONTAL;
  if (qy1 < qy0) flip |= SDL_FLIP_VERTICAL;
  const SDL_FRect dst{x + static_cast<float>(R().CanvasX) + left,
                      y + static_cast<float>(R().CanvasY) + top, width, height};
  const SDL_FPoint centre{-left, -top};
  const double angle = std::fmod(static_cast<double>(s.Rotation), 360.0);
  if (angle == 0.0) {
    if (R().Software) {
      CopyClipped(t, src, dst, flip, fill);
      return;
    }
    if (OutsideClip(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h)) return;
    if (fill) {
      QueueFill(dst);
      return;
    }
    if (R().Batching) {
      FlushFills();
      QueueCopy(t, src, dst, angle, centre, flip, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
      return;
    }
  } else {
    // The turned quad's bounding box, a pixel wider on every side.
    const double rad = angle * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    const float px = dst.x + centre.x, py = dst.y + centre.y;
    float x0 = px, y0 = py, x1 = px, y1 = py;
    for (const float cx : {-centre.x, width - centre.x})
      for (const float cy : {-centre.y, height - centre.y}) {
        const float ex = px + c * cx - sn * cy, ey = py + sn * cx + c * cy;
        x0 = std::min(x0, ex), x1 = std::max(x1, ex);
        y0 = std::min(y0, ey), y1 = std::max(y1, ey);
      }
    if (OutsideClip(x0 - 1, y0 - 1, x1 + 1, y1 + 1)) return;
    if (!R().Software && R().Batching) {
      FlushFills();
      QueueCopy(t, src, dst, angle, centre, flip, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
      return;
    }
  }
  FlushFills();
  ApplyTint(t);
  SDL_RenderCopyExF(R().Renderer, t.Texture, src, &dst, angle, &centre,
                    static_cast<SDL_RendererFlip>(flip));
  ++R().Calls;
}

void Record(DrawOp op, float x, float y, float w, float h, const TImage* image = nullptr,
            int frame = 0, std::u16string_view text = {}) {
  if (!ActiveRecorder()) return;
  TDrawCall call;
  call.Op = op;
  call.X = x, call.Y = y, call.Width = w, call.Height = h;
  call.Image = image;
  call.Frame = frame;
  call.Text = std::u16string(text);
  call.Font = (op == DrawOp::Text) ? S().Font.get() : nullptr;
  call.State = S();
  RecordDrawCall(std::move(call));
}

// --- Frames ---------------------------------------------------------------------
//
// The draws of a frame are kept as they come and go to the renderer only
// when the frame is presented or read. Each is compared with the draws of the
// picture on the canvas: a frame that draws the same is not drawn again, and
// a frame that differs in a few draws is drawn again only where they touch,
// in the rectangles covering every pixel that a changed, added or dropped
// draw touches in either frame. Every other pixel is covered by the same
// draws in the same order in both frames, so it keeps its colour. A frame
// that does not begin with Cls builds on the picture before it and is drawn
// as it is.

// One draw of a frame with everything its pixels depend on.
struct TFrameDraw {
  DrawOp Op = DrawOp::Rect;
  float X = 0, Y = 0, Width = 0, Height = 0;  // Rect: the size given
  ImageRef Image;                             // Image: the image; Text: the font's atlas
  uint32_t Revision = 0;                      // of that image
  int Frame = 0;
  int ImageWidth = 0, ImageHeight = 0, HandleX = 0, HandleY = 0;
  uint8_t Flags = 0;
  std::u16string Text;
  TDrawState State;
  // The pixels it may touch (canvas pixels, empty when none), and whether a
  // scissor through it could change them on this renderer.
  SDL_Rect Box{0, 0, 0, 0};
  bool ScissorSensitive = false;
};

bool SameDraw(const TFrameDraw& a, const TFrameDraw& b) {
  if (a.Op != b.Op) return false;
  const TDrawState &s = a.State, &t = b.State;
  if (a.Op == DrawOp::Cls)
    return s.ClsRed == t.ClsRed && s.ClsGreen == t.ClsGreen && s.ClsBlue == t.ClsBlue;
  if (a.X != b.X || a.Y != b.Y || a.Width != b.Width || a.Height != b.Height ||
      a.Image != b.Image || a.Revision != b.Revision || a.Frame != b.Frame ||
      a.ImageWidth != b.ImageWidth || a.ImageHeight != b.ImageHeight || a.HandleX != b.HandleX ||
      a.HandleY != b.HandleY || a.Flags != b.Flags || a.Text != b.Text)
    return false;
  if (a.Op == DrawOp::Text && s.Font != t.Font) return false;
  return s.Red == t.Red && s.Green == t.Green && s.Blue == t.Blue && s.Alpha == t.Alpha &&
         s.Blend == t.Blend && s.Rotation == t.Rotation && s.ScaleX == t.ScaleX &&
         s.ScaleY == t.ScaleY && s.HandleX == t.HandleX && s.HandleY == t.HandleY &&
         s.ViewX == t.ViewX && s.ViewY == t.ViewY && s.ViewWidth == t.ViewWidth &&
         s.ViewHeight == t.ViewHeight;
}

struct TFrames {
  bool Reuse = true;                // SetFrameReuse
  std::vector<TFrameDraw> Pending;  // the frame being drawn
  std::vector<TFrameDraw> Shown;    // the draws of the picture on the canvas
  bool ShownValid = false;          // Shown describes that picture
  uint64_t LossesSeen = 0;          // CanvasPictureLosses() when it was last drawn
  bool Rendered = false;            // this frame went to the renderer (read before Flip)
  bool Unpresented = false;         // the back buffer holds pixels not presented yet
  // Accelerated renderers: the back buffer is undefined after a present, so
  // the picture is kept in a texture, read back where it was drawn again.
  SDL_Texture* Kept = nullptr;
  bool KeptValid = false;
  bool BackHoldsPicture = false;  // the back buffer holds the picture
  std::vector<uint8_t> ReadBack;
  TDamageGrid Damage;  // where the frame changed, tile by tile
  std::vector<SDL_Rect> Rects;
  std::vector<SDL_Rect> Shows;  // what to present (window pixels), with a presenter
  uint64_t Presents = 0;
  // The still picture: tile by tile, the canvas as the first StillLevel[t]
  // draws of the frame leave it, where the draws among those that touch the
  // tile stayed the same from frame to frame (the backdrop, the grid and the
  // blocks that do not move, under whatever moves there); 0: the tile is not
  // held. A tile drawn again is put back from it and only the later draws
  // that touch it are drawn. StillPatience: frames in a row that drew a tile
  // again from a level lower than the first draw that changed there.
  SDL_Texture* Still = nullptr;
  std::vector<uint32_t> StillLevel;
  std::vector<uint8_t> StillPatience;
  std::vector<uint32_t> From;    // scratch of RenderAgain
  std::vector<uint8_t> Restore;  // scratch of RenderAgain
};

TFrames& F() {
  static TFrames frames;
  return frames;
}

// --- The pixels a draw may touch

struct TExtent {
  float X0 = 1e30f, Y0 = 1e30f, X1 = -1e30f, Y1 = -1e30f;
  void Add(float x, float y) {
    X0 = std::min(X0, x), Y0 = std::min(Y0, y), X1 = std::max(X1, x), Y1 = std::max(Y1, y);
  }
};

// Adds the corners of the local rectangle (lx0, ly0)-(lx1, ly1) drawn at
// (x, y) with the state's scale and rotation (as CopyQuad places it).
void AddQuad(TExtent& e, float lx0, float ly0, float lx1, float ly1, float x, float y) {
  const TDrawState& s = S();
  if (s.Rotation == 0.0f) {
    // Unturned (cos 1, sin 0): the same corners without the trigonometry.
    for (const float lx : {lx0, lx1})
      for (const float ly : {ly0, ly1}) e.Add(x + s.ScaleX * lx, y + s.ScaleY * ly);
    return;
  }
  const double rad =
      std::fmod(static_cast<double>(s.Rotation), 360.0) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
  for (const float lx : {lx0, lx1})
    for (const float ly : {ly0, ly1}) {
      const float px = s.ScaleX * lx, py = s.ScaleY * ly;
      e.Add(x + c * px - sn * py, y + sn * px + c * py);
    }
}

// The extent as whole canvas pixels, two pixels wider on every side (filtered
// samples and the software renderer's rounding), cut to the viewport.
SDL_Rect ClippedBox(const TExtent& e) {
  const TRendererState& r = R();
  const TDrawState& s = S();
  if (e.X1 < e.X0) return {0, 0, 0, 0};
  const int x0 = std::max({static_cast<int>(std::floor(e.X0)) - 2, s.ViewX, 0});
  const int y0 = std::max({static_cast<int>(std::floor(e.Y0)) - 2, s.ViewY, 0});
  const int x1 =
      std::min({static_cast<int>(std::ceil(e.X1)) + 2, s.ViewX + s.ViewWidth, r.CanvasWidth});
  const int y1 =
      std::min({static_cast<int>(std::ceil(e.Y1)) + 2, s.ViewY + s.ViewHeight, r.CanvasHeight});
  if (s.ViewWidth <= 0 || s.ViewHeight <= 0 || x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// On the software renderer a copy that is scaled or turned is cut to the
// clip rectangle in whole texels, so a scissor through it could move its
// pixels: it is redrawn only whole.
bool ScissorSensitive(bool fill) {
  const TDrawState& s = S();
  if (!R().Software) return false;
  if (std::fmod(s.Rotation, 360.0f) != 0.0f) return true;
  return !fill && (s.ScaleX != 1.0f || s.ScaleY != 1.0f);
}

TFrameDraw& NewDraw(DrawOp op, float x, float y) {
  TFrameDraw& d = F().Pending.emplace_back();
  d.Op = op;
  d.X = x, d.Y = y;
  // Only a text keeps the font (DrawText sets it): the others neither draw
  // with it nor compare it, and a copy of a shared reference per draw costs.
  TDrawState& s = S();
  FontRef font = std::move(s.Font);
  d.State = s;
  s.Font = std::move(font);
  return d;
}

// --- Drawing a recorded draw

void RenderCls(const TFrameDraw& d) {
  TRendererState& r = R();
  FlushFills();
  FlushCopies();
  SDL_SetRenderDrawColor(r.Renderer, d.State.ClsRed, d.State.ClsGreen, d.State.ClsBlue, 255);
  if (r.Partial) {
    // The clear of the whole canvas, as far as it is redrawn: unblended, the
    // fill writes what the clear writes.
    SDL_SetRenderDrawBlendMode(r.Renderer, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r.Renderer, &r.Damage);
    SDL_RenderFillRect(r.Renderer, &r.Damage);
    r.ClipValid = false;
    r.Calls += 4;
  } else {
    SDL_RenderClear(r.Renderer);
    r.Calls += 2;
  }
  r.DrawColourValid = false;
}

void RenderImage(const TFrameDraw& d) {
  if (DrawsNothing() || !ApplyClip()) return;
  // Only copies that put every texel centre on a pixel centre (whole
  // positions, unscaled but perhaps mirrored, unturned) come from the atlas:
  // those sample the same texels wherever the slot lies, where scaled or
  // turned copies could differ in the last bit of a filtered colour.
  const TDrawState& s = S();
  const float x = d.X, y = d.Y;
  TImage& image = *d.Image;
  const bool exact = std::fabs(s.ScaleX) == 1.0f && std::fabs(s.ScaleY) == 1.0f &&
                     std::fmod(s.Rotation, 360.0f) == 0.0f && x == std::floor(x) &&
                     y == std::floor(y);
  const TTintedTexture tex = FrameTexture(image, d.Frame, exact);
  if (!tex.Texture) return;
  const float hx = static_cast<float>(image.HandleX), hy = static_cast<float>(image.HandleY);
  const SDL_Rect src{tex.X, tex.Y, image.Width, image.Height};
  CopyQuad(tex, tex.Atlased ? &src : nullptr, -hx, -hy, static_cast<float>(image.Width) - hx,
           static_cast<float>(image.Height) - hy, x, y);
}

void RenderRect(const TFrameDraw& d) {
  if (d.Width == 0 || d.Height == 0 || DrawsNothing() || !ApplyClip()) return;
  const TTintedTexture white = WhiteTexture();
  if (!white.Texture) return;
  const float hx = S().HandleX, hy = S().HandleY;
  CopyQuad(white, nullptr, -hx, -hy, d.Width - hx, d.Height - hy, d.X, d.Y, true);
}

void RenderText(const TFrameDraw& d) {
  TFont* font = S().Font.get();
  if (!font || d.Text.empty() || DrawsNothing() || !ApplyClip()) return;
  for (char16_t c : d.Text) font->Glyph(c);
  TImage& atlas = *font->Atlas();
  const TTintedTexture tex = FrameTexture(atlas, 0);
  if (!tex.Texture) return;
  float pen = -S().HandleX;
  const float top = -S().HandleY;
  for (char16_t c : d.Text) {
    const TGlyph& g = font->Glyph(c);
    if (g.Width > 0 && g.Height > 0) {
      const float gx = pen + static_cast<float>(g.Left), gy = top + static_cast<float>(g.Top);
      const SDL_Rect src{g.AtlasX, g.AtlasY, g.Width, g.Height};
      CopyQuad(tex, &src, gx, gy, gx + static_cast<float>(g.Width),
               gy + static_cast<float>(g.Height), d.X, d.Y);
    }
    pen += static_cast<float>(g.Advance);
  }
}

bool Touches(const SDL_Rect& box, const SDL_Rect& rect) {
  return box.w > 0 && box.h > 0 && box.x < rect.x + rect.w && rect.x < box.x + box.w &&
         box.y < rect.y + rect.h && rect.y < box.y + box.h;
}

// Draws draws [from, to) of the list; with `only` (canvas pixels), only those
// that touch it, and only inside it.
void RenderDraw(const TFrameDraw& d) {
  S() = d.State;
  switch (d.Op) {
    case DrawOp::Cls:
      RenderCls(d);
      break;
    case DrawOp::Image:
      RenderImage(d);
      break;
    case DrawOp::Rect:
      RenderRect(d);
      break;
    case DrawOp::Text:
      RenderText(d);
      break;
    default:
      break;
  }
}

// Only inside the rectangle (canvas pixels) from now on, or (null) the
// whole canvas.
void DrawOnlyIn(const SDL_Rect* only) {
  TRendererState& r = R();
  r.Partial = only != nullptr;
  if (only) r.Damage = SDL_Rect{only->x + r.CanvasX, only->y + r.CanvasY, only->w, only->h};
}

void RenderDraws(const std::vector<TFrameDraw>& list, size_t from, size_t to,
                 const SDL_Rect* only) {
  TRendererState& r = R();
  const TDrawState kept = S();
  DrawOnlyIn(only);
  for (size_t i = from; i < to; ++i)
    if (!only || Touches(list[i].Box, *only)) RenderDraw(list[i]);
  FlushFills();
  FlushCopies();
  r.Partial = false;
  S() = kept;
}

bool Inside(const SDL_Rect& box, const SDL_Rect& rect) {
  return box.x >= rect.x && box.y >= rect.y && box.x + box.w <= rect.x + rect.w &&
         box.y + box.h <= rect.y + rect.h;
}

// Draws the draws of the list again in the rectangles (canvas pixels, not
// overlapping), each draw from `starts[k]` on that touches rectangle k, only
// inside it. The draws go in the order of the list: one that lies inside a
// rectangle touches no other and needs no cut of its own, so draws of one
// picture in different rectangles can go to the renderer together.
void RenderDrawsIn(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects,
                   const std::vector<uint32_t>& starts) {
  TRendererState& r = R();
  if (rects.empty()) return;
  const TDrawState kept = S();
  r.Again = true;
  const uint32_t lowest = *std::min_element(starts.begin(), starts.end());
  for (size_t i = lowest; i < list.size(); ++i) {
    const TFrameDraw& d = list[i];
    for (size_t k = 0; k < rects.size(); ++k) {
      if (starts[k] > i || !Touches(d.Box, rects[k])) continue;
      if (Inside(d.Box, rects[k])) {
        DrawOnlyIn(nullptr);
        RenderDraw(d);
        break;
      }
      DrawOnlyIn(&rects[k]);
      RenderDraw(d);
    }
  }
  FlushFills();
  FlushCopies();
  r.Partial = false;
  r.Again = false;
  S() = kept;
}

// --- Which pixels changed

constexpr int kTile = kDamageTile;
constexpr long kPresentSlack = 128 * 128;  // pixels
// A rectangle of its own costs a pass over the draws, a put back from the
// still picture and a present: about as much as drawing this many tiles more.
constexpr long kRectSlack = 64;

bool Overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// The rectangle (canvas pixels) grown to whole tiles.
SDL_Rect OnTiles(const SDL_Rect& rect) {
  const TRendererState& r = R();
  const int x0 = rect.x / kTile * kTile, y0 = rect.y / kTile * kTile;
  const int x1 = std::min((rect.x + rect.w + kTile - 1) / kTile * kTile, r.CanvasWidth);
  const int y1 = std::min((rect.y + rect.h + kTile - 1) / kTile * kTile, r.CanvasHeight);
  return {x0, y0, x1 - x0, y1 - y0};
}

void FollowStill(size_t head, bool paired);

// The rectangles to draw again (canvas pixels, on whole tiles, not
// overlapping) for the frame `now` over the picture of `before`, with the
// first changed draw of every tile in F().Damage; false when the frame is
// better drawn whole. `same`: how many draws at the start are alike.
bool DamagedRects(const std::vector<TFrameDraw>& before, const std::vector<TFrameDraw>& now,
                  std::vector<SDL_Rect>& rects, size_t& same) {
  const TRendererState& r = R();
  TDamageGrid& grid = F().Damage;
  grid.Reset(r.CanvasWidth, r.CanvasHeight);
  rects.clear();
  // Draws alike at the start and at the end, and between them, in lists of
  // one length, draws alike at the same place.
  size_t head = 0;
  const size_t shorter = std::min(before.size(), now.size());
  while (head < shorter && SameDraw(before[head], now[head])) ++head;
  same = head;
  size_t tail = 0;
  while (tail < shorter - head &&
         SameDraw(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
    ++tail;
  bool any = false;
  const bool paired = before.size() == now.size();
  // A draw of the frame before that has no partner here counts from where
  // the two lists part.
  for (size_t i = head; i + tail < now.size(); ++i)
    if (!paired || !SameDraw(before[i], now[i])) {
      grid.Mark(now[i].Box, static_cast<uint32_t>(i));
      if (paired) grid.Mark(before[i].Box, static_cast<uint32_t>(i));
      any = true;
    }
  if (!paired)
    for (size_t i = head; i + tail < before.size(); ++i)
      grid.Mark(before[i].Box, static_cast<uint32_t>(head));
  any = any || !paired;
  FollowStill(head, paired);
  if (!any) return true;
  // Most of the canvas: one whole frame costs less than many pieces.
  const size_t tiles = static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows);
  if (grid.MarkedCount() * 10 > tiles * 6) return false;

  rects = DamagedTileRects(grid, kRectSlack);
  for (SDL_Rect& rect : rects) {
    rect = SDL_Rect{rect.x * kTile, rect.y * kTile, rect.w * kTile, rect.h * kTile};
    rect.w = std::min(rect.w, r.CanvasWidth - rect.x);
    rect.h = std::min(rect.h, r.CanvasHeight - rect.y);
  }
  if (r.Software) {
    // A draw that a scissor could change goes again only whole, inside one
    // rectangle (of whole tiles, as the still picture holds whole tiles).
    for (bool grown = true; grown;) {
      grown = false;
      for (const TFrameDraw& d : now) {
        if (!d.ScissorSensitive || d.Box.w <= 0) continue;
        SDL_Rect joined = d.Box;
        bool touched = false, inside = false;
        for (const SDL_Rect& rect : rects)
          if (Overlaps(d.Box, rect)) {
            touched = true;
            SDL_Rect cut;
            SDL_IntersectRect(&d.Box, &rect, &cut);
            inside = inside || SDL_RectEquals(&cut, &d.Box);
            joined = Union(joined, rect);
          }
        if (!touched || inside) continue;
        rects.push_back(OnTiles(joined));
        DisjoinRects(rects);
        grown = true;
      }
    }
    size_t area = 0;
    for (const SDL_Rect& rect : rects)
      area += static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h);
    if (area * 10 > static_cast<size_t>(r.CanvasWidth) * static_cast<size_t>(r.CanvasHeight) * 6)
      return false;
  }
  return true;
}

// --- The kept picture of accelerated renderers

// Reads the rectangles (canvas pixels) of the back buffer into the kept
// picture; without it the picture is no longer kept.
void KeepPicture(const std::vector<SDL_Rect>& rects) {
  TRendererState& r = R();
  TFrames& f = F();
  if (r.Software) return;
  if (!f.Kept) {
    f.Kept = SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                               r.CanvasWidth, r.CanvasHeight);
    if (!f.Kept) {
      f.KeptValid = false;
      return;
    }
    SDL_SetTextureBlendMode(f.Kept, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(f.Kept, SDL_ScaleModeNearest);
  }
  bool ok = true;
  for (const SDL_Rect& rect : rects) {
    f.ReadBack.resize(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h) * 4);
    const SDL_Rect from{rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h};
    ok = ok &&
         SDL_RenderReadPixels(r.Renderer, &from, SDL_PIXELFORMAT_ARGB8888, f.ReadBack.data(),
                              rect.w * 4) == 0 &&
         SDL_UpdateTexture(f.Kept, &rect, f.ReadBack.data(), rect.w * 4) == 0;
    r.Calls += 2;
  }
  f.KeptValid = ok;
}

// Puts the kept picture back on the back buffer.
void RestorePicture() {
  TRendererState& r = R();
  TFrames& f = F();
  const SDL_Rect to{r.CanvasX, r.CanvasY, r.CanvasWidth, r.CanvasHeight};
  SDL_RenderSetClipRect(r.Renderer, &to);
  SDL_RenderCopy(r.Renderer, f.Kept, nullptr, &to);
  r.Calls += 2;
  r.ClipValid = false;
  f.BackHoldsPicture = true;
}

// --- The still picture

// Fewer draws below the first change of a tile are not worth keeping.
constexpr uint32_t kSmallestStill = 64;
// Frames in a row that drew a tile again from below its first change before
// it is taken again higher.
constexpr int kStillPatience = 50;

// The still picture holds no tiles.
void ForgetStill() {
  TFrames& f = F();
  f.StillLevel.clear();
  f.StillPatience.clear();
}

// Follows the frame whose tiles' first changes are in F().Damage, and whose
// first `head` draws are those of the picture before it (`paired`: it has as
// many draws): a tile of the still picture stays held while no draw under its
// level that touches it changes, nor (in lists of other lengths) moves.
void FollowStill(size_t head, bool paired) {
  TFrames& f = F();
  if (f.StillLevel.empty()) return;
  for (size_t t = 0; t < f.StillLevel.size(); ++t) {
    uint32_t& level = f.StillLevel[t];
    if (level != 0 && (f.Damage.First[t] < level || (!paired && level > head))) level = 0;
  }
}

// Reads the rectangle of the back buffer into the still picture.
bool KeepStill(const SDL_Rect& rect) {
  TRendererState& r = R();
  TFrames& f = F();
  if (!f.Still) {
    f.Still = SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                r.CanvasWidth, r.CanvasHeight);
    if (!f.Still) return false;
    SDL_SetTextureBlendMode(f.Still, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(f.Still, SDL_ScaleModeNearest);
  }
  f.ReadBack.resize(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h) * 4);
  const SDL_Rect from{rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h};
  r.Calls += 2;
  return SDL_RenderReadPixels(r.Renderer, &from, SDL_PIXELFORMAT_ARGB8888, f.ReadBack.data(),
                              rect.w * 4) == 0 &&
         SDL_UpdateTexture(f.Still, &rect, f.ReadBack.data(), rect.w * 4) == 0;
}

// Puts the rectangle of the still picture back on the back buffer.
void RestoreStill(const SDL_Rect& rect) {
  TRendererState& r = R();
  const SDL_Rect to{rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h};
  SDL_RenderSetClipRect(r.Renderer, &to);
  SDL_RenderCopy(r.Renderer, F().Still, &rect, &to);
  r.Calls += 2;
  r.ClipValid = false;
}

// Sets the level of every tile of the rectangle (canvas pixels, on tiles).
void SetStillLevel(const SDL_Rect& rect, uint32_t level) {
  TFrames& f = F();
  const int columns = f.Damage.Columns;
  for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
    for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx) {
      const size_t t =
          static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(tx);
      f.StillLevel[t] = level;
      f.StillPatience[t] = 0;
    }
}

// Whether the tiles of the rectangle (canvas pixels, on tiles) can be put
// back from the still picture and drawn with the draws from `from` on that
// touch the rectangle: every tile is held, and no draw between `from` and a
// tile's level touches that tile (it would be drawn twice there).
bool StillHolds(const std::vector<TFrameDraw>& list, const SDL_Rect& rect, uint32_t& from) {
  TFrames& f = F();
  const int columns = f.Damage.Columns;
  const int tx0 = rect.x / kTile, ty0 = rect.y / kTile;
  const int tx1 = (rect.x + rect.w + kTile - 1) / kTile,
            ty1 = (rect.y + rect.h + kTile - 1) / kTile;
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (int ty = ty0; ty < ty1; ++ty)
    for (int tx = tx0; tx < tx1; ++tx) {
      const uint32_t level = f.StillLevel[static_cast<size_t>(ty) * static_cast<size_t>(columns) +
                                          static_cast<size_t>(tx)];
      if (level == 0) return false;
      lowest = std::min(lowest, level);
      highest = std::max(highest, level);
    }
  from = lowest;
  for (uint32_t i = lowest; i < highest; ++i) {
    const SDL_Rect& box = list[i].Box;
    if (!Touches(box, rect)) continue;
    const int bx0 = std::max(box.x / kTile, tx0), by0 = std::max(box.y / kTile, ty0);
    const int bx1 = std::min((box.x + box.w - 1) / kTile + 1, tx1);
    const int by1 = std::min((box.y + box.h - 1) / kTile + 1, ty1);
    for (int ty = by0; ty < by1; ++ty)
      for (int tx = bx0; tx < bx1; ++tx)
        if (f.StillLevel[static_cast<size_t>(ty) * static_cast<size_t>(columns) +
                         static_cast<size_t>(tx)] > i)
          return false;
  }
  return true;
}

// Draws the frame again in the rectangles (canvas pixels, on tiles). Where
// the still picture holds a rectangle, it is put back from it and only the
// later draws that touch it are drawn; elsewhere the draws below the first
// change in the rectangle are drawn and kept in the still picture, then the
// others. The draws to keep go first, then all their reads, so that the
// renderer is waited for once.
void RenderAgain(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects) {
  TFrames& f = F();
  const TDamageGrid& grid = f.Damage;
  const size_t tiles = static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows);
  if (f.StillLevel.size() != tiles) {
    f.StillLevel.assign(tiles, 0);
    f.StillPatience.assign(tiles, 0);
  }
  const uint32_t all = static_cast<uint32_t>(list.size());
  std::vector<uint32_t>& from = f.From;
  std::vector<uint8_t>& restore = f.Restore;
  from.assign(rects.size(), 0);
  restore.assign(rects.size(), 0);
  for (size_t k = 0; k < rects.size(); ++k) {
    const SDL_Rect& rect = rects[k];
    if (StillHolds(list, rect, from[k])) {
      restore[k] = 1;
      continue;
    }
    uint32_t first = all;
    for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
      for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx)
        first = std::min(first, grid.At(tx, ty));
    from[k] = first >= kSmallestStill ? first : 0;
    if (from[k] != 0) RenderDraws(list, 0, from[k], &rect);
  }
  bool kept = true;
  for (size_t k = 0; k < rects.size(); ++k) {
    if (restore[k]) continue;
    if (from[k] != 0 && kept && KeepStill(rects[k])) {
      SetStillLevel(rects[k], from[k]);
    } else {
      if (from[k] != 0) kept = false;
      SetStillLevel(rects[k], 0);
    }
  }
  for (size_t k = 0; k < rects.size(); ++k)
    if (restore[k]) RestoreStill(rects[k]);
  RenderDrawsIn(list, rects, from);
  if (!kept) {
    ForgetStill();
    return;
  }
  // A tile whose first change stays above its level for a while is dropped,
  // to be kept again at its first change.
  for (size_t k = 0; k < rects.size(); ++k) {
    if (!restore[k]) continue;
    const SDL_Rect& rect = rects[k];
    for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
      for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx) {
        const size_t t =
            static_cast<size_t>(ty) * static_cast<size_t>(grid.Columns) + static_cast<size_t>(tx);
        if (grid.First[t] == kUnchangedTile || grid.First[t] <= f.StillLevel[t]) {
          f.StillPatience[t] = 0;
        } else if (++f.StillPatience[t] >= kStillPatience) {
          f.StillLevel[t] = 0;
          f.StillPatience[t] = 0;
        }
      }
  }
}

// Drops the frames and the kept picture (whose texture goes with the renderer).
void ForgetFrames() {
  TFrames& f = F();
  ForgetStill();
  f.Still = nullptr;
  f.Pending.clear();
  f.Shown.clear();
  f.ShownValid = f.Rendered = f.Unpresented = false;
  f.LossesSeen = CanvasPictureLosses();
  f.Kept = nullptr;
  f.KeptValid = f.BackHoldsPicture = false;
}

TPartialPresent* Presenter() {
  return R().PartialPresent ? R().Presenter : nullptr;
}

// The next present shows the whole window.
void ShowWhole() {
  TFrames& f = F();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(R().Renderer, &w, &h);
  f.Shows.assign(1, SDL_Rect{0, 0, w, h});
}

// Sends the frame drawn so far to the renderer.
void RenderPending() {
  TRendererState& r = R();
  TFrames& f = F();
  if (!r.Renderer) return;
  FlushFills();
  FlushCopies();
  const SDL_Rect canvas{0, 0, r.CanvasWidth, r.CanvasHeight};
  if (f.Rendered || f.Pending.empty() || f.Pending.front().Op != DrawOp::Cls) {
    // On top of what the canvas holds: draws after a read, or a frame that
    // builds on the one before.
    if (f.Pending.empty()) return;
    if (!f.Rendered) {
      f.ShownValid = false;
      if (!r.Software && !f.BackHoldsPicture && f.KeptValid) RestorePicture();
    }
    RenderDraws(f.Pending, 0, f.Pending.size(), nullptr);
    if (!f.ShownValid) ForgetStill();
    if (f.ShownValid)
      for (TFrameDraw& d : f.Pending) f.Shown.push_back(std::move(d));
    f.Pending.clear();
    f.KeptValid = false;
    f.Unpresented = true;
    ShowWhole();
    return;
  }
  bool whole = !f.Reuse || !f.ShownValid || f.LossesSeen != CanvasPictureLosses() ||
               (!r.Software && !f.BackHoldsPicture && !f.KeptValid);
  if (whole) {
    ForgetStill();
  } else {
    size_t head = 0;
    whole = !DamagedRects(f.Shown, f.Pending, f.Rects, head);
  }
  if (whole) {
    RenderDraws(f.Pending, 0, f.Pending.size(), nullptr);
    f.Unpresented = true;
    f.BackHoldsPicture = true;
    f.Rects.assign(1, canvas);
    ShowWhole();
    if (!f.Reuse)
      f.KeptValid = false;
    else if (!Presenter())
      KeepPicture(f.Rects);
  } else if (!f.Rects.empty()) {
    if (!r.Software && !f.BackHoldsPicture) RestorePicture();
    RenderAgain(f.Pending, f.Rects);
    if (!f.Unpresented) f.Shows.clear();
    for (const SDL_Rect& rect : f.Rects)
      f.Shows.push_back({rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h});
    f.Unpresented = true;
    if (!Presenter()) KeepPicture(f.Rects);
  }
  f.Shown.swap(f.Pending);
  f.Pending.clear();
  f.ShownValid = f.Reuse;
  f.LossesSeen = CanvasPictureLosses();
  f.Rendered = true;
}

}  // namespace

void RecordDrawCall(TDrawCall call) {
  if (DrawCallRecorder* rec = ActiveRecorder()) rec->calls_.push_back(std::move(call));
}

DrawCallRecorder::DrawCallRecorder() : outer_(ActiveRecorder()) {
  ActiveRecorder() = this;
}
DrawCallRecorder::~DrawCallRecorder() {
  ActiveRecorder() = outer_;
}

// --- Renderer ---------------------------------------------------------------------

bool InitDrawing(TCanvas* canvas, std::string* error) {
  TRendererState& r = R();
  if (r.Renderer) {
    if (r.Canvas == canvas) return true;
    ShutdownDrawing();
  }
  SDL_Window* window = NativeWindow(CanvasWindow(canvas));
  if (!window) {
    if (error) *error = "No canvas to draw on.";
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_Renderer* renderer = nullptr;
  if (!IsHeadless()) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    if (error) *error = std::string("No 2D renderer can be created: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  r.Name = info.name ? info.name : "";
  r.Software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!r.Software) r.Presenter = OpenPartialPresent(window, renderer);
  if (!r.Software) KeepFrameMemory();
  r.Renderer = renderer;
  r.Canvas = canvas;
  CanvasRect(canvas, r.CanvasX, r.CanvasY, r.CanvasWidth, r.CanvasHeight);
  r.ClipValid = false;
  r.DrawColourValid = false;
  r.Fills.clear();
  r.Copies.clear();
  ForgetFrames();
  S().ViewX = S().ViewY = 0;
  S().ViewWidth = r.CanvasWidth;
  S().ViewHeight = r.CanvasHeight;
  return true;
}

void ShutdownDrawing() {
  TRendererState& r = R();
  if (!r.Renderer) return;
  r.Copies.clear();  // never drawn: the canvas goes away
  ForgetFrames();
  ClosePartialPresent(r.Presenter);
  r.Presenter = nullptr;
  ++r.Generation;
  SDL_DestroyRenderer(r.Renderer);
  r.Renderer = nullptr;
  r.Canvas = nullptr;
  r.ClipValid = false;
  r.Fills.clear();
  r.DrawColourValid = false;
  r.Atlas.clear();          // its textures went with the renderer
  r.Shade = TShadeCache();  // its textures too
  r.LastFrame = TPicture();
}

std::string RendererName() {
  return R().Name;
}

void RestoreInitialDrawState() {
  TDrawState fresh;
  fresh.ViewWidth = R().CanvasWidth;
  fresh.ViewHeight = R().CanvasHeight;
  S() = fresh;
}

// --- State ---------------------------------------------------------------------------

const TDrawState& DrawState() {
  return S();
}
void SetColor(uint8_t red, uint8_t green, uint8_t blue) {
  S().Red = red, S().Green = green, S().Blue = blue;
}
void SetAlpha(float alpha) {
  S().Alpha = alpha;
}
void SetBlend(uint8_t mode) {
  S().Blend = mode;
}
void SetRotation(float degrees) {
  S().Rotation = degrees;
}
void SetScale(float x, float y) {
  S().ScaleX = x, S().ScaleY = y;
}
void SetHandle(float x, float y) {
  S().HandleX = x, S().HandleY = y;
}
void SetViewport(int x, int y, int width, int height) {
  S().ViewX = x, S().ViewY = y, S().ViewWidth = width, S().ViewHeight = height;
}
void SetClsColor(uint8_t red, uint8_t green, uint8_t blue) {
  S().ClsRed = red, S().ClsGreen = green, S().ClsBlue = blue;
}
void SetImageFont(const FontRef& font) {
  S().Font = font;
}
const FontRef& GetImageFont() {
  return S().Font;
}

// --- Operations -------------------------------------------------------------------------

void Cls() {
  Record(DrawOp::Cls, 0, 0, static_cast<float>(R().CanvasWidth),
         static_cast<float>(R().CanvasHeight));
  if (!R().Renderer) return;
  TFrameDraw& d = NewDraw(DrawOp::Cls, 0, 0);
  d.Box = SDL_Rect{0, 0, R().CanvasWidth, R().CanvasHeight};
}

void DrawImage(const ImageRef& image, float x, float y, int frame) {
  if (!image || frame < 0 || frame >= image->FrameCount()) return;
  Record(DrawOp::Image, x, y, static_cast<float>(image->Width), static_cast<float>(image->Height),
         image.get(), frame);
  if (!R().Renderer) return;
  TFrameDraw& d = NewDraw(DrawOp::Image, x, y);
  d.Image = image;
  d.Revision = image->Revision;
  d.Frame = frame;
  d.ImageWidth = image->Width, d.ImageHeight = image->Height;
  d.HandleX = image->HandleX, d.HandleY = image->HandleY;
  d.Flags = image->Flags;
  if (DrawsNothing()) return;
  TExtent e;
  const float hx = static_cast<float>(image->HandleX), hy = static_cast<float>(image->HandleY);
  AddQuad(e, -hx, -hy, static_cast<float>(image->Width) - hx,
          static_cast<float>(image->Height) - hy, x, y);
  d.Box = ClippedBox(e);
  d.ScissorSensitive = ScissorSensitive(false);
}

void DrawRect(float x, float y, float width, float height) {
  Record(DrawOp::Rect, x, y, width, height);
  if (!R().Renderer) return;
  TFrameDraw& d = NewDraw(DrawOp::Rect, x, y);
  d.Width = width, d.Height = height;
  if (width == 0 || height == 0 || DrawsNothing()) return;
  TExtent e;
  const float hx = S().HandleX, hy = S().HandleY;
  AddQuad(e, -hx, -hy, width - hx, height - hy, x, y);
  d.Box = ClippedBox(e);
  d.ScissorSensitive = ScissorSensitive(true);
}

void DrawText(std::u16string_view text, float x, float y) {
  TFont* font = S().Font.get();
  if (!font) return;
  Record(DrawOp::Text, x, y, static_cast<float>(font->TextWidth(text)),
         static_cast<float>(font->LineHeight()), nullptr, 0, text);
  if (!R().Renderer) return;
  TFrameDraw& d = NewDraw(DrawOp::Text, x, y);
  d.State.Font = S().Font;
  d.Text = std::u16string(text);
  // Render every glyph first: the atlas may grow while the text is laid out.
  for (char16_t c : text) font->Glyph(c);
  d.Image = font->Atlas();
  d.Revision = d.Image ? d.Image->Revision : 0;
  if (text.empty() || DrawsNothing()) return;
  TExtent e;
  float pen = -S().HandleX;
  const float top = -S().HandleY;
  for (char16_t c : text) {
    const TGlyph& g = font->Glyph(c);
    if (g.Width > 0 && g.Height > 0) {
      const float gx = pen + static_cast<float>(g.Left), gy = top + static_cast<float>(g.Top);
      AddQuad(e, gx, gy, gx + static_cast<float>(g.Width), gy + static_cast<float>(g.Height), x, y);
    }
    pen += static_cast<float>(g.Advance);
  }
  d.Box = ClippedBox(e);
  d.ScissorSensitive = ScissorSensitive(false);
}

int TextWidth(std::u16string_view text) {
  TFont* font = S().Font.get();
  return font ? font->TextWidth(text) : 0;
}

int TextHeight(std::u16string_view text) {
  (void)text;
  TFont* font = S().Font.get();
  return font ? font->LineHeight() : 0;
}

void Flip() {
  Record(DrawOp::Flip, 0, 0, 0, 0);
  TRendererState& r = R();
  TFrames& f = F();
  if (!r.Renderer) return;
  RenderPending();
  f.Rendered = false;
  // A frame that drew nothing new leaves the presented picture on the screen.
  if (!f.Unpresented) {
    if (r.Capture && r.LastFrame.Empty()) ReadCanvasPixels(r.LastFrame);
    return;
  }
  if (r.Capture) ReadCanvasPixels(r.LastFrame);
  if (TPartialPresent* presenter = Presenter()) {
    // The back buffer keeps the picture: only what was drawn again is shown.
    // Every copy costs a round with the window system, about as much as
    // presenting a few ten thousand pixels more: rectangles close together go
    // as the one around them.
    MergeClose(f.Shows, kPresentSlack);
    PresentRects(presenter, f.Shows.data(), static_cast<int>(f.Shows.size()));
  } else {
    SDL_RenderPresent(r.Renderer);
    f.BackHoldsPicture = false;
    if (r.ScrambleBack && !r.Software) {
      SDL_RenderSetClipRect(r.Renderer, nullptr);
      SDL_SetRenderDrawColor(r.Renderer, 255, 0, 255, 255);
      SDL_RenderClear(r.Renderer);
      r.DrawColourValid = false;
    }
  }
  ++r.Calls;
  ++f.Presents;
  f.Unpresented = false;
  // Some renderers forget the clip rectangle when they present.
  r.ClipValid = false;
}

bool ReadCanvasPixels(TPicture& out) {
  TRendererState& r = R();
  TFrames& f = F();
  if (!r.Renderer) return false;
  RenderPending();
  if (!r.Software && !f.BackHoldsPicture && f.KeptValid) RestorePicture();
  TPicture pic(r.CanvasWidth, r.CanvasHeight);
  pic.HasAlpha = false;
  const SDL_Rect rect{r.CanvasX, r.CanvasY, r.CanvasWidth, r.CanvasHeight};
  if (SDL_RenderReadPixels(r.Renderer, &rect, SDL_PIXELFORMAT_RGBA32, pic.Rgba.data(),
                           r.CanvasWidth * 4) != 0)
    return false;
  for (size_t i = 3; i < pic.Rgba.size(); i += 4) pic.Rgba[i] = 255;
  out = std::move(pic);
  return true;
}

void SetFrameCapture(bool on) {
  R().Capture = on;
}
const TPicture& LastPresentedFrame() {
  return R().LastFrame;
}

uint64_t RendererCallCount() {
  return R().Calls;
}

void SetDrawBatching(bool on) {
  RenderPending();
  if (R().Batching != on) F().ShownValid = false;  // the next frame is drawn whole the new way
  R().Batching = on;
}

void SetFrameReuse(bool on) {
  RenderPending();
  F().Reuse = on;
  F().ShownValid = false;
}

void SetPartialPresent(bool on) {
  RenderPending();
  if (R().PartialPresent != on) F().ShownValid = false;
  R().PartialPresent = on;
}

void SetBackBufferScrambling(bool on) {
  R().ScrambleBack = on;
}

bool ReadShownPixels(TPicture& out) {
  TRendererState& r = R();
  if (!r.Renderer) return false;
  TPicture pic(r.CanvasWidth, r.CanvasHeight);
  pic.HasAlpha = false;
  if (!ReadWindowPixels(NativeWindow(CanvasWindow(r.Canvas)),
                        SDL_Rect{r.CanvasX, r.CanvasY, r.CanvasWidth, r.CanvasHeight},
                        pic.Rgba.data()))
    return false;
  out = std::move(pic);
  return true;
}

uint64_t PresentedFrameCount() {
  return F().Presents;
}
