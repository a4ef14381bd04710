// "Open Image" on the files the decoder must refuse quickly and on the
// costliest files it takes: each case is one ImportPreviewPicture of bytes
// in memory (the editor's checks before it cost nothing in comparison).
// Every case should stay well under one second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "StageFiles.h"
#include "stage/PreviewImage.h"
#include "stage/StageState.h"

namespace {

void Import(benchmark::State& state, const char* name, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ImportPreviewPicture(name, bytes.data(), bytes.size()));
    PreviewImage.reset();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void HiddenHugeFrame(benchmark::State& state) {
  static const auto bytes = ProgressiveJpegBytes(23000, 23000, 0, true);
  Import(state, "bomb.jpg", bytes);
}
void ProgressiveOf8000(benchmark::State& state) {
  static const auto bytes = ProgressiveJpegBytes(8000, 8000, 30000, false);
  Import(state, "bomb.jpg", bytes);
}
void ScansPastTheLimit(benchmark::State& state) {
  // The most scans a file of the editor's largest size (300 kb) can hold.
  static const auto bytes = ProgressiveJpegBytes(640, 480, 30000, true);
  Import(state, "bomb.jpg", bytes);
}
void LargestWithMostScans(benchmark::State& state) {
  static const auto bytes = ProgressiveJpegBytes(640, 480, PICTURE_MAX_SCANS - 1, false);
  Import(state, "largest.jpg", bytes);
}
void WidePng(benchmark::State& state) {
  static const auto bytes = ZeroPngBytes(131088, 480);
  Import(state, "bomb.png", bytes);
}
void LargestPng(benchmark::State& state) {
  static const auto bytes = ZeroPngBytes(640, 480);
  Import(state, "largest.png", bytes);
}

BENCHMARK(HiddenHugeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgressiveOf8000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScansPastTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestWithMostScans)->Unit(benchmark::kMillisecond);
BENCHMARK(WidePng)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
