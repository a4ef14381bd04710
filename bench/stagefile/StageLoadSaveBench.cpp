// Saving and loading a full stage: 252 blocks, four spawn points and a
// 160 x 120 preview, through the file system.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Image.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageChecksum.h"
#include "stage/StageCipher.h"
#include "stage/StageLoad.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

// Kept at namespace scope and filled only once, so the pointer handed to RegisterEmbeddedFile
// stays valid for the process and later builds do not register the table again.
std::vector<uint8_t> g_musicTable;

void BuildFullStage() {
  ResetEntities();
  if (g_musicTable.empty()) {
    // 265 16-bit values counting up from 9977, low byte first; for example, i = 0 gives 9977 =
    // 0x26F9, stored as F9 26.
    for (int i = 0; i < 265; ++i) {
      g_musicTable.push_back(static_cast<uint8_t>((9977 + i) & 0xFF));
      g_musicTable.push_back(static_cast<uint8_t>((9977 + i) >> 8));
    }
    RegisterEmbeddedFile("Data\\MusicID.dat", g_musicTable.data(),
                         static_cast<uint32_t>(g_musicTable.size()));
  }
  Stage.StageTheme = 1;
  Stage.StageSize = STAGESIZE_LARGE;
  Stage.StageName = u"Benchmark~Stage";
  Stage.StageComment = u"Two hundred and 52";
  TPicture picture(160, 120);
  for (size_t i = 0; i < picture.Rgba.size(); ++i) picture.Rgba[i] = static_cast<uint8_t>(i * 7);
  Stage.PreviewImage = ImageFromPicture(std::move(picture), IMAGE_NONE);
  // Cycles basic, fix and gimmick sets by i % 3. Positions i % 18 and i / 18 fill an 18 by 14
  // grid, since 252 / 18 = 14.
  for (int i = 0; i < 252; ++i) {
    const uint8_t set = i % 3 == 0 ? BLOCKSET_BASIC : i % 3 == 1 ? BLOCKSET_FIX : BLOCKSET_GIMMICK;
    const uint8_t id = set == BLOCKSET_BASIC ? BasicRows[i % BASIC_ROWS].BlockID
                       : set == BLOCKSET_FIX ? FixFactoryRows[i % FIX_ROWS].BlockID
                                             : GimmickRows[i % (GIMMICK_ROWS - 1)].BlockID;
    auto b = TBlock::Create(static_cast<uint8_t>(i % 18), static_cast<uint8_t>(i / 18), id, set, {},
                            static_cast<uint8_t>(i & 1), 1.0f, static_cast<uint8_t>(i % 3));
    b->Valid = 1;
  }
  // Four spawn points at (1,1) to (4,4); the compressed-load check expects these 4 on top of the
  // 252 blocks.
  for (uint8_t k = 1; k <= 4; ++k) TBlock::Create(k, k, k, BLOCKSET_SPAWN, {}, 0, 1.0f, 0);
}

// mkdtemp runs once for all benchmarks and falls back to /tmp if it fails.
std::string ScratchFile(const char* name = "st_bench.bin") {
  static std::string dir = [] {
    std::string t = "/tmp/kelvane-bench-XXXXXX";
    if (!mkdtemp(t.data())) t = "/tmp";
    return t;
  }();
  return dir + "/" + name;
}

// Most significant byte first; v = 0x01020304 writes 01 02 03 04 at b[at] onward.
void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The image's payload as literals, with a back-reference at displacement 1
// for every run of 3 to 16 zeros behind a zero; padded with FF bytes to whole
// cipher blocks, stored length and checksum updated.
std::vector<uint8_t> Compress(const uint8_t* image, int32_t length) {
  // The 32-byte header is copied unchanged, and four zero bytes follow it, so the payload starts
  // at offset 36.
  std::vector<uint8_t> out(image, image + 32);
  out.insert(out.end(), 4, 0);
  int32_t i = 32;
  while (i < length) {
    // Each group is one flag byte followed by up to eight items, bit 7 first; a set bit marks a
    // two-byte back-reference.
    const size_t flagAt = out.size();
    out.push_back(0);
    for (int bit = 7; bit >= 0 && i < length; --bit) {
      int32_t run = 0;
      // A run counts only when the byte before it is zero, so copying from displacement 1 repeats
      // zeros; i > 32 keeps that byte inside the payload.
      if (i > 32 && image[i - 1] == 0)
        while (i + run < length && run < 16 && image[i + run] == 0) ++run;
      if (run >= 3) {
        out[flagAt] |= static_cast<uint8_t>(1 << bit);
        // The cap of 16 keeps run - 1 in the high nibble; a run of 5 gives 0x40 0x00.
        out.push_back(static_cast<uint8_t>((run - 1) << 4));
        out.push_back(0);
        i += run;
      } else {
        out.push_back(image[i++]);
      }
    }
  }
  // do-while always adds at least one FF, even when the size is already a multiple of 16.
  do out.push_back(0xFF);
  while (out.size() % 16 != 0);
  // The length is written before the checksum, so the checksum covers the updated length.
  PutBE32(out, 28, static_cast<uint32_t>(out.size() - 32));
  PutBE32(out, 16, StageChecksum(out.data(), static_cast<int32_t>(out.size())));
  return out;
}

void BM_SaveFullStage(benchmark::State& state) {
  BuildFullStage();
  const std::string path = ScratchFile();
  for (auto _ : state) benchmark::DoNotOptimize(SaveStage(path));
  ResetEntities();
}
BENCHMARK(BM_SaveFullStage)->Unit(benchmark::kMicrosecond);

void BM_LoadFullStage(benchmark::State& state) {
  BuildFullStage();
  const std::string path = ScratchFile();
  // Saved once outside the loop, so each iteration only reads.
  SaveStage(path);
  for (auto _ : state) LoadStage(path);
  ResetEntities();
}
BENCHMARK(BM_LoadFullStage)->Unit(benchmark::kMicrosecond);

// The same stage as a compressed file (literals and back-references over its
// zero runs, as other writers store it): the load with its expansion.
void BM_LoadCompressedStage(benchmark::State& state) {
  BuildFullStage();
  const std::string path = ScratchFile();
  SaveStage(path);
  // Reads back the plain image that SaveStage wrote, which is the input for Compress.
  StageBuffer plain = DecryptStageFile(path);
  if (!plain) {
    state.SkipWithError("cannot read the saved stage");
    return;
  }
  const std::vector<uint8_t> packed = Compress(plain.get(), plain.Length);
  const std::string packedPath = ScratchFile("st_packed.bin");
  // EncryptStageData takes only a pointer, so the length goes through the global EncryptLen first.
  EncryptLen = static_cast<int32_t>(packed.size());
  StageBuffer cipher = EncryptStageData(packed.data());
  std::FILE* f = std::fopen(packedPath.c_str(), "wb");
  if (!cipher || !f || std::fwrite(cipher.get(), 1, packed.size(), f) != packed.size()) {
    if (f) std::fclose(f);
    state.SkipWithError("cannot write the compressed stage");
    return;
  }
  std::fclose(f);
  // A trial load must give 252 blocks plus 4 spawns before timing; otherwise the benchmark would
  // time a failed load.
  LoadStage(packedPath);
  int blocks = 0;
  ForEachBlock([&](std::shared_ptr<TBlock>&) { ++blocks; });
  if (blocks != 252 + 4) {
    state.SkipWithError("the compressed stage does not load");
    return;
  }
  for (auto _ : state) LoadStage(packedPath);
  // Throughput is counted on the expanded plain length, not the packed file size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * plain.Length);
  state.counters["file_bytes"] = static_cast<double>(packed.size());
  ResetEntities();
}
BENCHMARK(BM_LoadCompressedStage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
