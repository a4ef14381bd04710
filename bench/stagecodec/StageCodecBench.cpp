// Throughput of reading stage files: decryption (from memory and from a
// file) and payload expansion.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "stage/StageCipher.h"
#include "stage/StageDecompress.h"

namespace {

// Deterministic for a given seed: each byte is the low eight bits of one Mersenne Twister draw, so
// every run times the same input.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

void BM_AesCbcDecrypt(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto cipher = RandomBytes(n, 1);
  std::vector<uint8_t> plain(n);
  AesContext ctx{};
  // The key schedule is made once, outside the timed loop, so only decryption is measured; the
  // input is random bytes, so the plaintext means nothing.
  AesSetDecryptKey(StageCipherKey.data(), 16, ctx);
  for (auto _ : state) {
    AesCbcCs2Decrypt(ctx, StageCipherIv.data(), cipher.data(), plain.data(), n);
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_AesCbcDecrypt)->Arg(5264)->Arg(1 << 20);

void BM_EncryptStageData(benchmark::State& state) {
  const auto plain = RandomBytes(static_cast<size_t>(state.range(0)), 2);
  for (auto _ : state) {
    // The call takes only the data pointer, so the length goes in through EncryptLen, set on every
    // pass whatever the last call left there.
    EncryptLen = static_cast<int32_t>(plain.size());
    StageBuffer c = EncryptStageData(plain.data());
    benchmark::DoNotOptimize(c.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncryptStageData)->Arg(5264)->Arg(1 << 20);

void BM_DecryptStageFile(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  char path[] = "/tmp/kelvane-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("cannot create a temporary file");
    return;
  }
  const auto bytes = RandomBytes(n, 3);
  if (write(fd, bytes.data(), n) != static_cast<ssize_t>(n)) state.SkipWithError("short write");
  close(fd);
  for (auto _ : state) {
    StageBuffer p = DecryptStageFile(path);
    benchmark::DoNotOptimize(p.get());
  }
  std::remove(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
// 5264 is 329 blocks of 16 bytes; 5271 is not a multiple of 16, so that case times an input that
// is not a whole number of blocks.
BENCHMARK(BM_DecryptStageFile)->Arg(5264)->Arg(5264 + 7)->Arg(1 << 20);

// A token stream that mixes literal runs with short and long back-references,
// expanding to about `target` payload bytes; the header announces exactly
// the payload the stream holds.
std::vector<uint8_t> CompressedImage(size_t target) {
  std::mt19937 rng(4);
  // The 36 header bytes start at zero; only bytes 24 to 27 are filled in at the end.
  std::vector<uint8_t> image(36, 0);
  size_t out = 0;
  while (out < target) {
    uint8_t flags = 0;
    std::vector<uint8_t> tokens;
    // Each group is one flag byte followed by eight tokens, bit 7 first; a set bit marks a
    // back-reference, a clear one a literal byte. Whole groups are written, so the payload can
    // overshoot `target` by up to one group.
    for (int bit = 7; bit >= 0; --bit) {
      const uint32_t r = rng() % 8;
      // The first 64 payload bytes are literals, so no displacement (at most 64) reaches before
      // the start.
      if (r < 4 || out < 64) {  // literal
        tokens.push_back(static_cast<uint8_t>(rng()));
        out += 1;
      } else if (r < 7) {  // 3 to 16 bytes, displacement 1 to 64
        const uint32_t count = 3 + rng() % 14, disp = 1 + rng() % 64;
        // Two bytes: count - 1 in the high nibble (2 to 15) and a 12-bit displacement - 1; count
        // 5, displacement 10 gives 0x40, 0x09.
        tokens.push_back(static_cast<uint8_t>(((count - 1) << 4) | ((disp - 1) >> 8)));
        tokens.push_back(static_cast<uint8_t>(disp - 1));
        flags |= static_cast<uint8_t>(1 << bit);
        out += count;
      } else {  // 17 to 272 bytes, displacement 1 to 64
        const uint32_t count = 17 + rng() % 256, disp = 1 + rng() % 64;
        // Three bytes: the first is below 16, so its high nibble is 0, which sets it apart from a
        // short reference; count 20, displacement 5 gives 0x00, 0x30, 0x04.
        tokens.push_back(static_cast<uint8_t>((count - 17) >> 4));
        tokens.push_back(static_cast<uint8_t>((((count - 17) & 15) << 4) | ((disp - 1) >> 8)));
        tokens.push_back(static_cast<uint8_t>(disp - 1));
        flags |= static_cast<uint8_t>(1 << bit);
        out += count;
      }
    }
    image.push_back(flags);
    image.insert(image.end(), tokens.begin(), tokens.end());
  }
  // The exact payload length, big-endian.
  for (int i = 0; i < 4; ++i) image[24 + i] = static_cast<uint8_t>(out >> (24 - 8 * i));
  return image;
}

void BM_DecompressStageData(benchmark::State& state) {
  const auto image = CompressedImage(static_cast<size_t>(state.range(0)));
  int64_t produced = 0;
  // The growth messages would flood the output of the large case.
  std::FILE* saved = stdout;
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    if (sink) stdout = sink;
    // The image length goes in through DataLen, as the call takes only the pointer.
    DataLen = static_cast<int32_t>(image.size());
    StageBuffer out = DecompressStageData(image.data());
    stdout = saved;
    if (!out) {
      state.SkipWithError("expansion failed");
      break;
    }
    // The bytes counted are the expanded ones, so the throughput is of output, with the input size
    // reported beside it.
    produced += out.Length;
    benchmark::DoNotOptimize(out.get());
  }
  if (sink) std::fclose(sink);
  state.SetBytesProcessed(produced);
  state.counters["input_bytes"] = static_cast<double>(image.size());
}
BENCHMARK(BM_DecompressStageData)->Arg(60000)->Arg(3 << 20);

// A plain copy of as many bytes as the expansion above writes, for scale.
void BM_MemcpyOfTheExpandedBytes(benchmark::State& state) {
  const auto image = CompressedImage(static_cast<size_t>(state.range(0)));
  // The announced payload length read back from bytes 24 to 27, plus 32.
  const size_t n =
      32 + (size_t{image[24]} << 24 | size_t{image[25]} << 16 | size_t{image[26]} << 8 | image[27]);
  const std::vector<uint8_t> from = RandomBytes(n, 5);
  std::vector<uint8_t> to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_MemcpyOfTheExpandedBytes)->Arg(60000)->Arg(3 << 20);

}  // namespace

BENCHMARK_MAIN();
