/*
 * Implements AES with its tables built at compile time, using a key and IV taken from hexadecimal
 * build settings. A context must first be prepared by AesSetEncryptKey or AesSetDecryptKey, whose
 * Flags and Rounds gate the block functions. EncryptStageData CBC-encrypts the EncryptLen bytes of
 * a buffer. DecryptStageFile reads a whole file and decrypts it in place as CBC, with ciphertext
 * stealing for a trailing partial block, and hands its length on through DataLen.
 */
#include "stage/StageCipher.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/core/Stream.h"

#ifndef STAGE_CIPHER_KEY_HEX
#error "STAGE_CIPHER_KEY_HEX (the STAGE_CIPHER_KEY build setting) is not defined"
#endif
#ifndef STAGE_CIPHER_IV_HEX
#error "STAGE_CIPHER_IV_HEX (the STAGE_CIPHER_IV build setting) is not defined"
#endif

namespace {

// ---- The key and IV from their hexadecimal build settings ----

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 marks a non-hex character. IsHex16 rejects such text at compile time, so ParseHex16 never
  // sees it.
  return -1;
}

constexpr bool IsHex16(std::string_view s) {
  // Thirty-two digits give the 16 bytes.
  if (s.size() != 32) return false;
  for (char c : s)
    if (HexDigit(c) < 0) return false;
  return true;
}

constexpr std::array<uint8_t, 16> ParseHex16(std::string_view s) {
  std::array<uint8_t, 16> out{};
  for (size_t i = 0; i < 16; ++i)
    out[i] = static_cast<uint8_t>(HexDigit(s[2 * i]) * 16 + HexDigit(s[2 * i + 1]));
  return out;
}

// A badly formed setting stops the build here rather than producing a wrong key.
static_assert(IsHex16(STAGE_CIPHER_KEY_HEX), "STAGE_CIPHER_KEY must be 32 hexadecimal digits");
static_assert(IsHex16(STAGE_CIPHER_IV_HEX), "STAGE_CIPHER_IV must be 32 hexadecimal digits");

// ---- AES tables, built at compile time ----

constexpr uint8_t XTime(uint8_t x) {
  // Multiplies by 2 in GF(2^8), reducing by 0x1b when the top bit falls off. Example: 0x80 gives
  // 0x1b.
  return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Shift-and-add multiplication, where addition is XOR. Example: GfMul(3, 3) adds 3 and 6 and gives
// 5.
constexpr uint8_t GfMul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}

constexpr uint8_t Rotl8(uint8_t x, int n) {
  return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr uint32_t Rotr32(uint32_t x, int n) {
  // n must be 1 to 31. The callers pass 8, 16 and 24.
  return (x >> n) | (x << (32 - n));
}

// Te folds SubBytes and MixColumns into one lookup per state byte, and Td folds the inverse S-box
// and InvMixColumns. Each has four rotated copies, one for each byte position.
struct AesTables {
  uint8_t S[256]{};
  uint8_t InvS[256]{};
  uint32_t Te[4][256]{};
  uint32_t Td[4][256]{};
};

constexpr AesTables MakeTables() {
  AesTables t;
  // Walk the multiplicative group with generator 3 and its inverse to find
  // every element's inverse, then apply the affine map.
  uint8_t p = 1, q = 1;
  // Since 3 generates the multiplicative group, the loop visits all 255 nonzero values once, and q
  // stays p's inverse throughout.
  do {
    p = static_cast<uint8_t>(p ^ XTime(p));  // p * 3
    q ^= static_cast<uint8_t>(q << 1);       // q / 3
    q ^= static_cast<uint8_t>(q << 2);
    q ^= static_cast<uint8_t>(q << 4);
    if (q & 0x80) q ^= 0x09;
    t.S[p] = static_cast<uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4) ^ 0x63);
  } while (p != 1);
  // Zero has no inverse, so its entry is the affine constant alone.
  t.S[0] = 0x63;
  for (int i = 0; i < 256; ++i) t.InvS[t.S[i]] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) {
    const uint8_t s = t.S[i];
    // Column (2s, s, s, 3s). The rotations below move it to the other byte positions.
    const uint32_t e = (uint32_t{GfMul(s, 2)} << 24) | (uint32_t{s} << 16) | (uint32_t{s} << 8) |
                       uint32_t{GfMul(s, 3)};
    const uint8_t v = t.InvS[i];
    const uint32_t d = (uint32_t{GfMul(v, 14)} << 24) | (uint32_t{GfMul(v, 9)} << 16) |
                       (uint32_t{GfMul(v, 13)} << 8) | uint32_t{GfMul(v, 11)};
    for (int k = 0; k < 4; ++k) {
      t.Te[k][i] = k ? Rotr32(e, 8 * k) : e;
      t.Td[k][i] = k ? Rotr32(d, 8 * k) : d;
    }
  }
  return t;
}

constexpr AesTables T = MakeTables();
// Checks known S-box entries, so an error in the table generator fails the build.
static_assert(T.S[0x00] == 0x63 && T.S[0x53] == 0xed && T.S[0xff] == 0x16);

inline uint32_t LoadBE(const uint8_t* p) {
  // Bytes are taken big-endian, so each word is one state column with its first byte on top.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void StoreBE(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

inline uint32_t SubWord(uint32_t w) {
  return (uint32_t{T.S[w >> 24]} << 24) | (uint32_t{T.S[(w >> 16) & 0xff]} << 16) |
         (uint32_t{T.S[(w >> 8) & 0xff]} << 8) | uint32_t{T.S[w & 0xff]};
}

// InvMixColumns of one round-key word.
inline uint32_t InvMixWord(uint32_t w) {
  // Td applies the inverse S-box to its index, so feeding it S[x] cancels that step and leaves
  // only InvMixColumns of the word.
  return T.Td[0][T.S[w >> 24]] ^ T.Td[1][T.S[(w >> 16) & 0xff]] ^ T.Td[2][T.S[(w >> 8) & 0xff]] ^
         T.Td[3][T.S[w & 0xff]];
}

bool ValidRounds(uint32_t r) {
  return r == 10 || r == 12 || r == 14;
}

// The FIPS-197 key expansion into ctx.RoundKeys; false for a refused length.
bool ExpandKey(const uint8_t* key, uint32_t keyLength, AesContext& ctx) {
  uint32_t rounds;
  switch (keyLength) {
    case 16:
      rounds = 10;
      break;
    case 24:
      rounds = 12;
      break;
    case 32:
      rounds = 14;
      break;
    default:
      // A context with Rounds 0 is refused by CanEncrypt and CanDecrypt.
      ctx.Rounds = 0;
      return false;
  }
  if (!key) {
    ctx.Rounds = 0;
    return false;
  }
  const uint32_t nk = keyLength / 4;
  // A 16-byte key gives nk 4 and 44 words, which is 11 round keys.
  const uint32_t total = 4 * (rounds + 1);
  uint32_t* w = ctx.RoundKeys;
  for (uint32_t i = 0; i < nk; ++i) w[i] = LoadBE(key + 4 * i);
  uint32_t rcon = 0x01;
  for (uint32_t i = nk; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      // Every nk-th word is rotated, substituted and mixed with rcon, which runs 01, 02, 04 and so
      // on, doubling with XTime.
      temp = SubWord((temp << 8) | (temp >> 24)) ^ (rcon << 24);
      rcon = XTime(static_cast<uint8_t>(rcon));
    } else if (nk > 6 && i % nk == 4) {
      // The extra substitution applies only to 32-byte keys, where nk is 8.
      temp = SubWord(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }
  ctx.Rounds = rounds;
  return true;
}

void EncryptRaw(const uint8_t* in, uint8_t* out, const AesContext& ctx) {
  const uint32_t* rk = ctx.RoundKeys;
  uint32_t s0 = LoadBE(in) ^ rk[0], s1 = LoadBE(in + 4) ^ rk[1];
  uint32_t s2 = LoadBE(in + 8) ^ rk[2], s3 = LoadBE(in + 12) ^ rk[3];
  const auto& te = T.Te;
  // Rounds minus 1 full rounds. Taking bytes from s1, s2 and s3 in turn performs ShiftRows inside
  // the table lookups.
  for (uint32_t r = 1; r < ctx.Rounds; ++r) {
    rk += 4;
    const uint32_t t0 = te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 0xff] ^ te[2][(s2 >> 8) & 0xff] ^
                        te[3][s3 & 0xff] ^ rk[0];
    const uint32_t t1 = te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 0xff] ^ te[2][(s3 >> 8) & 0xff] ^
                        te[3][s0 & 0xff] ^ rk[1];
    const uint32_t t2 = te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 0xff] ^ te[2][(s0 >> 8) & 0xff] ^
                        te[3][s1 & 0xff] ^ rk[2];
    const uint32_t t3 = te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 0xff] ^ te[2][(s1 >> 8) & 0xff] ^
                        te[3][s2 & 0xff] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const uint8_t* S = T.S;
  // The final round has no MixColumns, so it uses the S-box directly.
  auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
    return ((uint32_t{S[a >> 24]} << 24) | (uint32_t{S[(b >> 16) & 0xff]} << 16) |
            (uint32_t{S[(c >> 8) & 0xff]} << 8) | uint32_t{S[d & 0xff]}) ^
           k;
  };
  StoreBE(out, last(s0, s1, s2, s3, rk[0]));
  StoreBE(out + 4, last(s1, s2, s3, s0, rk[1]));
  StoreBE(out + 8, last(s2, s3, s0, s1, rk[2]));
  StoreBE(out + 12, last(s3, s0, s1, s2, rk[3]));
}

void DecryptRaw(const uint8_t* in, uint8_t* out, const AesContext& ctx) {
  const uint32_t* rk = ctx.RoundKeys;
  uint32_t s0 = LoadBE(in) ^ rk[0], s1 = LoadBE(in + 4) ^ rk[1];
  uint32_t s2 = LoadBE(in + 8) ^ rk[2], s3 = LoadBE(in + 12) ^ rk[3];
  const auto& td = T.Td;
  // Needs the reversed, InvMixColumns-adjusted schedule from AesSetDecryptKey. The s3, s2, s1
  // order undoes ShiftRows.
  for (uint32_t r = 1; r < ctx.Rounds; ++r) {
    rk += 4;
    const uint32_t t0 = td[0][s0 >> 24] ^ td[1][(s3 >> 16) & 0xff] ^ td[2][(s2 >> 8) & 0xff] ^
                        td[3][s1 & 0xff] ^ rk[0];
    const uint32_t t1 = td[0][s1 >> 24] ^ td[1][(s0 >> 16) & 0xff] ^ td[2][(s3 >> 8) & 0xff] ^
                        td[3][s2 & 0xff] ^ rk[1];
    const uint32_t t2 = td[0][s2 >> 24] ^ td[1][(s1 >> 16) & 0xff] ^ td[2][(s0 >> 8) & 0xff] ^
                        td[3][s3 & 0xff] ^ rk[2];
    const uint32_t t3 = td[0][s3 >> 24] ^ td[1][(s2 >> 16) & 0xff] ^ td[2][(s1 >> 8) & 0xff] ^
                        td[3][s0 & 0xff] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  const uint8_t* IS = T.InvS;
  auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
    return ((uint32_t{IS[a >> 24]} << 24) | (uint32_t{IS[(b >> 16) & 0xff]} << 16) |
            (uint32_t{IS[(c >> 8) & 0xff]} << 8) | uint32_t{IS[d & 0xff]}) ^
           k;
  };
  StoreBE(out, last(s0, s3, s2, s1, rk[0]));
  StoreBE(out + 4, last(s1, s0, s3, s2, rk[1]));
  StoreBE(out + 8, last(s2, s1, s0, s3, rk[2]));
  StoreBE(out + 12, last(s3, s2, s1, s0, rk[3]));
}

bool CanEncrypt(const AesContext& ctx) {
  // A context is refused when bit 0 of Flags is clear or when its key expansion failed.
  return (ctx.Flags & 1) && ValidRounds(ctx.Rounds);
}
bool CanDecrypt(const AesContext& ctx) {
  return (ctx.Flags & 2) && ValidRounds(ctx.Rounds);
}

inline void Xor16(uint8_t* dst, const uint8_t* a, const uint8_t* b) {
  for (int k = 0; k < 16; ++k) dst[k] = a[k] ^ b[k];
}

}  // namespace

const std::array<uint8_t, 16> StageCipherKey = ParseHex16(STAGE_CIPHER_KEY_HEX);
const std::array<uint8_t, 16> StageCipherIv = ParseHex16(STAGE_CIPHER_IV_HEX);

int AesSetEncryptKey(const uint8_t* key, uint32_t keyLength, AesContext& ctx) {
  // Flags are set before the expansion, so a refused key still leaves a context that is rejected
  // through Rounds 0.
  ctx.Flags = AES_ENCRYPT_CONTEXT;
  return ExpandKey(key, keyLength, ctx) ? 1 : 0;
}

int AesSetDecryptKey(const uint8_t* key, uint32_t keyLength, AesContext& ctx) {
  ctx.Flags = AES_DECRYPT_CONTEXT;
  if (!ExpandKey(key, keyLength, ctx)) return 0;
  // The equivalent inverse cipher: round keys in reverse order, the middle
  // ones passed through InvMixColumns.
  const uint32_t n = ctx.Rounds;
  // The copy is needed because the round keys are rewritten in place. Sixty words cover 14 rounds.
  uint32_t enc[64];
  std::memcpy(enc, ctx.RoundKeys, sizeof(uint32_t) * 4 * (n + 1));
  for (uint32_t r = 0; r <= n; ++r) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t w = enc[4 * (n - r) + c];
      // Example with 10 rounds: decryption round key 0 is encryption round key 10, taken
      // unchanged.
      ctx.RoundKeys[4 * r + c] = (r == 0 || r == n) ? w : InvMixWord(w);
    }
  }
  return 1;
}

int AesEncryptBlock(const uint8_t* in, uint8_t* out, const AesContext& ctx) {
  if (!CanEncrypt(ctx)) return 0;
  EncryptRaw(in, out, ctx);
  return 1;
}

int AesDecryptBlock(const uint8_t* in, uint8_t* out, const AesContext& ctx) {
  if (!CanDecrypt(ctx)) return 0;
  DecryptRaw(in, out, ctx);
  return 1;
}

int CopyChunk(const uint8_t* src, uint8_t* dst, int32_t offset, int count) {
  if (count > 255) count = 255;
  if (offset < 0 || count <= 0) return 0;
  int n = 0;
  // Copies at most 255 bytes and stops at EncryptLen, returning the count. Example: with
  // EncryptLen 100, offset 90 and count 50, it copies 10.
  while (n < count && static_cast<int64_t>(offset) + n < EncryptLen) {
    dst[n] = src[offset + n];
    ++n;
  }
  return n;
}

bool AesCbcEncrypt(const AesContext& ctx, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                   size_t length) {
  // Only whole blocks are accepted. A length of 0 succeeds and writes nothing.
  if (length % 16 != 0 || !CanEncrypt(ctx)) return false;
  uint8_t chain[16];
  std::memcpy(chain, iv, 16);
  for (size_t pos = 0; pos < length; pos += 16) {
    uint8_t x[16];
    // Each plaintext block is XORed with the previous ciphertext, the IV for the first block, and
    // the result is kept in chain for the next block.
    Xor16(x, in + pos, chain);
    EncryptRaw(x, chain, ctx);
    std::memcpy(out + pos, chain, 16);
  }
  return true;
}

bool AesCbcCs2Decrypt(const AesContext& ctx, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                      size_t length) {
  // Zero bytes succeed with nothing written, and 1 to 15 bytes are refused.
  if (!CanDecrypt(ctx) || (length > 0 && length < 16)) return false;
  const size_t full = length / 16;
  const size_t m = length % 16;
  const size_t plain = m ? full - 1 : full;  // blocks decrypted as plain CBC
  uint8_t prev[16], cur[16], work[16];
  std::memcpy(prev, iv, 16);
  for (size_t b = 0; b < plain; ++b) {
    // The ciphertext is saved in cur before out is written, and prev comes from that copy, so in
    // and out may be the same buffer.
    std::memcpy(cur, in + 16 * b, 16);
    DecryptRaw(cur, work, ctx);
    Xor16(out + 16 * b, work, prev);
    std::memcpy(prev, cur, 16);
  }
  if (m) {
    // The last full block is the final CBC block; the partial block behind it
    // holds the first m bytes of the block before that, whose other bytes are
    // the tail of the final block's decryption.
    const size_t last = 16 * (full - 1);
    uint8_t tail[16];
    std::memcpy(cur, in + last, 16);
    std::memcpy(tail, in + last + 16, m);
    DecryptRaw(cur, work, ctx);
    uint8_t final_plain[16];
    // XORing the stolen bytes with the decrypted final block gives the last m plaintext bytes.
    for (size_t k = 0; k < m; ++k) final_plain[k] = tail[k] ^ work[k];
    std::memcpy(cur, tail, m);
    // The stolen bytes plus the tail of that decryption rebuild the full ciphertext of the block
    // before the final one.
    std::memcpy(cur + m, work + m, 16 - m);
    DecryptRaw(cur, work, ctx);
    // That rebuilt block is chained to the ciphertext preceding it, or to the IV.
    Xor16(out + last, work, prev);
    std::memcpy(out + last + 16, final_plain, m);
  }
  return true;
}

StageBuffer EncryptStageData(const uint8_t* data) {
  const int32_t length = EncryptLen;
  // Anything other than whole blocks fails with -7, as does null data with a nonzero length.
  if (length < 0 || length % 16 != 0 || (length > 0 && !data)) return StageBuffer::Fail(-7);
  AesContext ctx;
  ctx.Rounds = 0;
  ctx.Flags = 0;
  AesSetEncryptKey(StageCipherKey.data(), 16, ctx);
  StageBuffer result;
  // The allocation adds one spare zero byte behind the ciphertext.
  result.Data = AllocStageBytes(length);
  if (!result.Data) return StageBuffer::Fail(-1);
  if (length > 0) AesCbcEncrypt(ctx, StageCipherIv.data(), data, result.get(), length);
  result.Length = length;
  // EncryptLen is cleared only on success, so a failed call leaves it for a retry.
  EncryptLen = 0;
  return result;
}

StageBuffer DecryptStageFile(std::string_view path, int64_t maxSize) {
  auto file = OpenFileStream(path, FileMode::Read);
  if (!file) return StageBuffer::Fail(-1);
  const int64_t size = file->Size();
  // Sizes are kept below INT32_MAX so that DataLen can hold them. A negative maxSize means no
  // limit.
  if (size < 0 || size >= std::numeric_limits<int32_t>::max() || (maxSize >= 0 && size > maxSize) ||
      !file->Seek(0))
    return StageBuffer::Fail(-1);
  StageBytes out = AllocStageBytes(size);
  if (!out) return StageBuffer::Fail(-1);

  const size_t n = static_cast<size_t>(size);
  const size_t got = n ? file->Read(out.get(), n) : 0;
  file->Close();
  // Where the reading stops short decides the message: within a full block
  // (a file of 1 to 15 bytes has no full block at all) or in the final
  // partial block.
  const size_t fullBytes = n - n % 16;
  // Example: for a 40-byte file, 32 bytes are full blocks, so stopping at 20 prints "Error 10" and
  // stopping at 35 prints "Error 20".
  if (got < n) {
    std::puts(got < fullBytes || fullBytes == 0 ? "Error 10" : "Error 20");
    std::fflush(stdout);
    return StageBuffer::Fail(-1);
  }
  if (n > 0 && n < 16) {
    std::puts("Error 10");
    std::fflush(stdout);
    return StageBuffer::Fail(-1);
  }

  AesContext ctx;
  ctx.Rounds = 0;
  ctx.Flags = 0;
  AesSetDecryptKey(StageCipherKey.data(), 16, ctx);
  // Decrypts in place. An empty file succeeds with Length 0 and one zero byte.
  if (n > 0) AesCbcCs2Decrypt(ctx, StageCipherIv.data(), out.get(), out.get(), n);
  DataLen = static_cast<int32_t>(n);
  StageBuffer result;
  result.Data = std::move(out);
  result.Length = DataLen;
  return result;
}
