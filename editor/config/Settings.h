// The editor's user settings, kept in Config.dat (ConfigFile.h). The values
// below are the start-up defaults, in effect until LoadConfig runs; they are
// also what a missing or rejected file is replaced with.
#pragma once

#include <cstdint>

#include "stage/StageState.h"  // BlockLimitMode (1), the fifth setting

extern uint8_t MasterVolume;      // 0..255, effects and music as a fraction of 255 (128)
extern uint8_t MusicTrack;        // 0 or 1, which menu music track plays (0)
extern uint8_t MusicOn;           // 0 or 1, menu music switched on (1)
extern uint8_t NoBoundaryLimits;  // 0 or 1, blocks may extend past the stage edges (0)

// The four settings above back at their start-up defaults.
void ResetSettings();
