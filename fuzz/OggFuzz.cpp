// Music files through the streaming player: loaded, played, refilled, seeked
// and asked for their position, over the recording audio layer (no device).
// The first byte drives the run: its bits pick how many buffers the source
// finishes per tick and where the seeks go; the rest is the Ogg file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "RecordingAudioLayer.h"
#include "editor/audio/OggVorbis.h"
#include "platform/core/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t plan = data[0];
  TRecordingAudioLayer audio;
  audio.RecordQueries = false;
  auto player = TOggVorbis::Load(std::make_unique<TMemoryStream>(data + 1, size - 1));
  if (!player) return 0;
  const int64_t length = player->Length();
  fuzz::Check(length >= 0, "a length of no less than 0");
  player->Play();
  for (int tick = 0; tick < 6; ++tick) {
    audio.Consume(player->Source, 1 + (plan >> tick & 1));
    if (player->State() == SOURCE_STOPPED) {
      player->Rewind();
      player->Play();
    }
    player->Update();
    fuzz::Check(player->Position() >= 0, "a position of no less than 0");
    if (plan >> (tick + 2) & 1) {
      // Inside the track, past its end, and before its start.
      const int64_t targets[] = {length / 3, length + 1000, -1};
      player->Seek(targets[tick % 3]);
      fuzz::Check(player->Position() >= 0, "a position of no less than 0 after a seek");
    }
  }
  player->Stop();
  const size_t frame = static_cast<size_t>(player->Channels) * 2;
  for (const auto& [handle, buffer] : audio.Buffers) {
    fuzz::Check(buffer.Data.size() % frame == 0, "whole frames in every buffer");
    fuzz::Check(buffer.Data.size() <= TOggVorbis::STREAM_BUFFER_SIZE,
                "a buffer of at most 128000 bytes");
  }
  return 0;
}
