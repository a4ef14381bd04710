/*
 * Provides the program's audio layer: an OpenAL back end whose entry points are loaded from a
 * shared library at run time, and a silent back end that only hands out handles. AudioLayer
 * returns a test override if one is set, else the driver chosen by SelectAudioDriver, else the
 * silent layer. The expected order is EnableOpenAL, then SelectAudioDriver("OpenAL"), with
 * ShutdownAudio closing the device and context kept in globals; SetOpenALLibraryName resets that
 * chain. Ogg Vorbis data from embedded files is decoded to 16-bit PCM through stream callbacks,
 * and LoadSound turns it into a sound.
 */
#include "platform/audio/Audio.h"

#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Stream.h"

namespace {

// --- OpenAL, bound at run time -------------------------------------------------

struct TOpenALApi {
  // Function pointers filled by BindAll from dlsym; all stay null until EnableOpenAL succeeds.
  LPALCOPENDEVICE alcOpenDevice;
  LPALCCLOSEDEVICE alcCloseDevice;
  LPALCCREATECONTEXT alcCreateContext;
  LPALCDESTROYCONTEXT alcDestroyContext;
  LPALCMAKECONTEXTCURRENT alcMakeContextCurrent;
  LPALGETERROR alGetError;
  LPALGETENUMVALUE alGetEnumValue;
  LPALGENSOURCES alGenSources;
  LPALDELETESOURCES alDeleteSources;
  LPALSOURCEF alSourcef;
  LPALSOURCEI alSourcei;
  LPALGETSOURCEI alGetSourcei;
  LPALSOURCEPLAY alSourcePlay;
  LPALSOURCESTOP alSourceStop;
  LPALSOURCEREWIND alSourceRewind;
  LPALSOURCEPAUSE alSourcePause;
  LPALSOURCEQUEUEBUFFERS alSourceQueueBuffers;
  LPALSOURCEUNQUEUEBUFFERS alSourceUnqueueBuffers;
  LPALGENBUFFERS alGenBuffers;
  LPALDELETEBUFFERS alDeleteBuffers;
  LPALBUFFERDATA alBufferData;
};

std::string g_libraryName = kDefaultOpenALLibrary;
// 0 after a failed attempt, 1 once every symbol is bound; the result is kept until
// SetOpenALLibraryName changes the library.
int g_enableResult = -1;  // -1 not tried yet
TOpenALApi g_al{};
ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;

template <typename F>
bool Bind(void* lib, F& fn, const char* name) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

bool BindAll(void* lib, TOpenALApi& a) {
  bool ok = true;
// Bind is evaluated before the &&, so every symbol is looked up even after an earlier one is
// missing.
#define KELVANE_BIND(fn) ok = Bind(lib, a.fn, #fn) && ok
  KELVANE_BIND(alcOpenDevice);
  KELVANE_BIND(alcCloseDevice);
  KELVANE_BIND(alcCreateContext);
  KELVANE_BIND(alcDestroyContext);
  KELVANE_BIND(alcMakeContextCurrent);
  KELVANE_BIND(alGetError);
  KELVANE_BIND(alGetEnumValue);
  KELVANE_BIND(alGenSources);
  KELVANE_BIND(alDeleteSources);
  KELVANE_BIND(alSourcef);
  KELVANE_BIND(alSourcei);
  KELVANE_BIND(alGetSourcei);
  KELVANE_BIND(alSourcePlay);
  KELVANE_BIND(alSourceStop);
  KELVANE_BIND(alSourceRewind);
  KELVANE_BIND(alSourcePause);
  KELVANE_BIND(alSourceQueueBuffers);
  KELVANE_BIND(alSourceUnqueueBuffers);
  KELVANE_BIND(alGenBuffers);
  KELVANE_BIND(alDeleteBuffers);
  KELVANE_BIND(alBufferData);
#undef KELVANE_BIND
  return ok;
}

class TOpenALLayer final : public TAudioLayer {
 public:
  const char* Name() const override { return "OpenAL"; }

  TAudioHandle CreateChannel() override { return CreateSource(); }

  TAudioHandle CreateSound(const TPcmSound& pcm, bool looping) override {
    int32_t format = 0;
    if (pcm.Channels == 1) format = PCM_FORMAT_MONO16;
    if (pcm.Channels == 2) format = PCM_FORMAT_STEREO16;
    // Only mono or stereo 16-bit data with a positive rate and at least one sample becomes a
    // sound; 0 means failure.
    if (!format || pcm.Frequency <= 0 || pcm.Samples.empty()) return 0;
    const size_t bytes = pcm.Samples.size() * sizeof(int16_t);
    // alBufferData takes a signed 32-bit size, so larger data is refused rather than truncated.
    if (bytes > 0x7fffffff) return 0;
    TAudioHandle b = 0;
    CreateBuffers(1, &b);
    if (!b) return 0;
    // Clears any pending error so the check below sees only alBufferData's.
    g_al.alGetError();
    g_al.alBufferData(b, format, pcm.Samples.data(), static_cast<ALsizei>(bytes), pcm.Frequency);
    if (g_al.alGetError() != AL_NO_ERROR) {
      DeleteBuffers(1, &b);
      return 0;
    }
    // The looping flag is kept per buffer and applied when PlaySound attaches that buffer to a
    // channel.
    looping_[b] = looping;
    return b;
  }

  void PlaySound(TAudioHandle channel, TAudioHandle sound) override {
    if (!channel || !sound) return;
    // Stopping first lets a busy channel switch buffers, since OpenAL refuses AL_BUFFER changes on
    // a playing source.
    g_al.alSourceStop(channel);
    g_al.alSourcei(channel, AL_BUFFER, static_cast<ALint>(sound));
    const auto it = looping_.find(sound);
    // A buffer with no recorded flag plays once.
    g_al.alSourcei(channel, AL_LOOPING, it != looping_.end() && it->second ? AL_TRUE : AL_FALSE);
    g_al.alSourcePlay(channel);
  }

  void SetChannelVolume(TAudioHandle channel, float volume) override {
    SetSourceGain(channel, std::clamp(volume, 0.0f, 1.0f));
  }

  TAudioHandle CreateSource() override {
    ALuint s = 0;
    g_al.alGetError();
    g_al.alGenSources(1, &s);
    return g_al.alGetError() == AL_NO_ERROR ? s : 0;
  }

  void DeleteSource(TAudioHandle source) override {
    if (!source) return;
    ALuint s = source;
    g_al.alDeleteSources(1, &s);
  }

  void CreateBuffers(int n, TAudioHandle* out) override {
    if (n <= 0) return;
    // Outputs are zeroed first, so after a generation error every handle reads 0.
    std::fill(out, out + n, 0u);
    std::vector<ALuint> b(static_cast<size_t>(n), 0);
    g_al.alGetError();
    g_al.alGenBuffers(n, b.data());
    if (g_al.alGetError() != AL_NO_ERROR) return;
    std::copy(b.begin(), b.end(), out);
  }

  void DeleteBuffers(int n, const TAudioHandle* buffers) override {
    for (int i = 0; i < n; ++i) {
      if (!buffers[i]) continue;
      ALuint b = buffers[i];
      g_al.alDeleteBuffers(1, &b);
      // Forgets the looping flag so a later buffer given the same name does not inherit it.
      looping_.erase(buffers[i]);
    }
  }

  void BufferData(TAudioHandle buffer, int32_t format, const void* data, int32_t size,
                  int32_t frequency) override {
    if (!buffer || size <= 0) return;
    g_al.alBufferData(buffer, format, data, size, frequency);
  }

  void QueueBuffer(TAudioHandle source, TAudioHandle buffer) override {
    if (!source || !buffer) return;
    ALuint b = buffer;
    g_al.alSourceQueueBuffers(source, 1, &b);
  }

  TAudioHandle UnqueueBuffer(TAudioHandle source) override {
    // Unqueues only when the source reports a finished buffer; otherwise it returns 0 without
    // calling OpenAL.
    if (BuffersProcessed(source) <= 0) return 0;
    ALuint b = 0;
    g_al.alGetError();
    g_al.alSourceUnqueueBuffers(source, 1, &b);
    return g_al.alGetError() == AL_NO_ERROR ? b : 0;
  }

  void DetachBuffers(TAudioHandle source) override {
    if (source) g_al.alSourcei(source, AL_BUFFER, 0);
  }

  int32_t BuffersProcessed(TAudioHandle source) override {
    if (!source) return 0;
    ALint p = 0;
    g_al.alGetSourcei(source, AL_BUFFERS_PROCESSED, &p);
    return p;
  }

  void SourcePlay(TAudioHandle source) override {
    if (source) g_al.alSourcePlay(source);
  }
  void SourceStop(TAudioHandle source) override {
    if (source) g_al.alSourceStop(source);
  }
  void SourceRewind(TAudioHandle source) override {
    if (source) g_al.alSourceRewind(source);
  }
  void SourcePause(TAudioHandle source) override {
    if (source) g_al.alSourcePause(source);
  }
  void SetSourceGain(TAudioHandle source, float gain) override {
    if (source) g_al.alSourcef(source, AL_GAIN, gain);
  }

  int32_t SourceState(TAudioHandle source) override {
    // A 0 handle reports SOURCE_INITIAL without querying OpenAL.
    ALint state = SOURCE_INITIAL;
    if (source) g_al.alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
  }

  int32_t FormatByName(const char* name) override {
    if (!name) return 0;
    return g_al.alGetEnumValue(name);
  }

 private:
  std::unordered_map<TAudioHandle, bool> looping_;
};

// Layers live for the whole process: players held in globals still talk to
// them while the program's static objects are destroyed.
TSilentAudioLayer& Silent() {
  static TSilentAudioLayer* s = new TSilentAudioLayer;
  return *s;
}

TOpenALLayer& OpenAL() {
  static TOpenALLayer* s = new TOpenALLayer;
  return *s;
}

TAudioLayer* g_selected = nullptr;  // the driver chosen by SelectAudioDriver
TAudioLayer* g_override = nullptr;  // a test's layer

}  // namespace

// --- The silent driver -----------------------------------------------------------

TAudioHandle TSilentAudioLayer::CreateChannel() {
  return Next();
}

TAudioHandle TSilentAudioLayer::CreateSound(const TPcmSound&, bool) {
  return Next();
}

TAudioHandle TSilentAudioLayer::CreateSource() {
  return Next();
}

void TSilentAudioLayer::CreateBuffers(int n, TAudioHandle* out) {
  for (int i = 0; i < n; ++i) out[i] = Next();
}

int32_t TSilentAudioLayer::FormatByName(const char* name) {
  if (!name) return 0;
  // Fixed nonzero values for these two names and 0 for any other, so a probe for them succeeds
  // with no device.
  if (std::strcmp(name, "AL_FORMAT_QUAD16") == 0) return 0x1205;
  if (std::strcmp(name, "AL_FORMAT_51CHN16") == 0) return 0x120B;
  return 0;
}

TAudioHandle TSilentAudioLayer::Next() {
  // Pre-increments and skips 0, which callers treat as no handle: after wrapping from the maximum
  // value the next handle is 1.
  return ++last_ ? last_ : ++last_;
}

// --- Ogg Vorbis over a stream ----------------------------------------------------

size_t OggStreamRead(void* dst, size_t size, size_t count, void* stream) {
  if (!stream || size == 0 || count == 0) return 0;
  // Works like fread: size * count is capped to the largest multiple of size that fits in size_t,
  // and the result counts whole items, so 10 bytes read with size 4 report 2.
  const size_t want = count > SIZE_MAX / size ? SIZE_MAX / size * size : size * count;
  return static_cast<TStream*>(stream)->Read(dst, want) / size;
}

int OggStreamSeek(void* stream, int64_t offset, int origin) {
  if (!stream) return -1;
  TStream* s = static_cast<TStream*>(stream);
  int64_t base;
  switch (origin) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = s->Pos();
      break;
    case SEEK_END:
      base = s->Size();
      break;
    default:
      return -1;
  }
  // A target that would overflow int64 is refused before Seek is called; the result is 0 or -1, as
  // from fseek.
  if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base < INT64_MIN - offset))
    return -1;
  return s->Seek(base + offset) ? 0 : -1;
}

int OggStreamClose(void* stream) {
  if (stream) static_cast<TStream*>(stream)->Close();
  return 0;
}

long OggStreamTell(void* stream) {
  return stream ? static_cast<long>(static_cast<TStream*>(stream)->Pos()) : -1;
}

// --- The current layer -------------------------------------------------------------

TAudioLayer& AudioLayer() {
  // A test's layer takes precedence, then the selected driver, and the silent layer when neither
  // is set.
  if (g_override) return *g_override;
  return g_selected ? *g_selected : Silent();
}

// Returns the previous override so a test can restore it; nullptr removes the override.
TAudioLayer* SetAudioLayer(TAudioLayer* layer) {
  TAudioLayer* before = g_override;
  g_override = layer;
  return before;
}

void SetOpenALLibraryName(std::string name) {
  if (name == g_libraryName) return;
  // Another library: the context on the old one closes, and the next
  // EnableOpenAL binds the new one (a loaded library stays loaded).
  ShutdownAudio();
  g_al = TOpenALApi{};
  g_enableResult = -1;
  g_libraryName = std::move(name);
}

int EnableOpenAL() {
  if (g_enableResult >= 0) return g_enableResult;
  // Marked failed before trying, so a failure is remembered and later calls return 0 at once.
  g_enableResult = 0;
  // RTLD_LOCAL keeps the library's symbols out of the global namespace; they are reached only
  // through g_al.
  void* lib = dlopen(g_libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  TOpenALApi api{};
  // Binds into a local table so g_al stays all null when any symbol is missing.
  if (!BindAll(lib, api)) {
    dlclose(lib);
    return 0;
  }
  g_al = api;
  g_enableResult = 1;
  return 1;
}

int SelectAudioDriver(std::string_view name) {
  if (name != "OpenAL" || g_enableResult != 1) return 0;
  // An open context is reused; selecting again only points AudioLayer at the OpenAL layer.
  if (g_context) {
    g_selected = &OpenAL();
    return 1;
  }
  ALCdevice* device = g_al.alcOpenDevice(nullptr);
  if (!device) return 0;
  ALCcontext* context = g_al.alcCreateContext(device, nullptr);
  // On failure, whatever was created is released so no device is left open.
  if (!context || !g_al.alcMakeContextCurrent(context)) {
    if (context) g_al.alcDestroyContext(context);
    g_al.alcCloseDevice(device);
    return 0;
  }
  g_device = device;
  g_context = context;
  g_selected = &OpenAL();
  return 1;
}

void ShutdownAudio() {
  // Cleared first so AudioLayer falls back to the silent layer even when no context was open.
  g_selected = nullptr;
  if (!g_context) return;
  // The context is made non-current before it is destroyed and its device closed.
  g_al.alcMakeContextCurrent(nullptr);
  g_al.alcDestroyContext(g_context);
  g_al.alcCloseDevice(g_device);
  g_context = nullptr;
  g_device = nullptr;
}

bool DecodeOggVorbisSound(std::string_view location, TPcmSound& out, size_t maxFrames) {
  // Reset first so the output is empty after every early failure.
  out = TPcmSound{};
  std::unique_ptr<TStream> stream = OpenEmbeddedStream(location);
  if (!stream) return false;
  OggVorbis_File file;
  // No close callback: ov_clear leaves the stream open, and the unique_ptr destroys it afterwards.
  const ov_callbacks callbacks = {OggStreamRead, OggStreamSeek, nullptr, OggStreamTell};
  if (ov_open_callbacks(stream.get(), &file, nullptr, 0, callbacks) != 0) return false;
  bool ok = false;
  // Link -1 gives the current bitstream's info; its channel count and rate describe the whole
  // result.
  const vorbis_info* info = ov_info(&file, -1);
  if (info && (info->channels == 1 || info->channels == 2) && info->rate > 0 &&
      info->rate <= 384000) {
    const int channels = info->channels;
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    const size_t maxSamples = maxFrames * static_cast<size_t>(channels);
    char chunk[4096 * 4];
    // Read size rounded down to whole frames; 16,384 bytes is a multiple of both 2 and 4, so it
    // stays 16,384.
    const int ask = static_cast<int>(sizeof chunk / frameBytes * frameBytes);
    int errors = 0;
    ok = true;
    for (;;) {
      int link = 0;
      // Requests little-endian, 16-bit, signed samples.
      const long r = ov_read(&file, chunk, ask, 0, 2, 1, &link);
      if (r == 0) break;
      if (r < 0) {
        // A hole or a damaged packet: skip it, but give up on a stream that
        // yields nothing else.
        if (++errors > 64) break;
        continue;
      }
      // Only consecutive failures count toward the limit of 64; leaving that way keeps ok true, so
      // samples already decoded are still returned.
      errors = 0;
      const vorbis_info* now = ov_info(&file, link);
      if (!now || now->channels != channels) break;  // a chained stream of another layout
      // Rounds down to whole frames: 4,098 bytes of stereo are 2,049 samples, kept as 2,048.
      const size_t samples = static_cast<size_t>(r) / 2 / static_cast<size_t>(channels) *
                             static_cast<size_t>(channels);
      // Passing maxFrames fails the whole decode instead of returning a truncated sound.
      if (out.Samples.size() + samples > maxSamples) {
        ok = false;
        break;
      }
      const size_t at = out.Samples.size();
      out.Samples.resize(at + samples);
      std::memcpy(out.Samples.data() + at, chunk, samples * 2);
    }
    out.Channels = channels;
    out.Frequency = static_cast<int32_t>(info->rate);
    // A stream that decodes to no samples counts as failure.
    if (out.Samples.empty()) ok = false;
  }
  ov_clear(&file);
  if (!ok) out = TPcmSound{};
  return ok;
}

TAudioHandle LoadSound(std::string_view location, bool looping) {
  TPcmSound pcm;
  // Decodes with the default frame limit and hands the PCM to the current layer; the result is 0
  // if either step fails.
  if (!DecodeOggVorbisSound(location, pcm)) return 0;
  return AudioLayer().CreateSound(pcm, looping);
}
