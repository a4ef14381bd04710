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
// (DrawCallRecorder, DrawTesting.h), so drawing code can be tested without a
// window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "platform/gui/DrawState.h"
#include "platform/gui/Font.h"

struct TCanvas;

// Makes the canvas the drawing target: creates the renderer with a back
// buffer (hardware accelerated when the system offers it, else the software
// renderer; always the software renderer in the headless mode). False with
// the reason in `error` when no renderer can be created.
bool InitDrawing(TCanvas* canvas, std::string* error = nullptr);
// Releases the renderer and every texture made from images and fonts; the
// images themselves stay valid and are uploaded again when next drawn.
void ShutdownDrawing();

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
