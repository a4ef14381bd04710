// The audio layer over a real OpenAL library (OpenAL Soft's null output), over
// a library that is missing and over one whose device does not open. Each
// suite runs in its own process, chosen by KELVANE_AUDIO_TEST_BACKEND (see
// CMakeLists.txt), because OpenAL Soft reads its drivers once per process.
// Started without that variable, the program runs each suite in a child
// process of its own with its variables set (main at the end).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "OggFixtures.h"
#include "platform/audio/Audio.h"
#include "platform/core/EmbeddedFiles.h"

namespace {

bool BackendIs(const char* name) {
  const char* v = std::getenv("KELVANE_AUDIO_TEST_BACKEND");
  return v && std::string(v) == name;
}

#define REQUIRE_BACKEND(name) \
  if (!BackendIs(name)) GTEST_SKIP() << "runs with KELVANE_AUDIO_TEST_BACKEND=" name

const std::vector<uint8_t>& ShortSound() {
  static const std::vector<uint8_t> file = MakeOggVorbis(2, 44100, 4410);  // 0.1 s
  return file;
}

void RegisterShortSound() {
  RegisterEmbeddedFile("SFX\\Backend.ogg", ShortSound().data(),
                       static_cast<uint32_t>(ShortSound().size()));
}

// Long enough for OpenAL's mixer thread on a machine that is fully loaded.
constexpr std::chrono::seconds kAudioDeadline(120);

// Polls until the source reaches the state or the time runs out.
bool WaitForState(TAudioHandle source, int32_t state) {
  const auto deadline = std::chrono::steady_clock::now() + kAudioDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (AudioLayer().SourceState(source) == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return AudioLayer().SourceState(source) == state;
}

}  // namespace

TEST(OpenALNull, ChannelsPlayDecodedSoundsAndStopAtTheirEnd) {
  REQUIRE_BACKEND("null");
  ASSERT_EQ(EnableOpenAL(), 1);
  EXPECT_EQ(SelectAudioDriver("DirectSound"), 0);
  ASSERT_EQ(SelectAudioDriver("OpenAL"), 1);
  EXPECT_STREQ(AudioLayer().Name(), "OpenAL");
  RegisterShortSound();

  const TAudioHandle ch = AudioLayer().CreateChannel();
  ASSERT_NE(ch, 0u);
  const TAudioHandle sound = LoadSound("Incbin::SFX\\Backend.ogg", false);
  ASSERT_NE(sound, 0u);
  EXPECT_EQ(AudioLayer().SourceState(ch), SOURCE_INITIAL);
  AudioLayer().SetChannelVolume(ch, 0.5f);
  AudioLayer().PlaySound(ch, sound);
  EXPECT_EQ(AudioLayer().SourceState(ch), SOURCE_PLAYING);
  // Starting it again on the same channel restarts it.
  AudioLayer().PlaySound(ch, sound);
  EXPECT_EQ(AudioLayer().SourceState(ch), SOURCE_PLAYING);
  // A non-looping sound ends by itself.
  EXPECT_TRUE(WaitForState(ch, SOURCE_STOPPED));
}

TEST(OpenALNull, StreamingSourceConsumesAndRequeuesBuffers) {
  REQUIRE_BACKEND("null");
  ASSERT_EQ(EnableOpenAL(), 1);
  ASSERT_EQ(SelectAudioDriver("OpenAL"), 1);
  TAudioLayer& al = AudioLayer();
  EXPECT_NE(al.FormatByName("AL_FORMAT_QUAD16"), 0);
  EXPECT_NE(al.FormatByName("AL_FORMAT_51CHN16"), 0);
  EXPECT_EQ(al.FormatByName("AL_FORMAT_NO_SUCH_THING"), 0);

  const TAudioHandle source = al.CreateSource();
  ASSERT_NE(source, 0u);
  TAudioHandle buffers[2] = {};
  al.CreateBuffers(2, buffers);
  ASSERT_NE(buffers[0], 0u);
  ASSERT_NE(buffers[1], 0u);
  std::vector<int16_t> pcm(2 * 2205, 0);  // 50 ms of stereo silence each
  for (TAudioHandle b : buffers) {
    al.BufferData(b, PCM_FORMAT_STEREO16, pcm.data(), static_cast<int32_t>(pcm.size() * 2), 44100);
    al.QueueBuffer(source, b);
  }
  EXPECT_EQ(al.UnqueueBuffer(source), 0u);  // nothing processed yet
  al.SetSourceGain(source, 0.25f);
  al.SourcePlay(source);
  EXPECT_EQ(al.SourceState(source), SOURCE_PLAYING);
  al.SourcePause(source);
  EXPECT_EQ(al.SourceState(source), SOURCE_PAUSED);
  al.SourcePlay(source);
  ASSERT_TRUE(WaitForState(source, SOURCE_STOPPED));
  EXPECT_EQ(al.BuffersProcessed(source), 2);
  EXPECT_EQ(al.UnqueueBuffer(source), buffers[0]);
  al.QueueBuffer(source, buffers[0]);
  al.SourceRewind(source);
  EXPECT_EQ(al.SourceState(source), SOURCE_INITIAL);
  al.SourceStop(source);
  al.DetachBuffers(source);
  EXPECT_EQ(al.BuffersProcessed(source), 0);
  al.DeleteBuffers(2, buffers);
  al.DeleteSource(source);
  ShutdownAudio();
  EXPECT_STREQ(AudioLayer().Name(), "Silent");
}

TEST(OpenALMissing, EverythingWorksSilently) {
  REQUIRE_BACKEND("missing");
  SetOpenALLibraryName("libkelvane-no-such-openal.so.1");
  EXPECT_EQ(EnableOpenAL(), 0);
  EXPECT_EQ(EnableOpenAL(), 0);
  EXPECT_EQ(SelectAudioDriver("OpenAL"), 0);
  TAudioLayer& al = AudioLayer();
  EXPECT_STREQ(al.Name(), "Silent");
  RegisterShortSound();
  const TAudioHandle ch = al.CreateChannel();
  const TAudioHandle sound = LoadSound("IncBin::SFX\\Backend.ogg", false);
  EXPECT_NE(ch, 0u);
  EXPECT_NE(sound, 0u);
  al.PlaySound(ch, sound);
  al.SetChannelVolume(ch, 1.0f);
  EXPECT_EQ(al.SourceState(ch), SOURCE_INITIAL);
  EXPECT_EQ(al.BuffersProcessed(ch), 0);
}

TEST(OpenALNoDevice, LibraryBindsButTheSilentDriverStays) {
  REQUIRE_BACKEND("nodevice");
  EXPECT_EQ(EnableOpenAL(), 1);
  EXPECT_EQ(SelectAudioDriver("OpenAL"), 0);
  EXPECT_STREQ(AudioLayer().Name(), "Silent");
  const TAudioHandle ch = AudioLayer().CreateChannel();
  EXPECT_NE(ch, 0u);
  AudioLayer().PlaySound(ch, ch);
  EXPECT_EQ(AudioLayer().SourceState(ch), SOURCE_INITIAL);
}

#include <unistd.h>

#include <filesystem>

#include "editor/audio/OggVorbis.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/Settings.h"

namespace {

std::filesystem::path TrackDir() {
  return std::filesystem::temp_directory_path() / ("kelvane-backend-" + std::to_string(getpid()));
}

std::string TempTrack(const char* name, const std::vector<uint8_t>& bytes) {
  const auto dir = TrackDir();
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  EXPECT_TRUE(WriteFileBytes(path.c_str(), bytes));
  return path;
}

}  // namespace

TEST(OpenALNull, MusicPlayerStreamsThroughOpenAL) {
  REQUIRE_BACKEND("null");
  Sound.OpenALFailPending = 0;
  InitAudio();
  EXPECT_EQ(Sound.OpenALOk, 1);
  EXPECT_EQ(Sound.OpenALFailPending, 0);
  ASSERT_STREQ(AudioLayer().Name(), "OpenAL");
  {
    // 5.1 at 48 kHz: one buffer lasts about 0.22 s.
    auto p = TOggVorbis::Load(TempTrack("six.dat", MakeOggVorbis(6, 48000, 48000)));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->Format, 0);
    auto stereo = TOggVorbis::Load(TempTrack("two.dat", MakeOggVorbis(2, 44100, 8000)));
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(p->State(), SOURCE_INITIAL);
    p->SetVolume(0.5f);
    p->Play();
    EXPECT_EQ(p->State(), SOURCE_PLAYING);
    int processed = 0;
    const auto deadline = std::chrono::steady_clock::now() + kAudioDeadline;
    while (processed == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      processed = AudioLayer().BuffersProcessed(p->Source);
    }
    ASSERT_GT(processed, 0);
    p->Update();  // the finished buffers go back on the queue, refilled
    EXPECT_EQ(AudioLayer().BuffersProcessed(p->Source), 0);
    EXPECT_TRUE(p->SpareBuffers.empty());
    EXPECT_EQ(p->State(), SOURCE_PLAYING);
    p->Stop();
    EXPECT_EQ(p->State(), SOURCE_STOPPED);
    p->Play();
    EXPECT_EQ(p->State(), SOURCE_PLAYING);
    p->Pause();
    EXPECT_EQ(p->State(), SOURCE_PAUSED);
    p->Rewind();
    EXPECT_EQ(p->State(), SOURCE_INITIAL);
  }
  ShutdownAudio();
  std::filesystem::remove_all(TrackDir());
}

TEST(OpenALMissing, EditorStartsWithoutSound) {
  REQUIRE_BACKEND("missing");
  SetOpenALLibraryName("libkelvane-no-such-openal.so.1");
  Sound.OpenALFailPending = 0;
  InitAudio();
  EXPECT_EQ(Sound.OpenALOk, 0);
  EXPECT_EQ(Sound.OpenALFailPending, 1);
  AllocateSfxChannels();
  for (TAudioHandle ch : SfxChannels) EXPECT_NE(ch, 0u);
  RegisterShortSound();
  LoadSoundEffects();  // none of these names is registered here: no sounds
  CreateMusicTracks();
  LoadMenuMusic();  // skipped: audio failed
  Settings.MusicOn = 1;
  Sound.MusicAvailable = 1;
  CheckMusicTracks();
  EXPECT_EQ(Settings.MusicOn, 0);
  EXPECT_EQ(Sound.MusicAvailable, 0);
  PlaySfx(1, 0);
  PlaySfx(100, 1);
  UpdateAudio();
  EXPECT_EQ(Settings.MusicOn, 0);
}

namespace {

struct TBackendRun {
  const char* Backend;
  const char* Suite;
  const char* Drivers;  // ALSOFT_DRIVERS
};
// The same table as the ctest entries in CMakeLists.txt.
const TBackendRun kBackendRuns[] = {
    {"null", "OpenALNull", "null"},
    {"missing", "OpenALMissing", "null"},
    {"nodevice", "OpenALNoDevice", "kelvane-no-such-driver"},
};

// Runs this program once more with the back-end's variables and its suite;
// the child's exit status (1 when it did not end normally).
int RunBackendInChild(const TBackendRun& run, char** argv) {
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    setenv("KELVANE_AUDIO_TEST_BACKEND", run.Backend, 1);
    setenv("ALSOFT_DRIVERS", run.Drivers, 1);
    execv("/proc/self/exe", argv);
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> original(argv, argv + argc);
  original.push_back(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  if (const char* backend = std::getenv("KELVANE_AUDIO_TEST_BACKEND")) {
    // Unless the caller chose tests, the suite of this back-end.
    if (GTEST_FLAG_GET(filter) == "*")
      for (const TBackendRun& run : kBackendRuns)
        if (std::string(backend) == run.Backend)
          GTEST_FLAG_SET(filter, std::string(run.Suite) + ".*");
    return RUN_ALL_TESTS();
  }
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  int failed = 0;
  for (const TBackendRun& run : kBackendRuns)
    failed |= RunBackendInChild(run, original.data()) != 0;
  return failed;
}
