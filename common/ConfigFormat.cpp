/*
 * Computes the settings checksum on a copy of the image whose first bytes are replaced by the
 * placeholder.
 */
#include "common/ConfigFormat.h"

#include <cstring>
#include <vector>

uint32_t ConfigChecksum(const uint8_t* image, int32_t length) {
  // An empty or negative length gives the CRC of no bytes, which is 0.
  if (length <= 0) return Crc32(image, 0);
  std::vector<uint8_t> copy(image, image + length);
  // An image shorter than 4 bytes gets only as many placeholder bytes as it has.
  std::memcpy(copy.data(), ConfigCrcPlaceholder, length < 4 ? length : 4);
  return Crc32(copy.data(), length);
}
