/*
 * ChangedTiles turns two successive frames into the tile rectangles where they differ.
 * MeasureRestFloor replays a list of such rectangle sets on a bare accelerated window, putting
 * back only those places from a kept picture and presenting them, while the caller's pacer
 * measures the load.
 */
#include "RestFloor.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/DamageTiles.h"
#include "platform/gui/PartialPresent.h"

std::vector<SDL_Rect> ChangedTiles(const TPicture& before, const TPicture& after, int tile) {
  // Counts round up so a partial tile at the right or bottom edge is still covered: width 100 with
  // 16-px tiles gives 7 columns, the last over pixels 96 to 99.
  const int columns = (after.Width + tile - 1) / tile, rows = (after.Height + tile - 1) / tile;
  std::vector<uint8_t> changed(static_cast<size_t>(columns) * rows, 0);
  for (int y = 0; y < after.Height; ++y)
    for (int x = 0; x < after.Width; ++x)
      if (std::memcmp(before.Pixel(x, y), after.Pixel(x, y), 3) != 0)
        changed[static_cast<size_t>(y / tile) * columns + x / tile] = 1;
  std::vector<SDL_Rect> rects;
  JoinTileRuns(
      0, 0, columns, rows,
      [&](int tx, int ty) { return changed[static_cast<size_t>(ty) * columns + tx] != 0; }, rects);
  // JoinTileRuns gives rectangles in tile units; they are scaled to pixels and cut at the
  // picture's edge, so a run at tile column 6 of width 1 becomes x 96, w 4 for a width of 100.
  for (SDL_Rect& r : rects) {
    const int x = r.x * tile, y = r.y * tile;
    r = {x, y, std::min((r.x + r.w) * tile, after.Width) - x,
         std::min((r.y + r.h) * tile, after.Height) - y};
  }
  return rects;
}

namespace {

SDL_Rect Around(const std::vector<SDL_Rect>& rects) {
  SDL_Rect box = rects.empty() ? SDL_Rect{0, 0, 0, 0} : rects[0];
  for (const SDL_Rect& r : rects) SDL_UnionRect(&box, &r, &box);
  return box;
}

}  // namespace

TRestFloor MeasureRestFloor(const TPicture& still, const std::vector<std::vector<SDL_Rect>>& frames,
                            bool each,
                            const std::function<double(const std::function<void()>&)>& paced) {
  TRestFloor result;
  // With nothing to replay, or no picture, both loads stay -1.
  if (frames.empty() || still.Empty()) return result;
  SDL_Window* window = SDL_CreateWindow("rest floor", 0, 0, still.Width, still.Height, 0);
  if (!window) return result;
  SDL_Renderer* ren = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  TPartialPresent* present = ren ? OpenPartialPresent(window, ren) : nullptr;
  SDL_Texture* tex = ren ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888,
                                             SDL_TEXTUREACCESS_STATIC, still.Width, still.Height)
                         : nullptr;
  if (present && tex) {
    SDL_UpdateTexture(tex, nullptr, still.Rgba.data(), still.Width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    // The whole still picture is drawn and presented once, so later frames only need to restore
    // the changed places.
    SDL_RenderCopy(ren, tex, nullptr, nullptr);
    SDL_RenderPresent(ren);
    size_t n = 0;
    auto putBack = [&]() -> const std::vector<SDL_Rect>& {
      // n is shared by both paced runs, so the place-by-place run carries on round the list where
      // the first one stopped.
      const std::vector<SDL_Rect>& rects = frames[n++ % frames.size()];
      for (const SDL_Rect& r : rects) SDL_RenderCopy(ren, tex, &r, &r);
      return rects;
    };
    result.OnePresent = paced([&] {
      const SDL_Rect box = Around(putBack());
      PresentRects(present, &box, 1);
    });
    if (each)
      result.EachPresent = paced([&] {
        const std::vector<SDL_Rect>& rects = putBack();
        PresentRects(present, rects.data(), static_cast<int>(rects.size()));
      });
  }
  if (tex) SDL_DestroyTexture(tex);
  ClosePartialPresent(present);
  if (ren) SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(window);
  return result;
}
