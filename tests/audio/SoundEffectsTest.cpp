// PlaySfx and UpdateAudio against the recording audio layer, and the audio
// steps of the start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "OggFixtures.h"
#include "RecordingAudioLayer.h"
#include "editor/app/EditorReset.h"
#include "editor/audio/OggVorbis.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/Settings.h"
#include "platform/core/DebugLog.h"
#include "platform/core/EmbeddedFiles.h"

namespace fs = std::filesystem;

namespace {

// The order follows SoundEffects indices; the names make recorded lines read e.g. "PlaySound ch0
// Select01".
const char* const kSoundNames[16] = {"Select01",   "Select02",  "Decision01", "Decision02",
                                     "Decision03", "Cancel",    "Message",    "ZoomIn",
                                     "ZoomOut",    "MagnifyIn", "MagnifyOut", "Shelf",
                                     "Turn",       "Get",       "Place",      "Delete"};

const std::vector<uint8_t>& TrackFile() {
  // Built once and shared by every test: 4410 stereo frames at 44100 Hz.
  static const std::vector<uint8_t> f = MakeOggVorbis(2, 44100, 4410);
  return f;
}

// Runs in a folder of its own, so that the music files are found relative
// to the working directory.
class AudioControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // The process id in the folder name keeps test processes that run at the same time apart.
    dir_ = fs::temp_directory_path() / ("kelvane-sfx-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "BGM");
    fs::current_path(dir_);
    ResetEditorState();
    Sound.OpenALOk = 1;
    // The audio member is built before SetUp runs, so these channels come from the recording layer
    // and can be named ch0..ch13.
    AllocateSfxChannels();
    for (int i = 0; i < 14; ++i) audio.Name(SfxChannels[i], "ch" + std::to_string(i));
    for (int i = 0; i < 16; ++i) {
      // Effects get handles 1000+i without being decoded; PlaySound on the recording layer only
      // rejects sound 0, so these never need entries in Sounds.
      SoundEffects[i] = 1000 + i;
      audio.Name(SoundEffects[i], kSoundNames[i]);
    }
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so this call still reaches the
    // recording layer.
    CreateMusicTracks();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  void LoadTracks(bool first, bool second) {
    CreateMusicTracks();
    for (int i = 0; i < 2; ++i) {
      if (!(i == 0 ? first : second)) continue;
      // A slot left unselected keeps whatever CreateMusicTracks left in it, which the rows treat
      // as a missing track.
      MusicTracks[i] = TOggVorbis::Load(std::make_unique<TBufferStream>(TrackFile()));
      // ASSERT_NE in a void helper returns from the helper only; the calling test goes on.
      ASSERT_NE(MusicTracks[i], nullptr);
      // Naming the source makes recorded lines read e.g. "Rewind track0".
      audio.Name(MusicTracks[i]->Source, "track" + std::to_string(i));
    }
  }

  TRecordingAudioLayer audio;
  fs::path old_, dir_;
};

// Runs a script of ";"-separated steps: "sfx ID FLAG", "update", "update*N",
// "master V" (set Settings.MasterVolume), "play T" (start track T, as if it was
// playing), "dry T" (track T ran out of data).
void RunScript(TRecordingAudioLayer& audio, const std::string& script) {
  std::stringstream steps(script);
  std::string step;
  while (std::getline(steps, step, ';')) {
    std::stringstream in(step);
    std::string op;
    in >> op;
    if (op == "sfx") {
      int id = 0, flag = 0;
      in >> id >> flag;
      // Ids are cast to uint8_t, so the "sfx 255 1" step passes 255 unchanged.
      PlaySfx(static_cast<uint8_t>(id), static_cast<uint8_t>(flag));
    } else if (op.rfind("update", 0) == 0) {
      // "update*25" is longer than 7 characters, so substr(7) gives "25"; a bare "update" runs
      // once.
      const int n = op.size() > 7 ? std::stoi(op.substr(7)) : 1;
      for (int i = 0; i < n; ++i) UpdateAudio();
    } else if (op == "master") {
      int v = 0;
      in >> v;
      Settings.MasterVolume = static_cast<uint8_t>(v);
    } else if (op == "play" || op == "dry") {
      int t = 0;
      in >> t;
      // The step needs track t to be loaded, since Play is called on it directly.
      MusicTracks[t]->Play();
      // Consume finishes three buffers, capped at the queue length; a playing source that has
      // finished all of its buffers stops, which is the case the "a track that ran dry" row relies
      // on.
      if (op == "dry") audio.Consume(MusicTracks[t]->Source, 3);
    } else {
      // FAIL returns from RunScript, so the steps after an unknown one do not run.
      FAIL() << "unknown step " << op;
    }
  }
}

}  // namespace

TEST_F(AudioControlTest, PlaySfxAndUpdateAudio) {
  // Per-channel effect levels at master 128: each is 128/255 = 0.502 times a channel factor, e.g.
  // 0.502 × 0.7 = 0.351, × 0.8 = 0.402, × 0.65 = 0.326, × 0.4 = 0.201; full255 shows the same
  // factors at master 255.
  const std::string full128 =
      "0.502 0.502 0.502 0.351 0.402 0.351 0.502 0.502 0.402 0.326 0.201 0.502 0.502 0.502";
  const std::string full255 =
      "1.000 1.000 1.000 0.700 0.800 0.700 1.000 1.000 0.800 0.650 0.400 1.000 1.000 1.000";
  const std::string silent =
      "0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000";
  struct Before {
    uint8_t master, musicOn, track, available, fade;
    bool track0, track1;  // loaded
  };
  struct After {
    uint8_t musicOn, track, fade;
  };
  struct Row {
    const char* what;
    Before before;
    const char* script;
    // The recorded calls without the channel volumes, the channel volumes of
    // the last update (empty: none set), and the music state afterwards.
    std::vector<std::string> calls;
    std::string volumes;
    // The expected music gains fit master/255 × fade/255 × 0.8: master 255 at fade 10 gives 0.031,
    // master 128 at fade 10 gives 0.016, and fade 255 gives 0.800 or 0.402. The fade rows show 10
    // added per update, capped at 255: from 0, 25 updates give 250 and the 26th gives 255, and 100
    // becomes 110.
    After after;
  } rows[] = {
      {"every effect plays on its own channel",
       {128, 1, 0, 1, 255, true, true},
       "sfx 1 0; sfx 2 0; sfx 3 0; sfx 4 0; sfx 5 0; sfx 6 0; sfx 7 0; sfx 20 0; sfx 21 0; "
       "sfx 22 0; sfx 23 0; sfx 24 0; sfx 25 0; sfx 26 0; sfx 27 0; sfx 28 0",
       {"PlaySound ch0 Select01", "PlaySound ch1 Select02", "PlaySound ch2 Decision01",
        "PlaySound ch3 Decision02", "PlaySound ch4 Decision03", "PlaySound ch5 Cancel",
        "PlaySound ch6 Message", "PlaySound ch7 ZoomIn", "PlaySound ch7 ZoomOut",
        "PlaySound ch8 MagnifyIn", "PlaySound ch8 MagnifyOut", "PlaySound ch10 Turn",
        "PlaySound ch9 Shelf", "PlaySound ch11 Get", "PlaySound ch12 Place",
        "PlaySound ch13 Delete"},
       "",
       {1, 0, 255}},
      {"ids without a sound do nothing",
       {128, 1, 0, 1, 255, true, true},
       "sfx 0 0; sfx 8 0; sfx 19 0; sfx 29 0; sfx 99 0; sfx 255 1",
       {},
       "",
       {1, 0, 255}},
      {"master volume 0 plays nothing and leaves the music switch alone",
       {0, 1, 0, 1, 255, true, true},
       "sfx 1 0; sfx 100 0; sfx 100 1",
       {},
       "",
       {1, 0, 255}},
      {"switching the music on starts at the first fade step",
       {255, 0, 0, 1, 255, true, true},
       "sfx 100 0",
       {"Rewind track0", "Rewind track1", "Gain track0 0.031", "State track0", "State track0",
        "Play track0"},
       full255,
       {1, 0, 10}},
      {"the end of the start-up countdown starts the music as the settings say",
       {128, 1, 1, 1, 255, true, true},
       "sfx 100 1",
       {"Rewind track0", "Rewind track1", "Gain track1 0.016", "State track1", "State track1",
        "Play track1"},
       full128,
       {1, 1, 10}},
      {"the countdown leaves music that the settings switched off alone",
       {128, 0, 1, 1, 255, true, true},
       "sfx 100 1",
       {"Rewind track0", "Rewind track1"},
       "",
       {0, 1, 0}},
      {"switching off moves to the other track",
       {128, 1, 0, 1, 255, true, true},
       "play 0; sfx 100 0",
       {"Play track0", "Rewind track0", "Rewind track1"},
       "",
       {0, 1, 0}},
      {"a missing track falls back to the other before its volume is set",
       {255, 0, 1, 1, 255, true, false},
       "sfx 100 0",
       {"Rewind track0", "Gain track0 0.031", "State track0", "State track0", "Play track0"},
       full255,
       {1, 0, 10}},
      {"a track number out of range becomes 0",
       {255, 1, 7, 1, 255, false, true},
       "sfx 100 1",
       {"Rewind track1", "Gain track1 0.031", "State track1", "State track1", "Play track1"},
       full255,
       {1, 1, 10}},
      {"no music available: the switch does nothing",
       {128, 1, 0, 0, 255, false, false},
       "sfx 100 0; sfx 100 1",
       {},
       "",
       {1, 0, 255}},
      {"a playing track is refilled at full level",
       {255, 1, 0, 1, 250, true, true},
       "play 0; update",
       {"Play track0", "Gain track0 0.800", "State track0", "State track0", "Processed track0",
        "State track0"},
       full255,
       {1, 0, 255}},
      {"a track that ran dry is restarted",
       {128, 1, 0, 1, 255, true, true},
       "dry 0; update",
       {"Play track0", "Gain track0 0.402", "State track0", "State track0", "Rewind track0",
        "Play track0"},
       full128,
       {1, 0, 255}},
      {"a track never started is neither refilled nor restarted",
       {128, 1, 0, 1, 255, true, true},
       "update",
       {"Gain track0 0.402", "State track0", "State track0"},
       full128,
       {1, 0, 255}},
      {"a missing current track is skipped",
       {128, 1, 1, 1, 100, true, false},
       "update",
       {},
       full128,
       {1, 1, 110}},
      {"music switched off is left alone",
       {128, 0, 0, 1, 255, true, true},
       "update",
       {},
       full128,
       {0, 0, 255}},
      {"no music available: the update leaves the music alone",
       {128, 1, 0, 0, 255, true, true},
       "update",
       {},
       full128,
       {1, 0, 255}},
      {"master volume 0 silences every channel and the music",
       {0, 1, 0, 1, 255, true, true},
       "update",
       {"Gain track0 0.000", "State track0", "State track0"},
       silent,
       {1, 0, 255}},
      {"the fade reaches full level on the 26th update",
       {128, 0, 0, 1, 0, true, true},
       "update*25",
       {},
       full128,
       {0, 0, 250}},
      {"... with the 26th", {128, 0, 0, 1, 0, true, true}, "update*26", {}, full128, {0, 0, 255}},
      {"music not started at volume 0 is not started by raising the volume",
       {0, 1, 0, 1, 255, true, true},
       "sfx 100 1; master 128; update",
       {"Gain track0 0.402", "State track0", "State track0"},
       full128,
       {1, 0, 255}},
      {"... but by switching it off and on",
       {0, 1, 0, 1, 255, true, true},
       "sfx 100 1; master 128; sfx 100 0; sfx 100 0",
       {"Rewind track0", "Rewind track1", "Rewind track0", "Rewind track1", "Gain track1 0.016",
        "State track1", "State track1", "Play track1"},
       full128,
       {1, 1, 10}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Tracks are reloaded for each row, and Calls is cleared only after the row's state is set, so
    // loading does not count.
    LoadTracks(r.before.track0, r.before.track1);
    Settings.MasterVolume = r.before.master;
    Settings.MusicOn = r.before.musicOn;
    Settings.MusicTrack = r.before.track;
    Sound.MusicAvailable = r.before.available;
    Sound.MusicFade = r.before.fade;
    audio.Calls.clear();
    RunScript(audio, r.script);
    std::vector<std::string> calls;
    std::vector<std::string> volumes;
    for (const auto& c : audio.Calls) {
      if (c.rfind("Volume ", 0) == 0) {
        volumes.push_back(c.substr(c.rfind(' ') + 1));
        // Only the last 14 Volume values are kept, one per effect channel, which is the set
        // written by the final update.
        if (volumes.size() > 14) volumes.erase(volumes.begin());
      } else if (c.rfind("Unqueue", 0) != 0 && c.rfind("BufferData", 0) != 0 &&
                 c.rfind("Queue", 0) != 0) {
        // Unqueue, BufferData and Queue lines are dropped so rows need not list the streaming
        // refill traffic; "Unqueue" needs its own test because the "Queue" prefix does not match
        // it. State and Processed queries stay, since RecordQueries is left true.
        calls.push_back(c);
      }
    }
    EXPECT_EQ(calls, r.calls);
    std::string v;
    for (const auto& x : volumes) v += (v.empty() ? "" : " ") + x;
    EXPECT_EQ(v, r.volumes);
    EXPECT_EQ(Settings.MusicOn, r.after.musicOn);
    EXPECT_EQ(Settings.MusicTrack, r.after.track);
    // Also checks the fade step left by the script, as given in each row's After.
    EXPECT_EQ(Sound.MusicFade, r.after.fade);
  }
}

TEST_F(AudioControlTest, StartUpMakesChannelsSoundsAndTracks) {
  // Channels ch0..ch13 in order.
  audio.Calls.clear();
  // A second allocation makes 14 new channels whose handles increase in order.
  AllocateSfxChannels();
  ASSERT_EQ(audio.Calls.size(), 14u);
  for (int i = 1; i < 14; ++i) EXPECT_GT(SfxChannels[i], SfxChannels[i - 1]);

  // The sixteen effects from the embedded files, each non-looping.
  static const auto mono = MakeOggVorbis(1, 22050, 500);
  // mono is static so the bytes registered for every effect stay alive for the rest of the run.
  for (const char* n : kSoundNames)
    RegisterEmbeddedFile(std::string("SFX\\SFX_") + n + ".ogg", mono.data(),
                         static_cast<uint32_t>(mono.size()));
  audio.Calls.clear();
  LoadSoundEffects();
  ASSERT_EQ(audio.Calls.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NE(SoundEffects[i], 0u);
    // Each effect is created once, in table order, from 500 mono frames at 22050 Hz.
    EXPECT_EQ(audio.Calls[i], "CreateSound " + audio.NameOf(SoundEffects[i]) + " 1ch 22050Hz 500");
  }

  // Tracks: a missing file leaves its reference empty; both missing switch
  // the music off; audio that failed loads none.
  struct Case {
    bool file1, file2;
    uint8_t failPending;
    bool has1, has2;
    uint8_t musicOn, available;
  } cases[] = {
      {true, false, 0, true, false, 1, 1}, {false, true, 0, false, true, 1, 1},
      {true, true, 0, true, true, 1, 1},   {false, false, 0, false, false, 0, 0},
      {true, true, 1, false, false, 0, 0},
  };
  // The first 100 bytes of a track: the file exists but cannot load, unlike the second file, which
  // is removed outright.
  std::vector<uint8_t> damaged(TrackFile().begin(), TrackFile().begin() + 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file1) + std::to_string(c.file2) + std::to_string(c.failPending));
    WriteFileBytes("BGM/BGMData01.dat", c.file1 ? TrackFile() : damaged);
    fs::remove("BGM/BGMData02.dat");
    if (c.file2) WriteFileBytes("BGM/BGMData02.dat", TrackFile());
    Settings.MusicOn = 1;
    Sound.MusicAvailable = 1;
    // The last case sets this flag: no track loads, music switches off, and the flag itself must
    // be left as it was.
    Sound.OpenALFailPending = c.failPending;
    CreateMusicTracks();
    LoadMenuMusic();
    CheckMusicTracks();
    EXPECT_EQ(MusicTracks[0] != nullptr, c.has1);
    EXPECT_EQ(MusicTracks[1] != nullptr, c.has2);
    EXPECT_EQ(Settings.MusicOn, c.musicOn);
    EXPECT_EQ(Sound.MusicAvailable, c.available);
    EXPECT_EQ(Sound.OpenALFailPending, c.failPending);
  }
}
