/*
 * Switches and probes over the drawing layer's shared renderer, frame, present and draw state,
 * each working directly on the objects returned by R(), S(), Frames(), Presents() and Kept(). Most
 * switches first send the draws still pending, so they go out under the old setting, and clear the
 * shown frame's validity so the next frame is drawn whole. Canvas reads also send pending draws
 * first, while reading what the window shows does not.
 */
#include "platform/gui/DrawTesting.h"

#include <SDL2/SDL.h>

#include <utility>

#include "platform/gui/FramePresent.h"
#include "platform/gui/FrameRecording.h"
#include "platform/gui/KeptPicture.h"
#include "platform/gui/PartialPresent.h"
#include "platform/gui/RendererState.h"
#include "platform/gui/SdlVideo.h"
#include "platform/gui/Window.h"

using drawing::Frames;
using drawing::Kept;
using drawing::Presents;
using drawing::R;
using drawing::RenderPending;
using drawing::RestorePicture;
using drawing::S;
using drawing::TRendererState;

std::string RendererName() {
  return R().Name;
}

void RestoreInitialDrawState() {
  // A default state with its view widened to the whole canvas, replacing the 640 by 480 default.
  TDrawState fresh;
  fresh.ViewWidth = R().CanvasWidth;
  fresh.ViewHeight = R().CanvasHeight;
  S() = fresh;
}

bool ReadCanvasPixels(TPicture& out) {
  TRendererState& r = R();
  if (!r.Renderer) return false;
  RenderPending();
  // On an accelerated renderer, a valid kept picture that the back buffer does not hold is put
  // back before reading, so the read sees the whole frame.
  if (!r.Software && !Kept().BackHoldsPicture && Kept().Valid) RestorePicture();
  TPicture pic(r.CanvasWidth, r.CanvasHeight);
  pic.HasAlpha = false;
  const SDL_Rect rect{r.CanvasX, r.CanvasY, r.CanvasWidth, r.CanvasHeight};
  // RGBA32 is four bytes per pixel, hence the pitch of width times four.
  if (SDL_RenderReadPixels(r.Renderer, &rect, SDL_PIXELFORMAT_RGBA32, pic.Rgba.data(),
                           r.CanvasWidth * 4) != 0)
    return false;
  // The canvas has no alpha, so every fourth byte is forced to opaque.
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
  if (R().Batching != on) Frames().ShownValid = false;  // the next frame is drawn whole the new way
  R().Batching = on;
}

void SetFrameReuse(bool on) {
  RenderPending();
  Frames().Reuse = on;
  Frames().ShownValid = false;
}

void SetPartialPresent(bool on) {
  RenderPending();
  if (Presents().PartialPresent != on) Frames().ShownValid = false;
  Presents().PartialPresent = on;
}

void SetBackBufferScrambling(bool on) {
  Presents().ScrambleBack = on;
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
  return Presents().Count;
}
