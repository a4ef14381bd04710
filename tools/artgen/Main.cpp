// kelvane_artgen <outdir>: draws every embedded picture of the editor and
// writes it to <outdir>/<name with "\" as "/">. The output is the same, byte
// for byte, on every run. Exits with 1 when any picture fails.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ArtKit.h"
#include "Inventory.h"
#include "platform/core/Picture.h"

namespace {

// Turns Cairo's premultiplied ARGB32 words into straight-alpha bytes written as r, g, b, a. Each
// colour channel is divided back by alpha, rounded by adding a/2 and clamped at 255. For example,
// with a=128 and r=64, (64*255+64)/128 = 128. Pixels with zero alpha are written as all zeros so
// the division never sees a zero.
TPicture ToPicture(cairo_surface_t* surface) {
  // Makes any pending drawing reach the memory read through get_data below.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  TPicture pic(w, h);
  pic.HasAlpha = true;
  for (int y = 0; y < h; ++y) {
    // Each row starts stride bytes after the previous one, which can exceed 4*w. Reading whole
    // 32-bit words takes channels by shift, matching ARGB32's native-endian layout.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      uint8_t* o = pic.Pixel(x, y);
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      o[0] = static_cast<uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
      o[1] = static_cast<uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
      o[2] = static_cast<uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
      o[3] = static_cast<uint8_t>(a);
    }
  }
  return pic;
}

// Errors from create_directories are ignored. A directory that could not be made shows up as the
// ofstream failing to open, and the function returns true only if opening and the whole write both
// succeeded.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Draws one picture onto a surface of the spec's size and writes it as a PNG. It succeeds only if
// the context ends without an error status and the surface dimensions match the spec. The context
// is destroyed before encoding, and the surface is destroyed on every path.
bool DrawPicture(const TPictureSpec& spec, const DrawFn& draw,
                 const std::filesystem::path& outDir) {
  Canvas c;
  c.Name = spec.Name;
  c.W = spec.Width;
  c.H = spec.Height;
  c.CellW = spec.CellWidth;
  c.CellH = spec.CellHeight;
  c.Cells = spec.Cells;
  c.Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.W, c.H);
  c.Cr = cairo_create(c.Surface);
  draw(c);
  const bool drawn = cairo_status(c.Cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(c.Cr);
  bool ok = false;
  if (drawn && cairo_image_surface_get_width(c.Surface) == spec.Width &&
      cairo_image_surface_get_height(c.Surface) == spec.Height) {
    std::vector<uint8_t> png;
    std::string rel = spec.Name;
    // The embedded name uses backslashes; turning them into '/' makes each name segment a
    // subdirectory of outDir.
    for (char& ch : rel)
      if (ch == '\\') ch = '/';
    ok = EncodePng(ToPicture(c.Surface), png) && WriteFile(outDir / rel, png);
  }
  cairo_surface_destroy(c.Surface);
  if (!ok) std::fprintf(stderr, "kelvane_artgen: could not draw %s\n", spec.Name);
  return ok;
}

}  // namespace

// A wrong argument count exits with 2. Otherwise every missing drawing, failed picture, or drawing
// absent from the inventory adds a failure. An exception counts as one failure and stops the loop.
// ReleaseArtResources runs on both paths.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvane_artgen <outdir>\n");
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  int failures = 0;
  try {
    ArtRegistry art;
    RegisterWidgetArt(art);
    RegisterEditorArt(art);
    RegisterBlockArt(art);
    RegisterSceneArt(art);
    // Records which registry names the inventory used, so the pass below can report any registered
    // drawing with no matching spec.
    std::set<std::string> used;
    for (const TPictureSpec& spec : PictureInventory()) {
      auto it = art.find(spec.Name);
      if (it == art.end()) {
        std::fprintf(stderr, "kelvane_artgen: no drawing for %s\n", spec.Name);
        ++failures;
        continue;
      }
      used.insert(spec.Name);
      if (!DrawPicture(spec, it->second, outDir)) ++failures;
    }
    for (const auto& [name, fn] : art)
      if (!used.count(name)) {
        std::fprintf(stderr, "kelvane_artgen: drawing for %s is not in the inventory\n",
                     name.c_str());
        ++failures;
      }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvane_artgen: %s\n", e.what());
    ++failures;
  }
  ReleaseArtResources();
  return failures == 0 ? 0 : 1;
}
