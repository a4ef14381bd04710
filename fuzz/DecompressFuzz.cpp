// A decrypted stage image through DecompressStageData, held byte for byte
// against a plain second decoder of the token format (PlainExpand.h): the
// same bytes, the same refusals, the same DataLen and the same capacity.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "PlainExpand.h"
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
  const fuzz::TPlainExpansion expected = fuzz::PlainExpand(data, static_cast<int32_t>(size));

  DataLen = static_cast<int32_t>(size);
  int32_t capacity = -1;
  const StageBuffer out = DecompressStageData(input.get(), &capacity);
  fuzz::Check(std::memcmp(input.get(), data, size) == 0, "the input is left as it was");
  fuzz::Check(static_cast<bool>(out) == expected.Ok, "refused exactly when the plain decoder is");
  fuzz::Check(capacity == expected.Capacity, "the capacity of the growth rule");
  if (!out) {
    fuzz::Check(out.Error == 50, "failure is error 50");
    fuzz::Check(DataLen == static_cast<int32_t>(size), "failure keeps DataLen");
    return 0;
  }
  const size_t length = expected.Image.size();
  fuzz::Check(out.Length == static_cast<int32_t>(length) && DataLen == out.Length,
              "as many bytes as the plain decoder, in Length and DataLen");
  fuzz::Check(std::memcmp(out.get(), expected.Image.data(), length) == 0,
              "the plain decoder's bytes");
  return 0;
}
