// The editor's own sound effects and music tracks load and decode.
#include <gtest/gtest.h>

#include <filesystem>

#include "RecordingAudioLayer.h"
#include "assets/AllEmbeddedFiles.h"
#include "editor/audio/OggVorbis.h"
#include "editor/audio/SoundEffects.h"

// Every effect handle must be nonzero and present in the recording layer's Sounds, because at
// throws otherwise; no recorded call may mention looping.
TEST(EditorSounds, EveryEffectDecodesIntoANonLoopingSound) {
  RegisterAllEmbeddedFiles();
  TRecordingAudioLayer audio;
  LoadSoundEffects();
  for (TAudioHandle s : SoundEffects) {
    ASSERT_NE(s, 0u);
    const TPcmSound& pcm = audio.Sounds.at(s);
    EXPECT_TRUE(pcm.Channels == 1 || pcm.Channels == 2);
    EXPECT_GT(pcm.Samples.size(), 0u);
  }
  for (const auto& c : audio.Calls) EXPECT_EQ(c.find("looping"), std::string::npos) << c;
}

TEST(EditorSounds, BothMenuTracksLoadFromBesideTheProgram) {
  const auto old = std::filesystem::current_path();
  // The tracks are looked for relative to the working directory, so it moves to the parent of
  // KELVANE_TEST_BGM_DIR and is put back at the end.
  std::filesystem::current_path(std::filesystem::path(KELVANE_TEST_BGM_DIR).parent_path());
  TRecordingAudioLayer audio;
  // A pending OpenAL failure is cleared for the load and restored afterwards.
  uint8_t failPending = Sound.OpenALFailPending;
  Sound.OpenALFailPending = 0;
  CreateMusicTracks();
  LoadMenuMusic();
  for (const auto& t : MusicTracks) {
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->Length(), 1000);
    // A loaded track has three buffers queued on its source.
    EXPECT_EQ(audio.Sources[t->Source].Queue.size(), 3u);
  }
  CreateMusicTracks();
  Sound.OpenALFailPending = failPending;
  std::filesystem::current_path(old);
}
