// The steps of the editor tick (UpdateEditor, EditorScreen.h, which runs them
// in order) that do not touch the held block: hotkeys, the animation clocks,
// zoom, camera, the shelf set switch, the toolbar with the quicksave and the
// shelf scrollbar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TBlock;

// A message box is open (the screens' hit tests fail meanwhile).
bool MessageBoxOpen();
// A spawn point: a block of the spawn set, or one marked as spawn.
bool IsSpawnPoint(const TBlock& block);
// True when the stage has at least four spawn points; otherwise opens
// MSG_NOTENOUGHSPAWNS and gives false. Run before every save.
bool CheckSpawnPoints();

// The slide timer of the editor's panels (and the main menu's): mode 1 counts
// ScreenIntroTimer down by `step` to 0 and then rests in mode 0 (ending the
// editor's opening slide, EDITOR_SHOWN); mode 2 counts it up by `step` until
// `limit` and then rests in mode 10. The editor runs it with (60, 300).
void AnimateScreenIntro(uint16_t step, uint16_t limit);

// The hover rule of the editor's buttons: true when the mouse is in the
// button's rectangle (x..x + w / divisor, y..y + h / divisor), no message box
// is open and no slider or thumb is dragged (HoverId < 101). A new hover plays
// the hover effect and restarts the given pulse counter; then HoverId becomes id.
enum class TPulseReset : uint8_t { Phase, Angle };  // PulsePhase or PulseAngle
bool EditorButtonHovered(uint8_t id, int32_t x, int32_t y, uint16_t w, uint16_t h, float divisor,
                         uint8_t hoverEffect, TPulseReset pulse);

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

// Where Ctrl + Shift + S writes the open stage: Stage.StagePath when its folder
// exists, else the program's folder with StagePath's file name.
std::string QuickSavePath(std::string_view stagePath);

// Saves the stage to `path` (SaveStage writes it under its "st_" name). When
// that file exists and is not `known` (a file-system path: a file whose
// replacement was confirmed already, or the stage's own file), the user is
// asked first with MSG_REPLACESTAGE and the path waits in App.PendingSavePath
// for the answer: YES saves (ConfirmMessageYes, app/FrameLoop.h), NO writes
// nothing. A name the saver refuses is left to the saver's own message.
void SaveStageAskingFirst(const std::string& path, const std::string& known);
