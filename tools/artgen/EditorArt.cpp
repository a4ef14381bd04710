// The editor screen's pictures: the frame of the stage view, the shelf's
// column, switcher and titles, the toolbar, zoom, resize and flip buttons,
// the key caps of the hints and the hotkey help, the spawn points.
#include <cmath>
#include <string>

#include "ArtKit.h"

namespace {

// Draws the editor screen's pictures with cairo and registers each drawer under its image path
// through RegisterEditorArt, the only function outside the anonymous namespace. The shared tables
// SetColours, SetWords and PlayerColours are indexed by the cell index that ForEachCell hands each
// lambda, which keeps the switcher, set icons, picker titles and spawn pictures matched to one
// another. Frame and scrollbar pieces are each cut from one full reference drawing that is redrawn
// for every piece, so neighbouring pieces line up. Every key picture builds on KeyCap for the cap
// and KeyText for its label.
constexpr Rgb White = C8(255, 255, 255);
constexpr Rgb Slate = C8(62, 60, 98);
constexpr Rgb FrameBase = C8(98, 92, 176);
constexpr Rgb FrameDark = C8(52, 46, 112);
constexpr Rgb FrameLight = C8(176, 170, 236);

// Colours of the shelf sets: all, BASIC, FIX, GIMMICK, spawn points.
constexpr Rgb SetColours[] = {C8(84, 110, 224), C8(64, 160, 76), C8(222, 138, 36), C8(196, 70, 160),
                              C8(220, 64, 64)};
// Indexed like SetColours: 0 is ALL and 1 to 4 are the single sets. DrawDot, DrawSetIcons and
// DrawPickerTitles add one to their index so that they skip ALL.
const char* const SetWords[] = {"ALL", "BASIC", "FIX", "GIMMICK", "SPAWN"};

// Player colours of the spawn points 1 to 4.
constexpr Rgb PlayerColours[] = {C8(228, 56, 56), C8(58, 108, 232), C8(236, 184, 30),
                                 C8(56, 176, 70)};

// Sets only the face, size and fill; every other TextStyle field keeps its default, and callers
// change Anchor, Outline or Shadow afterwards.
TextStyle Plain(double size, Rgb fill, Font face = Font::SansBold) {
  TextStyle s;
  s.Face = face;
  s.Size = size;
  s.Fill = fill;
  return s;
}

// White Heavy text with a 45% black shadow one pixel lower. DrawTwoLines, DrawToolbarOk and
// DrawBackLabel replace Shadow afterwards to get a tinted or stronger shadow.
TextStyle WhiteShadowed(double size, Font face = Font::Heavy) {
  TextStyle s = Plain(size, White, face);
  s.Shadow = C8(0, 0, 0, 0.45);
  s.ShadowDy = 1;
  return s;
}

// ---------------------------------------------------------------- key caps

void KeyCap(cairo_t* cr, double x, double y, double w, double h, bool lit = false) {
  // Corner radius is a quarter of the shorter side, capped at 5. A 20x21 cap gets 5, a 12-high cap
  // gets 3, and the face inside uses one pixel less.
  const double r = std::min(5.0, std::min(w, h) / 4);
  // The dark body is inset 0.75 on every side and filled, not stroked, so it stays inside the
  // canvas.
  RoundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, r);
  SetColor(cr, C8(60, 62, 78));
  cairo_fill(cr);
  // The face runs from y+1.5 to y+h-3 while the body ends at y+h-0.75. About 2.25 pixels of dark
  // body therefore show below the face against 0.75 above it, which reads as the key's lower lip.
  RoundRect(cr, x + 2, y + 1.5, w - 4, h - 4.5, r - 1);
  // lit swaps the white-to-grey face for a yellow-to-orange one. The shape stays the same.
  if (lit)
    SourceVertical(cr, y, y + h, {{0, C8(255, 236, 170)}, {1, C8(240, 190, 80)}});
  else
    SourceVertical(cr, y, y + h, {{0, C8(255, 255, 255)}, {1, C8(214, 216, 228)}});
  cairo_fill(cr);
}

void KeyText(cairo_t* cr, const std::string& text, double cx, double cy, double maxW, double size) {
  // Every key label uses the same dark ink. maxW is passed to DrawLabel as the width limit.
  DrawLabel(cr, text, cx, cy, maxW, Plain(size, C8(40, 42, 58)));
}

void DrawKey(Canvas& c, const std::string& text, double size) {
  KeyCap(c.Cr, 0, 0, c.W, c.H);
  // The label sits 1.5 pixels above the canvas middle. The face's own middle is h/2 - 0.75 because
  // of the thicker lip below, so the text lines up with the face and not with the whole cap.
  KeyText(c.Cr, text, c.W / 2.0, c.H / 2.0 - 1.5, c.W - 6, size);
}

void DrawTallPlus(Canvas& c) {
  KeyCap(c.Cr, 0, 0, c.W, c.H);
  // Works like DrawKey but with a fixed 16-point "+" and a tighter width limit of W-4.
  KeyText(c.Cr, "+", c.W / 2.0, c.H / 2.0 - 1.5, c.W - 4, 16);
}

void DrawShiftKey(Canvas& c) {
  cairo_t* cr = c.Cr;
  KeyCap(cr, 0, 0, c.W, c.H);
  // an outlined upward arrow
  cairo_move_to(cr, 11, 4);
  cairo_line_to(cr, 18, 11);
  cairo_line_to(cr, 14, 11);
  cairo_line_to(cr, 14, 15);
  cairo_line_to(cr, 8, 15);
  cairo_line_to(cr, 8, 11);
  cairo_line_to(cr, 4, 11);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 1.2);
  SetColor(cr, C8(40, 42, 58));
  cairo_stroke(cr);
  KeyText(cr, "Shift", 28, 19, 32, 10);
}

void DrawTabKey(Canvas& c, double textSize) {
  cairo_t* cr = c.Cr;
  KeyCap(cr, 0, 0, c.W, c.H);
  // Only the canvas height picks the layout. Canvases 30 or more high get the arrow-to-bar symbol
  // with the word lowered to y 19, and shorter ones get only the word, centred like DrawKey.
  if (c.H >= 30) {
    // The shaft runs from x 6 to 16 at y 8. The filled triangle's tip reaches x 18 and the stop
    // bar stands at 18.5, just past the tip.
    Line(cr, 6, 8, 16, 8, 1.5, C8(40, 42, 58));
    cairo_move_to(cr, 18, 8);
    cairo_line_to(cr, 14, 5);
    cairo_line_to(cr, 14, 11);
    cairo_close_path(cr);
    cairo_fill(cr);
    Line(cr, 18.5, 4.5, 18.5, 11.5, 1.2, C8(40, 42, 58));
    KeyText(cr, "Tab", c.W / 2.0 + 2, 19, c.W - 8, textSize);
  } else {
    KeyText(cr, "Tab", c.W / 2.0, c.H / 2.0 - 1.5, c.W - 6, textSize);
  }
}

void MouseShape(cairo_t* cr, double x, double y, double w, double h, int litButton) {
  // The capsule's ends are semicircles of radius w/2. litButton 0 lights the left button, 1 lights
  // the right one, and any other value lights neither.
  const double r = w / 2;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y + r);
  // In cairo's y-down space the arc from π to 2π passes over the top, from the left side to the
  // right side. The arc from 0 to π at the bottom closes the other end.
  cairo_arc(cr, x + r, y + r, r, M_PI, 2 * M_PI);
  cairo_line_to(cr, x + w, y + h - r);
  cairo_arc(cr, x + r, y + h - r, r, 0, M_PI);
  cairo_close_path(cr);
  SourceVertical(cr, y, y + h, {{0, White}, {1, C8(206, 210, 224)}});
  // fill_preserve keeps the outline path so the same path can be stroked next.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.6);
  SetColor(cr, C8(50, 52, 72));
  cairo_stroke(cr);
  // The buttons end at 42% of the height. For DrawMouseStrip's mouse at y 3 with h 46, that is y 3
  // + 19.32 = 22.32.
  const double split = y + h * 0.42;
  for (int b = 0; b < 2; ++b) {
    // Only the button equal to litButton is drawn, so at most one highlight appears per call.
    if (litButton != b) continue;
    // save/restore keeps this highlight's path and gradient source from carrying into the divider
    // lines drawn next.
    cairo_save(cr);
    cairo_new_path(cr);
    if (b == 0) {
      cairo_move_to(cr, x + r, split);
      cairo_line_to(cr, x + 1, split);
      cairo_line_to(cr, x + 1, y + r);
      // The left quarter runs from the centre on the split line, out to the left edge, then up
      // along an arc from π to 1.5π. The radius r-1 keeps the highlight inside the 1.6-wide
      // outline.
      cairo_arc(cr, x + r, y + r, r - 1, M_PI, 1.5 * M_PI);
    } else {
      cairo_move_to(cr, x + r, split);
      cairo_line_to(cr, x + w - 1, split);
      cairo_line_to(cr, x + w - 1, y + r);
      // This mirrors the left quarter. arc_negative goes from 2π back to 1.5π, so the path runs
      // from the right edge over to the top centre.
      cairo_arc_negative(cr, x + r, y + r, r - 1, 2 * M_PI, 1.5 * M_PI);
    }
    cairo_close_path(cr);
    SourceVertical(cr, y, split, {{0, C8(255, 170, 70)}, {1, C8(236, 100, 30)}});
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The horizontal divider and the centre line are drawn after the highlight so they lie on top of
  // its edges.
  Line(cr, x + 1, split, x + w - 1, split, 1.4, C8(50, 52, 72));
  Line(cr, x + r, y + 1, x + r, split, 1.4, C8(50, 52, 72));
  // The wheel is 4 wide and is centred on the middle line, from 16% to 32% of the height.
  RoundRect(cr, x + r - 2, y + h * 0.16, 4, h * 0.16, 2);
  SetColor(cr, C8(90, 94, 120));
  cairo_fill(cr);
}

void DrawMouseStrip(Canvas& c) {
  // The cell index becomes litButton: cell 0 lights the left button and cell 1 the right.
  ForEachCell(c, [&](int i, cairo_t* cr) { MouseShape(cr, 6, 3, 28, 46, i); });
}

void DrawMouseRight(Canvas& c) {
  // A smaller mouse with only the right button lit.
  MouseShape(c.Cr, 3, 2, 26, 38, 1);
}

void DrawWsad(Canvas& c) {
  cairo_t* cr = c.Cr;
  const char* keys[] = {"W", "A", "S", "D"};
  // The 20-wide caps sit at x 0, 22 and 44, leaving 2-pixel gaps. W sits above S, the picture
  // spans 64 by 44, and A, S and D share the row at y 23.
  const double xs[] = {22, 0, 22, 44}, ys[] = {0, 23, 23, 23};
  for (int i = 0; i < 4; ++i) {
    KeyCap(cr, xs[i], ys[i], 20, 21);
    // The label goes at y+9, 1.5 above the 21-high cap's middle of 10.5, matching DrawKey.
    KeyText(cr, keys[i], xs[i] + 10, ys[i] + 9, 16, 11);
  }
}

void DrawZoomKeys(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Two 21-wide caps at x 0 and 27. The gap between them is centred on x 24, where the wheel mouse
  // below is also centred (17 + 14/2).
  KeyCap(cr, 0, 0, 21, 21);
  KeyText(cr, "+", 10.5, 9, 16, 14);
  KeyCap(cr, 27, 0, 21, 21);
  KeyText(cr, "\xe2\x88\x92", 37.5, 9, 16, 14);
  // the mouse wheel zooms too
  RoundRect(cr, 17, 24, 14, 17, 6);
  SetColor(cr, White);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.4);
  SetColor(cr, C8(50, 52, 72));
  cairo_stroke(cr);
  RoundRect(cr, 22.5, 26, 3, 7, 1.5);
  SetColor(cr, C8(236, 110, 30));
  cairo_fill(cr);
}

void DrawQuickSaveKeys(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Caps span 0..32, 39..77 and 84..106.
  KeyCap(cr, 0, 0, 32, 26);
  KeyText(cr, "Ctrl", 16, 11.5, 28, 11);
  KeyCap(cr, 39, 0, 38, 26);
  KeyText(cr, "Shift", 58, 11.5, 34, 11);
  KeyCap(cr, 84, 0, 22, 26);
  KeyText(cr, "S", 95, 11.5, 18, 12);
  // Each plus sign sits in the middle of its gap: 35.5 between 32 and 39, and 80.5 between 77 and
  // 84.
  DrawLabel(cr, "+", 35.5, 12, 7, Plain(10, C8(70, 72, 90)));
  DrawLabel(cr, "+", 80.5, 12, 7, Plain(10, C8(70, 72, 90)));
}

void DrawSaveKeysSmall(Canvas& c) {
  cairo_t* cr = c.Cr;
  // The rectangle is inset 0.5 so its 1-pixel stroke falls on whole pixels. The whole combination
  // is one condensed label limited to W-4.
  RoundRect(cr, 0.5, 0.5, c.W - 1, c.H - 1, 3);
  SetColor(cr, C8(255, 255, 255, 0.9));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SetColor(cr, C8(60, 62, 78));
  cairo_stroke(cr);
  DrawLabel(cr, "Ctrl+Shift+S", c.W / 2.0, c.H / 2.0, c.W - 4,
            Plain(9, C8(40, 42, 58), Font::Condensed));
}

void DrawHintText(Canvas& c, const char* text) {
  // The text is left-anchored at x 1 and centred vertically. The style comes from a lambda that is
  // called at once.
  DrawLabel(c.Cr, text, 1, c.H / 2.0, c.W - 2, [] {
    TextStyle s = Plain(11, C8(70, 70, 96));
    s.Anchor = Align::Left;
    return s;
  }());
}

// ---------------------------------------------------------------- frame of the stage view (panel
// style 5)

constexpr int FrameW = 444, FrameH = 354;

// Draws the whole 444x354 frame once. DrawFramePiece redraws it for each piece and cuts out a
// window. The outline takes radius-8 corners at the top and a radius-12 corner at the bottom right
// at full height, then runs left along the bottom to the tab. From there it curves up to the band
// bottom at 324 and runs left to the radius-8 bottom-left corner.
void EditorFrameReference(Sheet& s) {
  cairo_t* cr = s.Cr();
  const double w = FrameW, h = FrameH;
  const double bandBottom = h - 30;  // the bottom band ends 12 pixels below the opening
  // With w = 444 the tab starts at x 290 and covers the last 154 pixels.
  const double tabLeft = w - 154;
  // outline: the frame with the tab hanging below on the right
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 8);
  cairo_arc(cr, 8, 8, 8, M_PI, 1.5 * M_PI);
  cairo_arc(cr, w - 8, 8, 8, 1.5 * M_PI, 2 * M_PI);
  cairo_arc(cr, w - 12, h - 12, 12, 0, 0.5 * M_PI);
  cairo_line_to(cr, tabLeft + 22, h);
  cairo_curve_to(cr, tabLeft + 10, h, tabLeft + 6, h - 6, tabLeft + 4, bandBottom + 8);
  cairo_curve_to(cr, tabLeft + 5, bandBottom + 3, tabLeft + 4, bandBottom, tabLeft + 2, bandBottom);
  cairo_arc(cr, 8, bandBottom - 8, 8, 0.5 * M_PI, M_PI);
  cairo_close_path(cr);
  // the opening of the stage view
  cairo_rectangle(cr, 14, 12, w - 44, h - 54);
  // Even-odd filling turns the opening rectangle into a hole in the frame body.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The path is copied before filling because cairo_fill clears it. The copy is reused for the
  // clip and for the dark rim, then freed once both are done.
  cairo_path_t* path = cairo_copy_path(cr);
  SetColor(cr, FrameBase);
  cairo_fill(cr);
  // rims: dark outside, light along the opening
  cairo_save(cr);
  cairo_append_path(cr, path);
  // Clipping to the frame body and then stroking the same outline 3 wide keeps only the inner 1.5
  // pixels of the rim. The fill rule is still even-odd, so the clip also leaves out the opening.
  cairo_clip(cr);
  // The appended path also contains the opening rectangle, so the dark stroke runs along the
  // opening too. The light stroke that follows paints over that side.
  cairo_append_path(cr, path);
  cairo_set_line_width(cr, 3);
  SetColor(cr, FrameDark);
  cairo_stroke(cr);
  cairo_rectangle(cr, 14, 12, w - 44, h - 54);
  cairo_set_line_width(cr, 3);
  SetColor(cr, FrameLight);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_path_destroy(path);
  // the seat of the flip and resize buttons on the tab
  RoundRect(cr, tabLeft + 12, h - 40, 138, 34, 10);
  SetColor(cr, C8(70, 64, 136));
  cairo_fill(cr);
  RoundRect(cr, tabLeft + 13, h - 39, 136, 32, 9);
  SourceVertical(cr, h - 39, h - 7, {{0, C8(150, 144, 222)}, {1, C8(118, 112, 196)}});
  cairo_fill(cr);
}

void DrawFramePiece(Canvas& c, int sx, int sy) {
  // Every call draws the full reference on a new sheet. It then copies the canvas-sized window
  // that starts at (sx, sy) into the canvas at 0,0.
  Sheet s(FrameW, FrameH);
  EditorFrameReference(s);
  Blit(c, s, sx, sy, c.W, c.H, 0, 0);
}

// ---------------------------------------------------------------- the column decorations

// Quarter-ring elbows of the blue piping: from a horizontal band into a
// vertical band.
void DrawBlueTop(Canvas& c) {
  // Both bands are filled as one closed path. The outer curve runs from (34, 40) to (72, 0) and
  // the inner curve from (74, 25) to (54, 50), so the elbow keeps the 20-wide and 25-wide band
  // thicknesses.
  cairo_t* cr = c.Cr;
  // the horizontal band (y 0..25) leaves at the right edge, the vertical band
  // (x 34..54) leaves at the bottom edge
  cairo_move_to(cr, 90, 0);
  cairo_line_to(cr, 90, 25);
  cairo_line_to(cr, 74, 25);
  cairo_curve_to(cr, 60, 25, 54, 36, 54, 50);
  cairo_line_to(cr, 54, 94);
  cairo_line_to(cr, 34, 94);
  cairo_line_to(cr, 34, 40);
  cairo_curve_to(cr, 34, 14, 48, 0, 72, 0);
  cairo_close_path(cr);
  SetColor(cr, White);
  cairo_fill(cr);
  // Two separate white dots beside the elbow, of radius 7 and 4.
  cairo_arc(cr, 20, 26, 7, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 10, 48, 4, 0, 2 * M_PI);
  cairo_fill(cr);
}

void DrawBlueBottom(Canvas& c) {
  cairo_t* cr = c.Cr;
  // the vertical band (x 0..20) enters at the top, the horizontal band
  // (y 37..55) leaves at the right edge
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 20, 0);
  cairo_line_to(cr, 20, 22);
  // The inner curve bends from the vertical band's right side at y 22 to the horizontal band's top
  // at y 37. The outer curve returns from (34, 55) to the left edge.
  cairo_curve_to(cr, 20, 32, 28, 37, 40, 37);
  cairo_line_to(cr, 90, 37);
  cairo_line_to(cr, 90, 55);
  cairo_line_to(cr, 34, 55);
  cairo_curve_to(cr, 12, 55, 0, 42, 0, 22);
  cairo_close_path(cr);
  SetColor(cr, White);
  cairo_fill(cr);
  // A single white dot above the horizontal band.
  cairo_arc(cr, 50, 18, 6, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A dark rim and soft shade around the shelf column; the column itself
// stays clear.
void DrawMenuBlack(Canvas& c) {
  cairo_t* cr = c.Cr;
  // shade cast onto the stage frame, left of the column
  cairo_rectangle(cr, 0, 0, 24, 480);
  // The gradient runs from x 24 to x 0, so the shade is darkest against the column and fades out
  // toward the left edge.
  SourceLinear(cr, 24, 0, 0, 0, {{0, C8(0, 0, 0, 0.22)}, {1, C8(0, 0, 0, 0)}});
  cairo_fill(cr);
  RoundRect(cr, 21, 27, 123, 416, 8);
  RoundRect(cr, 23, 29, 119, 412, 6);
  // Even-odd filling of the 123x416 and 119x412 rectangles leaves a 2-pixel ring.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetColor(cr, C8(30, 30, 50, 0.85));
  cairo_fill(cr);
  // The fill rule persists on the context. It goes back to winding so the shade rectangles below
  // fill in full.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // inner shades at the top and bottom of the list
  cairo_rectangle(cr, 23, 29, 119, 8);
  SourceVertical(cr, 29, 37, {{0, C8(0, 0, 0, 0.25)}, {1, C8(0, 0, 0, 0)}});
  cairo_fill(cr);
  cairo_rectangle(cr, 23, 433, 119, 8);
  // The stops run from y 441 up to 433, so this bottom shade is darkest at the list's lower edge,
  // mirroring the top shade.
  SourceVertical(cr, 441, 433, {{0, C8(0, 0, 0, 0.25)}, {1, C8(0, 0, 0, 0)}});
  cairo_fill(cr);
}

void DrawSwitcherBack(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Two translucent layers, the second shifted by 2 and 4 pixels shorter, stack into a darker core
  // with a softer rim.
  RoundRect(cr, 3, 4, 130, 40, 12);
  SetColor(cr, C8(40, 38, 70, 0.55));
  cairo_fill(cr);
  RoundRect(cr, 5, 6, 130, 36, 10);
  SetColor(cr, C8(40, 38, 70, 0.35));
  cairo_fill(cr);
}

void DrawSwitcher(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    // Cell i uses SetColours[i] and SetWords[i], so the cells run ALL, BASIC, FIX, GIMMICK, SPAWN.
    const Rgb col = SetColours[i];
    RoundRect(cr, 2, 4, 122, 34, 12);
    SourceVertical(cr, 4, 38, {{0, Lighter(col, 0.35)}, {1, Darker(col, 0.15)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetColor(cr, Darker(col, 0.45));
    cairo_stroke(cr);
    // A half-transparent gloss strip across the upper part of the body.
    RoundRect(cr, 6, 6, 112, 12, 6);
    SourceVertical(cr, 6, 18, {{0, C8(255, 255, 255, 0.5)}, {1, C8(255, 255, 255, 0.05)}});
    cairo_fill(cr);
    TextStyle t = WhiteShadowed(17);
    t.Outline = Darker(col, 0.5);
    t.OutlineWidth = 3;
    // The word is centred at x 50 with a width limit of 86. The outline is drawn in a darker shade
    // of the set colour.
    DrawLabel(cr, SetWords[i], 50, 21, 86, t);
  });
}

void DrawEdge(Canvas& c) {
  cairo_t* cr = c.Cr;
  RoundRect(cr, 2, 0, 20, 54, 10);
  // A horizontal dark-light-dark gradient across the 20-wide bar gives it a rounded look.
  SourceLinear(cr, 2, 0, 22, 0,
               {{0, C8(80, 78, 124)}, {0.5, C8(110, 108, 160)}, {1, C8(62, 60, 98)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, C8(36, 34, 64));
  cairo_stroke(cr);
}

void DrawDot(Canvas& c) {
  cairo_t* cr = c.Cr;
  // A dark disc of radius 11 with a lighter face of radius 9.5 on top, leaving a 1.5-pixel rim.
  cairo_arc(cr, 12, 12, 11, 0, 2 * M_PI);
  SetColor(cr, C8(36, 34, 64));
  cairo_fill(cr);
  cairo_arc(cr, 12, 12, 9.5, 0, 2 * M_PI);
  SourceVertical(cr, 2, 22, {{0, White}, {1, C8(206, 210, 230)}});
  cairo_fill(cr);
  // four small squares: every set
  for (int k = 0; k < 4; ++k) {
    // k%2 picks the column and k/2 the row, with a step of 5.5 for 4.5-wide squares. The block
    // spans 7..17, centred on 12, and k = 3 lands at (12.5, 12.5).
    RoundRect(cr, 7 + (k % 2) * 5.5, 7 + (k / 2) * 5.5, 4.5, 4.5, 1);
    // The colours are SetColours 1 to 4, one square per single set. ALL is left out.
    SetColor(cr, SetColours[k + 1]);
    cairo_fill(cr);
  }
}

// The icons of the single sets, drawn on the dot.
void DrawSetIcons(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    cairo_arc(cr, 12, 12, 9.5, 0, 2 * M_PI);
    SourceVertical(cr, 2, 22, {{0, White}, {1, C8(206, 210, 230)}});
    cairo_fill(cr);
    // Cell 0 maps to BASIC (index 1) and cell 3 to spawn points (index 4). Any index from 3 up
    // falls to the default case.
    const Rgb col = SetColours[i + 1];
    SetColor(cr, col);
    switch (i) {
      case 0:  // BASIC: a block
        RoundRect(cr, 6.5, 6.5, 11, 11, 2);
        cairo_fill(cr);
        // A darker strip over the block's top 3 rows.
        FillRect(cr, 6.5, 6.5, 11, 3, Darker(col, 0.3));
        break;
      case 1:  // FIX: a tree on a hill
        cairo_arc(cr, 12, 9.5, 4.5, 0, 2 * M_PI);
        cairo_fill(cr);
        FillRect(cr, 11, 12, 2, 5, C8(140, 90, 40));
        FillRect(cr, 6, 16.5, 12, 2.5, Darker(col, 0.3));
        break;
      case 2:  // GIMMICK: a gear
        GearPath(cr, 12, 12, 7, 5, 8, 0);
        cairo_fill(cr);
        // A white hub drawn over the gear's middle.
        cairo_arc(cr, 12, 12, 2, 0, 2 * M_PI);
        SetColor(cr, White);
        cairo_fill(cr);
        break;
      default:  // spawn points: a player marker
        cairo_arc(cr, 12, 8, 3, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_move_to(cr, 7, 18);
        // The curve draws the shoulders below the head circle at y 8.
        cairo_curve_to(cr, 7, 12, 17, 12, 17, 18);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
  });
}

void DrawPickerTitles(Canvas& c) {
  const int sets[] = {1, 2, 3, 4};
  ForEachCell(c, [&](int i, cairo_t* cr) {
    // sets maps cell 0..3 to set indices 1..4, so the picker titles never include ALL.
    const Rgb col = SetColours[sets[i]];
    RoundRect(cr, 1, 2, 74, 18, 7);
    SourceVertical(cr, 2, 20, {{0, Lighter(col, 0.2)}, {1, Darker(col, 0.2)}});
    cairo_fill(cr);
    RoundRect(cr, 3, 3, 70, 7, 3.5);
    SetColor(cr, C8(255, 255, 255, 0.3));
    cairo_fill(cr);
    DrawLabel(cr, SetWords[sets[i]], 38, 11, 68, WhiteShadowed(12));
  });
}

// Scrollbar thumb: a tintable rounded bar; caps and middle are cut from one.
void ScrollbarReference(Sheet& s) {
  // The reference follows s.H(), so it works for any height. Both callers use 40.
  cairo_t* cr = s.Cr();
  RoundRect(cr, 0.5, 0.5, 11, s.H() - 1, 4.5);
  SetColor(cr, C8(120, 120, 120));
  cairo_fill(cr);
  RoundRect(cr, 1.5, 1.5, 9, s.H() - 3, 3.5);
  // The horizontal gradient puts the highlight on the left and the shade on the right, which suits
  // tinting.
  SourceLinear(cr, 1, 0, 11, 0,
               {{0, C8(255, 255, 255)}, {0.45, C8(240, 240, 240)}, {1, C8(190, 190, 190)}});
  cairo_fill(cr);
}

void DrawScrollbarCaps(Canvas& c) {
  Sheet s(12, 40);
  ScrollbarReference(s);
  // The top 6 rows go to y 0 and rows 34..40 to y 6, so the caps canvas holds the top cap above
  // the bottom cap. Six rows hold the whole 4.5-radius bend.
  Blit(c, s, 0, 0, 12, 6, 0, 0);
  Blit(c, s, 0, 34, 12, 6, 0, 6);
}

void DrawScrollbarMid(Canvas& c) {
  Sheet s(12, 40);
  ScrollbarReference(s);
  // Row 20 is taken from the straight middle, where the rounded ends no longer bend the outline.
  Blit(c, s, 0, 20, 12, 1, 0, 0);
}

// ---------------------------------------------------------------- top strip and toolbar

// The right end of the back button's bar: flat, rounded at the bottom right.
void DrawBackEnd(Canvas& c) {
  cairo_t* cr = c.Cr;
  // The top and left edges stay flat. Only the right side bends, from y 40 down to the bottom at
  // 76.
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 48, 0);
  cairo_line_to(cr, 48, 40);
  cairo_curve_to(cr, 48, 62, 36, 76, 14, 76);
  cairo_line_to(cr, 0, 76);
  cairo_close_path(cr);
  SetColor(cr, White);
  cairo_fill(cr);
}

void DrawBackLabel(Canvas& c) {
  cairo_t* cr = c.Cr;
  // the picture starts 10 pixels above the canvas: the content sits in 10..76
  cairo_arc(cr, 22, 43, 16, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
  cairo_fill(cr);
  cairo_arc(cr, 22, 42, 16, 0, 2 * M_PI);
  SetColor(cr, White);
  cairo_fill(cr);
  // The arrow points left, from its tip at x 12 to the shaft end at 31, inside the radius-16 disc.
  cairo_move_to(cr, 12, 42);
  cairo_line_to(cr, 22, 33);
  cairo_line_to(cr, 22, 38.5);
  cairo_line_to(cr, 31, 38.5);
  cairo_line_to(cr, 31, 45.5);
  cairo_line_to(cr, 22, 45.5);
  cairo_line_to(cr, 22, 51);
  cairo_close_path(cr);
  SetColor(cr, C8(90, 90, 100));
  cairo_fill(cr);
  TextStyle t = WhiteShadowed(22);
  t.Anchor = Align::Left;
  t.Shadow = C8(0, 0, 0, 0.5);
  // The text is left-anchored at x 44, clear of the disc's right edge at 38.
  DrawLabel(cr, "Back", 44, 42, 80, t);
}

void DrawMemoryCaption(Canvas& c) {
  cairo_t* cr = c.Cr;
  TextStyle t = Plain(10, C8(96, 96, 120));
  t.Anchor = Align::Left;
  // A left-anchored caption at y 6, above a 179x9 light bar with a thin border starting at y 12.5.
  DrawLabel(cr, "Memory", 2, 6, 80, t);
  RoundRect(cr, 0.5, 12.5, 179, 9, 2.5);
  SetColor(cr, C8(236, 236, 246));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SetColor(cr, C8(120, 120, 146));
  cairo_stroke(cr);
}

void DrawLimitLabel(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Two left-anchored lines, each using a style built by a lambda that is called at once.
  DrawLabel(cr, "/ 252", 4, 18, 80, [] {
    TextStyle s = Plain(26, White, Font::Heavy);
    s.Anchor = Align::Left;
    return s;
  }());
  DrawLabel(cr, "blocks", 6, 36, 60, [] {
    TextStyle s = Plain(10, White, Font::Sans);
    s.Anchor = Align::Left;
    return s;
  }());
}

// The toolbar buttons: a tintable shaded body; frame 1 (hovered) is raised.
void DrawToolbarBody(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    // Cell 0 is the normal button and cell 1 the hovered one.
    const bool hover = i == 1;
    SoftShadow(cr, 4, 5, 48, 62, 12, 3, 0.35);
    RoundRect(cr, 3, 2, 50, 64, 12);
    SetColor(cr, C8(96, 96, 96));
    cairo_fill(cr);
    RoundRect(cr, 4.5, 3.5, 47, 61, 10.5);
    // The hovered face gets a lighter gradient, and the white inner stroke below is added only for
    // it.
    SourceVertical(cr, 3, 66,
                   hover ? Stops{{0, White}, {1, C8(222, 222, 222)}}
                         : Stops{{0, C8(240, 240, 240)}, {1, C8(186, 186, 186)}});
    cairo_fill(cr);
    if (hover) {
      RoundRect(cr, 6, 5, 44, 58, 9);
      cairo_set_line_width(cr, 1.5);
      SetColor(cr, White);
      cairo_stroke(cr);
    }
  });
}

// The white face drawn over a toolbar button (faint while it is hovered).
void DrawToolbarFace(Canvas& c) {
  cairo_t* cr = c.Cr;
  RoundRect(cr, 1, 1, 42, 26, 8);
  // The gloss fades from 70% to 10% white over the top 26 rows. A faint dark band sits lower, at y
  // 44..57.
  SourceVertical(cr, 1, 27, {{0, C8(255, 255, 255, 0.7)}, {1, C8(255, 255, 255, 0.1)}});
  cairo_fill(cr);
  RoundRect(cr, 1, 44, 42, 13, 6);
  SetColor(cr, C8(0, 0, 0, 0.08));
  cairo_fill(cr);
}

void DrawTwoLines(Canvas& c, const char* a, const char* b) {
  TextStyle t = WhiteShadowed(11);
  // A dark red translucent shadow replaces WhiteShadowed's black one. The lines are centred at y
  // 6.5 and 19 with a width limit of W-2.
  t.Shadow = C8(90, 0, 0, 0.6);
  DrawLabel(c.Cr, a, c.W / 2.0, 6.5, c.W - 2, t);
  DrawLabel(c.Cr, b, c.W / 2.0, 19, c.W - 2, t);
}

void DrawToolbarOk(Canvas& c) {
  // Uses the same red shadow as DrawTwoLines at a larger size, centred on the canvas.
  TextStyle t = WhiteShadowed(17);
  t.Shadow = C8(90, 0, 0, 0.6);
  DrawLabel(c.Cr, "OK", c.W / 2.0, c.H / 2.0, c.W - 2, t);
}

void DrawMiniBody(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Three pills are layered: the dark outline, a gradient body inset by 1.5, and a white highlight
  // along the top.
  Pill(cr, 0.5, 0.5, 51, 25);
  SetColor(cr, C8(100, 100, 100));
  cairo_fill(cr);
  Pill(cr, 2, 2, 48, 22);
  SourceVertical(cr, 2, 24, {{0, White}, {0.5, C8(236, 236, 236)}, {1, C8(190, 190, 190)}});
  cairo_fill(cr);
  Pill(cr, 6, 3, 40, 8);
  SetColor(cr, C8(255, 255, 255, 0.7));
  cairo_fill(cr);
}

void DrawMagnifier(Canvas& c, bool plus) {
  cairo_t* cr = c.Cr;
  // The lens is centred 3 pixels left of the canvas middle at y 13, leaving room for the handle
  // that runs down-right to +12.
  const double cx = c.W / 2.0 - 3, cy = 13;
  // The handle is drawn first, wide dark then narrow light, so the lens ring covers its inner end.
  Line(cr, cx + 6, cy + 6, cx + 12, cy + 12, 5, C8(70, 56, 30));
  Line(cr, cx + 6.5, cy + 6.5, cx + 11.5, cy + 11.5, 2.5, C8(150, 110, 50));
  cairo_arc(cr, cx, cy, 8.5, 0, 2 * M_PI);
  SetColor(cr, C8(230, 246, 255));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, C8(70, 56, 30));
  cairo_stroke(cr);
  Line(cr, cx - 4.5, cy, cx + 4.5, cy, 2.5, C8(60, 60, 80));
  // The horizontal bar is always drawn. Only the plus version adds the vertical bar.
  if (plus) Line(cr, cx, cy - 4.5, cx, cy + 4.5, 2.5, C8(60, 60, 80));
}

void DrawResizeButton(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool hover = i == 1;
    cairo_arc(cr, 22, 20, 18, 0, 2 * M_PI);
    // Hover (cell 1) switches both the gradient and the ink to bluer tones.
    SourceVertical(cr, 2, 38,
                   hover ? Stops{{0, C8(255, 255, 255)}, {1, C8(206, 220, 255)}}
                         : Stops{{0, C8(246, 246, 252)}, {1, C8(196, 198, 216)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetColor(cr, hover ? C8(60, 90, 200) : C8(70, 66, 120));
    cairo_stroke(cr);
    const Rgb ink = hover ? C8(40, 70, 190) : C8(60, 58, 100);
    cairo_rectangle(cr, 13.5, 11.5, 17, 17);
    cairo_set_line_width(cr, 1.5);
    const double dash[] = {2.5, 2};
    cairo_set_dash(cr, dash, 2, 0);
    SetColor(cr, ink);
    cairo_stroke(cr);
    // Dashing stays set on the context, so it is cleared before the solid corner block, arrow line
    // and head are drawn.
    cairo_set_dash(cr, nullptr, 0, 0);
    FillRect(cr, 13, 23, 7, 6, ink);
    // The arrow runs from the solid bottom-left block toward the top-right corner, and its head is
    // at (31, 10).
    Line(cr, 19, 22, 29, 12, 2, ink);
    cairo_move_to(cr, 31, 10);
    cairo_line_to(cr, 24, 11);
    cairo_line_to(cr, 30, 17);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
}

void DrawFlipButton(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool hover = i == 1;
    Pill(cr, 2, 2, 56, 26);
    SourceVertical(cr, 2, 28,
                   hover ? Stops{{0, C8(255, 255, 255)}, {1, C8(206, 220, 255)}}
                         : Stops{{0, C8(246, 246, 252)}, {1, C8(196, 198, 216)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    SetColor(cr, hover ? C8(60, 90, 200) : C8(70, 66, 120));
    cairo_stroke(cr);
    const Rgb ink = hover ? C8(40, 70, 190) : C8(60, 58, 100);
    // The filled triangle lies left of x 30 and the outlined one mirrors it on the right. The
    // dashed axis at x 30 lies midway between their edges at 27 and 33.
    cairo_move_to(cr, 27, 8);
    cairo_line_to(cr, 27, 22);
    cairo_line_to(cr, 14, 22);
    cairo_close_path(cr);
    SetColor(cr, ink);
    cairo_fill(cr);
    cairo_move_to(cr, 33, 8);
    cairo_line_to(cr, 33, 22);
    cairo_line_to(cr, 46, 22);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 1.5);
    // The outline reuses the ink set for the left triangle.
    cairo_stroke(cr);
    const double dash[] = {2, 2};
    cairo_set_dash(cr, dash, 2, 0);
    Line(cr, 30, 5, 30, 25, 1, ink);
    // Dashing is cleared so later drawing on this context is solid.
    cairo_set_dash(cr, nullptr, 0, 0);
  });
}

// Outline rings drawn over a hovered button, tinted by the editor.
void DrawRing(Canvas& c, bool round) {
  cairo_t* cr = c.Cr;
  // The radius is half the shorter side minus 1.5, so the 3-wide stroke stays inside the canvas.
  // On a 40x40 canvas the radius is 18.5 and the stroke covers 17..20.
  if (round)
    cairo_arc(cr, c.W / 2.0, c.H / 2.0, std::min(c.W, c.H) / 2.0 - 1.5, 0, 2 * M_PI);
  else
    Pill(cr, 1.5, 1.5, c.W - 3, c.H - 3);
  cairo_set_line_width(cr, 3);
  SetColor(cr, White);
  cairo_stroke(cr);
}

void DrawSizeLetters(Canvas& c) {
  const char* letters[] = {"S", "M", "L"};
  ForEachCell(c, [&](int i, cairo_t* cr) {
    Pill(cr, 1, 1, 32, 14);
    SetColor(cr, C8(60, 58, 100, 0.85));
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, 15 + k * 6, 8, 2, 0, 2 * M_PI);
      // Cell i lights the dots with k <= i: S lights one dot, M two and L all three. The dots sit
      // at x 15, 21 and 27.
      SetColor(cr, k <= i ? C8(255, 220, 90) : C8(255, 255, 255, 0.3));
      cairo_fill(cr);
    }
    DrawLabel(cr, letters[i], 7.5, 8, 10, Plain(10, White, Font::Heavy));
  });
}

void DrawInvalidCross(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Round caps give both strokes rounded ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    // The dark pass, 14 wide, goes first. The white pass, 9 wide, on top leaves a 2.5-pixel dark
    // edge all round.
    SetColor(cr, pass == 0 ? C8(0, 0, 0, 0.6) : White);
    cairo_set_line_width(cr, pass == 0 ? 14 : 9);
    cairo_move_to(cr, 12, 12);
    cairo_line_to(cr, 52, 52);
    cairo_move_to(cr, 52, 12);
    cairo_line_to(cr, 12, 52);
    cairo_stroke(cr);
  }
}

void DrawPlaceArrow(Canvas& c) {
  cairo_t* cr = c.Cr;
  // A small right-pointing triangle, filled white and outlined dark with round joins.
  cairo_move_to(cr, 1.5, 1.5);
  cairo_line_to(cr, 12.5, 9);
  cairo_line_to(cr, 1.5, 16.5);
  cairo_close_path(cr);
  SetColor(cr, White);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, C8(40, 40, 60, 0.8));
  cairo_stroke(cr);
}

void DrawDisk(Canvas& c) {
  cairo_t* cr = c.Cr;
  // The clipped corner from (17, 3) to (20, 6) gives the top right its bevel.
  cairo_move_to(cr, 2, 3);
  cairo_line_to(cr, 17, 3);
  cairo_line_to(cr, 20, 6);
  cairo_line_to(cr, 20, 21);
  cairo_line_to(cr, 2, 21);
  cairo_close_path(cr);
  SetColor(cr, C8(60, 90, 190));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, C8(30, 40, 100));
  cairo_stroke(cr);
  // A light shutter with a blue slot, and a white label with two ruled lines below it.
  FillRect(cr, 6, 4, 10, 6, C8(220, 226, 240));
  FillRect(cr, 12, 5, 2.5, 4, C8(60, 90, 190));
  FillRect(cr, 5, 13, 12, 7, White);
  Line(cr, 7, 15.5, 15, 15.5, 1, C8(150, 160, 190));
  Line(cr, 7, 18, 15, 18, 1, C8(150, 160, 190));
}

// Group box corners: a quarter ring 3 pixels thick, tinted grey.
void DrawHelpBorder(Canvas& c) {
  cairo_t* cr = c.Cr;
  RoundRect(cr, 0, 0, 24, 24, 10);
  RoundRect(cr, 3, 3, 18, 18, 7);
  // Even-odd filling of the 24x24 and 18x18 rounded rectangles leaves a 3-pixel ring.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetColor(cr, White);
  cairo_fill(cr);
}

// ---------------------------------------------------------------- spawn points

void SpawnMarker(cairo_t* cr, double cx, double cy, double r, Rgb col) {
  // A near-opaque white disc of radius r forms the marker's border.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColor(cr, C8(255, 255, 255, 0.95));
  cairo_fill(cr);
  // The arc and the reverse arc wind in opposite directions, so under the default winding rule the
  // inner circle is cut out and leaves a ring. For r = 13 the ring spans radius 7.15 to 11.5.
  cairo_arc(cr, cx, cy, r - 1.5, 0, 2 * M_PI);
  cairo_arc_negative(cr, cx, cy, r * 0.55, 2 * M_PI, 0);
  SourceVertical(cr, cy - r, cy + r, {{0, Lighter(col, 0.3)}, {1, Darker(col, 0.25)}});
  cairo_fill(cr);
  // four notches show the turning
  for (int k = 0; k < 4; ++k) {
    // The notches point at 45, 135, 225 and 315 degrees. Each is 2.6 pixels thick and runs from
    // 0.5r to 1.05r, which is 6.5 to 13.65 for r = 13, so it crosses the ring and the white
    // border.
    const double a = M_PI / 4 + k * M_PI / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    cairo_rectangle(cr, r * 0.5, -1.3, r * 0.55, 2.6);
    SetColor(cr, White);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // A white centre of radius 0.3r holds a dot of radius 0.18r in the player colour.
  cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * M_PI);
  SetColor(cr, White);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.18, 0, 2 * M_PI);
  SetColor(cr, col);
  cairo_fill(cr);
}

void DrawSpawnPoints(Canvas& c) {
  // Cell i uses PlayerColours[i]. Each marker has radius 13, centred at 14,14.
  ForEachCell(c, [&](int i, cairo_t* cr) { SpawnMarker(cr, 14, 14, 13, PlayerColours[i]); });
}

void DrawSpawnGlow(Canvas& c) {
  Glow(c.Cr, 16, 16, 4, 16, C8(255, 255, 255, 0.9));
}

void DrawSpawnMenu(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    // The marker sits on the left with the label "P" plus i+1 at x 46, in the player's colour with
    // a white outline.
    SpawnMarker(cr, 15, 16, 13, PlayerColours[i]);
    TextStyle t = Plain(19, PlayerColours[i], Font::Heavy);
    t.Outline = White;
    t.OutlineWidth = 3;
    t.Shadow = C8(0, 0, 0, 0.3);
    t.ShadowDy = 1;
    DrawLabel(cr, "P" + std::to_string(i + 1), 46, 16, 34, t);
  });
}

}  // namespace

// Each path gets either a drawer taking only a Canvas or a lambda that binds the extra arguments.
void RegisterEditorArt(ArtRegistry& art) {
  // frame of the stage view: corners and edges cut from one drawing
  art["GFX\\Editor\\Menu_Editor_TopLeft.png"] = [](Canvas& c) { DrawFramePiece(c, 0, 0); };
  // Each offset is where that piece's window starts in the 444x354 reference. FrameW-30 = 414 and
  // FrameH-42 = 312 match the opening's right and bottom edges, and FrameW-154 = 290 is where the
  // tab starts.
  art["GFX\\Editor\\Menu_Editor_TopRight.png"] = [](Canvas& c) {
    DrawFramePiece(c, FrameW - 32, 0);
  };
  art["GFX\\Editor\\Menu_Editor_BottomLeft.png"] = [](Canvas& c) {
    DrawFramePiece(c, 0, FrameH - 46);
  };
  art["GFX\\Editor\\Menu_Editor_BottomRight.png"] = [](Canvas& c) {
    DrawFramePiece(c, FrameW - 154, FrameH - 44);
  };
  // The top, bottom and side pieces start 150 to 200 pixels in, on straight runs away from every
  // corner and from the tab.
  art["GFX\\Editor\\Menu_Editor_Top.png"] = [](Canvas& c) { DrawFramePiece(c, 200, 0); };
  art["GFX\\Editor\\Menu_Editor_Bottom.png"] = [](Canvas& c) {
    DrawFramePiece(c, 150, FrameH - 42);
  };
  art["GFX\\Editor\\Menu_Editor_Left.png"] = [](Canvas& c) { DrawFramePiece(c, 0, 150); };
  art["GFX\\Editor\\Menu_Editor_Right.png"] = [](Canvas& c) {
    DrawFramePiece(c, FrameW - 30, 150);
  };

  // column, switcher and shelf
  art["GFX\\Editor\\Menu_Blue01.png"] = DrawBlueTop;
  art["GFX\\Editor\\Menu_Blue02.png"] = DrawBlueBottom;
  art["GFX\\Editor\\Menu_Black.png"] = DrawMenuBlack;
  art["GFX\\Editor\\Misc_SwitcherBG.png"] = DrawSwitcherBack;
  art["GFX\\Editor\\Misc_Switcher.png"] = DrawSwitcher;
  art["GFX\\Editor\\Misc_Edge.png"] = DrawEdge;
  art["GFX\\Editor\\Misc_Dot.png"] = DrawDot;
  art["GFX\\Editor\\Misc_Icons.png"] = DrawSetIcons;
  art["GFX\\Editor\\Misc_PickerTitle.png"] = DrawPickerTitles;
  art["GFX\\Editor\\Scrollbar.png"] = DrawScrollbarCaps;
  art["GFX\\Editor\\Scrollbar_Mid.png"] = DrawScrollbarMid;

  // top strip and toolbar
  art["GFX\\Editor\\Button_Back02.png"] = DrawBackEnd;
  art["GFX\\Editor\\Button_Back01.png"] = DrawBackLabel;
  art["GFX\\Editor\\Remaining.png"] = DrawMemoryCaption;
  art["GFX\\Editor\\Misc_Limit.png"] = DrawLimitLabel;
  // The toolbar body drawn with its two cells, normal and hovered.
  art["GFX\\Editor\\Button_Size01.png"] = DrawToolbarBody;
  art["GFX\\Editor\\Misc_Button01.png"] = DrawToolbarFace;
  art["GFX\\Editor\\Label_OK.png"] = DrawToolbarOk;
  art["GFX\\Editor\\Label_StageOpt.png"] = [](Canvas& c) { DrawTwoLines(c, "Stage", "Options"); };
  art["GFX\\Editor\\Label_EditorOpt.png"] = [](Canvas& c) { DrawTwoLines(c, "Editor", "Options"); };
  art["GFX\\Editor\\Button_Mini01.png"] = DrawMiniBody;
  art["GFX\\Editor\\Misc_ZoomIn.png"] = [](Canvas& c) { DrawMagnifier(c, true); };
  art["GFX\\Editor\\Misc_ZoomOut.png"] = [](Canvas& c) { DrawMagnifier(c, false); };
  art["GFX\\Editor\\Button_ChangeSize.png"] = DrawResizeButton;
  art["GFX\\Editor\\Button_Flip.png"] = DrawFlipButton;
  // The size selection uses the round ring and the flip selection the pill ring.
  art["GFX\\Editor\\Selection_Size.png"] = [](Canvas& c) { DrawRing(c, true); };
  art["GFX\\Editor\\Selection_Flip.png"] = [](Canvas& c) { DrawRing(c, false); };
  art["GFX\\Editor\\Misc_Sizes.png"] = DrawSizeLetters;
  art["GFX\\Editor\\Misc_Disk.png"] = DrawDisk;
  art["GFX\\Editor\\Label_Key_QuickSave.png"] = [](Canvas& c) { DrawHintText(c, "Quicksave"); };
  art["GFX\\Editor\\Label_Key_DisplayHelp.png"] = [](Canvas& c) {
    DrawHintText(c, "Display help");
  };

  // stage view feedback
  art["GFX\\Editor\\InvalidCross.png"] = DrawInvalidCross;
  art["GFX\\Editor\\PlaceArrow.png"] = DrawPlaceArrow;
  art["GFX\\Editor\\SpawnPoint.png"] = DrawSpawnPoints;
  art["GFX\\Editor\\SpawnPoint_Glow.png"] = DrawSpawnGlow;
  art["GFX\\Editor\\SpawnPoint_Menu.png"] = DrawSpawnMenu;

  // keys of the hints and the hotkey help
  art["GFX\\Editor\\Key_Tab.png"] = [](Canvas& c) { DrawTabKey(c, 9); };
  art["GFX\\Editor\\Key_BigTab.png"] = [](Canvas& c) { DrawTabKey(c, 10); };
  art["GFX\\Editor\\Key_BigShift.png"] = DrawShiftKey;
  art["GFX\\Editor\\Key_Esc.png"] = [](Canvas& c) { DrawKey(c, "Esc", 12); };
  art["GFX\\Editor\\Key_F1.png"] = [](Canvas& c) { DrawKey(c, "F1", 9); };
  art["GFX\\Editor\\Key_F3.png"] = [](Canvas& c) { DrawKey(c, "F3", 9); };
  art["GFX\\Editor\\Key_F4.png"] = [](Canvas& c) { DrawKey(c, "F4", 9); };
  art["GFX\\Editor\\Key_Plus.png"] = DrawTallPlus;
  art["GFX\\Editor\\Key_Minus.png"] = [](Canvas& c) { DrawKey(c, "\xe2\x88\x92", 12); };
  art["GFX\\Editor\\Key_Save.png"] = DrawSaveKeysSmall;
  art["GFX\\Editor\\Key_Mouse.png"] = DrawMouseStrip;
  // The help-screen keys use the same DrawKey as the hint keys, with other label sizes.
  art["GFX\\Editor\\Key_Help_Esc.png"] = [](Canvas& c) { DrawKey(c, "Esc", 10); };
  art["GFX\\Editor\\Key_Help_F1.png"] = [](Canvas& c) { DrawKey(c, "F1", 11); };
  art["GFX\\Editor\\Key_Help_F2.png"] = [](Canvas& c) { DrawKey(c, "F2", 11); };
  art["GFX\\Editor\\Key_Help_G.png"] = [](Canvas& c) { DrawKey(c, "G", 12); };
  art["GFX\\Editor\\Key_Help_P.png"] = [](Canvas& c) { DrawKey(c, "P", 12); };
  art["GFX\\Editor\\Key_Help_TAB.png"] = [](Canvas& c) { DrawKey(c, "Tab", 11); };
  art["GFX\\Editor\\Key_Help_WSAD.png"] = DrawWsad;
  art["GFX\\Editor\\Key_Help_Zoom.png"] = DrawZoomKeys;
  art["GFX\\Editor\\Key_Help_QuickSave.png"] = DrawQuickSaveKeys;
  art["GFX\\Editor\\Key_Help_MouseRight.png"] = DrawMouseRight;
  art["GFX\\Editor\\Misc_HelpBorder.png"] = DrawHelpBorder;
  art["GFX\\Editor\\Label_EditorHelp.png"] = [](Canvas& c) { DrawBoxTitle(c, "Editor Help"); };
}
