/*
 * Picks a block's image array for the current Stage.StageTheme and looks up the geometry that lays
 * a block out at one size class. GetBlockGraphic turns the identifier into a row of the set's
 * table for that theme, then indexes the matching image series. A row that is not found, or an
 * image array that is still null, falls back to the shared placeholder. The FIX series is loaded
 * through the editor link when the theme has changed, before its row is looked up.
 */
#include "stage/BlockGraphics.h"

#include "stage/BlockCatalogue.h"
#include "stage/EditorLink.h"
#include "stage/StageState.h"

TBlockImages BlockImages;

namespace {

ImageArray OrPlaceholder(const ImageArray& images) {
  return images ? images : BlockImages.UnknownBlockImage;
}

}  // namespace

ImageArray GetBlockGraphic(uint8_t id, uint8_t set, uint8_t flipped) {
  switch (set) {
    case BLOCKSET_BASIC: {
      // Any theme other than factory and remains reads the nature series.
      const ImageArray* series = Stage.StageTheme == THEME_FACTORY ? BlockImages.FactoryBasicImages
                                 : Stage.StageTheme == THEME_REMAINS
                                     ? BlockImages.RemainsBasicImages
                                     : BlockImages.NatureBasicImages;
      const int row = CatalogueTable(BLOCKSET_BASIC, Stage.StageTheme)->Find(id);
      return row < 0 ? BlockImages.UnknownBlockImage : OrPlaceholder(series[row]);
    }
    case BLOCKSET_FIX: {
      // Loading happens only when the loaded theme differs, so later calls in the same theme read
      // the arrays already filled.
      if (Stage.StageTheme != BlockImages.LoadedFixTheme)
        Editor().LoadThemeBlockImages(Stage.StageTheme);
      const int row = FixTable(Stage.StageTheme).Find(id);
      return row < 0 ? BlockImages.UnknownBlockImage
                     : OrPlaceholder(BlockImages.FixBlockImages[row]);
    }
    case BLOCKSET_GIMMICK: {
      const int row = CatalogueTable(BLOCKSET_GIMMICK, Stage.StageTheme)->Find(id);
      if (row < 0) return BlockImages.UnknownBlockImage;
      // Only a nonzero flip of a MirroredImage gimmick takes the slot behind its own; every other
      // gimmick uses one slot, flipped or not.
      const bool mirrored = flipped != 0 && GimmickRows[row].Gimmick == TGimmickKind::MirroredImage;
      return OrPlaceholder(BlockImages.GimmickImages[GimmickImageSlot(row, mirrored)]);
    }
    default:
      return BlockImages.UnknownBlockImage;
  }
}

const TBlockGeometry* FixLayoutGeometry(uint8_t pattern, uint8_t sizeClass) {
  // Pattern is 1-based: pattern 2 at size class 1 reads FixPatternLayouts[1][1].
  if (pattern < 1 || pattern > 4 || sizeClass > 2) return nullptr;
  return &FixPatternLayouts[pattern - 1][sizeClass];
}

std::optional<TBlockLayout> BlockLayout(uint8_t set, uint8_t id, uint8_t theme, uint8_t sizeClass) {
  // Geometry and MPRadius are indexed by the size class, so a class above 2 is refused before the
  // row lookup.
  if (sizeClass > 2) return std::nullopt;
  const TBlockRow* row = FindBlockRow(set, id, theme);
  if (!row) return std::nullopt;
  // A theme block that had the placeholder in another theme is mirrored
  // again now that its image is back: its Flippable comes from its row.
  return TBlockLayout{row->Geometry[sizeClass], row->Flippable, row->MPRadius[sizeClass]};
}
