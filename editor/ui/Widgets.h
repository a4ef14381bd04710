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
// the button bodies and frame of BorderStyle::CreateButton, TextField and
// ApplyButton. A style drawn without them leaves those images out.
struct TWidgetImages {
  ImageRef LabelShape;                               // the raised label tab
  ImageRef ButtonCreate, ButtonCreateMid;            // BorderStyle::CreateButton
  ImageRef Border03, Border03Bevel, Border03BevelM;  // BorderStyle::TextField
  ImageRef ButtonOptApply, ButtonOptApplyMid;        // BorderStyle::ApplyButton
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

// The frame and button styles of DrawBorder, by their numbers.
enum class BorderStyle : uint8_t {
  Selection = 1,           // a frame of 4-pixel bars, with side arrows when highlighted
  RoundedBox = 2,          // a filled box with 8-pixel round corners
  MessageButton = 10,      // the message box's button body
  MessageButtonWide = 11,  // the same, hovered: 20-pixel caps
  CreateButton = 20,       // the stage window's confirm and page buttons
  TextField = 21,          // 10-pixel corners and a black edge, the bevel when highlighted
  ApplyButton = 22,        // the options' Apply button
};

// One frame or button body (any other style value draws nothing), in the
// caller's colour. The centre flags make the position the box's centre;
// highlight counts only when it is 1.
void DrawBorder(BorderStyle style, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                uint8_t centreX, uint8_t centreY, uint8_t highlight,
                const TWidgetImages& images = {});

// A grey frame with corner pieces and the title set into its top edge, in
// FontArial14. The font and the title colour (48, 48, 48) stay set.
void DrawGroupBox(std::u16string_view title, uint16_t x, uint16_t y, uint16_t width,
                  uint16_t height);

// The pulsing colour styles of SetPulseColor, by their numbers and named
// after what they light. They pulse with PulsePhase unless said otherwise.
enum class PulseStyle : uint8_t {
  Selection = 1,         // green: the stage window's hover frames
  ShelfEntry = 2,        // blue: the hovered shelf entry
  BackButton = 3,        // grey to gold
  ToolButton = 4,        // light red: the editor's toolbar
  ZoomButton = 5,        // amber, with PulseAngle
  EditButton = 6,        // red, with PulseAngle: the resize and flip buttons
  MoveArrows = 7,        // near white: the held block's arrows
  InvalidCross = 8,      // red, with PulseAngle: the tool hints' cross
  InvalidPlacement = 9,  // red, with PulseAngle: a held block that cannot be placed
  Alpha = 10,            // not a colour: the alpha from angle and factor
  ConfirmButton = 11,    // red
  BlueButton = 12,       // blue: the page button and Apply
  PreviewOn = 13,        // green
  PreviewOff = 14,       // red
  PreviewLoad = 15,      // yellow
  HeldCorners = 20,      // violet, with PulseAngleFast: the held block's corners
  HoverCorners = 21,     // orange, with PulseAngleFast: the hovered block's corners, the cost bar
};

// Sets the drawing colour of a pulsing style (PulseStyle::Alpha sets the
// alpha from angle and factor instead); other style values change nothing.
void SetPulseColor(PulseStyle style, float angle, float factor);

// Draws a text in the current font, colour, alpha, scale and rotation; with
// bit 0 of the flags set, centred on (x, y).
void DrawTextEx(std::u16string_view text, uint16_t x, float y, uint8_t flags);

// The character to accept for the stage name or comment field for a typed
// code: the code itself, its plain look-alike, or 0 when it is refused.
uint16_t FilterTextChar(uint16_t code);

// Sets the colour of its own, or pulse style `pulse` (angle and factor 0)
// when `lit`.
void ColorOrPulse(bool lit, PulseStyle pulse, uint8_t red, uint8_t green, uint8_t blue);

// Sine and cosine of an angle in degrees.
float SinDeg(float degrees);
float CosDeg(float degrees);

void White();               // the drawing colour back to white
void ResetScaleRotation();  // scale (1, 1), rotation 0
void ResetDrawState();      // ResetScaleRotation, colour white, alpha 1
