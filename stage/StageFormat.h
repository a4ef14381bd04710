// The layout of a decrypted stage image: header and payload offsets, the
// length rules of the writer, the 4-byte block records and the spawn point
// coordinates. All multi-byte numbers of the image are big-endian.
#pragma once

#include <cstdint>

// Header (never compressed).
constexpr int32_t STAGE_HEADER_SIZE = 32;
constexpr int32_t STAGE_OFS_MARK = 1;  // 0xED
constexpr int32_t STAGE_OFS_VERSION = 2;
constexpr int32_t STAGE_OFS_CHECKSUM = 16;
constexpr int32_t STAGE_OFS_HEADER_TAG = 20;  // ED 03 00 DB
constexpr int32_t STAGE_OFS_TOTAL = 24;       // uncompressed payload length
constexpr int32_t STAGE_OFS_STORED = 28;      // payload length in the file

// Payload, counted from the start of the image.
constexpr int32_t STAGE_OFS_COMMENT = 42;  // 20 characters, UTF-16 big-endian
constexpr int32_t STAGE_OFS_BASE = 84;     // "ED01"; the JPEG offset counts from here
constexpr int32_t STAGE_OFS_REST_LENGTH = 88;
constexpr int32_t STAGE_OFS_JPEG_OFFSET = 92;
constexpr int32_t STAGE_OFS_JPEG_SIZE = 96;
constexpr int32_t STAGE_OFS_RECORD_START = 100;  // 128, counted from offset 84
constexpr int32_t STAGE_OFS_THEME = 104;
constexpr int32_t STAGE_OFS_SIZE = 105;
constexpr int32_t STAGE_OFS_COUNT = 106;
constexpr int32_t STAGE_OFS_MUSIC = 108;
constexpr int32_t STAGE_OFS_NAME = 112;  // 16 characters, UTF-16 big-endian
constexpr int32_t STAGE_OFS_SPAWNS = 148;
constexpr int32_t STAGE_OFS_SPAWNS_AGAIN = 180;
constexpr int32_t STAGE_OFS_RECORDS = 212;

constexpr uint16_t STAGE_VERSION = 803;
constexpr uint8_t STAGE_MARK = 0xED;
constexpr uint8_t STAGE_HEADER_TAG[4] = {0xED, 0x03, 0x00, 0xDB};
constexpr uint8_t STAGE_CHECK_TEXT[4] = {'E', 'D', '0', '1'};
constexpr int32_t STAGE_RECORD_BASE = 128;
constexpr int32_t STAGE_RECORD_SIZE = 4;
constexpr int32_t STAGE_NAME_CHARS = 16;
constexpr int32_t STAGE_COMMENT_CHARS = 20;
constexpr int32_t STAGE_MAX_BLOCKS = 252;  // the one-byte count and positions 0..252
constexpr int32_t STAGE_JPEG_QUALITY = 90;
// The largest uncompressed payload length (`total`) a stage may announce;
// readers refuse larger ones before allocating anything. The largest stage
// the editor writes (252 records and a 640 x 480 preview as a JPEG of quality
// 90) is under 300 KB, and a 640 x 480 JPEG of the highest quality from
// another writer stays under 1.3 MB.
constexpr int32_t STAGE_MAX_TOTAL = 4 << 20;

// n rounded up to a multiple of 16 (unchanged when it is one).
constexpr int32_t RoundUpTo16(int32_t n) {
  return (n + 15) & ~15;
}

// The longest stage file the loader reads: the header and the largest
// payload, in whole cipher blocks. A longer file is refused from its size
// before any of it is read; the stored bytes of a compressed payload count
// against the same bound.
constexpr int32_t STAGE_MAX_FILE_SIZE = RoundUpTo16(32 + STAGE_MAX_TOTAL);

// Where the JPEG starts, counted from offset 84, for `count` block records.
constexpr int32_t StageJpegOffset(int32_t count) {
  return RoundUpTo16(STAGE_RECORD_BASE + STAGE_RECORD_SIZE * count);
}
// The uncompressed payload length; the image is 32 bytes longer.
constexpr int32_t StageTotalLength(int32_t jpegOffset, int32_t jpegSize) {
  return RoundUpTo16(STAGE_OFS_BASE + jpegOffset + jpegSize);
}

// One block record. Width, height and the smallest size are in cells; the
// set is 0 BASIC, 2 FIX or 3 GIMMICK.
struct TBlockRecord {
  uint8_t Position = 0;  // row x 18 + column
  uint8_t Width = 0;
  uint8_t Height = 0;
  uint8_t SmallestWidth = 0;
  uint8_t SmallestHeight = 0;
  uint8_t Set = 0;
  uint8_t ID = 0;  // 4 bits are stored; reading set 3 restores GIMMICK 17..25
  uint8_t Flipped = 0;
  uint8_t Extension = 0;
};

// Packs the record into 4 bytes; fields are cut to their bit widths.
void WriteBlockRecord(uint8_t* out, const TBlockRecord& record);
// Unpacks position, width, height, set, flip and the 5-bit identifier whose
// top bit is the low bit of the set. The smallest size and the extension are
// read too, although the loader has no use for them.
TBlockRecord ReadBlockRecord(const uint8_t* in);

// A spawn point's position on the half-cell grid (column + 36 x row) as the
// file's coordinates for the stage size class: x = (column - W) x 10,
// y = (H - row - 1) x 10.
void SpawnCoordinates(int32_t pos, uint8_t sizeClass, float& x, float& y);
// The reverse: column = trunc(x / 10) + W, row = H - trunc(y / 10) - 1, each
// modulo 256. Values that are not finite count as 0.
void SpawnCell(float x, float y, uint8_t sizeClass, uint8_t& column, uint8_t& row);
