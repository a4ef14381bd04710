// The 2D drawing layer: images, filled rectangles and text on the canvas,
// all through one global drawing state, and presentation of the finished
// frame (without waiting for the vertical retrace).
//
// Placement rules. Positions are canvas pixels (x right, y down), absolute:
// the viewport clips but does not move the origin. An image is drawn with its
// handle point (TImage::HandleX/Y) on the given position; a rectangle and a
// text use the state's handle (SetHandle, (0, 0) unless set), so a text's
// top-left corner lands on the position. The scale multiplies about the
// handle (a negative factor mirrors), then the rotation, in degrees and
// positive clockwise on the screen, turns about it: the point at offset
// (px, py) from the handle lands at
//   (x + cos(a)*sx*px - sin(a)*sy*py,  y + sin(a)*sx*px + cos(a)*sy*py).
// Rectangles accept negative widths and heights (they reach left or up).
// Filtered images are sampled linearly, others by the nearest texel.
//
// Every operation works without a renderer too: it is then only recorded
// (DrawCallRecorder), so drawing code can be tested without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "platform/gui/Font.h"

struct TCanvas;

enum : uint8_t {
  BLEND_SOLID = 0,  // the source replaces the destination
  BLEND_ALPHA = 1,  // source weighted by its alpha over the destination
  BLEND_LIGHT = 2,  // additive: source colour weighted by its alpha added to the destination
  BLEND_SHADE = 3,  // multiplicative: the destination multiplied by the source colour
};

struct TDrawState {
  uint8_t Red = 255, Green = 255, Blue = 255;
  float Alpha = 1.0f;
  uint8_t Blend = BLEND_ALPHA;
  float Rotation = 0.0f;  // degrees, clockwise
  float ScaleX = 1.0f, ScaleY = 1.0f;
  float HandleX = 0.0f, HandleY = 0.0f;  // of rectangles and text
  int ViewX = 0, ViewY = 0, ViewWidth = 640, ViewHeight = 480;
  uint8_t ClsRed = 0, ClsGreen = 0, ClsBlue = 0;
  FontRef Font;
};

// Makes the canvas the drawing target: creates the renderer with a back
// buffer (hardware accelerated when the system offers it, else the software
// renderer; always the software renderer in the headless mode). False with
// the reason in `error` when no renderer can be created.
bool InitDrawing(TCanvas* canvas, std::string* error = nullptr);
// Releases the renderer and every texture made from images and fonts; the
// images themselves stay valid and are uploaded again when next drawn.
void ShutdownDrawing();
std::string RendererName();  // for the debug log
// Puts every field of the drawing state back to its initial value: colour,
// alpha, blend, rotation, scale, handle, the view of the whole canvas, the
// clear colour and no font (tests; the editor resets only what it changes).
void RestoreInitialDrawState();

const TDrawState& DrawState();
void SetColor(uint8_t red, uint8_t green, uint8_t blue);
void SetAlpha(float alpha);
void SetBlend(uint8_t mode);
void SetRotation(float degrees);
void SetScale(float x, float y);
void SetHandle(float x, float y);
void SetViewport(int x, int y, int width, int height);
void SetClsColor(uint8_t red, uint8_t green, uint8_t blue);
void SetImageFont(const FontRef& font);
const FontRef& GetImageFont();

// Clears the whole canvas to the clear colour (the viewport does not limit it).
void Cls();
// Draws frame `frame` of the image. A null image or a frame out of range draws nothing.
void DrawImage(const ImageRef& image, float x, float y, int frame = 0);
void DrawRect(float x, float y, float width, float height);
// Draws the text in the current font; nothing without a font.
void DrawText(std::u16string_view text, float x, float y);
// Text size in the current font (0 without a font); the height is the font's
// line height whatever the text.
int TextWidth(std::u16string_view text);
int TextHeight(std::u16string_view text);

// Presents the finished frame without waiting for the vertical retrace.
//
// The draws of a frame go to the renderer when it is presented or read
// (ReadCanvasPixels), with the pixels of their images as they are then. A
// frame that begins with Cls and draws just what the picture on the screen
// was drawn with (every draw, its state and its image's Revision alike) is
// not drawn again, and nothing is presented; one that differs in some draws
// is drawn again only in the rectangles those draws touch, in this frame or
// in the one shown, and the rest of the picture is kept. Every pixel ends as
// it would if the whole frame were drawn. After the window lost its picture
// (exposed, resized, focus changed) the next frame is drawn whole.
void Flip();

// Off, every frame is drawn whole and presented (to compare the two); on by
// default.
void SetFrameReuse(bool on);
// Where the renderer can present part of a back buffer that keeps its pixels
// (OpenGL under X11 with GLX_MESA_copy_sub_buffer), only the rectangles drawn
// again are presented; elsewhere, and with this off, whole frames are
// presented and the picture is kept in a texture. On by default.
void SetPartialPresent(bool on);
// Tests: while on, every frame presented whole leaves the back buffer of an
// accelerated renderer filled with a colour of its own, as a renderer whose
// back buffer is undefined after a present may leave it, so that a picture
// wrongly taken to be kept there shows. Off by default.
void SetBackBufferScrambling(bool on);
// What the window shows of the canvas, read from the window system (X11), as
// a picture of the canvas's size; false where it cannot be read. For tests.
bool ReadShownPixels(TPicture& out);
// The number of frames presented so far, for tests and benchmarks.
uint64_t PresentedFrameCount();

// The number of calls the drawing layer has made to the renderer so far
// (drawing, clipping, texture state and presentation), for benchmarks.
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

enum class DrawOp : uint8_t { Cls, Image, Rect, Text, Flip };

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
