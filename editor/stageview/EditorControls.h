// The steps of the editor tick (UpdateEditor, EditorScreen.h, which runs them
// in order) that do not touch the held block: hotkeys, the animation clocks,
// zoom, camera, the shelf set switch, the toolbar with the quicksave and the
// shelf scrollbar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// F1 help, F2 hotkey labels, G grid, P player numbers (no message box open).
void UpdateEditorHotkeys();
// The stage view's animation clocks, every tick.
void UpdateAnimationClocks();
// The zoom buttons, the keypad +/- keys and the wheel left of the shelf, and
// the easing of ZoomScale toward the zoom step.
void UpdateZoom();
// W, A, S, D move the camera target by 10 pixels per tick (not while Ctrl
// and Shift are both down); the target is kept within the stage's limits and
// the drawn camera eases toward it.
void UpdateCamera();
// Tab without a block held: the next shelf set (all, BASIC, FIX, GIMMICK,
// spawn points, all ...).
void CycleShelfSet();
// The fading of the set switcher's animation, every tick.
void DecayShelfSwitch();
// In slide mode 0: back, OK (save), stage options, editor options, F3, F4
// and Ctrl + Shift + S.
void UpdateToolbar();
// In slide mode 0 with nothing held: dragging the shelf thumb and the wheel
// over the shelf, while the entries do not fit.
void UpdateShelfScrollInput();

// Where Ctrl + Shift + S writes the open stage: StagePath when its folder
// exists, else the program's folder with StagePath's file name.
std::string QuickSavePath(std::string_view stagePath);
