#include "editor/config/Settings.h"

uint8_t MasterVolume = 128;
uint8_t MusicTrack = 0;
uint8_t MusicOn = 1;
uint8_t NoBoundaryLimits = 0;
