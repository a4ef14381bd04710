// The audio layer: effect channels and sounds, and streaming sources for
// music, over OpenAL loaded at run time. Without OpenAL (library missing, or
// no device) the same calls work on a silent driver: handles are handed out,
// nothing sounds.
//
// Start-up:
//   OpenALOk = EnableOpenAL();            // 1 = library found and bound
//   if (OpenALOk) SelectAudioDriver("OpenAL");
// then create channels and sounds on the selected driver. Handles belong to
// the driver that made them: select the driver before creating anything.
//
// Everything goes through AudioLayer(), an interface that tests replace with
// a recording one (SetAudioLayer). Main thread only; the mixing itself runs
// in the OpenAL implementation's own thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A channel, sound, source or buffer; 0 = none. Calls with handle 0 do nothing.
using TAudioHandle = uint32_t;

// Source states (the values OpenAL reports).
constexpr int32_t SOURCE_INITIAL = 0x1011;
constexpr int32_t SOURCE_PLAYING = 0x1012;
constexpr int32_t SOURCE_PAUSED = 0x1013;
constexpr int32_t SOURCE_STOPPED = 0x1014;

// PCM buffer formats: 16-bit signed samples, channels interleaved (the values
// OpenAL uses). Quad and 5.1 have no fixed value: ask FormatByName.
constexpr int32_t PCM_FORMAT_MONO16 = 0x1101;
constexpr int32_t PCM_FORMAT_STEREO16 = 0x1103;

// Decoded sound data: 16-bit signed little-endian samples, channels interleaved.
struct TPcmSound {
  int32_t Channels = 0;
  int32_t Frequency = 0;
  std::vector<int16_t> Samples;  // Channels * frames values
};

class TAudioLayer {
 public:
  virtual ~TAudioLayer() = default;

  // "OpenAL" or "Silent" (tests give their own).
  virtual const char* Name() const = 0;

  // --- Effect channels and sounds -------------------------------------------
  // A channel plays one sound at a time; it is a source, so SourceState and
  // the other source calls also take a channel handle.
  virtual TAudioHandle CreateChannel() = 0;
  // A sound made from decoded PCM (mono or stereo). 0 when it cannot be made.
  virtual TAudioHandle CreateSound(const TPcmSound& pcm, bool looping) = 0;
  // Starts the sound on the channel from its beginning; what the channel was
  // playing ends.
  virtual void PlaySound(TAudioHandle channel, TAudioHandle sound) = 0;
  // 0.0 silent .. 1.0 full; applies at once, also to a sound already playing.
  virtual void SetChannelVolume(TAudioHandle channel, float volume) = 0;

  // --- Streaming sources -------------------------------------------------------
  virtual TAudioHandle CreateSource() = 0;
  virtual void DeleteSource(TAudioHandle source) = 0;
  // Fills out[0..n-1] with new buffer handles.
  virtual void CreateBuffers(int n, TAudioHandle* out) = 0;
  virtual void DeleteBuffers(int n, const TAudioHandle* buffers) = 0;
  // Replaces the buffer's contents: size bytes of PCM in the given format.
  virtual void BufferData(TAudioHandle buffer, int32_t format, const void* data, int32_t size,
                          int32_t frequency) = 0;
  virtual void QueueBuffer(TAudioHandle source, TAudioHandle buffer) = 0;
  // Takes the oldest processed buffer off the source's queue; 0 when none.
  virtual TAudioHandle UnqueueBuffer(TAudioHandle source) = 0;
  // Takes every buffer off the source (the source must be stopped or initial).
  virtual void DetachBuffers(TAudioHandle source) = 0;
  // Number of queued buffers that the source has finished playing.
  virtual int32_t BuffersProcessed(TAudioHandle source) = 0;
  virtual void SourcePlay(TAudioHandle source) = 0;
  virtual void SourceStop(TAudioHandle source) = 0;
  // Back to the initial state at the start of the queued buffers.
  virtual void SourceRewind(TAudioHandle source) = 0;
  virtual void SourcePause(TAudioHandle source) = 0;
  virtual void SetSourceGain(TAudioHandle source, float gain) = 0;
  // SOURCE_INITIAL, SOURCE_PLAYING, SOURCE_PAUSED or SOURCE_STOPPED.
  virtual int32_t SourceState(TAudioHandle source) = 0;
  // The value of a format name such as "AL_FORMAT_QUAD16"; 0 when unknown.
  virtual int32_t FormatByName(const char* name) = 0;
};

// The silent driver: every call is accepted and nothing sounds. It hands out
// a new handle for each channel, sound, source and buffer, its sources stay
// SOURCE_INITIAL, and it knows the quad and 5.1 format names. Tests derive
// from it to watch single calls.
class TSilentAudioLayer : public TAudioLayer {
 public:
  const char* Name() const override { return "Silent"; }
  TAudioHandle CreateChannel() override;
  TAudioHandle CreateSound(const TPcmSound&, bool) override;
  void PlaySound(TAudioHandle, TAudioHandle) override {}
  void SetChannelVolume(TAudioHandle, float) override {}
  TAudioHandle CreateSource() override;
  void DeleteSource(TAudioHandle) override {}
  void CreateBuffers(int n, TAudioHandle* out) override;
  void DeleteBuffers(int, const TAudioHandle*) override {}
  void BufferData(TAudioHandle, int32_t, const void*, int32_t, int32_t) override {}
  void QueueBuffer(TAudioHandle, TAudioHandle) override {}
  TAudioHandle UnqueueBuffer(TAudioHandle) override { return 0; }
  void DetachBuffers(TAudioHandle) override {}
  int32_t BuffersProcessed(TAudioHandle) override { return 0; }
  void SourcePlay(TAudioHandle) override {}
  void SourceStop(TAudioHandle) override {}
  void SourceRewind(TAudioHandle) override {}
  void SourcePause(TAudioHandle) override {}
  void SetSourceGain(TAudioHandle, float) override {}
  int32_t SourceState(TAudioHandle) override { return SOURCE_INITIAL; }
  int32_t FormatByName(const char* name) override;

 private:
  TAudioHandle Next();
  TAudioHandle last_ = 0;
};

// The layer every audio call goes through: the silent driver until
// SelectAudioDriver picks another, or a test's layer.
TAudioLayer& AudioLayer();
// Makes `layer` the current one (not owned; it must outlive its use); null
// returns to the driver selected by SelectAudioDriver (or the silent one).
// Returns the layer set by the call before (null when there was none).
TAudioLayer* SetAudioLayer(TAudioLayer* layer);

// Loads the OpenAL library and binds every entry point the layer uses.
// 1 when the library was found and every entry point bound, else 0. Runs
// once per library name (SetOpenALLibraryName); later calls give the first
// result.
int EnableOpenAL();
// "OpenAL": opens the default device and a context on it and makes that the
// current layer; 1 on success. Any other name, OpenAL not enabled, or a
// device or context that fails: 0, and the silent driver stays in use.
int SelectAudioDriver(std::string_view name);
// Closes the OpenAL context and device and returns to the silent driver.
// Handles made on OpenAL are invalid afterwards.
void ShutdownAudio();
// The library file EnableOpenAL loads (kDefaultOpenALLibrary). Tests set
// another name to take the path of a missing library; a new name closes
// OpenAL and makes the next EnableOpenAL load that library.
inline constexpr const char* kDefaultOpenALLibrary = "libopenal.so.1";
void SetOpenALLibraryName(std::string name);

// vorbisfile's stream callbacks over a TStream given as the data source:
// whole items read, a seek from SEEK_SET, SEEK_CUR or SEEK_END (0, or -1
// when it falls outside the stream), the stream closed, and its position.
// A null stream reads nothing and fails to seek and tell.
size_t OggStreamRead(void* dst, size_t size, size_t count, void* stream);
int OggStreamSeek(void* stream, int64_t offset, int origin);
int OggStreamClose(void* stream);
long OggStreamTell(void* stream);

// Decodes a whole Ogg Vorbis stream (an embedded file: "IncBin::SFX\...",
// any letter case of the prefix) into PCM. False when it cannot be opened or
// decoded, or holds more than `maxFrames` frames or channels other than 1 or 2.
bool DecodeOggVorbisSound(std::string_view location, TPcmSound& out, size_t maxFrames = 60 * 48000);
// Decodes the embedded file and makes a sound of it on the current layer; 0
// when that fails (playing sound 0 does nothing).
TAudioHandle LoadSound(std::string_view location, bool looping);
