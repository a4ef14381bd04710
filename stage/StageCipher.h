// The stage file cipher: AES (FIPS-197) and the two whole-file operations
// built on it. Stage files are AES-128-CBC ciphertext; a file whose length is
// not a multiple of 16 ends in a partial block with ciphertext stealing (the
// CS2 variant: the last full block in the file is the final CBC block, and the
// partial block behind it carries the first bytes of the block before that).
//
// The routines report failure through their results and short lines on
// standard output, never through exceptions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stage/StageBuffer.h"

// Key schedule of one direction.
struct AesContext {
  uint32_t RoundKeys[64];  // 4 x (Rounds + 1) words are used
  uint32_t Rounds;         // 10, 12 or 14; 0 marks a refused key
  uint32_t Flags;          // AES_ENCRYPT_CONTEXT or AES_DECRYPT_CONTEXT
};

// Direction flags: bit 0 allows block encryption, bit 1 block decryption.
inline constexpr uint32_t AES_ENCRYPT_CONTEXT = 17;
inline constexpr uint32_t AES_DECRYPT_CONTEXT = 18;

// The AES-128 key and CBC initialisation vector of every stage file. Their
// values are build settings (STAGE_CIPHER_KEY and STAGE_CIPHER_IV).
extern const std::array<uint8_t, 16> StageCipherKey;
extern const std::array<uint8_t, 16> StageCipherIv;

// Key set-up. The flags are set first (17 / 18); keys of 16, 24 or 32 bytes
// give 10, 12 or 14 rounds and the result 1; any other length sets the round
// count to 0 and returns 0.
int AesSetEncryptKey(const uint8_t* key, uint32_t keyLength, AesContext& ctx);
int AesSetDecryptKey(const uint8_t* key, uint32_t keyLength, AesContext& ctx);

// One block. Input and output may be the same block. Returns 1; a context of
// the other direction (or without a valid key) is refused with 0 and the
// output is left untouched.
int AesEncryptBlock(const uint8_t* in, uint8_t* out, const AesContext& ctx);
int AesDecryptBlock(const uint8_t* in, uint8_t* out, const AesContext& ctx);

// Copies up to `count` bytes (at most 255) of `src` from `offset` on into
// `dst`, stopping before the first byte at or past EncryptLen. Returns the
// number of bytes copied.
int CopyChunk(const uint8_t* src, uint8_t* dst, int32_t offset, int count);

// CBC over whole blocks with an encryption context: `length` must be a
// multiple of 16. `in` and `out` may be the same buffer. False when the
// length is not a multiple of 16 or the context is refused.
bool AesCbcEncrypt(const AesContext& ctx, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                   size_t length);

// CBC decryption with CS2 ciphertext stealing for a final partial block, with
// a decryption context: a length that is a multiple of 16 is plain CBC. The
// plaintext has the ciphertext's length. `in` and `out` may be the same
// buffer. False for a length of 1 to 15 or a refused context.
bool AesCbcCs2Decrypt(const AesContext& ctx, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                      size_t length);

// Encrypts the first EncryptLen bytes of `data` with the stage key in CBC
// mode (no padding, no stealing).
//   success: the ciphertext (EncryptLen bytes, Length = EncryptLen) and
//            EncryptLen reset to 0;
//   failure: no buffer and EncryptLen unchanged; Error -7 when EncryptLen is
//            not a multiple of 16 (or negative), -1 when memory runs out.
StageBuffer EncryptStageData(const uint8_t* data);

// Reads the whole file at `path` (program form, "\" separators allowed) and
// decrypts it with the stage key. The file is read into one buffer of its
// size; a file longer than `maxSize` (when not negative) is refused from its
// size, before anything is allocated or read.
//   success: the plaintext, as long as the file (Length = DataLen = file
//            size; an empty file gives an empty buffer);
//   failure: no buffer (Error -1) and DataLen unchanged: the file cannot be
//            opened, is longer than `maxSize`, has 1 to 15 bytes, or a read
//            comes up short. A short read of a full block prints "Error 10",
//            of the final partial block "Error 20", one line on standard
//            output.
StageBuffer DecryptStageFile(std::string_view path, int64_t maxSize = -1);
