// The stage loader behind valid encryption and checksum: the input is the
// decrypted image; the checksum is written into it and it is encrypted into
// a stage file, which LoadStage then reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "GameMusicIds.h"
#include "platform/core/EmbeddedFiles.h"
#include "stage/Entities.h"
#include "stage/PreviewImage.h"
#include "stage/StageChecksum.h"
#include "stage/StageCipher.h"
#include "stage/StageLoad.h"
#include "stage/StageState.h"

namespace {

std::vector<uint8_t> g_musicTable;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  for (uint16_t v : GameMusicIds()) {
    g_musicTable.push_back(static_cast<uint8_t>(v));
    g_musicTable.push_back(static_cast<uint8_t>(v >> 8));
  }
  RegisterEmbeddedFile("Data\\MusicID.dat", g_musicTable.data(),
                       static_cast<uint32_t>(g_musicTable.size()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (8u << 20)) return 0;
  // Whole cipher blocks of at least a header.
  std::vector<uint8_t> image(data, data + size);
  image.resize(std::max<size_t>(32, (size + 15) / 16 * 16), 0);
  const int64_t stored = static_cast<uint32_t>(PeekBE32(image.data(), 28));
  const int32_t covered = static_cast<int32_t>(std::min<int64_t>(stored + 32, image.size()));
  const uint32_t sum = StageChecksum(image.data(), covered);
  PokeBE32(image.data(), sum, 16);
  EncryptLen = static_cast<int32_t>(image.size());
  StageBuffer cipher = EncryptStageData(image.data());
  fuzz::Check(static_cast<bool>(cipher), "whole blocks encrypt");
  const std::string path = fuzz::ScratchFolder() + "/st_load.bin";
  fuzz::WriteFile(path, cipher.get(), image.size());

  Stage.PreviewImage.reset();
  LoadStage(path);
  if (Stage.PreviewImage && !Stage.PreviewImage->Frames.empty()) {
    const TPicture& p = Stage.PreviewImage->Frames[0];
    fuzz::Check(p.Width <= PREVIEW_MAX_WIDTH && p.Height <= PREVIEW_MAX_HEIGHT,
                "preview within the imported size");
  }
  ResetEntities();
  Stage.PreviewImage.reset();
  EditorBackgroundImage.reset();
  return 0;
}
