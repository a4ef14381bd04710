/*
 * Turns a frame's recorded draws into renderer calls. A frame that begins with a clear is compared
 * with the frame shown before: only the damaged rectangles are drawn again over the kept picture,
 * or the whole canvas when the comparison cannot be trusted or costs more. Any other pending draws
 * go on top of what the canvas holds.
 */
#include "platform/gui/FrameRecording.h"

#include "platform/gui/DrawBatch.h"
#include "platform/gui/FrameDamage.h"
#include "platform/gui/FramePresent.h"
#include "platform/gui/KeptPicture.h"
#include "platform/gui/SdlVideo.h"
#include "platform/gui/StillPicture.h"

namespace drawing {

namespace {

// Draws the frame on top of what the canvas holds: draws after a read, or a
// frame that builds on the one before.
void RenderOnTop() {
  const TRendererState& r = R();
  TFrames& f = Frames();
  TKeptPicture& k = Kept();
  if (f.Pending.empty()) return;
  // The first draws of a frame that do not start with a clear cannot be compared, so the shown
  // list is given up; on a hardware renderer the lost picture is put back first.
  if (!f.Rendered) {
    f.ShownValid = false;
    if (!r.Software && !k.BackHoldsPicture && k.Valid) RestorePicture();
  }
  RenderDraws(f.Pending, 0, f.Pending.size(), nullptr);
  if (!f.ShownValid) ForgetStill();
  if (f.ShownValid)
    for (TFrameDraw& d : f.Pending) f.Shown.push_back(std::move(d));
  f.Pending.clear();
  k.Valid = false;
  ShowWhole();
}

}  // namespace

void RenderPending() {
  const TRendererState& r = R();
  TFrames& f = Frames();
  TKeptPicture& k = Kept();
  if (!r.Renderer) return;
  FlushFills();
  FlushCopies();
  const SDL_Rect canvas{0, 0, r.CanvasWidth, r.CanvasHeight};
  if (f.Rendered || f.Pending.empty() || f.Pending.front().Op != DrawOp::Cls) {
    RenderOnTop();
    return;
  }
  // Drawn whole unless frames are reused, the shown list is valid, no canvas picture was lost
  // since, and the picture under the changes can be had.
  bool whole = !f.Reuse || !f.ShownValid || f.LossesSeen != CanvasPictureLosses() ||
               (!r.Software && !k.BackHoldsPicture && !k.Valid);
  if (whole) {
    ForgetStill();
  } else {
    size_t head = 0;
    whole = !DamagedRects(f.Shown, f.Pending, f.Damage, f.Rects, head);
    FollowStill(f.Damage, head, f.Shown.size() == f.Pending.size());
  }
  if (whole) {
    RenderDraws(f.Pending, 0, f.Pending.size(), nullptr);
    k.BackHoldsPicture = true;
    f.Rects.assign(1, canvas);
    ShowWhole();
    if (!f.Reuse)
      k.Valid = false;
    else if (!Presenter())
      KeepPicture(f.Rects);
  } else if (!f.Rects.empty()) {
    if (!r.Software && !k.BackHoldsPicture) RestorePicture();
    RenderAgain(f.Pending, f.Rects, f.Damage);
    ShowAgain(f.Rects);
    if (!Presenter()) KeepPicture(f.Rects);
  }
  // The frame drawn becomes the one the next frame is compared with.
  f.Shown.swap(f.Pending);
  f.Pending.clear();
  f.ShownValid = f.Reuse;
  f.LossesSeen = CanvasPictureLosses();
  f.Rendered = true;
}

void ForgetFrames() {
  TFrames& f = Frames();
  DropStillPicture();
  f.Pending.clear();
  f.Shown.clear();
  f.ShownValid = f.Rendered = false;
  Presents().Unpresented = false;
  f.LossesSeen = CanvasPictureLosses();
  ForgetKeptPicture();
}

}  // namespace drawing
