// Stand-ins for the screens that are not written yet, so that the program
// runs: the stage editor's logic, the placement limit and the shelf scrollbar. Each one
// does the least its callers need. Replace a function here when its screen
// is written (and delete it from this file).
#include <cstdint>

#include "EditorGlobals.h"
#include "EditorScreen.h"
#include "PlacementLimits.h"
#include "Shelf.h"
#include "StageState.h"

// Stand-in: the editor takes no input yet.
void UpdateEditor() {}
// Stand-in: nothing is ever held yet; drop the tool so Escape goes on working.
void CancelHeldBlock() {
  EditorTool = 0;
}

// Stand-in: every stage counts as within the limit.
void ComputeStageLimit() {
  PlacementValid = 1;
}

// Stand-in: the shelf's scrollbar keeps its start values.
void UpdateShelfScrollbar() {}
