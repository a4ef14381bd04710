// The drawing layer's switches and probes for tests and benchmarks: turning
// frame reuse, partial presents and batching off to compare, reading back
// what was drawn and shown, counting presents and renderer calls, and
// recording the drawing operations. The program itself includes Draw.h only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "platform/gui/DrawState.h"
#include "platform/gui/Font.h"

std::string RendererName();
// Puts every field of the drawing state back to its initial value: colour,
// alpha, blend, rotation, scale, handle, the view of the whole canvas, the
// clear colour and no font (the editor resets only what it changes).
void RestoreInitialDrawState();

// Off, every frame is drawn whole and presented (to compare the two); on by
// default.
void SetFrameReuse(bool on);
// Where the renderer can present part of a back buffer that keeps its pixels
// (OpenGL under X11 with GLX_MESA_copy_sub_buffer), only the rectangles drawn
// again are presented; elsewhere, and with this off, whole frames are
// presented and the picture is kept in a texture. On by default.
void SetPartialPresent(bool on);
// While on, every frame presented whole leaves the back buffer of an
// accelerated renderer filled with a colour of its own, as a renderer whose
// back buffer is undefined after a present may leave it, so that a picture
// wrongly taken to be kept there shows. Off by default.
void SetBackBufferScrambling(bool on);
// What the window shows of the canvas, read from the window system (X11), as
// a picture of the canvas's size; false where it cannot be read.
bool ReadShownPixels(TPicture& out);
// The number of frames presented so far.
uint64_t PresentedFrameCount();

// The number of calls the drawing layer has made to the renderer so far
// (drawing, clipping, texture state and presentation).
uint64_t RendererCallCount();

// On an accelerated renderer the drawing layer may send draws that touch
// different pixels in another order, and draw a large batch of shade
// rectangles seen unchanged in the frame before from pictures of it; every
// pixel ends as it would without. Off, each draw goes out as it comes
// (to compare the two). On by default.
void SetDrawBatching(bool on);

// The canvas's back buffer as it is now (before Flip), as a picture of the
// canvas's size. False without a renderer.
bool ReadCanvasPixels(TPicture& out);
// While on, every Flip keeps a copy of the presented frame.
void SetFrameCapture(bool on);
const TPicture& LastPresentedFrame();

// --- Recording ------------------------------------------------------------------

// One drawing operation with the state in force when it was issued.
struct TDrawCall {
  DrawOp Op = DrawOp::Rect;
  const TImage* Image = nullptr;  // Image
  int Frame = 0;                  // Image
  float X = 0, Y = 0;             // position
  float Width = 0, Height = 0;    // Rect: the size given; Image: the frame size
  std::u16string Text;            // Text
  const TFont* Font = nullptr;    // Text
  TDrawState State;               // colour, alpha, blend, scale, rotation, handle, viewport
};

// While an instance lives, every drawing operation is also recorded in it.
// Recorders nest; the innermost one receives the calls.
class DrawCallRecorder {
 public:
  DrawCallRecorder();
  ~DrawCallRecorder();
  DrawCallRecorder(const DrawCallRecorder&) = delete;
  DrawCallRecorder& operator=(const DrawCallRecorder&) = delete;

  const std::vector<TDrawCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  friend void RecordDrawCall(TDrawCall call);
  std::vector<TDrawCall> calls_;
  DrawCallRecorder* outer_;
};
