// The editor's reader and writer of Config.dat over its five settings
// (Settings.h). The file's layout and checksum are in ConfigFormat.h, which
// the updater shares.
#pragma once

#include "common/ConfigFormat.h"

// Config.dat is the file ConfigFilePath() names (UserFiles.h); it is read
// from ConfigReadPath().
//
// Reads Config.dat into the five settings (Settings.h), rewriting the file
// with SaveConfig when it is missing, under 8 bytes, unreadable, over 20
// bytes, fails its checksum or has a newer version (the settings in effect
// are then kept), and after reading an older version. Always returns 0.
int LoadConfig();

// Clamps Settings.MusicTrack, Settings.MusicOn, Settings.BlockLimitMode and
// Settings.NoBoundaryLimits (above 1 becomes 0) and writes the 11-byte file
// with EDITOR_VERSION. The bytes go to a temporary file in the same folder
// that then replaces Config.dat, so the file is always either the old one or
// the complete new one. A read-only or unwritable Config.dat is left alone.
// A folder of the user's that is to hold the file is created first. Failures
// only reach the debug log.
void SaveConfig();
