// The updater's own reader and writer of Config.dat (the format is the
// editor's, ConfigFormat.h). The updater reads the installed version and
// keeps the setting bytes behind it raw, whatever their number and values; it
// writes the file only after it has installed a package.
#pragma once

#include <cstdint>

namespace UpdaterConfig {

// 1 when Config.dat was read and its checksum holds (CurrentVersion,
// ConfigBytes and ConfigByteCount are then set), else -1. The file is never
// rewritten here.
int LoadConfig();

// Writes the checksum, DownloadedVersion and the setting bytes that were read
// (none after the full package, `full` 1). Failures reach the debug log only.
void SaveConfig(uint8_t full);

}  // namespace UpdaterConfig
