// The plain byte blocks that the stage-file routines hand to their callers,
// and the two lengths they share.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

struct StageBufferFree {
  void operator()(uint8_t* p) const noexcept { std::free(p); }
};

// Lengths through which the stage-file routines hand buffer lengths to each
// other. DecryptStageFile sets DataLen to its plaintext length; the stage
// loader, DecompressStageData and BufferToByteArray read and rewrite it.
// EncryptStageData encrypts EncryptLen bytes and resets it to 0 on success.
extern int32_t DataLen;
extern int32_t EncryptLen;

// One plain byte block, allocated with malloc (so that it can grow in place)
// and released with free when the owner goes.
using StageBytes = std::unique_ptr<uint8_t[], StageBufferFree>;

// A new buffer of `size` bytes plus one spare byte, every byte zero; null
// when the memory cannot be had or the size is negative.
StageBytes AllocStageBytes(int64_t size);

// The result of a routine that builds a new buffer.
//   success: Data holds the buffer (Length bytes, plus one spare zero byte),
//            Error is 0;
//   failure: Data is null, Length 0 and Error holds the routine's error value
//            (-7 from EncryptStageData, 50 from DecompressStageData, -1 from
//            DecryptStageFile, which has no error value of its own).
struct StageBuffer {
  StageBytes Data;
  int32_t Length = 0;
  int32_t Error = 0;

  explicit operator bool() const noexcept { return Data != nullptr; }
  uint8_t* get() const noexcept { return Data.get(); }

  static StageBuffer Fail(int32_t error) {
    StageBuffer b;
    b.Error = error;
    return b;
  }
};
