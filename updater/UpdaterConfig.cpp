/*
 * Reads and writes Config.dat as a big-endian 32-bit checksum, a big-endian 16-bit version and the
 * raw setting bytes. Any stream exception is logged and counts as a failure.
 */
#include "updater/UpdaterConfig.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "common/ConfigFormat.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Stream.h"
#include "updater/UpdaterGlobals.h"

namespace UpdaterConfig {

// The checksum and the version are the least a file holds; anything shorter
// (an empty file would otherwise pass its own empty checksum) is damaged.
constexpr int32_t kMinSize = 6;

int LoadConfig() {
  try {
    auto file = OpenFileStream(CONFIG_FILE_NAME, FileMode::Read);
    if (!file) return -1;
    const uint32_t stored = static_cast<uint32_t>(file->ReadBE32());
    // Bytes 0..3 stay zero, as in SaveConfig before it pokes the checksum in, so both sides
    // checksum the same image.
    uint8_t image[ConfigMaxSize] = {};  // bytes 0..3: the checksum's own place
    int32_t length = 4;
    bool tooLong = false;
    uint8_t byte;
    while (file->Read(&byte, 1) == 1) {
      // A file with more than ConfigMaxSize - 4 bytes after the checksum is rejected, not
      // truncated.
      if (length == ConfigMaxSize) {
        tooLong = true;
        break;
      }
      image[length++] = byte;
    }
    file->Close();
    if (tooLong || length < kMinSize || ConfigChecksum(image, length) != stored) {
      DebugLog("[CONFIG] Checksum Failed!");
      return -1;
    }
    UpdaterGlobals.CurrentVersion = PeekBE16(image, 4);
    // A 9-byte file gives length 9: the version comes from image[4..5], and there are 3 setting
    // bytes.
    UpdaterGlobals.ConfigByteCount = static_cast<uint8_t>(length - 6);
    std::memcpy(UpdaterGlobals.ConfigBytes, image + 6, UpdaterGlobals.ConfigByteCount);
    return 1;
  } catch (const std::exception& e) {
    DebugLog(std::string("[LoadConfig] ") + e.what());
    return -1;
  }
}

void SaveConfig(uint8_t full) {
  try {
    // After the full package, the old setting bytes are dropped and only the checksum and version
    // are written.
    if (full == 1) UpdaterGlobals.ConfigByteCount = 0;
    const int32_t length = 6 + UpdaterGlobals.ConfigByteCount;
    uint8_t image[6 + sizeof UpdaterGlobals.ConfigBytes] = {};
    PokeBE16(image, UpdaterGlobals.DownloadedVersion, 4);
    std::memcpy(image + 6, UpdaterGlobals.ConfigBytes, UpdaterGlobals.ConfigByteCount);
    PokeBE32(image, ConfigChecksum(image, length), 0);
    if (!WriteFileAtomic(CONFIG_FILE_NAME, image, static_cast<size_t>(length)))
      throw std::runtime_error("ERROR: [SaveConfig()] Can't write File");
  } catch (const std::exception& e) {
    DebugLog(std::string("[SaveConfig] ") + e.what());
  }
}

}  // namespace UpdaterConfig
