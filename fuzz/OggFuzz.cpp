// Music files through the streaming player: loaded, played, refilled, seeked
// and asked for their position, over the recording audio layer (no device).
// The first byte drives the run: its bits pick how many buffers the source
// finishes per tick and where the seeks go; the rest is the Ogg file.
//
// Every buffer the player fills is held against the stream as vorbisfile
// reads it here on its own: the format of the stream's channel count, its
// rate, whole frames; and while the player plays from the start (before a
// seek, and again after the stop), the stream's samples themselves, the track
// repeated from its start, 5.1 frames in the audio layer's channel order.
#include <dlfcn.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryOggFile.h"
#include "RecordingAudioLayer.h"
#include "editor/audio/OggVorbis.h"
#include "platform/core/Stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Set once the decoder libraries met their own fault (see ogg_stream_pagein
// below): from there on what they decode is theirs, not the player's.
bool g_decoderFault = false;

// The stream through a vorbisfile decoder of its own, as a run of events:
// samples, holes (a gap or a damaged packet) and the end, which comes at the
// first part of another channel count than the first part's.
class TReference {
 public:
  enum TEvent { kSamples, kHole, kEnd };

  TReference(const uint8_t* data, size_t size) : file_{data, size, 0} {
    Opens = OpenMemoryOgg(file_, vf_) == 0;
    if (!Opens) return;
    if (const vorbis_info* info = ov_info(&vf_, -1)) {
      Channels = info->channels;
      Rate = info->rate;
    }
  }
  ~TReference() {
    if (Opens) ov_clear(&vf_);
  }
  TReference(const TReference&) = delete;
  TReference& operator=(const TReference&) = delete;

  // The next event; samples are in Chunk().
  TEvent Next() {
    int link = 0;
    const long n = ov_read(&vf_, chunk_, sizeof chunk_, 0, 2, 1, &link);
    if (n < 0) return kHole;
    const vorbis_info* info = n > 0 ? ov_info(&vf_, link) : nullptr;
    if (n == 0 || !info || info->channels != Channels) return kEnd;
    size_ = static_cast<size_t>(n);
    return kSamples;
  }
  const uint8_t* Chunk() const { return reinterpret_cast<const uint8_t*>(chunk_); }
  size_t ChunkSize() const { return size_; }
  // Back to the first sample; false when the stream cannot seek there.
  bool Restart() { return ov_pcm_seek(&vf_, 0) == 0; }

  bool Opens = false;
  int Channels = 0;
  long Rate = 0;

 private:
  TMemoryOggFile file_;
  OggVorbis_File vf_;
  char chunk_[8192];
  size_t size_ = 0;
};

// The buffers a looping player fills from the start of the track, by the
// player's rule: a buffer takes samples up to its size; at the end the track
// goes on from its start in the same buffer (a buffer ends early when the
// track gave nothing since its last start, or after 256 starts); a hole ends
// a buffer that holds samples, and is stepped over (32 times at most) by one
// that has none yet. Buffers that come out empty are not handed over.
class TPlayerModel {
 public:
  TPlayerModel(TReference& ref, size_t bufferBytes) : ref_(ref), bufferBytes_(bufferBytes) {}

  // The next buffer handed over, in the stream's channel order; null once it
  // cannot be told.
  const Bytes* Next() {
    for (int attempt = 0; Known && attempt < 256; ++attempt) {
      Fill();
      if (!buffer_.empty()) return Known ? &buffer_ : nullptr;
    }
    Known = false;
    return nullptr;
  }
  // As the player after its stop: from the start again.
  void Restart() {
    Known = ref_.Restart();
    at_ = left_ = 0;
  }

  bool Known = true;

 private:
  void Fill() {
    buffer_.clear();
    bool sinceStart = true;
    int starts = 0, holes = 0;
    while (buffer_.size() < bufferBytes_) {
      if (left_ == 0) {
        const TReference::TEvent e = ref_.Next();
        if (e == TReference::kHole) {
          if (!buffer_.empty() || ++holes > 32) return;
          continue;
        }
        if (e == TReference::kEnd) {
          if (!ref_.Restart()) {
            Known = false;  // where the player goes on is not known
            return;
          }
          if (!sinceStart || ++starts > 256) return;
          sinceStart = false;
          continue;
        }
        at_ = 0;
        left_ = ref_.ChunkSize();
      }
      const size_t take = std::min(bufferBytes_ - buffer_.size(), left_);
      buffer_.insert(buffer_.end(), ref_.Chunk() + at_, ref_.Chunk() + at_ + take);
      at_ += take;
      left_ -= take;
      sinceStart = true;
      holes = 0;
    }
  }

  TReference& ref_;
  const size_t bufferBytes_;
  Bytes buffer_;
  size_t at_ = 0, left_ = 0;  // samples of the reference's chunk not taken yet
};

// Where each channel of the audio layer's 5.1 order (front left, front
// right, centre, LFE, rear left, rear right) lies in a Vorbis 5.1 frame
// (front left, centre, front right, rear left, rear right, LFE). Quad has one
// order in both: front left, front right, rear left, rear right.
constexpr int kVorbisChannelOf51[6] = {0, 2, 1, 5, 3, 4};

// Not a branch of the player: kept out of the coverage the fuzzer steers by,
// and fast.
__attribute__((no_sanitize("coverage"))) bool SameSamples(const uint8_t* layer, const Bytes& vorbis,
                                                          size_t size, int channels) {
  if (vorbis.size() != size) return false;
  if (channels != 6) return std::memcmp(layer, vorbis.data(), size) == 0;
  for (size_t frame = 0; frame + 12 <= size; frame += 12)
    for (int c = 0; c < 6; ++c) {
      const size_t from = frame + 2 * static_cast<size_t>(kVorbisChannelOf51[c]);
      if (layer[frame + 2 * c] != vorbis[from] || layer[frame + 2 * c + 1] != vorbis[from + 1])
        return false;
    }
  return true;
}

// The layer the player talks to: it checks every buffer the player fills
// and passes every call on to the recording layer.
class TCheckingLayer final : public TAudioLayer {
 public:
  TCheckingLayer(TRecordingAudioLayer& inner, TReference& ref, int32_t format)
      : inner_(inner),
        ref_(ref),
        format_(format),
        frame_(static_cast<size_t>(ref.Channels) * 2),
        model_(ref, TOggVorbis::STREAM_BUFFER_SIZE / frame_ * frame_) {
    previous_ = SetAudioLayer(this);
  }
  ~TCheckingLayer() override { SetAudioLayer(previous_); }

  // The player no longer plays from the start (a seek), or does again (its stop).
  void LeaveStart() { fromStart_ = false; }
  void BackToStart() {
    fromStart_ = true;
    model_.Restart();
  }

  const char* Name() const override { return "Checking"; }
  TAudioHandle CreateChannel() override { return inner_.CreateChannel(); }
  TAudioHandle CreateSound(const TPcmSound& pcm, bool looping) override {
    return inner_.CreateSound(pcm, looping);
  }
  void PlaySound(TAudioHandle c, TAudioHandle s) override { inner_.PlaySound(c, s); }
  void SetChannelVolume(TAudioHandle c, float v) override { inner_.SetChannelVolume(c, v); }
  TAudioHandle CreateSource() override { return inner_.CreateSource(); }
  void DeleteSource(TAudioHandle s) override { inner_.DeleteSource(s); }
  void CreateBuffers(int n, TAudioHandle* out) override { inner_.CreateBuffers(n, out); }
  void DeleteBuffers(int n, const TAudioHandle* b) override { inner_.DeleteBuffers(n, b); }
  void BufferData(TAudioHandle buffer, int32_t format, const void* data, int32_t size,
                  int32_t frequency) override {
    const auto bytes = static_cast<size_t>(size);
    fuzz::Check(format == format_, "every buffer in the format of the stream's channels");
    fuzz::Check(frequency == ref_.Rate, "every buffer at the stream's rate");
    fuzz::Check(size > 0 && bytes % frame_ == 0, "whole frames in every buffer");
    fuzz::Check(size <= TOggVorbis::STREAM_BUFFER_SIZE, "a buffer of at most 128000 bytes");
    if (fromStart_ && !g_decoderFault) {
      const Bytes* want = model_.Next();
      if (want && !g_decoderFault)
        fuzz::Check(SameSamples(static_cast<const uint8_t*>(data), *want, bytes, ref_.Channels),
                    "the track's samples from its start, in the layer's channel order");
    }
    inner_.BufferData(buffer, format, data, size, frequency);
  }
  void QueueBuffer(TAudioHandle s, TAudioHandle b) override { inner_.QueueBuffer(s, b); }
  TAudioHandle UnqueueBuffer(TAudioHandle s) override { return inner_.UnqueueBuffer(s); }
  void DetachBuffers(TAudioHandle s) override { inner_.DetachBuffers(s); }
  int32_t BuffersProcessed(TAudioHandle s) override { return inner_.BuffersProcessed(s); }
  void SourcePlay(TAudioHandle s) override { inner_.SourcePlay(s); }
  void SourceStop(TAudioHandle s) override { inner_.SourceStop(s); }
  void SourceRewind(TAudioHandle s) override { inner_.SourceRewind(s); }
  void SourcePause(TAudioHandle s) override { inner_.SourcePause(s); }
  void SetSourceGain(TAudioHandle s, float g) override { inner_.SetSourceGain(s, g); }
  int32_t SourceState(TAudioHandle s) override { return inner_.SourceState(s); }
  int32_t FormatByName(const char* name) override { return inner_.FormatByName(name); }

 private:
  TRecordingAudioLayer& inner_;
  TReference& ref_;
  const int32_t format_;
  const size_t frame_;
  TPlayerModel model_;
  bool fromStart_ = true;
  TAudioLayer* previous_;
};

}  // namespace

// A refused file makes libvorbisfile 1.3.7 lose what it had read of it: the
// list of stream numbers (its own allocation) and the decoder set-up of the
// headers (allocated by libvorbis); nothing the caller can reach frees them.
// The stream state of libogg that every opened decoder holds is not
// suppressed, so a decoder left open is still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

// After ov_pcm_seek on some damaged streams, libvorbisfile 1.3.7 leaves the
// libogg 1.3.5 stream state holding more returned bytes than it was filled
// with, and the next page moves a negative length (a plain program of
// vorbisfile calls does the same: read to the end, seek to sample 0, read).
// The fault is the libraries'; so that the run goes on with the player, a
// page handed to a state like that is refused, as a page of another stream,
// and the samples are not compared any more.
extern "C" int ogg_stream_pagein(ogg_stream_state* os, ogg_page* og) {
  using TPageIn = int (*)(ogg_stream_state*, ogg_page*);
  static const auto pageIn = reinterpret_cast<TPageIn>(dlsym(RTLD_NEXT, "ogg_stream_pagein"));
  if (os && (os->body_returned > os->body_fill || os->lacing_returned > os->lacing_fill)) {
    g_decoderFault = true;
    return -1;
  }
  return pageIn(os, og);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  g_decoderFault = false;
  const uint8_t plan = data[0];
  TRecordingAudioLayer audio;
  audio.RecordQueries = false;
  TReference ref(data + 1, size - 1);
  const int32_t format = !ref.Opens || ref.Rate <= 0 ? 0
                         : ref.Channels == 1         ? PCM_FORMAT_MONO16
                         : ref.Channels == 2         ? PCM_FORMAT_STEREO16
                         : ref.Channels == 4         ? audio.FormatNames["AL_FORMAT_QUAD16"]
                         : ref.Channels == 6         ? audio.FormatNames["AL_FORMAT_51CHN16"]
                                                     : 0;
  if (format == 0) {
    fuzz::Check(!TOggVorbis::Load(std::make_unique<TMemoryStream>(data + 1, size - 1)),
                "no player for a stream of another channel count than 1, 2, 4 or 6");
    return 0;
  }
  TCheckingLayer layer(audio, ref, format);
  auto player = TOggVorbis::Load(std::make_unique<TMemoryStream>(data + 1, size - 1));
  fuzz::Check(player != nullptr, "a player for a stream of 1, 2, 4 or 6 channels");
  fuzz::Check(player->Channels == ref.Channels && player->Frequency == ref.Rate,
              "the stream's channel count and rate");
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
      layer.LeaveStart();
      // Inside the track, past its end, and before its start.
      const int64_t targets[] = {length / 3, length + 1000, -1};
      player->Seek(targets[tick % 3]);
      fuzz::Check(player->Position() >= 0, "a position of no less than 0 after a seek");
    }
  }
  layer.BackToStart();
  player->Stop();
  return 0;
}
