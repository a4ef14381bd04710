#include "platform/gui/StillPicture.h"

#include <algorithm>

#include "platform/gui/KeptPicture.h"
#include "platform/gui/RendererState.h"

namespace drawing {

namespace {

constexpr int kTile = kDamageTile;
// Fewer draws below the first change of a tile are not worth keeping, unless
// they cover the rectangle this many times over (a backdrop and large
// pictures under a small change): putting the rectangle back costs one cover.
constexpr uint32_t kSmallestStill = 64;
constexpr long kStillCovers = 2;
// Frames in a row that drew a tile again from below its first change before
// it is taken again higher.
constexpr int kStillPatience = 50;

struct TStillPicture {
  SDL_Texture* Texture = nullptr;
  std::vector<uint32_t> Level;
  // Frames in a row that drew a tile again from a level lower than the first
  // draw that changed there.
  std::vector<uint8_t> Patience;
  std::vector<uint32_t> From;    // scratch of RenderAgain
  std::vector<uint8_t> Restore;  // scratch of RenderAgain
  std::vector<uint8_t> ReadBack;
};

TStillPicture& Still() {
  static TStillPicture still;
  return still;
}

// Reads the rectangle of the back buffer into the still picture.
bool KeepStill(const SDL_Rect& rect) {
  TStillPicture& f = Still();
  if (!f.Texture) f.Texture = CreateCanvasCopyTexture();
  if (!f.Texture) return false;
  R().Calls += 2;
  return CopyBackBuffer(f.Texture, rect, f.ReadBack);
}

// Puts the rectangle of the still picture back on the back buffer.
void RestoreStill(const SDL_Rect& rect) {
  TRendererState& r = R();
  const SDL_Rect to{rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h};
  SDL_RenderSetClipRect(r.Renderer, &to);
  SDL_RenderCopy(r.Renderer, Still().Texture, &rect, &to);
  r.Calls += 2;
  r.ClipValid = false;
}

// Whether the draws below `first` are worth keeping in the rectangle (canvas
// pixels): many, or covering it several times over.
bool WorthKeeping(const std::vector<TFrameDraw>& list, const SDL_Rect& rect, uint32_t first) {
  if (first == 0) return false;
  // Counted as draws the way they were given (a run of rectangles as many).
  size_t below = 0;
  for (uint32_t i = 0; i < first && below < kSmallestStill; ++i) below += DrawCount(list[i]);
  if (below >= kSmallestStill) return true;
  const long area = static_cast<long>(rect.w) * rect.h;
  long covered = 0;
  for (uint32_t i = 0; i < first; ++i)
    ForEachBox(list[i], [&](const SDL_Rect& box) {
      SDL_Rect cut;
      if (SDL_IntersectRect(&box, &rect, &cut)) covered += static_cast<long>(cut.w) * cut.h;
    });
  return covered >= kStillCovers * area;
}

// Sets the level of every tile of the rectangle (canvas pixels, on tiles).
void SetStillLevel(const TDamageGrid& grid, const SDL_Rect& rect, uint32_t level) {
  TStillPicture& f = Still();
  const int columns = grid.Columns;
  for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
    for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx) {
      const size_t t =
          static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(tx);
      f.Level[t] = level;
      f.Patience[t] = 0;
    }
}

// Whether the tiles of the rectangle (canvas pixels, on tiles) can be put
// back from the still picture and drawn with the draws from `from` on that
// touch the rectangle: every tile is held, and no draw between `from` and a
// tile's level touches that tile (it would be drawn twice there).
bool StillHolds(const TDamageGrid& grid, const std::vector<TFrameDraw>& list, const SDL_Rect& rect,
                uint32_t& from) {
  TStillPicture& f = Still();
  const int columns = grid.Columns;
  const int tx0 = rect.x / kTile, ty0 = rect.y / kTile;
  const int tx1 = (rect.x + rect.w + kTile - 1) / kTile,
            ty1 = (rect.y + rect.h + kTile - 1) / kTile;
  uint32_t lowest = UINT32_MAX, highest = 0;
  for (int ty = ty0; ty < ty1; ++ty)
    for (int tx = tx0; tx < tx1; ++tx) {
      const uint32_t level =
          f.Level[static_cast<size_t>(ty) * static_cast<size_t>(columns) + static_cast<size_t>(tx)];
      if (level == 0) return false;
      lowest = std::min(lowest, level);
      highest = std::max(highest, level);
    }
  from = lowest;
  // Whether the box of draw i touches a tile of the rectangle above i.
  auto under = [&](const SDL_Rect& box, uint32_t i) {
    if (!Touches(box, rect)) return false;
    const int bx0 = std::max(box.x / kTile, tx0), by0 = std::max(box.y / kTile, ty0);
    const int bx1 = std::min((box.x + box.w - 1) / kTile + 1, tx1);
    const int by1 = std::min((box.y + box.h - 1) / kTile + 1, ty1);
    for (int ty = by0; ty < by1; ++ty)
      for (int tx = bx0; tx < bx1; ++tx)
        if (f.Level[static_cast<size_t>(ty) * static_cast<size_t>(columns) +
                    static_cast<size_t>(tx)] > i)
          return true;
    return false;
  };
  for (uint32_t i = lowest; i < highest; ++i) {
    if (!Touches(list[i].Box, rect)) continue;
    bool twice = false;
    ForEachBox(list[i], [&](const SDL_Rect& box) { twice = twice || under(box, i); });
    if (twice) return false;
  }
  return true;
}

}  // namespace

void ForgetStill() {
  TStillPicture& f = Still();
  f.Level.clear();
  f.Patience.clear();
}

void DropStillPicture() {
  ForgetStill();
  Still().Texture = nullptr;
}

void FollowStill(const TDamageGrid& grid, size_t head, bool paired) {
  TStillPicture& f = Still();
  if (f.Level.empty()) return;
  for (size_t t = 0; t < f.Level.size(); ++t) {
    uint32_t& level = f.Level[t];
    if (level != 0 && (grid.First[t] < level || (!paired && level > head))) level = 0;
  }
}

// Draws the frame again in the rectangles (canvas pixels, on tiles). Where
// the still picture holds a rectangle, it is put back from it and only the
// later draws that touch it are drawn; elsewhere the draws below the first
// change in the rectangle are drawn and kept in the still picture, then the
// others. The draws to keep go first, then all their reads, so that the
// renderer is waited for once.
void RenderAgain(const std::vector<TFrameDraw>& list, const std::vector<SDL_Rect>& rects,
                 const TDamageGrid& grid) {
  TStillPicture& f = Still();
  const size_t tiles = static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows);
  if (f.Level.size() != tiles) {
    f.Level.assign(tiles, 0);
    f.Patience.assign(tiles, 0);
  }
  const uint32_t all = static_cast<uint32_t>(list.size());
  std::vector<uint32_t>& from = f.From;
  std::vector<uint8_t>& restore = f.Restore;
  from.assign(rects.size(), 0);
  restore.assign(rects.size(), 0);
  for (size_t k = 0; k < rects.size(); ++k) {
    const SDL_Rect& rect = rects[k];
    if (StillHolds(grid, list, rect, from[k])) {
      restore[k] = 1;
      continue;
    }
    uint32_t first = all;
    for (int ty = rect.y / kTile; ty < (rect.y + rect.h + kTile - 1) / kTile; ++ty)
      for (int tx = rect.x / kTile; tx < (rect.x + rect.w + kTile - 1) / kTile; ++tx)
        first = std::min(first, grid.At(tx, ty));
    from[k] = WorthKeeping(list, rect, first) ? first : 0;
    if (from[k] != 0) RenderDraws(list, 0, from[k], &rect);
  }
  bool kept = true;
  for (size_t k = 0; k < rects.size(); ++k) {
    if (restore[k]) continue;
    if (from[k] != 0 && kept && KeepStill(rects[k])) {
      SetStillLevel(grid, rects[k], from[k]);
    } else {
      if (from[k] != 0) kept = false;
      SetStillLevel(grid, rects[k], 0);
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
        if (grid.First[t] == kUnchangedTile || grid.First[t] <= f.Level[t]) {
          f.Patience[t] = 0;
        } else if (++f.Patience[t] >= kStillPatience) {
          f.Level[t] = 0;
          f.Patience[t] = 0;
        }
      }
  }
}

}  // namespace drawing
