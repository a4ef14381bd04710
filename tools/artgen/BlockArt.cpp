// The block pictures of the three themes (NATURE: grass and earth; FACTORY:
// metal plates and rivets; REMAINS: stone bricks and ruins), the gimmicks the
// same in every theme (moving and spinning platforms, ramp, ice, spikes,
// conveyor, ladder, spring), their shelf pictures and the placeholder.
#include <cmath>
#include <cstring>
#include <string>

#include "ArtKit.h"
#include "Inventory.h"

namespace {

// Draws the editor's block-set pictures: every theme block, the theme fixtures, the gimmicks and a
// placeholder. RegisterBlockArt maps each inventory name that starts with the block-set prefix to
// DrawBlockByName. That function reads the picture's name back from the canvas, seeds an Rng from
// it and sends it on by theme and by block kind and number. The drawing routines share material
// helpers (earth, grass, metal, bricks, moss, wood) that fill or stroke cairo paths. Several
// helpers use up the current path, so callers rebuild or copy it before outlining. One Rng runs
// through every helper of a picture, so the order of the calls decides each random detail.
constexpr Rgb White = C8(255, 255, 255);
// Uses the same 0, 1, 2 order as the theme argument of DrawThemeScene. themeOf in DrawBlockByName
// picks a theme from the stem's first word and falls back to Nature.
enum Theme { Nature = 0, Factory = 1, Remains = 2 };

// ---------------------------------------------------------------- materials

void Outline(cairo_t* cr, Rgb c, double width = 1.5) {
  // Strokes and so uses up the current path. A caller that wants both a fill and an outline fills
  // with cairo_fill_preserve first, or rebuilds the path before calling this.
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, c);
  cairo_stroke(cr);
}

// Earth: a brown fill with pebbles, inside the current path.
void Earth(cairo_t* cr, double x, double y, double w, double h, Rng& rng) {
  // The region to fill must be the current path. clip_preserve keeps that path for the gradient
  // fill, and the save/restore pair around the body removes the clip again. The fill uses up the
  // path, so a caller that outlines afterwards must append it again.
  cairo_save(cr);
  cairo_clip_preserve(cr);
  SourceVertical(cr, y, y + h, {{0, C8(168, 114, 66)}, {1, C8(118, 74, 40)}});
  cairo_fill(cr);
  // One pebble per 90 square pixels plus two: a 32×32 block gets 1024 / 90 = 11, plus 2, for 13
  // pebbles.
  const int n = static_cast<int>(w * h / 90) + 2;
  for (int i = 0; i < n; ++i) {
    const double px = x + rng.Uniform(0, w), py = y + rng.Uniform(0, h), r = rng.Uniform(1.2, 2.6);
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_scale(cr, 1.4, 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, rng.Uniform() < 0.5 ? C8(98, 60, 32, 0.7) : C8(196, 146, 96, 0.7));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// A grass cap along the top edge from x to x + w, thickness t below y.
void Grass(cairo_t* cr, double x, double y, double w, double t, Rng& rng) {
  // Drops any leftover path. The shape runs along the top edge, down the right side, then back
  // leftwards along a lower edge at y + t where every odd point dips 1.5 to 3.5 px.
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + t);
  // One wave per 8 px, and never fewer than 2. With w = 32 there are 4 waves: points at x + 32,
  // 24, 16, 8 and 0, and the points for i = 3 and i = 1 dip.
  const int waves = std::max(2, static_cast<int>(w / 8));
  for (int i = waves; i >= 0; --i) {
    const double px = x + w * i / waves;
    const double py = y + t + (i % 2 ? rng.Uniform(1.5, 3.5) : 0);
    cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
  // The gradient runs 3 px past t so that the deepest dips still get the dark end.
  SourceVertical(cr, y, y + t + 3, {{0, C8(126, 210, 80)}, {1, C8(64, 150, 44)}});
  cairo_fill(cr);
  FillRect(cr, x + 1, y + 1, w - 2, 1.5, C8(190, 240, 140, 0.8));
  // blades
  for (double bx = x + 3; bx < x + w - 2; bx += rng.Uniform(4, 7)) {
    Line(cr, bx, y + 2, bx + rng.Uniform(-1, 1), y + t - 1, 1, C8(60, 130, 40, 0.5));
  }
}

// Metal plate with a bevel, seams every 32 pixels and rivets.
void Metal(cairo_t* cr, double x, double y, double w, double h, bool rivets = true,
           Rgb tint = C8(176, 184, 198)) {
  // The plate is inset by 0.75 px, half the outline's default width, so the whole outline lies
  // inside the cell.
  RoundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, 3);
  SourceVertical(cr, y, y + h, {{0, Lighter(tint, 0.25)}, {1, Darker(tint, 0.22)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(60, 64, 80));
  Line(cr, x + 3, y + 2.5, x + w - 3, y + 2.5, 1, C8(255, 255, 255, 0.6));
  Line(cr, x + 3, y + h - 2.5, x + w - 3, y + h - 2.5, 1, C8(0, 0, 0, 0.18));
  // Seams sit every 32 px from x + 32 and stop 4 px short of the right edge. A 32-wide plate gets
  // none; a 96-wide plate gets seams at 32 and 64.
  for (double sx = x + 32; sx < x + w - 4; sx += 32) {
    Line(cr, sx - 0.5, y + 2, sx - 0.5, y + h - 2, 1, C8(70, 74, 90, 0.6));
    Line(cr, sx + 0.5, y + 2, sx + 0.5, y + h - 2, 1, C8(255, 255, 255, 0.4));
  }
  // Rivets sit 5 px in from the top and bottom edges. Below 12 px of height the two rows would
  // crowd together, so they are left out.
  if (!rivets || h < 12) return;
  // Draws four rivets per 32-px section: k % 2 picks left or right and k / 2 picks top or bottom.
  // The right-hand rivet is 5 px in from the end of the section, and that end is min(32, width
  // left). For w = 48 the second section ends at 48, so its rivet sits at 43.
  for (double cx = x; cx < x + w - 4; cx += 32)
    for (int k = 0; k < 4; ++k) {
      const double rx = cx + (k % 2 ? std::min(32.0, x + w - cx) - 5 : 5),
                   ry = y + (k / 2 ? h - 5 : 5);
      cairo_arc(cr, rx, ry, 1.8, 0, 2 * M_PI);
      SetColor(cr, C8(90, 96, 112));
      cairo_fill(cr);
      cairo_arc(cr, rx - 0.5, ry - 0.5, 0.8, 0, 2 * M_PI);
      SetColor(cr, C8(255, 255, 255, 0.8));
      cairo_fill(cr);
    }
}

// Clips to the band, fills it yellow, then lays dark 45° bars 6 px wide every 12 px. The bars
// start h px before the left edge and run h px past the right edge so the slanted ends cover both
// corners. The restore removes the clip.
void HazardStripes(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  FillRect(cr, x, y, w, h, C8(246, 200, 40));
  for (double sx = x - h; sx < x + w + h; sx += 12) {
    cairo_move_to(cr, sx, y + h);
    cairo_line_to(cr, sx + 6, y + h);
    cairo_line_to(cr, sx + 6 + h, y);
    cairo_line_to(cr, sx + h, y);
    cairo_close_path(cr);
    SetColor(cr, C8(40, 40, 46));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Default stone colour of Bricks, also used for the arch fixture.
constexpr Rgb BrickStone = C8(214, 190, 150);

// Stone bricks in staggered courses inside the current clip.
void Bricks(cairo_t* cr, double x, double y, double w, double h, Rng& rng, Rgb base = BrickStone) {
  // Fills the whole rectangle with the mortar colour, so the caller must clip to the wanted shape.
  // Courses are 16 px high when h ≥ 24; otherwise there are two courses of h/2, so h = 16 gives
  // 8-px courses.
  FillRect(cr, x, y, w, h, Darker(base, 0.32));
  const double ch = h >= 24 ? 16 : h / 2;
  int row = 0;
  for (double by = y; by < y + h - 0.5; by += ch, ++row) {
    // Odd courses are shifted half a brick to the left, which makes the stagger.
    const double offset = (row % 2) ? 16 : 0;
    for (double bx = x - offset; bx < x + w; bx += 32) {
      // Each brick is cut to the rectangle and inset 1 px for mortar. In a shifted course the
      // first brick has bx = x − 16, giving l = x + 1 and r = x + 15. Slivers narrower than 2 px
      // are skipped.
      const double l = std::max(x, bx) + 1, r = std::min(x + w, bx + 32) - 1;
      if (r - l < 2) continue;
      // Each brick is tinted a random 0 to 35% towards pale sand. One brick in four also gets a
      // crack line, which draws more from the Rng.
      const Rgb c = Mix(base, C8(240, 222, 188), rng.Uniform(0, 0.35));
      RoundRect(cr, l, by + 1, r - l, ch - 2, 1.5);
      SourceVertical(cr, by, by + ch, {{0, Lighter(c, 0.15)}, {1, Darker(c, 0.12)}});
      cairo_fill(cr);
      if (rng.Uniform() < 0.25) {
        const double cx = rng.Uniform(l + 3, r - 3);
        Line(cr, cx, by + 2, cx + rng.Uniform(-4, 4), by + ch - 3, 0.9, Darker(c, 0.35));
      }
    }
  }
}

// Blob centres sit r/2 below y, so the moss hangs over the top edge of the block. The random 4 to
// 9 px step gives uneven clumps.
void Moss(cairo_t* cr, double x, double y, double w, Rng& rng) {
  for (double mx = x + 2; mx < x + w - 2; mx += rng.Uniform(4, 9)) {
    const double r = rng.Uniform(1.8, 3.5);
    cairo_arc(cr, mx, y + r * 0.5, r, 0, 2 * M_PI);
    SetColor(cr, rng.Uniform() < 0.5 ? C8(110, 160, 70) : C8(140, 190, 90));
    cairo_fill(cr);
  }
}

// The corner radius is capped at h/2 so thin boards stay round. Boards under 8 px get a 1-px
// outline. Grain lines run every 4 px, with random ends.
void Wood(cairo_t* cr, double x, double y, double w, double h, Rng& rng) {
  RoundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, std::min(3.0, h / 2));
  SourceVertical(cr, y, y + h, {{0, C8(206, 150, 90)}, {1, C8(150, 96, 50)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(90, 54, 26), h < 8 ? 1 : 1.5);
  for (double gy = y + 3.5; gy < y + h - 2; gy += 4)
    Line(cr, x + rng.Uniform(2, 8), gy, x + w - rng.Uniform(2, 8), gy, 0.8, C8(120, 74, 36, 0.5));
}

// ---------------------------------------------------------------- theme blocks

// A plain theme block filling (x, y, w, h): the ground material of the theme.
void GroundBlock(cairo_t* cr, Theme theme, double x, double y, double w, double h, bool topped,
                 Rng& rng) {
  // topped adds the theme's cap: grass, a hazard strip or moss.
  switch (theme) {
    case Nature:
      RoundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, 4);
      Earth(cr, x, y, w, h, rng);
      // Earth used up the rounded rectangle, so it is built again for the outline.
      RoundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, 4);
      Outline(cr, C8(84, 50, 24));
      // The grass is at most 8 px thick, or a third of the block's height: h = 16 gives 5.33.
      if (topped) Grass(cr, x + 0.5, y + 0.5, w - 1, std::min(8.0, h / 3), rng);
      break;
    case Factory:
      Metal(cr, x, y, w, h);
      if (topped) HazardStripes(cr, x + 1.5, y + 1.5, w - 3, 4);
      break;
    case Remains:
      // The bricks are clipped to the rounded shape. The restore comes before the outline so the
      // outline itself is not clipped.
      cairo_save(cr);
      RoundRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 2);
      cairo_clip(cr);
      Bricks(cr, x, y, w, h, rng);
      cairo_restore(cr);
      RoundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - 1.5, 2);
      Outline(cr, C8(110, 90, 64));
      if (topped) Moss(cr, x, y, w, rng);
      break;
  }
}

void ThinPlatform(cairo_t* cr, Theme theme, double w, double h, Rng& rng) {
  // Draws at the origin, filling the whole picture. Factory gets rivet dots every 16 px from x =
  // 8; Remains gets slanted joints every 24 px.
  switch (theme) {
    case Nature:
      Wood(cr, 0, 0, w, h, rng);
      break;
    case Factory:
      RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 1.5);
      SourceVertical(cr, 0, h, {{0, C8(220, 226, 236)}, {1, C8(110, 116, 132)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(60, 64, 80), 1);
      for (double x = 8; x < w; x += 16) FillRect(cr, x, 1.5, 1, 1, C8(60, 64, 80));
      break;
    case Remains:
      RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 1);
      SourceVertical(cr, 0, h, {{0, C8(232, 212, 176)}, {1, C8(170, 146, 110)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(110, 90, 64), 1);
      for (double x = 24; x < w; x += 24) Line(cr, x, 0.5, x - 2, h - 0.5, 0.8, C8(130, 108, 78));
      break;
  }
}

// A ramp rising to the right over (x, y, w, h).
void Ramp(cairo_t* cr, Theme theme, double x, double y, double w, double h, Rng& rng) {
  // A right triangle with its right angle at the bottom right, so the slope rises from the bottom
  // left to the top right.
  cairo_new_path(cr);
  cairo_move_to(cr, x + 1, y + h - 1);
  cairo_line_to(cr, x + w - 1, y + 1);
  cairo_line_to(cr, x + w - 1, y + h - 1);
  cairo_close_path(cr);
  switch (theme) {
    case Nature: {
      // Earth uses up the path, so a copy is appended again for the outline. The copy belongs to
      // this code and is destroyed afterwards.
      cairo_path_t* p = cairo_copy_path(cr);
      Earth(cr, x, y, w, h, rng);
      cairo_append_path(cr, p);
      Outline(cr, C8(84, 50, 24));
      cairo_path_destroy(p);
      // grass along the slope
      cairo_move_to(cr, x + 1, y + h - 1);
      cairo_line_to(cr, x + w - 1, y + 1);
      cairo_set_line_width(cr, 5);
      SetColor(cr, C8(90, 176, 60));
      cairo_stroke(cr);
      Line(cr, x + 2, y + h - 2.5, x + w - 2, y + 0.5, 1.2, C8(190, 240, 140));
      break;
    }
    case Factory: {
      cairo_save(cr);
      // clip_preserve keeps the triangle for the gradient fill, and the seams drawn later are
      // clipped to it too. The fill used up the path, so the triangle is rebuilt after the restore
      // for the outline.
      cairo_clip_preserve(cr);
      SourceVertical(cr, y, y + h, {{0, C8(210, 216, 228)}, {1, C8(130, 136, 152)}});
      cairo_fill(cr);
      for (double sx = x + 32; sx < x + w; sx += 32)
        Line(cr, sx, y, sx, y + h, 1, C8(70, 74, 90, 0.6));
      cairo_restore(cr);
      cairo_move_to(cr, x + 1, y + h - 1);
      cairo_line_to(cr, x + w - 1, y + 1);
      cairo_line_to(cr, x + w - 1, y + h - 1);
      cairo_close_path(cr);
      Outline(cr, C8(60, 64, 80));
      // a striped edge along the slope
      cairo_move_to(cr, x + 1, y + h - 1);
      cairo_line_to(cr, x + w - 1, y + 1);
      cairo_set_line_width(cr, 3);
      const double dash[] = {4, 4};
      SetColor(cr, C8(246, 200, 40));
      cairo_stroke_preserve(cr);
      cairo_set_dash(cr, dash, 2, 0);
      SetColor(cr, C8(40, 40, 46));
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
    }
    case Remains: {
      // steps instead of a slope
      cairo_new_path(cr);
      const int steps = static_cast<int>(w / 16);
      const double sh = h / steps;
      cairo_move_to(cr, x + 1, y + h - 1);
      for (int i = 0; i < steps; ++i) {
        // Each step rises first and then runs flat to the next 16-px mark. After the loop the path
        // drops to the bottom right and closes.
        cairo_line_to(cr, x + 1 + i * 16, y + h - (i + 1) * sh);
        cairo_line_to(cr, x + (i + 1) * 16, y + h - (i + 1) * sh);
      }
      cairo_line_to(cr, x + w - 1, y + h - 1);
      cairo_close_path(cr);
      cairo_path_t* p = cairo_copy_path(cr);
      cairo_save(cr);
      cairo_clip(cr);
      Bricks(cr, x, y, w, h, rng);
      cairo_restore(cr);
      cairo_append_path(cr, p);
      Outline(cr, C8(110, 90, 64));
      cairo_path_destroy(p);
      break;
    }
  }
}

// BASIC 04, a second block kind: rock, striped steel, a smooth slab.
void SecondBasicBlock(cairo_t* cr, Theme theme, double w, double h, Rng& rng) {
  // Nature draws a grey rock with one random scratch per 10 px of width. Factory draws a plate
  // without rivets and a striped panel that leaves 3 px at the sides and 8 px at the top and
  // bottom. Remains draws a slab with an inner frame 5 px in and a ring centred in each 32-px
  // cell.
  if (theme == Nature) {
    RoundRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 6);
    SourceVertical(cr, 0, h, {{0, C8(190, 194, 200)}, {1, C8(120, 124, 134)}});
    cairo_fill_preserve(cr);
    Outline(cr, C8(70, 72, 82));
    for (int i = 0; i < static_cast<int>(w / 10); ++i) {
      const double px = rng.Uniform(4, w - 4), py = rng.Uniform(6, h - 4);
      Line(cr, px, py, px + rng.Uniform(3, 7), py + rng.Uniform(-2, 2), 1, C8(90, 94, 104, 0.7));
    }
    Line(cr, 4, 3, w - 4, 3, 1.5, C8(255, 255, 255, 0.5));
  } else if (theme == Factory) {
    Metal(cr, 0, 0, w, h, false, C8(150, 156, 170));
    HazardStripes(cr, 3, 8, w - 6, h - 16);
    cairo_rectangle(cr, 3.5, 8.5, w - 7, h - 17);
    Outline(cr, C8(60, 64, 80), 1);
  } else {
    RoundRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 2);
    SourceVertical(cr, 0, h, {{0, C8(226, 214, 196)}, {1, C8(170, 156, 136)}});
    cairo_fill_preserve(cr);
    Outline(cr, C8(110, 96, 76));
    RoundRect(cr, 5.5, 5.5, w - 11, h - 11, 2);
    Outline(cr, C8(150, 132, 108), 1);
    for (double cx = 16; cx < w; cx += 32) {
      cairo_arc(cr, cx, h / 2, 4, 0, 2 * M_PI);
      Outline(cr, C8(150, 132, 108), 1.2);
    }
  }
}

// BASIC 05, a big square block.
void BigSquareBlock(cairo_t* cr, Theme theme, double w, double h, Rng& rng) {
  // Nature: a topped ground block with one root line per 24 px, hanging from 35% of the height.
  // Factory: pictures 64 px or wider get a round hatch with a bar, narrower ones an X brace.
  // Remains: 64 px and wider get a double-ring medallion.
  if (theme == Nature) {
    GroundBlock(cr, theme, 0, 0, w, h, true, rng);
    // roots and a stone
    for (int i = 0; i < static_cast<int>(w / 24); ++i) {
      const double px = rng.Uniform(6, w - 6);
      Line(cr, px, h * 0.35, px + rng.Uniform(-6, 6), h * 0.35 + rng.Uniform(5, h * 0.4), 1.2,
           C8(90, 56, 28, 0.6));
    }
  } else if (theme == Factory) {
    Metal(cr, 0, 0, w, h);
    if (w >= 64) {
      cairo_arc(cr, w / 2, h / 2, w * 0.22, 0, 2 * M_PI);
      SetColor(cr, C8(120, 126, 142));
      cairo_fill_preserve(cr);
      Outline(cr, C8(60, 64, 80));
      Line(cr, w / 2 - w * 0.15, h / 2, w / 2 + w * 0.15, h / 2, 3, C8(80, 84, 100));
    } else {
      Line(cr, 8, 8, w - 8, h - 8, 2, C8(110, 116, 132));
      Line(cr, w - 8, 8, 8, h - 8, 2, C8(110, 116, 132));
    }
  } else {
    GroundBlock(cr, theme, 0, 0, w, h, false, rng);
    if (w >= 64) {
      cairo_arc(cr, w / 2, h / 2, w * 0.2, 0, 2 * M_PI);
      SetColor(cr, C8(190, 166, 128));
      cairo_fill_preserve(cr);
      Outline(cr, C8(120, 98, 70), 2);
      cairo_arc(cr, w / 2, h / 2, w * 0.1, 0, 2 * M_PI);
      Outline(cr, C8(120, 98, 70), 1.5);
    }
  }
}

// BASIC 06, a ledge: logs, a girder, a cornice.
void Ledge(cairo_t* cr, Theme theme, double w, double h, Rng& rng) {
  // Nature: one log per 32 px, each with a pale oval cut end (a circle scaled to 0.45 of its
  // width) near its right end, and grass across the top. Factory: a red girder with 5-px top and
  // bottom flanges and X bracing every 16 px. Remains: a 9-px cornice over a face set 3 px in,
  // with flutes every 8 px.
  if (theme == Nature) {
    for (double x = 0; x < w - 1; x += 32) {
      RoundRect(cr, x + 1, 4, 30, h - 8, 11);
      SourceVertical(cr, 4, h - 4, {{0, C8(196, 140, 80)}, {1, C8(130, 84, 44)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(84, 50, 24));
      cairo_save(cr);
      cairo_translate(cr, x + 26, h / 2);
      cairo_scale(cr, 0.45, 1);
      cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
      cairo_restore(cr);
      SetColor(cr, C8(230, 190, 130));
      cairo_fill(cr);
    }
    Grass(cr, 2, 2, w - 4, 4, rng);
  } else if (theme == Factory) {
    FillRect(cr, 0.5, 0.5, w - 1, 5, C8(196, 72, 52));
    FillRect(cr, 0.5, h - 5.5, w - 1, 5, C8(196, 72, 52));
    for (double x = 0; x < w - 1; x += 16) {
      Line(cr, x + 2, 5, x + 14, h - 5, 2.5, C8(176, 62, 46));
      Line(cr, x + 14, 5, x + 2, h - 5, 2.5, C8(176, 62, 46));
    }
    cairo_rectangle(cr, 0.75, 0.75, w - 1.5, h - 1.5);
    Outline(cr, C8(100, 30, 20));
    Line(cr, 1, 1.5, w - 1, 1.5, 1, C8(255, 180, 160, 0.8));
  } else {
    RoundRect(cr, 0.75, 0.75, w - 1.5, 9, 2);
    SourceVertical(cr, 0, 10, {{0, C8(236, 222, 196)}, {1, C8(190, 170, 140)}});
    cairo_fill_preserve(cr);
    Outline(cr, C8(110, 90, 64));
    cairo_rectangle(cr, 3, 10, w - 6, h - 11);
    SourceVertical(cr, 10, h, {{0, C8(206, 186, 152)}, {1, C8(160, 138, 104)}});
    cairo_fill_preserve(cr);
    Outline(cr, C8(110, 90, 64));
    for (double x = 8; x < w - 4; x += 8) FillRect(cr, x, 12, 3, h - 15, C8(150, 128, 96, 0.6));
  }
}

// BASIC blocks 01 to 08 of a theme.
void DrawBasic(cairo_t* cr, Theme theme, int number, double w, double h, Rng& rng) {
  // number comes from the two digits after "_BASIC_". Any value other than 1 to 7 draws the ramp.
  switch (number) {
    case 1:  // a thin platform that can be passed from below
      ThinPlatform(cr, theme, w, h, rng);
      break;
    case 2:  // ground whose top surface rises 4 pixels above its cell
      // The ground starts 4 px down. The cap above it covers the top band, and the Nature blades
      // may end up to 0.5 px above the picture's top.
      GroundBlock(cr, theme, 0, 4, w, h - 4, false, rng);
      if (theme == Nature) {
        Grass(cr, 0.5, 0.5, w - 1, 9, rng);
        for (double x = 3; x < w - 2; x += rng.Uniform(5, 9))
          Line(cr, x, 4, x + rng.Uniform(-1.5, 1.5), rng.Uniform(-0.5, 1.5), 1.2, C8(90, 180, 60));
      } else if (theme == Factory) {
        FillRect(cr, 0, 0, w, 5, C8(120, 126, 142));
        for (double x = 1; x < w; x += 4) FillRect(cr, x, 1, 2, 3, C8(70, 74, 90));
        Line(cr, 0, 0.5, w, 0.5, 1, C8(60, 64, 80));
      } else {
        RoundRect(cr, 0.5, 0.5, w - 1, 6, 2);
        SourceVertical(cr, 0, 7, {{0, C8(238, 220, 186)}, {1, C8(190, 166, 128)}});
        cairo_fill_preserve(cr);
        Outline(cr, C8(110, 90, 64), 1);
        Moss(cr, 0, 0, w, rng);
      }
      break;
    case 3:  // the plain ground block
      // Only the Nature version of the plain block gets a top.
      GroundBlock(cr, theme, 0, 0, w, h, theme == Nature, rng);
      break;
    case 4:  // a second block kind: rock, striped steel, a smooth slab
      SecondBasicBlock(cr, theme, w, h, rng);
      break;
    case 5:  // a big square block
      BigSquareBlock(cr, theme, w, h, rng);
      break;
    case 6:  // a ledge: logs, a girder, a cornice
      Ledge(cr, theme, w, h, rng);
      break;
    case 7:  // a big block with its top surface
      GroundBlock(cr, theme, 0, 0, w, h, true, rng);
      if (theme == Factory && w >= 64) {
        // Factory vent lines run across the middle half, every 6 px from y = 14 until 10 px above
        // the bottom.
        for (double y = 14; y < h - 10; y += 6)
          Line(cr, w * 0.25, y, w * 0.75, y, 2, C8(70, 74, 90, 0.7));
      }
      if (theme == Remains && w >= 64) {
        // A dark doorway from 35% to 65% of the width. Cairo's y axis points down, so the arc from
        // π to 2π is the upper half-circle; its radius, 0.15 w, joins the two side lines.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.35, h - 1);
        cairo_line_to(cr, w * 0.35, h * 0.55);
        cairo_arc(cr, w / 2, h * 0.55, w * 0.15, M_PI, 2 * M_PI);
        cairo_line_to(cr, w * 0.65, h - 1);
        cairo_close_path(cr);
        SetColor(cr, C8(90, 70, 50, 0.8));
        cairo_fill(cr);
      }
      break;
    default:  // 8: a ramp (steps in the ruins)
      Ramp(cr, theme, 0, 0, w, h, rng);
      break;
  }
}

// A tree crown or bush.
void Leaves(cairo_t* cr, double cx, double cy, double r, Rng& rng) {
  // Seven circles of radius 0.58 r sit on a ring of 0.45 r, squashed to 0.8 vertically, under a
  // lighter centre. Five highlights fall between −0.5 r and 0.4 r across and −0.5 r and 0.1 r
  // down, so they gather towards the upper left.
  for (int i = 0; i < 7; ++i) {
    const double a = i * 2 * M_PI / 7, d = r * 0.45;
    cairo_arc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8, r * 0.58, 0, 2 * M_PI);
    SetColor(cr, C8(58, 140, 50));
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
  SetColor(cr, C8(84, 170, 64));
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {
    cairo_arc(cr, cx + rng.Uniform(-r * 0.5, r * 0.4), cy + rng.Uniform(-r * 0.5, r * 0.1),
              r * 0.16, 0, 2 * M_PI);
    SetColor(cr, C8(150, 220, 110, 0.8));
    cairo_fill(cr);
  }
}

void FloatingIsland(cairo_t* cr, double w, double h, Rng& rng) {
  // The top edge sits 8 px down for heights of 64 or more, otherwise 4 px. Two curves make a
  // rounded underside that meets at the bottom centre, and the grass starts 3 px above the top
  // edge.
  const double top = h >= 64 ? 8 : 4;
  cairo_new_path(cr);
  cairo_move_to(cr, 1, top);
  cairo_line_to(cr, w - 1, top);
  cairo_curve_to(cr, w - 1, h * 0.6, w * 0.65, h - 1, w / 2, h - 1);
  cairo_curve_to(cr, w * 0.35, h - 1, 1, h * 0.6, 1, top);
  cairo_close_path(cr);
  cairo_path_t* p = cairo_copy_path(cr);
  Earth(cr, 0, 0, w, h, rng);
  cairo_append_path(cr, p);
  Outline(cr, C8(84, 50, 24));
  cairo_path_destroy(p);
  Grass(cr, 0.5, top - 3, w - 1, std::min(9.0, h / 3), rng);
}

// A round grass hill.
void GrassHill(cairo_t* cr, double w, double h, Rng& rng) {
  // One Bezier curve makes the hump. Earth fills it and uses up the path; the same curve is then
  // stroked 0.22 h wide inside a clip to the hump. Only the inner half of that band shows, which
  // gives a grass rim of about 0.11 h.
  cairo_new_path(cr);
  cairo_move_to(cr, 1, h - 1);
  cairo_curve_to(cr, 1, h * 0.1, w - 1, h * 0.1, w - 1, h - 1);
  cairo_close_path(cr);
  cairo_path_t* p = cairo_copy_path(cr);
  Earth(cr, 0, 0, w, h, rng);
  cairo_save(cr);
  cairo_append_path(cr, p);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 1, h - 1);
  cairo_curve_to(cr, 1, h * 0.1, w - 1, h * 0.1, w - 1, h - 1);
  cairo_set_line_width(cr, h * 0.22);
  SetColor(cr, C8(96, 184, 66));
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_append_path(cr, p);
  Outline(cr, C8(50, 100, 30));
  cairo_path_destroy(p);
}

// Three boulders on grass.
void Boulders(cairo_t* cr, double w, double h, Rng& rng) {
  for (int i = 0; i < 3; ++i) {
    // The middle boulder is bigger (0.3 w against 0.24 w) and raised by 0.18 h. The centres sit at
    // 0.26, 0.50 and 0.74 of the width, and each circle is flattened to 0.92 of its height.
    const double r = (i == 1 ? 0.3 : 0.24) * w;
    const double cx = w * (0.26 + 0.24 * i), cy = h - r - 1 - (i == 1 ? h * 0.18 : 0);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 0.92);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    SourceVertical(cr, cy - r, cy + r, {{0, C8(200, 204, 210)}, {1, C8(116, 120, 130)}});
    cairo_fill_preserve(cr);
    Outline(cr, C8(70, 72, 82));
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.4, r * 0.18, 0, 2 * M_PI);
    SetColor(cr, C8(255, 255, 255, 0.45));
    cairo_fill(cr);
  }
  Grass(cr, 0.5, h - 5, w - 1, 4, rng);
}

void DrawNatureFix(cairo_t* cr, int n, double w, double h, Rng& rng) {
  // n comes from the two digits after "_FIX_". Any value other than 1 to 7 draws the rock pillar.
  switch (n) {
    case 1:  // a grassy cliff ledge with stones in its face
      GroundBlock(cr, Nature, 0, 0, w, h, true, rng);
      // One stone per 20 px of width, each placed in the lower part of the block's face.
      for (int i = 0; i < static_cast<int>(w / 20); ++i) {
        const double r = rng.Uniform(3, 5.5);
        cairo_arc(cr, rng.Uniform(6, w - 6), rng.Uniform(h * 0.45, h - 6), r, 0, 2 * M_PI);
        SourceVertical(cr, 0, h, {{0, C8(200, 204, 210)}, {1, C8(130, 134, 144)}});
        cairo_fill_preserve(cr);
        Outline(cr, C8(80, 82, 92), 1);
      }
      break;
    case 2:  // a bush
      cairo_save(cr);
      // The trunk, from 0.6 h down, is drawn first so the crown at 0.48 h covers its top.
      FillRect(cr, w * 0.44, h * 0.6, w * 0.12, h * 0.4, C8(120, 80, 40));
      Leaves(cr, w / 2, h * 0.48, w * 0.42, rng);
      cairo_restore(cr);
      break;
    case 3:  // a round grass hill
      GrassHill(cr, w, h, rng);
      break;
    case 4:  // boulders
      Boulders(cr, w, h, rng);
      break;
    case 5:  // a tree
      cairo_rectangle(cr, w * 0.4, h * 0.45, w * 0.2, h * 0.55 - 1);
      // The horizontal gradient runs light to dark across the trunk so it looks round.
      SourceLinear(cr, w * 0.4, 0, w * 0.6, 0, {{0, C8(150, 98, 54)}, {1, C8(100, 62, 30)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(70, 42, 20));
      Leaves(cr, w / 2, h * 0.36, w * 0.36, rng);
      break;
    case 6: {  // a hill slope rising to the right
      // An S-curve rises from the bottom left to 6 px below the top at the right. The grass band
      // is the same curve stroked 6 px wide and moved up 1 px.
      cairo_new_path(cr);
      cairo_move_to(cr, 1, h - 1);
      cairo_curve_to(cr, w * 0.45, h - 1, w * 0.55, 6, w - 1, 6);
      cairo_line_to(cr, w - 1, h - 1);
      cairo_close_path(cr);
      cairo_path_t* p = cairo_copy_path(cr);
      Earth(cr, 0, 0, w, h, rng);
      cairo_append_path(cr, p);
      Outline(cr, C8(84, 50, 24));
      cairo_path_destroy(p);
      cairo_move_to(cr, 1, h - 2);
      cairo_curve_to(cr, w * 0.45, h - 2, w * 0.55, 5, w - 1, 5);
      cairo_set_line_width(cr, 6);
      SetColor(cr, C8(90, 176, 60));
      cairo_stroke(cr);
      break;
    }
    case 7:  // a floating island with roots
      // The island takes the top 80% of the height. Four roots hang from 0.7 h to the bottom, at
      // 0.30, 0.43, 0.56 and 0.69 of the width.
      FloatingIsland(cr, w, h * 0.8, rng);
      for (int i = 0; i < 4; ++i) {
        const double x = w * (0.3 + 0.13 * i);
        cairo_move_to(cr, x, h * 0.7);
        cairo_curve_to(cr, x + 3, h * 0.8, x - 3, h * 0.88, x + 1, h - 2);
        cairo_set_line_width(cr, 1.5);
        SetColor(cr, C8(110, 70, 36));
        cairo_stroke(cr);
      }
      break;
    default:  // 8: a tall rock pillar with grass on top
      RoundRect(cr, 2, 4, w - 4, h - 5, 5);
      SourceLinear(cr, 2, 0, w - 2, 0,
                   {{0, C8(196, 200, 206)}, {0.6, C8(160, 164, 172)}, {1, C8(110, 114, 124)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(70, 72, 82));
      for (double y = 16; y < h - 6; y += 14)
        Line(cr, 5, y, w * 0.6, y + 3, 1, C8(100, 104, 114, 0.7));
      Grass(cr, 1, 1, w - 2, 7, rng);
      break;
  }
}

void Pipe(cairo_t* cr, double x, double y, double w, double h) {
  // The body covers the middle 64% of the height, with a light band at 35% of the gradient for a
  // rounded look. Two flanges, 8 px wide and the full height, cap both ends.
  cairo_rectangle(cr, x, y + h * 0.18, w, h * 0.64);
  SourceVertical(cr, y + h * 0.18, y + h * 0.82,
                 {{0, C8(120, 170, 120)}, {0.35, C8(190, 230, 190)}, {1, C8(70, 120, 70)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(40, 70, 40));
  for (double fx : {x + 1.0, x + w - 9}) {
    cairo_rectangle(cr, fx + 0.5, y + 0.5, 8, h - 1);
    SourceVertical(cr, y, y + h, {{0, C8(150, 200, 150)}, {1, C8(70, 120, 70)}});
    cairo_fill_preserve(cr);
    Outline(cr, C8(40, 70, 40));
  }
}

void DrawFactoryFix(cairo_t* cr, int n, double w, double h) {
  // Takes no Rng: every factory fixture is drawn only from its size.
  switch (n) {
    case 1: {  // a blue steel beam: flanges, a web with holes
      // Flanges are 18% of the height but at least 5 px: h = 32 gives 5.76. The holes have radius
      // min(6, web height / 3); that web is 20.48 px, so the radius is 6. The web is drawn first
      // and the flanges over it, with bolts centred in each flange every 10 px.
      const double f = std::max(5.0, h * 0.18);
      cairo_rectangle(cr, 4, f, w - 8, h - 2 * f);
      SourceLinear(cr, 0, f, 0, h - f, {{0, C8(90, 120, 170)}, {1, C8(60, 86, 130)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(30, 44, 80));
      for (double x = 16; x < w - 8; x += 32) {
        cairo_arc(cr, x, h / 2, std::min(6.0, (h - 2 * f) / 3), 0, 2 * M_PI);
        SetColor(cr, C8(40, 56, 96));
        cairo_fill(cr);
      }
      for (double y : {0.0, h - f}) {
        RoundRect(cr, 0.75, y + 0.75, w - 1.5, f - 1.5, 1.5);
        SourceVertical(cr, y, y + f, {{0, C8(150, 180, 226)}, {1, C8(80, 110, 164)}});
        cairo_fill_preserve(cr);
        Outline(cr, C8(30, 44, 80));
      }
      for (double x = 6; x < w - 3; x += 10) {
        cairo_arc(cr, x, f / 2, 1.2, 0, 2 * M_PI);
        cairo_arc(cr, x, h - f / 2, 1.2, 0, 2 * M_PI);
        SetColor(cr, C8(220, 232, 255));
        cairo_fill(cr);
      }
      break;
    }
    case 2:  // a machine with a gauge
      Metal(cr, 0, 0, w, h);
      RoundRect(cr, w * 0.15, h * 0.15, w * 0.7, h * 0.45, 4);
      SetColor(cr, C8(50, 60, 76));
      cairo_fill(cr);
      cairo_arc(cr, w * 0.5, h * 0.42, w * 0.17, M_PI, 2 * M_PI);
      SetColor(cr, C8(230, 240, 230));
      cairo_fill(cr);
      Line(cr, w * 0.5, h * 0.42, w * 0.6, h * 0.3, 2, C8(220, 60, 50));
      for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, w * (0.3 + 0.2 * i), h * 0.75, w * 0.05, 0, 2 * M_PI);
        SetColor(cr, i == 0 ? C8(80, 220, 90) : i == 1 ? C8(250, 210, 50) : C8(230, 70, 60));
        cairo_fill(cr);
      }
      break;
    case 3:  // a pipe run
      // The pipe fills at most the top 32 px. Taller pictures get a metal plate under it.
      Pipe(cr, 0, 0, w, std::min(h, 32.0));
      if (h > 32) {
        Metal(cr, 0, 32, w, h - 32);
      }
      break;
    case 4:  // a crate
      Metal(cr, 0, 0, w, h, true, C8(200, 150, 90));
      cairo_rectangle(cr, 5, 5, w - 10, h - 10);
      Outline(cr, C8(110, 70, 30), 2);
      Line(cr, 6, 6, w - 6, h - 6, 2.5, C8(150, 100, 50));
      Line(cr, w - 6, 6, 6, h - 6, 2.5, C8(150, 100, 50));
      break;
    case 5:  // a platform with hazard stripes
      Metal(cr, 0, 0, w, h);
      // The stripe band is at most 10 px, or a third of the height, with a dark line under it.
      HazardStripes(cr, 2, 2, w - 4, std::min(10.0, h / 3));
      Line(cr, 2, 2 + std::min(10.0, h / 3), w - 2, 2 + std::min(10.0, h / 3), 1, C8(60, 64, 80));
      break;
    case 6:  // a tank
      RoundRect(cr, 2, 2, w - 4, h - 4, w * 0.22);
      SourceLinear(cr, 2, 0, w - 2, 0,
                   {{0, C8(140, 180, 220)}, {0.35, C8(210, 230, 250)}, {1, C8(80, 110, 160)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(40, 54, 90), 2);
      for (double y : {h * 0.3, h * 0.7}) Line(cr, 3, y, w - 3, y, 3, C8(70, 90, 130));
      RoundRect(cr, w * 0.4, h * 0.42, w * 0.2, h * 0.16, 3);
      SetColor(cr, C8(246, 200, 40));
      cairo_fill(cr);
      break;
    case 7:  // a tall pillar with a pipe
      Metal(cr, 0, 0, w, h);
      // The pipe is only drawn on pillars 64 px or wider.
      if (w >= 64) Pipe(cr, w * 0.3, 6, w * 0.4, 14);
      for (double y = 24; y < h - 6; y += 10) Line(cr, 6, y, w - 6, y, 1, C8(70, 74, 90, 0.5));
      break;
    default: {  // 8: steel stairs
      // steps is h/16 without truncating, and sw is the width per step. Step i is a 16-px plate
      // from i·sw to the right edge, stacked upwards. For 64×64 there are 4 steps 16 px apart, and
      // the top one starts at x = 48, so the stairs rise to the right.
      const double steps = h / 16;
      const double sw = w / steps;
      for (int i = 0; i < static_cast<int>(steps); ++i) {
        const double y = h - (i + 1) * 16;
        Metal(cr, i * sw, y, w - i * sw, 16, false);
        HazardStripes(cr, i * sw + 2, y + 2, sw - 2, 3);
      }
      break;
    }
  }
}

// Fills the current path with bricks of `base` and outlines it.
void BrickShape(cairo_t* cr, double w, double h, Rng& rng, Rgb base, Rgb outline) {
  // cairo_clip uses up the path, so a copy is taken first and appended after the restore, so the
  // outline follows the same shape without being clipped.
  cairo_path_t* p = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  Bricks(cr, 0, 0, w, h, rng, base);
  cairo_restore(cr);
  cairo_append_path(cr, p);
  Outline(cr, outline);
  cairo_path_destroy(p);
}

// A column with its base and capital.
void Column(cairo_t* cr, double w, double h, Rng& rng) {
  // An 8-px slab for the capital and another for the base, a centred shaft 60% of the width with
  // flute lines at its quarters, and moss across the top.
  const double cw = w * 0.6;
  RoundRect(cr, 0.75, 0.75, w - 1.5, 8, 2);
  SourceVertical(cr, 0, 9, {{0, C8(236, 222, 196)}, {1, C8(186, 166, 134)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(110, 90, 64));
  RoundRect(cr, 0.75, h - 8.75, w - 1.5, 8, 2);
  SourceVertical(cr, h - 9, h, {{0, C8(236, 222, 196)}, {1, C8(186, 166, 134)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(110, 90, 64));
  cairo_rectangle(cr, (w - cw) / 2, 9, cw, h - 18);
  SourceLinear(cr, (w - cw) / 2, 0, (w + cw) / 2, 0,
               {{0, C8(200, 180, 146)}, {0.4, C8(240, 228, 204)}, {1, C8(160, 138, 104)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(110, 90, 64));
  for (int k = 1; k < 4; ++k) {
    const double x = (w - cw) / 2 + cw * k / 4;
    Line(cr, x, 11, x, h - 11, 1, C8(160, 138, 104, 0.8));
  }
  Moss(cr, 0, 0, w, rng);
}

// A mound of rubble.
void RubbleMound(cairo_t* cr, double w, double h, Rng& rng) {
  // Two curves make a lopsided mound. Inside a clip to it, stones are scattered at one per 120
  // square pixels: 64×32 gives 17 stones. The moss covers the middle 40% of the width near the
  // peak.
  cairo_new_path(cr);
  cairo_move_to(cr, 1, h - 1);
  cairo_curve_to(cr, w * 0.1, h * 0.3, w * 0.4, h * 0.1, w * 0.55, h * 0.15);
  cairo_curve_to(cr, w * 0.8, h * 0.2, w - 2, h * 0.5, w - 1, h - 1);
  cairo_close_path(cr);
  cairo_path_t* p = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_clip(cr);
  FillRect(cr, 0, 0, w, h, C8(176, 156, 124));
  for (int i = 0; i < static_cast<int>(w * h / 120); ++i) {
    const double x = rng.Uniform(0, w), y = rng.Uniform(0, h), s = rng.Uniform(4, 10);
    RoundRect(cr, x, y, s, s * 0.7, 1.5);
    SetColor(cr, Mix(C8(214, 190, 150), C8(160, 140, 108), rng.Uniform()));
    cairo_fill_preserve(cr);
    Outline(cr, C8(120, 100, 74), 0.8);
  }
  cairo_restore(cr);
  cairo_append_path(cr, p);
  Outline(cr, C8(110, 90, 64));
  cairo_path_destroy(p);
  Moss(cr, w * 0.3, h * 0.15, w * 0.4, rng);
}

void DrawRemainsFix(cairo_t* cr, int n, double w, double h, Rng& rng) {
  // n comes from the digits after "_FIX_". Any value other than 1 to 7 draws the rubble mound.
  switch (n) {
    case 1:  // a column
      Column(cr, w, h, rng);
      break;
    case 2:  // a broken slab
      cairo_new_path(cr);
      // An eight-point jagged outline filled with bricks.
      cairo_move_to(cr, 1, 3);
      cairo_line_to(cr, w * 0.6, 1);
      cairo_line_to(cr, w * 0.68, 5);
      cairo_line_to(cr, w - 1, 2);
      cairo_line_to(cr, w - 3, h - 1);
      cairo_line_to(cr, w * 0.3, h - 1);
      cairo_line_to(cr, w * 0.24, h - 5);
      cairo_line_to(cr, 2, h - 2);
      cairo_close_path(cr);
      BrickShape(cr, w, h, rng, C8(200, 184, 160), C8(110, 90, 64));
      break;
    case 3:  // a carved block
      // Reuses the Remains slab of BASIC 04, then carves a ring and eight spokes at 45° steps,
      // from 0.1 to 0.2 of the size out from the centre.
      DrawBasic(cr, Remains, 4, w, h, rng);
      cairo_arc(cr, w / 2, h / 2, w * 0.26, 0, 2 * M_PI);
      Outline(cr, C8(140, 120, 94), 2.5);
      for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        Line(cr, w / 2 + std::cos(a) * w * 0.1, h / 2 + std::sin(a) * h * 0.1,
             w / 2 + std::cos(a) * w * 0.2, h / 2 + std::sin(a) * h * 0.2, 2, C8(140, 120, 94));
      }
      break;
    case 4:  // an arch
      // The outline runs around the block, then cuts back in along a curve from 0.78 w to 0.22 w.
      // The area under the curve stays outside the shape and forms the opening. With both control
      // points at 0.4 h, the top of the opening is at 0.125 h + 0.375·0.4 h·2 + 0.125 h = 0.55 h.
      cairo_new_path(cr);
      cairo_move_to(cr, 1, h - 1);
      cairo_line_to(cr, 1, 1);
      cairo_line_to(cr, w - 1, 1);
      cairo_line_to(cr, w - 1, h - 1);
      cairo_line_to(cr, w * 0.78, h - 1);
      cairo_curve_to(cr, w * 0.78, h * 0.4, w * 0.22, h * 0.4, w * 0.22, h - 1);
      cairo_close_path(cr);
      BrickShape(cr, w, h, rng, BrickStone, C8(110, 90, 64));
      Moss(cr, 0, 0, w, rng);
      break;
    case 5:  // a mossy ledge with rubble
      GroundBlock(cr, Remains, 0, 0, w, h, true, rng);
      // Three stones placed at random along the bottom.
      for (int i = 0; i < 3; ++i) {
        const double x = rng.Uniform(4, w - 12);
        RoundRect(cr, x, h - 9, 8, 6, 2);
        SetColor(cr, C8(170, 150, 120));
        cairo_fill_preserve(cr);
        Outline(cr, C8(110, 90, 64), 1);
      }
      break;
    case 6:  // a ruined wall with a broken top
      cairo_new_path(cr);
      cairo_move_to(cr, 1, h - 1);
      cairo_line_to(cr, 1, h * 0.12);
      cairo_line_to(cr, w * 0.3, 1);
      cairo_line_to(cr, w * 0.42, h * 0.2);
      cairo_line_to(cr, w * 0.6, h * 0.1);
      cairo_line_to(cr, w * 0.75, h * 0.3);
      cairo_line_to(cr, w - 1, h * 0.22);
      cairo_line_to(cr, w - 1, h - 1);
      cairo_close_path(cr);
      BrickShape(cr, w, h, rng, C8(196, 186, 170), C8(100, 90, 76));
      break;
    case 7:  // a temple block with a round window and a cornice
      GroundBlock(cr, Remains, 0, 0, w, h, false, rng);
      // The cornice is 12% of the height, but at least 6 px tall.
      RoundRect(cr, 0.75, 0.75, w - 1.5, std::max(6.0, h * 0.12), 2);
      SourceVertical(cr, 0, h * 0.12, {{0, C8(240, 228, 204)}, {1, C8(190, 170, 140)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(110, 90, 64));
      cairo_arc(cr, w / 2, h * 0.56, w * 0.2, 0, 2 * M_PI);
      SetColor(cr, C8(80, 64, 50, 0.85));
      cairo_fill_preserve(cr);
      Outline(cr, C8(236, 220, 190), 2.5);
      Line(cr, w / 2, h * 0.56 - w * 0.2, w / 2, h * 0.56 + w * 0.2, 2, C8(220, 200, 166));
      Line(cr, w * 0.3, h * 0.56, w * 0.7, h * 0.56, 2, C8(220, 200, 166));
      Moss(cr, 0, 0, w, rng);
      break;
    default:  // 8: a mound of rubble
      RubbleMound(cr, w, h, rng);
      break;
  }
}

// ---------------------------------------------------------------- gimmicks

void MovingPlatform(cairo_t* cr, double w, double h, Rgb col) {
  // A pill shape with a gradient made from col, and small dark dots every 8 px along its top.
  Pill(cr, 0.5, 0.5, w - 1, h - 1);
  SourceVertical(cr, 0, h, {{0, Lighter(col, 0.45)}, {1, Darker(col, 0.2)}});
  cairo_fill_preserve(cr);
  Outline(cr, Darker(col, 0.55), 1);
  for (double x = 8; x < w - 6; x += 8) FillRect(cr, x, 2, 3, 2, WithAlpha(Darker(col, 0.35), 0.8));
}

// Shared by the platforms and their shelf pictures so that both use the same colour for each
// direction.
constexpr Rgb VerticalMover = C8(236, 110, 40);
constexpr Rgb HorizontalMover = C8(50, 140, 230);

void Arrow(cairo_t* cr, double x, double y, double angle, double size, Rgb col) {
  // The triangle's tip lies size px from (x, y) along angle. The path is kept in device space, so
  // after the restore it is still there to be outlined.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, size, 0);
  cairo_line_to(cr, -size * 0.6, -size * 0.8);
  cairo_line_to(cr, -size * 0.6, size * 0.8);
  cairo_close_path(cr);
  SetColor(cr, col);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  Outline(cr, C8(255, 255, 255), 1);
}

void MoverShelfPicture(cairo_t* cr, bool vertical) {
  // Uses a fixed 32×32 layout: a platform 6 px tall at y = 13, with arrows above and below for
  // vertical movers, or left and right below it for horizontal ones.
  cairo_save(cr);
  cairo_translate(cr, 0, 13);
  MovingPlatform(cr, 32, 6, vertical ? VerticalMover : HorizontalMover);
  cairo_restore(cr);
  const Rgb col = Darker(vertical ? VerticalMover : HorizontalMover, 0.2);
  if (vertical) {
    Arrow(cr, 16, 6, -M_PI / 2, 5, col);
    Arrow(cr, 16, 26, M_PI / 2, 5, col);
  } else {
    Arrow(cr, 5, 25, M_PI, 5, col);
    Arrow(cr, 27, 25, 0, 5, col);
  }
}

// The hub of the spinning platforms: four arms out to the platforms' radius.
void SpinnerHub(cairo_t* cr, double size, double radius) {
  // The dashed circle marks the orbit at radius. The dash is cleared before the four arms, which
  // sit at 90° steps and end in round caps. A 10-tooth gear with radii 13 and 10 covers the
  // middle.
  const double c = size / 2;
  cairo_arc(cr, c, c, radius, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.5);
  const double dash[] = {4, 4};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_source_rgba(cr, 0.35, 0.35, 0.45, 0.45);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 4; ++k) {
    const double a = k * M_PI / 2;
    const double ex = c + std::cos(a) * radius, ey = c + std::sin(a) * radius;
    Line(cr, c, c, ex, ey, 6, C8(70, 74, 96));
    Line(cr, c, c, ex, ey, 3, C8(160, 166, 190));
    cairo_arc(cr, ex, ey, 3.5, 0, 2 * M_PI);
    SetColor(cr, C8(70, 74, 96));
    cairo_fill(cr);
  }
  GearPath(cr, c, c, 13, 10, 10, 0);
  SourceVertical(cr, c - 13, c + 13, {{0, C8(250, 220, 120)}, {1, C8(210, 150, 40)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(110, 70, 10));
  cairo_arc(cr, c, c, 4, 0, 2 * M_PI);
  SetColor(cr, C8(110, 70, 10));
  cairo_fill(cr);
}

void SpinnerPlatform(Canvas& c) {
  // Drawn at a fixed 66×8 size, not from the canvas's size.
  cairo_t* cr = c.Cr;
  RoundRect(cr, 0.5, 0.5, 65, 7, 3);
  SourceVertical(cr, 0, 8, {{0, C8(250, 230, 140)}, {1, C8(200, 140, 30)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(110, 70, 10), 1);
  Line(cr, 3, 2, 63, 2, 1, C8(255, 255, 255, 0.7));
}

void Ice(cairo_t* cr, double w, double h) {
  // A diagonal icy gradient, one pair of white glints every 32 px and a bright line along the top.
  RoundRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 4);
  SourceLinear(cr, 0, 0, w * 0.4, h,
               {{0, C8(230, 250, 255)}, {0.5, C8(160, 220, 246)}, {1, C8(110, 180, 230)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(60, 120, 180));
  for (double x = 6; x < w - 4; x += 32) {
    Line(cr, x, 6, x + 8, h - 8, 2, C8(255, 255, 255, 0.7));
    Line(cr, x + 6, 5, x + 10, 12, 1.5, C8(255, 255, 255, 0.6));
  }
  Line(cr, 3, 2.5, w - 3, 2.5, 1.5, C8(255, 255, 255, 0.9));
}

void Spikes(cairo_t* cr, double w, double h) {
  // The inset is 18% of the width but at least 6 px. Each side gets one tooth per 10 px, and never
  // fewer than 2. For w = 32: inset 6, n = 3, teeth between 6 and 26, each 6.67 px wide.
  const double inset = std::max(6.0, w * 0.18);
  const int n = std::max(2, static_cast<int>(w / 10));
  cairo_new_path(cr);
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < n; ++i) {
      // The same positions serve as x for the top and bottom rows and as y for the right and left
      // rows. Sides 0 to 3 are top, right, bottom and left, and each tooth's tip lies 1 px from
      // its edge.
      const double t0 = inset + (w - 2 * inset) * i / n, t1 = inset + (w - 2 * inset) * (i + 1) / n;
      const double tm = (t0 + t1) / 2;
      double pts[3][2];
      switch (side) {
        case 0:
          pts[0][0] = t0;
          pts[0][1] = inset;
          pts[1][0] = tm;
          pts[1][1] = 1;
          pts[2][0] = t1;
          pts[2][1] = inset;
          break;
        case 1:
          pts[0][0] = w - inset;
          pts[0][1] = t0;
          pts[1][0] = w - 1;
          pts[1][1] = tm;
          pts[2][0] = w - inset;
          pts[2][1] = t1;
          break;
        case 2:
          pts[0][0] = t0;
          pts[0][1] = h - inset;
          pts[1][0] = tm;
          pts[1][1] = h - 1;
          pts[2][0] = t1;
          pts[2][1] = h - inset;
          break;
        default:
          pts[0][0] = inset;
          pts[0][1] = t0;
          pts[1][0] = 1;
          pts[1][1] = tm;
          pts[2][0] = inset;
          pts[2][1] = t1;
          break;
      }
      cairo_move_to(cr, pts[0][0], pts[0][1]);
      cairo_line_to(cr, pts[1][0], pts[1][1]);
      cairo_line_to(cr, pts[2][0], pts[2][1]);
      cairo_close_path(cr);
    }
  }
  SourceLinear(cr, 0, 0, w, h, {{0, C8(240, 240, 250)}, {1, C8(140, 144, 160)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(60, 62, 80), 1);
  // The red core is 1 px larger than the inset square on every side, so it covers the bases of the
  // teeth.
  RoundRect(cr, inset - 1, inset - 1, w - 2 * inset + 2, h - 2 * inset + 2, 3);
  SourceVertical(cr, inset, h - inset, {{0, C8(200, 70, 70)}, {1, C8(130, 30, 36)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(70, 20, 24));
  cairo_arc(cr, w / 2, h / 2, std::max(2.0, w * 0.08), 0, 2 * M_PI);
  SetColor(cr, C8(255, 200, 200, 0.8));
  cairo_fill(cr);
}

void GimmickRamp(cairo_t* cr, double w, double h, bool mirrored) {
  // The path is built in the mirrored frame, and the restore comes before the fill. Because of
  // that, the gradient and the outline use unmirrored space.
  cairo_save(cr);
  if (mirrored) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 1, h - 1);
  cairo_line_to(cr, w - 1, 3);
  cairo_line_to(cr, w - 1, h - 1);
  cairo_close_path(cr);
  cairo_restore(cr);
  // lit from the top left in both directions
  SourceLinear(cr, 0, 0, 0, h, {{0, C8(250, 214, 90)}, {1, C8(206, 136, 30)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(110, 66, 10));
  cairo_save(cr);
  if (mirrored) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  // Arrows every 12 px sit 5 px below the slope line y = h − 1 − (h − 4)·x/w and point up it. They
  // are drawn in the mirrored frame so they follow the ramp's direction.
  for (double x = 10; x < w - 2; x += 12) {
    const double y = h - 1 - (h - 4) * x / w;
    Arrow(cr, x, y + 5, std::atan2(-(h - 4), w), 3, C8(150, 90, 20));
  }
  cairo_restore(cr);
  // Drawn in unmirrored space, so the ends of the highlight line are swapped by hand for the
  // mirrored ramp.
  Line(cr, mirrored ? w - 2 : 2, h - 2.5, mirrored ? 2 : w - 2, 2.5, 1, C8(255, 255, 255, 0.7));
}

void Conveyor(cairo_t* cr, double w, double h) {
  // The belt is a pill below a 10-px band for the frame. The rollers have radius r − 4 and are
  // spaced to spread evenly about 14 px apart, but never closer than 12.
  const double top = 10;
  Pill(cr, 1, top, w - 2, h - top - 1);
  SetColor(cr, C8(50, 52, 64));
  cairo_fill_preserve(cr);
  Outline(cr, C8(20, 20, 28));
  const double r = (h - top - 1) / 2;
  // For 64×32, r = 10.5 and the span is 41. floor(41 / 14) = 2, so the step is 20.5 and the
  // rollers land at 11.5, 32 and 52.5. The 0.1 tolerance lets the last roller land on the end.
  for (double x = 1 + r; x <= w - 1 - r + 0.1;
       x += std::max(12.0, (w - 2 - 2 * r) / std::floor((w - 2 - 2 * r) / 14))) {
    cairo_arc(cr, x, top + r, r - 4, 0, 2 * M_PI);
    SourceVertical(cr, top, h, {{0, C8(200, 204, 214)}, {1, C8(110, 114, 128)}});
    cairo_fill_preserve(cr);
    Outline(cr, C8(30, 30, 40), 1);
    cairo_arc(cr, x, top + r, 2, 0, 2 * M_PI);
    SetColor(cr, C8(40, 40, 50));
    cairo_fill(cr);
  }
  // the frame the belt rides on
  FillRect(cr, 6, 2, w - 12, 6, C8(120, 126, 142));
  cairo_rectangle(cr, 6.5, 2.5, w - 13, 5);
  Outline(cr, C8(60, 64, 80), 1);
  HazardStripes(cr, 8, 4, w - 16, 2);
}

// Moving marks of the conveyor's belt, drawn twice and clipped by the editor.
void ConveyorMarks(Canvas& c) {
  // Yellow marks 5 px long and 2 px tall, every 10 px across the full width.
  for (double x = 0; x < c.W; x += 10) FillRect(c.Cr, x, 0, 5, 2, C8(250, 220, 90));
}

void Ladder(cairo_t* cr, double w, double h) {
  // One ladder per whole 32 px of width. Rungs come every 8 px from y = 6, and the rails are drawn
  // after them so they cover the rung ends.
  const int ladders = static_cast<int>(w / 32);
  for (int k = 0; k < ladders; ++k) {
    const double x = k * 32;
    for (double y = 6; y < h - 2; y += 8) {
      RoundRect(cr, x + 6, y, 20, 3, 1.5);
      SetColor(cr, C8(170, 110, 56));
      cairo_fill_preserve(cr);
      Outline(cr, C8(90, 54, 24), 1);
    }
    for (double rx : {x + 4.0, x + 24.0}) {
      RoundRect(cr, rx, 1, 4, h - 2, 2);
      SourceLinear(cr, rx, 0, rx + 4, 0, {{0, C8(220, 160, 96)}, {1, C8(140, 86, 40)}});
      cairo_fill_preserve(cr);
      Outline(cr, C8(90, 54, 24), 1);
    }
  }
}

void Spring(Canvas& c) {
  // A fixed 32×32 layout: a dark base, four slanted coils, and a red top plate with a highlight.
  cairo_t* cr = c.Cr;
  RoundRect(cr, 3, 26, 26, 5, 2);
  SetColor(cr, C8(80, 84, 100));
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, C8(150, 156, 176));
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, 8, 25 - i * 4);
    cairo_line_to(cr, 24, 23 - i * 4);
    cairo_stroke(cr);
  }
  RoundRect(cr, 2, 4, 28, 7, 3);
  SourceVertical(cr, 4, 11, {{0, C8(255, 120, 100)}, {1, C8(200, 40, 40)}});
  cairo_fill_preserve(cr);
  Outline(cr, C8(110, 20, 20), 1.2);
  Line(cr, 5, 5.5, 27, 5.5, 1, C8(255, 255, 255, 0.7));
}

void UnknownBlock(Canvas& c) {
  // A dashed square with a question mark, at a fixed 32×32 size. The dash is cleared so later
  // strokes are solid.
  cairo_t* cr = c.Cr;
  RoundRect(cr, 1.5, 1.5, 29, 29, 4);
  SetColor(cr, C8(200, 200, 210, 0.8));
  cairo_fill_preserve(cr);
  const double dash[] = {3, 2};
  cairo_set_dash(cr, dash, 2, 0);
  Outline(cr, C8(90, 90, 110));
  cairo_set_dash(cr, nullptr, 0, 0);
  TextStyle t;
  t.Face = Font::Heavy;
  t.Size = 20;
  t.Fill = C8(90, 90, 110);
  DrawLabel(cr, "?", 16, 16, 28, t);
}

// ---------------------------------------------------------------- names

const char* const Prefix = "GFX\\Editor\\BlockSet\\";

void DrawBlockByName(Canvas& c) {
  // The stem is the name without the block-set prefix and without its last four characters. It
  // seeds the Rng, so each picture comes out the same on every run while different blocks differ.
  const std::string stem =
      c.Name.substr(std::strlen(Prefix), c.Name.size() - std::strlen(Prefix) - 4);
  cairo_t* cr = c.Cr;
  Rng rng(stem);
  const double w = c.W, h = c.H;
  const auto themeOf = [](const std::string& s) {
    // rfind(s, 0) == 0 is a starts-with test. Any stem that starts with neither word counts as
    // Nature.
    return s.rfind("FACTORY", 0) == 0 ? Factory : s.rfind("REMAINS", 0) == 0 ? Remains : Nature;
  };
  // Parses two characters at position at. For example, "FACTORY_FIX_02" gives the Factory theme
  // and n = 2.
  const auto number = [&](size_t at) { return std::stoi(stem.substr(at, 2)); };
  if (stem.find("_BASIC_") != std::string::npos) {
    DrawBasic(cr, themeOf(stem), number(stem.find("_BASIC_") + 7), w, h, rng);
    return;
  }
  if (stem.find("_FIX_") != std::string::npos) {
    const int n = number(stem.find("_FIX_") + 5);
    switch (themeOf(stem)) {
      case Nature:
        DrawNatureFix(cr, n, w, h, rng);
        break;
      case Factory:
        DrawFactoryFix(cr, n, w, h);
        break;
      case Remains:
        DrawRemainsFix(cr, n, w, h, rng);
        break;
    }
    return;
  }
  // Exact names are checked before the general gimmick number, and any stem starting with
  // "GIMMICK_04G" is the mirrored ramp.
  if (stem == "Unknown") return UnknownBlock(c);
  if (stem == "GIMMICK_01") return MoverShelfPicture(cr, true);
  if (stem == "GIMMICK_02") return MoverShelfPicture(cr, false);
  if (stem == "GIMMICK_03P") return SpinnerPlatform(c);
  if (stem == "GIMMICK_07Anim") return ConveyorMarks(c);
  if (stem == "GIMMICK_09") return Spring(c);
  if (stem.rfind("GIMMICK_04G", 0) == 0) return GimmickRamp(cr, w, h, true);
  // Reads the two digits after the 8 characters of "GIMMICK_": "GIMMICK_05" gives 5, the ice. Any
  // number other than 1 to 7 draws the ladder.
  switch (number(8)) {
    case 1:
      MovingPlatform(cr, w, h, VerticalMover);
      break;
    case 2:
      MovingPlatform(cr, w, h, HorizontalMover);
      break;
    case 3: {
      // The last character chooses the orbit radius: 'S' gives 42, 'M' gives 56, anything else 62.
      const char size = stem.back();
      SpinnerHub(cr, w, size == 'S' ? 42 : size == 'M' ? 56 : 62);
      break;
    }
    case 4:
      GimmickRamp(cr, w, h, false);
      break;
    case 5:
      Ice(cr, w, h);
      break;
    case 6:
      Spikes(cr, w, h);
      break;
    case 7:
      Conveyor(cr, w, h);
      break;
    default:
      Ladder(cr, w, h);
      break;
  }
}

}  // namespace

void RegisterBlockArt(ArtRegistry& art) {
  // Every name matched by the strncmp prefix test maps to the same function, which finds its block
  // by reading the name from the canvas.
  for (const TPictureSpec& spec : PictureInventory())
    if (std::strncmp(spec.Name, Prefix, std::strlen(Prefix)) == 0) art[spec.Name] = DrawBlockByName;
}
