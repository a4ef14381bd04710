// Expansion of compressed stage payloads (an LZ77 token stream).
//
// The input is a decrypted stage image of DataLen bytes: the 32-byte header,
// four bytes that are skipped, then groups of one flag byte and up to eight
// tokens, flag bit 7 first. A 0 bit is a literal byte; a 1 bit a
// back-reference of two to four bytes chosen by the upper four bits of its
// first byte a (b, c, d follow):
//   0:     a b c    count ((a & 15) << 4 | b >> 4) + 17, displacement ((b & 15) << 8 | c) + 1
//   1:     a b c d  count ((a & 15) << 12 | b << 4 | c >> 4) + 273,
//                   displacement ((c & 15) << 8 | d) + 1
//   2..15: a b      count (a >> 4) + 1, displacement ((a & 15) << 8 | b) + 1
// A back-reference copies count bytes from displacement bytes behind the
// output position, one byte at a time (so it may repeat what it just wrote).
// The expansion ends as soon as the output holds the header and the `total`
// payload bytes that the header announces (offset 24): a copy that reaches
// past them is cut there, and whatever the stream holds behind them (writers
// pad it, with FF or zero bytes) is ignored.
#pragma once

#include <cstdint>

#include "stage/StageBuffer.h"
#include "stage/StageFormat.h"  // STAGE_MAX_TOTAL

inline constexpr int32_t DecompressInitialCapacity = 96000;
inline constexpr int32_t DecompressCapacityStep = 32000;
inline constexpr int32_t DecompressHeadroom = 16;

// Expands the image of DataLen bytes at `input` (never modified or released).
//   success: a new image, the input's 32 header bytes followed by the expanded
//            payload, at most `total` bytes of it (fewer when the stream ends
//            first); Length = DataLen = its length;
//   failure: Error 50, no image and DataLen unchanged: the input is shorter
//            than a header, `total` is above STAGE_MAX_TOTAL (nothing is
//            allocated then), a back-reference before the end of the payload
//            is cut off by the end of the input, a copy would start before
//            the output ("Error occured while decompressing: Start-Index
//            negative." and "Errorcode: 10" on standard output), or the
//            output cannot be allocated.
// While the output fills up its capacity grows by DecompressCapacityStep,
// printing "Error occured while decompressing: Running short on buffer
// space." and "Successfully increased buffersize". Its memory is allocated
// once, for the capacity that `total` payload bytes would reach, so the
// growth costs no copy.
// `capacityReached`, when given, receives the largest size the output
// buffer had (0 when none was allocated).
StageBuffer DecompressStageData(const uint8_t* input, int32_t* capacityReached = nullptr);

// Adds DecompressCapacityStep to *capacity and reallocates *buffer to it,
// keeping its bytes; prints "Successfully increased buffersize" and returns 0.
// A missing variable or buffer prints "Error: Invalid pointers passed when
// trying to increase buffer size!" and returns -1; a failed reallocation (or
// a capacity past the range of the stage lengths) returns -1 and leaves both
// unchanged.
int GrowOutputBuffer(StageBytes* buffer, int32_t* capacity);
