/*
 * Keeps a copy of the canvas picture in a texture on accelerated renderers. KeepPicture reads the
 * given rectangles of the back buffer into it, RestorePicture copies the whole texture back under
 * the next frame, and ForgetKeptPicture drops it. Every read goes through one pixel buffer, which
 * is reused from call to call.
 */
#include "platform/gui/KeptPicture.h"

#include "platform/gui/RendererState.h"

namespace drawing {

SDL_Texture* CreateCanvasCopyTexture() {
  const TRendererState& r = R();
  SDL_Texture* texture = SDL_CreateTexture(r.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, r.CanvasWidth, r.CanvasHeight);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

bool CopyBackBuffer(SDL_Texture* texture, const SDL_Rect& rect, std::vector<uint8_t>& scratch) {
  const TRendererState& r = R();
  scratch.resize(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h) * 4);
  const SDL_Rect from{rect.x + r.CanvasX, rect.y + r.CanvasY, rect.w, rect.h};
  return SDL_RenderReadPixels(r.Renderer, &from, SDL_PIXELFORMAT_ARGB8888, scratch.data(),
                              rect.w * 4) == 0 &&
         SDL_UpdateTexture(texture, &rect, scratch.data(), rect.w * 4) == 0;
}

void KeepPicture(const std::vector<SDL_Rect>& rects) {
  TRendererState& r = R();
  TKeptPicture& k = Kept();
  // Nothing is kept on the software renderer, and Valid keeps whatever value it had.
  if (r.Software) return;
  if (!k.Texture) k.Texture = CreateCanvasCopyTexture();
  if (!k.Texture) {
    k.Valid = false;
    return;
  }
  bool ok = true;
  for (const SDL_Rect& rect : rects) {
    // Once one copy fails, the later ones are skipped but still counted, and Valid ends false.
    ok = ok && CopyBackBuffer(k.Texture, rect, k.ReadBack);
    r.Calls += 2;
  }
  k.Valid = ok;
}

void RestorePicture() {
  TRendererState& r = R();
  TKeptPicture& k = Kept();
  const SDL_Rect to{r.CanvasX, r.CanvasY, r.CanvasWidth, r.CanvasHeight};
  SDL_RenderSetClipRect(r.Renderer, &to);
  SDL_RenderCopy(r.Renderer, k.Texture, nullptr, &to);
  r.Calls += 2;
  // The renderer's clip was set to the whole canvas here, so the clip being tracked is marked
  // unknown.
  r.ClipValid = false;
  k.BackHoldsPicture = true;
}

void ForgetKeptPicture() {
  TKeptPicture& k = Kept();
  k.Texture = nullptr;
  k.Valid = k.BackHoldsPicture = false;
}

}  // namespace drawing
