// TOggVorbis: one Ogg Vorbis file played as a music stream. The file is
// decoded piece by piece into three PCM buffers queued on one source of the
// audio layer and refilled as the source consumes them, so a track of any
// length plays from a small, fixed amount of memory and loops without a gap.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/OggAccess.h"
#include "platform/core/Stream.h"

class TOggVorbis {
 public:
  static constexpr int32_t BIG_ENDIAN_SAMPLES = 0;  // byte order asked of the decoder
  static constexpr int32_t STREAM_BUFFER_SIZE = 128000;

  // Opens a plain file (relative to the working directory, "\" separators
  // allowed) and prepares it for playing: source initial, three buffers
  // queued, looping on. Null when the file cannot be opened or decoded, or its
  // channel count is not 1, 2, 4 or 6 (4 and 6 only when the audio layer knows
  // their formats).
  static std::unique_ptr<TOggVorbis> Load(std::string_view url);
  // The same over a stream of the caller's.
  static std::unique_ptr<TOggVorbis> Load(std::unique_ptr<TStream> stream);

  TOggVorbis() = default;
  TOggVorbis(const TOggVorbis&) = delete;
  TOggVorbis& operator=(const TOggVorbis&) = delete;
  ~TOggVorbis();

  void Play();
  void Rewind();  // the source back to the start of the buffers queued now
  void SetVolume(float volume);
  int32_t State();  // SOURCE_INITIAL, SOURCE_PLAYING, SOURCE_PAUSED or SOURCE_STOPPED
  // Stops and returns to the state after Load: stream at its start, fresh
  // buffers queued, source stopped; Play starts from the beginning.
  void Stop();
  void Pause();
  int64_t Length();  // milliseconds
  // A time the stream cannot reach (past its end, or behind damaged pages)
  // sends the decoder back to the start of the track; when even that fails
  // the source stops.
  void Seek(int64_t milliseconds);
  // Milliseconds of the decoder, ahead of what is heard; 0 when a damaged
  // stream has no position.
  int64_t Position();
  // While playing: refills every buffer the source has finished.
  void Update();
  void Init();
  int32_t DecodeVorbis();  // decodes into DecodeBuffer; bytes decoded

  // Vorbis orders 5.1 as front left, centre, front right, rear left, rear
  // right, LFE; the audio layer wants front left, front right, centre, LFE,
  // rear left, rear right. Reorders every whole six-sample frame in place.
  static void ReorderSurround(uint8_t* data, size_t bytes);

  // Stream callbacks; `stream` is the TStream (the audio layer's OggStream calls).
  static size_t StreamRead(void* dst, size_t size, size_t count, void* stream);
  static int StreamSeek(void* stream, int64_t offset, int origin);
  static int StreamClose(void* stream);
  static long StreamTell(void* stream);

  uint8_t Looped = 0;
  std::unique_ptr<TStream> Stream;
  OggAccess* Access = nullptr;
  OggVorbis_File* OVFile = nullptr;
  int32_t Channels = 0;
  int32_t Frequency = 0;
  double Seconds = 0.0;
  int32_t Seekable = 0;
  int32_t Format = 0;
  int32_t BufferSize = 0;
  std::vector<uint8_t> DecodeBuffer;
  std::array<TAudioHandle, 3> Buffers = {};
  TAudioHandle Source = 0;
  // Buffers whose refill decoded nothing (a damaged stretch of the stream):
  // they are filled and queued again by a later Update.
  std::vector<TAudioHandle> SpareBuffers;

 private:
  void Refill(TAudioHandle buffer);
};
