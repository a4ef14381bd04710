// Big-endian numbers, most significant byte first, as the stage file and the
// settings file store them.
//
// The codecs read and write raw bytes at offsets from the start of a buffer
// and do no bounds checks: each caller keeps its offsets inside its buffer.
#pragma once

#include <cstdint>

int32_t PeekBE32(const uint8_t* buffer, int32_t offset);   // two's complement
uint16_t PeekBE16(const uint8_t* buffer, int32_t offset);  // 0..65535
float PeekBEFloat(const uint8_t* buffer, int32_t offset);  // IEEE 754 single
void PokeBE32(uint8_t* buffer, uint32_t value, int32_t offset);
void PokeBE16(uint8_t* buffer, uint32_t value, int32_t offset);  // the low 16 bits
void PokeBEFloat(uint8_t* buffer, float value, int32_t offset);
