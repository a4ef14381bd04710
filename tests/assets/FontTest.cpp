// The embedded fonts are scalable TrueType faces with a glyph for every
// printable character of ISO 8859-1, the character set of song titles and
// typed stage names.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "Inventory.h"
#include "assets/AllEmbeddedFiles.h"
#include "platform/core/EmbeddedFiles.h"

namespace {

TEST(Fonts, CoverLatin1AtTheEditorsSizes) {
  RegisterAllEmbeddedFiles();
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const std::string& name : FontNames()) {
    SCOPED_TRACE(name);
    const TEmbeddedFile* f = FindEmbeddedFile(name);
    ASSERT_NE(f, nullptr);
    FT_Face face;
    ASSERT_EQ(FT_New_Memory_Face(lib, f->Data, static_cast<FT_Long>(f->Length), 0, &face), 0);
    EXPECT_TRUE(FT_IS_SCALABLE(face));
    for (FT_ULong c = 0x20; c <= 0xFF; ++c) {
      if (c >= 0x7F && c < 0xA0) continue;  // control characters
      EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << "no glyph for U+" << std::hex << c;
    }
    for (FT_UInt px : {12u, 14u, 16u, 17u, 18u, 22u, 36u}) {
      ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, px), 0);
      ASSERT_EQ(FT_Load_Char(face, 0xE9, FT_LOAD_RENDER), 0);  // e acute
      EXPECT_GT(face->glyph->bitmap.rows, 0u);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

}  // namespace
