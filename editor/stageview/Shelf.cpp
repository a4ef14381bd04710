#include "editor/stageview/Shelf.h"

#include <algorithm>
#include <cmath>

#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/MessageBox.h"
#include "editor/ui/Widgets.h"
#include "platform/gui/Draw.h"
#include "stage/BlockCatalogue.h"
#include "stage/BlockGraphics.h"
#include "stage/StageState.h"

TShelfState ShelfView;

namespace {

// An entry the catalogue does not list: on the FIX shelf centred with a
// 2 x 2 hover box, on the others the plain place.
constexpr TShelfPlace kUnlistedFixPlace{.OFlags = 1, .RedRight = 1, .RedBottom = 1};
constexpr TShelfPlace kUnlistedPlace{};

// The catalogue row of a shelf entry in the stage's theme, or null.
const TBlockRow* RowOf(const TSwitch& entry) {
  return FindBlockRow(entry.BlockSet, entry.BlockID, Stage.StageTheme);
}

// Creates an entry for every row of a table, in their shelf order.
void CreateEntries(const TCatalogueTable& table, uint8_t set) {
  for (uint8_t order = 0; order < table.Rows; ++order)
    for (const TBlockRow& row : table)
      if (row.Shelf.Order == order) TSwitch::Create(row.BlockID, set, 0);
}

// The first entry of the FIX and GIMMICK sets and spawn point 1 start their
// set's rows at the top again (the BASIC entries open the list).
bool OpensItsSet(const TSwitch& entry) {
  if (entry.BlockSet == BLOCKSET_SPAWN) return entry.BlockID == 1;
  if (entry.BlockSet != BLOCKSET_FIX && entry.BlockSet != BLOCKSET_GIMMICK) return false;
  const TBlockRow* row = RowOf(entry);
  return row && row->Shelf.Order == 0;
}

// The image the entry shows: Graphic[OSize], or the last image when the
// array has fewer (a single-picture series and the placeholder have one).
size_t ShownIndex(const TSwitch& entry) {
  if (!entry.Graphic || entry.Graphic->empty()) return 0;
  return std::min<size_t>(entry.OSize, entry.Graphic->size() - 1);
}
const TImage* ShownImage(const TSwitch& entry) {
  if (!entry.Graphic || entry.Graphic->empty()) return nullptr;
  return (*entry.Graphic)[ShownIndex(entry)].get();
}

}  // namespace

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

uint16_t TSwitch::GetX() const {
  uint16_t x = static_cast<uint16_t>(X + 500);
  if (OFlags == 1) x = static_cast<uint16_t>(x + (74 - static_cast<int>(GFXWidth)) / 2);
  return x;
}

uint16_t TSwitch::GetY(uint16_t base) const {
  return static_cast<uint16_t>(base + Y + 80);
}

void TSwitch::DetermineGFX() {
  uint16_t h = 0;
  if (BlockSet < BLOCKSET_SPAWN) Graphic = GetBlockGraphic(BlockID, BlockSet, Flipped);

  if (BlockSet >= BLOCKSET_SPAWN) {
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
    Graphic = std::make_shared<const std::vector<ImageRef>>();
  } else {
    const TBlockRow* row = RowOf(*this);
    const TShelfPlace& place = row                        ? row->Shelf
                               : BlockSet == BLOCKSET_FIX ? kUnlistedFixPlace
                                                          : kUnlistedPlace;
    X = place.X;
    NewLine = place.NewLine;
    OFlags = place.OFlags;
    GFXPosX = place.PosX;
    GFXPosY = place.PosY;
    RedRight = place.RedRight;
    RedBottom = place.RedBottom;
    OSize = place.OSize;
    // A gimmick with a shelf picture of its own (the two platforms) shows it;
    // those pictures go by GIMMICK row.
    if (BlockSet == BLOCKSET_GIMMICK && place.Picture.Name)
      Graphic = EditorImg.GimmickShelfImages[row - GimmickRows];
  }

  if (Graphic && Graphic == BlockImages.UnknownBlockImage) OSize = 0;
  auto shown = [&]() -> const TImage* {
    if (!Graphic || Graphic->empty()) return nullptr;
    const size_t i = std::min<size_t>(OSize, Graphic->size() - 1);
    return (*Graphic)[i].get();
  };
  if (BlockSet < BLOCKSET_SPAWN) {
    const TImage* image = shown();
    GFXWidth = static_cast<uint16_t>(image ? image->Width : 0);
  }
  if (GFXWidth > 64) GFXWidth = 64;
  if (BlockSet < BLOCKSET_SPAWN) {
    const TImage* image = shown();
    h = static_cast<uint16_t>(image ? image->Height : 0);
  }
  h = std::clamp<uint16_t>(h, 32, 64);
  if (OFlags == 10) h = 32;
  GFXHeight = static_cast<uint16_t>((h + 4) * NewLine);
}

void SetShelfTheme(uint8_t theme) {
  if (theme == ShelfView.ShelfTheme) return;
  ForEachEntity<TSwitch>([](std::shared_ptr<TSwitch>& entry) {
    if (entry->BlockSet == BLOCKSET_FIX) entry->Destroy();
  });
  CreateEntries(FixTable(theme), BLOCKSET_FIX);
  ShelfView.ShelfTheme = theme;
}

void LayoutShelf() {
  uint16_t y = 0;
  ForEachEntity<TSwitch>([&](std::shared_ptr<TSwitch>& entry) {
    if (OpensItsSet(*entry)) y = 0;
    entry->DetermineGFX();
    entry->Y = y;
    y = static_cast<uint16_t>(y + entry->GFXHeight);
  });
}

void CreateShelfEntries() {
  // The BASIC and GIMMICK rows are the same in every theme.
  CreateEntries(*CatalogueTable(BLOCKSET_BASIC, THEME_NATURE), BLOCKSET_BASIC);
  CreateEntries(*CatalogueTable(BLOCKSET_GIMMICK, THEME_NATURE), BLOCKSET_GIMMICK);
  SetShelfTheme(THEME_FACTORY);
  LayoutShelf();
  for (uint8_t id : {1, 2, 3, 4}) TSwitch::Create(id, BLOCKSET_SPAWN, 0);
}

void UpdateShelfScrollbar() {
  constexpr uint16_t kVisible = 395;  // height of the shelf's visible part
  constexpr uint16_t kTrack = 332;    // length of the thumb's track
  if (ShelfView.ShelfContentHeight <= kVisible) {
    ShelfView.ShelfScrollRatio = 1.0f;
    ShelfView.ShelfThumbLength = kTrack;
    ShelfView.ShelfScrollY = 0;
  } else {
    const int32_t overflow = ShelfView.ShelfContentHeight - kVisible;
    ShelfView.ShelfScrollRatio =
        static_cast<float>(ShelfView.ShelfContentHeight) / static_cast<float>(kVisible);
    ShelfView.ShelfThumbLength =
        static_cast<uint16_t>(std::trunc(332.0f * (1.0f / ShelfView.ShelfScrollRatio)));
    // The offset follows the thumb before the thumb is clamped, so a thumb
    // pushed past the end shows the end at once. A thumb that went below 0
    // (wrapped to a large value) gives an offset above 3000, which means 0.
    const double scroll = std::trunc(static_cast<double>(ShelfView.ShelfThumbY) /
                                     static_cast<double>(kTrack - ShelfView.ShelfThumbLength) *
                                     static_cast<double>(overflow));
    if (scroll > 3000.0)
      ShelfView.ShelfScrollY = 0;
    else
      ShelfView.ShelfScrollY = static_cast<uint16_t>(std::min<double>(scroll, overflow));
  }
  if (ShelfView.ShelfThumbY > 3000) ShelfView.ShelfThumbY = 0;
  if (ShelfView.ShelfThumbY > kTrack - ShelfView.ShelfThumbLength)
    ShelfView.ShelfThumbY = static_cast<uint16_t>(kTrack - ShelfView.ShelfThumbLength);
}

void DrawShelfItemImage(const TSwitch& entry, uint16_t x, int32_t y) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  if (entry.BlockSet == BLOCKSET_SPAWN) {
    DrawImage(EditorImg.SpawnPointMenuImage, fx, fy, entry.BlockID - 1);
    return;
  }
  if (entry.BlockSet != BLOCKSET_BASIC && entry.BlockSet != BLOCKSET_FIX &&
      entry.BlockSet != BLOCKSET_GIMMICK)
    return;
  const TImage* image = ShownImage(entry);
  if (!image) return;
  const ImageRef& ref = (*entry.Graphic)[ShownIndex(entry)];
  // A few pictures are squeezed into the shelf's cells.
  const TBlockRow* row = RowOf(entry);
  const float w = row ? row->Shelf.Squeeze.Width : 0;
  const float h = row ? row->Shelf.Squeeze.Height : 0;
  if (w > 0 && image->Width > 0 && image->Height > 0) {
    // The picture is squeezed with its handle offset kept in image pixels:
    // the centred GIMMICK_03, drawn at its handle (54, 54), fills the 64 x 64
    // box from the entry's corner. The drawing layer scales about the handle,
    // so the point moves by the part of the handle offset the scale removes.
    const float sx = w / static_cast<float>(image->Width);
    const float sy = h / static_cast<float>(image->Height);
    SetScale(sx, sy);
    DrawImage(ref, fx - image->HandleX * (1.0f - sx), fy - image->HandleY * (1.0f - sy), 0);
    SetScale(1, 1);
  } else {
    DrawImage(ref, fx, fy, 0);
  }
}

uint16_t DrawShelfSet(uint8_t set, uint16_t base, uint8_t titled) {
  const int32_t t = Fade.ScreenIntroTimer;
  int32_t s = ShelfView.ShelfScrollY;
  if (titled == 1) {
    int frame = set;
    if (set >= BLOCKSET_FIX) frame -= 1;
    if (frame >= 8) frame = 3;
    // The gimmicks' title sits lower in every theme but FACTORY.
    if (set == BLOCKSET_GIMMICK && Stage.StageTheme != THEME_FACTORY)
      base = static_cast<uint16_t>(base + 32);
    DrawImage(EditorImg.MiscPickerTitleImage, static_cast<float>(499 + t),
              static_cast<float>(base + 80 - 28 - s), frame);
  } else {
    s += 25;  // no title: the entries move up by the space it would take
  }

  uint16_t last = 0;
  ForEachEntity<TSwitch>([&](std::shared_ptr<TSwitch>& entry) {
    if (entry->BlockSet != set) return;
    const int32_t x = entry->GetX() + t;
    const uint16_t y = entry->GetY(base);
    last = y;
    const int32_t top = y - s;
    if (top <= -32 || top >= 442) return;  // scrolled out of sight

    const uint16_t boxW = static_cast<uint16_t>((entry->RedRight + 1) * 32);
    const uint16_t boxH = static_cast<uint16_t>((entry->RedBottom + 1) * 32);
    if (Fade.ScreenIntroMode == SLIDE_IN_PLACE && MouseInRect(x, top, boxW, boxH, 1.0f, 0))
      ShelfView.HoveredShelfItem = entry;

    SetColor(0, 0, 0);
    SetAlpha(0.4f);
    DrawShelfItemImage(*entry, static_cast<uint16_t>(x + entry->GFXPosX + 2),
                       top + entry->GFXPosY + 2);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    DrawShelfItemImage(*entry, static_cast<uint16_t>(x + entry->GFXPosX), top + entry->GFXPosY);

    if (entry == ShelfView.HoveredShelfItem) {
      SetColor(100, 100, 200);
      SetPulseColor(PulseStyle::ShelfEntry, 0.0f, 0.0f);
      SetAlpha(0.5f);
      DrawRect(static_cast<float>(x), static_cast<float>(top), static_cast<float>(boxW + 2),
               static_cast<float>(boxH + 2));
      SetColor(255, 255, 255);
      SetAlpha(1.0f);
    }
  });
  return last;
}

void DrawShelfEntries() {
  uint16_t end = 0;
  switch (ShelfView.ShelfSetFilter) {
    case 0:
      end = DrawShelfSet(BLOCKSET_BASIC, 0, 1);
      end = DrawShelfSet(BLOCKSET_FIX, end, 1);
      end = DrawShelfSet(BLOCKSET_GIMMICK, end, 1);
      end = DrawShelfSet(BLOCKSET_SPAWN, end, 1);
      break;
    case 1:
      end = DrawShelfSet(BLOCKSET_BASIC, 0, 0);
      break;
    case 2:
      end = DrawShelfSet(BLOCKSET_FIX, 0, 0);
      break;
    case 3:
      end = DrawShelfSet(BLOCKSET_GIMMICK, 0, 0);
      break;
    case 4:
      end = DrawShelfSet(BLOCKSET_SPAWN, 0, 0);
      break;
    default:
      break;  // no set shown: nothing to scroll
  }
  ShelfView.ShelfContentHeight = end;
  UpdateShelfScrollbar();
}
