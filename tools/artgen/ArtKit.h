// Drawing kit of the art generator: a cairo canvas per picture, colours,
// shapes, gradients, text in the installed fonts, a seeded random source and
// the slicing of pieces out of a larger reference drawing.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

struct TPictureSpec;

struct Rgb {
  double R = 1, G = 1, B = 1, A = 1;
};
constexpr Rgb C8(int r, int g, int b, double a = 1.0) {
  return Rgb{r / 255.0, g / 255.0, b / 255.0, a};
}
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double t);  // towards white
Rgb Darker(Rgb c, double t);   // towards black
Rgb WithAlpha(Rgb c, double a);

// One picture being drawn: a cleared ARGB surface of the picture's size.
struct Canvas {
  std::string Name;
  int W = 0, H = 0;
  int CellW = 0, CellH = 0, Cells = 0;
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
};

// A free-standing surface for reference drawings that pieces are cut from.
class Sheet {
 public:
  Sheet(int w, int h);
  ~Sheet();
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;
  cairo_t* Cr() const { return Cr_; }
  cairo_surface_t* Surface() const { return Surface_; }
  int W() const { return W_; }
  int H() const { return H_; }

 private:
  int W_, H_;
  cairo_surface_t* Surface_;
  cairo_t* Cr_;
};

// Copies the rectangle (sx, sy, w, h) of a sheet to (dx, dy) of the canvas,
// replacing what was there.
void Blit(Canvas& dst, const Sheet& src, int sx, int sy, int w, int h, int dx, int dy);

// Sets every pixel (x, y) of the canvas to the sheet's pixel map(x, y):
// for pieces that the editor draws rotated or mirrored.
void CopyMapped(Canvas& dst, const Sheet& src,
                const std::function<std::pair<int, int>(int x, int y)>& map);

// Fills every pixel with colour c at the alpha alphaAt(x + 0.5, y + 0.5)
// (0..1): for soft shadows whose pieces must join exactly.
void FillAlphaField(Canvas& dst, Rgb c, const std::function<double(double x, double y)>& alphaAt);

// Runs draw once per cell with the origin moved to the cell's top-left corner
// and drawing clipped to it.
void ForEachCell(Canvas& c, const std::function<void(int index, cairo_t* cr)>& draw);

// Paths and sources.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Pill(cairo_t* cr, double x, double y, double w, double h);
void SetColor(cairo_t* cr, Rgb c);
using Stops = std::initializer_list<std::pair<double, Rgb>>;
void SourceLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Stops stops);
void SourceVertical(cairo_t* cr, double y0, double y1, Stops stops);
void SourceRadial(cairo_t* cr, double cx, double cy, double r0, double r1, Stops stops);
// A soft round glow: colour c fading out from r0 to r1 around (cx, cy).
void Glow(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb c);
// A soft drop shadow of a rounded rectangle, drawn as stacked translucent outlines.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread,
                double alpha);
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c);
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c);

// Text. Fonts are the installed Liberation and DejaVu faces.
enum class Font { Sans, SansBold, Heavy, Condensed };
void SetFont(cairo_t* cr, Font font, double size);
// Frees the fonts and cairo's caches; call once every drawing is finished.
void ReleaseArtResources();
struct TextSize {
  double Width, Ascent, Descent, InkTop, InkHeight;
};
TextSize MeasureText(cairo_t* cr, const std::string& text);
enum class Align { Left, Centre, Right };
// Draws text with its baseline set so that capital letters are centred on cy.
void DrawText(cairo_t* cr, const std::string& text, double x, double cy, Align align, Rgb c);
struct TextStyle {
  Font Face = Font::SansBold;
  double Size = 14;
  Rgb Fill = C8(255, 255, 255);
  Rgb Outline = C8(0, 0, 0, 0);
  double OutlineWidth = 0;
  Rgb Shadow = C8(0, 0, 0, 0);
  double ShadowDx = 0, ShadowDy = 1;
  Align Anchor = Align::Centre;
};
// Draws text centred vertically on cy, shrinking the size until it is at
// most maxWidth wide; returns the size used.
double DrawLabel(cairo_t* cr, const std::string& text, double x, double cy, double maxWidth,
                 const TextStyle& style);

// Deterministic random numbers, seeded from a text.
class Rng {
 public:
  explicit Rng(const std::string& seed);
  explicit Rng(uint32_t seed) : State_(seed ? seed : 1u) {}
  uint32_t Next();
  double Uniform(double lo = 0.0, double hi = 1.0);

 private:
  uint32_t State_;
};

// The drawing of every picture, by embedded name.
using DrawFn = std::function<void(Canvas&)>;
using ArtRegistry = std::map<std::string, DrawFn>;
void RegisterWidgetArt(ArtRegistry& art);
void RegisterEditorArt(ArtRegistry& art);
void RegisterBlockArt(ArtRegistry& art);
void RegisterSceneArt(ArtRegistry& art);

// A title of the message box (about box, editor help), left-aligned.
void DrawBoxTitle(Canvas& c, const char* word);
// A gear outline as a new sub-path.
void GearPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int teeth,
              double phase);

// The scenic drawings, shared between the full backdrops and their thumbnails.
// theme: 0 NATURE, 1 FACTORY, 2 REMAINS. Draws into (0, 0, w, h).
void DrawThemeScene(cairo_t* cr, int theme, double w, double h);
