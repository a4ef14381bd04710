// The menus' pictures: cursor and logo, the main menu's buttons, the window
// frames and their shadows, the tintable boxes and button bodies, the stage
// window's and the options screen's labels and switches, the about box.
//
// Pieces that the editor assembles (corners, 1-pixel edges and middles,
// button caps) are cut out of one reference drawing of the whole widget, so
// they join without a seam. Pieces that the editor tints with a colour are
// drawn in white and greys.
#include <cmath>

#include "ArtKit.h"

namespace {

// Colours shared by the drawers below. White is also the base colour of every piece that the
// editor tints.
constexpr Rgb White = C8(255, 255, 255);
constexpr Rgb Ink = C8(36, 44, 36);
constexpr Rgb GreenDark = C8(40, 105, 48);
constexpr Rgb GreenMid = C8(86, 168, 90);
constexpr Rgb BlueDark = C8(34, 58, 150);
constexpr Rgb BlueMid = C8(86, 124, 222);
constexpr Rgb BlueLight = C8(176, 198, 255);

// Shadow falloff over a 16-pixel soft edge: d is the distance outside the core.
double ShadowFalloff(double d, double width = 16) {
  const double t = std::clamp(1.0 - d / width, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Bold sans label with a drop shadow one pixel down. The default shadow is 45% black.
TextStyle Caption(double size, Rgb fill = White, Rgb shadow = C8(0, 0, 0, 0.45)) {
  TextStyle s;
  s.Face = Font::SansBold;
  s.Size = size;
  s.Fill = fill;
  s.Shadow = shadow;
  s.ShadowDy = 1;
  return s;
}

// Filled, outlined label for the big words. The shadow sits two pixels down at 30% black, deeper
// than Caption's, so that thick outlines still stand off the background.
TextStyle Outlined(double size, Rgb fill, Rgb outline, double width, Font face = Font::Heavy) {
  TextStyle s;
  s.Face = face;
  s.Size = size;
  s.Fill = fill;
  s.Outline = outline;
  s.OutlineWidth = width;
  s.Shadow = C8(0, 0, 0, 0.3);
  s.ShadowDy = 2;
  return s;
}

// ---------------------------------------------------------------- cursor, logo

void DrawCursor(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Builds the arrow outline offset by (dx, dy). It is rebuilt for each use because every fill or
  // stroke without "preserve" consumes the path.
  auto arrow = [&](double dx, double dy) {
    cairo_move_to(cr, 4.5 + dx, 4.5 + dy);
    cairo_line_to(cr, 4.5 + dx, 29 + dy);
    cairo_line_to(cr, 10.5 + dx, 23.5 + dy);
    cairo_line_to(cr, 15 + dx, 33 + dy);
    cairo_line_to(cr, 19.5 + dx, 31 + dy);
    cairo_line_to(cr, 15 + dx, 21.5 + dy);
    cairo_line_to(cr, 23 + dx, 21.5 + dy);
    cairo_close_path(cr);
  };
  // soft shadow
  for (int i = 3; i >= 1; --i) {
    arrow(1.5, 2);
    cairo_set_line_width(cr, i * 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  // The arrow itself sits at offset (0, 0), above and left of the shadow's (1.5, 2), so the shadow
  // shows to the lower right.
  arrow(0, 0);
  SourceLinear(cr, 4, 4, 18, 30, {{0, White}, {1, C8(214, 236, 210)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, C8(24, 60, 30));
  cairo_stroke(cr);
  // a green accent along the inner edge
  Line(cr, 7, 10, 7, 22, 1.4, C8(110, 190, 110, 0.8));
}

void DrawLogo(Canvas& c) {
  cairo_t* cr = c.Cr;
  // a tilted badge behind the word
  cairo_save(cr);
  SoftShadow(cr, 10, 14, 204, 62, 24, 5, 0.35);
  RoundRect(cr, 10, 12, 204, 62, 26);
  SourceVertical(cr, 12, 74,
                 {{0, C8(132, 214, 110)}, {0.5, C8(74, 170, 70)}, {1, C8(44, 124, 52)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  SetColor(cr, C8(30, 84, 36));
  cairo_stroke(cr);
  // Inner gloss strip across the badge's upper part, fading from 55% to 5% white.
  RoundRect(cr, 16, 16, 192, 24, 12);
  SourceVertical(cr, 16, 40, {{0, C8(255, 255, 255, 0.55)}, {1, C8(255, 255, 255, 0.05)}});
  cairo_fill(cr);
  cairo_restore(cr);
  // three little blocks on the badge's top edge
  const Rgb blocks[] = {C8(240, 96, 70), C8(250, 200, 60), C8(80, 150, 230)};
  // Three small blocks 15 pixels apart, from x=160 to x=190. Each gets a darker outline and a
  // white highlight bar 2 pixels inside its top.
  for (int i = 0; i < 3; ++i) {
    const double x = 160 + i * 15, y = 2 + (i == 1 ? -0 : 4);
    RoundRect(cr, x, y, 13, 13, 3);
    SetColor(cr, blocks[i]);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, Darker(blocks[i], 0.45));
    cairo_stroke(cr);
    FillRect(cr, x + 2, y + 2, 9, 3, C8(255, 255, 255, 0.5));
  }
  // The word is centred at x=112 in a box of at most 196 pixels, with a 6-pixel dark green
  // outline.
  TextStyle word = Outlined(44, White, C8(26, 78, 32), 6);
  DrawLabel(cr, "Kelvane", 112, 44, 196, word);
  TextStyle sub = Caption(13, C8(32, 92, 40), C8(255, 255, 255, 0.7));
  // The subtitle keeps Caption's one-pixel shadow, here a 70% white glow, but switches to the
  // heavy face.
  sub.Face = Font::Heavy;
  DrawLabel(cr, "S T A G E   E D I T O R", 112, 90, 210, sub);
}

// ---------------------------------------------------------------- main menu

struct MenuButtonLook {
  // Top and Bottom are the ends of the vertical fill gradient; Edge is the 3-pixel outline drawn
  // in the normal state.
  Rgb Top, Bottom, Edge;
};

// Draws one menu button body in its normal or hover state. Hover lightens the top by 35% and the
// bottom by 20%, swaps the outline to a pale gold, and adds a white ring 3.5 pixels inside.
void MenuButtonBody(cairo_t* cr, double x, double y, double w, double h, double r,
                    const MenuButtonLook& look, bool hover) {
  RoundRect(cr, x, y, w, h, r);
  Rgb top = hover ? Lighter(look.Top, 0.35) : look.Top;
  Rgb bottom = hover ? Lighter(look.Bottom, 0.2) : look.Bottom;
  SourceVertical(cr, y, y + h, {{0, top}, {1, bottom}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  SetColor(cr, hover ? C8(255, 246, 170) : look.Edge);
  cairo_stroke(cr);
  if (hover) {
    // The inner ring's radius is r−3.5, so its curve stays concentric with the outer outline. With
    // r=36 it is 32.5.
    RoundRect(cr, x + 3.5, y + 3.5, w - 7, h - 7, r - 3.5);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, C8(255, 255, 255, 0.8));
    cairo_stroke(cr);
  }
  // gloss on the upper half
  cairo_save(cr);
  // The gloss is inset 5 pixels and covers 45% of the height. std::max keeps its radius at 2 or
  // more: r=24 gives 19, while r=6 would give 1 and is raised to 2.
  RoundRect(cr, x + 5, y + 4, w - 10, h * 0.45, std::max(2.0, r - 5));
  SourceVertical(cr, y + 4, y + 4 + h * 0.45,
                 {{0, C8(255, 255, 255, 0.55)}, {1, C8(255, 255, 255, 0.04)}});
  cairo_fill(cr);
  cairo_restore(cr);
}

const MenuButtonLook NewLook{C8(140, 222, 100), C8(52, 146, 54), C8(30, 90, 34)};
const MenuButtonLook LoadLook{C8(110, 204, 236), C8(36, 120, 180), C8(22, 72, 120)};
const MenuButtonLook OptionsLook{C8(170, 168, 250), C8(92, 96, 204), C8(52, 50, 140)};
const MenuButtonLook AboutLook{C8(255, 214, 110), C8(236, 136, 36), C8(150, 80, 20)};

void DrawBigMenuButton(Canvas& c, const char* word, const MenuButtonLook& look) {
  // Cell 0 is the normal frame and cell 1 the hover frame. Every button drawer that uses
  // ForEachCell keeps this split.
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool hover = i == 1;
    MenuButtonBody(cr, 6, 6, 244, 82, 36, look, hover);
    // the round seat of the icon
    cairo_arc(cr, 51, 47, 31, 0, 2 * M_PI);
    SetColor(cr, C8(255, 255, 255, hover ? 0.95 : 0.85));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    SetColor(cr, hover ? C8(255, 236, 120) : Darker(look.Bottom, 0.2));
    cairo_stroke(cr);
    TextStyle t = Outlined(36, White, Darker(look.Edge, 0.1), 5);
    if (hover) t.Fill = C8(255, 252, 214);
    // The word is centred at x=160, to the right of the icon seat, and held to 150 pixels.
    DrawLabel(cr, word, 160, 47, 150, t);
  });
}

void DrawOptionsButton(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool hover = i == 1;
    // Narrower body, 100 by 82. The caption sits low at y=73, leaving the upper part for an icon.
    MenuButtonBody(cr, 5, 4, 100, 82, 24, OptionsLook, hover);
    TextStyle t =
        Outlined(15, hover ? C8(255, 252, 214) : White, Darker(OptionsLook.Edge, 0.1), 3.5);
    DrawLabel(cr, "Options", 55, 73, 90, t);
  });
}

void DrawAboutButton(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool hover = i == 1;
    // A 62 by 64 body with radius 31, half its width, so the sides are fully round. The "?" and
    // "About" stack in the middle.
    MenuButtonBody(cr, 3, 3, 62, 64, 31, AboutLook, hover);
    TextStyle q = Outlined(30, hover ? C8(255, 252, 214) : White, Darker(AboutLook.Edge, 0.1), 4);
    DrawLabel(cr, "?", 34, 28, 50, q);
    TextStyle t = Outlined(12, hover ? C8(255, 252, 214) : White, Darker(AboutLook.Edge, 0.1), 3);
    DrawLabel(cr, "About", 34, 52, 56, t);
  });
}

// A soft light around a button's shape, faded at the picture's border.
void DrawButtonGlow(Canvas& c, double radius) {
  cairo_t* cr = c.Cr;
  const double spread = 9;
  for (int i = 12; i >= 0; --i) {
    // g grows the rectangle outward by up to the 9-pixel spread. Its opacity 0.09·t² falls off
    // outward. At i=12, g=9, so the rectangle is inset 2 from the border with radius+9 and opacity
    // about 0.0005. At i=0 it is inset 11 with opacity 0.09.
    const double g = spread * i / 12.0;
    const double t = 1.0 - i / 13.0;
    cairo_set_source_rgba(cr, 1.0, 0.98, 0.78, 0.09 * t * t);
    RoundRect(cr, spread - g + 2, spread - g + 2, c.W - 2 * spread + 2 * g - 4,
              c.H - 2 * spread + 2 * g - 4, radius + g);
    cairo_fill(cr);
  }
  // A pale gold 3-pixel line on the button's own outline, inset by the spread, is drawn over the
  // halo.
  RoundRect(cr, spread, spread, c.W - 2 * spread, c.H - 2 * spread, radius);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgba(cr, 1.0, 0.97, 0.7, 0.85);
  cairo_stroke(cr);
}

void DrawButtonShadow(Canvas& c, double radius) {
  cairo_t* cr = c.Cr;
  // The soft falloff is drawn first. A 55% black core with the same inset of 8 and the same radius
  // then darkens the area under the button itself.
  SoftShadow(cr, 8, 8, c.W - 16, c.H - 16, radius, 7, 0.9);
  RoundRect(cr, 8, 8, c.W - 16, c.H - 16, radius);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_fill(cr);
}

void DrawIconNew(Canvas& c) {
  cairo_t* cr = c.Cr;
  // The translate moves the whole icon 2 pixels right and down. The restore at the end undoes it.
  cairo_save(cr);
  cairo_translate(cr, 2, 2);
  // a sheet of paper with a folded corner
  cairo_move_to(cr, 10, 5);
  cairo_line_to(cr, 32, 5);
  cairo_line_to(cr, 42, 15);
  cairo_line_to(cr, 42, 46);
  cairo_line_to(cr, 10, 46);
  cairo_close_path(cr);
  SourceVertical(cr, 5, 46, {{0, White}, {1, C8(224, 234, 226)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, C8(70, 90, 74));
  cairo_stroke(cr);
  // Outline of the folded corner: down from the cut and across to the right edge.
  cairo_move_to(cr, 32, 5);
  cairo_line_to(cr, 32, 15);
  cairo_line_to(cr, 42, 15);
  SetColor(cr, C8(70, 90, 74));
  cairo_stroke(cr);
  // Three grey text lines on the sheet, 6 pixels apart, from y=23 to y=35.
  for (int i = 0; i < 3; ++i) Line(cr, 15, 23 + i * 6, 31, 23 + i * 6, 2, C8(160, 176, 164));
  // green plus badge
  cairo_arc(cr, 38, 38, 10, 0, 2 * M_PI);
  SourceVertical(cr, 28, 48, {{0, C8(120, 214, 90)}, {1, C8(40, 140, 50)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, C8(22, 80, 28));
  cairo_stroke(cr);
  Line(cr, 38, 32, 38, 44, 3, White);
  Line(cr, 32, 38, 44, 38, 3, White);
  cairo_restore(cr);
}

void DrawIconLoad(Canvas& c) {
  cairo_t* cr = c.Cr;
  // folder back
  cairo_move_to(cr, 6, 14);
  cairo_line_to(cr, 20, 14);
  cairo_line_to(cr, 24, 18);
  cairo_line_to(cr, 46, 18);
  cairo_line_to(cr, 46, 44);
  cairo_line_to(cr, 6, 44);
  cairo_close_path(cr);
  SetColor(cr, C8(220, 160, 40));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, C8(120, 80, 20));
  cairo_stroke(cr);
  // a stage sheet sticking out
  FillRect(cr, 12, 10, 28, 22, White);
  cairo_rectangle(cr, 12, 10, 28, 22);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, C8(110, 120, 110));
  cairo_stroke(cr);
  FillRect(cr, 15, 22, 8, 4, C8(90, 170, 80));
  FillRect(cr, 26, 18, 10, 4, C8(90, 170, 80));
  // folder front
  cairo_move_to(cr, 4, 24);
  cairo_line_to(cr, 48, 24);
  cairo_line_to(cr, 44, 46);
  cairo_line_to(cr, 8, 46);
  cairo_close_path(cr);
  SourceVertical(cr, 24, 46, {{0, C8(255, 214, 90)}, {1, C8(236, 170, 40)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, C8(120, 80, 20));
  cairo_stroke(cr);
  // arrow into the folder
  cairo_move_to(cr, 26, 28);
  cairo_line_to(cr, 34, 36);
  cairo_line_to(cr, 29, 36);
  cairo_line_to(cr, 29, 42);
  cairo_line_to(cr, 23, 42);
  cairo_line_to(cr, 23, 36);
  cairo_line_to(cr, 18, 36);
  cairo_close_path(cr);
  SetColor(cr, C8(40, 110, 200));
  cairo_fill(cr);
}

}  // namespace

// Appends a closed gear outline as a new sub-path, so a caller can add a hole and fill with the
// even-odd rule. phase turns the whole gear in radians.
void GearPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int teeth,
              double phase) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < teeth; ++i) {
    // a is the angle of tooth i, and step is the angle from one tooth to the next. With 10 teeth
    // the step is 36°.
    const double a = phase + 2 * M_PI * i / teeth;
    const double step = 2 * M_PI / teeth;
    // Each tooth rises from the inner radius at −0.25·step to the outer radius at −0.15·step, runs
    // across to +0.15·step and falls back at +0.25·step. The top is 0.3 of a step wide and the
    // root 0.5.
    const double p[4] = {a - step * 0.25, a - step * 0.15, a + step * 0.15, a + step * 0.25};
    const double r[4] = {rInner, rOuter, rOuter, rInner};
    for (int k = 0; k < 4; ++k) {
      const double x = cx + r[k] * std::cos(p[k]), y = cy + r[k] * std::sin(p[k]);
      // Only the first point of the first tooth starts the path. Every later point continues it,
      // so the whole gear is one closed outline.
      if (i == 0 && k == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    // The root arc runs from +0.25 to +0.75 of a step. +0.75 equals −0.25 of the next tooth, so
    // the next tooth's first point joins the arc without a jump.
    cairo_arc(cr, cx, cy, rInner, a + step * 0.25, a + step * 0.75);
  }
  cairo_close_path(cr);
}

namespace {

void DrawIconOptions(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Ten teeth at radii 23 and 17, around (27, 27), turned by 0.1 radian.
  GearPath(cr, 27, 27, 23, 17, 10, 0.1);
  // The 7-pixel axle hole is drawn counter-clockwise. Together with the even-odd rule set next, it
  // is left unfilled.
  cairo_arc_negative(cr, 27, 27, 7, 2 * M_PI, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SourceLinear(cr, 8, 6, 44, 48, {{0, C8(250, 250, 255)}, {1, C8(176, 184, 210)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, C8(50, 56, 96));
  cairo_stroke(cr);
  // A decorative ring of radius 12 between the hole and the tooth roots. It is only stroked.
  cairo_arc(cr, 27, 27, 12, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  SetColor(cr, C8(120, 130, 180));
  cairo_stroke(cr);
}

// The end of a bar that steps down to the right: filled below an S-curve.
void DrawShapeLabel(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Traced from the top-left corner: one S-curve down to (28, 25), then straight back along the
  // bottom. Only the area below the curve is filled.
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, 9, 0, 13, 3, 16, 10);
  cairo_curve_to(cr, 19, 18, 22, 25, 28, 25);
  cairo_line_to(cr, 0, 25);
  cairo_close_path(cr);
  SetColor(cr, White);
  cairo_fill(cr);
}

// ---------------------------------------------------------------- message box

// The whole message box at 40x40; its corners and edges are cut from it.
void MessageBoxReference(Sheet& s) {
  cairo_t* cr = s.Cr();
  RoundRect(cr, 0, 0, 40, 40, 7);
  SetColor(cr, C8(72, 84, 76));
  cairo_fill(cr);
  RoundRect(cr, 2, 2, 36, 36, 5);
  SetColor(cr, C8(255, 255, 255));
  cairo_fill(cr);
  RoundRect(cr, 3, 3, 34, 34, 4.5);
  SetColor(cr, C8(246, 246, 246));
  cairo_fill(cr);
  cairo_rectangle(cr, 5, 5, 30, 30);
  SetColor(cr, C8(238, 238, 238));
  cairo_fill(cr);
}

void DrawMessageBoxCorners(Canvas& c) {
  Sheet s(40, 40);
  MessageBoxReference(s);
  // The four 8×8 corners of the 40×40 drawing go into the four quadrants of one 16×16 picture.
  Blit(c, s, 0, 0, 8, 8, 0, 0);
  Blit(c, s, 32, 0, 8, 8, 8, 0);
  Blit(c, s, 0, 32, 8, 8, 0, 8);
  Blit(c, s, 32, 32, 8, 8, 8, 8);
}

void DrawMessageBoxLeft(Canvas& c) {
  Sheet s(40, 40);
  MessageBoxReference(s);
  // Row 20, the middle of the drawing, is straight: an 8-pixel-wide, 1-pixel-tall slice of the
  // left edge that the editor repeats down the side.
  Blit(c, s, 0, 20, 8, 1, 0, 0);
}

void DrawMessageBoxRight(Canvas& c) {
  Sheet s(40, 40);
  MessageBoxReference(s);
  // The same slice taken from columns 32–39, the right edge.
  Blit(c, s, 32, 20, 8, 1, 0, 0);
}

// A pill of the given height; its left cap and a middle column are cut out.
void PillButtonReference(Sheet& s, bool glowing) {
  cairo_t* cr = s.Cr();
  const double h = s.H();
  const double w = s.W();
  // the ends' radius stays below the cap's width, so the cap's inner column
  // is already straight
  const double r = h * 0.42;
  if (!glowing) {
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    SetColor(cr, C8(30, 34, 40));
    cairo_fill(cr);
    return;
  }
  // a glowing outline that leaves the caption under it readable
  for (int i = 0; i < 4; ++i) {
    RoundRect(cr, 0.5 + i, 0.5 + i, w - 1 - 2 * i, h - 1 - 2 * i, r - i);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 0.35, 0.62, 1.0, 0.16 + 0.12 * i);
    cairo_stroke(cr);
  }
  // A faint 18% fill inside the glow leaves a caption under it readable. Its blue outline is inset
  // 4.5 with radius r−4 so that it follows the glow's curve.
  RoundRect(cr, 4.5, 4.5, w - 9, h - 9, r - 4);
  cairo_set_source_rgba(cr, 0.85, 0.92, 1, 0.18);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, C8(46, 118, 236));
  cairo_stroke(cr);
  cairo_save(cr);
  // A small highlight, 30% of the inner height tall, near the top. The save and restore keep its
  // source from reaching later drawing.
  RoundRect(cr, 8, 6.5, w - 16, (h - 14) * 0.3, (h - 14) * 0.15);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawPillCap(Canvas& c, bool glowing) {
  // The sheet is twice the cap's width plus 20, so the pill has a straight stretch between its
  // ends. The cap is the first c.W columns.
  Sheet s(c.W * 2 + 20, c.H);
  PillButtonReference(s, glowing);
  Blit(c, s, 0, 0, c.W, c.H, 0, 0);
}

// capWidth must be the matching cap's width: it gives the sheet the same size as in DrawPillCap,
// so both are cut from the same drawing. The slice is taken at column capWidth+10, the middle of
// the straight stretch. For a 16-wide cap the sheet is 52 wide and the slice is at column 26.
void DrawPillMid(Canvas& c, bool glowing, int capWidth) {
  Sheet s(capWidth * 2 + 20, c.H);
  PillButtonReference(s, glowing);
  Blit(c, s, capWidth + 10, 0, 1, c.H, 0, 0);
}

// ---------------------------------------------------------------- stage window (panel style 1)

// The stage window at 64x64: a white panel with a green rim.
void StageWindowReference(Sheet& s) {
  cairo_t* cr = s.Cr();
  const double w = s.W(), h = s.H();
  // Four fills, each inset further on top of the last: a green rim with radius 12, a pale green
  // band from 3, a mid green line from 6, and a white panel from 7. The radius 12 fits inside a
  // 16-pixel corner cut.
  RoundRect(cr, 0, 0, w, h, 12);
  SetColor(cr, C8(64, 146, 74));
  cairo_fill(cr);
  RoundRect(cr, 3, 3, w - 6, h - 6, 9);
  SetColor(cr, C8(196, 236, 190));
  cairo_fill(cr);
  RoundRect(cr, 6, 6, w - 12, h - 12, 7);
  SetColor(cr, C8(150, 204, 150));
  cairo_fill(cr);
  RoundRect(cr, 7, 7, w - 14, h - 14, 6);
  SetColor(cr, White);
  cairo_fill(cr);
}

void DrawStageWindowCorners(Canvas& c) {
  Sheet s(64, 64);
  StageWindowReference(s);
  // The four 16×16 corners of the 64×64 drawing form the quadrants of a 32×32 picture.
  Blit(c, s, 0, 0, 16, 16, 0, 0);
  Blit(c, s, 48, 0, 16, 16, 16, 0);
  Blit(c, s, 0, 48, 16, 16, 0, 16);
  Blit(c, s, 48, 48, 16, 16, 16, 16);
}

void DrawStageWindowEdge(Canvas& c, int sx, int sy) {
  Sheet s(64, 64);
  StageWindowReference(s);
  // Cuts a piece of c.W×c.H at (sx, sy). The registry takes the top and bottom at x=32 and the
  // sides at y=32, the middle of each edge, where the rim is straight.
  Blit(c, s, sx, sy, c.W, c.H, 0, 0);
}

// The window shadows: a 16-pixel soft edge around a core. The corner
// picture is one round spot (its four cells are the four corners), the
// middle strip runs from transparent (row 0, outside) to dark (row 15).
void DrawShadowCorners(Canvas& c) {
  // The distance from (16, 16) drives the falloff. At (16, 8) d=8 gives 0.5; at (16, 0) and
  // beyond, d≥16 gives 0.
  FillAlphaField(c, C8(0, 0, 0),
                 [](double x, double y) { return ShadowFalloff(std::hypot(x - 16, y - 16)); });
}

void DrawShadowMid(Canvas& c) {
  // The opacity depends only on y. At y=0, d=16 gives 0; at y=15, d=1 gives t=15/16, about 0.99.
  FillAlphaField(c, C8(0, 0, 0), [](double, double y) { return ShadowFalloff(16 - y); });
}

// The options window's top-left shadow: the core's corner is rounded with a
// radius of 8 around (24, 24); along the bottom row it matches the strip.
void DrawShadowEdge(Canvas& c) {
  FillAlphaField(c, C8(0, 0, 0), [](double x, double y) {
    // dx and dy are how far the point lies left of and above (24, 24), each clamped at 0. From
    // column 24 rightward dx=0, so d=(24−y)−8=16−y, the same as DrawShadowMid's, and the pieces
    // join. At y=15 both give d=1.
    const double dx = std::max(0.0, 24 - x), dy = std::max(0.0, 24 - y);
    const double d = std::hypot(dx, dy) - 8;
    // Points inside the rounded core give a negative d, which is clamped to 0 for full opacity.
    // Point (0, 0) gives hypot(24, 24)−8, about 25.9, which is fully clear.
    return ShadowFalloff(std::max(0.0, d));
  });
}

// ---------------------------------------------------------------- tintable boxes

void DrawRoundCorners(Canvas& c, double radius) {
  // One rounded white square, two cells on a side, drawn whole. Each quadrant cell then holds one
  // corner for the editor to tint.
  const int cell = c.CellW;
  Sheet s(cell * 2, cell * 2);
  RoundRect(s.Cr(), 0, 0, cell * 2, cell * 2, radius);
  SetColor(s.Cr(), White);
  cairo_fill(s.Cr());
  Blit(c, s, 0, 0, cell * 2, cell * 2, 0, 0);
}

// Quarter rings 4 pixels thick: the corners of the selection frame.
void DrawSelectionCorners(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Outer circle of radius 8 with an inner circle of radius 4, offset by 4. The even-odd fill
  // leaves a ring 4 thick, and each 8×8 quadrant holds one quarter of it.
  RoundRect(cr, 0, 0, 16, 16, 8);
  RoundRect(cr, 4, 4, 8, 8, 4);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetColor(cr, White);
  cairo_fill(cr);
}

void DrawSelectionArrow(Canvas& c) {
  cairo_t* cr = c.Cr;
  // The arrow points right with a notch at (6, 10). The white stroke is drawn before the fill so
  // the round joins soften the tip.
  cairo_move_to(cr, 2, 2);
  cairo_line_to(cr, 16.5, 10);
  cairo_line_to(cr, 2, 18);
  cairo_line_to(cr, 6, 10);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, White);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

// Text field corner: the tintable fill with a 2-pixel black rim whose straight
// ends meet the 2-pixel outline bars of the field.
void DrawTextFieldCorner(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Black radius-9 square with a white radius-7 square 2 pixels inside. Both radii are under 10,
  // so at the quadrant borders at row and column 10 the rim is already straight, 2 pixels thick.
  RoundRect(cr, 0, 0, 20, 20, 9);
  SetColor(cr, C8(0, 0, 0));
  cairo_fill(cr);
  RoundRect(cr, 2, 2, 16, 16, 7);
  SetColor(cr, White);
  cairo_fill(cr);
}

void BevelReference(Sheet& s) {
  cairo_t* cr = s.Cr();
  // A rounded strip, rows 1 to 12 with radius 6, fading from 75% to 12% white. The rest of the
  // 22-row sheet stays clear.
  RoundRect(cr, 1, 1, s.W() - 2, 11, 6);
  SourceVertical(cr, 1, 12, {{0, C8(255, 255, 255, 0.75)}, {1, C8(255, 255, 255, 0.12)}});
  cairo_fill(cr);
}

void DrawBevelEnds(Canvas& c) {
  Sheet s(60, 22);
  BevelReference(s);
  // The 12-column ends hold the radius-6 curves: the left end goes to columns 0–11 and the right
  // end, from columns 48–59, to 12–23.
  Blit(c, s, 0, 0, 12, 22, 0, 0);
  Blit(c, s, 48, 0, 12, 22, 12, 0);
}

void DrawBevelMid(Canvas& c) {
  Sheet s(60, 22);
  BevelReference(s);
  // Column 30 lies on the straight middle of the strip.
  Blit(c, s, 30, 0, 1, 22, 0, 0);
}

// The white box with a 20-pixel frame (panel style 20), at 80x80.
void WhiteBoxReference(Sheet& s) {
  cairo_t* cr = s.Cr();
  const double w = s.W(), h = s.H();
  // Three inset fills, green rim, pale line and white middle, with radii 11, 9.5 and 8. All stay
  // within the 20-pixel corner cuts.
  RoundRect(cr, 1, 1, w - 2, h - 2, 11);
  SetColor(cr, C8(104, 160, 110));
  cairo_fill(cr);
  RoundRect(cr, 2.5, 2.5, w - 5, h - 5, 9.5);
  SetColor(cr, C8(236, 246, 234));
  cairo_fill(cr);
  RoundRect(cr, 4, 4, w - 8, h - 8, 8);
  SetColor(cr, White);
  cairo_fill(cr);
  // a faint inner shadow under the top rim
  cairo_save(cr);
  // The same middle shape is clipped before painting, so the shadow gradient over rows 4–10 tints
  // only the white area.
  RoundRect(cr, 4, 4, w - 8, h - 8, 8);
  cairo_clip(cr);
  SourceVertical(cr, 4, 10, {{0, C8(60, 110, 60, 0.14)}, {1, C8(60, 110, 60, 0)}});
  cairo_paint(cr);
  cairo_restore(cr);
}

void DrawWhiteBoxCorners(Canvas& c) {
  Sheet s(80, 80);
  WhiteBoxReference(s);
  // The four 20×20 corners form a 40×40 picture.
  Blit(c, s, 0, 0, 20, 20, 0, 0);
  Blit(c, s, 60, 0, 20, 20, 20, 0);
  Blit(c, s, 0, 60, 20, 20, 0, 20);
  Blit(c, s, 60, 60, 20, 20, 20, 20);
}

void DrawWhiteBoxEdge(Canvas& c, int sx, int sy) {
  Sheet s(80, 80);
  WhiteBoxReference(s);
  // As for the stage window, the registry cuts edges at 40, the middle of the 80-pixel drawing.
  Blit(c, s, sx, sy, c.W, c.H, 0, 0);
}

// A tintable, shaded button body of the given height (caps are 16 wide).
void ShadedButtonReference(Sheet& s) {
  cairo_t* cr = s.Cr();
  const double w = s.W(), h = s.H();
  // Grey outline with radius 13, then a white-to-grey gradient body inset 1.5, then a gloss over
  // 42% of the inner height. All are tintable because they are grey.
  RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 13);
  SetColor(cr, C8(92, 92, 92));
  cairo_fill(cr);
  RoundRect(cr, 2, 2, w - 4, h - 4, 11.5);
  SourceVertical(cr, 2, h - 2,
                 {{0, C8(255, 255, 255)}, {0.55, C8(232, 232, 232)}, {1, C8(176, 176, 176)}});
  cairo_fill(cr);
  RoundRect(cr, 5, 4, w - 10, (h - 8) * 0.42, 10);
  SourceVertical(cr, 4, 4 + (h - 8) * 0.42,
                 {{0, C8(255, 255, 255, 0.9)}, {1, C8(255, 255, 255, 0.2)}});
  cairo_fill(cr);
}

void DrawShadedCap(Canvas& c) {
  // The cap takes the left c.W columns of a 60-wide body at the picture's own height.
  Sheet s(60, c.H);
  ShadedButtonReference(s);
  Blit(c, s, 0, 0, c.W, c.H, 0, 0);
}

void DrawShadedMid(Canvas& c) {
  Sheet s(60, c.H);
  ShadedButtonReference(s);
  // Column 30, the middle of the straight stretch, is repeated by the editor.
  Blit(c, s, 30, 0, 1, c.H, 0, 0);
}

// ---------------------------------------------------------------- options window (panel styles 2
// and 3)

constexpr int OptW = 550, OptH = 400;
constexpr double OptHeader = 50;  // the header band ends here; the body below is open
constexpr double OptLowTop = 22;  // the top of the band right of the title tab

// The frame's outline, traced clockwise from the bottom left. The top-left corner has radius 12
// and the others 10. The top edge is at y=0 only over the title tab up to x=226; a curve then
// steps down to OptLowTop by x=268, and the rest of the top and the right side start there.
void OptionsOutline(cairo_t* cr, double w, double h) {
  const double rt = 12, r = 10;
  // Clears any current path so that the outline never joins earlier drawing.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, h - r);
  cairo_line_to(cr, 0, rt);
  cairo_arc(cr, rt, rt, rt, M_PI, 1.5 * M_PI);
  cairo_line_to(cr, 226, 0);
  cairo_curve_to(cr, 248, 0, 246, OptLowTop, 268, OptLowTop);
  cairo_line_to(cr, w - r, OptLowTop);
  cairo_arc(cr, w - r, OptLowTop + r, r, 1.5 * M_PI, 2 * M_PI);
  cairo_line_to(cr, w, h - r);
  cairo_arc(cr, w - r, h - r, r, 0, 0.5 * M_PI);
  cairo_line_to(cr, r, h);
  cairo_arc(cr, r, h - r, r, 0.5 * M_PI, M_PI);
  cairo_close_path(cr);
}

// The frame's 6-pixel rim: dark outside, blue, a light inner line.
void OptionsRim(cairo_t* cr) {
  // The three strokes are centred on the outline, and the caller has clipped to it, so only their
  // inner halves show: 6 pixels of light, then 5 of mid over it, then 2 of dark on top. From
  // outside in that gives dark 0–2, blue 2–5 and light 5–6.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 12);
  SetColor(cr, BlueLight);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 10);
  SetColor(cr, BlueMid);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 4);
  SetColor(cr, BlueDark);
  cairo_stroke(cr);
}

void OptionsReference(Sheet& s) {
  cairo_t* cr = s.Cr();
  const double w = s.W(), h = s.H();
  // The clip is taken from the outline first, so the header fill and the rim's outer half cannot
  // spill outside the frame. cairo_clip consumes the path, which is why the outline is built again
  // before the rim is stroked.
  cairo_save(cr);
  OptionsOutline(cr, w, h);
  cairo_clip(cr);
  // The header gradient covers rows 0–50. Under the clip it follows the tab and the step.
  cairo_rectangle(cr, 0, 0, w, OptHeader);
  SourceVertical(cr, 0, OptHeader,
                 {{0, C8(120, 156, 246)}, {0.5, C8(78, 112, 222)}, {1, C8(58, 88, 196)}});
  cairo_fill(cr);
  // gloss on the header's upper half
  cairo_rectangle(cr, 0, 0, w, 20);
  SourceVertical(cr, 0, 22, {{0, C8(255, 255, 255, 0.35)}, {1, C8(255, 255, 255, 0)}});
  cairo_fill(cr);
  // A 2-pixel dark line closes the header along its bottom.
  Line(cr, 0, OptHeader - 1, w, OptHeader - 1, 2, BlueDark);
  OptionsOutline(cr, w, h);
  OptionsRim(cr);
  cairo_restore(cr);
}

void DrawOptionsPiece(Canvas& c, int sx) {
  Sheet s(OptW, OptH);
  OptionsReference(s);
  // Each top piece is 76 rows of the drawing starting at column sx, so it covers the header and
  // some rim below it. The registry cuts at 0, 126, 226, 400 and OptW−12, the last giving the
  // right-hand 12 columns.
  Blit(c, s, sx, 0, c.W, 76, 0, 0);
}

// The rim column of the left side (column 0 outside).
void DrawOptionsSide(Canvas& c) {
  Sheet s(OptW, OptH);
  OptionsReference(s);
  // Row 200, halfway down, where the left side is straight. Its 6 columns are exactly the rim.
  Blit(c, s, 0, 200, 6, 1, 0, 0);
}

// A corner of the rim, drawn by the editor turned so that its (0, 0) lies
// on the frame's outer corner; cut from the bottom-left corner, which is
// what the picture shows when turned by -90 degrees.
void DrawOptionsEdge(Canvas& c) {
  Sheet s(OptW, OptH);
  OptionsReference(s);
  // For picture pixel (x, y) the lambda names sheet pixel (y, 399−x). Thus (0, 0) comes from (0,
  // 399), the bottom-left corner; moving right in the picture climbs the left side, and moving
  // down runs along the bottom.
  CopyMapped(c, s, [](int x, int y) { return std::pair<int, int>(y, OptH - 1 - x); });
}

void DrawOptionsTitle(Canvas& c) {
  // The title is centred on x=75 within 146 pixels, over the frame's raised tab.
  DrawLabel(c.Cr, "Options", 75, 18, 146, Outlined(26, White, BlueDark, 5));
}

// ---------------------------------------------------------------- stage window contents

void DrawStringCaption(Canvas& c, const char* word) {
  // Tall pictures, 20 or more pixels high, get a 16-point caption and shorter ones 14. It is
  // centred and held 2 pixels inside the width.
  TextStyle t = Caption(c.H >= 20 ? 16 : 14, White, C8(10, 60, 20, 0.6));
  DrawLabel(c.Cr, word, c.W / 2.0, c.H / 2.0, c.W - 2, t);
}

void DrawPreviewCaption(Canvas& c) {
  TextStyle t = Caption(15, White, C8(10, 60, 20, 0.6));
  DrawLabel(c.Cr, "Preview", c.W / 2.0, 18, c.W - 2, t);
  // The second line uses the plain face at 11 points, below the title at y=35.
  TextStyle s = Caption(11, C8(230, 255, 230), C8(10, 60, 20, 0.5));
  s.Face = Font::Sans;
  DrawLabel(c.Cr, "image", c.W / 2.0, 35, c.W - 2, s);
}

void DrawButtonWord(Canvas& c, const char* word, double size) {
  TextStyle t = Outlined(size, White, C8(0, 0, 0, 0.35), 3, Font::Heavy);
  DrawLabel(c.Cr, word, c.W / 2.0, c.H / 2.0, c.W - 4, t);
}

void DrawEnterKey(Canvas& c) {
  cairo_t* cr = c.Cr;
  // The key is a translucent rounded box with a bright outline. "Enter" sits centred at x=32 and
  // the return arrow on the right.
  RoundRect(cr, 1.5, 1.5, c.W - 3, c.H - 3, 6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_stroke(cr);
  TextStyle t = Caption(13, White, C8(0, 0, 0, 0.35));
  DrawLabel(cr, "Enter", 32, c.H / 2.0, 50, t);
  // the return arrow
  cairo_set_line_width(cr, 2);
  SetColor(cr, White);
  // Arrow stem: down from (68, 6) to y=14, then left to x=58. The filled head then points left
  // with its tip at x=55.
  cairo_move_to(cr, 68, 6);
  cairo_line_to(cr, 68, 14);
  cairo_line_to(cr, 58, 14);
  cairo_stroke(cr);
  cairo_move_to(cr, 55, 14);
  cairo_line_to(cr, 60, 10);
  cairo_line_to(cr, 60, 18);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void DrawSwitchLabel(Canvas& c) {
  cairo_t* cr = c.Cr;
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, White);
  // two arrows, one to each page
  cairo_move_to(cr, 16, 10);
  cairo_line_to(cr, 44, 10);
  cairo_stroke(cr);
  cairo_move_to(cr, 48, 10);
  cairo_line_to(cr, 41, 5);
  cairo_line_to(cr, 41, 15);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, 18, 19);
  cairo_line_to(cr, 46, 19);
  cairo_stroke(cr);
  cairo_move_to(cr, 14, 19);
  cairo_line_to(cr, 21, 14);
  cairo_line_to(cr, 21, 24);
  cairo_close_path(cr);
  cairo_fill(cr);
  TextStyle t = Outlined(13, White, C8(0, 0, 0, 0.35), 2.5, Font::Heavy);
  DrawLabel(cr, "Switch", 31, 34, 60, t);
}

void DrawPreviewLabel(Canvas& c) {
  // A shadow colour with zero opacity gives a caption with no visible shadow. The same is done for
  // the second line.
  TextStyle t = Caption(15, C8(40, 90, 46), C8(255, 255, 255, 0));
  DrawLabel(c.Cr, "Custom preview", c.W / 2.0, 16, c.W - 4, t);
  TextStyle s = Caption(12, C8(96, 120, 98), C8(255, 255, 255, 0));
  s.Face = Font::Sans;
  DrawLabel(c.Cr, "JPEG or PNG, 160 x 120", c.W / 2.0, 34, c.W - 4, s);
}

void DrawSmallWord(Canvas& c, const char* word, Rgb fill, Rgb shadow) {
  TextStyle t = Caption(12, fill, shadow);
  DrawLabel(c.Cr, word, c.W / 2.0, c.H / 2.0, c.W - 2, t);
}

// The three stage sizes as small grids of their cell counts.
void DrawSizeChoice(Canvas& c) {
  // The wide variant is chosen when a cell is over 100 pixels wide, so one drawer serves both
  // registered size pictures. The wide variant is green with a heavy outline, the narrow one grey.
  const bool big = c.CellW > 100;
  const char* words[] = {"Small", "Medium", "Large"};
  // Columns and rows per size, used only to draw each grid to scale.
  const int cols[] = {10, 14, 18}, rows[] = {8, 11, 14};
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const double w = c.CellW, h = c.CellH;
    RoundRect(cr, 2, 2, w - 4, h - 4, 9);
    if (big)
      SourceVertical(cr, 2, h - 2, {{0, C8(132, 218, 112)}, {1, C8(54, 150, 64)}});
    else
      SourceVertical(cr, 2, h - 2, {{0, C8(238, 244, 236)}, {1, C8(212, 224, 210)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, big ? 2.5 : 1.5);
    SetColor(cr, big ? C8(30, 90, 36) : C8(150, 170, 150));
    cairo_stroke(cr);
    // the grid, 2 pixels per cell
    const double gs = big ? 2.0 : 1.6;
    // gs is the pixel size of one grid cell. Each grid is centred in a slot as wide as the Large
    // grid, 18·gs, so the three grids line up. Wide Medium: gw=28 in a 36 slot, so gx=12+4=16.
    const double gw = cols[i] * gs, gh = rows[i] * gs;
    const double gx = (big ? 12 : 9) + (18 * gs - gw) / 2, gy = (h - gh) / 2;
    cairo_rectangle(cr, gx, gy, gw, gh);
    SetColor(cr, big ? C8(255, 255, 255, 0.9) : C8(255, 255, 255));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, big ? C8(20, 70, 26) : C8(120, 140, 120));
    cairo_stroke(cr);
    TextStyle t = big ? Outlined(17, White, C8(24, 80, 30), 3.5)
                      : Caption(14, C8(60, 84, 62), C8(0, 0, 0, 0));
    // The label's left limit sits just right of the slot. With the wide variant that is
    // 12+36+4=52, and the label is centred between 52 and w−4.
    const double textX = big ? 12 + 18 * gs + 4 : 9 + 18 * gs + 3;
    DrawLabel(cr, words[i], (textX + w - 4) / 2, h / 2, w - textX - 6, t);
  });
}

// The three themes, in the order NATURE, REMAINS, FACTORY.
void DrawThemeChoice(Canvas& c) {
  const bool big = c.CellW > 100;
  const char* words[] = {"Nature", "Remains", "Factory"};
  // Cell i draws scene themes[i]; for example the middle cell, "Remains", shows scene 2.
  const int themes[] = {0, 2, 1};
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const double w = c.CellW, h = c.CellH;
    cairo_save(cr);
    RoundRect(cr, 2, 2, w - 4, h - 4, 9);
    // Clipping to the rounded cell keeps the scene, the wash and the caption band inside its
    // corners. The outer save and restore drop the clip before the outline is drawn.
    cairo_clip(cr);
    cairo_save(cr);
    // The scene is moved 2 pixels in and sized w−4 by h−4 to fit the rounded area.
    cairo_translate(cr, 2, 2);
    DrawThemeScene(cr, themes[i], w - 4, h - 4);
    cairo_restore(cr);
    // The narrow variant is washed with 45% white, so its scene looks paler.
    if (!big) {
      cairo_rectangle(cr, 0, 0, w, h);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
      cairo_fill(cr);
    }
    // A dark band, 20 or 16 pixels tall, across the bottom lies under the theme's name.
    cairo_rectangle(cr, 0, h - (big ? 20 : 16), w, 20);
    cairo_set_source_rgba(cr, 0, 0, 0, big ? 0.45 : 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    RoundRect(cr, 2, 2, w - 4, h - 4, 9);
    cairo_set_line_width(cr, big ? 3 : 1.5);
    SetColor(cr, big ? C8(30, 90, 36) : C8(150, 170, 150));
    cairo_stroke(cr);
    if (big) {
      RoundRect(cr, 4.5, 4.5, w - 9, h - 9, 7);
      cairo_set_line_width(cr, 1.5);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
      cairo_stroke(cr);
    }
    TextStyle t = Caption(big ? 14 : 12, White, C8(0, 0, 0, 0.6));
    DrawLabel(cr, words[i], w / 2, h - (big ? 11 : 9), w - 10, t);
  });
}

void DrawNewStageIcon(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Scene 0 fills 160×120 behind the blocks.
  DrawThemeScene(cr, 0, 160, 120);
  // a few blocks of an empty stage
  const double ground = 92;
  // Five 20-pixel blocks at y=92, from x=30 to x=130, each with a 5-pixel green top.
  for (int i = 0; i < 5; ++i) {
    RoundRect(cr, 30 + i * 20, ground, 20, 16, 2);
    SetColor(cr, C8(150, 100, 60));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, C8(90, 60, 30));
    cairo_stroke(cr);
    FillRect(cr, 30 + i * 20, ground, 20, 5, C8(100, 190, 70));
  }
  TextStyle t = Outlined(22, White, C8(30, 90, 36), 4.5);
  DrawLabel(cr, "New Stage", 80, 38, 150, t);
}

// ---------------------------------------------------------------- options screen contents

// A wedge that grows from left to right: the volume scale.
void DrawVolumeScale(Canvas& c) {
  cairo_t* cr = c.Cr;
  // The wedge's bottom is at y=34. Its top slopes from y=30 at the left to y=3 at the right, with
  // a small rounded top right corner.
  cairo_move_to(cr, 1, 34);
  cairo_line_to(cr, 255, 34);
  cairo_line_to(cr, 255, 6);
  cairo_curve_to(cr, 255, 3, 253, 2, 250, 3);
  cairo_line_to(cr, 1, 30);
  cairo_close_path(cr);
  SourceLinear(cr, 0, 0, 256, 0,
               {{0, C8(80, 200, 90)},
                {0.55, C8(240, 220, 60)},
                {0.85, C8(250, 150, 40)},
                {1, C8(236, 70, 50)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  SetColor(cr, C8(255, 255, 255, 0.9));
  cairo_stroke(cr);
  // Ticks every 16 pixels, from x=16 to 240. Each rises 28·x/256+2 from the bottom, so it grows
  // with the wedge: x=128 reaches y=18.
  for (int x = 16; x < 256; x += 16)
    Line(cr, x + 0.5, 34, x + 0.5, 34 - 28.0 * x / 256 - 2, 1, C8(255, 255, 255, 0.35));
}

void DrawVolumeKnob(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    // Cell 1 is the held knob, tinted blue; cell 0 is grey.
    const bool held = i == 1;
    SoftShadow(cr, 3, 4, 14, 38, 6, 2, 0.4);
    RoundRect(cr, 2.5, 2.5, 15, 38, 6);
    SourceLinear(cr, 2, 0, 18, 0,
                 held ? Stops{{0, C8(200, 220, 255)}, {0.5, White}, {1, C8(150, 176, 240)}}
                      : Stops{{0, C8(214, 214, 224)}, {0.5, White}, {1, C8(170, 170, 186)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, held ? BlueDark : C8(80, 84, 110));
    cairo_stroke(cr);
    for (int k = 0; k < 3; ++k)
      Line(cr, 6, 16 + k * 5, 14, 16 + k * 5, 1.5, held ? BlueMid : C8(130, 134, 160));
  });
}

// The music, block-limit and boundary switches: off (frame 0) and on.
void SwitchBody(cairo_t* cr, bool on) {
  // Body 86×46 at (3, 3). Frame 1, the on frame, is blue; frame 0 is pale. A gloss band covers its
  // top 16 rows.
  RoundRect(cr, 3, 3, 86, 46, 10);
  if (on)
    SourceVertical(cr, 3, 49, {{0, C8(130, 170, 255)}, {1, C8(60, 94, 214)}});
  else
    SourceVertical(cr, 3, 49, {{0, C8(246, 248, 255)}, {1, C8(206, 214, 236)}});
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColor(cr, on ? BlueDark : C8(130, 140, 176));
  cairo_stroke(cr);
  RoundRect(cr, 6, 5, 80, 16, 7);
  SourceVertical(cr, 5, 21, {{0, C8(255, 255, 255, on ? 0.45 : 0.8)}, {1, C8(255, 255, 255, 0.0)}});
  cairo_fill(cr);
}

void SwitchTexts(cairo_t* cr, const char* title, const char* value, bool on) {
  // Title and value are centred at x=63, right of the icon area, and held to 48 pixels. The on
  // state gives the value an outline, while the off state uses an unshadowed grey caption.
  TextStyle t = Caption(11, on ? C8(230, 238, 255) : C8(80, 90, 120), C8(0, 0, 0, 0));
  t.Face = Font::Sans;
  DrawLabel(cr, title, 63, 17, 48, t);
  TextStyle v = on ? Outlined(15, White, BlueDark, 3, Font::Heavy)
                   : Caption(15, C8(90, 100, 130), C8(0, 0, 0, 0));
  DrawLabel(cr, value, 63, 34, 48, v);
}

void DrawMusicSwitch(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool on = i == 1;
    SwitchBody(cr, on);
    // a note
    const Rgb ink = on ? White : C8(130, 140, 170);
    // Two note heads with stems and a thick beam between the stem tops. In the off state a red
    // slash is drawn across.
    cairo_arc(cr, 17, 34, 5, 0, 2 * M_PI);
    cairo_arc(cr, 29, 31, 5, 0, 2 * M_PI);
    SetColor(cr, ink);
    cairo_fill(cr);
    Line(cr, 21.5, 34, 21.5, 14, 2.5, ink);
    Line(cr, 33.5, 31, 33.5, 11, 2.5, ink);
    Line(cr, 21.5, 15, 33.5, 12, 4, ink);
    if (!on) Line(cr, 10, 40, 38, 12, 2.5, C8(220, 70, 70));
    SwitchTexts(cr, "Music", on ? "On" : "Off", on);
  });
}

void DrawLimitSwitch(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool on = i == 1;
    SwitchBody(cr, on);
    const Rgb ink = on ? White : C8(120, 130, 170);
    // Row k holds k+1 squares, shifted by (2−k)·4.5 to centre the pyramid. Row 0 has one square at
    // x=19; row 2 has three, at 10, 19 and 28.
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j <= k; ++j) {
        cairo_rectangle(cr, 10 + j * 9 + (2 - k) * 4.5, 14 + k * 9, 8, 8);
        SetColor(cr, ink);
        cairo_fill(cr);
      }
    SwitchTexts(cr, "Block limit", on ? "252" : "Standard", on);
  });
}

void DrawBoundarySwitch(Canvas& c) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    // Frame 1 is "free": a dashed frame with a yellow block outside its top right, captioned
    // "Off". Frame 0 has a solid frame with the block inside, captioned "On".
    const bool free = i == 1;
    SwitchBody(cr, free);
    const Rgb ink = free ? White : C8(120, 130, 170);
    cairo_set_line_width(cr, 2);
    SetColor(cr, ink);
    if (free) {
      const double dash[] = {3, 3};
      cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_rectangle(cr, 9, 14, 24, 24);
    cairo_stroke(cr);
    // Clears the dash right after the frame's stroke, so no later stroke on this context comes out
    // dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_rectangle(cr, free ? 25 : 15, free ? 8 : 20, 12, 12);
    SetColor(cr, free ? C8(255, 220, 90) : ink);
    cairo_fill(cr);
    SwitchTexts(cr, "Boundary", free ? "Off" : "On", free);
  });
}

// Half a gear, its centre at the middle of the bottom edge; 16 teeth, so
// that a quarter turn shows the same picture.
void DrawGear(Canvas& c) {
  cairo_t* cr = c.Cr;
  // Centre (160, 160), outer radius 156 and inner 132. A 16-tooth step is 22.5°, so a quarter turn
  // of 90° is exactly four teeth.
  GearPath(cr, 160, 160, 156, 132, 16, 0);
  // The 60-pixel hub hole, left empty by the even-odd rule set next.
  cairo_arc_negative(cr, 160, 160, 60, 2 * M_PI, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.13);
  cairo_fill(cr);
  // Resets the fill rule to the default before the circles that follow are filled.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (int k = 0; k < 8; ++k) {
    // Eight holes of radius 17 at angles (k+0.5)·45°, at distance 96 from the centre. Subtracting
    // the sine puts angles 0–180° above the centre.
    const double a = M_PI * (k + 0.5) / 4;
    cairo_arc(cr, 160 + 96 * std::cos(a), 160 - 96 * std::sin(a), 17, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
  }
  cairo_arc(cr, 160, 160, 30, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
  cairo_fill(cr);
}

// ---------------------------------------------------------------- about box

void DrawDonate(Canvas& c, const char* word) {
  ForEachCell(c, [&](int i, cairo_t* cr) {
    const bool hover = i == 1;
    // Cell 1 is the hover frame, with warmer colours and a thicker, redder outline.
    Pill(cr, 2, 2, 92, 24);
    SourceVertical(cr, 2, 26,
                   hover ? Stops{{0, C8(255, 240, 150)}, {1, C8(250, 180, 40)}}
                         : Stops{{0, C8(255, 226, 120)}, {1, C8(226, 156, 40)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, hover ? 2.5 : 1.5);
    SetColor(cr, hover ? C8(200, 90, 10) : C8(150, 96, 20));
    cairo_stroke(cr);
    // Gloss pill, 84 by 9, near the top at 45% white.
    Pill(cr, 6, 4, 84, 9);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    TextStyle t = Caption(13, hover ? C8(110, 40, 0) : C8(90, 50, 10), C8(255, 255, 255, 0.5));
    DrawLabel(cr, word, 48, 14, 84, t);
  });
}

// The main menu and the message box.
void RegisterMenuArt(ArtRegistry& art) {
  // main menu
  art["GFX\\Main\\Button_New.png"] = [](Canvas& c) { DrawBigMenuButton(c, "New", NewLook); };
  art["GFX\\Main\\Button_Load.png"] = [](Canvas& c) { DrawBigMenuButton(c, "Load", LoadLook); };
  art["GFX\\Main\\Button_Options.png"] = DrawOptionsButton;
  art["GFX\\Main\\Button_About.png"] = DrawAboutButton;
  art["GFX\\Main\\Glow_New.png"] = [](Canvas& c) { DrawButtonGlow(c, 40); };
  art["GFX\\Main\\Glow_Load.png"] = [](Canvas& c) { DrawButtonGlow(c, 40); };
  art["GFX\\Main\\Glow_Options.png"] = [](Canvas& c) { DrawButtonGlow(c, 26); };
  art["GFX\\Main\\Glow_About.png"] = [](Canvas& c) { DrawButtonGlow(c, 32); };
  art["GFX\\Main\\Shadow_Big.png"] = [](Canvas& c) { DrawButtonShadow(c, 36); };
  art["GFX\\Main\\Shadow_Small.png"] = [](Canvas& c) { DrawButtonShadow(c, 24); };
  art["GFX\\Main\\Shadow_Round.png"] = [](Canvas& c) { DrawButtonShadow(c, 28); };
  art["GFX\\Main\\Icon_New.png"] = DrawIconNew;
  art["GFX\\Main\\Icon_Load.png"] = DrawIconLoad;
  art["GFX\\Main\\Icon_Options.png"] = DrawIconOptions;
  art["GFX\\Main\\Shape_Label.png"] = DrawShapeLabel;

  // message box
  art["GFX\\Main\\MessageBox.png"] = DrawMessageBoxCorners;
  art["GFX\\Main\\MessageBox01.png"] = DrawMessageBoxLeft;
  art["GFX\\Main\\MessageBox02.png"] = DrawMessageBoxRight;
  // The plain and the glowing message box button are cut from sheets based on 16 and 20 pixel
  // caps. Each Mid call passes the same width as its cap so that both cuts come from the same
  // drawing.
  art["GFX\\Main\\MessageBox_Button01.png"] = [](Canvas& c) { DrawPillCap(c, false); };
  art["GFX\\Main\\MessageBox_Button01Mid.png"] = [](Canvas& c) { DrawPillMid(c, false, 16); };
  art["GFX\\Main\\MessageBox_Button02.png"] = [](Canvas& c) { DrawPillCap(c, true); };
  art["GFX\\Main\\MessageBox_Button02Mid.png"] = [](Canvas& c) { DrawPillMid(c, true, 20); };
}

// The windows' frames and shadows, and the tintable boxes and button bodies.
void RegisterFrameArt(ArtRegistry& art) {
  // stage window frame and shadows
  art["GFX\\Menu\\Window_CreateStage.png"] = DrawStageWindowCorners;
  // Each edge is cut from the middle of the 64-pixel drawing: the top and bottom at x=32, the
  // sides at y=32.
  art["GFX\\Menu\\Window_CreateStage_Top.png"] = [](Canvas& c) { DrawStageWindowEdge(c, 32, 0); };
  art["GFX\\Menu\\Window_CreateStage_Bottom.png"] = [](Canvas& c) {
    DrawStageWindowEdge(c, 32, 48);
  };
  art["GFX\\Menu\\Window_CreateStage_Left.png"] = [](Canvas& c) { DrawStageWindowEdge(c, 0, 32); };
  art["GFX\\Menu\\Window_CreateStage_Right.png"] = [](Canvas& c) {
    DrawStageWindowEdge(c, 48, 32);
  };
  // Both window shadows use the same corner and strip drawers. Only the second has the extra
  // rounded piece from DrawShadowEdge.
  art["GFX\\Menu\\Window_Shadow01.png"] = DrawShadowCorners;
  art["GFX\\Menu\\Window_Shadow01_Mid.png"] = DrawShadowMid;
  art["GFX\\Menu\\Window_Shadow02.png"] = DrawShadowCorners;
  art["GFX\\Menu\\Window_Shadow02_Mid.png"] = DrawShadowMid;
  art["GFX\\Menu\\Window_Shadow02_Edge.png"] = DrawShadowEdge;

  // options window
  art["GFX\\Menu\\Window_Options_Top01.png"] = [](Canvas& c) { DrawOptionsPiece(c, 0); };
  // Left offsets into the 550-wide options drawing, in order across the header: the left corner,
  // the tab, the step, a plain stretch and the right-hand 12 columns.
  art["GFX\\Menu\\Window_Options_Top02.png"] = [](Canvas& c) { DrawOptionsPiece(c, 126); };
  art["GFX\\Menu\\Window_Options_Top03.png"] = [](Canvas& c) { DrawOptionsPiece(c, 226); };
  art["GFX\\Menu\\Window_Options_Top04.png"] = [](Canvas& c) { DrawOptionsPiece(c, 400); };
  art["GFX\\Menu\\Window_Options_Top05.png"] = [](Canvas& c) { DrawOptionsPiece(c, OptW - 12); };
  art["GFX\\Menu\\Window_Options_Side.png"] = DrawOptionsSide;
  art["GFX\\Menu\\Window_Options_Edge.png"] = DrawOptionsEdge;
  art["GFX\\Menu\\Window_Options_Title.png"] = DrawOptionsTitle;

  // tintable boxes, frames and button bodies
  art["GFX\\Menu\\Border01.png"] = [](Canvas& c) { DrawRoundCorners(c, 7); };
  art["GFX\\Menu\\Border02.png"] = [](Canvas& c) { DrawRoundCorners(c, 9); };
  art["GFX\\Menu\\Selection01.png"] = DrawSelectionCorners;
  art["GFX\\Menu\\Selection01_Arrow.png"] = DrawSelectionArrow;
  art["GFX\\Menu\\Border03.png"] = DrawTextFieldCorner;
  art["GFX\\Menu\\Border03_Bevel.png"] = DrawBevelEnds;
  art["GFX\\Menu\\Border03_BevelM.png"] = DrawBevelMid;
  art["GFX\\Menu\\Border10.png"] = DrawWhiteBoxCorners;
  // Border10 edges are cut at 40, the middle of the 80-pixel drawing. The bottom and right come
  // from offset 60, where the last 20 rows or columns start.
  art["GFX\\Menu\\Border10_Top.png"] = [](Canvas& c) { DrawWhiteBoxEdge(c, 40, 0); };
  art["GFX\\Menu\\Border10_Bottom.png"] = [](Canvas& c) { DrawWhiteBoxEdge(c, 40, 60); };
  art["GFX\\Menu\\Border10_Left.png"] = [](Canvas& c) { DrawWhiteBoxEdge(c, 0, 40); };
  art["GFX\\Menu\\Border10_Right.png"] = [](Canvas& c) { DrawWhiteBoxEdge(c, 60, 40); };
  // The create and apply buttons share the same tintable body pictures.
  art["GFX\\Menu\\Button_Create.png"] = DrawShadedCap;
  art["GFX\\Menu\\Button_Create_Mid.png"] = DrawShadedMid;
  art["GFX\\Menu\\Button_Opt_Apply.png"] = DrawShadedCap;
  art["GFX\\Menu\\Button_Opt_Apply_Mid.png"] = DrawShadedMid;
}

// What the stage window shows.
void RegisterStageWindowArt(ArtRegistry& art) {
  art["GFX\\Menu\\String_Size.png"] = [](Canvas& c) { DrawStringCaption(c, "Size"); };
  art["GFX\\Menu\\String_Background.png"] = [](Canvas& c) { DrawStringCaption(c, "Background"); };
  art["GFX\\Menu\\String_Music.png"] = [](Canvas& c) { DrawStringCaption(c, "Music"); };
  art["GFX\\Menu\\String_Name.png"] = [](Canvas& c) { DrawStringCaption(c, "Name"); };
  art["GFX\\Menu\\String_Comment.png"] = [](Canvas& c) { DrawStringCaption(c, "Comment"); };
  art["GFX\\Menu\\String_Preview.png"] = DrawPreviewCaption;
  art["GFX\\Menu\\Label_Next.png"] = [](Canvas& c) { DrawButtonWord(c, "Next", 24); };
  art["GFX\\Menu\\Label_OK.png"] = [](Canvas& c) { DrawButtonWord(c, "OK", 26); };
  art["GFX\\Menu\\Label_Apply.png"] = [](Canvas& c) { DrawButtonWord(c, "Apply", 21); };
  art["GFX\\Menu\\Label_Enter.png"] = DrawEnterKey;
  art["GFX\\Menu\\Label_Switch.png"] = DrawSwitchLabel;
  art["GFX\\Menu\\Label_Preview.png"] = DrawPreviewLabel;
  art["GFX\\Menu\\Label_PreviewEn.png"] = [](Canvas& c) {
    DrawSmallWord(c, "Enabled", White, C8(0, 60, 0, 0.6));
  };
  art["GFX\\Menu\\Label_PreviewDis.png"] = [](Canvas& c) {
    DrawSmallWord(c, "Disabled", White, C8(90, 0, 0, 0.6));
  };
  art["GFX\\Menu\\Label_PreviewLoad.png"] = [](Canvas& c) {
    DrawSmallWord(c, "Load image", C8(80, 60, 0), C8(255, 255, 255, 0.5));
  };
  // Both size pictures use one drawer; it picks the wide or narrow variant from each picture's
  // cell width. The same holds for the two theme pictures.
  art["GFX\\Menu\\Option_Size01.png"] = DrawSizeChoice;
  art["GFX\\Menu\\Option_Size02.png"] = DrawSizeChoice;
  art["GFX\\Menu\\Option_Back01.png"] = DrawThemeChoice;
  art["GFX\\Menu\\Option_Back02.png"] = DrawThemeChoice;
  art["GFX\\Menu\\Icon_NewStage.png"] = DrawNewStageIcon;
}

// What the options screen and the about box show.
void RegisterOptionsArt(ArtRegistry& art) {
  // options screen
  art["GFX\\Menu\\String_Audio.png"] = [](Canvas& c) { DrawStringCaption(c, "Audio"); };
  art["GFX\\Menu\\String_Editor.png"] = [](Canvas& c) { DrawStringCaption(c, "Editor"); };
  art["GFX\\Menu\\Misc_Opt_Volume.png"] = DrawVolumeScale;
  art["GFX\\Menu\\Button_Opt_Volume.png"] = DrawVolumeKnob;
  art["GFX\\Menu\\Button_Opt_Music.png"] = DrawMusicSwitch;
  // The labels on these three switches do not match their file names one for one: EditorMode shows
  // the block limit and ObjectPlace the boundary.
  art["GFX\\Menu\\Button_Opt_EditorMode.png"] = DrawLimitSwitch;
  art["GFX\\Menu\\Button_Opt_ObjectPlace.png"] = DrawBoundarySwitch;
  art["GFX\\Menu\\Misc_Gear.png"] = DrawGear;

  // about box
  art["GFX\\About\\Donate_USD.png"] = [](Canvas& c) { DrawDonate(c, "Donate $"); };
  art["GFX\\About\\Donate_EUR.png"] = [](Canvas& c) { DrawDonate(c, "Donate \xe2\x82\xac"); };
  art["GFX\\About\\Label_About.png"] = [](Canvas& c) { DrawBoxTitle(c, "About"); };
}

}  // namespace

void DrawBoxTitle(Canvas& c, const char* word) {
  // Left-anchored title at x=3, lifted one pixel above centre, with a dark green outline.
  TextStyle t = Outlined(21, White, GreenDark, 4.5);
  t.Anchor = Align::Left;
  DrawLabel(c.Cr, word, 3, c.H / 2.0 - 1, c.W - 6, t);
}

void RegisterWidgetArt(ArtRegistry& art) {
  // The cursor and logo are registered here directly; every other picture is registered through
  // the four group functions that follow.
  art["GFX\\Cursor.png"] = DrawCursor;
  art["GFX\\Logo01.png"] = DrawLogo;
  RegisterMenuArt(art);
  RegisterFrameArt(art);
  RegisterStageWindowArt(art);
  RegisterOptionsArt(art);
}
