/*
 * Answers lookups on the constant block tables: which table serves a set and theme, which row
 * holds an identifier, what a block costs, how its size class is derived and how its pictures are
 * named. Two table choices coexist: RowsOf, and through it FindBlockRow and CatalogueRow, reads
 * any theme other than FACTORY and REMAINS as NATURE, while CatalogueTable, and with it BlockCost,
 * gives null for such a theme. Identifiers that no row lists still get a row number from
 * UnlistedRow's arithmetic.
 */
#include "stage/BlockCatalogue.h"

namespace {

template <size_t N>
constexpr TCatalogueTable TableOf(const TBlockRow (&rows)[N]) {
  // Rows is stored as uint8_t, so a table of more than 255 rows would not fit its count.
  static_assert(N <= 255, "a block's row is one byte");
  return {static_cast<uint8_t>(N), rows};
}

constexpr TCatalogueTable kBasic = TableOf(BasicRows);
constexpr TCatalogueTable kFixNature = TableOf(FixNatureRows);
constexpr TCatalogueTable kFixFactory = TableOf(FixFactoryRows);
constexpr TCatalogueTable kFixRemains = TableOf(FixRemainsRows);
constexpr TCatalogueTable kGimmick = TableOf(GimmickRows);

// The table whose rows name the blocks of a set in a theme (set 2: any theme
// but 1 and 2 is NATURE), or null for a set without rows.
const TCatalogueTable* RowsOf(uint8_t set, uint8_t theme) {
  switch (set) {
    case BLOCKSET_BASIC:
      return &kBasic;
    case BLOCKSET_FIX:
      return &FixTable(theme);
    case BLOCKSET_GIMMICK:
      return &kGimmick;
    default:
      return nullptr;
  }
}

// The game's row arithmetic, for the identifiers the catalogue does not list
// (a block record may carry any). It runs in 8 bits: an identifier below the
// first of its set wraps to a large value and ends in the last row.
uint8_t UnlistedRow(uint8_t set, uint8_t id, uint8_t theme) {
  uint8_t r = 0;
  switch (set) {
    case BLOCKSET_BASIC:
      // For example, id 0 wraps to 255 and is clamped to row 7, the last of the eight BASIC rows;
      // id 8, which no row lists, also gives 7.
      r = static_cast<uint8_t>(id - 1);
      if (r >= BASIC_ROWS - 1) r = BASIC_ROWS - 1;
      break;
    case BLOCKSET_FIX:
      r = static_cast<uint8_t>(id - 2);
      // For example, FACTORY id 10 gives 8, then 7 (at least 4), then 6 (at least 5), and stays 6
      // because it is now below 8.
      if (theme == THEME_FACTORY) {
        if (r >= 4) r = static_cast<uint8_t>(r - 1);
        if (r >= 5) r = static_cast<uint8_t>(r - 1);
        if (r >= 8) r = static_cast<uint8_t>(r - 2);
      } else if (theme == THEME_REMAINS) {
        if (r >= 2) r = static_cast<uint8_t>(r - 1);
        if (r >= 5) r = static_cast<uint8_t>(r - 1);
        if (r >= 7) r = static_cast<uint8_t>(r - 1);
      } else {
        // For example, NATURE id 9 gives 7, drops by 3 to 4 and stays below 5, so it lands in row
        // 4.
        if (r >= 6) r = static_cast<uint8_t>(r - 3);
        if (r >= 5) r = static_cast<uint8_t>(r - 1);
      }
      if (r > FIX_ROWS - 1) r = FIX_ROWS - 1;
      break;
    case BLOCKSET_GIMMICK:
      r = static_cast<uint8_t>(id - 17);
      // For example, id 16 wraps to 255 and ends in row 8, the last GIMMICK row.
      if (r > GIMMICK_ROWS - 1) r = GIMMICK_ROWS - 1;
      break;
    default:
      // Sets without rows, such as BLOCKSET_SPAWN, give row 0.
      r = 0;
      break;
  }
  return r;
}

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

const TCatalogueTable& FixTable(uint8_t theme) {
  switch (theme) {
    case THEME_FACTORY:
      return kFixFactory;
    case THEME_REMAINS:
      return kFixRemains;
    default:
      return kFixNature;
  }
}

const TBlockRow* FindBlockRow(uint8_t set, uint8_t id, uint8_t theme) {
  const TCatalogueTable* table = RowsOf(set, theme);
  if (!table) return nullptr;
  const int r = table->Find(id);
  // The search is linear and stops at the first row whose BlockID matches.
  return r < 0 ? nullptr : &table->Row[r];
}

TGimmickKind GimmickKindOf(uint8_t id) {
  const int r = kGimmick.Find(id);
  return r < 0 ? TGimmickKind::None : kGimmick.Row[r].Gimmick;
}

const TBlockRow& GimmickRowOfKind(TGimmickKind kind) {
  const int r = GimmickRowIndex(kind);
  // A kind with no row falls back to the first GIMMICK row.
  return GimmickRows[r < 0 ? 0 : r];
}

uint16_t BlockCost(uint8_t set, uint8_t theme, uint8_t row, uint8_t sizeClass) {
  const TCatalogueTable* table = CatalogueTable(set, theme);
  // A FIX block with a theme above 2 costs 0 here, even though CatalogueRow places it in the
  // NATURE table.
  if (!table || row >= table->Rows) return 0;
  // A size class above 2 reads the L cost; for example, 5 reads Costs[2].
  return table->Row[row].Costs[sizeClass > 2 ? 2 : sizeClass];
}

uint8_t CatalogueRow(uint8_t set, uint8_t id, uint8_t theme) {
  if (const TCatalogueTable* table = RowsOf(set, theme)) {
    const int r = table->Find(id);
    if (r >= 0) return static_cast<uint8_t>(r);
  }
  return UnlistedRow(set, id, theme);
}

int SizeClassOffset(uint8_t set, uint8_t id, uint8_t theme, bool& byHeight) {
  byHeight = false;
  const TBlockRow* row = FindBlockRow(set, id, theme);
  // Unlisted identifiers and OneSize gimmicks have no derived size class.
  if (!row || row->Gimmick == TGimmickKind::OneSize) return -1;
  // Size S is the smallest: its cells count as size class 0.
  byHeight = row->SizeByHeight;
  // For example, a Sizes[0] of 17 unpacks to width 2 (17 / 8) and height 1; FACTORY id 12,
  // measured by height, has a Sizes[0] of 10 and gives 2.
  return byHeight ? UnpackHeight(row->Sizes[0]) : UnpackWidth(row->Sizes[0]);
}

const char* ThemeName(uint8_t theme) {
  switch (theme) {
    case THEME_FACTORY:
      return "FACTORY";
    case THEME_REMAINS:
      return "REMAINS";
    default:
      return "NATURE";
  }
}

std::string BlockPictureName(const TBlockSeries& series, const char* theme, int sizeClass) {
  static const char kSizeLetters[3] = {'S', 'M', 'L'};
  std::string name = "GFX\\Editor\\BlockSet\\";
  // For example, series BASIC_01 with theme "NATURE" and class 1 gives
  // "GFX\Editor\BlockSet\NATURE_BASIC_01M.png".
  if (theme) name = name + theme + "_";
  name += series.Name;
  // sizeClass must be 0, 1 or 2 here because it indexes the three letters; a single picture never
  // reads it.
  if (!series.Single) name += kSizeLetters[sizeClass];
  return name + ".png";
}
