#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "stage/StageCipher.h"
#include "stage/StageDecompress.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(uint8_t b, size_t n) {
  return Bytes(n, b);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A payload length that none of the streams below reaches.
constexpr uint32_t kOpen = 200000;

// A header of recognisable bytes announcing `total` payload bytes, and the
// four skipped bytes.
Bytes Header(uint32_t total = kOpen) {
  Bytes h(36);
  for (size_t k = 0; k < 32; ++k) h[k] = static_cast<uint8_t>(0xA0 + k);
  for (size_t k = 0; k < 4; ++k) h[24 + k] = static_cast<uint8_t>(total >> (24 - 8 * k));
  h[32] = h[33] = h[34] = h[35] = 0xEE;  // never read
  return h;
}

// A group of eight back-references of the largest count (65808) at
// displacement 1.
Bytes LongestGroup() {
  Bytes g{0xFF};
  for (int k = 0; k < 8; ++k) g.insert(g.end(), {0x1F, 0xFF, 0xF0, 0x00});
  return g;
}

const std::string kGrow =
    "Error occured while decompressing: Running short on buffer space.\n"
    "Successfully increased buffersize\n";
const std::string kNegative =
    "Error occured while decompressing: Start-Index negative.\nErrorcode: 10\n";

struct Case {
  const char* name;
  Bytes stream;     // the token stream behind the header
  bool ok;          // expanded, or error 50
  Bytes payload;    // expected output behind the header
  std::string out;  // expected standard output
  uint32_t total = kOpen;
};

// Runs the decompressor over an input buffer of exactly the image's size, so
// that the sanitizers catch any read past it.
struct Expansion {
  StageBuffer result;
  std::string out;
  int32_t capacity = -1;  // the largest size the output buffer reached
};

Expansion Expand(const Bytes& image) {
  auto input = std::make_unique<uint8_t[]>(image.size());
  std::memcpy(input.get(), image.data(), image.size());
  DataLen = static_cast<int32_t>(image.size());
  Expansion r;
  testing::internal::CaptureStdout();
  r.result = DecompressStageData(input.get(), &r.capacity);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

TEST(DecompressStageData, TokensAndFailures) {
  const Case cases[] = {
      {"empty stream", {}, true, {}, ""},
      {"eight literals",
       Cat({{0x00}, Bytes{1, 2, 3, 4, 5, 6, 7, 8}}),
       true,
       {1, 2, 3, 4, 5, 6, 7, 8},
       ""},
      {"second group", Cat({{0x00}, Repeat(7, 8), {0x00, 9}}), true, Cat({Repeat(7, 8), {9}}), ""},
      {"short token: count 3, displacement 1",
       {0x20, 0x41, 0x42, 0x20, 0x00},
       true,
       {0x41, 0x42, 0x42, 0x42, 0x42},
       ""},
      {"short token: count 16, displacement 2",
       {0x20, 0x41, 0x42, 0xF0, 0x01},
       true,
       Cat({{0x41, 0x42},
            {0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0x41, 0x42,
             0x41, 0x42}}),
       ""},
      {"three-byte token: count 18, displacement 1",
       {0x40, 0x41, 0x00, 0x10, 0x00},
       true,
       Repeat(0x41, 19),
       ""},
      {"three-byte token: count 272, displacement 2",
       {0x20, 0x41, 0x42, 0x0F, 0xF0, 0x01},
       true,
       [] {
         Bytes p;
         for (int k = 0; k < 274; ++k) p.push_back(k % 2 ? 0x42 : 0x41);
         return p;
       }(),
       ""},
      {"four-byte token: count 273, displacement 1",
       {0x40, 0x41, 0x10, 0x00, 0x00, 0x00},
       true,
       Repeat(0x41, 274),
       ""},
      {"displacement 4096 reaches back into the header", {0x80, 0x2F, 0xFF}, false, {}, kNegative},
      {"displacement 32 copies the header", {0x80, 0x20, 0x1F}, true, {0xA0, 0xA1, 0xA2}, ""},
      {"displacement 33 starts before the output", {0x80, 0x20, 0x20}, false, {}, kNegative},
      {"group ends early after a flag byte",
       {0x00, 0x11, 0x22, 0x33},
       true,
       {0x11, 0x22, 0x33},
       ""},
      {"flag byte alone", {0xFF}, true, {}, ""},
      {"two-byte token cut off", {0x80, 0x20}, false, {}, ""},
      {"three-byte token cut off", {0x80, 0x00, 0x10}, false, {}, ""},
      {"four-byte token cut off", {0x80, 0x10, 0x00, 0x00}, false, {}, ""},
      {"growth past 95984 bytes",
       {0x60, 0x78, 0x1F, 0xFF, 0xF0, 0x00, 0x1F, 0xFF, 0xF0, 0x00},
       true,
       Repeat(0x78, 1 + 2 * 65808),
       kGrow + kGrow},
      // 32 + 1 + 65808 + 30144 = 95985 bytes fill the buffer up to its
      // headroom; one byte more makes it grow.
      {"no growth up to the headroom",
       {0x60, 0x78, 0x1F, 0xFF, 0xF0, 0x00, 0x17, 0x4A, 0xF0, 0x00},
       true,
       Repeat(0x78, 95953),
       ""},
      {"growth one byte past the headroom",
       {0x60, 0x78, 0x1F, 0xFF, 0xF0, 0x00, 0x17, 0x4A, 0xF0, 0x00, 0x79},
       true,
       Cat({Repeat(0x78, 95953), {0x79}}),
       kGrow},
      // The header's payload length ends the expansion: what the stream holds
      // behind it is padding and is never decoded.
      {"FF padding behind the payload",
       Cat({{0x00}, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, {0xFF, 0xFF, 0xFF}}),
       true,
       {1, 2, 3, 4, 5, 6, 7, 8},
       "",
       8},
      {"zero padding behind the payload",
       Cat({{0x00}, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, {0x00, 0x00, 0x00}}),
       true,
       {1, 2, 3, 4, 5, 6, 7, 8},
       "",
       8},
      {"padding tokens in the last group",
       {0x1F, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       true,
       {1, 2, 3},
       "",
       3},
      {"a copy ends with the payload",
       {0x20, 0x41, 0x42, 0xF0, 0x01, 0x2F, 0xFF},
       true,
       {0x41, 0x42, 0x41, 0x42, 0x41},
       "",
       5},
      {"a token cut off behind the payload",
       {0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x80, 0x10},
       true,
       {1, 2, 3, 4, 5, 6, 7, 8},
       "",
       8},
      {"a copy before the output inside the payload",
       {0x20, 0x41, 0x42, 0x2F, 0xFF},
       false,
       {},
       kNegative,
       8},
      {"payload length 0", {0x00, 1, 2, 3}, true, {}, "", 0},
      {"payload length at the limit", {0x00, 1, 2, 3}, true, {1, 2, 3}, "", STAGE_MAX_TOTAL},
      {"payload length beyond the limit", {0x00, 1, 2, 3}, false, {}, "", STAGE_MAX_TOTAL + 1},
      {"payload length 0xFFFFFFFF", {0x00, 1, 2, 3}, false, {}, "", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes image = Cat({Header(c.total), c.stream});
    Expansion r = Expand(image);
    EXPECT_EQ(r.out, c.out);
    if (c.total > static_cast<uint32_t>(STAGE_MAX_TOTAL)) {
      EXPECT_EQ(r.capacity, 0);  // refused before anything was allocated
    }
    if (!c.ok) {
      EXPECT_FALSE(r.result);
      EXPECT_EQ(r.result.Error, 50);
      EXPECT_EQ(DataLen, static_cast<int32_t>(image.size()));
      continue;
    }
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.result.Error, 0);
    ASSERT_EQ(DataLen, static_cast<int32_t>(32 + c.payload.size()));
    EXPECT_EQ(r.result.Length, DataLen);
    const uint8_t* o = r.result.get();
    EXPECT_EQ(Bytes(o, o + 32), Bytes(image.begin(), image.begin() + 32));
    EXPECT_TRUE(Bytes(o + 32, o + DataLen) == c.payload);
  }
}

TEST(DecompressStageData, ShortInputs) {
  for (size_t n : {32u, 33u, 35u, 36u}) {
    SCOPED_TRACE(n);
    const Bytes header = Header();
    const Bytes image(header.begin(), header.begin() + static_cast<long>(n));
    Expansion r = Expand(image);
    ASSERT_TRUE(r.result);
    EXPECT_EQ(DataLen, 32);
  }
  // Shorter than its header: nothing to expand.
  Expansion r = Expand(Bytes(31, 0));
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.result.Error, 50);
  EXPECT_EQ(DataLen, 31);
}

// A small input of the longest back-references expands to no more than its
// header announces, and the buffer never grows past what that needs.
TEST(DecompressStageData, ExpansionIsBoundedByThePayloadLength) {
  Bytes bombs;
  while (bombs.size() < 100 * 1024) {
    const Bytes g = LongestGroup();
    bombs.insert(bombs.end(), g.begin(), g.end());
  }
  const Bytes literals = Cat({{0x00}, Bytes{1, 2, 3, 4, 5, 6, 7, 8}});
  for (uint32_t total : {5000u, 200000u, static_cast<uint32_t>(STAGE_MAX_TOTAL)}) {
    SCOPED_TRACE(total);
    // The smallest buffer whose headroom holds the last payload byte.
    int32_t capacity = DecompressInitialCapacity;
    size_t grown = 0;
    while (static_cast<int64_t>(32) + total - 1 > capacity - DecompressHeadroom) {
      capacity += DecompressCapacityStep;
      ++grown;
    }
    const Bytes image = Cat({Header(total), literals, bombs});
    Expansion r = Expand(image);
    ASSERT_TRUE(r.result);
    ASSERT_EQ(DataLen, static_cast<int32_t>(32 + total));
    EXPECT_EQ(r.capacity, capacity);
    size_t lines = 0;
    for (size_t at = 0; (at = r.out.find(kGrow, at)) != std::string::npos; at += kGrow.size())
      ++lines;
    EXPECT_EQ(lines, grown);
    const uint8_t* o = r.result.get();
    EXPECT_EQ(Bytes(o + 32, o + 40), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(o[DataLen - 1], 8);  // the last copy repeats the last literal
  }
}

// Whatever the input, the decompressor stays inside its buffers (the
// sanitizer build checks the accesses) and either expands or fails with 50.
TEST(DecompressStageData, ArbitraryInputStaysInBounds) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const size_t n = 36 + seed % 200;
    Bytes image = testfiles::RandomBytes(n, seed);
    image[24] = image[25] = 0;  // payload lengths below 65536
    // Favour short displacements so that many inputs get far.
    for (size_t k = 36; k < n; k += 3) image[k] &= 0xF0;
    Expansion r = Expand(image);
    if (r.result)
      EXPECT_EQ(r.result.Length, DataLen);
    else
      EXPECT_EQ(r.result.Error, 50);
  }
}

TEST(GrowOutputBuffer, GrowsAndKeepsTheBytes) {
  StageBytes buf(static_cast<uint8_t*>(std::malloc(100)));
  for (int k = 0; k < 100; ++k) buf[k] = static_cast<uint8_t>(k);
  int32_t capacity = 100;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GrowOutputBuffer(&buf, &capacity), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Successfully increased buffersize\n");
  EXPECT_EQ(capacity, 32100);
  for (int k = 0; k < 100; ++k) ASSERT_EQ(buf[k], k);
  buf[32099] = 1;  // the new end is writable

  const std::string invalid =
      "Error: Invalid pointers passed when trying to increase buffer size!\n";
  StageBytes none;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GrowOutputBuffer(nullptr, &capacity), -1);
  EXPECT_EQ(GrowOutputBuffer(&buf, nullptr), -1);
  EXPECT_EQ(GrowOutputBuffer(&none, &capacity), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), invalid + invalid + invalid);
  EXPECT_EQ(capacity, 32100);
}

}  // namespace
