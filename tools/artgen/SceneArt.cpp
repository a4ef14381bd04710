// The scenic pictures: the main menu's backdrop and the three theme
// backdrops of the stage view (soft, so that the blocks stand out), which the
// stage window's theme choice also shows as thumbnails.
#include <cmath>

#include "ArtKit.h"

namespace {

// Five overlapping circles make one cloud; offsets and radii are multiplied by s, so s = 1 gives a
// cloud about 61 units wide.
void Cloud(cairo_t* cr, double x, double y, double s, double alpha) {
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  const double parts[][3] = {{0, 0, 14}, {16, -6, 17}, {34, 0, 13}, {10, 6, 12}, {26, 6, 12}};
  for (const auto& p : parts) {
    cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// A band of hills: a smooth ridge through random heights, filled below.
void Hills(cairo_t* cr, double w, double h, double base, double amp, int bumps, Rgb top, Rgb bottom,
           Rng& rng) {
  // The outline starts at the bottom-left corner so the closed path covers everything below the
  // ridge.
  cairo_move_to(cr, 0, h);
  const double step = w / bumps;
  // Each ridge point is a random height up to amp above base; a band of n bumps uses n + 1 draws
  // from rng.
  double prevX = 0, prevY = base - rng.Uniform(0, amp);
  cairo_line_to(cr, prevX, prevY);
  for (int i = 1; i <= bumps; ++i) {
    const double x = i * step, y = base - rng.Uniform(0, amp);
    // Both control points sit at the neighbouring points' heights half a step away, so the ridge
    // is level at each chosen point and eases between them.
    cairo_curve_to(cr, prevX + step / 2, prevY, x - step / 2, y, x, y);
    prevX = x;
    prevY = y;
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  // The gradient runs from the highest possible ridge, base - amp, to the bottom edge, so the top
  // colour is reached only where a hill reaches its full height.
  SourceVertical(cr, base - amp, h, {{0, top}, {1, bottom}});
  cairo_fill(cr);
}

void NatureScene(cairo_t* cr, double w, double h) {
  // Sizes are laid out for a 402-wide picture; s rescales them, so at width 804 every size
  // doubles.
  const double s = w / 402;
  // All random draws in the scene come from this one generator in order, so adding or reordering a
  // draw moves every later cloud, hill and tree.
  Rng rng("nature");
  cairo_rectangle(cr, 0, 0, w, h);
  SourceVertical(cr, 0, h,
                 {{0, C8(150, 200, 245)}, {0.6, C8(206, 232, 250)}, {1, C8(232, 246, 236)}});
  cairo_fill(cr);
  Glow(cr, w * 0.8, h * 0.18, 8 * s, 60 * s, C8(255, 250, 220, 0.8));
  cairo_arc(cr, w * 0.8, h * 0.18, 14 * s, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 0.98, 0.85, 0.9);
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i)
    Cloud(cr, rng.Uniform(0, w * 0.9), rng.Uniform(h * 0.08, h * 0.4), s * rng.Uniform(0.6, 1.1),
          0.75);
  // far mountains, hills, meadow
  Hills(cr, w, h, h * 0.55, h * 0.2, 4, C8(178, 204, 222), C8(200, 222, 230), rng);
  Hills(cr, w, h, h * 0.7, h * 0.12, 5, C8(170, 216, 170), C8(196, 230, 190), rng);
  Hills(cr, w, h, h * 0.84, h * 0.08, 6, C8(150, 206, 140), C8(184, 224, 170), rng);
  // a few soft trees on the middle hills
  for (int i = 0; i < 6; ++i) {
    const double x = rng.Uniform(0.05, 0.95) * w, y = h * rng.Uniform(0.66, 0.72);
    const double r = rng.Uniform(6, 10) * s;
    // A trunk hangs below the crown's centre, 1.2 crown radii long, and the crown circle is drawn
    // over its top.
    FillRect(cr, x - 1.2 * s, y, 2.4 * s, r * 1.2, C8(150, 150, 120));
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, C8(130, 190, 130));
    cairo_fill(cr);
  }
}

void FactoryScene(cairo_t* cr, double w, double h) {
  const double s = w / 402;
  Rng rng("factory");
  cairo_rectangle(cr, 0, 0, w, h);
  SourceVertical(cr, 0, h, {{0, C8(92, 108, 136)}, {1, C8(128, 142, 164)}});
  cairo_fill(cr);
  // wall panels with seams and rivets
  const double pw = 67 * s, ph = 50 * s;
  // A grid of faint panels with one-pixel seams; the last row and column may run past the edge.
  for (double y = 0; y < h; y += ph)
    for (double x = 0; x < w; x += pw) {
      cairo_rectangle(cr, x + 1, y + 1, pw - 2, ph - 2);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
      cairo_fill(cr);
      for (int k = 0; k < 4; ++k) {
        // k % 2 picks the left or right rivet and k / 2 the top or bottom one, giving one near
        // each corner.
        cairo_arc(cr, x + (k % 2 ? pw - 5 * s : 5 * s), y + (k / 2 ? ph - 5 * s : 5 * s), 1.5 * s,
                  0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.35, 0.38, 0.45, 0.35);
        cairo_fill(cr);
      }
    }
  // tall windows with light
  for (int i = 0; i < 3; ++i) {
    const double x = (40 + i * 130) * s, y = 30 * s, ww = 70 * s, wh = 120 * s;
    // Clearing the path first stops the arc from being joined by a line to whatever point the
    // previous drawing left.
    cairo_new_path(cr);
    // The arc from pi to 2 pi is the upper half of the circle in cairo's downward y, giving the
    // window its rounded top.
    cairo_arc(cr, x + ww / 2, y + ww / 2, ww / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + ww, y + wh);
    cairo_line_to(cr, x, y + wh);
    cairo_close_path(cr);
    SourceVertical(cr, y, y + wh, {{0, C8(196, 214, 232)}, {1, C8(150, 172, 198)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3 * s);
    SetColor(cr, C8(70, 82, 106));
    cairo_stroke(cr);
    Line(cr, x + ww / 2, y, x + ww / 2, y + wh, 2 * s, C8(70, 82, 106));
    Line(cr, x, y + wh * 0.55, x + ww, y + wh * 0.55, 2 * s, C8(70, 82, 106));
    // light falling in
    cairo_move_to(cr, x, y + wh);
    cairo_line_to(cr, x + ww, y + wh);
    cairo_line_to(cr, x + ww + 40 * s, h);
    cairo_line_to(cr, x + 20 * s, h);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.8, 0.88, 1, 0.08);
    cairo_fill(cr);
  }
  // gears turning in the back
  for (int i = 0; i < 3; ++i) {
    const double cx = rng.Uniform(0.1, 0.9) * w, cy = h * rng.Uniform(0.45, 0.7),
                 r = rng.Uniform(22, 40) * s;
    GearPath(cr, cx, cy, r, r * 0.8, 12, rng.Uniform(0, 1));
    // The inner circle is traced the other way and filled even-odd, which cuts a hole in the gear;
    // the fill rule is put back to winding for later fills.
    cairo_arc_negative(cr, cx, cy, r * 0.3, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 0.2, 0.24, 0.34, 0.35);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
  // pipes and a catwalk
  FillRect(cr, 0, h * 0.72, w, 6 * s, C8(70, 80, 102));
  for (double x = 6 * s; x < w; x += 18 * s)
    FillRect(cr, x, h * 0.72 + 6 * s, 2 * s, 16 * s, C8(76, 86, 108));
  FillRect(cr, 0, h * 0.72 + 22 * s, w, 3 * s, C8(76, 86, 108));
  cairo_rectangle(cr, 0, h * 0.3, w, 10 * s);
  SourceVertical(cr, h * 0.3, h * 0.3 + 10 * s, {{0, C8(170, 120, 96)}, {1, C8(120, 80, 64)}});
  cairo_fill(cr);
  cairo_rectangle(cr, w * 0.85, 0, 10 * s, h);
  SourceLinear(cr, w * 0.85, 0, w * 0.85 + 10 * s, 0,
               {{0, C8(130, 140, 160)}, {1, C8(84, 94, 116)}});
  cairo_fill(cr);
  // hazard stripes along the floor
  cairo_save(cr);
  cairo_rectangle(cr, 0, h - 14 * s, w, 14 * s);
  cairo_clip(cr);
  FillRect(cr, 0, h - 14 * s, w, 14 * s, C8(176, 160, 100));
  // Stripes start 20 units before the left edge because each leans 14 units to the right, so the
  // band is covered from x = 0; the clip trims what overhangs.
  for (double x = -20 * s; x < w + 20 * s; x += 20 * s) {
    cairo_move_to(cr, x, h);
    cairo_line_to(cr, x + 10 * s, h);
    cairo_line_to(cr, x + 24 * s, h - 14 * s);
    cairo_line_to(cr, x + 14 * s, h - 14 * s);
    cairo_close_path(cr);
    SetColor(cr, C8(70, 76, 90));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void Column(cairo_t* cr, double x, double base, double width, double height, Rgb col, bool broken,
            Rng& rng) {
  const double top = base - height;
  // The plinth is drawn first, 1.3 widths wide, with its top at base - 0.35 widths.
  cairo_rectangle(cr, x - width * 0.65, base - width * 0.35, width * 1.3, width * 0.35);
  SetColor(cr, col);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x - width / 2, base);
  cairo_line_to(cr, x - width / 2, top);
  // A broken column gets a jagged top from three random heights; only this case draws from rng, so
  // broken and whole columns use the generator differently.
  if (broken) {
    cairo_line_to(cr, x - width * 0.1, top - rng.Uniform(2, 8));
    cairo_line_to(cr, x + width * 0.15, top + rng.Uniform(2, 6));
    cairo_line_to(cr, x + width / 2, top - rng.Uniform(0, 5));
  } else {
    cairo_line_to(cr, x + width / 2, top);
  }
  cairo_line_to(cr, x + width / 2, base);
  cairo_close_path(cr);
  SetColor(cr, col);
  cairo_fill(cr);
  // Only a whole column gets a capital across its top.
  if (!broken) {
    cairo_rectangle(cr, x - width * 0.7, top - width * 0.3, width * 1.4, width * 0.3);
    cairo_fill(cr);
  }
  // Two fluting lines divide the shaft into thirds, kept 3 units short of each end.
  for (int k = 1; k < 3; ++k)
    Line(cr, x - width / 2 + k * width / 3, top + 3, x - width / 2 + k * width / 3, base - 3, 1,
         Darker(col, 0.06));
}

void RemainsScene(cairo_t* cr, double w, double h) {
  const double s = w / 402;
  Rng rng("remains");
  cairo_rectangle(cr, 0, 0, w, h);
  SourceVertical(cr, 0, h,
                 {{0, C8(120, 118, 176)},
                  {0.5, C8(186, 160, 196)},
                  {0.75, C8(236, 186, 170)},
                  {1, C8(200, 176, 180)}});
  cairo_fill(cr);
  Glow(cr, w * 0.25, h * 0.55, 10 * s, 90 * s, C8(255, 220, 180, 0.7));
  cairo_arc(cr, w * 0.25, h * 0.55, 18 * s, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 0.9, 0.75, 0.95);
  cairo_fill(cr);
  // Thirty small stars in the top 35% of the sky, each with its own random brightness.
  for (int i = 0; i < 30; ++i) {
    cairo_arc(cr, rng.Uniform(0, w), rng.Uniform(0, h * 0.35), rng.Uniform(0.5, 1.2) * s, 0,
              2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, rng.Uniform(0.3, 0.7));
    cairo_fill(cr);
  }
  // a far temple on a dune
  Hills(cr, w, h, h * 0.62, h * 0.1, 3, C8(150, 128, 160), C8(170, 150, 170), rng);
  const double tx = w * 0.68, tb = h * 0.56;
  cairo_move_to(cr, tx - 50 * s, tb);
  cairo_line_to(cr, tx, tb - 46 * s);
  cairo_line_to(cr, tx + 50 * s, tb);
  cairo_close_path(cr);
  SetColor(cr, C8(140, 120, 156));
  cairo_fill(cr);
  // Four lines step inward by 9.5 units and upward by 9.2 units each, tracing terraces across the
  // triangular temple.
  for (int k = 1; k < 5; ++k)
    Line(cr, tx - 50 * s + k * 9.5 * s, tb - k * 9.2 * s, tx + 50 * s - k * 9.5 * s,
         tb - k * 9.2 * s, 1, C8(126, 106, 142));
  // columns and an arch
  const Rgb stone = C8(122, 112, 150);
  for (int i = 0; i < 6; ++i) {
    const double x = (30 + i * 68 + rng.Uniform(-8, 8)) * s;
    // Odd-numbered columns are broken; each column's horizontal place jitters by up to 8 units.
    Column(cr, x, h * 0.86, 14 * s, rng.Uniform(50, 110) * s, stone, i % 2 == 1, rng);
  }
  const double ax = w * 0.45, ab = h * 0.86, aw = 70 * s, ah = 80 * s;
  // The arch is one outline that runs around the outside and back through the doorway, so the
  // opening is left unpainted without any fill rule.
  cairo_new_path(cr);
  cairo_move_to(cr, ax - aw / 2, ab);
  cairo_line_to(cr, ax - aw / 2, ab - ah);
  cairo_line_to(cr, ax + aw / 2, ab - ah);
  cairo_line_to(cr, ax + aw / 2, ab);
  cairo_line_to(cr, ax + aw * 0.3, ab);
  cairo_line_to(cr, ax + aw * 0.3, ab - ah * 0.55);
  // Going the negative way from angle 0 to pi passes through the upper side, so the doorway has a
  // round top.
  cairo_arc_negative(cr, ax, ab - ah * 0.55, aw * 0.3, 0, M_PI);
  cairo_line_to(cr, ax - aw * 0.3, ab);
  cairo_close_path(cr);
  SetColor(cr, C8(112, 102, 140));
  cairo_fill(cr);
  // The near dune is drawn after the columns and arch so it covers their feet.
  Hills(cr, w, h, h * 0.9, h * 0.05, 5, C8(150, 130, 150), C8(170, 150, 164), rng);
  // moss and vines
  for (int i = 0; i < 12; ++i) {
    cairo_arc(cr, rng.Uniform(0, w), h * rng.Uniform(0.84, 0.92), rng.Uniform(3, 7) * s, 0,
              2 * M_PI);
    cairo_set_source_rgba(cr, 0.4, 0.55, 0.45, 0.5);
    cairo_fill(cr);
  }
}

void DrawMainMenuBackdrop(Canvas& c) {
  cairo_t* cr = c.Cr;
  const double w = c.W, h = c.H;
  Rng rng("mainmenu");
  cairo_rectangle(cr, 0, 0, w, h);
  SourceVertical(cr, 0, h,
                 {{0, C8(214, 240, 200)}, {0.6, C8(230, 247, 220)}, {1, C8(212, 238, 200)}});
  cairo_fill(cr);
  // soft rays behind the buttons
  cairo_save(cr);
  // The rays and glow are centred at fixed pixel coordinates and lengths, not scaled by the canvas
  // size like the theme scenes.
  cairo_translate(cr, 400, 250);
  for (int i = 0; i < 16; ++i) {
    // The rotation builds up across iterations inside the saved state, so each wedge is 1/16 turn
    // further on; odd wedges have zero opacity, leaving eight visible rays.
    cairo_rotate(cr, 2 * M_PI / 16);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 700, -90);
    cairo_line_to(cr, 700, 90);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, i % 2 ? 0.0 : 0.22);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  Glow(cr, 400, 250, 40, 300, C8(255, 255, 240, 0.6));
  // floating blocks
  for (int i = 0; i < 18; ++i) {
    const double x = rng.Uniform(0, w), y = rng.Uniform(110, 400), sz = rng.Uniform(10, 26);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rng.Uniform(-0.5, 0.5));
    RoundRect(cr, -sz / 2, -sz / 2, sz, sz, sz * 0.22);
    cairo_set_source_rgba(cr, 0.35, 0.62, 0.32, rng.Uniform(0.08, 0.16));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // hills along the bottom, a ground line of blocks
  Hills(cr, w, h, 410, 40, 5, C8(176, 222, 160), C8(196, 232, 180), rng);
  Hills(cr, w, h, 446, 22, 7, C8(148, 206, 130), C8(170, 220, 150), rng);
  // A row of ground blocks 32 apart, each with a lighter 5-pixel top.
  for (double x = 0; x < w; x += 32) {
    RoundRect(cr, x + 1, 458, 30, 22, 4);
    SetColor(cr, C8(126, 188, 112));
    cairo_fill(cr);
    FillRect(cr, x + 1, 458, 30, 5, C8(160, 214, 140));
  }
  // a thin frame line
  cairo_rectangle(cr, 3, 3, w - 6, h - 6);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_stroke(cr);
}

}  // namespace

void DrawThemeScene(cairo_t* cr, int theme, double w, double h) {
  // The scene is clipped to w x h so nothing spills past its own rectangle on the target, and the
  // save and restore undo the clip after.
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  switch (theme) {
    case 1:
      FactoryScene(cr, w, h);
      break;
    case 2:
      RemainsScene(cr, w, h);
      break;
    // Any theme number other than 1 or 2 draws the nature scene.
    default:
      NatureScene(cr, w, h);
      break;
  }
  cairo_restore(cr);
}

void RegisterSceneArt(ArtRegistry& art) {
  // Picture names map to drawing functions; Background02 draws theme 2 and Background03 draws
  // theme 1.
  art["GFX\\Main\\MainMenu.png"] = DrawMainMenuBackdrop;
  art["GFX\\Editor\\Background01.png"] = [](Canvas& c) { DrawThemeScene(c.Cr, 0, c.W, c.H); };
  art["GFX\\Editor\\Background02.png"] = [](Canvas& c) { DrawThemeScene(c.Cr, 2, c.W, c.H); };
  art["GFX\\Editor\\Background03.png"] = [](Canvas& c) { DrawThemeScene(c.Cr, 1, c.W, c.H); };
}
