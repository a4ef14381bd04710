#include "platform/gui/ShadeLayers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gui/RendererState.h"

namespace drawing {

namespace {

constexpr size_t kSmallestCachedShade = 256;
constexpr int kMostShadeLayers = 4;
constexpr int kLargestShadePicture = 2048;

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

// The canvas pixels of the clip rectangle that the fills may cover (empty
// when they cover none of it).
SDL_Rect SeenArea(const std::vector<SDL_FRect>& fills) {
  const TRendererState& r = R();
  float minX = fills[0].x, minY = fills[0].y, maxX = minX, maxY = minY;
  for (const SDL_FRect& f : fills) {
    minX = std::min(minX, f.x), minY = std::min(minY, f.y);
    maxX = std::max(maxX, f.x + f.w), maxY = std::max(maxY, f.y + f.h);
  }
  const int x0 = std::max(static_cast<int>(std::floor(minX)), r.Clip.x);
  const int y0 = std::max(static_cast<int>(std::floor(minY)), r.Clip.y);
  const int x1 = std::min(static_cast<int>(std::ceil(maxX)), r.Clip.x + r.Clip.w);
  const int y1 = std::min(static_cast<int>(std::ceil(maxY)), r.Clip.y + r.Clip.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Draws the fills once into a picture of the area with every rectangle
// adding one to the pixels it covers, so that the renderer itself says which
// pixels they cover and how often, and reads it into `pixels` (RGBA, upside
// down); false when it cannot.
bool CountCover(std::vector<SDL_FRect> fills, const SDL_Rect& area, std::vector<uint8_t>& pixels) {
  TRendererState& r = R();
  const int w = area.w, h = area.h;
  SDL_Texture* counts =
      SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!counts) return false;
  pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  bool read = false;
  if (SDL_SetRenderTarget(r.Renderer, counts) == 0) {
    SDL_SetRenderDrawBlendMode(r.Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r.Renderer, 0, 0, 0, 0);
    SDL_RenderClear(r.Renderer);
    // Upside down: a render target is the other way up from the canvas for
    // the renderer, and a rectangle edge through pixel centres must fall on
    // the same side of them as it does on the canvas.
    const int y1 = area.y + area.h;
    for (SDL_FRect& f : fills)
      f.x -= static_cast<float>(area.x), f.y = static_cast<float>(y1) - f.y - f.h;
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
  return read;
}

// Puts the rows of the picture (w x h, RGBA) the other way up.
void TurnRows(std::vector<uint8_t>& pixels, int w, int h) {
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y) * w * 4,
                     pixels.begin() + static_cast<ptrdiff_t>(y + 1) * w * 4,
                     pixels.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w * 4);
}

// Adds the j-th layer of the counts (`pixels`, of the area's size) to the
// cache: the colour where the batch covers a pixel j times or more, white
// elsewhere. `covered` is scratch.
bool AddLayer(TShadeCache& cache, const std::vector<uint8_t>& pixels, const SDL_Rect& area, int j,
              bool across, std::vector<uint8_t>& covered) {
  TRendererState& r = R();
  const int w = area.w, h = area.h;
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
  l.Where = {area.x + lx0, area.y + ly0, lw, lh};
  l.Strips = LayerStrips(covered, lw, lh, across);
  for (SDL_Rect& strip : l.Strips) strip.x += l.Where.x, strip.y += l.Where.y;
  cache.Layers.push_back(std::move(l));
  SDL_UpdateTexture(tex, nullptr, layer.data(), lw * 4);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_MOD);
  r.Calls += 4;
  return true;
}

// Builds the layers of the rectangles of the batch that are wide (`across`)
// or tall.
bool BuildShadeLayers(TShadeCache& cache, const std::vector<SDL_FRect>& batch, bool across) {
  std::vector<SDL_FRect> fills;
  for (const SDL_FRect& f : batch)
    if ((f.w >= f.h) == across) fills.push_back(f);
  if (fills.empty()) return true;
  const SDL_Rect area = SeenArea(fills);
  if (area.w <= 0 || area.h <= 0) return true;  // nothing of it is seen
  if (area.w > kLargestShadePicture || area.h > kLargestShadePicture) return false;
  std::vector<uint8_t> pixels;
  if (!CountCover(std::move(fills), area, pixels)) return false;
  int most = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) most = std::max(most, int{pixels[i]});
  if (most > kMostShadeLayers) return false;
  TurnRows(pixels, area.w, area.h);  // back the right way up
  std::vector<uint8_t> covered(static_cast<size_t>(area.w) * area.h);
  for (int j = 1; j <= most; ++j)
    if (!AddLayer(cache, pixels, area, j, across, covered)) return false;
  return true;
}

}  // namespace

bool DrawCachedShade(TShadeCache& cache, const std::vector<SDL_FRect>& batch, uint8_t red,
                     uint8_t green, uint8_t blue, SDL_BlendMode blend) {
  TRendererState& r = R();
  // A frame redrawn in part sends only the part of a batch that touches the
  // damaged rectangle; the pictures of the whole batch stay for later.
  if (r.Software || !r.Batching || r.Partial || r.Again || blend != SDL_BLENDMODE_MOD ||
      batch.size() < kSmallestCachedShade)
    return false;
  const bool same =
      cache.Rects.size() == batch.size() && cache.Red == red && cache.Green == green &&
      cache.Blue == blue && SDL_RectEquals(&cache.Clip, &r.Clip) &&
      std::memcmp(cache.Rects.data(), batch.data(), batch.size() * sizeof(SDL_FRect)) == 0;
  if (!same) {
    cache.Release();
    cache.Rects = batch;
    cache.Red = red, cache.Green = green, cache.Blue = blue;
    cache.Clip = r.Clip;
    return false;
  }
  if (cache.Failed) return false;
  if (!cache.Built) {
    if (!BuildShadeLayers(cache, batch, true) || !BuildShadeLayers(cache, batch, false)) {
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

}  // namespace drawing
