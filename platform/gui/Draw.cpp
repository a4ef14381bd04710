#include "platform/gui/Draw.h"

#include <SDL2/SDL.h>

#include <string>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/gui/DrawBatch.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/FrameDraws.h"
#include "platform/gui/FramePresent.h"
#include "platform/gui/FrameRecording.h"
#include "platform/gui/PartialPresent.h"
#include "platform/gui/RendererState.h"
#include "platform/gui/SdlVideo.h"
#include "platform/gui/TextureAtlas.h"
#include "platform/gui/Window.h"

using drawing::AddQuad;
using drawing::ClippedBox;
using drawing::DrawsNothing;
using drawing::Frames;
using drawing::NewDraw;
using drawing::Presents;
using drawing::R;
using drawing::S;
using drawing::SameRectState;
using drawing::ScissorSensitive;
using drawing::TExtent;
using drawing::TFrameDraw;
using drawing::TRendererState;
using drawing::TRunRect;

void RecordDrawCall(TDrawCall call);

namespace {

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

DrawCallRecorder*& ActiveRecorder() {
  static DrawCallRecorder* recorder = nullptr;
  return recorder;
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
  if (!r.Software) Presents().Presenter = OpenPartialPresent(window, renderer);
  if (!r.Software) KeepFrameMemory();
  r.Renderer = renderer;
  r.Canvas = canvas;
  CanvasRect(canvas, r.CanvasX, r.CanvasY, r.CanvasWidth, r.CanvasHeight);
  r.ClipValid = false;
  r.DrawColourValid = false;
  drawing::DropWaitingDraws();
  drawing::ForgetFrames();
  S().ViewX = S().ViewY = 0;
  S().ViewWidth = r.CanvasWidth;
  S().ViewHeight = r.CanvasHeight;
  return true;
}

void ShutdownDrawing() {
  TRendererState& r = R();
  if (!r.Renderer) return;
  drawing::DropWaitingDraws();  // never drawn: the canvas goes away
  drawing::ForgetFrames();
  ClosePartialPresent(Presents().Presenter);
  Presents().Presenter = nullptr;
  ++r.Generation;
  SDL_DestroyRenderer(r.Renderer);
  r.Renderer = nullptr;
  r.Canvas = nullptr;
  r.ClipValid = false;
  r.DrawColourValid = false;
  drawing::ForgetAtlas();        // its textures went with the renderer
  drawing::ForgetShadeLayers();  // its textures too
  r.LastFrame = TPicture();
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
  // Blended by its alpha, a wholly transparent texel leaves its pixel as it
  // is, so a turned draw (a gear's corners sweep far beyond its rim) reaches
  // only as far as the texels that are not (on accelerated renderers, whose
  // samples read no further than the texels next to them; unturned draws
  // gain too little to look).
  const uint8_t blend = S().Blend;
  if (!R().Software && S().Rotation != 0.0f && (blend == BLEND_ALPHA || blend == BLEND_LIGHT)) {
    const drawing::TSeenTexels seen = drawing::SeenTexels(*image, frame);
    if (seen.Known) d.Box = SeenBox(seen, d.Box, x, y);
  }
}

namespace {

// Adds the rectangle to the run that the draw is or becomes.
void AddToRun(TFrameDraw& run, const TRunRect& rect) {
  if (run.Run.empty()) run.Run.push_back({run.X, run.Y, run.Width, run.Height, run.Box});
  run.Run.push_back(rect);
  SDL_UnionRect(&run.Box, &rect.Box, &run.Box);  // an empty box adds nothing
}

}  // namespace

void DrawRect(float x, float y, float width, float height) {
  Record(DrawOp::Rect, x, y, width, height);
  if (!R().Renderer) return;
  TRunRect rect{x, y, width, height, SDL_Rect{0, 0, 0, 0}};
  if (width != 0 && height != 0 && !DrawsNothing()) {
    TExtent e;
    const float hx = S().HandleX, hy = S().HandleY;
    AddQuad(e, -hx, -hy, width - hx, height - hy, x, y);
    rect.Box = ClippedBox(e);
  }
  std::vector<TFrameDraw>& pending = Frames().Pending;
  if (!pending.empty() && pending.back().Op == DrawOp::Rect &&
      SameRectState(pending.back().State, S())) {
    AddToRun(pending.back(), rect);
    return;
  }
  TFrameDraw& d = NewDraw(DrawOp::Rect, x, y);
  d.Width = width, d.Height = height;
  d.Box = rect.Box;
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
  if (!r.Renderer) return;
  drawing::RenderPending();
  Frames().Rendered = false;
  // A frame that drew nothing new leaves the presented picture on the screen.
  if (!Presents().Unpresented) {
    if (r.Capture && r.LastFrame.Empty()) ReadCanvasPixels(r.LastFrame);
    return;
  }
  if (r.Capture) ReadCanvasPixels(r.LastFrame);
  drawing::PresentFrame();
}
