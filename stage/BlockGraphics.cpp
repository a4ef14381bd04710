#include "stage/BlockGraphics.h"

#include "stage/BlockCatalogue.h"
#include "stage/EditorLink.h"
#include "stage/StageState.h"

TBlockImages BlockImages;

namespace {

// BASIC, by shape and size class.
constexpr TBlockGeometry kBasicFlat[3] = {
    // identifiers 1, 3, 4
    {0, 0, 0, 0, 0, 0, 0, 0},
    {-32, 0, 1, 0, 0, 0, -16, 0},
    {-32, 0, 1, 0, 0, 1, 0, 0},
};
constexpr TBlockGeometry kBasicTopped[3] = {
    // identifiers 2, 6
    {0, 0, 0, 1, 0, 0, 0, -16},
    {-32, 0, 1, 1, 0, 0, -16, -16},
    {-32, 0, 1, 1, 0, 1, 0, -16},
};
constexpr TBlockGeometry kBasicSquare[3] = {
    // identifier 5
    {0, 0, 0, 0, 0, 0, 0, 0},
    {-32, -32, 1, 1, 0, 0, -16, -16},
    {-32, -32, 1, 1, 1, 1, 0, 0},
};
constexpr TBlockGeometry kBasicToppedSquare[3] = {
    // identifier 7
    {0, 0, 0, 1, 0, 0, 0, -16},
    {-32, 0, 1, 1, 1, 0, -16, -32},
    {-32, -32, 1, 2, 1, 1, 0, -16},
};
constexpr TBlockGeometry kBasicWide[3] = {
    // identifier 9
    {-32, 0, 1, 1, 0, 0, -16, -16},
    {-32, 0, 1, 1, 0, 1, -16, -16},
    {-64, 0, 2, 1, 0, 1, -16, -16},
};

const TBlockGeometry* BasicGeometry(uint8_t id) {
  switch (id) {
    case 1:
    case 3:
    case 4:
      return kBasicFlat;
    case 2:
    case 6:
      return kBasicTopped;
    case 5:
      return kBasicSquare;
    case 7:
      return kBasicToppedSquare;
    case 9:
      return kBasicWide;
    default:
      return nullptr;
  }
}

// GIMMICK 17 ... 25, by size class.
constexpr TBlockLayout kGimmick[9][3] = {
    {{{0, 16, 0, 2, 2, 0, 0, 0}, 0, 48},  // 17
     {{-32, 0, 1, 3, 2, 0, -16, -16}, 0, 64},
     {{-32, 16, 1, 3, 3, 1, 0, 0}, 0, 80}},
    {{{16, 3, 1, 0, 0, 1, 0, 0}, 0, 32},  // 18
     {{0, 3, 2, 0, 0, 1, -16, 0}, 0, 40},
     {{16, 3, 2, 0, 0, 2, 0, 0}, 0, 48}},
    {{{0, 16, 2, 2, 2, 1, -16, 0}, 0, 0},  // 19
     {{16, 0, 2, 3, 2, 2, 0, -16}, 0, 0},
     {{0, 10, 3, 3, 3, 2, -16, 0}, 0, 0}},
    {{{0, 0, 0, 1, 0, 0, 0, 0}, 0, 0},  // 20
     {{-32, 0, 1, 1, 0, 0, -16, 0}, 0, 0},
     {{-32, 0, 1, 1, 0, 1, 0, 0}, 0, 0}},
    {{{0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},  // 21
     {{-32, 0, 1, 0, 0, 0, -16, 0}, 1, 0},
     {{-32, 0, 1, 0, 0, 1, 0, 0}, 1, 0}},
    {{{0, 0, 0, 1, 1, 0, 0, 0}, 1, 0},  // 22
     {{-32, -32, 1, 2, 1, 0, -16, -16}, 1, 0},
     {{-32, -32, 1, 2, 2, 1, 0, 0}, 1, 0}},
    {{{-32, 0, 1, 0, 0, 0, -16, 0}, 0, 0},  // 23
     {{-32, 0, 1, 0, 0, 1, -16, 0}, 0, 0},
     {{-64, 0, 2, 0, 0, 1, -16, 0}, 0, 0}},
    {{{0, -32, 0, 1, 0, 0, 0, 0}, 1, 0},  // 24
     {{-32, -32, 1, 1, 0, 0, -16, 0}, 1, 0},
     {{-32, -32, 1, 1, 0, 1, 0, 0}, 1, 0}},
    {{{0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},  // 25: one size
     {{0, 0, 0, 0, 0, 0, 0, 0}, 1, 0},
     {{0, 0, 0, 0, 0, 0, 0, 0}, 1, 0}},
};

// The four shared theme block layouts, by pattern 1 ... 4 and size class.
constexpr TBlockGeometry kFixPattern[4][3] = {
    {{-32, 0, 2, 1, 1, 1, -16, 0},  // 1: square, growing from 2x2
     {-32, -32, 2, 2, 1, 2, 0, -16},
     {-64, -32, 3, 2, 2, 2, -16, 0}},
    {{-32, 0, 2, 1, 0, 1, -16, -16},  // 2: wide (2x1, 3x1, 4x2)
     {-32, 0, 2, 1, 0, 2, 0, -16},
     {-64, 0, 3, 1, 1, 2, -16, 0}},
    {{0, 0, 1, 1, 1, 1, 0, 0},  // 3: tall (1x2, 2x3, 3x4)
     {-32, -32, 2, 2, 1, 1, -16, -16},
     {-32, -32, 2, 2, 2, 2, 0, 0}},
    {{0, 0, 1, 1, 0, 1, 0, -16},  // 4: square, growing from 1x1
     {-32, 0, 2, 1, 1, 1, -16, 0},
     {-32, -32, 2, 2, 1, 2, 0, -16}},
};

// The theme blocks with a layout of their own.
constexpr TBlockGeometry kNature11[3] = {
    {-32, 0, 2, 1, 0, 1, -16, -16},
    {-32, 0, 2, 1, 1, 2, 0, 0},
    {-64, -32, 3, 2, 1, 2, -16, -16},
};
constexpr TBlockGeometry kFactory12[3] = {
    {0, 0, 1, 1, 1, 1, 0, 0},
    {-32, -32, 2, 2, 1, 1, -16, -16},
    {-32, -32, 2, 2, 2, 1, -16, 0},
};
constexpr TBlockGeometry kFactory13[3] = {
    {-32, 0, 2, 1, 0, 1, -16, -16},
    {-32, 0, 2, 1, 1, 2, 0, 0},
    {-64, 0, 3, 1, 1, 2, -16, 0},
};

// Layout of a theme block: a pattern 1 ... 4, 0 for the blocks with a layout
// of their own (`direct`), -1 for an identifier the theme lacks.
int FixPattern(uint8_t theme, uint8_t id, const TBlockGeometry*& direct) {
  direct = nullptr;
  if (theme == THEME_FACTORY) {
    switch (id) {
      case 2:
      case 4:
      case 8:
        return 2;
      case 3:
      case 9:
        return 1;
      case 6:
        return 4;
      case 12:
        direct = kFactory12;
        return 0;
      case 13:
        direct = kFactory13;
        return 0;
      default:
        return -1;
    }
  }
  if (theme == THEME_REMAINS) {
    switch (id) {
      case 2:
        return 3;
      case 4:
      case 6:
      case 8:
        return 2;
      case 5:
      case 9:
      case 11:
      case 12:
        return 1;
      default:
        return -1;
    }
  }
  switch (id) {
    case 2:
      return 2;
    case 3:
      return 4;
    case 4:
    case 8:
    case 10:
    case 12:
      return 1;
    case 11:
      direct = kNature11;
      return 0;
    case 13:
      return 3;
    default:
      return -1;
  }
}

ImageArray OrPlaceholder(const ImageArray& images) {
  return images ? images : BlockImages.UnknownBlockImage;
}

}  // namespace

ImageArray GetBlockGraphic(uint8_t id, uint8_t set, uint8_t flipped) {
  switch (set) {
    case BLOCKSET_BASIC: {
      const ImageArray* series = Stage.StageTheme == THEME_FACTORY ? BlockImages.FactoryBasicImages
                                 : Stage.StageTheme == THEME_REMAINS
                                     ? BlockImages.RemainsBasicImages
                                     : BlockImages.NatureBasicImages;
      if (id >= 1 && id <= 7) return OrPlaceholder(series[id - 1]);
      if (id == 9) return OrPlaceholder(series[7]);
      return BlockImages.UnknownBlockImage;
    }
    case BLOCKSET_FIX: {
      if (Stage.StageTheme != BlockImages.LoadedFixTheme)
        Editor().LoadThemeBlockImages(Stage.StageTheme);
      const uint8_t* ids = FixIdentifiers(Stage.StageTheme);
      for (int slot = 0; slot < FIX_ROWS; ++slot)
        if (ids[slot] == id) return OrPlaceholder(BlockImages.FixBlockImages[slot]);
      return BlockImages.UnknownBlockImage;
    }
    case BLOCKSET_GIMMICK:
      if (id < 17 || id > 25) return BlockImages.UnknownBlockImage;
      if (id == 20 && flipped != 0)
        return OrPlaceholder(BlockImages.GimmickImages[GIMMICK_IMAGE_04G]);
      // 17 ... 20 are GIMMICK_01 ... 04; 21 ... 25 follow GIMMICK_04G.
      return OrPlaceholder(BlockImages.GimmickImages[id <= 20 ? id - 17 : id - 16]);
    default:
      return BlockImages.UnknownBlockImage;
  }
}

const TBlockGeometry* FixLayoutGeometry(uint8_t pattern, uint8_t sizeClass) {
  if (pattern < 1 || pattern > 4 || sizeClass > 2) return nullptr;
  return &kFixPattern[pattern - 1][sizeClass];
}

std::optional<TBlockLayout> BlockLayout(uint8_t set, uint8_t id, uint8_t theme, uint8_t sizeClass) {
  if (sizeClass > 2) return std::nullopt;
  switch (set) {
    case BLOCKSET_BASIC:
      if (const TBlockGeometry* g = BasicGeometry(id)) return TBlockLayout{g[sizeClass], 1, 0};
      return std::nullopt;
    case BLOCKSET_FIX: {
      const TBlockGeometry* direct = nullptr;
      const int pattern = FixPattern(theme, id, direct);
      if (pattern < 0) return std::nullopt;
      // A block that had the placeholder in another theme is mirrored again
      // now that its image is back.
      if (direct) return TBlockLayout{direct[sizeClass], 1, 0};
      return TBlockLayout{*FixLayoutGeometry(static_cast<uint8_t>(pattern), sizeClass), 1, 0};
    }
    case BLOCKSET_GIMMICK:
      if (id >= 17 && id <= 25) return kGimmick[id - 17][sizeClass];
      return std::nullopt;
    default:
      return std::nullopt;
  }
}
