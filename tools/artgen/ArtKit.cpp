/*
 * Builds art images with cairo. Rgb values are doubles in 0 to 1, and the Mix helpers blend them.
 * A Sheet owns an ARGB32 surface and its context, and copies to a Canvas happen either through
 * cairo (Blit) or by writing 32-bit premultiplied pixel words directly. The direct writers flush
 * before touching memory and mark the surface dirty afterwards. Path, gradient and text helpers
 * draw on a caller's context. Font faces are loaded through FreeType on first use and cached for
 * the whole process until ReleaseArtResources. Rng gives a repeatable sequence from a string seed.
 */
#include "ArtKit.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Interpolates each channel, alpha included, without clamping. t = 0 gives a and t = 1 gives b;
// red 0.2 to 1.0 at t = 0.5 gives 0.6.
Rgb Mix(Rgb a, Rgb b, double t) {
  return Rgb{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t,
             a.A + (b.A - a.A) * t};
}
// The white target carries c's own alpha, so only the colour moves toward white; Darker does the
// same toward black.
Rgb Lighter(Rgb c, double t) {
  return Mix(c, Rgb{1, 1, 1, c.A}, t);
}
Rgb Darker(Rgb c, double t) {
  return Mix(c, Rgb{0, 0, 0, c.A}, t);
}
Rgb WithAlpha(Rgb c, double a) {
  return Rgb{c.R, c.G, c.B, a};
}

// The surface and context are owned by the Sheet and freed in the destructor, context first.
Sheet::Sheet(int w, int h) : W_(w), H_(h) {
  Surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  Cr_ = cairo_create(Surface_);
}

Sheet::~Sheet() {
  cairo_destroy(Cr_);
  cairo_surface_destroy(Surface_);
}

// Flushing first makes pending drawing on src visible. The clip limits the paint to the w by h
// target. SOURCE replaces the destination pixels, alpha included, instead of blending. The offset
// puts source (sx, sy) at (dx, dy), and nearest filtering keeps pixels unsmoothed. save/restore
// undoes the clip and operator.
void Blit(Canvas& dst, const Sheet& src, int sx, int sy, int w, int h, int dx, int dy) {
  cairo_surface_flush(src.Surface());
  cairo_t* cr = dst.Cr;
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, w, h);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, src.Surface(), dx - sx, dy - sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

// For each destination pixel, map returns a source coordinate. Coordinates outside src give 0,
// which is fully transparent. Whole premultiplied words are copied, and rows are addressed by
// stride because rows may be padded. mark_dirty tells cairo its surface memory changed.
void CopyMapped(Canvas& dst, const Sheet& src,
                const std::function<std::pair<int, int>(int, int)>& map) {
  cairo_surface_flush(src.Surface());
  cairo_surface_flush(dst.Surface);
  const unsigned char* s = cairo_image_surface_get_data(src.Surface());
  const int ss = cairo_image_surface_get_stride(src.Surface());
  unsigned char* d = cairo_image_surface_get_data(dst.Surface);
  const int ds = cairo_image_surface_get_stride(dst.Surface);
  for (int y = 0; y < dst.H; ++y)
    for (int x = 0; x < dst.W; ++x) {
      auto [sx, sy] = map(x, y);
      uint32_t v = 0;
      if (sx >= 0 && sy >= 0 && sx < src.W() && sy < src.H())
        v = reinterpret_cast<const uint32_t*>(s + static_cast<size_t>(sy) * ss)[sx];
      reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * ds)[x] = v;
    }
  cairo_surface_mark_dirty(dst.Surface);
}

// Alpha is sampled at pixel centres, clamped to 0..1 and multiplied by c.A. The colour is
// premultiplied as ARGB32 needs. For c = (1, 0.5, 0, 1) and a field value of 0.5, A = 128, R =
// 128, G = 64 and B = 0. Pixels are overwritten, not blended.
void FillAlphaField(Canvas& dst, Rgb c, const std::function<double(double, double)>& alphaAt) {
  cairo_surface_flush(dst.Surface);
  unsigned char* d = cairo_image_surface_get_data(dst.Surface);
  const int ds = cairo_image_surface_get_stride(dst.Surface);
  for (int y = 0; y < dst.H; ++y)
    for (int x = 0; x < dst.W; ++x) {
      const double a = std::clamp(alphaAt(x + 0.5, y + 0.5), 0.0, 1.0) * c.A;
      const auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(v * a * 255)); };
      const uint32_t A = static_cast<uint32_t>(std::lround(a * 255));
      reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * ds)[x] =
          (A << 24) | (ch(c.R) << 16) | (ch(c.G) << 8) | ch(c.B);
    }
  cairo_surface_mark_dirty(dst.Surface);
}

// Cells run row by row, with cols = W / CellW in integer division. With W = 64 and CellW = 16,
// cell 5 starts at (16, CellH). Each draw call gets cell-local coordinates clipped to its cell,
// and the per-cell save/restore undoes both.
void ForEachCell(Canvas& c, const std::function<void(int, cairo_t*)>& draw) {
  const int cols = c.W / c.CellW;
  for (int i = 0; i < c.Cells; ++i) {
    cairo_save(c.Cr);
    cairo_translate(c.Cr, (i % cols) * c.CellW, (i / cols) * c.CellH);
    cairo_rectangle(c.Cr, 0, 0, c.CellW, c.CellH);
    cairo_clip(c.Cr);
    draw(i, c.Cr);
    cairo_restore(c.Cr);
  }
}

// The radius is clamped to 0 through half the shorter side, so the corner arcs never overlap.
// new_sub_path stops cairo joining the shape to a previous current point.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// A radius of half the shorter side makes the short ends fully round.
void Pill(cairo_t* cr, double x, double y, double w, double h) {
  RoundRect(cr, x, y, w, h, std::min(w, h) / 2);
}

void SetColor(cairo_t* cr, Rgb c) {
  cairo_set_source_rgba(cr, c.R, c.G, c.B, c.A);
}

// cairo_set_source keeps its own reference, so the pattern can be released here while the context
// still uses it.
static void UsePattern(cairo_t* cr, cairo_pattern_t* p, Stops stops) {
  for (const auto& [t, c] : stops) cairo_pattern_add_color_stop_rgba(p, t, c.R, c.G, c.B, c.A);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void SourceLinear(cairo_t* cr, double x0, double y0, double x1, double y1, Stops stops) {
  UsePattern(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

// x is fixed at 0 on both ends, so the colour changes only along y.
void SourceVertical(cairo_t* cr, double y0, double y1, Stops stops) {
  SourceLinear(cr, 0, y0, 0, y1, stops);
}

void SourceRadial(cairo_t* cr, double cx, double cy, double r0, double r1, Stops stops) {
  UsePattern(cr, cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1), stops);
}

// Full colour at r0, 35% of its alpha halfway out, clear at r1, filled over the disc of radius r1.
// save/restore keeps the caller's source.
void Glow(cairo_t* cr, double cx, double cy, double r0, double r1, Rgb c) {
  cairo_save(cr);
  SourceRadial(cr, cx, cy, r0, r1,
               {{0.0, c}, {0.5, WithAlpha(c, c.A * 0.35)}, {1.0, WithAlpha(c, 0)}});
  cairo_arc(cr, cx, cy, r1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Layers go from the widest, grown by spread, inward to the exact shape, each filled over the last
// so the middle darkens. With spread 2 there are 4 steps. The outer layer has t = 0.2 and alpha ×
// 0.03, and the inner one has t = 1 and alpha × 0.75. steps is at least 1, so spread 0 never
// divides by zero.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread,
                double alpha) {
  cairo_save(cr);
  const int steps = std::max(1, static_cast<int>(spread * 2));
  for (int i = steps; i >= 0; --i) {
    const double g = spread * i / steps;
    const double t = 1.0 - static_cast<double>(i) / (steps + 1);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha * t * t / steps * 3);
    RoundRect(cr, x - g, y - g, w + 2 * g, h + 2 * g, r + g);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  SetColor(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Leaves the line width set on cr.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
  SetColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

namespace {

// Holds the FreeType library and one cairo face per Font, each loaded the first time it is asked
// for.
struct FontFaces {
  FT_Library Library = nullptr;
  std::map<Font, cairo_font_face_t*> Faces;

  FontFaces() {
    if (FT_Init_FreeType(&Library) != 0) throw std::runtime_error("FreeType could not start");
  }

  cairo_font_face_t* Get(Font font) {
    auto it = Faces.find(font);
    if (it != Faces.end()) return it->second;
    const char* file = nullptr;  // below the system's font folder, set by the build
    switch (font) {
      case Font::Sans:
        file = "liberation2/LiberationSans-Regular.ttf";
        break;
      case Font::SansBold:
        file = "liberation2/LiberationSans-Bold.ttf";
        break;
      case Font::Heavy:
        file = "dejavu/DejaVuSans-Bold.ttf";
        break;
      case Font::Condensed:
        file = "dejavu/DejaVuSansCondensed-Bold.ttf";
        break;
    }
    const std::string path = std::string(KELVANE_FONT_DIR) + "/" + file;
    FT_Face face = nullptr;
    if (FT_New_Face(Library, path.c_str(), 0, &face) != 0)
      throw std::runtime_error("missing font " + path);
    // The FreeType face is attached as user data with a destroy callback. It is closed only when
    // cairo frees the face, so it lives exactly as long as the cairo face. The static key gives
    // the user data a unique address.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t key{};
    cairo_font_face_set_user_data(cf, &key, face,
                                  [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    Faces[font] = cf;
    return cf;
  }
};

// Created on the first call to Fonts() and freed only by ReleaseArtResources; a later SetFont
// creates it again.
FontFaces* TheFonts = nullptr;

FontFaces& Fonts() {
  if (!TheFonts) TheFonts = new FontFaces;
  return *TheFonts;
}

}  // namespace

// The cairo faces are dropped first, which closes their FreeType faces through the user data. Then
// cairo's static caches are cleared, so they hold no face either, and only then is the FreeType
// library shut down. With no fonts loaded, only the cairo reset runs.
void ReleaseArtResources() {
  if (TheFonts) {
    for (auto& [font, face] : TheFonts->Faces) cairo_font_face_destroy(face);
    TheFonts->Faces.clear();
  }
  cairo_debug_reset_static_data();
  if (TheFonts) {
    FT_Done_FreeType(TheFonts->Library);
    delete TheFonts;
    TheFonts = nullptr;
  }
}

// Grey antialiasing with hinting and hinted metrics off keeps glyph widths smooth as the size
// changes, which DrawLabel's half-point shrinking relies on. cairo copies the options, so they are
// freed at once.
void SetFont(cairo_t* cr, Font font, double size) {
  cairo_set_font_face(cr, Fonts().Get(font));
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// Width is the advance of this text in the current font. Ascent and descent belong to the font,
// while y_bearing and height describe the text's own ink.
TextSize MeasureText(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t te;
  cairo_text_extents(cr, text.c_str(), &te);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  return TextSize{te.x_advance, fe.ascent, fe.descent, te.y_bearing, te.height};
}

// Gives the vertical middle of a capital H relative to the baseline.
static double CapCentre(cairo_t* cr) {
  cairo_text_extents_t te;
  cairo_text_extents(cr, "H", &te);
  return te.y_bearing + te.height / 2;  // negative: above the baseline
}

// cy marks where the capital middle should sit. For an H with y_bearing -10 and height 10, the
// middle is -5, so the baseline goes to cy + 5. Left starts at x, Centre centres on x, and any
// other value ends the text at x.
static void TextOrigin(cairo_t* cr, const std::string& text, double x, double cy, Align align) {
  const double w = MeasureText(cr, text).Width;
  const double left = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
  cairo_move_to(cr, left, cy - CapCentre(cr));
}

// Clears the current point left by show_text, so later paths do not start from it.
void DrawText(cairo_t* cr, const std::string& text, double x, double cy, Align align, Rgb c) {
  SetColor(cr, c);
  TextOrigin(cr, text, x, cy, align);
  cairo_show_text(cr, text.c_str());
  cairo_new_path(cr);
}

// Shrinks by half points until the text plus outline width fits maxWidth or the size is no longer
// above 6; 6 is used even if still too wide. The font set here stays on cr after return, and the
// size used is returned. The shadow is stroked and filled like the text, so it follows the
// outlined shape. The outline stroke comes before the fill, so the fill covers its inner half.
double DrawLabel(cairo_t* cr, const std::string& text, double x, double cy, double maxWidth,
                 const TextStyle& s) {
  double size = s.Size;
  SetFont(cr, s.Face, size);
  while (size > 6 && MeasureText(cr, text).Width + s.OutlineWidth > maxWidth) {
    size -= 0.5;
    SetFont(cr, s.Face, size);
  }
  cairo_save(cr);
  if (s.Shadow.A > 0) {
    cairo_save(cr);
    cairo_translate(cr, s.ShadowDx, s.ShadowDy);
    TextOrigin(cr, text, x, cy, s.Anchor);
    cairo_text_path(cr, text.c_str());
    SetColor(cr, s.Shadow);
    if (s.OutlineWidth > 0) {
      cairo_set_line_width(cr, s.OutlineWidth);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
  }
  TextOrigin(cr, text, x, cy, s.Anchor);
  cairo_text_path(cr, text.c_str());
  if (s.OutlineWidth > 0) {
    SetColor(cr, s.Outline);
    cairo_set_line_width(cr, s.OutlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  SetColor(cr, s.Fill);
  cairo_fill(cr);
  cairo_restore(cr);
  return size;
}

// Hashes the seed bytes with FNV-1a, so the same seed always gives the same sequence. A hash of 0
// becomes 1 because xorshift would stay at 0 forever.
Rng::Rng(const std::string& seed) {
  uint32_t h = 2166136261u;
  for (unsigned char ch : seed) h = (h ^ ch) * 16777619u;
  State_ = h ? h : 1u;
}

// One xorshift step with shifts 13, 17 and 5; a nonzero state never becomes zero.
uint32_t Rng::Next() {
  State_ ^= State_ << 13;
  State_ ^= State_ >> 17;
  State_ ^= State_ << 5;
  return State_;
}

// Dividing by 2^32 gives a value in [0, 1), so the result covers lo up to but not including hi.
double Rng::Uniform(double lo, double hi) {
  return lo + (hi - lo) * (Next() / 4294967296.0);
}
