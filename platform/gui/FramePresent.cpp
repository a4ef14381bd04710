#include "platform/gui/FramePresent.h"

#include "platform/gui/DamageTiles.h"
#include "platform/gui/KeptPicture.h"
#include "platform/gui/PartialPresent.h"
#include "platform/gui/RendererState.h"

namespace drawing {

namespace {

constexpr long kPresentSlack = 128 * 128;  // pixels

}  // namespace

TPartialPresent* Presenter() {
  return Presents().PartialPresent ? Presents().Presenter : nullptr;
}

void ShowWhole() {
  TPresents& p = Presents();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(R().Renderer, &w, &h);
  p.Shows.assign(1, SDL_Rect{0, 0, w, h});
  p.Unpresented = true;
}

void ShowAgain(const std::vector<SDL_Rect>& rects) {
  TPresents& p = Presents();
  const TRendererState& r = R();
  if (!p.Unpresented) p.Shows.clear();
  for (const SDL_Rect& rect : rects)
    p.Shows.push_back({rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h});
  p.Unpresented = true;
}

void PresentFrame() {
  TRendererState& r = R();
  TPresents& p = Presents();
  if (TPartialPresent* presenter = Presenter()) {
    // The back buffer keeps the picture: only what was drawn again is shown.
    // Every copy costs a round with the window system, about as much as
    // presenting a few ten thousand pixels more: rectangles close together go
    // as the one around them.
    MergeClose(p.Shows, kPresentSlack);
    PresentRects(presenter, p.Shows.data(), static_cast<int>(p.Shows.size()));
  } else {
    SDL_RenderPresent(r.Renderer);
    Kept().BackHoldsPicture = false;
    if (p.ScrambleBack && !r.Software) {
      SDL_RenderSetClipRect(r.Renderer, nullptr);
      SDL_SetRenderDrawColor(r.Renderer, 255, 0, 255, 255);
      SDL_RenderClear(r.Renderer);
      r.DrawColourValid = false;
    }
  }
  ++r.Calls;
  ++p.Count;
  p.Unpresented = false;
  // Some renderers forget the clip rectangle when they present.
  r.ClipValid = false;
}

}  // namespace drawing
