// A stage file as it lies on disk, through DecryptStageFile.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "stage/StageCipher.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::ScratchFolder() + "/st_input.bin";
  fuzz::WriteFile(path, data, size);
  DataLen = -1;
  StageBuffer plain = DecryptStageFile(path);
  if (plain) {
    fuzz::Check(plain.Length == static_cast<int32_t>(size), "plaintext has the file's length");
    fuzz::Check(DataLen == plain.Length, "DataLen is the plaintext length");
  } else {
    fuzz::Check(size > 0 && size < 16, "only a file of 1 to 15 bytes fails");
  }
  return 0;
}
