/*
 * Loads a font face with FreeType, from embedded bytes or a file, and renders its glyphs on first
 * request into a one-frame atlas image. Glyphs are packed on shelves that run left to right, with
 * the atlas growing downward as shelves fill. Each glyph is cached by its 16-bit code, so
 * TextWidth and Glyph render each character at most once.
 */
#include "platform/gui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Stream.h"

namespace {

// White everywhere, transparent: filtering at a glyph's edge then blends
// towards transparent white, not black.
TPicture BlankAtlas(int width, int height) {
  TPicture pic(width, height);
  for (size_t i = 0; i < pic.Rgba.size(); i += 4)
    pic.Rgba[i] = pic.Rgba[i + 1] = pic.Rgba[i + 2] = 255;
  pic.HasAlpha = true;
  return pic;
}

// Initialised once, on the first call; when initialisation fails it stays null and every LoadFont
// returns null.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

constexpr int kAtlasWidth = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;  // empty pixels around each glyph, so filtering never bleeds

}  // namespace

struct TFont::Impl {
  FT_Face Face = nullptr;
  // FreeType reads the face from this buffer without copying it, so it must outlive Face; the
  // destructor body frees Face before the members go.
  std::vector<uint8_t> OwnedBytes;  // the font file when it is not embedded
  std::unordered_map<char16_t, TGlyph> Glyphs;
  ~Impl() {
    if (Face) FT_Done_Face(Face);
  }
};

TFont::~TFont() = default;

FontRef LoadFont(std::string_view location, int pixelHeight, bool smooth) {
  FT_Library lib = Library();
  if (!lib || pixelHeight <= 0) return nullptr;
  auto impl = std::make_unique<TFont::Impl>();
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (const TEmbeddedFile* f = FindEmbeddedLocation(location)) {
    data = f->Data;
    size = f->Length;
  } else {
    // A name with "::" that is not embedded is not tried as a file path.
    if (location.find("::") != std::string_view::npos) return nullptr;
    auto stream = OpenFileStream(location, FileMode::Read);
    if (!stream) return nullptr;
    impl->OwnedBytes = stream->ReadAll();
    data = impl->OwnedBytes.data();
    size = impl->OwnedBytes.size();
  }
  if (!data || size == 0) return nullptr;
  if (FT_New_Memory_Face(lib, data, static_cast<FT_Long>(size), 0, &impl->Face) != 0) {
    impl->Face = nullptr;
    return nullptr;
  }
  if (FT_Set_Pixel_Sizes(impl->Face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
  FontRef font(new TFont());
  const FT_Size_Metrics& m = impl->Face->size->metrics;
  // Metrics are 26.6 fixed point; adding 63 before the shift rounds up to whole pixels, e.g. an
  // ascender of 900 gives 963 >> 6 = 15. The descender is negative, so it is negated.
  font->ascent_ = static_cast<int>((m.ascender + 63) >> 6);
  font->lineHeight_ = font->ascent_ + static_cast<int>((-m.descender + 63) >> 6);
  font->pixelHeight_ = pixelHeight;
  font->smooth_ = smooth;
  font->impl_ = std::move(impl);
  // The atlas starts 64 rows high; Place grows it.
  font->atlas_ = CreateImage(kAtlasWidth, 64, 1, smooth ? IMAGE_FILTERED : IMAGE_NONE);
  font->atlas_->Frames[0] = BlankAtlas(kAtlasWidth, 64);
  return font;
}

bool TFont::Place(int w, int h, int& x, int& y) {
  // A glyph wider than the atlas less its padding can never be placed.
  if (w + 2 * kPadding > kAtlasWidth) return false;
  if (shelfX_ + w + 2 * kPadding > kAtlasWidth) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  const int needed = shelfY_ + h + 2 * kPadding;
  TPicture& pic = atlas_->Frames[0];
  // The height doubles until the new shelf fits, e.g. 64 to 128 to 256 for 150 rows, and fails
  // past 4096. The width never changes, so copying the old bytes keeps every placed glyph at its
  // position.
  if (needed > pic.Height) {
    int height = pic.Height;
    while (height < needed) height *= 2;
    if (height > kAtlasMaxHeight) return false;
    TPicture grown = BlankAtlas(kAtlasWidth, height);
    std::memcpy(grown.Rgba.data(), pic.Rgba.data(), pic.Rgba.size());
    pic = std::move(grown);
    atlas_->Height = height;
  }
  x = shelfX_ + kPadding;
  y = shelfY_ + kPadding;
  shelfX_ += w + 2 * kPadding;
  shelfH_ = std::max(shelfH_, h + 2 * kPadding);
  return true;
}

const TGlyph& TFont::Glyph(char16_t code) {
  auto it = impl_->Glyphs.find(code);
  if (it != impl_->Glyphs.end()) return it->second;
  TGlyph g;
  FT_Face face = impl_->Face;
  const FT_Int32 flags = FT_LOAD_RENDER | (smooth_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Char(face, code, flags) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // The advance is also 26.6; adding 32 rounds to the nearest pixel.
    g.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.Left = slot->bitmap_left;
    g.Top = ascent_ - slot->bitmap_top;
    int x = 0, y = 0;
    // Empty bitmaps, such as a space's, and glyphs that no longer fit keep zero size but still
    // advance.
    if (bm.width > 0 && bm.rows > 0 &&
        Place(static_cast<int>(bm.width), static_cast<int>(bm.rows), x, y)) {
      g.Width = static_cast<int>(bm.width);
      g.Height = static_cast<int>(bm.rows);
      g.AtlasX = x;
      g.AtlasY = y;
      TPicture& pic = atlas_->Frames[0];
      for (int row = 0; row < g.Height; ++row) {
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (int col = 0; col < g.Width; ++col) {
          uint8_t a;
          if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
            a = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
          else
            a = src[col];
          uint8_t* p = pic.Pixel(x + col, y + row);
          p[0] = p[1] = p[2] = 255;
          p[3] = a;
        }
      }
      ++atlas_->Revision;
    }
  }
  // A glyph that failed to load is cached empty and not retried. References into the map survive
  // later insertions.
  return impl_->Glyphs.emplace(code, g).first->second;
}

int TFont::TextWidth(std::u16string_view text) {
  int width = 0;
  for (char16_t c : text) width += Glyph(c).Advance;
  return width;
}
