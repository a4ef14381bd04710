/*
 * Sets up the editor's audio and plays its sound effects and its two music tracks. InitAudio
 * records whether OpenAL could be enabled, and when it could not, LoadMenuMusic loads nothing.
 * CheckMusicTracks turns music off when neither track loaded. PlaySfx looks up an effect id in
 * kSfxTable to get a sound and a channel, and treats id 100 as the music switch. UpdateAudio fades
 * the music in, restarts a track that stopped, and sets each channel's volume from MasterVolume.
 */
#include "SoundEffects.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "Audio.h"
#include "DebugLog.h"
#include "EditorGlobals.h"
#include "OggVorbis.h"
#include "Settings.h"

namespace {

// The embedded sounds in the order of SoundEffects.
constexpr const char* kSoundFiles[std::size(SoundEffects)] = {
    "SFX\\SFX_Select01.ogg",   "SFX\\SFX_Select02.ogg",   "SFX\\SFX_Decision01.ogg",
    "SFX\\SFX_Decision02.ogg", "SFX\\SFX_Decision03.ogg", "SFX\\SFX_Cancel.ogg",
    "SFX\\SFX_Message.ogg",    "SFX\\SFX_ZoomIn.ogg",     "SFX\\SFX_ZoomOut.ogg",
    "SFX\\SFX_MagnifyIn.ogg",  "SFX\\SFX_MagnifyOut.ogg", "SFX\\SFX_Shelf.ogg",
    "SFX\\SFX_Turn.ogg",       "SFX\\SFX_Get.ogg",        "SFX\\SFX_Place.ogg",
    "SFX\\SFX_Delete.ogg",
};

// One row of the effect table: the id callers pass to PlaySfx, and the sound and channel it plays.
// The ids run 1 to 7 and 20 to 28.
struct TSfx {
  uint8_t Id;
  uint8_t Sound;    // index into SoundEffects
  uint8_t Channel;  // index into SfxChannels
};

// PlaySfx searches this table in order. Ids 20 and 21 share channel 7, and 22 and 23 share channel
// 8.
constexpr TSfx kSfxTable[] = {
    {1, 0, 0},   {2, 1, 1},    {3, 2, 2},    {4, 3, 3},    {5, 4, 4},   {6, 5, 5},
    {7, 6, 6},   {20, 7, 7},   {21, 8, 7},   {22, 9, 8},   {23, 10, 8}, {24, 12, 10},
    {25, 11, 9}, {26, 13, 11}, {27, 14, 12}, {28, 15, 13},
};

// Each channel's share of the master volume.
constexpr float kChannelBase[14] = {1.0f, 1.0f, 1.0f,  0.7f, 0.8f, 0.7f, 1.0f,
                                    1.0f, 0.8f, 0.65f, 0.4f, 1.0f, 1.0f, 1.0f};

// This id is absent from kSfxTable, so PlaySfx's table search finds nothing and falls through to
// the music handling.
constexpr uint8_t kMusicSwitch = 100;

void RewindTracks() {
  for (auto& t : MusicTracks)
    if (t) t->Rewind();
}

}  // namespace

const char* SoundEffectFile(size_t index) {
  // Any index past the 16 names gives nullptr instead of reading beyond the table.
  return index < std::size(kSoundFiles) ? kSoundFiles[index] : nullptr;
}

void InitAudio() {
  OpenALOk = static_cast<uint8_t>(EnableOpenAL());
  if (OpenALOk == 1) {
    SelectAudioDriver("OpenAL");  // a device that fails leaves the silent driver
  } else {
    OpenALFailPending = 1;
  }
}

void AllocateSfxChannels() {
  for (TAudioHandle& ch : SfxChannels) ch = AudioLayer().CreateChannel();
}

void CreateMusicTracks() {
  for (auto& t : MusicTracks) t.reset();
}

void LoadSoundEffects() {
  for (size_t i = 0; i < std::size(kSoundFiles); ++i)
    SoundEffects[i] = LoadSound(std::string("IncBin::") + kSoundFiles[i], false);
}

void LoadMenuMusic() {
  if (OpenALFailPending != 0) return;
  // If the second load throws, the first track stays loaded, and the failure is flagged the same
  // way as a missing OpenAL.
  try {
    MusicTracks[0] = TOggVorbis::Load("BGM\\BGMData01.dat");
    MusicTracks[1] = TOggVorbis::Load("BGM\\BGMData02.dat");
  } catch (const std::exception& e) {
    OpenALFailPending = 1;
    DebugLog(std::string("ERROR: OpenAL [Load] -> ") + e.what());
  }
}

void CheckMusicTracks() {
  // With no track loaded, music is marked unavailable, which makes PlaySfx ignore the music
  // switch.
  if (!MusicTracks[0] && !MusicTracks[1]) {
    MusicOn = 0;
    MusicAvailable = 0;
  }
}

void PlaySfx(uint8_t id, uint8_t flag) {
  if (MasterVolume == 0) return;
  for (const TSfx& s : kSfxTable) {
    if (s.Id == id) {
      AudioLayer().PlaySound(SfxChannels[s.Channel], SoundEffects[s.Sound]);
      return;
    }
  }
  if (id != kMusicSwitch || MusicAvailable == 0) return;
  // A stored track index above 1 falls back to 0 before it is used to index MusicTracks.
  if (MusicTrack > 1) MusicTrack = 0;
  // Flag 0 toggles the music. Any other flag keeps MusicOn as it is stored.
  if (flag == 0) MusicOn = MusicOn == 1 ? 0 : 1;
  if (MusicOn == 1) {
    RewindTracks();
    MusicFade = 0;
    // Fall back to the other track before the first volume is set, so that
    // it never sounds at the gain it was left with.
    if (!MusicTracks[MusicTrack]) MusicTrack = 1 - MusicTrack;
    // This call runs with MusicFade at 0, so the track's volume is 0 before Play and it fades in
    // over the next calls.
    UpdateAudio();
    if (MusicTracks[MusicTrack]) MusicTracks[MusicTrack]->Play();
  } else {
    // Switching off moves to the other track for the next switch-on.
    if (flag == 0) MusicTrack = 1 - MusicTrack;
    RewindTracks();
    MusicFade = 0;
  }
}

void UpdateAudio() {
  // Steps of 10 from 0 reach 250 after 25 calls and are capped at 255 on the 26th.
  if (MusicFade < 255) MusicFade = static_cast<uint8_t>(std::min(MusicFade + 10, 255));
  const float master = static_cast<float>(MasterVolume) / 255.0f;
  if (MusicAvailable == 1 && MusicOn == 1 && MusicTrack <= 1 && MusicTracks[MusicTrack]) {
    TOggVorbis& track = *MusicTracks[MusicTrack];
    // For example, fade 255, MasterVolume 255 and MusicGain 0.8 give a volume of 0.8.
    track.SetVolume(static_cast<float>(MusicFade) / 255.0f * master * MusicGain);
    if (track.State() == SOURCE_PLAYING) track.Update();
    if (track.State() == SOURCE_STOPPED) {
      track.Rewind();
      track.Play();
    }
  }
  // For example, at MasterVolume 128, channel 10 gets 0.4 × 128/255, about 0.2.
  for (size_t ch = 0; ch < std::size(SfxChannels); ++ch)
    AudioLayer().SetChannelVolume(SfxChannels[ch], kChannelBase[ch] * master);
}
