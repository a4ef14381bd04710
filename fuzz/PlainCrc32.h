// The CRC-32 of the stage file as its standard states it: bit by bit, without
// a table (reflected polynomial 0xEDB88320, start value 0xFFFFFFFF, the result
// complemented). A second statement beside the table-driven one of the code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline uint32_t PlainCrc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

}  // namespace fuzz
