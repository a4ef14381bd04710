// A decrypted stage image read a second time, plainly from the file format,
// to hold the loader's results against: how far a load of it gets and the
// values it reads (theme, size, music identifier, name, comment, spawn
// cells, block records).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlainCrc32.h"
#include "PlainExpand.h"

namespace fuzz {

inline uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline uint16_t Be16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline float BeFloat(const uint8_t* p) {
  const uint32_t bits = Be32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// A name field: UTF-16 big-endian pairs, the `count` of the field and the
// one behind it; a zero pair ends the text; full-width forms and a few CJK
// marks read as their ASCII look-alikes; unknown pairs are left out.
inline std::u16string PlainReadName(const uint8_t* p, int count) {
  std::u16string text;
  for (int i = 0; i <= count; ++i) {
    const uint8_t hi = p[2 * i], lo = p[2 * i + 1];
    if (hi == 0 && lo == 0) break;
    if (hi == 0x00) {
      text += static_cast<char16_t>(lo);
    } else if (hi == 0xFF) {
      text += static_cast<char16_t>(lo + 0x20);
    } else if (hi == 0x30) {
      if (lo == 0x00) text += u' ';
      if (lo == 0x01) text += u',';
      if (lo == 0x02) text += u'.';
      if (lo == 0xFB) text += u'\u30FB';
    } else if (hi == 0x21) {
      if (lo >= 0x90 && lo <= 0x93) text += static_cast<char16_t>(0x2100 + lo);
    } else if (hi == 0x20) {
      if (lo == 0x32) text += u'\'';
    }
  }
  return text;
}

// What of a text a field of `count` characters keeps: its first `count`
// characters written as pairs (the tilde as FF 5E) and read back.
inline std::u16string KeptName(const std::u16string& text, int count) {
  std::vector<uint8_t> field(2 * (count + 1), 0);
  for (size_t i = 0; i < text.size() && i < static_cast<size_t>(count); ++i) {
    const char16_t c = text[i] == u'~' ? char16_t{0xFF5E} : text[i];
    field[2 * i] = static_cast<uint8_t>(c >> 8);
    field[2 * i + 1] = static_cast<uint8_t>(c);
  }
  return PlainReadName(field.data(), count);
}

// trunc(v / 10) as a value 0 to 255 (modulo 256); 0 when not finite.
inline int TenthsMod256(float v) {
  const double t = std::trunc(static_cast<double>(v) / 10.0);
  if (!std::isfinite(t)) return 0;
  double m = std::fmod(t, 256.0);
  if (m < 0) m += 256.0;
  return static_cast<int>(m);
}

struct TPlainBlock {
  int Position = 0;
  uint8_t Width = 0, Height = 0, SmallestWidth = 0, SmallestHeight = 0, Set = 0, Id = 0,
          Flipped = 0, Extension = 0;
};

// A block record as one big-endian 32-bit number, bit 31 first: position
// 31-24, width 23-21, height 20-18, smallest width 17-15, smallest height
// 14-12, set 11-10, identifier 9-6 as stored (bit 10, the set's low bit, on
// top of it as read), flipped 5, zero 4-3, extension 2-0.
inline TPlainBlock PlainRecord(const uint8_t* p) {
  const uint32_t r = Be32(p);
  TPlainBlock b;
  b.Position = static_cast<int>(r >> 24);
  b.Width = r >> 21 & 7;
  b.Height = r >> 18 & 7;
  b.SmallestWidth = r >> 15 & 7;
  b.SmallestHeight = r >> 12 & 7;
  b.Set = r >> 10 & 3;
  b.Id = r >> 6 & 0x1F;
  b.Flipped = r >> 5 & 1;
  b.Extension = r & 7;
  return b;
}

struct TPlainStage {
  // How far a load gets, the preview aside (its decoding is not restated
  // here): refused before the music is read; refused for the theme or size
  // class; refused for block records outside the data; loaded.
  enum TReach { kUnread, kBadThemeOrSize, kRecordsOutside, kLoads } Reach = kUnread;
  std::vector<uint8_t> Bytes;  // the copy the fields are read from
  int64_t JpegStart = 0, JpegSize = 0;
  uint16_t MusicId = 0;
  uint8_t Theme = 0, Size = 0;
  std::u16string Name, Comment;
  int SpawnColumn[4] = {}, SpawnRow[4] = {};
  std::vector<TPlainBlock> Records;  // every record of the count (before skipping)
};

// Stage grid: last column and row by size class.
inline constexpr int kStageW[3] = {9, 13, 17};
inline constexpr int kStageH[3] = {7, 10, 13};
inline constexpr int64_t kMaxTotal = 4 << 20;  // larger payloads are refused unread

inline TPlainStage PlainReadStage(const uint8_t* plain, size_t length) {
  TPlainStage s;
  // A file longer than the header and the largest payload is refused from
  // its size.
  if (length < 32 || static_cast<int64_t>(length) > (32 + kMaxTotal + 15) / 16 * 16) return s;
  const int64_t stored = Be32(plain + 28);
  if (stored + 32 > static_cast<int64_t>(length)) return s;
  // The checksum covers the stored image with DE AD BE EF in its place.
  std::vector<uint8_t> covered(plain, plain + stored + 32);
  std::memcpy(covered.data() + 16, "\xDE\xAD\xBE\xEF", 4);
  if (PlainCrc32(covered.data(), covered.size()) != Be32(plain + 16)) return s;
  const int64_t total = Be32(plain + 24);
  if (total > kMaxTotal) return s;
  std::vector<uint8_t> image;
  if (total != stored) {
    TPlainExpansion e = PlainExpand(plain, static_cast<int32_t>(stored + 32));
    if (!e.Ok) return s;
    image = std::move(e.Image);
  } else {
    image.assign(plain, plain + length);
  }
  if (total > static_cast<int64_t>(image.size())) return s;
  // The first `total` bytes, from the header on, zero-extended to the next
  // multiple of 16 above.
  std::vector<uint8_t>& b = s.Bytes;
  b.assign(image.begin(), image.begin() + total);
  b.resize(static_cast<size_t>(total - total % 16 + 16), 0);
  if (b.size() < 212) return s;
  for (int k = 0; k < 4; ++k) {
    const uint8_t c = b[84 + k];
    const char want = "ED01"[k];
    if (c != want && !(c >= 'a' && c <= 'z' && c - 'a' + 'A' == want)) return s;
  }
  s.JpegStart = 84 + static_cast<int64_t>(static_cast<int32_t>(Be32(&b[92])));
  s.JpegSize = static_cast<int32_t>(Be32(&b[96]));
  if (s.JpegStart < 0 || s.JpegSize < 0 ||
      s.JpegStart + s.JpegSize > static_cast<int64_t>(b.size()))
    return s;
  s.MusicId = Be16(&b[108]);
  s.Theme = b[104];
  s.Size = b[105];
  s.Name = PlainReadName(&b[112], 16);
  s.Comment = PlainReadName(&b[42], 20);
  if (s.Theme > 2 || s.Size > 2) {
    s.Reach = TPlainStage::kBadThemeOrSize;
    return s;
  }
  for (int k = 0; k < 4; ++k) {
    s.SpawnColumn[k] = (TenthsMod256(BeFloat(&b[148 + 8 * k])) + kStageW[s.Size]) % 256;
    s.SpawnRow[k] = (kStageH[s.Size] - TenthsMod256(BeFloat(&b[152 + 8 * k])) - 1 + 256) % 256;
  }
  const int count = b[106] > 252 ? 252 : b[106];
  if (212 + 4 * static_cast<int64_t>(count) > static_cast<int64_t>(b.size())) {
    s.Reach = TPlainStage::kRecordsOutside;
    return s;
  }
  for (int i = 0; i < count; ++i) s.Records.push_back(PlainRecord(&b[212 + 4 * i]));
  s.Reach = TPlainStage::kLoads;
  return s;
}

}  // namespace fuzz
