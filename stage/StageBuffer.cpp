/*
 * Defines the two shared stage lengths and allocates zeroed stage buffers.
 */
#include "stage/StageBuffer.h"

#include <cstring>
#include <limits>

int32_t DataLen = 0;
int32_t EncryptLen = 0;

StageBytes AllocStageBytes(int64_t size) {
  // Refuses sizes where adding the spare byte would overflow size_t.
  if (size < 0 || static_cast<uint64_t>(size) >= std::numeric_limits<size_t>::max()) return {};
  const size_t n = static_cast<size_t>(size) + 1;
  return StageBytes(static_cast<uint8_t*>(std::calloc(n, 1)));
}
