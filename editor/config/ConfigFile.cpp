#include "editor/config/ConfigFile.h"

#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "editor/config/Settings.h"
#include "editor/config/UserFiles.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Stream.h"

namespace {

// Settings that are flags: anything above 1 becomes 0.
void ClampFlags() {
  for (uint8_t* flag : {&Settings.MusicTrack, &Settings.MusicOn, &Settings.BlockLimitMode,
                        &Settings.NoBoundaryLimits})
    if (*flag > 1) *flag = 0;
}

bool Writable(const char* path) {
  // A file of that name that cannot be opened for writing (read-only, or not a
  // plain file) is never replaced.
  const int type = FileType(path);
  if (type == 0) return true;
  return type == 1 && OpenFileStream(path, FileMode::ReadWrite) != nullptr;
}

}  // namespace

void SaveConfig() {
  static const char* const kCantWrite = "ERROR: [SaveConfig()] Can't write File";
  try {
    const std::string& path = ConfigFilePath();
    if (!PrepareFolderOf(path) || !Writable(path.c_str())) throw std::runtime_error(kCantWrite);
    ClampFlags();
    uint8_t image[ConfigFileSize] = {};
    PokeBE16(image, EDITOR_VERSION, 4);
    image[6] = Settings.MasterVolume;
    image[7] = Settings.MusicTrack;
    image[8] = Settings.MusicOn;
    image[9] = Settings.BlockLimitMode;
    image[10] = Settings.NoBoundaryLimits;
    PokeBE32(image, ConfigChecksum(image, ConfigFileSize), 0);
    if (!WriteFileAtomic(path, image, sizeof image)) throw std::runtime_error(kCantWrite);
  } catch (const std::exception& e) {
    DebugLog(std::string("[SaveConfig] ") + e.what());
  }
}

int LoadConfig() {
  auto rejected = [](const char* diagnostic) {
    if (diagnostic) DebugLog(diagnostic);
    SaveConfig();
    return 0;
  };
  static const char* const kTooSmall = "[LOAD CONFIG] File too small, creating new config.";
  static const char* const kChecksum = "[CONFIG] Checksum Failed!";

  // Where the user's own file is still missing, the one beside the program
  // is read; SaveConfig always writes the user's.
  const std::string path = ConfigReadPath();
  const int64_t size = FileSize(path);
  if (size < ConfigMinSize) return rejected(kTooSmall);
  // Larger files are rejected before anything is read into the image.
  if (size > ConfigMaxSize) return rejected(kChecksum);

  try {
    auto file = OpenFileStream(path, FileMode::Read);
    if (!file) return rejected(nullptr);
    uint8_t image[ConfigMaxSize] = {};
    const size_t length = file->Read(image, sizeof image);
    const bool longer = !file->Eof();  // grown since its size was taken
    file->Close();
    if (length < static_cast<size_t>(ConfigMinSize)) return rejected(kTooSmall);

    const uint32_t stored = static_cast<uint32_t>(PeekBE32(image, 0));
    if (longer || ConfigChecksum(image, static_cast<int32_t>(length)) != stored)
      return rejected(kChecksum);

    const uint16_t version = PeekBE16(image, 4);
    if (version > EDITOR_VERSION)
      return rejected("[CONFIG] Newer Config Version! Overwrite Current Config...");

    // Bytes past the end of a shorter file read as 0.
    Settings.MasterVolume = image[6];
    Settings.MusicTrack = image[7];
    Settings.MusicOn = image[8];
    Settings.BlockLimitMode = image[9];
    Settings.NoBoundaryLimits = image[10];
    ClampFlags();

    if (version < EDITOR_VERSION) {
      DebugLog("[CONFIG] Old Version - Saving New Config...");
      SaveConfig();
    }
  } catch (const std::exception& e) {
    DebugLog(std::string("[LoadConfig] ") + e.what());
  }
  return 0;
}
