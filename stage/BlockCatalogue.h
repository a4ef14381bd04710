// The block catalogue of the game's stage builder: per block set (and, for
// the theme blocks, per stage theme) one row per block with its sizes in cells
// for the size classes S, M and L, its smallest size, its extension value and
// its memory cost. A block's row is its BlockRID (TBlock::DetermineID, from
// CatalogueRow).
//
// Sizes are packed in one byte as width x 8 + height (UnpackWidth and
// UnpackHeight take them apart). The tables are constant.
#pragma once

#include <cstdint>

enum : uint8_t {
  BLOCKSET_BASIC = 0,
  BLOCKSET_FIX = 2,  // the theme blocks
  BLOCKSET_GIMMICK = 3,
  BLOCKSET_SPAWN = 10,
};

enum : uint8_t {
  THEME_NATURE = 0,
  THEME_FACTORY = 1,
  THEME_REMAINS = 2,
};

constexpr uint8_t UnpackWidth(uint8_t packed) {
  return packed / 8;
}
constexpr uint8_t UnpackHeight(uint8_t packed) {
  return packed % 8;
}

constexpr int BASIC_ROWS = 8;
constexpr int FIX_ROWS = 8;
constexpr int GIMMICK_ROWS = 9;
// Theme blocks have no extension table: every one is written with this value.
constexpr uint8_t FIX_EXTENSION = 2;

// Identifiers by row.
inline constexpr uint8_t BasicIdentifiers[BASIC_ROWS] = {1, 2, 3, 4, 5, 6, 7, 9};
inline constexpr uint8_t FixNatureIdentifiers[FIX_ROWS] = {2, 3, 4, 8, 10, 11, 12, 13};
inline constexpr uint8_t FixFactoryIdentifiers[FIX_ROWS] = {2, 3, 4, 6, 8, 9, 12, 13};
inline constexpr uint8_t FixRemainsIdentifiers[FIX_ROWS] = {2, 4, 5, 6, 8, 9, 11, 12};
inline constexpr uint8_t GimmickIdentifiers[GIMMICK_ROWS] = {17, 18, 19, 20, 21, 22, 23, 24, 25};

// BASIC, the same in every theme.
inline constexpr uint8_t BasicSizes[BASIC_ROWS][3] = {
    {9, 17, 25}, {9, 17, 25}, {9, 17, 25}, {9, 17, 25},
    {9, 18, 27}, {9, 17, 25}, {9, 18, 27}, {17, 25, 33},
};
inline constexpr uint8_t BasicSmallest[BASIC_ROWS] = {9, 9, 9, 9, 9, 9, 9, 17};
inline constexpr uint8_t BasicExtension[BASIC_ROWS] = {0, 5, 0, 0, 0, 5, 5, 5};
inline constexpr uint16_t BasicCosts[BASIC_ROWS][3] = {
    {100, 134, 168}, {134, 202, 270}, {100, 134, 168}, {100, 134, 168},
    {100, 202, 372}, {134, 202, 270}, {134, 270, 474}, {202, 270, 338},
};

// FIX in theme NATURE.
inline constexpr uint8_t FixNatureSizes[FIX_ROWS][3] = {
    {17, 25, 34}, {9, 18, 27},  {18, 27, 36}, {18, 27, 36},
    {18, 27, 36}, {17, 26, 35}, {18, 27, 36}, {10, 19, 28},
};
inline constexpr uint8_t FixNatureSmallest[FIX_ROWS] = {17, 9, 18, 18, 18, 17, 18, 10};
inline constexpr uint16_t FixNatureCosts[FIX_ROWS][3] = {
    {338, 406, 678},  {270, 474, 746}, {474, 746, 1086}, {474, 746, 1086},
    {474, 746, 1086}, {338, 576, 882}, {474, 746, 1086}, {372, 610, 916},
};

// FIX in theme FACTORY. Row 6 grows in height only from M to L.
inline constexpr uint8_t FixFactorySizes[FIX_ROWS][3] = {
    {17, 25, 34}, {18, 27, 36}, {17, 25, 34}, {9, 18, 27},
    {17, 25, 34}, {18, 27, 36}, {10, 19, 20}, {17, 26, 34},
};
inline constexpr uint8_t FixFactorySmallest[FIX_ROWS] = {17, 18, 17, 9, 17, 18, 10, 17};
inline constexpr uint16_t FixFactoryCosts[FIX_ROWS][3] = {
    {338, 406, 678}, {474, 746, 1086}, {338, 406, 678}, {270, 474, 746},
    {338, 406, 678}, {474, 746, 1086}, {372, 610, 746}, {338, 576, 678},
};

// FIX in theme REMAINS.
inline constexpr uint8_t FixRemainsSizes[FIX_ROWS][3] = {
    {10, 19, 28}, {17, 25, 34}, {18, 27, 36}, {17, 25, 34},
    {17, 25, 34}, {18, 27, 36}, {18, 27, 36}, {18, 27, 36},
};
inline constexpr uint8_t FixRemainsSmallest[FIX_ROWS] = {10, 17, 18, 17, 17, 18, 18, 18};
inline constexpr uint16_t FixRemainsCosts[FIX_ROWS][3] = {
    {372, 610, 916}, {338, 406, 678},  {474, 746, 1086}, {338, 406, 678},
    {338, 406, 678}, {474, 746, 1086}, {474, 746, 1086}, {474, 746, 1086},
};

// GIMMICK, the same in every theme. Row 8 (identifier 25) has one size only.
inline constexpr uint8_t GimmickSizes[GIMMICK_ROWS][3] = {
    {11, 20, 29}, {25, 33, 41}, {36, 45, 54}, {9, 17, 25}, {9, 17, 25},
    {9, 18, 27},  {17, 25, 33}, {9, 17, 25},  {9, 9, 9},
};
inline constexpr uint8_t GimmickSmallest[GIMMICK_ROWS] = {11, 25, 36, 9, 9, 9, 17, 9, 9};
inline constexpr uint8_t GimmickExtension[GIMMICK_ROWS] = {3, 0, 5, 5, 0, 3, 5, 5, 0};
inline constexpr uint16_t GimmickCosts[GIMMICK_ROWS][3] = {
    {236, 474, 780}, {168, 202, 236}, {746, 1086, 1494}, {134, 202, 270}, {100, 134, 168},
    {168, 338, 576}, {270, 338, 372}, {134, 202, 270},   {100, 100, 100},
};

// The tables of one block set in one theme.
struct TCatalogueTable {
  uint8_t Rows;
  const uint8_t (*Sizes)[3];   // packed size by row and size class
  const uint8_t* Smallest;     // packed smallest size by row
  const uint8_t* Extension;    // by row; null for the theme blocks (FIX_EXTENSION)
  const uint16_t (*Costs)[3];  // memory cost by row and size class
  const uint8_t* Identifiers;  // block identifier by row

  uint8_t ExtensionOf(uint8_t row) const { return Extension ? Extension[row] : FIX_EXTENSION; }
};

// The tables of a set in a theme: set 0 BASIC and set 3 GIMMICK in every
// theme; set 2 the FIX tables of theme 0 NATURE, 1 FACTORY or 2 REMAINS. Null
// for every other set, and for set 2 with a theme above 2 (the placement limit
// counts such blocks as free; the stage writer limits the theme to 2 first).
const TCatalogueTable* CatalogueTable(uint8_t set, uint8_t theme);

// The memory cost of a block of a set in a theme at a row and size class; the
// size class counts as at most 2. 0 when the set and theme have no table or
// the row lies outside it.
uint16_t BlockCost(uint8_t set, uint8_t theme, uint8_t row, uint8_t sizeClass);

// The theme block identifiers of a theme by row (1 FACTORY, 2 REMAINS, any
// other value NATURE): the order of the FIX images 01 to 08 and of the shelf.
const uint8_t* FixIdentifiers(uint8_t theme);

// The catalogue row of a block of a set and identifier in a theme (1 FACTORY,
// 2 REMAINS, any other value NATURE); 0 for a set without rows.
uint8_t CatalogueRow(uint8_t set, uint8_t id, uint8_t theme);

// How many cells of a block's width (or, when byHeight comes back true, its
// height) lie below its size S, or -1 when the block's size class is not
// derived from its cells (TBlock::DetermineSize).
int SizeClassOffset(uint8_t set, uint8_t id, uint8_t theme, bool& byHeight);
