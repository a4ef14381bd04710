// Screens assembled from the generated pieces the way the editor assembles
// them (corners, stretched edges, tinted boxes, button caps), for judging the
// art by eye. Only a developer's aid: the editor draws its own screens.
#include "Preview.h"

#include <cmath>
#include <map>
#include <string>

#include "ArtKit.h"

namespace {

class Screen {
 public:
  // Creates a 640 x 480 ARGB32 surface, the size the Panel centring and the full-screen rectangles
  // in the screen functions assume, and fills it with the clear colour before any piece is drawn.
  Screen(const std::filesystem::path& dir, Rgb clear) : Dir_(dir) {
    Surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480);
    Cr_ = cairo_create(Surface_);
    FillRect(Cr_, 0, 0, 640, 480, clear);
  }
  // Frees every cached piece, then the context, then the target surface; copying is deleted below
  // so that two objects never free the same surfaces.
  ~Screen() {
    for (auto& [name, s] : Images_) cairo_surface_destroy(s);
    cairo_destroy(Cr_);
    cairo_surface_destroy(Surface_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Writes the surface as a PNG into the same directory the pieces are read from; returns true
  // only when cairo reports success.
  bool Save(const std::string& file) {
    return cairo_surface_write_to_png(Surface_, (Dir_ / file).string().c_str()) ==
           CAIRO_STATUS_SUCCESS;
  }

  // The global drawing state of the editor's drawing layer.
  Rgb Colour = C8(255, 255, 255);
  // Every draw call reads these fields instead of taking them as arguments, so a caller that
  // changes them must restore them (Reset, Scaled(1, 1)) or the next pieces are tinted, faded or
  // stretched too.
  double Alpha = 1, ScaleX = 1, ScaleY = 1, Rotation = 0;

  // Brings the shared drawing state back to opaque white at scale 1 with no rotation; the screens
  // call it after each tinted or faded group.
  void Reset() {
    Colour = C8(255, 255, 255);
    Alpha = 1;
    ScaleX = ScaleY = 1;
    Rotation = 0;
  }

  // Draws frame f of an image whose cells are cw x ch (0: the whole image),
  // with its handle (hx, hy) on (x, y).
  void Image(const std::string& name, double x, double y, int f = 0, int cw = 0, int ch = 0,
             double hx = 0, double hy = 0) {
    // Pieces are cached by name, so asking for the same picture repeatedly reads the file once.
    cairo_surface_t* img = Load(name);
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    // A cell size of 0 treats the whole picture as one frame, so f must then be 0 to stay inside
    // it.
    if (cw == 0) {
      cw = w;
      ch = h;
    }
    // Frames are numbered in reading order across a grid of cols columns: for a 512-wide sheet
    // with 256-wide cells, cols is 2 and frame 1 starts at (256, 0), frame 2 at (0, ch).
    const int cols = w / cw;
    cairo_surface_t* cell =
        cairo_surface_create_for_rectangle(img, (f % cols) * cw, (f / cols) * ch, cw, ch);
    // Tinting works on a copy of the cell, so the cached sheet keeps its own colours for later
    // calls.
    cairo_surface_t* tinted = Tint(cell, cw, ch);
    cairo_surface_destroy(cell);
    cairo_save(Cr_);
    // The order matters: move to (x, y), rotate, scale, then shift back by the handle, so the
    // handle lands on (x, y) and rotation and scaling both pivot about it; a negative scale
    // therefore mirrors the piece across that point.
    cairo_translate(Cr_, x, y);
    cairo_rotate(Cr_, Rotation * M_PI / 180);
    cairo_scale(Cr_, ScaleX, ScaleY);
    cairo_translate(Cr_, -hx, -hy);
    // Clips to the cell in the piece's own units, so after scaling the clip grows with the
    // stretched piece and neighbouring frames of the sheet never show.
    cairo_rectangle(Cr_, 0, 0, cw, ch);
    cairo_clip(Cr_);
    cairo_set_source_surface(Cr_, tinted, 0, 0);
    // Padding repeats the edge pixels instead of fading to transparent, which keeps a heavily
    // stretched piece solid right up to the clip.
    cairo_pattern_set_extend(cairo_get_source(Cr_), CAIRO_EXTEND_PAD);
    // Painting with Alpha fades the whole piece; the save and restore drop the transform and clip
    // afterwards, while a clip set earlier with Clip stays in force.
    cairo_paint_with_alpha(Cr_, Alpha);
    cairo_restore(Cr_);
    cairo_surface_destroy(tinted);
  }

  // Puts the handle at the centre of the frame, rounded down: a 256 x 94 cell gets handle (128,
  // 47). With no cell size the whole picture's size is used.
  void Centred(const std::string& name, double x, double y, int f = 0, int cw = 0, int ch = 0) {
    cairo_surface_t* img = Load(name);
    const int w = cw ? cw : cairo_image_surface_get_width(img),
              h = ch ? ch : cairo_image_surface_get_height(img);
    Image(name, x, y, f, cw, ch, w / 2, h / 2);
  }

  // Scales from the top-left corner but ignores Rotation, and fills in the current Colour faded by
  // Alpha.
  void Rect(double x, double y, double w, double h) {
    cairo_save(Cr_);
    cairo_translate(Cr_, x, y);
    cairo_scale(Cr_, ScaleX, ScaleY);
    cairo_rectangle(Cr_, 0, 0, w, h);
    SetColor(Cr_, WithAlpha(Colour, Alpha));
    cairo_fill(Cr_);
    cairo_restore(Cr_);
  }

  // Measures the string first so it can be centred both ways on (x, y); otherwise (x, y) is the
  // top-left corner and the baseline goes one ascent below it.
  void Text(const std::string& t, double x, double y, double size, bool centred = false) {
    SetFont(Cr_, Font::Sans, size);
    const TextSize m = MeasureText(Cr_, t);
    const double left = centred ? x - m.Width / 2 : x;
    const double top = centred ? y - (m.Ascent + m.Descent) / 2 : y;
    SetColor(Cr_, WithAlpha(Colour, Alpha));
    cairo_move_to(Cr_, left, top + m.Ascent);
    cairo_show_text(Cr_, t.c_str());
    // Clears the current point left by the text so the next path does not start from the end of
    // the string.
    cairo_new_path(Cr_);
  }

  // Resets before clipping so a new clip replaces the previous one instead of narrowing it.
  void Clip(double x, double y, double w, double h) {
    cairo_reset_clip(Cr_);
    cairo_rectangle(Cr_, x, y, w, h);
    cairo_clip(Cr_);
  }
  void NoClip() { cairo_reset_clip(Cr_); }

  // Places frames 0 to 3 of a corner sheet at top-left, top-right, bottom-left and bottom-right,
  // each inset by the cell size so its outer edge meets the box edge.
  void Corners(const std::string& name, double x, double y, double w, double h, int cell) {
    Image(name, x, y, 0, cell, cell);
    Image(name, x + w - cell, y, 1, cell, cell);
    Image(name, x, y + h - cell, 2, cell, cell);
    Image(name, x + w - cell, y + h - cell, 3, cell, cell);
  }

  // Sets scale and rotation together, so any call that sets only a scale also clears the rotation
  // to 0.
  void Scaled(double sx, double sy, double rot = 0) {
    ScaleX = sx;
    ScaleY = sy;
    Rotation = rot;
  }

  // The editor's panels and borders, as the editor assembles them.
  void Panel(int style, double x, double y, double w, double h, bool cx, bool cy, bool shadow,
             Rgb tint = {}, double label = 100) {
    // With cx or cy, x and y become offsets from the 640 x 480 screen's centre: a 550 x 400 panel
    // at (0, 0) lands at (45, 40).
    if (cx) x = x + 320 - std::floor(w / 2);
    if (cy) y = y + 240 - std::floor(h / 2);
    // Starts from scale 1 and white, so a Colour set by the caller has no effect here; only the
    // tint argument colours the tinted styles.
    Scaled(1, 1);
    Colour = C8(255, 255, 255);
    const std::string m = "GFX\\Menu\\";
    switch (style) {
      case 1:
        // The shadow is offset down and left by 10 and drawn at a quarter opacity; the caller's
        // Alpha is saved and put back afterwards.
        if (shadow) {
          const double a = Alpha;
          Alpha = 0.25;
          Image(m + "Window_Shadow01.png", x - 10, y + 10, 0, 16, 16);
          Image(m + "Window_Shadow01.png", x - 10, y + h - 6, 2, 16, 16);
          Image(m + "Window_Shadow01.png", x + w - 26, y + h - 6, 3, 16, 16);
          // The middle strip is stretched along its own width and turned -90 degrees, so it runs
          // upward from the bottom-left shadow corner over the h - 32 between corners.
          Scaled(h - 32, 1, -90);
          Image(m + "Window_Shadow01_Mid.png", x - 10, y + h - 6);
          // A vertical scale of -1 flips the strip so it hangs down from y + h + 10, mirroring the
          // left edge's orientation along the bottom.
          Scaled(w - 32, -1, 0);
          Image(m + "Window_Shadow01_Mid.png", x + 6, y + h + 10);
          Scaled(1, 1);
          Alpha = a;
        }
        Corners(m + "Window_CreateStage.png", x, y, w, h, 16);
        Scaled(w - 32, 1);
        Image(m + "Window_CreateStage_Top.png", x + 16, y);
        Image(m + "Window_CreateStage_Bottom.png", x + 16, y + h - 16);
        Scaled(1, h - 32);
        Image(m + "Window_CreateStage_Left.png", x, y + 16);
        Image(m + "Window_CreateStage_Right.png", x + w - 16, y + 16);
        Scaled(1, 1);
        // The interior is filled at scale 1 in white, since Colour was set to white at the top and
        // Scaled(1, 1) just before.
        Rect(x + 16, y + 16, w - 32, h - 32);
        break;
      case 2:
      case 3:
        // In styles 2 and 3 the shadow call draws only the shadow and leaves the switch, with
        // Alpha set to 1; callers draw the frame with a second call that passes no shadow.
        if (shadow) {
          Alpha = 0.25;
          if (style == 2)
            Image(m + "Window_Shadow02_Edge.png", x - 8, y + 8);
          else
            Image(m + "Window_Shadow02.png", x - 8, y + 8, 0, 16, 16);
          Image(m + "Window_Shadow02.png", x - 8, y + h - 8, 2, 16, 16);
          Image(m + "Window_Shadow02.png", x + w - 24, y + h - 8, 3, 16, 16);
          // Style 2's left shadow is 16 shorter because the top-left shadow is a separate edge
          // piece instead of a 16 x 16 corner.
          Scaled(style == 2 ? h - 48 : h - 32, 1, -90);
          Image(m + "Window_Shadow02_Mid.png", x - 8, y + h - 8);
          Scaled(w - 32, -1, 0);
          Image(m + "Window_Shadow02_Mid.png", x + 8, y + h + 8);
          Scaled(1, 1);
          Alpha = 1;
          break;
        }
        // The title strip is built left to right from five pieces: for w = 550 the fourth is
        // stretched by w - 288 = 262 from x + 276, ending exactly at x + w - 12 where the fifth
        // piece starts.
        if (style == 2) {
          Image(m + "Window_Options_Top01.png", x, y);
          Scaled(200, 1);
          Image(m + "Window_Options_Top02.png", x + 26, y);
          Scaled(1, 1);
          Image(m + "Window_Options_Top03.png", x + 226, y);
          Scaled(w - 288, 1);
          Image(m + "Window_Options_Top04.png", x + 276, y);
          Scaled(1, 1);
          Image(m + "Window_Options_Top05.png", x + w - 12, y);
          Scaled(1, 1, -90);
          // One corner piece serves all four corners by rotating it: -90 puts it at bottom-left,
          // -180 at bottom-right, 90 at top-right.
          Image(m + "Window_Options_Edge.png", x, y + h);
          Scaled(1, 1, -180);
          Image(m + "Window_Options_Edge.png", x + w, y + h);
          Scaled(1, h - 90, 0);
          Image(m + "Window_Options_Side.png", x, y + 76);
          // A horizontal scale of -1 mirrors the same side piece so it faces inward on the right
          // edge.
          Scaled(-1, h - 90, 0);
          Image(m + "Window_Options_Side.png", x + w, y + 76);
          Scaled(1, w - 28, -90);
          Image(m + "Window_Options_Side.png", x + 14, y + h);
        } else {
          Scaled(1, 1, 0);
          Image(m + "Window_Options_Edge.png", x, y);
          Scaled(1, 1, 90);
          Image(m + "Window_Options_Edge.png", x + w, y);
          Scaled(1, 1, -90);
          Image(m + "Window_Options_Edge.png", x, y + h);
          Scaled(1, 1, -180);
          Image(m + "Window_Options_Edge.png", x + w, y + h);
          // The side piece is turned 90 degrees so its stretched length runs along the top and
          // bottom edges; the negative length scale makes it extend rightward from x + 14 after
          // the turn.
          Scaled(1, -(w - 28), 90);
          Image(m + "Window_Options_Side.png", x + 14, y);
          Scaled(-1, -(w - 28), 90);
          Image(m + "Window_Options_Side.png", x + 14, y + h);
          Scaled(1, h - 28, 0);
          Image(m + "Window_Options_Side.png", x, y + 14);
          Scaled(-1, h - 28, 0);
          Image(m + "Window_Options_Side.png", x + w, y + 14);
        }
        break;
      case 5: {
        const std::string e = "GFX\\Editor\\";
        // The editor frame's pieces have uneven sizes, so each corner offset and each stretch
        // length uses its own constant instead of one cell size.
        Image(e + "Menu_Editor_TopLeft.png", x, y);
        Image(e + "Menu_Editor_TopRight.png", x + w - 32, y);
        Image(e + "Menu_Editor_BottomLeft.png", x, y + h - 46);
        Image(e + "Menu_Editor_BottomRight.png", x + w - 154, y + h - 44);
        Scaled(w - 48, 1);
        Image(e + "Menu_Editor_Top.png", x + 16, y);
        Scaled(w - 170, 1);
        Image(e + "Menu_Editor_Bottom.png", x + 16, y + h - 42);
        Scaled(1, h - 62);
        Image(e + "Menu_Editor_Left.png", x, y + 16);
        Scaled(1, h - 60);
        Image(e + "Menu_Editor_Right.png", x + w - 30, y + 16);
        break;
      }
      case 10:
      case 11: {
        // Corner size is 8 for style 10 and 10 for style 11; the three rectangles then fill a
        // full-height middle column and two side strips between the corners, e.g. w = 270, h = 22,
        // c = 8 gives a 254 x 22 column and two 8 x 6 strips.
        const int c = style == 10 ? 8 : 10;
        Colour = tint;
        Corners(m + (style == 10 ? "Border01.png" : "Border02.png"), x, y, w, h, c);
        Rect(x + c, y, w - 2 * c, h);
        Rect(x, y + c, c, h - 2 * c);
        Rect(x + w - c, y + c, c, h - 2 * c);
        break;
      }
      case 12:
        Colour = tint;
        // The top-left corner is raised 25 to form a tab; the label picture sits at x + label and
        // the rectangles fill the tab and the body around it.
        Image(m + "Border02.png", x, y - 25, 0, 10, 10);
        Image(m + "Border02.png", x + w - 10, y, 1, 10, 10);
        Image(m + "Border02.png", x, y + h - 10, 2, 10, 10);
        Image(m + "Border02.png", x + w - 10, y + h - 10, 3, 10, 10);
        Image("GFX\\Main\\Shape_Label.png", x + label, y - 25);
        Rect(x, y - 15, 10, h + 5);
        Rect(x + 10, y - 25, label - 10, h + 25);
        Rect(x + label, y, w - 10 - label, h);
        Rect(x + w - 10, y + 10, 10, h - 20);
        break;
      case 20:
        Corners(m + "Border10.png", x, y, w, h, 20);
        Rect(x + 20, y + 20, w - 40, h - 40);
        Scaled(w - 40, 1);
        Image(m + "Border10_Top.png", x + 20, y);
        Image(m + "Border10_Bottom.png", x + 20, y + h - 20);
        Scaled(1, h - 40);
        Image(m + "Border10_Left.png", x, y + 20);
        Image(m + "Border10_Right.png", x + w - 20, y + 20);
        break;
      case 100:
        Corners("GFX\\Main\\MessageBox.png", x, y, w, h, 8);
        // The message box interior is a fixed light grey, and the colour is put back to white
        // before the stretched edges.
        Colour = C8(238, 238, 238);
        Rect(x + 8, y + 8, w - 16, h - 16);
        Colour = C8(255, 255, 255);
        Scaled(1, h - 16);
        Image("GFX\\Main\\MessageBox01.png", x, y + 8);
        Image("GFX\\Main\\MessageBox02.png", x + w - 8, y + 8);
        // The same two edge slices, turned 90 degrees and stretched by w - 16, serve as top and
        // bottom edges.
        Scaled(1, w - 16, 90);
        Image("GFX\\Main\\MessageBox01.png", x + w - 8, y);
        Image("GFX\\Main\\MessageBox02.png", x + w - 8, y + h - 8);
        break;
    }
    // Leaves scale, rotation and colour back at their defaults, while Alpha keeps whatever the
    // call set or the caller passed in.
    Scaled(1, 1);
    Colour = C8(255, 255, 255);
  }

  void Border(int style, double x, double y, double w, double h, bool centred, bool highlight) {
    // Unlike Panel, centring here is around (x, y) itself, not around the screen centre.
    if (centred) {
      x -= std::floor(w / 2);
      y -= std::floor(h / 2);
    }
    const std::string m = "GFX\\Menu\\";
    // A button made of a left cap, the same cap mirrored so it ends at x + w, and a middle piece
    // stretched over the w - 2c between them; for Border(20, 320, 392, 450, 54, true) x becomes 95
    // and the middle spans 418 from x + 16.
    auto caps = [&](const std::string& cap, const std::string& mid, int c) {
      Scaled(1, 1);
      Image(cap, x, y);
      Scaled(-1, 1);
      Image(cap, x + w, y);
      Scaled(w - 2 * c, 1);
      Image(mid, x + c, y);
    };
    switch (style) {
      case 1:
        // The selection frame keeps the caller's Colour, so the corners and the 4-pixel edge bars
        // share its tint.
        Corners(m + "Selection01.png", x, y, w, h, 8);
        Rect(x, y + 8, 4, h - 16);
        Rect(x + w - 4, y + 8, 4, h - 16);
        Rect(x + 8, y, w - 16, 4);
        Rect(x + 8, y + h - 4, w - 16, 4);
        if (highlight) {
          // The arrows hang on their handle (18, 10) at mid-height of each side; the right one is
          // mirrored by the -1 scale.
          Image(m + "Selection01_Arrow.png", x, y + std::floor(h / 2), 0, 0, 0, 18, 10);
          Scaled(-1, 1);
          Image(m + "Selection01_Arrow.png", x + w, y + std::floor(h / 2), 0, 0, 0, 18, 10);
        }
        break;
      case 2:
        Corners(m + "Border01.png", x, y, w, h, 8);
        Rect(x + 8, y, w - 16, h);
        Rect(x, y + 8, 8, h - 16);
        Rect(x + w - 8, y + 8, 8, h - 16);
        break;
      case 10:
        caps("GFX\\Main\\MessageBox_Button01.png", "GFX\\Main\\MessageBox_Button01Mid.png", 16);
        break;
      case 11:
        caps("GFX\\Main\\MessageBox_Button02.png", "GFX\\Main\\MessageBox_Button02Mid.png", 20);
        break;
      case 20:
        caps(m + "Button_Create.png", m + "Button_Create_Mid.png", 16);
        break;
      case 22:
        caps(m + "Button_Opt_Apply.png", m + "Button_Opt_Apply_Mid.png", 16);
        break;
      case 21: {
        Scaled(1, 1);
        // One corner picture is mirrored with the four sign combinations of the scale to form all
        // four corners.
        Image(m + "Border03.png", x, y);
        Scaled(-1, 1);
        Image(m + "Border03.png", x + w, y);
        Scaled(1, -1);
        Image(m + "Border03.png", x, y + h);
        Scaled(-1, -1);
        Image(m + "Border03.png", x + w, y + h);
        Scaled(1, 1);
        Rect(x + 10, y, w - 20, h);
        Rect(x, y + 10, 10, h - 20);
        Rect(x + w - 10, y + 10, 10, h - 20);
        // A 2-pixel black outline is drawn over the edges of the filled body, leaving the corners
        // as drawn by the pictures.
        Colour = C8(0, 0, 0);
        Rect(x + 10, y, w - 20, 2);
        Rect(x + 10, y + h - 2, w - 20, 2);
        Rect(x, y + 10, 2, h - 20);
        Rect(x + w - 2, y + 10, 2, h - 20);
        if (highlight) {
          Colour = C8(255, 255, 255);
          Image(m + "Border03_Bevel.png", x + 2, y + 2, 0, 12, 22);
          Image(m + "Border03_Bevel.png", x + w - 14, y + 2, 1, 12, 22);
          Scaled(w - 28, 1);
          Image(m + "Border03_BevelM.png", x + 14, y + 2);
        }
        break;
      }
    }
    Scaled(1, 1);
    Colour = C8(255, 255, 255);
  }

  cairo_t* Cr() { return Cr_; }

 private:
  // Picture names use backslashes; these are turned into slashes to build a path under the output
  // directory, while the cache stays keyed by the original name.
  cairo_surface_t* Load(const std::string& name) {
    auto it = Images_.find(name);
    if (it != Images_.end()) return it->second;
    std::string rel = name;
    for (char& c : rel)
      if (c == '\\') c = '/';
    // Whatever cairo returns is cached, so a picture that failed to load is not read again.
    cairo_surface_t* s = cairo_image_surface_create_from_png((Dir_ / rel).string().c_str());
    Images_[name] = s;
    return s;
  }

  // A copy of the cell with its colour multiplied by the current colour.
  cairo_surface_t* Tint(cairo_surface_t* cell, int w, int h) {
    // The cell is a view into the sheet at an offset; painting it at the origin of a new surface
    // gives a plain w x h copy whose pixels can be edited.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, cell, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Flushing before touching the pixel data and marking the surface dirty after are what cairo
    // requires for direct pixel access.
    cairo_surface_flush(out);
    unsigned char* d = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        // In ARGB32 each pixel is a native 32-bit word with alpha in the top byte and red, green
        // and blue below it; alpha is kept and each colour byte is multiplied by the matching
        // Colour channel and rounded, so 200 with a factor of 0.5 becomes 100.
        const uint32_t p = row[x];
        const auto ch = [&](int shift, double k) {
          return static_cast<uint32_t>(((p >> shift) & 0xff) * k + 0.5);
        };
        row[x] =
            (p & 0xff000000u) | (ch(16, Colour.R) << 16) | (ch(8, Colour.G) << 8) | ch(0, Colour.B);
      }
    }
    cairo_surface_mark_dirty(out);
    return out;
  }

  std::filesystem::path Dir_;
  cairo_surface_t* Surface_;
  cairo_t* Cr_;
  std::map<std::string, cairo_surface_t*> Images_;
};

void MainMenu(Screen& s) {
  // The main menu's backdrop comes from the same output directory as the generated pieces.
  s.Image("GFX\\Main\\MainMenu.png", 0, 0);
  s.Colour = C8(50, 120, 50);
  s.Rect(0, 418, 250, 25);
  s.Image("GFX\\Main\\Shape_Label.png", 250, 418);
  // A style 10 bar pushed 20 left of the screen edge so only its right end shows behind the status
  // text.
  s.Panel(10, -20, 421, 270, 22, false, false, false, C8(166, 200, 166));
  s.Image("GFX\\Logo01.png", 8, 10);
  s.Alpha = 0.5;
  s.Centred("GFX\\Main\\Shadow_Big.png", 335, 195);
  s.Centred("GFX\\Main\\Shadow_Big.png", 279, 315);
  s.Centred("GFX\\Main\\Shadow_Small.png", 505, 320);
  s.Centred("GFX\\Main\\Shadow_Round.png", 577, 91);
  s.Alpha = 1;
  // New is hovered
  s.Alpha = 0.8;
  s.Scaled(1.04, 1.06);
  s.Centred("GFX\\Main\\Glow_New.png", 330, 190);
  s.Reset();
  s.Centred("GFX\\Main\\Button_New.png", 330, 190, 1, 256, 94);
  s.Centred("GFX\\Main\\Icon_New.png", 253, 190);
  s.Centred("GFX\\Main\\Button_Load.png", 274, 310, 0, 256, 94);
  s.Centred("GFX\\Main\\Icon_Load.png", 193, 310);
  s.Centred("GFX\\Main\\Button_Options.png", 500, 315, 0, 110, 90);
  s.Centred("GFX\\Main\\Icon_Options.png", 500, 310);
  s.Centred("GFX\\Main\\Button_About.png", 572, 86, 0, 68, 70);
  s.Colour = C8(50, 120, 50);
  s.Text("Create a new stage", 125, 431, 16, true);
  s.Colour = C8(92, 142, 92);
  s.Text("Version 8.3", 10, 455, 14);
  s.Reset();
  // The cursor picture is placed with its corner 4 pixels up and left of the point (330, 200).
  s.Image("GFX\\Cursor.png", 330 - 4, 200 - 4);
}

void StageButtons(Screen& s, int page) {
  s.Colour = C8(255, 25, 25);
  s.Border(20, 320, 392, 450, 54, true, false);
  // The first page shows the Next label, any other page the OK label.
  s.Centred(page == 0 ? "GFX\\Menu\\Label_Next.png" : "GFX\\Menu\\Label_OK.png", 320, 390);
  s.Centred("GFX\\Menu\\Label_Enter.png", 430, 390);
}

void StageWindowPage1(Screen& s) {
  // The window panel is centred on screen; the later panels use plain screen coordinates.
  s.Panel(1, 0, 0, 550, 400, true, true, true);
  s.Panel(10, 0, 55, 520, 292, true, false, false, C8(160, 240, 175));
  s.Panel(11, 74, 64, 125, 78, false, false, false, C8(115, 185, 125));
  s.Panel(11, 74, 151, 125, 78, false, false, false, C8(115, 185, 125));
  s.Panel(11, 74, 238, 125, 100, false, false, false, C8(115, 185, 125));
  s.Panel(20, 160, 60, 406, 86, false, false, false);
  s.Panel(20, 160, 147, 406, 86, false, false, false);
  s.Panel(20, 160, 234, 406, 108, false, false, false);
  s.Panel(11, 172, 248, 382, 36, false, false, false, C8(210, 230, 210));
  s.Panel(11, 172, 292, 382, 36, false, false, false, C8(210, 230, 210));
  s.Centred("GFX\\Menu\\String_Size.png", 118, 103);
  s.Centred("GFX\\Menu\\String_Background.png", 118, 191);
  s.Centred("GFX\\Menu\\String_Music.png", 118, 266);
  s.Colour = C8(25, 195, 10);
  s.Border(1, 363, 103, 126, 66, true, false);
  // Three size choices in a row 128 apart; the middle one uses the larger 114 x 54 picture, and
  // each uses the frame matching its index.
  for (int i = 0; i < 3; ++i)
    s.Centred(i == 1 ? "GFX\\Menu\\Option_Size02.png" : "GFX\\Menu\\Option_Size01.png",
              235 + 128 * i, 103, i, i == 1 ? 114 : 100, i == 1 ? 54 : 40);
  s.Centred("GFX\\Menu\\Option_Back02.png", 235, 190, 0, 114, 54);
  s.Centred("GFX\\Menu\\Option_Back01.png", 363, 190, 1, 100, 40);
  s.Centred("GFX\\Menu\\Option_Back01.png", 491, 190, 2, 100, 40);
  s.Colour = C8(25, 195, 10);
  // The green selection frame is drawn around the music row, with side arrows since highlight is
  // set.
  s.Border(1, 363, 310, 394, 48, true, true);
  s.Colour = C8(24, 24, 24);
  s.Text("Brawl", 363, 266, 22, true);
  s.Text("Menu (Super Smash Bros. Melee)", 363, 310, 22, true);
  s.Reset();
  StageButtons(s, 0);
}

void StageWindowPage2(Screen& s) {
  s.Panel(1, 0, 0, 550, 400, true, true, true);
  s.Panel(10, 0, 55, 520, 292, true, false, false, C8(160, 240, 175));
  s.Panel(11, 74, 64, 125, 48, false, false, false, C8(115, 185, 125));
  s.Panel(11, 74, 122, 125, 48, false, false, false, C8(115, 185, 125));
  s.Panel(11, 74, 186, 125, 152, false, false, false, C8(115, 185, 125));
  s.Panel(20, 160, 182, 216, 160, false, false, false);
  s.Centred("GFX\\Menu\\String_Name.png", 118, 88);
  s.Centred("GFX\\Menu\\String_Comment.png", 118, 146);
  s.Centred("GFX\\Menu\\String_Preview.png", 118, 224);
  s.Rect(396, 198, 168, 128);
  s.Image("GFX\\Menu\\Icon_NewStage.png", 400, 202);
  s.Centred("GFX\\Menu\\Label_Preview.png", 268, 262);
  s.Colour = C8(25, 180, 25);
  // Two bevelled preview buttons, green and yellow, each with its label centred on the same point.
  s.Border(21, 268, 212, 130, 26, true, true);
  s.Centred("GFX\\Menu\\Label_PreviewEn.png", 268, 212);
  s.Colour = C8(232, 220, 25);
  s.Border(21, 268, 312, 130, 26, true, true);
  s.Centred("GFX\\Menu\\Label_PreviewLoad.png", 268, 313);
  s.Colour = C8(255, 80, 80);
  s.Border(20, 373, 392, 394, 54, true, false);
  s.Colour = C8(80, 100, 245);
  s.Border(20, 120, 392, 100, 54, true, false);
  s.Centred("GFX\\Menu\\Label_Switch.png", 120, 390);
  s.Centred("GFX\\Menu\\Label_OK.png", 373, 390);
  s.Centred("GFX\\Menu\\Label_Enter.png", 472.4, 390);
  s.Panel(20, 160, 60, 355, 56, false, false, false);
  s.Panel(20, 160, 118, 406, 56, false, false, false);
  s.Colour = C8(24, 24, 24);
  s.Text("New Stage", 175, 76, 22);
  s.Text("My first stage", 175, 134, 22);
  s.Reset();
}

void Options(Screen& s) {
  s.Panel(2, 0, 20, 550, 400, true, false, true);
  s.Panel(11, 0, 70, 546, 348, true, false, false, C8(215, 230, 255));
  // The clip keeps the rotated gear inside the options window; additive drawing makes it lighten
  // the panel below, and the operator is set back to OVER right after.
  s.Clip(0, 0, 592, 418);
  cairo_set_operator(s.Cr(), CAIRO_OPERATOR_ADD);
  s.Scaled(1, 1, -60);
  s.Image("GFX\\Menu\\Misc_Gear.png", 590, 420, 0, 0, 0, 160, 160);
  s.Scaled(1, 1, 0);
  cairo_set_operator(s.Cr(), CAIRO_OPERATOR_OVER);
  s.NoClip();
  // The window frame is drawn last, over the gear and without the shadow that the first call drew.
  s.Panel(2, 0, 20, 550, 400, true, false, false);
  s.Centred("GFX\\Menu\\Window_Options_Title.png", 170, 53);
  // The bar below repeats the same pattern: shadow only, tinted body, then the frame on top.
  s.Panel(3, 0, 430, 550, 36, true, false, true);
  s.Panel(11, 0, 430, 546, 32, true, false, false, C8(215, 230, 255));
  s.Panel(3, 0, 430, 550, 36, true, false, false);
  s.Colour = C8(64, 64, 64);
  s.Text("Set sound and music volume", 230, 438, 16);
  s.Reset();
  s.Alpha = 0.25;
  s.Panel(11, 0, 105, 512, 70, true, false, false, C8(0, 30, 150));
  s.Alpha = 0.6;
  s.Panel(10, 150, 110, 280, 60, false, false, false, C8(220, 230, 255));
  s.Panel(10, 444, 110, 120, 60, false, false, false, C8(220, 230, 255));
  s.Alpha = 0.25;
  s.Panel(12, 0, 220, 512, 70, true, false, false, C8(0, 30, 150), 100);
  s.Reset();
  s.Centred("GFX\\Menu\\String_Audio.png", 107, 140);
  s.Centred("GFX\\Menu\\String_Editor.png", 120, 210);
  s.Colour = C8(0, 0, 0);
  s.Rect(162, 159, 255, 3);
  // Five tick marks 63 apart, at 162, 225, 288, 351 and 414, along the 255-wide slider bar from
  // 162 to 417.
  for (int i = 0; i < 5; ++i) s.Rect(162 + 63 * i, 161, 3, 3);
  s.Reset();
  // The volume fill is cut off at 242 pixels from 100, so only that share of it shows.
  s.Clip(100, 90, 180 + 62, 100);
  s.Centred("GFX\\Menu\\Misc_Opt_Volume.png", 290, 140);
  s.NoClip();
  s.Colour = C8(240, 220, 240);
  s.Centred("GFX\\Menu\\Button_Opt_Volume.png", 180 + 162, 140, 0, 20, 44);
  s.Reset();
  s.Centred("GFX\\Menu\\Button_Opt_Music.png", 504, 140, 1, 92, 52);
  for (int i = 0; i < 4; ++i) {
    s.Alpha = 0.6;
    // Alpha is set inside the loop because every Panel call may change it.
    s.Panel(10, 77 + 124 * i, 225, 114, 60, false, false, false, C8(220, 230, 255));
  }
  s.Alpha = 1;
  s.Centred("GFX\\Menu\\Button_Opt_EditorMode.png", 134, 255, 0, 92, 52);
  s.Centred("GFX\\Menu\\Button_Opt_ObjectPlace.png", 258, 255, 1, 92, 52);
  s.Alpha = 0.25;
  s.Border(2, 258, 255, 90, 48, true, false);
  s.Reset();
  s.Colour = C8(80, 100, 245);
  s.Border(22, 320, 382, 470, 50, true, false);
  s.Centred("GFX\\Menu\\Label_Apply.png", 320, 380);
}

void MessageBox(Screen& s) {
  s.Image("GFX\\Main\\MainMenu.png", 0, 0);
  s.Colour = C8(0, 0, 0);
  s.Alpha = 0.5;
  // A half-opaque black rectangle over the whole screen dims the menu behind the box.
  s.Rect(0, 0, 640, 480);
  s.Reset();
  s.Panel(100, 0, 0, 375, 175, true, true, false);
  s.Colour = C8(32, 32, 32);
  s.Text("Error while loading stage!", 320, 202, 16, true);
  s.Text("File invalid or damaged!", 320, 234, 16, true);
  s.Colour = C8(25, 25, 25);
  SetFont(s.Cr(), Font::Heavy, 16);
  s.Text("YES", 227, 277, 16);
  s.Text("NO", 381, 277, 16);
  s.Reset();
  s.Border(11, 245, 290, 136, 40, true, false);
  s.Alpha = 0.15;
  s.Border(10, 395, 290, 128, 32, true, false);
  s.Alpha = 1;
}

void Help(Screen& s) {
  s.Colour = C8(255, 255, 255);
  s.Rect(0, 0, 640, 480);
  s.Panel(100, 0, 0, 530, 345, true, true, false);
  const std::string e = "GFX\\Editor\\";
  const struct {
    const char* Pic;
    double X, Y;
    const char* Text;
    double TX, TY;
  } rows[] = {{"Key_Help_MouseRight.png", 117, 140, "Copy current object", 162, 130},
              {"Key_Help_WSAD.png", 117, 190, "Move camera", 162, 180},
              {"Key_Help_Zoom.png", 117, 240, "Zoom in / Zoom out", 162, 230},
              {"Key_Help_TAB.png", 117, 280, "Switch block set", 162, 270},
              {"Key_Help_Esc.png", 117, 312, "Abort current action", 162, 302},
              {"Key_Help_F1.png", 372, 140, "Show this dialog", 413, 130},
              {"Key_Help_F2.png", 372, 182, "Display hotkeys", 413, 172},
              {"Key_Help_G.png", 372, 224, "Toggle grid on/off", 413, 214},
              {"Key_Help_P.png", 372, 266, "Toggle spawn point", 413, 250},
              {"Key_Help_QuickSave.png", 397, 312, "Quicksave", 465, 302}};
  for (const auto& r : rows) {
    s.Centred(e + r.Pic, r.X, r.Y);
    s.Colour = C8(64, 64, 64);
    s.Text(r.Text, r.TX, r.TY, 14);
    s.Reset();
  }
  s.Colour = C8(148, 148, 148);
  // The corner pieces and the 3-pixel edge bars frame the left group; the top edge is split into
  // two bars with a gap from 94 to 200 where the heading text sits.
  s.Corners(e + "Misc_HelpBorder.png", 72, 103, 243, 237, 12);
  s.Rect(84, 103, 10, 3);
  s.Rect(200, 103, 103, 3);
  s.Rect(72, 115, 3, 213);
  s.Rect(312, 115, 3, 213);
  s.Rect(84, 337, 219, 3);
  s.Colour = C8(48, 48, 48);
  s.Text("General Editor", 98, 96, 14);
  s.Reset();
  s.Image(e + "Label_EditorHelp.png", 75, 57);
  s.Colour = C8(25, 25, 25);
  s.Text("OK", 307, 362, 16);
  s.Reset();
  s.Border(11, 320, 375, 136, 40, true, false);
}

void Editor(Screen& s, int theme) {
  const std::string e = "GFX\\Editor\\", b = e + "BlockSet\\";
  // Theme 1 is shown on Background03 and theme 2 on Background02, matching how those files are
  // registered to the scenes.
  const char* backdrops[] = {"Background01.png", "Background03.png", "Background02.png"};
  const char* names[] = {"NATURE", "FACTORY", "REMAINS"};
  s.Image(e + backdrops[theme], 64, 91);
  // a few blocks on the stage at scale 1 (stage origin 265 - 100, 243 - 100)
  const double ox = 165 - 32, oy = 143 - 32;
  auto block = [&](const std::string& n, int col, int row, double dx = 0, double dy = 0) {
    s.Image(b + n, ox + col * 32 + dx, oy + row * 32 + dy);
  };
  const std::string t = names[theme];
  // Three ground blocks in row 8 at columns 1, 4 and 7, each shifted one cell left.
  for (int c = 1; c <= 9; c += 3) block(t + "_BASIC_03L.png", c, 8, -32);
  block(t + "_BASIC_02M.png", 2, 6, -32, 0);
  block(t + "_BASIC_01L.png", 6, 6, -32);
  block(t + "_BASIC_05L.png", 11, 7, -32, -32);
  block(t + "_BASIC_08M.png", 9, 7, -32);
  block(t + "_FIX_03M.png", 1, 3, -32, -32);
  block(t + "_FIX_01S.png", 5, 3, -32);
  block(t + "_BASIC_06M.png", 8, 4, -32);
  block("GIMMICK_07M.png", 4, 5, -32);
  block("GIMMICK_08S.png", 12, 4, 0, -32);
  block("GIMMICK_01M.png", 10, 2, -32, 0);
  block("GIMMICK_09.png", 3, 7);
  s.Centred(e + "SpawnPoint.png", ox + 3 * 32 + 16, oy + 5 * 32 + 16, 0, 28, 28);
  s.Centred(e + "SpawnPoint.png", ox + 7 * 32 + 16, oy + 5 * 32 + 16, 1, 28, 28);
  s.Colour = C8(248, 238, 255);
  s.Alpha = 0.9;
  // Four pale rectangles frame the stage view, leaving the area from 63 to 465 across and 92 to
  // 394 down uncovered.
  s.Rect(0, 0, 640, 92);
  s.Rect(0, 92, 63, 302);
  s.Rect(465, 92, 175, 302);
  s.Rect(0, 394, 640, 86);
  s.Reset();
  s.Colour = C8(40, 140, 200);
  s.Alpha = 0.5;
  s.Image(e + "Menu_Blue01.png", 432, 0);
  s.Image(e + "Menu_Blue02.png", 466, 425);
  s.Rect(522, 0, 65, 25);
  s.Rect(466, 94, 20, 331);
  s.Rect(620, 215, 20, 265);
  s.Rect(556, 462, 64, 18);
  s.Reset();
  // The editor frame is clipped at x = 486 so its right part stays under the side bar.
  s.Clip(0, 0, 486, 480);
  s.Panel(5, 51, 80, 444, 354, false, false, false);
  s.NoClip();
  s.Colour = C8(240, 240, 240);
  s.Rect(495, 28, 84, 414);
  s.Colour = C8(220, 220, 220);
  s.Rect(577, 28, 20, 414);
  s.Rect(477, 40, 20, 390);
  s.Reset();
  s.Image(e + "Remaining.png", 155, 30);
  s.Colour = C8(128, 128, 128);
  s.Rect(157, 44, 60, 6);
  SetFont(s.Cr(), Font::Sans, 12);
  s.Text("Name: New Stage", 155, 53, 12);
  s.Reset();
  // the shelf
  s.Clip(497, 30, 80, 412);
  s.Image(e + "Misc_PickerTitle.png", 499, 52, 0, 76, 22);
  const char* shelf[] = {"_BASIC_01S.png", "_BASIC_02S.png", "_BASIC_03S.png",
                         "_BASIC_05S.png", "_BASIC_06S.png", "_BASIC_07S.png"};
  for (int i = 0; i < 6; ++i) {
    // The shelf is two columns 42 apart and rows 38 apart: the sixth piece goes to (542, 156).
    const double x = 500 + (i % 2) * 42, y = 80 + (i / 2) * 38;
    s.Image(b + t + shelf[i], x, y + (i == 0 ? 4 : 0));
  }
  s.Image(b + t + "_BASIC_08S.png", 505, 194);
  s.Image(b + t + "_BASIC_04S.png", 521, 230);
  s.Image(e + "Misc_PickerTitle.png", 499, 280, 1, 76, 22);
  s.Image(b + t + "_FIX_01S.png", 505, 308);
  s.Image(b + t + "_FIX_03S.png", 505, 344);
  s.NoClip();
  s.Image(e + "Menu_Black.png", 455, 0);
  s.Image(e + "Misc_SwitcherBG.png", 354, 42);
  // The switcher's handle is its right middle edge (114, 21), so it extends leftward from (474,
  // 58).
  s.Image(e + "Misc_Switcher.png", 474, 58, 1, 114, 42, 114, 21);
  s.Image(e + "Misc_Edge.png", 465, 39);
  s.Image(e + "Misc_Dot.png", 472, 48);
  s.Image(e + "Misc_Icons.png", 472, 48, 0, 24, 24);
  s.Colour = C8(5, 92, 232);
  // The scrollbar body is stretched 200 times downward between its two end caps at 92 and 298.
  s.Scaled(1, 200);
  s.Image(e + "Scrollbar_Mid.png", 588, 98);
  s.Scaled(1, 1);
  s.Image(e + "Scrollbar.png", 588, 92, 0, 12, 6);
  s.Image(e + "Scrollbar.png", 588, 298, 1, 12, 6);
  s.Colour = C8(140, 140, 140);
  s.Rect(0, 0, 100, 66);
  s.Image(e + "Button_Back02.png", 100, -10);
  s.Reset();
  s.Image(e + "Button_Back01.png", 24, -10);
  const char* labels[] = {"Label_OK.png", "Label_StageOpt.png", "Label_EditorOpt.png"};
  // Three bottom buttons 57 apart; the middle one is shown pressed, with a stronger tint, frame 1
  // and a faded overlay.
  for (int i = 0; i < 3; ++i) {
    const double x = 67 + 57 * i;
    s.Colour = i == 1 ? C8(255, 60, 60) : C8(255, 140, 140);
    s.Centred(e + "Button_Size01.png", x, 437, i == 1 ? 1 : 0, 56, 70);
    s.Reset();
    s.Alpha = i == 1 ? 0.25 : 1;
    s.Centred(e + "Misc_Button01.png", x, 437);
    s.Alpha = 1;
    s.Centred(e + labels[i], x, 421);
  }
  s.Colour = C8(240, 200, 75);
  s.Centred(e + "Button_Mini01.png", 303, 422);
  s.Centred(e + "Button_Mini01.png", 248, 422);
  s.Reset();
  s.Centred(e + "Misc_ZoomIn.png", 303, 422);
  s.Centred(e + "Misc_ZoomOut.png", 248, 423);
  s.Centred(e + "Button_ChangeSize.png", 445, 412, 0, 44, 40);
  s.Centred(e + "Misc_Sizes.png", 445, 437, 1, 34, 16);
  s.Centred(e + "Button_Flip.png", 390, 412, 1, 60, 30);
  s.Colour = C8(250, 60, 60);
  s.Centred(e + "Selection_Flip.png", 390, 412);
  s.Reset();
  s.Image(e + "Misc_Disk.png", 224, 445);
  s.Image(e + "Label_Key_QuickSave.png", 250, 450);
  s.Image(e + "Key_F1.png", 350, 445);
  s.Image(e + "Label_Key_DisplayHelp.png", 376, 450);
  s.Centred(e + "Key_F3.png", 124, 450);
  s.Centred(e + "Key_F4.png", 181, 450);
  s.Image(e + "Key_Save.png", 250, 462);
  s.Image(e + "Key_Tab.png", 377, 30);
}

}  // namespace

// Each screen lives in its own block so its surfaces are freed before the next one is built.
bool WritePreviews(const std::filesystem::path& dir) {
  bool ok = true;
  {
    Screen s(dir, C8(225, 245, 215));
    MainMenu(s);
    // Saving comes before the && so every preview is written even after an earlier one fails; the
    // result is true only if all of them were saved.
    ok = s.Save("preview_mainmenu.png") && ok;
  }
  {
    Screen s(dir, C8(225, 245, 215));
    StageWindowPage1(s);
    ok = s.Save("preview_stage1.png") && ok;
  }
  {
    Screen s(dir, C8(225, 245, 215));
    StageWindowPage2(s);
    ok = s.Save("preview_stage2.png") && ok;
  }
  {
    Screen s(dir, C8(175, 200, 240));
    Options(s);
    ok = s.Save("preview_options.png") && ok;
  }
  {
    Screen s(dir, C8(225, 245, 215));
    MessageBox(s);
    ok = s.Save("preview_message.png") && ok;
  }
  {
    Screen s(dir, C8(255, 255, 255));
    Help(s);
    ok = s.Save("preview_help.png") && ok;
  }
  // One editor preview per theme, named preview_editor0.png to preview_editor2.png.
  for (int theme = 0; theme < 3; ++theme) {
    Screen s(dir, C8(255, 255, 255));
    Editor(s, theme);
    ok = s.Save("preview_editor" + std::to_string(theme) + ".png") && ok;
  }
  return ok;
}
