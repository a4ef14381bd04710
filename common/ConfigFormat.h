// Config.dat, the settings file of the editor, read and rewritten by the
// updater as well. It lives in the working directory.
//
// Layout (big-endian):
//   0  4  checksum: CRC-32 of the whole file image, computed with
//         ConfigCrcPlaceholder in bytes 0..3
//   4  2  version (the editor writes EDITOR_VERSION)
//   6  1  MasterVolume     7  1  MusicTrack      8  1  MusicOn
//   9  1  BlockLimitMode  10  1  NoBoundaryLimits
// The editor writes exactly these 11 bytes. In general the file is the
// checksum, the version and setting bytes up to its end; the checksum covers
// every byte, whatever the length. No reader accepts more than 20 bytes.
//
// Only the format lives here; the editor's reader and writer over its
// settings are in editor/ConfigFile.h, the updater's in UpdaterConfig.h.
#pragma once

#include <cstdint>

#include "common/BigEndian.h"
#include "common/Crc32.h"

inline constexpr char CONFIG_FILE_NAME[] = "Config.dat";
// The project's version, major * 100 + minor (8.3 is 803), set by the build.
inline constexpr uint16_t EDITOR_VERSION = KELVANE_VERSION_NUMBER;
inline constexpr uint8_t ConfigCrcPlaceholder[4] = {0x4B, 0x56, 0x43, 0x46};  // "KVCF"

inline constexpr int32_t ConfigFileSize = 11;  // what the editor writes
inline constexpr int32_t ConfigMinSize = 8;    // the editor rejects smaller files
inline constexpr int32_t ConfigMaxSize = 20;   // the largest file either program accepts

// The checksum of a file image of `length` bytes: Crc32 of the image with
// ConfigCrcPlaceholder in place of bytes 0..3 (the image is not changed).
uint32_t ConfigChecksum(const uint8_t* image, int32_t length);
