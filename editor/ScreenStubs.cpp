// Stand-ins for the screens that are not written yet, so that the program
// runs: the main menu, stage window and options logic, the stage editor's
// logic, the screen drawing, the placement limit and the shelf scrollbar. Each one
// does the least its callers need. Replace a function here when its screen
// is written (and delete it from this file).
#include <cstdint>

#include "Draw.h"
#include "EditorGlobals.h"
#include "EditorScreen.h"
#include "PlacementLimits.h"
#include "ScreenDrawing.h"
#include "Screens.h"
#include "Shelf.h"
#include "StageState.h"

// Stand-in: the main menu has no buttons yet (Escape still quits).
void UpdateMainMenu() {}
// Stand-in: the stage window has no controls yet (Escape still leaves it).
void UpdateStageWindow() {}
// Stand-in: the options screen has no controls yet (Escape still leaves it).
void UpdateOptions() {}

// Stand-in: the editor takes no input yet.
void UpdateEditor() {}
// Stand-in: nothing is ever held yet; drop the tool so Escape goes on working.
void CancelHeldBlock() {
  EditorTool = 0;
}

// Stand-in: the screens draw nothing yet (the canvas shows its clear colour).
void DrawScreen() {}
// The fade overlay: black at alpha ScreenFade / 255 over the whole canvas.
void DrawFadeOverlay() {
  SetColor(0, 0, 0);
  SetAlpha(static_cast<float>(ScreenFade) / 255.0f);
  DrawRect(0, 0, 640, 480);
}

// Stand-in: every stage counts as within the limit.
void ComputeStageLimit() {
  PlacementValid = 1;
}

// Stand-in: the shelf's scrollbar keeps its start values.
void UpdateShelfScrollbar() {}
