// A decrypted stage image through DecompressStageData.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "stage/StageChecksum.h"
#include "stage/StageDecompress.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) return 0;
  // A buffer of exactly the input's size, so that any read past it is seen.
  auto input = std::make_unique<uint8_t[]>(size ? size : 1);
  if (size) std::memcpy(input.get(), data, size);
  DataLen = static_cast<int32_t>(size);
  int32_t capacity = -1;
  StageBuffer out = DecompressStageData(input.get(), &capacity);
  if (!out) {
    fuzz::Check(out.Error == 50, "failure is error 50");
    fuzz::Check(DataLen == static_cast<int32_t>(size), "failure keeps DataLen");
    return 0;
  }
  const int64_t total = static_cast<uint32_t>(PeekBE32(input.get(), 24));
  fuzz::Check(out.Length == DataLen, "Length is DataLen");
  fuzz::Check(out.Length >= 32 && out.Length <= 32 + total, "output within the payload length");
  fuzz::Check(total <= STAGE_MAX_TOTAL, "payload length within the limit");
  fuzz::Check(capacity >= out.Length, "buffer holds the output");
  fuzz::Check(capacity <= 32 + STAGE_MAX_TOTAL + DecompressHeadroom + DecompressCapacityStep,
              "buffer bounded by the largest payload");
  fuzz::Check(std::memcmp(out.get(), data, 32) == 0, "header copied");
  return 0;
}
