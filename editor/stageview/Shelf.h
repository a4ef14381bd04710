// The block shelf of the editor screen: one TSwitch entry per block or spawn
// point on offer, each a member of EntityList with its own small layout
// (position in the 74-pixel column, row height, hover box).
#pragma once

#include <cstdint>
#include <memory>

#include "stage/Entities.h"

class TSwitch final : public TEntity {
 public:
  explicit TSwitch(TEntityKey key) : TEntity(key) {}

  // A new entry (a member of EntityList) for the block `id` of `set` at the
  // layout position y, with its image and layout derived.
  static std::shared_ptr<TSwitch> Create(uint8_t id, uint8_t set, uint16_t y);

  // Left edge on the canvas: X + 500, centred in the column when OFlags is 1
  // (16-bit arithmetic: X 65520 counts as -16).
  uint16_t GetX() const;
  // Top edge for the y where the entry's set begins.
  uint16_t GetY(uint16_t base) const;
  // Chooses the image and the layout for BlockSet, BlockID and Stage.StageTheme.
  virtual void DetermineGFX();

  uint8_t NewLine = 0;  // 1: the entry closes its row
  uint8_t OFlags = 0;   // 1: centred in the column; 10: a row 32 pixels high
};

// The shelf's set filter and scrolling: a stage opened in the editor starts
// them afresh (TShelfState::ResetScroll).
struct TShelfScrollState {
  uint16_t ShelfContentHeight = 0;
  float ShelfScrollRatio = 0.0f;
  uint16_t ShelfThumbLength = 332;
  uint16_t ShelfScrollY = 0;
  uint8_t ShelfSetFilter = 0;  // 0 all sets, 1 set 0, 2 set 2, 3 set 3, 4 spawn points
  uint8_t ShelfSetFilterPrev = 0;
  uint16_t ShelfThumbY = 0;
  int32_t ShelfThumbGrab = 0;   // mouse offset while the thumb is dragged
  uint8_t ShelfSwitchAnim = 0;  // 180 after a set switch, -30 per tick
};

// Shelf state.
struct TShelfState : TShelfScrollState {
  uint8_t ShelfTheme = 255;  // theme whose FIX entries exist; 255: none yet
  uint8_t ShelfThumbDragging = 0;
  std::shared_ptr<TSwitch> HoveredShelfItem;  // the entry under the mouse in the last frame

  void ResetScroll() { static_cast<TShelfScrollState&>(*this) = {}; }
  void Reset() { *this = {}; }
};
extern TShelfState ShelfView;

// The shelf entries of start-up, in the order the shelf lays them out: the
// BASIC and GIMMICK entries, the FIX entries of FACTORY, the layout, then the
// four spawn points.
void CreateShelfEntries();
// Rebuilds the FIX entries (set 2) for a theme (1 FACTORY, 2 REMAINS, any
// other NATURE) at the end of EntityList; nothing when the theme is ShelfTheme.
void SetShelfTheme(uint8_t theme);
// Re-derives every entry and lays the entries of each set out in rows.
void LayoutShelf();

// The scrollbar from ShelfContentHeight and ShelfThumbY (both kept in range):
// ShelfScrollRatio, ShelfThumbLength on the 332-pixel track and ShelfScrollY,
// the scroll offset of the entries in the 395 pixels the shelf shows. Runs
// with every frame, right after the entries are drawn.
void UpdateShelfScrollbar();
// Draws the entries of one set from `base` (with its title when `titled` is
// 1, else moved up by the title's room) and finds the entry under the mouse
// (HoveredShelfItem) while the screen is not sliding. Returns the y of the
// set's last entry, where the next set begins (0 when the set has none).
uint16_t DrawShelfSet(uint8_t set, uint16_t base, uint8_t titled);
// The entries of the sets ShelfSetFilter shows (all four, titled and stacked
// set after set, or one without its title) in the caller's clipping, then
// ShelfContentHeight and the scrollbar (UpdateShelfScrollbar).
void DrawShelfEntries();
// One entry's picture with its top-left corner (or handle) at (x, y).
void DrawShelfItemImage(const TSwitch& entry, uint16_t x, int32_t y);
