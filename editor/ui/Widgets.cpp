/*
 * Draws the editor's widget shapes from image pieces: panels and borders built from corner cells,
 * stretched edge strips and filled rectangles, plus group boxes, pulsing highlight colours and
 * centred text. A filter maps UTF-16 codes to the drawable set or to 0. Every shape works through
 * the drawing layer's shared state (colour, alpha, scale, rotation, handle). Each stretched or
 * turned piece sets its scale and rotation just before it is drawn, which is why DrawPanel and
 * DrawBorder reset scale and rotation and set white after drawing. Pulse colours follow the clocks
 * in Clocks, so a style changes colour from tick to tick without its caller keeping state.
 */
#include "editor/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "editor/core/EditorState.h"
#include "editor/ui/EditorImages.h"
#include "platform/gui/Draw.h"

namespace {

// Degrees to radians in float, for SinDeg and CosDeg; SinDegrees uses the double constant for the
// pulse colours.
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// Positions and sizes are computed in 32-bit integers and handed to the
// drawing layer as floats.
inline float F(int32_t v) {
  return static_cast<float>(v);
}

// frame picks a cell of a multi-cell image, as DrawCorners does with cells 0 to 3.
void Image(const ImageRef& image, int32_t x, int32_t y, int frame = 0) {
  DrawImage(image, F(x), F(y), frame);
}

void Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
  DrawRect(F(x), F(y), F(w), F(h));
}

void Scale(int32_t sx, int32_t sy) {
  SetScale(F(sx), F(sy));
}

// The three-piece button bodies: a cap, the cap mirrored at the right end
// and the one-pixel middle stretched between them.
void ButtonBody(const ImageRef& cap, const ImageRef& middle, int32_t c, int32_t x, int32_t y,
                int32_t w) {
  // Example with c 16 and w 128: the cap at x, the cap flipped by scale -1 at the right end x +
  // 128, and the middle stretched to 96 pixels (128 minus both caps) from x + 16. The scale is
  // left set; DrawBorder resets it afterwards.
  Image(cap, x, y);
  Scale(-1, 1);
  Image(cap, x + w, y);
  Scale(w - 2 * c, 1);
  Image(middle, x + c, y);
}

uint8_t PulseComponent(double value) {
  // Truncated toward zero and kept within the colour range: a formula that
  // reaches above 255 gives full intensity, not a wrapped dark value.
  const double t = std::trunc(value);
  return static_cast<uint8_t>(std::clamp(t, 0.0, 255.0));
}

double SinDegrees(double degrees) {
  return std::sin(degrees * 3.14159265358979323846 / 180.0);
}

}  // namespace

float SinDeg(float degrees) {
  return std::sin(degrees * kDegrees);
}

float CosDeg(float degrees) {
  return std::cos(degrees * kDegrees);
}

void White() {
  SetColor(255, 255, 255);
}

// angle and factor are passed as 0; only PulseStyle::Alpha reads them.
void ColorOrPulse(bool lit, PulseStyle pulse, uint8_t red, uint8_t green, uint8_t blue) {
  if (lit) {
    SetPulseColor(pulse, 0.0f, 0.0f);
  } else {
    SetColor(red, green, blue);
  }
}

void ResetScaleRotation() {
  SetScale(1.0f, 1.0f);
  SetRotation(0.0f);
}

void ResetDrawState() {
  ResetScaleRotation();
  White();
  SetAlpha(1.0f);
}

void DrawCorners(const ImageRef& image, int32_t x, uint16_t y, uint16_t width, uint16_t height,
                 uint8_t cell) {
  // Cells 0 to 3 of the image go to the upper left, upper right, lower left and lower right. Width
  // 100 and cell 8 put the right corners at x + 92.
  const int32_t w = width, h = height, c = cell, yy = y;
  Image(image, x, yy, 0);
  Image(image, x + w - c, yy, 1);
  Image(image, x, yy + h - c, 2);
  Image(image, x + w - c, yy + h - c, 3);
}

namespace {

// A panel's place after centring. Y, W and H come from 16-bit values.
struct TPanelBox {
  int32_t X, Y, W, H;
};

void Corners(const ImageRef& image, const TPanelBox& b, int32_t cell) {
  // b.Y, b.W and b.H came from 16-bit values, so narrowing them back for DrawCorners loses
  // nothing.
  DrawCorners(image, b.X, static_cast<uint16_t>(b.Y), static_cast<uint16_t>(b.W),
              static_cast<uint16_t>(b.H), static_cast<uint8_t>(cell));
}

// A panel's drop shadow, `offset` pixels to the lower left, at a quarter
// opacity: `topLeft` (its first cell) at the upper left corner, the lower
// corners (cells 2 and 3 of `corners`), and `strip` stretched up the left side
// (`leftLength` long) and along the bottom.
void DropShadow(const TPanelBox& b, int32_t offset, const ImageRef& topLeft,
                const ImageRef& corners, const ImageRef& strip, int32_t leftLength) {
  const auto [x, y, w, h] = b;
  const int32_t d = offset;
  SetAlpha(0.25f);
  Image(topLeft, x - d, y + d, 0);
  Image(corners, x - d, y + h - 16 + d, 2);
  Image(corners, x + w - 16 - d, y + h - 16 + d, 3);
  // The strip, turned a quarter, runs up the left side from above the lower left corner, stretched
  // to leftLength.
  SetRotation(-90);
  Scale(leftLength, 1);
  Image(strip, x - d, y + h - 16 + d);
  SetRotation(0);
  // Scale -1 on y flips the same strip for the bottom edge, stretched between the two lower
  // corners.
  Scale(w - 32, -1);
  Image(strip, x + 16 - d, y + h + d);
  // Leaves scale, rotation and alpha reset for the frame drawn after the shadow.
  ResetScaleRotation();
  SetAlpha(1.0f);
}

void StageWindowPanel(const TPanelBox& b, bool shadow) {
  const auto [x, y, w, h] = b;
  // The shadow lies 10 pixels to the lower left and is drawn before the frame, so the frame covers
  // its overlap.
  if (shadow)
    DropShadow(b, 10, EditorImg.WindowShadow01Image, EditorImg.WindowShadow01Image,
               EditorImg.WindowShadow01MidImage, h - 32);
  Corners(EditorImg.WindowCreateStageImage, b, 16);
  // Edges are stretched between 16-pixel corners, w - 32 across and h - 32 down, and the middle is
  // filled white.
  Scale(w - 32, 1);
  Image(EditorImg.WindowCreateStageTopImage, x + 16, y);
  Image(EditorImg.WindowCreateStageBottomImage, x + 16, y + h - 16);
  Scale(1, h - 32);
  Image(EditorImg.WindowCreateStageLeftImage, x, y + 16);
  Image(EditorImg.WindowCreateStageRightImage, x + w - 16, y + 16);
  White();
  Scale(1, 1);
  Rect(x + 16, y + 16, w - 32, h - 32);
}

void OptionsWindowPanel(const TPanelBox& b, bool shadow) {
  const auto [x, y, w, h] = b;
  // With shadow set, the call draws only the shadow, so the shadow and the frame take two calls.
  if (shadow) {
    DropShadow(b, 8, EditorImg.WindowShadow02EdgeImage, EditorImg.WindowShadow02Image,
               EditorImg.WindowShadow02MidImage, h - 48);
    return;
  }
  // The top edge has five pieces. The stretched fourth piece spans x + 276 to x + w - 12, exactly
  // where the fifth starts, so the top fits any w.
  Image(EditorImg.WindowOptionsTop01Image, x, y);
  Scale(200, 1);
  Image(EditorImg.WindowOptionsTop02Image, x + 26, y);
  Scale(1, 1);
  Image(EditorImg.WindowOptionsTop03Image, x + 226, y);
  Scale(w - 288, 1);
  Image(EditorImg.WindowOptionsTop04Image, x + 276, y);
  Scale(1, 1);
  Image(EditorImg.WindowOptionsTop05Image, x + w - 12, y);
  // One edge image, rotated, gives both lower corners.
  SetRotation(-90);
  Image(EditorImg.WindowOptionsEdgeImage, x, y + h);
  SetRotation(-180);
  Image(EditorImg.WindowOptionsEdgeImage, x + w, y + h);
  SetRotation(0);
  // The sides start at y + 76 and stretch h - 90, ending 14 above the bottom; the right side is
  // the left one mirrored.
  Scale(1, h - 90);
  Image(EditorImg.WindowOptionsSideImage, x, y + 76);
  Scale(-1, h - 90);
  Image(EditorImg.WindowOptionsSideImage, x + w, y + 76);
  // The bottom edge is the side image turned a quarter and stretched w - 28 from x + 14.
  Scale(1, w - 28);
  SetRotation(-90);
  Image(EditorImg.WindowOptionsSideImage, x + 14, y + h);
}

void PlainFramePanel(const TPanelBox& b, bool shadow) {
  const auto [x, y, w, h] = b;
  if (shadow) {
    DropShadow(b, 8, EditorImg.WindowShadow02Image, EditorImg.WindowShadow02Image,
               EditorImg.WindowShadow02MidImage, h - 32);
    return;
  }
  // The four corners come from one edge image turned 0, 90, -90 and -180 degrees. The edges are
  // the side image turned and mirrored with negative scales, each 28 shorter than its side.
  SetRotation(0);
  Image(EditorImg.WindowOptionsEdgeImage, x, y);
  SetRotation(90);
  Image(EditorImg.WindowOptionsEdgeImage, x + w, y);
  SetRotation(-90);
  Image(EditorImg.WindowOptionsEdgeImage, x, y + h);
  SetRotation(-180);
  Image(EditorImg.WindowOptionsEdgeImage, x + w, y + h);
  SetRotation(90);
  Scale(1, -(w - 28));
  Image(EditorImg.WindowOptionsSideImage, x + 14, y);
  Scale(-1, -(w - 28));
  Image(EditorImg.WindowOptionsSideImage, x + 14, y + h);
  SetRotation(0);
  Scale(1, h - 28);
  Image(EditorImg.WindowOptionsSideImage, x, y + 14);
  Scale(-1, h - 28);
  Image(EditorImg.WindowOptionsSideImage, x + w, y + 14);
}

void EditorFramePanel(const TPanelBox& b) {
  const auto [x, y, w, h] = b;
  // Corners and edges sit at fixed offsets. The bottom right piece is placed 154 from the right
  // end, so the bottom edge stretches only w - 170.
  Image(EditorImg.MenuEditorTopLeftImage, x, y);
  Image(EditorImg.MenuEditorTopRightImage, x + w - 32, y);
  Image(EditorImg.MenuEditorBottomLeftImage, x, y + h - 46);
  Image(EditorImg.MenuEditorBottomRightImage, x + w - 154, y + h - 44);
  Scale(w - 48, 1);
  Image(EditorImg.MenuEditorTopImage, x + 16, y);
  Scale(w - 170, 1);
  Image(EditorImg.MenuEditorBottomImage, x + 16, y + h - 42);
  Scale(1, h - 62);
  Image(EditorImg.MenuEditorLeftImage, x, y + 16);
  Scale(1, h - 60);
  Image(EditorImg.MenuEditorRightImage, x + w - 30, y + 16);
}

// The tinted boxes: corners of `corner` cells c pixels wide, the rest filled.
void TintedBoxPanel(const TPanelBox& b, const ImageRef& corners, int32_t c) {
  // Example with c 8, w 100 and h 50: corners in the four 8-pixel cells, a middle column 84 wide
  // and 50 high, and side strips 8 by 34 between the corners.
  const auto [x, y, w, h] = b;
  Corners(corners, b, c);
  Rect(x + c, y, w - 2 * c, h);
  Rect(x, y + c, c, h - 2 * c);
  Rect(x + w - c, y + c, c, h - 2 * c);
}

// l is the label width. The upper left corner and the label shape sit 25 above y and form a tab,
// and the rects fill the tab and the body around the four corners.
void LabelledBoxPanel(const TPanelBox& b, int32_t l, const ImageRef& labelShape) {
  const auto [x, y, w, h] = b;
  Image(EditorImg.Border02Image, x, y - 25, 0);
  Image(EditorImg.Border02Image, x + w - 10, y, 1);
  Image(EditorImg.Border02Image, x, y + h - 10, 2);
  Image(EditorImg.Border02Image, x + w - 10, y + h - 10, 3);
  Image(labelShape, x + l, y - 25);
  Rect(x, y - 15, 10, h + 5);
  Rect(x + 10, y - 25, l - 10, h + 25);
  Rect(x + l, y, w - 10 - l, h);
  Rect(x + w - 10, y + 10, 10, h - 20);
}

void WhiteBoxPanel(const TPanelBox& b) {
  const auto [x, y, w, h] = b;
  // 20-pixel corners, the centre filled white, and the four edges stretched w - 40 and h - 40
  // between the corners.
  Corners(EditorImg.Border10Image, b, 20);
  White();
  Scale(1, 1);
  Rect(x + 20, y + 20, w - 40, h - 40);
  Scale(w - 40, 1);
  Image(EditorImg.Border10TopImage, x + 20, y);
  Image(EditorImg.Border10BottomImage, x + 20, y + h - 20);
  Scale(1, h - 40);
  Image(EditorImg.Border10LeftImage, x, y + 20);
  Image(EditorImg.Border10RightImage, x + w - 20, y + 20);
}

void MessageBoxPanel(const TPanelBox& b) {
  const auto [x, y, w, h] = b;
  // 8-pixel corners and a light grey centre. Two edge images are drawn upright for the left and
  // right sides, then turned 90 degrees and stretched w - 16 for the top and bottom.
  Corners(EditorImg.MessageBoxImage, b, 8);
  SetColor(238, 238, 238);
  Rect(x + 8, y + 8, w - 16, h - 16);
  White();
  Scale(1, h - 16);
  Image(EditorImg.MessageBox01Image, x, y + 8);
  Image(EditorImg.MessageBox02Image, x + w - 8, y + 8);
  Scale(1, w - 16);
  SetRotation(90);
  Image(EditorImg.MessageBox01Image, x + w - 8, y);
  Image(EditorImg.MessageBox02Image, x + w - 8, y + h - 8);
}

}  // namespace

void DrawPanel(PanelStyle style, int32_t x, uint16_t y, uint16_t width, uint16_t height,
               uint8_t centreX, uint8_t centreY, uint8_t shadow, uint8_t red, uint8_t green,
               uint8_t blue, uint8_t labelWidth, const TWidgetImages& images) {
  const int32_t w = width, h = height;
  // centreX makes x an offset from the canvas centre: w 375 at x 0 gives x 133 (320 - 187).
  if (centreX) x = x + 320 - w / 2;
  // Likewise for y around 240: h 175 gives y 153, and the sum is cut to 16 bits.
  if (centreY) y = static_cast<uint16_t>(y + 240 - h / 2);
  const TPanelBox box{x, y, w, h};
  // Each style starts from scale 1, rotation 0 and white, and the same reset afterwards leaves
  // nothing stretched for the next draw.
  ResetScaleRotation();
  White();
  switch (style) {
    case PanelStyle::StageWindow:
      StageWindowPanel(box, shadow != 0);
      break;
    case PanelStyle::OptionsWindow:
      OptionsWindowPanel(box, shadow != 0);
      break;
    case PanelStyle::PlainFrame:
      PlainFramePanel(box, shadow != 0);
      break;
    case PanelStyle::EditorFrame:
      EditorFramePanel(box);
      break;
    case PanelStyle::TintedBox:
      // The tinted styles draw their pieces in the given colour.
      SetColor(red, green, blue);
      TintedBoxPanel(box, EditorImg.Border01Image, 8);
      break;
    case PanelStyle::WideTintedBox:
      SetColor(red, green, blue);
      TintedBoxPanel(box, EditorImg.Border02Image, 10);
      break;
    case PanelStyle::LabelledBox:
      SetColor(red, green, blue);
      LabelledBoxPanel(box, labelWidth, images.LabelShape);
      break;
    case PanelStyle::WhiteBox:
      WhiteBoxPanel(box);
      break;
    case PanelStyle::MessageBox:
      MessageBoxPanel(box);
      break;
    // Any other style draws nothing.
    default:
      break;
  }
  ResetScaleRotation();
  White();
}

void DrawBorder(BorderStyle style, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                uint8_t centreX, uint8_t centreY, uint8_t highlight, const TWidgetImages& images) {
  const int32_t w = width, h = height;
  // Unlike DrawPanel, centring here treats x and y as the centre itself: width 136 at x 320 starts
  // at 252.
  if (centreX) x = static_cast<uint16_t>(x - w / 2);
  if (centreY) y = static_cast<uint16_t>(y - h / 2);
  const int32_t xx = x, yy = y;
  switch (style) {
    case BorderStyle::Selection:
      DrawCorners(EditorImg.Selection01Image, xx, y, width, height, 8);
      // Selection edges are 4 pixels thick between 8-pixel corners. highlight 1 adds arrows at
      // mid-height on both sides, the right one mirrored.
      Rect(xx, yy + 8, 4, h - 16);
      Rect(xx + w - 4, yy + 8, 4, h - 16);
      Rect(xx + 8, yy, w - 16, 4);
      Rect(xx + 8, yy + h - 4, w - 16, 4);
      if (highlight == 1) {
        Image(EditorImg.Selection01ArrowImage, xx, yy + h / 2);
        Scale(-1, 1);
        Image(EditorImg.Selection01ArrowImage, xx + w, yy + h / 2);
      }
      break;
    case BorderStyle::RoundedBox:
      DrawCorners(EditorImg.Border01Image, xx, y, width, height, 8);
      Rect(xx + 8, yy, w - 16, h);
      Rect(xx, yy + 8, 8, h - 16);
      Rect(xx + w - 8, yy + 8, 8, h - 16);
      break;
    case BorderStyle::MessageButton:
      ButtonBody(EditorImg.MessageBoxButton01Image, EditorImg.MessageBoxButton01MidImage, 16, xx,
                 yy, w);
      break;
    case BorderStyle::MessageButtonWide:
      ButtonBody(EditorImg.MessageBoxButton02Image, EditorImg.MessageBoxButton02MidImage, 20, xx,
                 yy, w);
      break;
    case BorderStyle::CreateButton:
      ResetScaleRotation();
      ButtonBody(images.ButtonCreate, images.ButtonCreateMid, 16, xx, yy, w);
      break;
    case BorderStyle::ApplyButton:
      ResetScaleRotation();
      ButtonBody(images.ButtonOptApply, images.ButtonOptApplyMid, 16, xx, yy, w);
      break;
    case BorderStyle::TextField:
      ResetScaleRotation();
      // One corner image, mirrored by the four sign combinations of scale, gives all four corners.
      Image(images.Border03, xx, yy);
      Scale(-1, 1);
      Image(images.Border03, xx + w, yy);
      Scale(1, -1);
      Image(images.Border03, xx, yy + h);
      Scale(-1, -1);
      Image(images.Border03, xx + w, yy + h);
      Scale(1, 1);
      Rect(xx + 10, yy, w - 20, h);
      Rect(xx, yy + 10, 10, h - 20);
      Rect(xx + w - 10, yy + 10, 10, h - 20);
      // A 2-pixel black outline runs along the four edges between the corners.
      SetColor(0, 0, 0);
      Rect(xx + 10, yy, w - 20, 2);
      Rect(xx + 10, yy + h - 2, w - 20, 2);
      Rect(xx, yy + 10, 2, h - 20);
      Rect(xx + w - 2, yy + 10, 2, h - 20);
      // highlight 1 adds a bevel along the inner top edge: two end cells and a middle stretched w
      // - 28.
      if (highlight == 1) {
        White();
        Image(images.Border03Bevel, xx + 2, yy + 2, 0);
        Image(images.Border03Bevel, xx + w - 14, yy + 2, 1);
        Scale(w - 28, 1);
        Image(images.Border03BevelM, xx + 14, yy + 2);
      }
      break;
    default:
      break;
  }
  ResetScaleRotation();
  White();
}

void DrawGroupBox(std::u16string_view title, uint16_t x, uint16_t y, uint16_t width,
                  uint16_t height) {
  const int32_t xx = x, yy = y, w = width, h = height;
  SetColor(148, 148, 148);
  SetImageFont(FontArial14);
  DrawCorners(EditorImg.MiscHelpBorderImage, xx, y, width, height, 12);
  // The font is set before TextWidth so that the gap is measured in the title's font. The top line
  // stops at x + 22 and resumes at x + 30 plus the title width, e.g. x + 110 for an 80-pixel
  // title.
  const int32_t titleEnd = xx + 30 + TextWidth(title);
  Rect(xx + 12, yy, 10, 3);
  Rect(titleEnd, yy, (xx + w - 12) - titleEnd, 3);
  Rect(xx, yy + 12, 3, h - 24);
  Rect(xx + w - 3, yy + 12, 3, h - 24);
  Rect(xx + 12, yy + h - 3, w - 24, 3);
  SetColor(48, 48, 48);
  // The title sits at x + 26, 7 above the top line, inside the gap.
  DrawText(title, F(xx + 26), F(yy - 7));
}

void SetPulseColor(PulseStyle style, float angle, float factor) {
  double phase;
  // The phase comes from one of three clocks: PulseAngle for the zoom, edit and invalid styles,
  // PulseAngleFast for the two corner styles, and PulsePhase for the rest.
  switch (style) {
    case PulseStyle::ZoomButton:
    case PulseStyle::EditButton:
    case PulseStyle::InvalidCross:
    case PulseStyle::InvalidPlacement:
      phase = Clocks.PulseAngle;
      break;
    case PulseStyle::HeldCorners:
    case PulseStyle::HoverCorners:
      phase = Clocks.PulseAngleFast;
      break;
    case PulseStyle::Alpha:
      // Alpha style: opacity is (sin(angle) + 1) times factor, from 0 to 2 times factor; the
      // colour is not touched.
      SetAlpha(static_cast<float>((SinDegrees(angle) + 1.0) * factor));
      return;
    default:
      phase = Clocks.PulsePhase;
      break;
  }
  // s runs from 0 to 2, so each formula swings by twice its coefficient. Selection's green goes
  // from 180 to 230, and EditButton's red from 210 to 300, which PulseComponent holds at 255.
  const double s = SinDegrees(phase) + 1.0;
  double r, g, b;
  switch (style) {
    case PulseStyle::Selection:
      r = 25, g = 180 + 25 * s, b = 10;
      break;
    case PulseStyle::ShelfEntry:
      r = 80 + 10 * s, g = 100 + 30 * s, b = 220 + 10 * s;
      break;
    case PulseStyle::BackButton:
      r = 140 + 50 * s, g = 140 + 40 * s, b = 140 - 50 * s;
      break;
    case PulseStyle::ToolButton:
      r = 255, g = 40 + 30 * s, b = 60 + 20 * s;
      break;
    case PulseStyle::ZoomButton:
      r = 220 + 10 * s, g = 200 - 30 * s, b = 75;
      break;
    case PulseStyle::EditButton:
      r = 210 + 45 * s, g = 50 + 30 * s, b = 50 + 30 * s;
      break;
    case PulseStyle::MoveArrows:
      r = g = b = 255 - 10 * s;
      break;
    case PulseStyle::InvalidCross:
      r = 255 - 10 * s, g = 30 * s, b = 30 * s;
      break;
    case PulseStyle::InvalidPlacement:
      r = 255 - 30 * s, g = 10 * s, b = 10 * s;
      break;
    case PulseStyle::ConfirmButton:
      r = 255, g = 25 + 60 * s, b = 25 + 60 * s;
      break;
    case PulseStyle::BlueButton:
      r = 80 + 20 * s, g = 100 + 20 * s, b = 245;
      break;
    case PulseStyle::PreviewOn:
      r = 25 + 40 * s, g = 180 + 10 * s, b = 25 + 40 * s;
      break;
    case PulseStyle::PreviewOff:
      r = 240 + 5 * s, g = 50 + 40 * s, b = 50 + 40 * s;
      break;
    case PulseStyle::PreviewLoad:
      r = 232 + 8 * s, g = 220 + 12 * s, b = 25 + 50 * s;
      break;
    case PulseStyle::HeldCorners:
      r = 200 - 50 * s, g = 200 - 60 * s, b = 140 + 50 * s;
      break;
    case PulseStyle::HoverCorners:
      r = 200 + 10 * s, g = 200 - 40 * s, b = 60;
      break;
    default:
      // A style with no formula leaves the colour unchanged.
      return;
  }
  SetColor(PulseComponent(r), PulseComponent(g), PulseComponent(b));
}

void DrawTextEx(std::u16string_view text, uint16_t x, float y, uint8_t flags) {
  const float handleX = DrawState().HandleX, handleY = DrawState().HandleY;
  // Flag 1 moves the handle to the text's centre, using the height of W, so x and y mark the
  // middle of the text. The previous handle is restored after drawing.
  if (flags & 1) SetHandle(F(TextWidth(text) / 2), F(TextHeight(u"W") / 2));
  DrawText(text, F(x), y);
  SetHandle(handleX, handleY);
}

// Maps a UTF-16 code to one the text can hold, or to 0 to reject it. Controls and 127 to 159 are
// rejected, printable ASCII and 192 to 254 pass, and a listed few are kept or mapped to ASCII.
uint16_t FilterTextChar(uint16_t code) {
  if (code < 32) return 0;
  if (code <= 126) return code;
  if (code <= 159) return 0;
  // 255 lies outside this range and is not listed below, so it returns 0.
  if (code >= 192 && code <= 254) return code;
  switch (code) {
    // No-break space becomes a space, typographic quotes become straight ones, and guillemets
    // become < and >.
    case 0x00A0:
      return 32;
    case 0x00A6:
      return 124;
    case 0x00AD:
      return '-';
    case 0x02DC:
      return '~';
    case 0x2018:
    case 0x2019:
      return '\'';
    case 0x201C:
    case 0x201D:
      return 34;
    case 0x202A:
      return ',';
    case 0x00AB:
    case 0x2039:
      return '<';
    case 0x00BB:
    case 0x203A:
      return '>';
    // These codes are kept as they are.
    case 0x00A1:
    case 0x00A8:
    case 0x00A9:
    case 0x00AA:
    case 0x00AE:
    case 0x00AF:
    case 0x00B2:
    case 0x00B3:
    case 0x00B4:
    case 0x00B7:
    case 0x00B9:
    case 0x00BA:
    case 0x00BF:
    case 0x00A3:
    case 0x00A5:
    case 0x2190:
    case 0x2191:
    case 0x2192:
    case 0x2193:
    case 0x30FB:
      return code;
    default:
      // Every other code is rejected.
      return 0;
  }
}
