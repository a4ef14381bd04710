// The state of the editor screen's view: the camera and zoom of the stage
// view, the tool, the view switches and the placement census.
#pragma once

#include <cstdint>

// --- Stage view: camera and zoom ---------------------------------------------
struct TCameraState {
  uint16_t StageViewOriginX = 265, StageViewOriginY = 243;  // canvas point of the stage view
  uint8_t ZoomIndex = 0;                                    // 0..2; drawn scale 0.5, 0.75, 1.0
  float ZoomScale = 0.0f;                                   // eased toward ZoomIndex x 0.25
  int32_t CameraX = 0, CameraY = 0;                         // camera target in stage pixels
  float CameraViewX = 0.0f, CameraViewY = 0.0f;             // drawn camera, eased toward the target

  void Reset() { *this = {}; }
};
extern TCameraState Camera;

// The values of EditorTool.
enum : uint8_t {
  TOOL_IDLE = 0,
  TOOL_PLACE = 1,        // a block held for one drop
  TOOL_CONSECUTIVE = 2,  // a block held for consecutive drops
  TOOL_SPAWN = 10,       // a spawn point held
};

// --- Editor screen: tool, view switches and the placement census -------------
struct TEditorViewState {
  uint8_t EditorTool = TOOL_IDLE;  // TOOL_*
  uint8_t EdgeFlags = 0;           // held block: 8 right, 4 bottom, 2 left, 1 top still free
  uint8_t ShowHotkeys = 0;         // F2: hotkey labels shown
  uint8_t ShowGrid = 1;            // 1: the grid lines are drawn
  uint8_t ShowPlayerNumbers = 1;   // 1: the spawn points show their numbers
  int32_t StageMemoryUsed = 0;     // cost (or, in the 252-block mode, count) of the placed blocks
  uint16_t HeldBlockCost = 0;      // what the held block would add
  uint8_t PlacedBlockCount = 0;    // blocks the last frame drew inside the stage (not held)

  void Reset() { *this = {}; }
};
extern TEditorViewState EditorView;
