/*
 * Lays out the block shelf. Each TSwitch entity is one entry of a block set (BASIC 0, FIX 2,
 * GIMMICK 3, spawn points 10 and up). DetermineGFX copies the entry's offsets, row flag, image
 * offset, hover box and size class from the static tables, then sizes its picture. SetShelfTheme
 * replaces the FIX entries when the theme changes. LayoutShelf then stacks every entry in entity
 * order, and GetX and GetY turn the offsets into canvas positions.
 */
#include "Shelf.h"

#include <algorithm>

#include "BlockGraphics.h"
#include "EditorImages.h"
#include "StageState.h"

// 255 makes the first SetShelfTheme call with any other value build the FIX entries.
uint8_t ShelfTheme = 255;
uint16_t ShelfContentHeight = 0;
float ShelfScrollRatio = 0.0f;
uint16_t ShelfThumbLength = 332;
uint16_t ShelfScrollY = 0;
uint8_t ShelfSetFilter = 0;
uint16_t ShelfThumbY = 0;
std::shared_ptr<TSwitch> HoveredShelfItem;

namespace {

// Added to 500 in GetX, this wraps to 484, which is 16 left of the column start.
constexpr uint16_t kLeftOfColumn = 65520;  // -16 in 16 bits

// The layout of one entry: offset in the column, row end, flags, image
// offset, hover box (extra cells right and below) and size class.
struct TShelfLayout {
  uint8_t Id;
  uint16_t X;
  // With NewLine 0, DetermineGFX gives the entry a GFXHeight of 0, so the next entry gets the same
  // y. Entry 1 at X 0 and entry 2 at X 42 therefore share one row.
  uint8_t NewLine;
  // OFlags 1 centres the picture in GetX, and OFlags 10 fixes the height at 32.
  uint8_t OFlags;
  int32_t PosX, PosY;
  uint8_t RedRight, RedBottom;
  // Indexes the entry's picture list; a value past the end shows the last picture.
  uint8_t OSize;
};

const TShelfLayout kBasicLayout[] = {
    {1, 0, 0, 0, 0, 4, 0, 0, 0},  {2, 42, 1, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0, 0},
    {5, 42, 1, 0, 0, 0, 0, 0, 0}, {6, 0, 0, 0, 0, 0, 0, 0, 0},  {7, 42, 1, 0, 0, 0, 0, 0, 0},
    {9, 0, 1, 1, 0, 0, 1, 0, 0},  {4, 0, 1, 1, 0, 0, 0, 0, 0},
};

// Entry 24's OFlags 10 keeps its height at 32 whatever its picture is.
const TShelfLayout kGimmickLayout[] = {
    {17, 0, 0, 0, 0, 0, 0, 0, 0},     {18, 42, 1, 0, 0, 0, 0, 0, 0}, {19, 0, 1, 1, 54, 54, 1, 1, 0},
    {20, 0, 0, 0, 0, 0, 0, 0, 0},     {21, 42, 1, 0, 0, 0, 0, 0, 0}, {22, 0, 0, 0, 0, 0, 0, 0, 0},
    {24, 42, 1, 10, 0, -22, 0, 0, 0}, {23, 0, 1, 1, 0, -6, 1, 0, 0}, {25, 0, 1, 1, 0, 0, 0, 0, 0},
};

// The FIX entries of each theme, in the order SetShelfTheme creates them.
const TShelfLayout kNatureFixLayout[] = {
    {2, 0, 1, 1, 0, 0, 1, 0, 0},  {3, 0, 1, 1, 0, 0, 1, 1, 1},
    {4, 0, 1, 1, 0, 0, 1, 1, 0},  {8, 0, 1, 1, 0, 0, 1, 1, 0},
    {10, 0, 1, 1, 0, 0, 1, 1, 0}, {11, 0, 1, 1, 0, 0, 1, 0, 0},
    {12, 0, 1, 1, 0, 0, 1, 1, 0}, {13, kLeftOfColumn, 1, 1, 16, 0, 1, 1, 0},
};
const TShelfLayout kFactoryFixLayout[] = {
    {2, 0, 1, 1, 0, 0, 1, 0, 0},
    {3, 0, 1, 1, 0, 0, 1, 1, 0},
    {4, 0, 1, 1, 0, 0, 1, 0, 0},
    {6, kLeftOfColumn, 1, 1, 16, 0, 1, 0, 0},
    {8, 0, 1, 1, 0, 0, 1, 0, 0},
    {9, 0, 1, 1, 0, 0, 1, 1, 0},
    {12, kLeftOfColumn, 1, 1, 16, 0, 1, 1, 0},
    {13, 0, 1, 1, 0, 0, 1, 0, 0},
};
const TShelfLayout kRemainsFixLayout[] = {
    {2, kLeftOfColumn, 1, 1, 16, 0, 1, 1, 0},
    {4, 0, 1, 1, 0, 0, 1, 0, 0},
    {5, 0, 1, 1, 0, 0, 1, 1, 0},
    {6, 0, 1, 1, 0, 0, 1, 0, 0},
    {8, 0, 1, 1, 0, 0, 1, 0, 0},
    {9, 0, 1, 1, 0, 0, 1, 1, 0},
    {11, 0, 1, 1, 0, 0, 1, 1, 0},
    {12, 0, 1, 1, 0, 0, 1, 1, 0},
};

// A linear search by id where the first match wins; it returns nullptr when the id is not listed.
template <size_t N>
const TShelfLayout* Find(const TShelfLayout (&table)[N], uint8_t id) {
  for (const TShelfLayout& l : table)
    if (l.Id == id) return &l;
  return nullptr;
}

template <size_t N>
constexpr size_t Count(const TShelfLayout (&)[N]) {
  return N;
}

// Themes 1 and 2 have their own lists. Any other value, 0 included, falls back to the nature list.
const TShelfLayout* FixTable(uint8_t theme, size_t& count) {
  switch (theme) {
    case 1:
      count = Count(kFactoryFixLayout);
      return kFactoryFixLayout;
    case 2:
      count = Count(kRemainsFixLayout);
      return kRemainsFixLayout;
    default:
      count = Count(kNatureFixLayout);
      return kNatureFixLayout;
  }
}

const TShelfLayout* FixLayout(uint8_t theme, uint8_t id) {
  size_t count = 0;
  const TShelfLayout* table = FixTable(theme, count);
  for (size_t i = 0; i < count; ++i)
    if (table[i].Id == id) return &table[i];
  return nullptr;
}

// A FIX entry that the theme does not list: centred, with a 2 x 2 hover box.
constexpr TShelfLayout kOtherFixLayout{0, 0, 1, 1, 0, 0, 1, 1, 0};
// BASIC and GIMMICK entries that are not listed: the plain layout.
constexpr TShelfLayout kOtherLayout{0, 0, 1, 0, 0, 0, 0, 0, 0};

}  // namespace

// Makes a new entity with the given id, set and y; DetermineGFX then sets the rest of its layout.
std::shared_ptr<TSwitch> TSwitch::Create(uint8_t id, uint8_t set, uint16_t y) {
  std::shared_ptr<TSwitch> entry = NewEntity<TSwitch>();
  entry->BlockID = id;
  entry->BlockSet = set;
  entry->Y = y;
  entry->NewLine = 1;
  entry->OSize = 0;
  entry->DetermineGFX();
  return entry;
}

// The column starts at 500. With OFlags 1 the picture is centred in a 74-wide cell, so a 64-wide
// picture moves right by 5 and gives X + 505.
uint16_t TSwitch::GetX() const {
  uint16_t x = static_cast<uint16_t>(X + 500);
  if (OFlags == 1) x = static_cast<uint16_t>(x + (74 - static_cast<int>(GFXWidth)) / 2);
  return x;
}

uint16_t TSwitch::GetY(uint16_t base) const {
  return static_cast<uint16_t>(base + Y + 80);
}

// Takes the layout fields from the set and id. GFXWidth comes from the shown picture, capped at
// 64. GFXHeight is the picture height clamped to 32..64, plus 4, times NewLine. For example, a
// 40-high picture on a new row gives 44, and gives 0 with NewLine 0.
void TSwitch::DetermineGFX() {
  uint16_t h = 0;
  if (BlockSet < 10) Graphic = GetBlockGraphic(BlockID, BlockSet, Flipped);

  if (BlockSet >= 10) {
    // Spawn points: a 64-pixel picture of the spawn-point strip, 32 high.
    if (BlockID < 1 || BlockID > 4) BlockID = 1;
    X = 0;
    NewLine = 1;
    OFlags = 1;
    OSize = 0;
    GFXPosX = GFXPosY = 0;
    RedRight = 1;
    RedBottom = 0;
    GFXWidth = 64;
    h = 32;
    // The list is non-null but empty, so no picture sizes replace the 64 by 32 set here, which
    // gives a GFXHeight of 36.
    Graphic = std::make_shared<const std::vector<ImageRef>>();
  } else {
    const TShelfLayout* layout = nullptr;
    if (BlockSet == 0) layout = Find(kBasicLayout, BlockID);
    if (BlockSet == 3) layout = Find(kGimmickLayout, BlockID);
    if (BlockSet == 2) {
      // The lookup uses StageTheme, not the theme SetShelfTheme was given.
      layout = FixLayout(StageTheme, BlockID);
      if (!layout) layout = &kOtherFixLayout;
    }
    // A set below 10 without a table, such as set 1, takes the plain layout.
    if (!layout) layout = &kOtherLayout;
    X = layout->X;
    NewLine = layout->NewLine;
    OFlags = layout->OFlags;
    GFXPosX = layout->PosX;
    GFXPosY = layout->PosY;
    RedRight = layout->RedRight;
    RedBottom = layout->RedBottom;
    OSize = layout->OSize;
    // The two platforms show a picture of their own on the shelf.
    if (BlockSet == 3 && BlockID == 17) Graphic = GimmickShelfImages[0];
    if (BlockSet == 3 && BlockID == 18) Graphic = GimmickShelfImages[1];
  }

  // The unknown-block picture is always shown at its first size.
  if (Graphic && Graphic == UnknownBlockImage) OSize = 0;
  auto shown = [&]() -> const TImage* {
    if (!Graphic || Graphic->empty()) return nullptr;
    // OSize beyond the list picks the last picture; OSize 1 with a single picture takes index 0.
    const size_t i = std::min<size_t>(OSize, Graphic->size() - 1);
    return (*Graphic)[i].get();
  };
  if (BlockSet < 10) {
    const TImage* image = shown();
    GFXWidth = static_cast<uint16_t>(image ? image->Width : 0);
  }
  // The cap keeps GetX's centring shift at 5 or more.
  if (GFXWidth > 64) GFXWidth = 64;
  if (BlockSet < 10) {
    const TImage* image = shown();
    h = static_cast<uint16_t>(image ? image->Height : 0);
  }
  h = std::clamp<uint16_t>(h, 32, 64);
  // OFlags 10 overrides the clamped height.
  if (OFlags == 10) h = 32;
  GFXHeight = static_cast<uint16_t>((h + 4) * NewLine);
}

void SetShelfTheme(uint8_t theme) {
  // With the same theme nothing is rebuilt, so the existing FIX entries keep their positions.
  if (theme == ShelfTheme) return;
  ForEachEntity<TSwitch>([](std::shared_ptr<TSwitch>& entry) {
    if (entry->BlockSet == 2) entry->Destroy();
  });
  size_t count = 0;
  const TShelfLayout* table = FixTable(theme, count);
  // The theme's entries are recreated in table order at y 0; LayoutShelf gives them their
  // positions.
  for (size_t i = 0; i < count; ++i) TSwitch::Create(table[i].Id, 2, 0);
  ShelfTheme = theme;
}

// Stacks the entries in ForEachEntity's order, adding each GFXHeight to y. The BASIC set starts
// from the initial 0.
void LayoutShelf() {
  uint16_t y = 0;
  ForEachEntity<TSwitch>([&](std::shared_ptr<TSwitch>& entry) {
    const bool firstOfSet = (entry->BlockSet == 2 && entry->BlockID == 2) ||
                            (entry->BlockSet == 3 && entry->BlockID == 17) ||
                            (entry->BlockSet == 10 && entry->BlockID == 1);
    // y restarts at the first entry of the FIX, GIMMICK and spawn-point sets, so each set counts
    // from its own top only when that entry comes first in the walk.
    if (firstOfSet) y = 0;
    entry->DetermineGFX();
    entry->Y = y;
    y = static_cast<uint16_t>(y + entry->GFXHeight);
  });
}
