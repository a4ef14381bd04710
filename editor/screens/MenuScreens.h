// The per-tick logic of the main menu, the stage window and the options
// screen; UpdateState runs the one of the current screen once per tick.
#pragma once

void UpdateMainMenu();
void UpdateStageWindow();
void UpdateOptions();
