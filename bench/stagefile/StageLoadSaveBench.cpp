// Saving and loading a full stage: 252 blocks, four spawn points and a
// 160 x 120 preview, through the file system.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BlockCatalogue.h"
#include "EmbeddedFiles.h"
#include "Entities.h"
#include "Image.h"
#include "StageLoad.h"
#include "StageSave.h"
#include "StageState.h"

namespace {

std::vector<uint8_t> g_musicTable;

void BuildFullStage() {
  ResetEntities();
  if (g_musicTable.empty()) {
    for (int i = 0; i < 265; ++i) {
      g_musicTable.push_back(static_cast<uint8_t>((9977 + i) & 0xFF));
      g_musicTable.push_back(static_cast<uint8_t>((9977 + i) >> 8));
    }
    RegisterEmbeddedFile("Data\\MusicID.dat", g_musicTable.data(),
                         static_cast<uint32_t>(g_musicTable.size()));
  }
  StageTheme = 1;
  StageSize = 2;
  StageName = u"Benchmark~Stage";
  StageComment = u"Two hundred and 52";
  TPicture picture(160, 120);
  for (size_t i = 0; i < picture.Rgba.size(); ++i) picture.Rgba[i] = static_cast<uint8_t>(i * 7);
  PreviewImage = ImageFromPicture(std::move(picture), IMAGE_NONE);
  for (int i = 0; i < 252; ++i) {
    const uint8_t set = i % 3 == 0 ? BLOCKSET_BASIC : i % 3 == 1 ? BLOCKSET_FIX : BLOCKSET_GIMMICK;
    const uint8_t id = set == BLOCKSET_BASIC ? BasicIdentifiers[i % BASIC_ROWS]
                       : set == BLOCKSET_FIX ? FixFactoryIdentifiers[i % FIX_ROWS]
                                             : GimmickIdentifiers[i % (GIMMICK_ROWS - 1)];
    auto b = TBlock::Create(static_cast<uint8_t>(i % 18), static_cast<uint8_t>(i / 18), id, set, {},
                            static_cast<uint8_t>(i & 1), 1.0f, static_cast<uint8_t>(i % 3));
    b->Valid = 1;
  }
  for (uint8_t k = 1; k <= 4; ++k) TBlock::Create(k, k, k, BLOCKSET_SPAWN, {}, 0, 1.0f, 0);
}

std::string ScratchFile() {
  static std::string dir = [] {
    std::string t = "/tmp/kelvane-bench-XXXXXX";
    if (!mkdtemp(t.data())) t = "/tmp";
    return t;
  }();
  return dir + "/st_bench.bin";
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
  SaveStage(path);
  for (auto _ : state) LoadStage(path);
  ResetEntities();
}
BENCHMARK(BM_LoadFullStage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
