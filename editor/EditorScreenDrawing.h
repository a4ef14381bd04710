// Drawing of the editor screen (AppState 10), called by DrawScreen.
#pragma once

#include <cstdint>

// The whole editor screen around and over the stage view.
void DrawEditorScreen();
// The memory bar of the placement limit, and the stage's name and comment.
void DrawStageInfoBar();
// The column of mouse and key hints that slides in while a block is held.
void DrawToolHints(uint8_t tool);

// --- STAND-INS: the stage view drawing and the shelf drawing are built with
// the editor view; these declarations and the stand-in definitions in
// EditorScreenDrawing.cpp go when theirs land.
void DrawEditorBackdrop();  // the stage's backdrop, grid and boundary
void DrawStageBlocks();     // the placed blocks, the spawn points and the held block
// Draws the shelf entries of block set `set` from y `base` (with its title
// when `titled` is 1); returns the y where the next set begins.
uint16_t DrawShelfSet(uint8_t set, uint16_t base, uint8_t titled);
// The editor state read here that the editor view owns.
extern uint8_t ShowHotkeys;      // F2: hotkey labels shown
extern int32_t StageMemoryUsed;  // cost (or count) of the placed blocks
extern uint16_t HeldBlockCost;   // what the held block would add
