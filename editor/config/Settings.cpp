#include "editor/config/Settings.h"

uint8_t MasterVolume = 128;
uint8_t MusicTrack = 0;
uint8_t MusicOn = 1;
uint8_t NoBoundaryLimits = 0;

void ResetSettings() {
  MasterVolume = 128;
  MusicTrack = 0;
  MusicOn = 1;
  NoBoundaryLimits = 0;
}
