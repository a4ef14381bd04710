#include "editor/config/Settings.h"

TSettings Settings;

uint8_t& MasterVolume = Settings.MasterVolume;
uint8_t& MusicTrack = Settings.MusicTrack;
uint8_t& MusicOn = Settings.MusicOn;
uint8_t& NoBoundaryLimits = Settings.NoBoundaryLimits;
