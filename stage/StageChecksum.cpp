/*
 * Computes the stage checksum and converts stage texts, names, bits and decrypted buffers. The
 * texts and names are read and written at raw offsets, and BufferToByteArray reads and rewrites
 * the shared DataLen.
 */
#include "stage/StageChecksum.h"

#include <cstdio>
#include <cstring>

#include "platform/core/DebugLog.h"
#include "stage/StageBuffer.h"

uint32_t StageChecksum(uint8_t* image, int32_t length) {
  // Overwriting the checksum field first keeps its old contents out of the CRC.
  std::memcpy(image + 16, StageChecksumPlaceholder, 4);
  return Crc32(image, length);
}

std::u16string PeekText(const uint8_t* buffer, int32_t offset, int count) {
  // Each byte becomes one char16_t, so byte 0x41 reads as 'A'.
  if (count > 255) count = 255;
  std::u16string text;
  for (int i = 0; i < count; ++i) text.push_back(buffer[offset + i]);
  return text;
}

void PokeText(uint8_t* buffer, std::u16string_view text, int32_t offset) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  // Only the low byte of each character is kept, so characters above 0xFF lose their high byte.
  for (size_t i = 0; i < n; ++i) buffer[offset + i] = static_cast<uint8_t>(text[i]);
}

void WriteName(uint8_t* buffer, std::u16string_view text, int32_t offset) {
  uint8_t* p = buffer + offset;
  for (char16_t c : text) {
    // The tilde is swapped for 0xFF5E before the split, so it is written as FF 5E.
    if (c == u'~') c = 0xFF5E;
    *p++ = static_cast<uint8_t>(c >> 8);
    *p++ = static_cast<uint8_t>(c);
  }
}

void ReadName(const uint8_t* buffer, int32_t offset, int count, std::u16string& text) {
  for (int i = 0; i <= count; ++i) {
    const uint8_t hi = buffer[offset + 2 * i];
    const uint8_t lo = buffer[offset + 2 * i + 1];
    char16_t c = 0;
    switch (hi) {
      case 0x00:
        if (lo == 0) return;
        c = lo;
        break;
      case 0xFF:
        // Example: FF 21 gives 0x41, 'A'. This case never yields zero.
        c = static_cast<char16_t>(lo + 0x20);
        break;
      case 0x30:
        c = lo == 0x00 ? u' ' : lo == 0x01 ? u',' : lo == 0x02 ? u'.' : lo == 0xFB ? u'\u30FB' : 0;
        break;
      case 0x21:
        if (lo >= 0x90 && lo <= 0x93) c = static_cast<char16_t>(0x2100 | lo);
        break;
      case 0x20:
        if (lo == 0x32) c = u'\'';
        break;
      default:
        // Pairs with an unlisted high byte are dropped silently, without a log line.
        continue;
    }
    if (c) {
      text.push_back(c);
    } else {
      char msg[64];
      std::snprintf(msg, sizeof msg, "ERROR: ReadName - Unknown Letter (FF %08X)", unsigned{lo});
      DebugLog(msg);
    }
  }
}

std::u16string ByteBits(uint8_t value, int start, int count) {
  std::u16string digits;
  if (start < 0) start = 0;
  // Example: value 0xB4 (10110100) with start 2 and count 3 reads bits 5, 4 and 3 and gives "110".
  // A negative start counts as 0.
  for (int bit = 7 - start; bit >= 0 && count > 0; --bit, --count)
    digits.push_back((value >> bit) & 1 ? u'1' : u'0');
  return digits;
}

std::vector<uint8_t> BufferToByteArray(const uint8_t* source) {
  const int32_t n = DataLen > 0 ? DataLen : 0;
  // Example: a DataLen of 40 gives 48 bytes, 48 gives 64 and 0 gives 16.
  std::vector<uint8_t> array(static_cast<size_t>(n - n % 16 + 16), 0);
  if (n > 0) std::memcpy(array.data(), source, static_cast<size_t>(n));
  DataLen = static_cast<int32_t>(array.size());
  return array;
}
