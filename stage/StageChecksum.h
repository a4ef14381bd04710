// The stage checksum and the small codecs every reader and writer of the
// stage records uses: 8-bit texts, the UTF-16 big-endian name texts of the
// stage file, bit digits and the copy of a decrypted buffer into a byte
// array. The CRC-32 and the big-endian numbers they build on are shared with
// the updater (Crc32.h, BigEndian.h) and come with this header.
//
// The codecs read and write raw bytes at offsets from the start of a buffer
// and do no bounds checks: each caller keeps its offsets inside its buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/BigEndian.h"
#include "common/Crc32.h"

// The placeholder that stands in bytes 16 to 19 of a stage image while its
// checksum is computed.
inline constexpr uint8_t StageChecksumPlaceholder[4] = {0xDE, 0xAD, 0xBE, 0xEF};

// Writes DE AD BE EF into bytes 16 to 19 of the image (which must hold at
// least 20 bytes) and returns Crc32 of its first `length` bytes. The
// placeholder stays in the buffer.
uint32_t StageChecksum(uint8_t* image, int32_t length);

// 8-bit texts: one byte per character. PeekText reads `count` (1 to 255)
// bytes; PokeText writes the low byte of each of the first 255 characters.
std::u16string PeekText(const uint8_t* buffer, int32_t offset, int count);
void PokeText(uint8_t* buffer, std::u16string_view text, int32_t offset);

// Name texts of the stage file, UTF-16 big-endian. WriteName writes two bytes
// per character, the tilde as FF 5E, no terminator. ReadName decodes the
// `count` pairs at the offset and the pair behind them (so a full field still
// ends at the zero pair that follows it), appending to `text`: 00 00 ends the
// text; 00 xx is the character xx; FF xx is xx + 0x20 (the full-width forms);
// a few CJK punctuation marks and arrows are mapped; other pairs are skipped.
void WriteName(uint8_t* buffer, std::u16string_view text, int32_t offset);
void ReadName(const uint8_t* buffer, int32_t offset, int count, std::u16string& text);

// `count` binary digits of the value, most significant first, starting
// `start` bits below the most significant bit. Digits past bit 0 are left out.
std::u16string ByteBits(uint8_t value, int start, int count);

// A zero-filled byte array of the next multiple of 16 above DataLen (16 more
// when DataLen already is one) holding the first DataLen bytes of the source;
// DataLen becomes the array's length. The source stays the caller's.
std::vector<uint8_t> BufferToByteArray(const uint8_t* source);
