// The expansion of a compressed stage payload written a second time, slowly
// and plainly from the token format, one byte at a time, to hold the
// decompressor's output against.
//
// The image: the 32-byte header (copied), four skipped bytes, then groups of a
// flag byte and up to eight tokens, its bit 7 first: 0 a literal byte, 1 a
// back-reference. A back-reference is read as one big-endian number of 2, 3
// or 4 bytes, picked by its top four bits (0: 3 bytes, 1: 4 bytes, else 2);
// its low 12 bits are the displacement less 1, the bits above them (up to
// the top four of a 3- or 4-byte token) the count less 17, 273 or 1. The
// count bytes come one by one from the displacement behind the end of the
// output. The output stops once it holds the header and the `total` bytes of
// offset 24, whatever follows in the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

struct TPlainExpansion {
  bool Ok = false;
  std::vector<uint8_t> Image;  // the header and the payload bytes made
  // The output capacity by the growth rule: 96000 bytes at first, 32000 more
  // whenever the next byte's position is above the capacity less 16 (0 when
  // the expansion never started).
  int32_t Capacity = 0;
};

inline TPlainExpansion PlainExpand(const uint8_t* in, int32_t length) {
  TPlainExpansion r;
  if (length < 32) return r;
  const size_t n = static_cast<size_t>(length);
  const uint32_t total = static_cast<uint32_t>(in[24]) << 24 | static_cast<uint32_t>(in[25]) << 16 |
                         static_cast<uint32_t>(in[26]) << 8 | in[27];
  if (total > (4u << 20)) return r;  // beyond any stage: refused unread
  const size_t end = 32 + static_cast<size_t>(total);
  std::vector<uint8_t>& out = r.Image;
  out.assign(in, in + 32);
  r.Capacity = 96000;
  const auto put = [&](uint8_t byte) {
    if (static_cast<int64_t>(out.size()) > r.Capacity - 16) r.Capacity += 32000;
    out.push_back(byte);
  };

  size_t at = 36;
  while (at < n && out.size() < end) {
    const uint8_t flags = in[at++];
    for (int token = 0; token < 8 && at < n && out.size() < end; ++token) {
      if ((flags & (0x80 >> token)) == 0) {
        put(in[at++]);
        continue;
      }
      const int kind = in[at] >> 4;
      const size_t bytes = kind == 0 ? 3 : kind == 1 ? 4 : 2;
      if (at + bytes > n) return r;  // cut off by the end of the input
      uint32_t v = 0;
      for (size_t k = 0; k < bytes; ++k) v = v << 8 | in[at + k];
      at += bytes;
      const size_t displacement = (v & 0xFFF) + 1;
      size_t count;
      if (kind == 0)
        count = (v >> 12) + 17;
      else if (kind == 1)
        count = ((v >> 12) & 0xFFFF) + 273;
      else
        count = (v >> 12 & 0xF) + 1;
      if (displacement > out.size()) return r;  // would start before the output
      for (size_t k = 0; k < count && out.size() < end; ++k) put(out[out.size() - displacement]);
    }
  }
  r.Ok = true;
  return r;
}

}  // namespace fuzz
