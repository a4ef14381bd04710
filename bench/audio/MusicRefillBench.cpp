// The cost of one music refill: decoding one 128000-byte buffer, which the
// per-tick update does at most once per finished buffer (a tick is 20 ms).
#include <benchmark/benchmark.h>

#include "OggFixtures.h"
#include "editor/audio/OggVorbis.h"

static void BM_DecodeOneBuffer(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  auto player =
      TOggVorbis::Load(std::make_unique<TBufferStream>(MakeOggVorbis(channels, 44100, 5 * 44100)));
  if (!player) {
    state.SkipWithError("the track did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(player->DecodeVorbis());
  state.SetBytesProcessed(state.iterations() * player->BufferSize);
}
BENCHMARK(BM_DecodeOneBuffer)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
