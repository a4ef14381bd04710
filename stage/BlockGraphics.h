// Block images, and the lookups of a block's images and of the geometry that
// places them and the block's claimed cells around its anchor cell, from the
// block's catalogue row (read by TBlock::DetermineGFX, Entities.h).
//
// The image globals are filled by the editor: the BASIC, GIMMICK and
// placeholder arrays at start-up, the theme block arrays on demand through
// Editor().LoadThemeBlockImages(theme) (EditorLink.h), which fills
// BlockImages.FixBlockImages and sets BlockImages.LoadedFixTheme. Each array holds the images of
// the size classes S, M and L (one image for GIMMICK_09 and the placeholder).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Image.h"
#include "stage/BlockCatalogue.h"

// The slot in BlockImages.GimmickImages of the images of GIMMICK row `row`:
// the rows in order, a MirroredImage row's mirrored images right behind its
// own (`mirrored`).
constexpr int GimmickImageSlot(int row, bool mirrored) {
  int slot = 0;
  for (int r = 0; r < row; ++r)
    slot += GimmickRows[r].Gimmick == TGimmickKind::MirroredImage ? 2 : 1;
  return mirrored ? slot + 1 : slot;
}
constexpr int GIMMICK_IMAGE_COUNT = GimmickImageSlot(GIMMICK_ROWS, false);
// GIMMICK_04G, the mirrored GIMMICK_04.
constexpr int GIMMICK_IMAGE_04G =
    GimmickImageSlot(GimmickRowIndex(TGimmickKind::MirroredImage), true);

// The block images.
struct TBlockImages {
  // BASIC_01 ... BASIC_08 of each theme.
  ImageArray NatureBasicImages[BASIC_ROWS];
  ImageArray FactoryBasicImages[BASIC_ROWS];
  ImageArray RemainsBasicImages[BASIC_ROWS];

  // The GIMMICK series by GimmickImageSlot: GIMMICK_01 ... GIMMICK_04,
  // GIMMICK_04G (the mirrored GIMMICK_04), GIMMICK_05 ... GIMMICK_09 (a
  // single image).
  ImageArray GimmickImages[GIMMICK_IMAGE_COUNT];

  // The placeholder for every set and identifier the current theme lacks.
  ImageArray UnknownBlockImage;

  // FIX_01 ... FIX_08 of the theme named by LoadedFixTheme (255: none yet).
  ImageArray FixBlockImages[FIX_ROWS];
  uint8_t LoadedFixTheme = 255;

  // Drops every block image; LoadedFixTheme back to 255 (tests).
  void Reset() { *this = {}; }
};
extern TBlockImages BlockImages;

// The image array of a block by its catalogue row: set 0 the theme's BASIC
// series, set 2 the theme's FIX series (loading the theme's images first when
// Stage.StageTheme differs from BlockImages.LoadedFixTheme), set 3 the GIMMICK
// series (a flipped MirroredImage gimmick: its mirrored series).
// BlockImages.UnknownBlockImage for everything else, and for a series whose
// array has not been loaded.
ImageArray GetBlockGraphic(uint8_t id, uint8_t set, uint8_t flipped);

// A block's geometry for one size class, whether a flipped one is drawn
// mirrored (Flippable) and its swing amplitude (MPRadius).
struct TBlockLayout {
  TBlockGeometry Geometry;
  uint8_t Flippable;
  uint8_t MPRadius;
};

// The layout of a block of a set and identifier in a theme at a size class
// (0 S, 1 M, 2 L); none when the set and identifier have no layout in that
// theme, or for a size class above 2.
std::optional<TBlockLayout> BlockLayout(uint8_t set, uint8_t id, uint8_t theme, uint8_t sizeClass);

// One of the four shared theme block layouts (pattern 1 to 4) at a size
// class; null for any other pattern or a size class above 2.
const TBlockGeometry* FixLayoutGeometry(uint8_t pattern, uint8_t sizeClass);
