// Block image lookup and the geometry that places a block around its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeBlockImages.h"
#include "platform/core/DebugLog.h"
#include "stage/BlockCatalogue.h"
#include "stage/BlockGraphics.h"
#include "stage/EditorLink.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

struct TGeo {
  int32_t posX, posY;
  uint8_t left, top, bottom, right;
  int32_t midX, midY;
};

void ExpectGeometry(const TBlock& b, const TGeo& g) {
  EXPECT_EQ(b.GFXPosX, g.posX);
  EXPECT_EQ(b.GFXPosY, g.posY);
  EXPECT_EQ(b.RedLeft, g.left);
  EXPECT_EQ(b.RedTop, g.top);
  EXPECT_EQ(b.RedBottom, g.bottom);
  EXPECT_EQ(b.RedRight, g.right);
  EXPECT_EQ(b.GFXMidX, g.midX);
  EXPECT_EQ(b.GFXMidY, g.midY);
}

class BlockGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEntities();
    fake_blocks::Install();
    SetEditorLink(&link_);
    Stage.StageTheme = 0;
  }
  void TearDown() override {
    ResetEntities();
    BlockImages.Reset();
    SetEditorLink(nullptr);
    Stage.StageTheme = 0;
  }

  // Entering the editor after a theme change re-derives a block like this.
  static void Rederive(TBlock& b) {
    b.ResetVars();
    b.DetermineGFX();
  }

  fake_blocks::TLink link_;
};

// GetBlockGraphic takes the identifier, the set and a flip flag, as the flipped gimmick 20 lookup
// below shows. BASIC identifiers 1 to 7 map to slots 0 to 6 of the theme's basic series, and
// identifier 9 maps to slot 7. Theme 3 reuses the NATURE basic series.
TEST_F(BlockGraphicsTest, LookupGivesTheSeriesOfSetIdentifierAndTheme) {
  const ImageArray* basic[] = {BlockImages.NatureBasicImages, BlockImages.FactoryBasicImages,
                               BlockImages.RemainsBasicImages, BlockImages.NatureBasicImages};
  for (uint8_t theme = 0; theme < 4; ++theme) {
    Stage.StageTheme = theme;
    // For example, theme 1 and identifier 4 give FactoryBasicImages[3].
    for (uint8_t id = 1; id <= 7; ++id) EXPECT_EQ(GetBlockGraphic(id, 0, 0), basic[theme][id - 1]);
    EXPECT_EQ(GetBlockGraphic(9, 0, 1), basic[theme][7]);
    // Identifier 8 and identifier 0 have no BASIC slot, so both fall back to the unknown image.
    EXPECT_EQ(GetBlockGraphic(8, 0, 0), BlockImages.UnknownBlockImage);
    EXPECT_EQ(GetBlockGraphic(0, 0, 0), BlockImages.UnknownBlockImage);

    // Slot i of the theme's FIX table must map to FixBlockImages[i]. The lookup also records the
    // theme whose FIX images are now loaded, so LoadedFixTheme follows StageTheme, including 3.
    const TBlockRow* fix = FixTable(theme).Row;
    for (int slot = 0; slot < 8; ++slot)
      EXPECT_EQ(GetBlockGraphic(fix[slot].BlockID, 2, 0), BlockImages.FixBlockImages[slot])
          << int(fix[slot].BlockID);
    EXPECT_EQ(BlockImages.LoadedFixTheme, theme);
  }
  Stage.StageTheme = 0;
  // Identifier 6 has no row in the NATURE table.
  EXPECT_EQ(GetBlockGraphic(6, 2, 0), BlockImages.UnknownBlockImage);  // FACTORY and REMAINS only
  Stage.StageTheme = 1;
  EXPECT_EQ(GetBlockGraphic(10, 2, 0), BlockImages.UnknownBlockImage);  // NATURE only
  EXPECT_EQ(GetBlockGraphic(5, 2, 0), BlockImages.UnknownBlockImage);   // REMAINS only

  // Identifiers 17 to 25 map onto gimmick images with index 4 skipped. For example, identifier 21
  // gives gimmick[4], which is image 5. Only identifier 20 takes a different image when flipped.
  const int gimmick[] = {0, 1, 2, 3, 5, 6, 7, 8, 9};
  for (uint8_t id = 17; id <= 25; ++id) {
    EXPECT_EQ(GetBlockGraphic(id, 3, 0), BlockImages.GimmickImages[gimmick[id - 17]]);
    const int flipped = id == 20 ? GIMMICK_IMAGE_04G : gimmick[id - 17];
    EXPECT_EQ(GetBlockGraphic(id, 3, 1), BlockImages.GimmickImages[flipped]);
  }
  // Identifiers outside 17 to 25, and sets 1 and 10, get the unknown image in every case.
  EXPECT_EQ(GetBlockGraphic(16, 3, 0), BlockImages.UnknownBlockImage);
  EXPECT_EQ(GetBlockGraphic(26, 3, 0), BlockImages.UnknownBlockImage);
  EXPECT_EQ(GetBlockGraphic(1, 1, 0), BlockImages.UnknownBlockImage);
  EXPECT_EQ(GetBlockGraphic(1, 10, 0), BlockImages.UnknownBlockImage);
}

// LoadedFixTheme starts at 255, before any FIX lookup. BASIC and GIMMICK lookups never ask the
// link to load. The first FIX lookup loads theme 0 once, and later FIX lookups in that theme do
// not reload, even for the unknown identifier 99. Each theme change then loads again, so the loads
// read 0, 2, 0.
TEST_F(BlockGraphicsTest, ThemeBlockImagesLoadOnlyWhenTheThemeChanged) {
  EXPECT_EQ(BlockImages.LoadedFixTheme, 255);
  GetBlockGraphic(1, 0, 0);  // no theme block: nothing loaded
  GetBlockGraphic(17, 3, 0);
  EXPECT_TRUE(link_.ThemeLoads.empty());
  GetBlockGraphic(2, 2, 0);
  GetBlockGraphic(13, 2, 0);
  GetBlockGraphic(99, 2, 0);
  EXPECT_EQ(link_.ThemeLoads, (std::vector<uint8_t>{0}));
  Stage.StageTheme = 2;
  GetBlockGraphic(2, 2, 0);
  Stage.StageTheme = 0;
  GetBlockGraphic(2, 2, 0);
  EXPECT_EQ(link_.ThemeLoads, (std::vector<uint8_t>{0, 2, 0}));
}

TEST_F(BlockGraphicsTest, MissingSeriesGivesThePlaceholder) {
  // A link that loads nothing leaves every theme block without an image.
  SetEditorLink(nullptr);
  // Create takes x, y, identifier, set, cells, flip, scale and size class. With no link, FIX block
  // 2 gets the placeholder: it is not valid and is 32 pixels wide.
  auto b = TBlock::Create(2, 2, 2, 2, {}, 0, 1.0f, 1);
  EXPECT_TRUE(b->HasPlaceholder());
  EXPECT_EQ(b->Valid, 0);
  EXPECT_EQ(b->GFXWidth, 32);
}

// geo is the expected placement. flippable and radius are the expected Flippable and MPRadius, and
// width is the expected GFXWidth of the chosen image.
struct TGfxCase {
  uint8_t theme, set, id, osize, flipped;
  TGeo geo;
  uint8_t flippable, radius;
  uint16_t width;
};

// Each row is drawn from its own case, not from a shared rule. For example, BASIC 9 at L is 128
// pixels wide, drawn 64 pixels left, with two cells of red extent on the left. The same block at S
// is 64 pixels wide and drawn 32 pixels left.
TEST_F(BlockGraphicsTest, DetermineGfxGeometry) {
  const TGfxCase cases[] = {
      // BASIC
      {0, 0, 1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 32},
      {1, 0, 4, 1, 1, {-32, 0, 1, 0, 0, 0, -16, 0}, 1, 0, 64},
      {2, 0, 3, 2, 0, {-32, 0, 1, 0, 0, 1, 0, 0}, 1, 0, 96},
      {0, 0, 2, 0, 0, {0, 0, 0, 1, 0, 0, 0, -16}, 1, 0, 32},
      {0, 0, 6, 2, 0, {-32, 0, 1, 1, 0, 1, 0, -16}, 1, 0, 96},
      {0, 0, 5, 1, 0, {-32, -32, 1, 1, 0, 0, -16, -16}, 1, 0, 64},
      {0, 0, 5, 2, 0, {-32, -32, 1, 1, 1, 1, 0, 0}, 1, 0, 96},
      {0, 0, 7, 1, 0, {-32, 0, 1, 1, 1, 0, -16, -32}, 1, 0, 64},
      {0, 0, 7, 2, 0, {-32, -32, 1, 2, 1, 1, 0, -16}, 1, 0, 96},
      {0, 0, 9, 0, 0, {-32, 0, 1, 1, 0, 0, -16, -16}, 1, 0, 64},
      {0, 0, 9, 1, 0, {-32, 0, 1, 1, 0, 1, -16, -16}, 1, 0, 96},
      {0, 0, 9, 2, 0, {-64, 0, 2, 1, 0, 1, -16, -16}, 1, 0, 128},
      // GIMMICK
      {0, 3, 17, 0, 0, {0, 16, 0, 2, 2, 0, 0, 0}, 0, 48, 32},
      {0, 3, 17, 1, 0, {-32, 0, 1, 3, 2, 0, -16, -16}, 0, 64, 64},
      {0, 3, 17, 2, 0, {-32, 16, 1, 3, 3, 1, 0, 0}, 0, 80, 96},
      {0, 3, 18, 0, 0, {16, 3, 1, 0, 0, 1, 0, 0}, 0, 32, 32},
      {1, 3, 18, 1, 0, {0, 3, 2, 0, 0, 1, -16, 0}, 0, 40, 48},
      {2, 3, 18, 2, 0, {16, 3, 2, 0, 0, 2, 0, 0}, 0, 48, 64},
      {0, 3, 19, 0, 0, {0, 16, 2, 2, 2, 1, -16, 0}, 0, 0, 108},
      {0, 3, 19, 1, 0, {16, 0, 2, 3, 2, 2, 0, -16}, 0, 0, 128},
      {0, 3, 19, 2, 0, {0, 10, 3, 3, 3, 2, -16, 0}, 0, 0, 160},
      {0, 3, 20, 1, 1, {-32, 0, 1, 1, 0, 0, -16, 0}, 0, 0, 64},
      {0, 3, 20, 2, 0, {-32, 0, 1, 1, 0, 1, 0, 0}, 0, 0, 96},
      {0, 3, 21, 1, 0, {-32, 0, 1, 0, 0, 0, -16, 0}, 1, 0, 64},
      {0, 3, 22, 0, 0, {0, 0, 0, 1, 1, 0, 0, 0}, 1, 0, 32},
      {0, 3, 22, 1, 0, {-32, -32, 1, 2, 1, 0, -16, -16}, 1, 0, 64},
      {0, 3, 22, 2, 0, {-32, -32, 1, 2, 2, 1, 0, 0}, 1, 0, 96},
      {0, 3, 23, 0, 0, {-32, 0, 1, 0, 0, 0, -16, 0}, 0, 0, 64},
      {0, 3, 23, 2, 0, {-64, 0, 2, 0, 0, 1, -16, 0}, 0, 0, 128},
      {0, 3, 24, 0, 0, {0, -32, 0, 1, 0, 0, 0, 0}, 1, 0, 32},
      {0, 3, 24, 1, 0, {-32, -32, 1, 1, 0, 0, -16, 0}, 1, 0, 64},
      {0, 3, 24, 2, 0, {-32, -32, 1, 1, 0, 1, 0, 0}, 1, 0, 96},
      {0, 3, 25, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 32},
      // FIX: the blocks with their own layout, and one of each pattern
      {0, 2, 11, 0, 0, {-32, 0, 2, 1, 0, 1, -16, -16}, 1, 0, 64},
      {0, 2, 11, 1, 0, {-32, 0, 2, 1, 1, 2, 0, 0}, 1, 0, 96},
      {3, 2, 11, 2, 0, {-64, -32, 3, 2, 1, 2, -16, -16}, 1, 0, 128},
      {1, 2, 12, 0, 0, {0, 0, 1, 1, 1, 1, 0, 0}, 1, 0, 32},
      {1, 2, 12, 1, 0, {-32, -32, 2, 2, 1, 1, -16, -16}, 1, 0, 64},
      {1, 2, 12, 2, 0, {-32, -32, 2, 2, 2, 1, -16, 0}, 1, 0, 64},
      {1, 2, 13, 0, 0, {-32, 0, 2, 1, 0, 1, -16, -16}, 1, 0, 64},
      {1, 2, 13, 1, 0, {-32, 0, 2, 1, 1, 2, 0, 0}, 1, 0, 96},
      {1, 2, 13, 2, 0, {-64, 0, 3, 1, 1, 2, -16, 0}, 1, 0, 128},
      {0, 2, 3, 1, 0, {-32, 0, 2, 1, 1, 1, -16, 0}, 1, 0, 64},      // pattern 4
      {1, 2, 6, 2, 1, {-32, -32, 2, 2, 1, 2, 0, -16}, 1, 0, 96},    // pattern 4
      {2, 2, 2, 1, 0, {-32, -32, 2, 2, 1, 1, -16, -16}, 1, 0, 64},  // pattern 3
      {2, 2, 5, 2, 0, {-64, -32, 3, 2, 2, 2, -16, 0}, 1, 0, 128},   // pattern 1
      {1, 2, 4, 0, 0, {-32, 0, 2, 1, 0, 1, -16, -16}, 1, 0, 64},    // pattern 2
  };
  for (const TGfxCase& c : cases) {
    SCOPED_TRACE("theme " + std::to_string(c.theme) + " set " + std::to_string(c.set) + " id " +
                 std::to_string(c.id) + " size " + std::to_string(c.osize));
    Stage.StageTheme = c.theme;
    auto b = TBlock::Create(5, 5, c.id, c.set, {}, c.flipped, 1.0f, c.osize);
    ExpectGeometry(*b, c.geo);
    EXPECT_EQ(b->Flippable, c.flippable);
    EXPECT_EQ(b->MPRadius, c.radius);
    EXPECT_EQ(b->GFXWidth, c.width);
    // Every case has a fake image, so every block comes out valid with no placeholder.
    EXPECT_EQ(b->Valid, 1);
    EXPECT_EQ(b->OSize, c.osize);
    EXPECT_FALSE(b->HasPlaceholder());
  }
}

// The table holds the expected geometry for patterns 1 to 4, indexed [pattern - 1][size class].
// For example, pattern 3 at S has no offset and one cell of red extent on every side.
TEST_F(BlockGraphicsTest, EveryFixLayoutPattern) {
  const TGeo patterns[4][3] = {
      {{-32, 0, 2, 1, 1, 1, -16, 0},
       {-32, -32, 2, 2, 1, 2, 0, -16},
       {-64, -32, 3, 2, 2, 2, -16, 0}},
      {{-32, 0, 2, 1, 0, 1, -16, -16}, {-32, 0, 2, 1, 0, 2, 0, -16}, {-64, 0, 3, 1, 1, 2, -16, 0}},
      {{0, 0, 1, 1, 1, 1, 0, 0}, {-32, -32, 2, 2, 1, 1, -16, -16}, {-32, -32, 2, 2, 2, 2, 0, 0}},
      {{0, 0, 1, 1, 0, 1, 0, -16}, {-32, 0, 2, 1, 1, 1, -16, 0}, {-32, -32, 2, 2, 1, 2, 0, -16}},
  };
  // One block is reused for every pattern. ResetVars before each call zeroes the previous
  // pattern's fields, so only the pattern under test shows.
  auto b = NewEntity<TBlock>();
  for (uint8_t p = 1; p <= 4; ++p)
    for (uint8_t size = 0; size < 3; ++size) {
      SCOPED_TRACE("pattern " + std::to_string(p) + " size " + std::to_string(size));
      b->ResetVars();
      b->OSize = size;
      SetFixBlockLayout(*b, p);
      ExpectGeometry(*b, patterns[p - 1][size]);
    }
  // Other patterns and sizes write nothing.
  for (uint8_t p : {0, 5, 255}) {
    b->ResetVars();
    b->OSize = 1;
    SetFixBlockLayout(*b, p);
    ExpectGeometry(*b, {0, 0, 0, 0, 0, 0, 0, 0});
  }
  // No ResetVars is needed here, because pattern 255 left the geometry zeroed. Size class 3 then
  // shows that an out-of-range size also writes nothing.
  b->OSize = 3;
  SetFixBlockLayout(*b, 1);
  ExpectGeometry(*b, {0, 0, 0, 0, 0, 0, 0, 0});
}

// For each theme and slot, a block built by Create must match a reference block laid out by
// SetFixBlockLayout with the assigned pattern. For example, theme 0 slot 1 (identifier 3) uses
// pattern 4.
TEST_F(BlockGraphicsTest, EveryThemeBlockUsesItsAssignedLayout) {
  // 0 stands for the blocks with a layout of their own, checked above.
  struct {
    uint8_t theme;
    uint8_t patterns[8];  // by the theme's identifier order
  } assignment[] = {
      {0, {2, 4, 1, 1, 1, 0, 1, 3}},  // 2, 3, 4, 8, 10, 11, 12, 13
      {1, {2, 1, 2, 4, 2, 1, 0, 0}},  // 2, 3, 4, 6, 8, 9, 12, 13
      {2, {3, 2, 1, 2, 2, 1, 1, 1}},  // 2, 4, 5, 6, 8, 9, 11, 12
  };
  // The reference block is laid out directly with SetFixBlockLayout, with no image lookup
  // involved.
  auto expected = NewEntity<TBlock>();
  for (const auto& a : assignment) {
    Stage.StageTheme = a.theme;
    for (int slot = 0; slot < 8; ++slot) {
      // Slots marked 0 are skipped: they are the blocks with their own layout, which
      // DetermineGfxGeometry covers.
      if (a.patterns[slot] == 0) continue;
      const uint8_t id = FixTable(a.theme).Row[slot].BlockID;
      for (uint8_t size = 0; size < 3; ++size) {
        SCOPED_TRACE("theme " + std::to_string(a.theme) + " id " + std::to_string(id) + " size " +
                     std::to_string(size));
        auto b = TBlock::Create(5, 5, id, 2, {}, 0, 1.0f, size);
        expected->ResetVars();
        expected->OSize = size;
        SetFixBlockLayout(*expected, a.patterns[slot]);
        ExpectGeometry(
            *b, {expected->GFXPosX, expected->GFXPosY, expected->RedLeft, expected->RedTop,
                 expected->RedBottom, expected->RedRight, expected->GFXMidX, expected->GFXMidY});
        EXPECT_EQ(b->Graphic, BlockImages.FixBlockImages[slot]);
        // The width comes from the slot's image for this size class, so a size whose image is
        // narrower changes the width with it.
        EXPECT_EQ(b->GFXWidth, (*BlockImages.FixBlockImages[slot])[size]->Width);
        // A FIX block's row equals its slot in the theme table.
        EXPECT_EQ(b->BlockRID, slot);
      }
    }
  }
}

// FIX identifier 6 has no NATURE row. In theme 0 it gets the placeholder and is not flippable. It
// keeps its size class 2 and leaves the geometry zeroed.
TEST_F(BlockGraphicsTest, ABlockWithoutAnImageGetsThePlaceholderAndNoGeometry) {
  Stage.StageTheme = 0;
  auto b = TBlock::Create(5, 5, 6, 2, {}, 1, 1.0f, 2);  // a FACTORY and REMAINS block
  EXPECT_TRUE(b->HasPlaceholder());
  EXPECT_EQ(b->Valid, 0);
  EXPECT_EQ(b->Flippable, 0);
  EXPECT_EQ(b->OSize, 2);  // kept for when the theme comes back
  EXPECT_EQ(b->ImageIndex(), 0);
  EXPECT_EQ(b->GFXWidth, 32);
  ExpectGeometry(*b, {0, 0, 0, 0, 0, 0, 0, 0});

  Stage.StageTheme = 1;
  // In theme 1 the same identifier is in slot 3 and uses pattern 4. Its S geometry equals
  // patterns[3][0] from EveryFixLayoutPattern.
  auto f = TBlock::Create(5, 5, 6, 2, {}, 0, 1.0f, 0);
  EXPECT_EQ(f->Graphic, BlockImages.FixBlockImages[3]);  // FIX_04, pattern 4
  ExpectGeometry(*f, {0, 0, 1, 1, 0, 1, 0, -16});
  EXPECT_EQ(f->Valid, 1);

  // BASIC 8 is no catalogue block.
  auto basic8 = TBlock::Create(5, 5, 8, 0, {}, 0, 1.0f, 1);
  // DetermineID still gives unknown BASIC identifiers row 7, so BASIC 8 has a row even though it
  // is drawn with the placeholder.
  EXPECT_TRUE(basic8->HasPlaceholder());
  EXPECT_EQ(basic8->BlockRID, 7);
  ExpectGeometry(*basic8, {0, 0, 0, 0, 0, 0, 0, 0});
}

// BASIC 9 with size class 3 logs one DetermineGFX overflow error and falls back to S. It then gets
// the 64 pixel S image and the S geometry.
TEST_F(BlockGraphicsTest, SizeClassOverflowFallsBackToSmall) {
  DebugLogCapture log;
  auto b = TBlock::Create(5, 5, 9, 0, {}, 0, 1.0f, 3);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "ERROR: [DetermineGFX()] BlockSize-Overflow. ID[9] Set[0] Size[3]");
  EXPECT_EQ(b->OSize, 0);
  EXPECT_EQ(b->GFXWidth, 64);
  ExpectGeometry(*b, {-32, 0, 1, 1, 0, 0, -16, -16});  // the S geometry it is drawn with
}

TEST_F(BlockGraphicsTest, SingleImageGimmickIsDrawnFromItsOneImage) {
  // Gimmick 25 has one image only, so size class 2 still draws image index 0 at 32 pixels.
  auto b = TBlock::Create(5, 5, 25, 3, {}, 0, 1.0f, 2);
  EXPECT_EQ(b->ImageIndex(), 0);
  EXPECT_EQ(b->GFXWidth, 32);
}

// NATURE-only identifier 10 is in slot 4. In FACTORY it is drawn as the placeholder, but its size
// class, its flip and its row survive. Back in NATURE it regains image index 2, 128 pixels,
// flippability and pattern 1 L.
TEST_F(BlockGraphicsTest, ThemeRoundTripKeepsSizeFlipAndRow) {
  Stage.StageTheme = 0;
  auto b = TBlock::Create(5, 5, 10, 2, {}, 1, 1.0f, 2);  // NATURE only, large, flipped
  ASSERT_EQ(b->Graphic, BlockImages.FixBlockImages[4]);
  EXPECT_EQ(b->BlockRID, 4);

  Stage.StageTheme = 1;
  Rederive(*b);
  EXPECT_TRUE(b->HasPlaceholder());
  EXPECT_EQ(b->OSize, 2);
  EXPECT_EQ(b->ImageIndex(), 0);
  EXPECT_EQ(b->GFXWidth, 32);
  EXPECT_EQ(b->Valid, 0);
  EXPECT_EQ(b->Flippable, 0);

  Stage.StageTheme = 0;
  Rederive(*b);
  EXPECT_FALSE(b->HasPlaceholder());
  EXPECT_EQ(b->Graphic, BlockImages.FixBlockImages[4]);
  EXPECT_EQ(b->OSize, 2);
  EXPECT_EQ(b->ImageIndex(), 2);
  EXPECT_EQ(b->GFXWidth, 128);
  EXPECT_EQ(b->Flippable, 1);
  EXPECT_EQ(b->Flipped, 1);
  ExpectGeometry(*b, {-64, -32, 3, 2, 2, 2, -16, 0});  // pattern 1, L
  EXPECT_EQ(b->BlockRID, 4);
}

// Identifier 8 is row 3 in NATURE and row 4 in FACTORY and REMAINS. Rederiving looks the row up
// again in the current theme's table.
TEST_F(BlockGraphicsTest, RederivingFollowsTheRowOfTheNewTheme) {
  Stage.StageTheme = 0;
  auto b = TBlock::Create(5, 5, 8, 2, {}, 0, 1.0f, 1);
  EXPECT_EQ(b->BlockRID, 3);
  Stage.StageTheme = 1;
  Rederive(*b);
  EXPECT_EQ(b->Graphic, BlockImages.FixBlockImages[4]);
  EXPECT_EQ(b->BlockRID, 4);  // FACTORY's row of identifier 8
  Stage.StageTheme = 2;
  Rederive(*b);
  EXPECT_EQ(b->BlockRID, 4);
  EXPECT_EQ(b->Graphic, BlockImages.FixBlockImages[4]);
}

}  // namespace
