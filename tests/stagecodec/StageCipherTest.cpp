/*
 * Checks the stage cipher, from single AES blocks up to whole stage files. Key setup records the
 * number of rounds and a direction in the context, and the block functions refuse keys that were
 * refused and contexts of the other direction. CBC encryption and CopyChunk follow the global
 * EncryptLen, DecryptStageFile sets the global DataLen, and the openssl command-line tool is the
 * reference, including for files whose last block is partial. Tests that set EncryptLen put it
 * back to 0 so later tests start from there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "stage/StageCipher.h"

using testfiles::FromHex;
using testfiles::RandomBytes;

namespace {

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) {
  // Turns raw output into a vector so EXPECT_EQ can compare it whole and print it.
  return std::vector<uint8_t>(p, p + n);
}

// Rounds and Flags start at 0, so the checks after a set-key call see only what that call wrote.
AesContext FreshContext() {
  AesContext ctx;
  ctx.Rounds = 0;
  ctx.Flags = 0;
  return ctx;
}

// openssl gets the same key and iv as -K and -iv; the file tests expect EncryptStageData's output
// to match openssl's byte for byte.
const std::string kOpensslKeyArgs =
    std::string("-K ") + TEST_STAGE_CIPHER_KEY + " -iv " + TEST_STAGE_CIPHER_IV;

// The block cipher against the example vectors of the AES standard's appendix
// C, for every key length.
TEST(AesBlock, StandardExampleVectors) {
  struct Case {
    const char* key;
    const char* cipher;
    uint32_t rounds;
  };
  const Case cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089", 14},
  };
  const auto plain = FromHex("00112233445566778899aabbccddeeff");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto key = FromHex(c.key);
    const auto expected = FromHex(c.cipher);

    AesContext enc = FreshContext();
    // 16-, 24- and 32-byte keys must give 10, 12 and 14 rounds; the flags differ only with the
    // direction, 17 for encrypting and 18 for decrypting.
    ASSERT_EQ(AesSetEncryptKey(key.data(), static_cast<uint32_t>(key.size()), enc), 1);
    EXPECT_EQ(enc.Rounds, c.rounds);
    EXPECT_EQ(enc.Flags, 17u);
    uint8_t out[16];
    ASSERT_EQ(AesEncryptBlock(plain.data(), out, enc), 1);
    EXPECT_EQ(Bytes(out, 16), expected);

    AesContext dec = FreshContext();
    ASSERT_EQ(AesSetDecryptKey(key.data(), static_cast<uint32_t>(key.size()), dec), 1);
    EXPECT_EQ(dec.Rounds, c.rounds);
    EXPECT_EQ(dec.Flags, 18u);
    // The input and output are the same buffer here, so decryption must work in place.
    ASSERT_EQ(AesDecryptBlock(out, out, dec), 1);  // in place
    EXPECT_EQ(Bytes(out, 16), plain);
  }
}

TEST(AesBlock, RefusedKeyLengthsKeepTheDirectionFlags) {
  const auto key = RandomBytes(40, 1);
  // None of these lengths is 16, 24 or 32; each must be refused with the rounds left at 0 and the
  // direction flag still set.
  for (uint32_t len : {0u, 8u, 15u, 17u, 20u, 31u, 33u}) {
    SCOPED_TRACE(len);
    AesContext enc = FreshContext();
    EXPECT_EQ(AesSetEncryptKey(key.data(), len, enc), 0);
    EXPECT_EQ(enc.Rounds, 0u);
    EXPECT_EQ(enc.Flags, 17u);
    AesContext dec = FreshContext();
    EXPECT_EQ(AesSetDecryptKey(key.data(), len, dec), 0);
    EXPECT_EQ(dec.Rounds, 0u);
    EXPECT_EQ(dec.Flags, 18u);

    // A refused key is never used for blocks.
    uint8_t in[16] = {1}, out[16];
    // out is filled with 0xA5 beforehand, so any write by a refused call would show.
    std::memset(out, 0xA5, sizeof out);
    EXPECT_EQ(AesEncryptBlock(in, out, enc), 0);
    EXPECT_EQ(AesDecryptBlock(in, out, dec), 0);
    EXPECT_EQ(out[0], 0xA5);
  }
}

TEST(AesBlock, ContextOfTheOtherDirectionIsRefused) {
  const auto key = FromHex("000102030405060708090a0b0c0d0e0f");
  AesContext enc = FreshContext(), dec = FreshContext();
  ASSERT_EQ(AesSetEncryptKey(key.data(), 16, enc), 1);
  ASSERT_EQ(AesSetDecryptKey(key.data(), 16, dec), 1);
  uint8_t in[16] = {}, out[16];
  std::memset(out, 0x5A, sizeof out);
  // Each context is handed to the function of the opposite direction; both calls must return 0 and
  // leave every output byte untouched.
  EXPECT_EQ(AesDecryptBlock(in, out, enc), 0);
  EXPECT_EQ(AesEncryptBlock(in, out, dec), 0);
  for (uint8_t b : out) EXPECT_EQ(b, 0x5A);
}

// CBC against the CBC-AES128 example of the block cipher modes
// recommendation, both directions.
TEST(AesCbc, ModesRecommendationVectors) {
  const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172a"
      "ae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52ef"
      "f69f2445df4f9b17ad2b417be66c3710");
  const auto cipher = FromHex(
      "7649abac8119b246cee98e9b12e9197d"
      "5086cb9b507219ee95db113a917678b2"
      "73bed6b8e3c1743b7116e69e22229516"
      "3ff1caa1681fac09120eca307586e1a7");

  AesContext enc = FreshContext();
  ASSERT_EQ(AesSetEncryptKey(key.data(), 16, enc), 1);
  std::vector<uint8_t> out(plain.size());
  ASSERT_TRUE(AesCbcEncrypt(enc, iv.data(), plain.data(), out.data(), out.size()));
  EXPECT_EQ(out, cipher);

  AesContext dec = FreshContext();
  ASSERT_EQ(AesSetDecryptKey(key.data(), 16, dec), 1);
  // For whole blocks AesCbcCs2Decrypt must give plain CBC decryption, so the same vector checks
  // it.
  ASSERT_TRUE(AesCbcCs2Decrypt(dec, iv.data(), cipher.data(), out.data(), out.size()));
  EXPECT_EQ(out, plain);
}

TEST(CopyChunk, StopsAtEncryptLenAnd255Bytes) {
  const auto src = RandomBytes(600, 2);
  std::vector<uint8_t> dst(600, 0);
  EncryptLen = 20;
  // CopyChunk copies from src + offset to the start of dst, stopping at EncryptLen: with
  // EncryptLen 20, offset 16 and count 16 copy only 4 bytes, and offset 20 copies none.
  EXPECT_EQ(CopyChunk(src.data(), dst.data(), 0, 16), 16);
  EXPECT_EQ(CopyChunk(src.data(), dst.data(), 16, 16), 4);
  EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + 4),
            std::vector<uint8_t>(src.begin() + 16, src.begin() + 20));
  EXPECT_EQ(dst[4], src[4]);  // left from the first copy, nothing more written
  EXPECT_EQ(CopyChunk(src.data(), dst.data(), 20, 16), 0);
  EncryptLen = 600;
  // With plenty of input, a chunk is still capped at 255 bytes.
  EXPECT_EQ(CopyChunk(src.data(), dst.data(), 0, 300), 255);
  EncryptLen = 0;
}

class StageCipherFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing openssl fails the test instead of skipping it.
    ASSERT_TRUE(testfiles::HaveOpenssl()) << "openssl is missing (scripts/setup installs it)";
  }
  std::vector<uint8_t> OpensslCbc(const std::vector<uint8_t>& plain) {
    // -nopad requires whole 16-byte blocks; if openssl fails, the EXPECT fails and the empty
    // result makes the comparison fail as well.
    auto out = testfiles::Openssl(dir_, "-aes-128-cbc -nopad " + kOpensslKeyArgs, plain);
    EXPECT_TRUE(out.has_value());
    return out.value_or(std::vector<uint8_t>{});
  }
  TScratchDir dir_;
};

TEST_F(StageCipherFiles, EncryptionMatchesOpensslCbc) {
  for (size_t len : {16u, 32u, 160u, 5264u, 65536u}) {
    SCOPED_TRACE(len);
    const auto plain = RandomBytes(len, static_cast<uint32_t>(len));
    // EncryptStageData takes its length from EncryptLen and sets it back to 0 on success.
    EncryptLen = static_cast<int32_t>(len);
    StageBuffer c = EncryptStageData(plain.data());
    ASSERT_TRUE(c);
    EXPECT_EQ(c.Length, static_cast<int32_t>(len));
    EXPECT_EQ(EncryptLen, 0);
    EXPECT_EQ(Bytes(c.get(), len), OpensslCbc(plain));
  }
}

TEST_F(StageCipherFiles, DecryptionOfWholeBlocksIsPlainCbc) {
  for (size_t len : {16u, 48u, 1024u}) {
    SCOPED_TRACE(len);
    const auto plain = RandomBytes(len, 7 + static_cast<uint32_t>(len));
    const std::string path = dir_.File("st_whole.bin");
    WriteFileBytes(path, OpensslCbc(plain));
    // DataLen starts at an impossible value, so the check below proves that decryption sets it.
    DataLen = -5;
    StageBuffer p = DecryptStageFile(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(DataLen, static_cast<int32_t>(len));
    EXPECT_EQ(p.Length, DataLen);
    EXPECT_EQ(Bytes(p.get(), len), plain);
  }
}

// A file that ends in a partial block, built from openssl's CBC: encrypt the
// plaintext zero-padded to whole blocks, then put the last ciphertext block in
// place of the one before it and cut that one to the partial length behind it.
// openssl runs twice for all 45 files: the full blocks are prefixes of one
// plaintext, and CBC encrypts a prefix to the prefix of its ciphertext; each
// file's padded last block Y then encrypts on its own as E(Y ^ the cipher
// block before it), one ECB block.
TEST_F(StageCipherFiles, DecryptionStealsTheFinalPartialBlock) {
  // Three block counts with partial tails of 1 to 15 bytes give 45 files.
  const std::vector<size_t> blockCounts = {1, 2, 5};
  // Five blocks cover the largest block count, and every case uses a prefix of them.
  const auto prefix = RandomBytes(16 * 5, 100);
  const auto prefixCbc = OpensslCbc(prefix);
  ASSERT_EQ(prefixCbc.size(), prefix.size());
  struct Case {
    size_t blocks, m;
    std::vector<uint8_t> plain;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> lastBlocks;  // Y ^ the cipher block before it, case by case
  for (size_t blocks : blockCounts) {
    for (size_t m = 1; m < 16; ++m) {
      const size_t len = 16 * blocks + m;
      Case c{blocks, m, std::vector<uint8_t>(prefix.begin(), prefix.begin() + 16 * blocks)};
      const auto tail = RandomBytes(m, static_cast<uint32_t>(100 + len));
      c.plain.insert(c.plain.end(), tail.begin(), tail.end());
      for (size_t k = 0; k < 16; ++k)
        lastBlocks.push_back((k < m ? tail[k] : 0) ^ prefixCbc[16 * (blocks - 1) + k]);
      cases.push_back(std::move(c));
    }
  }
  // A single ECB run encrypts all 45 of these blocks, 720 bytes in total.
  const auto ecb = testfiles::Openssl(
      dir_, std::string("-aes-128-ecb -nopad -K ") + TEST_STAGE_CIPHER_KEY, lastBlocks);
  ASSERT_TRUE(ecb.has_value());
  ASSERT_EQ(ecb->size(), lastBlocks.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const size_t blocks = cases[i].blocks, m = cases[i].m, len = 16 * blocks + m;
    const std::vector<uint8_t>& plain = cases[i].plain;
    SCOPED_TRACE(len);
    std::vector<uint8_t> cbc(prefixCbc.begin(), prefixCbc.begin() + 16 * blocks);
    // cbc is now the CBC encryption of the zero-padded plaintext.
    cbc.insert(cbc.end(), ecb->begin() + 16 * i, ecb->begin() + 16 * (i + 1));
    // The file is built as the blocks before the last whole one, then the final block, then the
    // first m bytes of the last whole block: for 2 blocks and m = 5 that is C0, C2 and five bytes
    // of C1, 37 bytes in all.
    std::vector<uint8_t> file(cbc.begin(), cbc.begin() + 16 * (blocks - 1));
    file.insert(file.end(), cbc.end() - 16, cbc.end());
    file.insert(file.end(), cbc.end() - 32, cbc.end() - 32 + static_cast<long>(m));
    ASSERT_EQ(file.size(), len);

    const std::string path = dir_.File("st_partial.bin");
    WriteFileBytes(path, file);
    StageBuffer p = DecryptStageFile(path);
    ASSERT_TRUE(p);
    EXPECT_EQ(DataLen, static_cast<int32_t>(len));
    EXPECT_EQ(Bytes(p.get(), len), plain);
  }
}

// 5264 is a whole number of blocks, so the round trip needs no stealing.
TEST_F(StageCipherFiles, EncryptedBufferDecryptsToItself) {
  const auto plain = RandomBytes(5264, 3);
  EncryptLen = static_cast<int32_t>(plain.size());
  StageBuffer c = EncryptStageData(plain.data());
  ASSERT_TRUE(c);
  const std::string path = dir_.File("st_round.bin");
  WriteFileBytes(path, Bytes(c.get(), plain.size()));
  StageBuffer p = DecryptStageFile(path);
  ASSERT_TRUE(p);
  EXPECT_EQ(DataLen, static_cast<int32_t>(plain.size()));
  EXPECT_EQ(Bytes(p.get(), plain.size()), plain);
}

TEST(EncryptStageData, LengthNotAMultipleOf16IsRefused) {
  const auto plain = RandomBytes(64, 4);
  // All of these are refused, negative -16 included, and EncryptLen keeps its value.
  for (int32_t len : {20, 1, 15, 33, -16}) {
    SCOPED_TRACE(len);
    EncryptLen = len;
    StageBuffer c = EncryptStageData(plain.data());
    EXPECT_FALSE(c);
    EXPECT_EQ(c.Error, -7);
    EXPECT_EQ(EncryptLen, len);
  }
  EncryptLen = 0;
  // A length of 0 is accepted and gives an empty buffer with no error.
  StageBuffer empty = EncryptStageData(plain.data());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.Length, 0);
  EXPECT_EQ(empty.Error, 0);
}

TEST(DecryptStageFile, EmptyShortAndMissingFiles) {
  TScratchDir dir;
  const std::string path = dir.File("st_file.bin");

  // An empty file decrypts to an empty buffer and sets DataLen to 0.
  WriteFileBytes(path, {});
  DataLen = 99;
  StageBuffer empty = DecryptStageFile(path);
  ASSERT_TRUE(empty);
  EXPECT_EQ(DataLen, 0);
  EXPECT_EQ(empty.Length, 0);

  // Files of 1 to 15 bytes print "Error 10", fail, and leave DataLen as it was.
  for (size_t len : {1u, 8u, 15u}) {
    SCOPED_TRACE(len);
    WriteFileBytes(path, RandomBytes(len, 5));
    DataLen = 99;
    testing::internal::CaptureStdout();
    StageBuffer p = DecryptStageFile(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error 10\n");
    EXPECT_FALSE(p);
    EXPECT_EQ(DataLen, 99);
  }

  // A missing file and a folder both fail without printing anything.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(DecryptStageFile(dir.File("st_missing.bin")));
  EXPECT_FALSE(DecryptStageFile(dir.Path().string()));  // a folder
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Paths come in the program's form, with "\" separators.
TEST(DecryptStageFile, ReadsProgramPaths) {
  TScratchDir dir;
  WriteFileBytes(dir.File("st_a.bin"), RandomBytes(32, 6));
  std::string path = dir.File("st_a.bin");
  // The test passes only if DecryptStageFile finds the file even though the separators have been
  // turned into backslashes.
  for (auto& c : path)
    if (c == '/') c = '\\';
  StageBuffer p = DecryptStageFile(path);
  ASSERT_TRUE(p);
  EXPECT_EQ(DataLen, 32);
}

}  // namespace
