// The stage editor screen's per-tick logic.
#pragma once

// The editor tick, once per tick while AppState is 10.
void UpdateEditor();
// Ends holding a block as if it had never been taken (Escape while EditorTool > 0).
void CancelHeldBlock();
