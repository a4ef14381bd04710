/*
 * Packs and unpacks the 4-byte block records, and converts spawn points between half-cell grid
 * positions and file coordinates. The conversion uses the width and height tables indexed by the
 * stage size class.
 */
#include "stage/StageFormat.h"

#include <cmath>

#include "stage/StageState.h"

void WriteBlockRecord(uint8_t* out, const TBlockRecord& r) {
  const unsigned w = r.Width & 7u, h = r.Height & 7u, sw = r.SmallestWidth & 7u,
                 sh = r.SmallestHeight & 7u, set = r.Set & 3u, id = r.ID & 15u,
                 flip = r.Flipped & 1u, ext = r.Extension & 7u;
  out[0] = r.Position;
  out[1] = static_cast<uint8_t>(w << 5 | h << 2 | sw >> 1);
  out[2] = static_cast<uint8_t>((sw & 1u) << 7 | sh << 4 | set << 2 | id >> 2);
  out[3] = static_cast<uint8_t>((id & 3u) << 6 | flip << 5 | ext);
}

TBlockRecord ReadBlockRecord(const uint8_t* in) {
  TBlockRecord r;
  r.Position = in[0];
  r.Width = static_cast<uint8_t>(in[1] >> 5);
  r.Height = static_cast<uint8_t>(in[1] >> 2 & 7);
  r.SmallestWidth = static_cast<uint8_t>((in[1] & 3) << 1 | in[2] >> 7);
  r.SmallestHeight = static_cast<uint8_t>(in[2] >> 4 & 7);
  r.Set = static_cast<uint8_t>(in[2] >> 2 & 3);
  // Bit 2 of in[2] is the low bit of the set, so set 3 stored with ID 1 reads back as 16 + 1 = 17.
  r.ID = static_cast<uint8_t>((in[2] & 7) << 2 | in[3] >> 6);
  r.Flipped = static_cast<uint8_t>(in[3] >> 5 & 1);
  r.Extension = static_cast<uint8_t>(in[3] & 7);
  return r;
}

namespace {

uint8_t ClassIndex(uint8_t sizeClass) {
  // Size classes above 2 read the last table entry, so the index never passes 2.
  return sizeClass > 2 ? 2 : sizeClass;
}

// trunc(v / 10) modulo 256, as a value 0..255.
int TruncTenthsMod256(float v) {
  double t = std::trunc(static_cast<double>(v) / 10.0);
  if (!std::isfinite(t)) return 0;
  t = std::fmod(t, 256.0);
  // fmod keeps the sign, and the mask wraps negatives: -15.0 gives trunc(-1.5) = -1, which becomes
  // 255.
  return static_cast<int>(t) & 255;
}

}  // namespace

void SpawnCoordinates(int32_t pos, uint8_t sizeClass, float& x, float& y) {
  const int w = StageWidthBySize[ClassIndex(sizeClass)];
  const int h = StageHeightBySize[ClassIndex(sizeClass)];
  // For example, pos 40 gives column 4 and row 1, so x = (4 - W) x 10.
  const int column = pos % 36, row = pos / 36;
  x = static_cast<float>(column - w) * 10.0f;
  y = static_cast<float>(h - row - 1) * 10.0f;
}

void SpawnCell(float x, float y, uint8_t sizeClass, uint8_t& column, uint8_t& row) {
  const int w = StageWidthBySize[ClassIndex(sizeClass)];
  const int h = StageHeightBySize[ClassIndex(sizeClass)];
  // Masking wraps a sum outside 0..255 into a byte. A row below zero, for instance, wraps to 255.
  column = static_cast<uint8_t>((TruncTenthsMod256(x) + w) & 255);
  row = static_cast<uint8_t>((h - TruncTenthsMod256(y) - 1) & 255);
}
