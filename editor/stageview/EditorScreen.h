// The stage editor screen's per-tick logic: which tool is active, the block
// held at the mouse and what the clicks on the stage do with it (this file's
// EditorScreen.cpp), and the view and toolbar steps of the same tick
// (EditorControls.cpp).
//
// Stage grid: W = StageLastColumn() and H = StageLastRow(); blocks sit on
// 32-pixel cells at OPos = column + 18 x row, spawn points on 16-pixel half
// cells at OPos = column + 36 x row. The stage pixel (px, py) is drawn at
// StageViewOrigin (265, 243) + (trunc(CameraView) + p) x (ZoomScale + 0.5).
#pragma once

#include <cstdint>

#include "editor/stageview/ViewState.h"  // TOOL_*

// Last column and last row of the block grid of the open stage (9 and 7, 13
// and 10, 17 and 13); a size class above 2 counts as 2.
uint8_t StageLastColumn();
uint8_t StageLastRow();
// The drawn scale, ZoomScale + 0.5.
float StageViewScale();
// The canvas point of the stage pixel (px, py) at the drawn scale s, with the
// drawn camera truncated toward zero.
float StageToCanvasX(float px, float s);
float StageToCanvasY(float py, float s);
// The mouse lies in the part of the screen where clicks act on the stage
// (56 < x < 480 and 85 < y < 395).
bool MouseInStageView();

// The editor tick, once per tick while AppState is 10.
void UpdateEditor();
// Ends holding a block as if it had never been taken: a block picked up from
// the stage returns to its place as it was; one taken from the shelf goes.
// Escape while EditorTool > TOOL_IDLE.
void CancelHeldBlock();
// Cycles the held block's size class S -> M -> L -> S (not GIMMICK 25).
void ResizeHeldBlock();
// Leaves the held block placed where it is and holds an identical new one.
void PlaceCopyOfHeld();
