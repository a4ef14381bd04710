/*
 * Reads and writes big-endian numbers one byte at a time with shifts, so the results are the same
 * on any host byte order. The float forms reuse the 32-bit forms and reinterpret the bit pattern
 * with std::bit_cast.
 */
#include "common/BigEndian.h"

#include <bit>

int32_t PeekBE32(const uint8_t* buffer, int32_t offset) {
  const uint8_t* p = buffer + offset;
  // The bytes are assembled as unsigned so that a first byte of 0x80 or more does not shift into
  // an int's sign bit; the final cast then gives two's complement, so FF FF FF FE reads as -2.
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                              (uint32_t{p[2]} << 8) | uint32_t{p[3]});
}

uint16_t PeekBE16(const uint8_t* buffer, int32_t offset) {
  const uint8_t* p = buffer + offset;
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

float PeekBEFloat(const uint8_t* buffer, int32_t offset) {
  return std::bit_cast<float>(static_cast<uint32_t>(PeekBE32(buffer, offset)));
}

void PokeBE32(uint8_t* buffer, uint32_t value, int32_t offset) {
  uint8_t* p = buffer + offset;
  // Each cast keeps the low 8 bits of the shifted value, so 0x12345678 is stored as 12 34 56 78.
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

void PokeBE16(uint8_t* buffer, uint32_t value, int32_t offset) {
  uint8_t* p = buffer + offset;
  p[0] = static_cast<uint8_t>(value >> 8);
  p[1] = static_cast<uint8_t>(value);
}

void PokeBEFloat(uint8_t* buffer, float value, int32_t offset) {
  PokeBE32(buffer, std::bit_cast<uint32_t>(value), offset);
}
