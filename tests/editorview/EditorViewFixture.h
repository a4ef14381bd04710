// The stage editor driven tick by tick through the event hook, on a headless
// window, with the real embedded pictures (so block and shelf sizes are the
// shipped ones). Each test starts on the editor screen of an empty small
// NATURE stage with its four spawn points, the opening slide finished.
#pragma once

#include <memory>

#include "HookFixture.h"
#include "stage/Entities.h"

class EditorViewTest : public HookTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  // One tick, then the part of the frame that takes the census and finds the
  // hovered shelf entry: the stage view and the shelf entries, as the editor
  // screen draws them.
  void Step();
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void DrawView();

  // Canvas point of the centre of stage cell (col, row) at the current zoom
  // and camera; for a held block, the point at which its anchor lands there.
  float CellX(const TBlock& held, int col) const;
  float CellY(const TBlock& held, int row) const;
  void PointAtCell(const TBlock& held, int col, int row);
  // The centre of a placed block's anchor cell.
  void PointAtBlock(const TBlock& block);

  void LeftClick() { Click(); }
  void RightClick() {
    Send(EVENT_MOUSEDOWN, MOUSE_RIGHT);
    Send(EVENT_MOUSEUP, MOUSE_RIGHT);
  }
  void Press(int code) { Send(EVENT_KEYDOWN, code); }
  void Release(int code) { Send(EVENT_KEYUP, code); }

  // A placed block made as the loader makes one, and a spawn point.
  std::shared_ptr<TBlock> PlaceBlock(uint8_t col, uint8_t row, uint8_t id, uint8_t set,
                                     uint8_t osize = 0, uint8_t flipped = 0);
  std::shared_ptr<TBlock> PlaceSpawn(uint8_t col, uint8_t row, uint8_t number);
  // The shelf entry of a set and identifier.
  std::shared_ptr<class TSwitch> ShelfEntry(uint8_t set, uint8_t id) const;
  // Moves the mouse over a shelf entry as the shelf shows it now and takes a
  // frame, so that the next tick sees it hovered.
  void HoverShelfEntry(uint8_t set, uint8_t id);

  // Counts of the entity list.
  int BlockCount() const;  // blocks other than spawn points
  int SpawnCount(uint8_t number = 0) const;
};
