// The editor's user settings, kept in Config.dat (ConfigFile.h). The values
// below are the start-up defaults, in effect until LoadConfig runs; they are
// also what a missing or rejected file is replaced with.
#pragma once

#include <cstdint>

// The editor's settings, kept in Config.dat.
struct TSettings {
  uint8_t MasterVolume = 128;    // 0..255, effects and music as a fraction of 255
  uint8_t MusicTrack = 0;        // 0 or 1, which menu music track plays
  uint8_t MusicOn = 1;           // 0 or 1, menu music switched on
  uint8_t BlockLimitMode = 1;    // 1 memory-cost limit, 0 the 252-block limit (a loaded stage over
                                 // the memory limit sets 0)
  uint8_t NoBoundaryLimits = 0;  // 0 or 1, blocks may extend past the stage edges

  // The five settings back at their start-up defaults.
  void Reset() { *this = {}; }
};
extern TSettings Settings;
