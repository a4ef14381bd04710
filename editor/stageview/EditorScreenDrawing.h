// Drawing of the editor screen (AppState 10), called by DrawScreen.
#pragma once

#include <cstdint>

#include "editor/stageview/Shelf.h"      // DrawShelfEntries, DrawShelfSet
#include "editor/stageview/StageView.h"  // DrawEditorBackdrop, DrawStageBlocks

// The whole editor screen around and over the stage view.
void DrawEditorScreen();
// The memory bar of the placement limit, and the stage's name and comment.
void DrawStageInfoBar();
// The column of mouse and key hints that slides in while a block is held.
void DrawToolHints(uint8_t tool);
