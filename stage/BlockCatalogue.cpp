#include "stage/BlockCatalogue.h"

namespace {

constexpr TCatalogueTable kBasic{BASIC_ROWS,     BasicSizes, BasicSmallest,
                                 BasicExtension, BasicCosts, BasicIdentifiers};
constexpr TCatalogueTable kFixNature{FIX_ROWS, FixNatureSizes, FixNatureSmallest,
                                     nullptr,  FixNatureCosts, FixNatureIdentifiers};
constexpr TCatalogueTable kFixFactory{FIX_ROWS, FixFactorySizes, FixFactorySmallest,
                                      nullptr,  FixFactoryCosts, FixFactoryIdentifiers};
constexpr TCatalogueTable kFixRemains{FIX_ROWS, FixRemainsSizes, FixRemainsSmallest,
                                      nullptr,  FixRemainsCosts, FixRemainsIdentifiers};
constexpr TCatalogueTable kGimmick{GIMMICK_ROWS,     GimmickSizes, GimmickSmallest,
                                   GimmickExtension, GimmickCosts, GimmickIdentifiers};

}  // namespace

const TCatalogueTable* CatalogueTable(uint8_t set, uint8_t theme) {
  switch (set) {
    case BLOCKSET_BASIC:
      return &kBasic;
    case BLOCKSET_FIX:
      switch (theme) {
        case THEME_NATURE:
          return &kFixNature;
        case THEME_FACTORY:
          return &kFixFactory;
        case THEME_REMAINS:
          return &kFixRemains;
        default:
          return nullptr;
      }
    case BLOCKSET_GIMMICK:
      return &kGimmick;
    default:
      return nullptr;
  }
}

uint16_t BlockCost(uint8_t set, uint8_t theme, uint8_t row, uint8_t sizeClass) {
  const TCatalogueTable* table = CatalogueTable(set, theme);
  if (!table || row >= table->Rows) return 0;
  return table->Costs[row][sizeClass > 2 ? 2 : sizeClass];
}

const uint8_t* FixIdentifiers(uint8_t theme) {
  switch (theme) {
    case THEME_FACTORY:
      return FixFactoryIdentifiers;
    case THEME_REMAINS:
      return FixRemainsIdentifiers;
    default:
      return FixNatureIdentifiers;
  }
}

// The row arithmetic runs in 8 bits: an identifier below the first of its set
// wraps to a large value and ends in the last row.
uint8_t CatalogueRow(uint8_t set, uint8_t id, uint8_t theme) {
  uint8_t r = 0;
  switch (set) {
    case BLOCKSET_BASIC:
      r = static_cast<uint8_t>(id - 1);
      if (r >= 7) r = 7;
      break;
    case BLOCKSET_FIX:
      r = static_cast<uint8_t>(id - 2);
      if (theme == THEME_FACTORY) {
        if (r >= 4) r = static_cast<uint8_t>(r - 1);
        if (r >= 5) r = static_cast<uint8_t>(r - 1);
        if (r >= 8) r = static_cast<uint8_t>(r - 2);
      } else if (theme == THEME_REMAINS) {
        if (r >= 2) r = static_cast<uint8_t>(r - 1);
        if (r >= 5) r = static_cast<uint8_t>(r - 1);
        if (r >= 7) r = static_cast<uint8_t>(r - 1);
      } else {
        if (r >= 6) r = static_cast<uint8_t>(r - 3);
        if (r >= 5) r = static_cast<uint8_t>(r - 1);
      }
      if (r > 7) r = 7;
      break;
    case BLOCKSET_GIMMICK:
      r = static_cast<uint8_t>(id - 17);
      if (r > 8) r = 8;
      break;
    default:
      r = 0;
      break;
  }
  return r;
}

int SizeClassOffset(uint8_t set, uint8_t id, uint8_t theme, bool& byHeight) {
  byHeight = false;
  switch (set) {
    case BLOCKSET_BASIC:
      if (id >= 1 && id <= 7) return 1;
      if (id == 9) return 2;
      return -1;
    case BLOCKSET_FIX:
      if (theme == THEME_FACTORY) {
        switch (id) {
          case 6:
            return 1;
          case 2:
          case 3:
          case 4:
          case 8:
          case 9:
          case 13:
            return 2;
          case 12:
            byHeight = true;
            return 2;
          default:
            return -1;
        }
      }
      if (theme == THEME_REMAINS) {
        switch (id) {
          case 2:
            return 1;
          case 4:
          case 5:
          case 6:
          case 8:
          case 9:
          case 11:
          case 12:
            return 2;
          default:
            return -1;
        }
      }
      switch (id) {
        case 2:
        case 4:
        case 8:
        case 10:
        case 11:
        case 12:
          return 2;
        case 3:
        case 13:
          return 1;
        default:
          return -1;
      }
    case BLOCKSET_GIMMICK:
      switch (id) {
        case 17:
        case 20:
        case 21:
        case 22:
        case 24:
          return 1;
        case 23:
          return 2;
        case 18:
          return 3;
        case 19:
          return 4;
        default:
          return -1;
      }
    default:
      return -1;
  }
}
