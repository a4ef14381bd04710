/*
 * Fills the CRC byte table on first use and runs the table-driven reflected CRC-32 over a buffer.
 */
#include "common/Crc32.h"

uint32_t Crc32Table[256];

void InitCrc32Table() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    Crc32Table[i] = c;
  }
}

uint32_t Crc32(const uint8_t* buffer, int32_t length) {
  // Entry 1 is non-zero once the table is filled, so a zero there means the table is still empty.
  if (Crc32Table[1] == 0) InitCrc32Table();
  uint32_t c = 0xFFFFFFFFu;
  for (int32_t i = 0; i < length; ++i) c = Crc32Table[(c ^ buffer[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}
