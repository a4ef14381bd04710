// The CRC-32 of the stage file and the settings file.
#pragma once

#include <cstdint>

// Entry i is the CRC-32 remainder of the byte i (reflected polynomial
// 0xEDB88320). Filled by InitCrc32Table at start-up.
extern uint32_t Crc32Table[256];
void InitCrc32Table();

// The standard CRC-32 (initial value 0xFFFFFFFF, final complement) of the
// first `length` bytes; 0 for a length of 0 or less. Fills the table first if
// InitCrc32Table has not run yet.
uint32_t Crc32(const uint8_t* buffer, int32_t length);
