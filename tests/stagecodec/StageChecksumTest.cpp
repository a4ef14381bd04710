/*
 * Checks the stage codecs' low-level helpers: Crc32 and StageChecksum against zlib, big-endian
 * integer and float access, 8-bit texts, UTF-16 names with their decoding table and log lines, bit
 * strings for TextToInt, and the zero padding done by BufferToByteArray. zlib's crc32 acts as the
 * reference implementation, and the name tests capture the debug log to check which inputs report
 * an unknown letter. Only the CRC fixture builds the table first, because Crc32 reads it.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "TestFiles.h"
#include "platform/core/DebugLog.h"
#include "platform/core/TextToInt.h"
#include "stage/StageChecksum.h"
#include "stage/StageCipher.h"

using testfiles::FromHex;
using testfiles::RandomBytes;

namespace {

class StageCrc : public ::testing::Test {
 protected:
  // InitCrc32Table runs before every CRC test, since Crc32 works from that table.
  void SetUp() override { InitCrc32Table(); }
};

TEST_F(StageCrc, MatchesZlib) {
  // "123456789" is the usual CRC-32 check input; an empty input with a null pointer must give 0.
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
  // Each length is also used as its random seed, so each length gets different data.
  for (size_t len : {1u, 11u, 20u, 255u, 5264u, 100000u}) {
    SCOPED_TRACE(len);
    const auto data = RandomBytes(len, static_cast<uint32_t>(len));
    // crc32(0, Z_NULL, 0) yields zlib's starting value, and the result is then computed over the
    // data.
    const uLong expected = crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(len));
    EXPECT_EQ(Crc32(data.data(), static_cast<int32_t>(len)), static_cast<uint32_t>(expected));
  }
}

TEST_F(StageCrc, StageChecksumIgnoresAndOverwritesItsField) {
  auto image = RandomBytes(96, 9);
  auto reference = image;
  // The reference holds these four bytes at offset 16, and StageChecksum must put the same bytes
  // there and checksum all 96 bytes with them, whatever the field held before.
  std::memcpy(reference.data() + 16, "\xDE\xAD\xBE\xEF", 4);
  const uint32_t expected =
      static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), reference.data(), 96));
  // The loop covers all-zero, mixed and all-one field values; each must give the same checksum and
  // the same image.
  for (uint32_t field : {0u, 0x12345678u, 0xFFFFFFFFu}) {
    PokeBE32(image.data(), field, 16);
    EXPECT_EQ(StageChecksum(image.data(), 96), expected);
    EXPECT_EQ(image, reference);
  }
}

TEST(StageCodecs, BigEndianNumbers) {
  uint8_t b[8] = {0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(PeekBE16(b, 0), 65535);
  // PeekBE32 returns a signed value, so FF FF FF FE reads as -2, while PeekBE16 reads FF FF as
  // 65535.
  EXPECT_EQ(PeekBE32(b, 0), -2);
  EXPECT_EQ(PeekBE32(b, 1), -512);  // FF FF FE 00

  // Only the low 16 bits are stored: 0x12345 becomes bytes 23 45.
  PokeBE16(b, 0x12345, 4);
  EXPECT_EQ(b[4], 0x23);
  EXPECT_EQ(b[5], 0x45);
  PokeBE32(b, 0x80000001u, 2);
  EXPECT_EQ(std::vector<uint8_t>(b + 2, b + 6), FromHex("80000001"));
  EXPECT_EQ(PeekBE32(b, 2), INT32_MIN + 1);

  struct Case {
    float value;
    const char* hex;
  };
  for (const Case& c : {Case{-10.0f, "c1200000"}, Case{0.0f, "00000000"}, Case{1.0f, "3f800000"},
                        Case{80.0f, "42a00000"}, Case{-0.0f, "80000000"}}) {
    SCOPED_TRACE(c.hex);
    // The guard bytes 0x11 and 0x22 show that exactly four bytes are written, starting at offset
    // 1.
    uint8_t f[6] = {0x11, 0, 0, 0, 0, 0x22};
    PokeBEFloat(f, c.value, 1);
    EXPECT_EQ(std::vector<uint8_t>(f + 1, f + 5), FromHex(c.hex));
    EXPECT_EQ(f[0], 0x11);
    EXPECT_EQ(f[5], 0x22);
    const float back = PeekBEFloat(f, 1);
    // memcmp compares the bits, so -0.0 must come back with its sign; EXPECT_EQ on floats would
    // accept 0.0.
    EXPECT_EQ(std::memcmp(&back, &c.value, 4), 0);
  }
}

TEST(StageCodecs, EightBitTexts) {
  uint8_t b[300] = {};
  // The offset is 84 - 80, which is 4.
  PokeText(b, u"ED01", 84 - 80);
  EXPECT_EQ(PeekText(b, 4, 4), u"ED01");
  PokeText(b, u"\u0141\u00e9", 0);  // only the low byte of each unit
  EXPECT_EQ(b[0], 0x41);
  EXPECT_EQ(b[1], 0xE9);
  // On the way back each byte becomes one unit, so U+0141 returns as 0x41, which is 'A'.
  EXPECT_EQ(PeekText(b, 0, 2), std::u16string(u"A\u00e9"));
  b[9] = 0x33;
  // An empty text writes nothing, not even a terminator, so b[9] keeps 0x33.
  PokeText(b, u"", 9);
  EXPECT_EQ(b[9], 0x33);
  // Of 280 characters only 255 are stored, in bytes 0 to 254, and b[255] stays 0.
  PokeText(b, std::u16string(280, u'x'), 0);
  EXPECT_EQ(b[254], 'x');
  EXPECT_EQ(b[255], 0);
  EXPECT_EQ(PeekText(b, 0, 400).size(), 255u);
}

TEST(StageCodecs, WriteNameIsUtf16BigEndianWithFullWidthTilde) {
  uint8_t b[8];
  std::memset(b, 0x77, sizeof b);
  WriteName(b, u"a~", 1);
  // 'a' is written as 00 61 and '~' as FF 5E; the 0x77 at byte 5 shows that no terminator follows.
  EXPECT_EQ(std::vector<uint8_t>(b, b + 6), FromHex("770061ff5e77"));
  WriteName(b, u"", 0);
  EXPECT_EQ(b[0], 0x77);
  WriteName(b, u"\u00e9\u3042", 0);
  // Other characters are written as their own UTF-16 units, in big-endian order.
  EXPECT_EQ(std::vector<uint8_t>(b, b + 4), FromHex("00e93042"));
}

TEST(StageCodecs, ReadNameDecodingTable) {
  struct Case {
    const char* bytes;
    int count;
    std::u16string text;
    bool logged;
  };
  const Case cases[] = {
      {"0061ff5e0000", 2, u"a~", false},
      {"30000041 0000", 2, u" A", false},
      {"30050041 0000", 2, u"A", true},
      {"ff01ff5eff000000", 3, u"!~ ", false},
      {"3001300230fb0000", 3, u",.\u30fb", false},
      {"2190219121922193 0000", 4, u"\u2190\u2191\u2192\u2193", false},
      {"2032 0000", 1, u"'", false},
      {"2033 0041 0000", 2, u"A", true},
      {"2194 0041 0000", 2, u"A", true},
      {"4142 0043 0000", 2, u"C", false},  // unknown high byte: skipped silently
      {"00e9 0000", 1, u"\u00e9", false},
      {"0041 0000 0042", 2, u"A", false},   // the text ends at the first zero pair
      {"0041 0042 0043", 1, u"AB", false},  // count + 1 pairs are examined
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string hex;
    // The spaces only make the table easier to read, so they are removed before decoding.
    for (const char* p = c.bytes; *p; ++p)
      if (*p != ' ') hex += *p;
    auto b = FromHex(hex);
    DebugLogCapture log;
    // The text starts as "<" so the check shows that ReadName appends to it rather than replacing
    // it.
    std::u16string text = u"<";
    ReadName(b.data(), 0, c.count, text);
    EXPECT_EQ(text, u"<" + c.text);
    // Each case states whether any log line is expected.
    EXPECT_EQ(!log.Lines().empty(), c.logged);
  }
  DebugLogCapture log;
  auto b = FromHex("3005000000");
  std::u16string text;
  ReadName(b.data(), 0, 1, text);
  // An unknown letter must produce exactly one log line, with the wording below.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "ERROR: ReadName - Unknown Letter (FF 00000005)");
}

TEST(StageCodecs, FullNameFieldReadsBackWhole) {
  std::vector<uint8_t> b(200, 0);
  const std::u16string name = u"ABCDEFGHIJKLMN~P";
  // The 16-character name goes at offset 112 - 100 = 12, and reads back whole, '~' included.
  WriteName(b.data(), name, 112 - 100);
  std::u16string text;
  ReadName(b.data(), 12, 16, text);
  EXPECT_EQ(text, name);
}

TEST(StageCodecs, ByteBitsJoinToBitFields) {
  // Bit positions count from the most significant bit. 0xB4 is 10110100, so start 2 with count 3
  // gives "110", and a count that runs past bit 7 is cut, so start 6 with count 5 gives "00". In
  // the join, 0x45 (01000101) from 6 gives "01", 0x1D from 0 gives "0", and TextToInt reads "%010"
  // as 2.
  EXPECT_EQ(ByteBits(0xB4, 2, 3), u"110");
  EXPECT_EQ(ByteBits(0xB4, 0, 8), u"10110100");
  EXPECT_EQ(ByteBits(0xB4, 6, 5), u"00");
  EXPECT_EQ(ByteBits(0x01, 7, 1), u"1");
  // The records join digits of two bytes behind "%": 0x45 bits 1-0 and 0x1D bit 7.
  EXPECT_EQ(TextToInt(u"%" + ByteBits(0x45, 6, 2) + ByteBits(0x1D, 0, 1)), 2);
}

TEST(StageCodecs, BufferToByteArrayRoundsUpPastDataLen) {
  const auto src = RandomBytes(64, 12);
  for (int32_t n : {32, 33, 0, 47, 48}) {
    SCOPED_TRACE(n);
    // DataLen is both the input length and, afterwards, the padded size.
    DataLen = n;
    const auto array = BufferToByteArray(src.data());
    // The size is always rounded up to the next multiple of 16, and a whole extra block is added
    // even when n is already a multiple: 32 and 33 give 48, 47 gives 48, 48 gives 64, and 0 gives
    // 16.
    const size_t size = static_cast<size_t>(n - n % 16 + 16);
    ASSERT_EQ(array.size(), size);
    EXPECT_EQ(DataLen, static_cast<int32_t>(size));
    EXPECT_TRUE(std::equal(array.begin(), array.begin() + n, src.begin()));
    for (size_t i = static_cast<size_t>(n); i < size; ++i) EXPECT_EQ(array[i], 0);
  }
}

}  // namespace
