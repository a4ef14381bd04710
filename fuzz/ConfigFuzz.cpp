// Config.dat as the editor and the updater read it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "updater/UpdaterConfig.h"
#include "updater/UpdaterGlobals.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Both readers take Config.dat from the working directory.
  if (chdir(fuzz::ScratchFolder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  fuzz::WriteFile(CONFIG_FILE_NAME, data, size);
  LoadConfig();
  for (uint8_t flag :
       {Settings.MusicTrack, Settings.MusicOn, Settings.BlockLimitMode, Settings.NoBoundaryLimits})
    fuzz::Check(flag <= 1, "flags read as 0 or 1");

  // The file is written again so the updater reads the input's own bytes, whatever the editor's
  // load left behind.
  fuzz::WriteFile(CONFIG_FILE_NAME, data, size);
  // Cleared so that a count left by the previous input cannot satisfy the check below.
  UpdaterGlobals.ConfigByteCount = 0;
  if (UpdaterConfig::LoadConfig() == 1) {
    // An accepted file is six leading bytes and then setting bytes: a 10-byte input must give a
    // count of 4.
    fuzz::Check(size >= 6 && size <= static_cast<size_t>(ConfigMaxSize), "length accepted");
    fuzz::Check(UpdaterGlobals.ConfigByteCount == size - 6, "setting bytes behind the version");
  }
  return 0;
}
