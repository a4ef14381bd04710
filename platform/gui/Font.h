// TrueType fonts for the drawing layer, rendered with FreeType. A font is
// loaded at one pixel height (the em size); its glyphs are rendered on first
// use into an atlas image that the drawing layer draws from.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Image.h"

struct TGlyph {
  int Advance = 0;  // pen advance in pixels
  int Left = 0;     // bitmap offset from the pen position
  int Top = 0;      // bitmap offset below the text's top edge
  int Width = 0;
  int Height = 0;
  int AtlasX = 0;  // bitmap position in the atlas image
  int AtlasY = 0;
};

class TFont {
 public:
  ~TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  int PixelHeight() const { return pixelHeight_; }
  // Height of one line: the distance from the highest ascender to the lowest
  // descender of the face at this size.
  int LineHeight() const { return lineHeight_; }
  int Ascent() const { return ascent_; }
  bool Smooth() const { return smooth_; }

  // Width of the text in pixels: the sum of its characters' advances. Each
  // 16-bit unit counts as one character.
  int TextWidth(std::u16string_view text);

  // The glyph of a character, rendered into the atlas on first use.
  const TGlyph& Glyph(char16_t code);
  // The atlas: white pixels whose alpha is the glyphs' coverage. Its
  // Revision rises whenever glyphs are added.
  const ImageRef& Atlas() const { return atlas_; }

 private:
  friend std::shared_ptr<TFont> LoadFont(std::string_view, int, bool);
  struct Impl;
  TFont() = default;
  bool Place(int w, int h, int& x, int& y);

  std::unique_ptr<Impl> impl_;
  int pixelHeight_ = 0;
  int lineHeight_ = 0;
  int ascent_ = 0;
  bool smooth_ = true;
  ImageRef atlas_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

using FontRef = std::shared_ptr<TFont>;

// Loads a TrueType font from an embedded file ("IncBin::" + name) or a file
// of the file system, at the given pixel height. `smooth` gives anti-aliased
// glyphs drawn with smooth filtering; otherwise one-bit glyphs. Null when the
// file is missing or is no font.
FontRef LoadFont(std::string_view location, int pixelHeight, bool smooth = true);
