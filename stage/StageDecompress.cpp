#include "stage/StageDecompress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "stage/StageChecksum.h"

namespace {

void PrintLine(const char* text) {
  std::puts(text);
  std::fflush(stdout);
}

}  // namespace

int GrowOutputBuffer(StageBytes* buffer, int32_t* capacity) {
  if (!buffer || !capacity || !*buffer) {
    PrintLine("Error: Invalid pointers passed when trying to increase buffer size!");
    return -1;
  }
  if (*capacity < 0 || *capacity > std::numeric_limits<int32_t>::max() - DecompressCapacityStep)
    return -1;
  const int32_t grown = *capacity + DecompressCapacityStep;
  void* p = std::realloc(buffer->get(), static_cast<size_t>(grown));
  if (!p) return -1;
  (void)buffer->release();  // now owned through p
  buffer->reset(static_cast<uint8_t*>(p));
  *capacity = grown;
  PrintLine("Successfully increased buffersize");
  return 0;
}

StageBuffer DecompressStageData(const uint8_t* input, int32_t* capacityReached) {
  const int32_t n = DataLen;
  if (capacityReached) *capacityReached = 0;
  if (!input || n < 32) return StageBuffer::Fail(50);
  // The expansion is complete once the header and `total` payload bytes are
  // there.
  const uint32_t total = static_cast<uint32_t>(PeekBE32(input, 24));
  if (total > static_cast<uint32_t>(STAGE_MAX_TOTAL)) return StageBuffer::Fail(50);
  const int32_t end = 32 + static_cast<int32_t>(total);

  // The output's capacity follows the growth rule: it starts at
  // DecompressInitialCapacity and grows by DecompressCapacityStep, with a
  // line on standard output, whenever the next byte would come within
  // DecompressHeadroom bytes of its end. The memory behind it is had once,
  // as much as that rule reaches for the last payload byte (`total` is
  // bounded), so that growing never copies the output.
  int32_t capacity = DecompressInitialCapacity;
  int32_t allocated = DecompressInitialCapacity;
  while (end - 1 > allocated - DecompressHeadroom) allocated += DecompressCapacityStep;
  StageBytes out(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(allocated))));
  if (!out) return StageBuffer::Fail(50);
  std::memcpy(out.get(), input, 32);

  int32_t i = 36;  // bytes 32 to 35 are skipped
  int32_t j = 32;

  // Makes room before the next output byte (j is always below `end`).
  auto room = [&]() {
    if (j <= capacity - DecompressHeadroom) return;
    PrintLine("Error occured while decompressing: Running short on buffer space.");
    capacity += DecompressCapacityStep;
    PrintLine("Successfully increased buffersize");
    if (capacityReached) *capacityReached = capacity;
  };
  if (capacityReached) *capacityReached = capacity;

  // Whatever the stream holds behind the last payload byte (writers pad it)
  // is never decoded.
  while (i < n && j < end) {
    const uint8_t flags = input[i++];
    for (int bit = 7; bit >= 0; --bit) {
      if (i >= n || j >= end) break;
      if (!((flags >> bit) & 1)) {
        room();
        out[j++] = input[i++];
        continue;
      }
      const uint8_t a = input[i];
      const int kind = a >> 4;
      const int32_t size = kind == 0 ? 3 : kind == 1 ? 4 : 2;
      if (size > n - i) return StageBuffer::Fail(50);
      int32_t count, displacement;
      if (kind == 0) {
        const uint8_t b = input[i + 1], c = input[i + 2];
        count = (((a & 0x0F) << 4) | (b >> 4)) + 17;
        displacement = (((b & 0x0F) << 8) | c) + 1;
      } else if (kind == 1) {
        const uint8_t b = input[i + 1], c = input[i + 2], d = input[i + 3];
        count = (((a & 0x0F) << 12) | (b << 4) | (c >> 4)) + 273;
        displacement = (((c & 0x0F) << 8) | d) + 1;
      } else {
        const uint8_t b = input[i + 1];
        count = (a >> 4) + 1;
        displacement = (((a & 0x0F) << 8) | b) + 1;
      }
      i += size;
      const int32_t s = j - displacement;
      if (s < 0) {
        PrintLine("Error occured while decompressing: Start-Index negative.\nErrorcode: 10");
        return StageBuffer::Fail(50);
      }
      if (count > end - j) count = end - j;  // the payload ends inside this copy
      // Byte by byte, since source and destination may overlap; the room
      // check runs before each byte, in runs up to the next growth point.
      int32_t from = s;
      while (count > 0) {
        room();
        int32_t run = capacity - DecompressHeadroom - j + 1;
        if (run > count) run = count;
        uint8_t* o = out.get();
        for (int32_t k = 0; k < run; ++k) o[j + k] = o[from + k];
        j += run;
        from += run;
        count -= run;
      }
    }
  }

  DataLen = j;
  StageBuffer result;
  result.Data = std::move(out);
  result.Length = j;
  return result;
}
