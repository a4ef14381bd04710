// The drawn widgets: windows, panels, frames, button bodies and group boxes
// assembled from small images and filled rectangles, the pulsing colour
// styles, text drawing with optional centring, the draw-state resets and the
// character filter of the stage name and comment fields. They only issue
// drawing operations of the 2D layer and keep no state between calls.
//
// The images are the globals of EditorImages.h and the screens' images the
// caller hands in (TWidgetImages); an image that is not loaded draws nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Image.h"

// Frames 0 to 3 of a 2 x 2 corner image at the four corners of the box.
void DrawCorners(const ImageRef& image, int32_t x, uint16_t y, uint16_t width, uint16_t height,
                 uint8_t cell);

// The screens' own images that some styles draw, handed in by the caller
// (ScreenImages.h gathers them): the label tab of PanelStyle::LabelledBox and
// the button bodies and frame of DrawBorder's styles 20, 21 and 22. A style
// drawn without them leaves those images out.
struct TWidgetImages {
  ImageRef LabelShape;                               // the raised label tab
  ImageRef ButtonCreate, ButtonCreateMid;            // border style 20
  ImageRef Border03, Border03Bevel, Border03BevelM;  // border style 21
  ImageRef ButtonOptApply, ButtonOptApplyMid;        // border style 22
};

// The window and panel styles of DrawPanel, by their numbers.
enum class PanelStyle : uint8_t {
  StageWindow = 1,     // the stage windows' frame, filled white; shadow offset 10
  OptionsWindow = 2,   // the options window's frame with its title band, unfilled
  PlainFrame = 3,      // a frame of 14-pixel corners and 6-pixel sides, unfilled
  EditorFrame = 5,     // the editor's frame, images only
  TintedBox = 10,      // a box in the given colour with 8-pixel round corners
  WideTintedBox = 11,  // the same with 10-pixel corners
  LabelledBox = 12,    // the wide tinted box with a raised label tab on its top-left
  WhiteBox = 20,       // a white box with 20-pixel border images
  MessageBox = 100,    // the message box's panel
};

// One window or panel (any other style value draws nothing). The centre flags
// centre it on the canvas in that axis, the position acting as an offset; the
// shadow flag counts for StageWindow, OptionsWindow and PlainFrame (the last
// two then draw only the shadow); the colour is used by the tinted and
// labelled boxes, the label width by LabelledBox.
void DrawPanel(PanelStyle style, int32_t x, uint16_t y, uint16_t width, uint16_t height,
               uint8_t centreX, uint8_t centreY, uint8_t shadow, uint8_t red, uint8_t green,
               uint8_t blue, uint8_t labelWidth, const TWidgetImages& images = {});

// One frame or button body (styles 1, 2, 10, 11, 20, 21, 22; others draw
// nothing), in the caller's colour. The centre flags make the position the
// box's centre; highlight counts only when it is 1.
void DrawBorder(uint8_t style, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                uint8_t centreX, uint8_t centreY, uint8_t highlight,
                const TWidgetImages& images = {});

// A grey frame with corner pieces and the title set into its top edge, in
// FontArial14. The font and the title colour (48, 48, 48) stay set.
void DrawGroupBox(std::u16string_view title, uint16_t x, uint16_t y, uint16_t width,
                  uint16_t height);

// Sets the drawing colour of a pulsing style (1 to 15, 20, 21; style 10 sets
// the alpha from angle and factor instead); other styles change nothing.
void SetPulseColor(uint8_t style, float angle, float factor);

// Draws a text in the current font, colour, alpha, scale and rotation; with
// bit 0 of the flags set, centred on (x, y).
void DrawTextEx(std::u16string_view text, uint16_t x, float y, uint8_t flags);

// The character to accept for the stage name or comment field for a typed
// code: the code itself, its plain look-alike, or 0 when it is refused.
uint16_t FilterTextChar(uint16_t code);

// Sets the colour of its own, or pulse style `pulse` (angle and factor 0)
// when `lit`.
void ColorOrPulse(bool lit, uint8_t pulse, uint8_t red, uint8_t green, uint8_t blue);

// Sine and cosine of an angle in degrees.
float SinDeg(float degrees);
float CosDeg(float degrees);

void White();               // the drawing colour back to white
void ResetScaleRotation();  // scale (1, 1), rotation 0
void ResetDrawState();      // ResetScaleRotation, colour white, alpha 1
