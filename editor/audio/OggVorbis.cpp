#include "editor/audio/OggVorbis.h"

#include <cstring>
#include <utility>

namespace {

// A track much shorter than a buffer is repeated this many times at most per
// buffer; past that the buffer is handed over shorter.
constexpr int kMaxWrapsPerBuffer = 256;
// Decoder errors in a row, before anything was decoded, after which a refill
// gives up for this time.
constexpr int kMaxErrorsPerBuffer = 32;

}  // namespace

// --- Stream callbacks ------------------------------------------------------------

size_t TOggVorbis::StreamRead(void* dst, size_t size, size_t count, void* stream) {
  return OggStreamRead(dst, size, count, stream);
}

int TOggVorbis::StreamSeek(void* stream, int64_t offset, int origin) {
  return OggStreamSeek(stream, offset, origin);
}

int TOggVorbis::StreamClose(void* stream) {
  return OggStreamClose(stream);
}

long TOggVorbis::StreamTell(void* stream) {
  return OggStreamTell(stream);
}

// --- The player ---------------------------------------------------------------------

std::unique_ptr<TOggVorbis> TOggVorbis::Load(std::string_view url) {
  std::unique_ptr<TStream> stream = OpenFileStream(url, FileMode::Read);
  if (!stream) return nullptr;
  return Load(std::move(stream));
}

std::unique_ptr<TOggVorbis> TOggVorbis::Load(std::unique_ptr<TStream> stream) {
  if (!stream) return nullptr;
  auto player = std::make_unique<TOggVorbis>();
  player->Stream = std::move(stream);
  // On failure the stream is released with the half-built player.
  player->Access =
      CreateOggAccess(player->Stream.get(), StreamRead, StreamSeek, StreamClose, StreamTell);
  if (!player->Access) return nullptr;
  player->OVFile = GetOggFile(player->Access);
  GetOggInfo(player->Access, player->Channels, player->Frequency, player->Seconds,
             player->Seekable);
  switch (player->Channels) {
    case 1:
      player->Format = PCM_FORMAT_MONO16;
      break;
    case 2:
      player->Format = PCM_FORMAT_STEREO16;
      break;
    case 4:
      player->Format = AudioLayer().FormatByName("AL_FORMAT_QUAD16");
      break;
    case 6:
      player->Format = AudioLayer().FormatByName("AL_FORMAT_51CHN16");
      break;
    default:
      player->Format = 0;
      break;
  }
  player->BufferSize = STREAM_BUFFER_SIZE;
  if (player->Format == 0 || player->Frequency == 0) return nullptr;
  player->DecodeBuffer.assign(static_cast<size_t>(player->BufferSize), 0);
  player->Source = AudioLayer().CreateSource();
  // Looping is on before the first buffers are filled, so that a track
  // shorter than the three buffers fills them by repeating from its start.
  player->Looped = 1;
  player->Init();
  return player;
}

TOggVorbis::~TOggVorbis() {
  FreeOggAccess(Access);  // closes the stream; releasing it below is harmless
  Access = nullptr;
  OVFile = nullptr;
  TAudioLayer& audio = AudioLayer();
  if (Source) {
    audio.SourceStop(Source);
    audio.DetachBuffers(Source);
  }
  audio.DeleteBuffers(3, Buffers.data());
  if (Source) audio.DeleteSource(Source);
}

void TOggVorbis::Play() {
  AudioLayer().SourcePlay(Source);
}
void TOggVorbis::Rewind() {
  AudioLayer().SourceRewind(Source);
}
void TOggVorbis::SetVolume(float volume) {
  AudioLayer().SetSourceGain(Source, volume);
}
int32_t TOggVorbis::State() {
  return AudioLayer().SourceState(Source);
}
void TOggVorbis::Pause() {
  AudioLayer().SourcePause(Source);
}

void TOggVorbis::Stop() {
  TAudioLayer& audio = AudioLayer();
  audio.SourceStop(Source);
  if (OVFile) OggPcmSeek(OVFile, 0);
  audio.DetachBuffers(Source);
  audio.DeleteBuffers(3, Buffers.data());
  Buffers = {};
  Init();
}

int64_t TOggVorbis::Length() {
  return static_cast<int64_t>(Seconds * 1000.0);
}

void TOggVorbis::Seek(int64_t milliseconds) {
  if (!OVFile) return;
  if (OggTimeSeek(OVFile, static_cast<double>(milliseconds) / 1000.0) == 0) return;
  // A time the stream cannot reach (beyond its end, or past damaged pages):
  // the track goes on from its start, or stops when even that fails.
  if (OggPcmSeek(OVFile, 0) != 0) AudioLayer().SourceStop(Source);
}

int64_t TOggVorbis::Position() {
  if (!OVFile) return 0;
  const double t = OggTimeTell(OVFile);
  return t > 0.0 ? static_cast<int64_t>(t * 1000.0) : 0;
}

void TOggVorbis::Refill(TAudioHandle buffer) {
  if (!buffer) return;
  const int32_t n = DecodeVorbis();
  if (n > 0) {
    TAudioLayer& audio = AudioLayer();
    audio.BufferData(buffer, Format, DecodeBuffer.data(), n, Frequency);
    audio.QueueBuffer(Source, buffer);
  } else {
    SpareBuffers.push_back(buffer);
  }
}

void TOggVorbis::Init() {
  SpareBuffers.clear();
  AudioLayer().CreateBuffers(3, Buffers.data());
  for (TAudioHandle b : Buffers) Refill(b);
}

void TOggVorbis::Update() {
  if (State() != SOURCE_PLAYING) return;
  TAudioLayer& audio = AudioLayer();
  for (int32_t p = audio.BuffersProcessed(Source); p > 0; --p) {
    const TAudioHandle b = audio.UnqueueBuffer(Source);
    if (!b) break;
    Refill(b);
  }
  // Buffers an earlier refill could not fill get another try.
  std::vector<TAudioHandle> spares;
  spares.swap(SpareBuffers);
  for (TAudioHandle b : spares) Refill(b);
}

int32_t TOggVorbis::DecodeVorbis() {
  const int32_t frame = Channels * 2;
  if (!OVFile || frame <= 0 || DecodeBuffer.empty()) return 0;
  // Every read asks for whole frames, so the decoder never has to refuse a
  // request smaller than one frame.
  const int32_t limit =
      std::min<int32_t>(BufferSize, static_cast<int32_t>(DecodeBuffer.size())) / frame * frame;
  char* out = reinterpret_cast<char*>(DecodeBuffer.data());
  int32_t total = 0;
  bool dataSinceWrap = true;  // an end of stream right at the start still wraps once
  int wraps = 0;
  int errors = 0;
  while (total < limit) {
    int link = 0;
    long r = OggRead(OVFile, out + total, limit - total, BIG_ENDIAN_SAMPLES, 2, 1, &link);
    if (r > 0) {
      // A chained stream whose next part has another channel layout cannot be
      // played in this format: treat it as the end of the track.
      if (OggChannels(OVFile, -1) != Channels || r % frame != 0) r = 0;
    }
    if (r == 0) {
      const bool rewound = OggPcmSeek(OVFile, 0) == 0;
      if (Looped == 0) {
        AudioLayer().SourceStop(Source);
        break;
      }
      // A track that gives nothing after being rewound, or cannot be rewound,
      // ends the buffer instead of being read forever.
      if (!rewound || !dataSinceWrap || ++wraps > kMaxWrapsPerBuffer) break;
      dataSinceWrap = false;
      continue;
    }
    if (r < 0) {
      // A hole or damaged packet ends the buffer early; when nothing was
      // decoded yet, the decoder gets a few more tries past it.
      if (total > 0 || ++errors > kMaxErrorsPerBuffer) break;
      continue;
    }
    total += static_cast<int32_t>(r);
    dataSinceWrap = true;
    errors = 0;
  }
  if (Channels == 6) ReorderSurround(DecodeBuffer.data(), static_cast<size_t>(total));
  return total;
}

void TOggVorbis::ReorderSurround(uint8_t* data, size_t bytes) {
  constexpr size_t kFrame = 6 * sizeof(int16_t);
  for (size_t at = 0; at + kFrame <= bytes; at += kFrame) {
    int16_t s[6];
    std::memcpy(s, data + at, kFrame);
    std::swap(s[1], s[2]);
    std::swap(s[3], s[5]);
    std::swap(s[4], s[5]);
    std::memcpy(data + at, s, kFrame);
  }
}
