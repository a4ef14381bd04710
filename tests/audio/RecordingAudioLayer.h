// An audio layer for tests: it records every call as a line of text and keeps
// a small model of sources (state, buffer queue, processed buffers) that
// follows OpenAL's rules, so players can be driven without a device.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"

class TRecordingAudioLayer final : public TAudioLayer {
 public:
  struct TSource {
    int32_t State = SOURCE_INITIAL;
    std::deque<TAudioHandle> Queue;
    int32_t Processed = 0;
    float Gain = 1.0f;
    TAudioHandle Sound = 0;  // for channels: the sound last started
  };
  struct TBuffer {
    int32_t Format = 0;
    int32_t Frequency = 0;
    std::vector<uint8_t> Data;
  };

  TRecordingAudioLayer();
  ~TRecordingAudioLayer() override;  // restores the layer that was current

  // Names used for handles in the recorded lines (else "#<handle>").
  void Name(TAudioHandle h, std::string name) { names_[h] = std::move(name); }
  std::string NameOf(TAudioHandle h) const;

  // The source finishes `n` more of its queued buffers; a playing source
  // that has finished all of them stops, as OpenAL does when it runs dry.
  void Consume(TAudioHandle source, int n);

  std::vector<std::string> Calls;  // every call, in order
  // The recorded calls that do not start with any of the given prefixes.
  std::vector<std::string> CallsWithout(const std::vector<std::string>& prefixes) const;
  std::map<TAudioHandle, TSource> Sources;
  std::map<TAudioHandle, TBuffer> Buffers;
  std::map<TAudioHandle, TPcmSound> Sounds;
  std::map<std::string, int32_t> FormatNames = {{"AL_FORMAT_QUAD16", 0x1205},
                                                {"AL_FORMAT_51CHN16", 0x120B}};
  bool RecordQueries = true;  // State and Processed queries are recorded too

  const char* Name() const override { return "Recording"; }
  TAudioHandle CreateChannel() override;
  TAudioHandle CreateSound(const TPcmSound& pcm, bool looping) override;
  void PlaySound(TAudioHandle channel, TAudioHandle sound) override;
  void SetChannelVolume(TAudioHandle channel, float volume) override;
  TAudioHandle CreateSource() override;
  void DeleteSource(TAudioHandle source) override;
  void CreateBuffers(int n, TAudioHandle* out) override;
  void DeleteBuffers(int n, const TAudioHandle* buffers) override;
  void BufferData(TAudioHandle buffer, int32_t format, const void* data, int32_t size,
                  int32_t frequency) override;
  void QueueBuffer(TAudioHandle source, TAudioHandle buffer) override;
  TAudioHandle UnqueueBuffer(TAudioHandle source) override;
  void DetachBuffers(TAudioHandle source) override;
  int32_t BuffersProcessed(TAudioHandle source) override;
  void SourcePlay(TAudioHandle source) override;
  void SourceStop(TAudioHandle source) override;
  void SourceRewind(TAudioHandle source) override;
  void SourcePause(TAudioHandle source) override;
  void SetSourceGain(TAudioHandle source, float gain) override;
  int32_t SourceState(TAudioHandle source) override;
  int32_t FormatByName(const char* name) override;

 private:
  void Record(std::string line) { Calls.push_back(std::move(line)); }
  TAudioHandle next_ = 0;
  std::map<TAudioHandle, std::string> names_;
  TAudioLayer* previous_;
};

// "0.123": volumes and gains in recorded lines.
std::string Vol(float v);
