// "Open Image" on the files the decoder must refuse quickly and on the
// costliest files it takes: each case is one ImportPreviewPicture of bytes
// in memory (the editor's checks before it cost nothing in comparison).
// The Load cases open whole stage files whose stored preview or length is
// hostile, through LoadStage from the file system. Every case should stay
// well under one second; the counters give the bytes the decoder asked for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StageFiles.h"
#include "TestSupport.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Picture.h"
#include "stage/Entities.h"
#include "stage/PreviewImage.h"
#include "stage/StageLoad.h"
#include "stage/StageState.h"

namespace {

void Import(benchmark::State& state, const char* name, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ImportPreviewPicture(name, bytes.data(), bytes.size()));
    Stage.PreviewImage.reset();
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
// 640 x 480 of 500 scans: past the decoding work bound at scan 301.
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

// A stage file holding the picture as its stored preview, loaded whole.
void Load(benchmark::State& state, const std::vector<uint8_t>& jpeg, size_t junk = 0) {
  static TScratchDir dir;
  RegisterMusicIdFixture();
  TImageSpec spec;
  spec.Records = {{0x00, 0x24, 0x90, 0x00}};
  spec.Jpeg = jpeg;
  const std::string path = dir.File("st_bench.bin");
  WriteStageFile(path, BuildStageImage(spec));
  if (junk > 0 && truncate(path.c_str(), static_cast<off_t>(junk)) != 0)
    state.SkipWithError("truncate");
  const TBoundedPicture decoded =
      DecodeJpegWithin(jpeg.data(), jpeg.size(), PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
  TRecordingLink link;
  for (auto _ : state) {
    LoadStage(path);
    ResetEntities();
    Stage.PreviewImage.reset();
  }
  state.counters["file_bytes"] = static_cast<double>(FileSize(path));
  state.counters["decoder_bytes"] = static_cast<double>(decoded.BytesRequested);
  state.counters["preview_decodes"] = decoded.Picture ? 1 : 0;
}

// 640 x 480 grey, progressive, every AC coefficient at the largest value
// each coding takes, the AC scan repeated until the file holds about 4 MB:
// arithmetic-coded (the decoder's costliest data for its size), and
// Huffman-coded (at most 500 scans).
std::vector<uint8_t> RepeatedAcScans(bool arithmetic) {
  const int ac = arithmetic ? 16385 : 1023;
  const size_t once = ConstantCoefficientJpeg(640, 480, ac, arithmetic, 0).size();
  const size_t scan = ConstantCoefficientJpeg(640, 480, ac, arithmetic, 1).size() - once;
  const size_t copies = std::min<size_t>((4000000 - once) / scan, PICTURE_MAX_SCANS - 2);
  return ConstantCoefficientJpeg(640, 480, ac, arithmetic, static_cast<int>(copies));
}
void LoadArithmetic(benchmark::State& state) {
  static const auto bytes = RepeatedAcScans(true);
  Load(state, bytes);
}
void LoadHuffmanAcScans(benchmark::State& state) {
  static const auto bytes = RepeatedAcScans(false);
  Load(state, bytes);
}
// 640 x 480 grey with scans up to the work bound, and one scan more. Each
// scan codes the frame's 4800 blocks.
constexpr int kScansAtTheBound = static_cast<int>(PICTURE_MAX_SCAN_BLOCKS / 4800);
void LoadScansAtTheBound(benchmark::State& state) {
  static const auto bytes = ProgressiveJpegBytes(640, 480, kScansAtTheBound - 1, false);
  Load(state, bytes);
}
void LoadScansPastTheBound(benchmark::State& state) {
  static const auto bytes = ProgressiveJpegBytes(640, 480, kScansAtTheBound, false);
  Load(state, bytes);
}
// A valid stage behind which the file runs on to 1 GiB (sparse).
void LoadJunkBehindTheStage(benchmark::State& state) {
  Load(state, SmallJpeg(), size_t{1} << 30);
}

BENCHMARK(HiddenHugeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgressiveOf8000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScansPastTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestWithMostScans)->Unit(benchmark::kMillisecond);
BENCHMARK(WidePng)->Unit(benchmark::kMillisecond);
BENCHMARK(LargestPng)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadHuffmanAcScans)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadScansAtTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadScansPastTheBound)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJunkBehindTheStage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
