/*
 * Holds the shared sound state, the two menu music tracks, the fourteen effect channels and the
 * sixteen loaded effects, together with the start-up steps that fill them. PlaySfx looks an effect
 * id up in kSfxTable to find its sound and channel, or, for the music switch, toggles the music
 * and restarts the current track. UpdateAudio runs each tick: it raises the fade, sets the track's
 * and every channel's volume from the master volume, and keeps the playing track refilled and
 * looping.
 */
#include "editor/audio/SoundEffects.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "editor/audio/OggVorbis.h"
#include "editor/config/Settings.h"
#include "platform/audio/Audio.h"
#include "platform/core/DebugLog.h"

TSoundState Sound;
std::unique_ptr<TOggVorbis> MusicTracks[2];
TAudioHandle SfxChannels[14] = {};
TAudioHandle SoundEffects[16] = {};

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

struct TSfx {
  uint8_t Id;
  uint8_t Sound;    // index into SoundEffects
  uint8_t Channel;  // index into SfxChannels
};

// Zoom in and out share channel 7, and magnify in and out share channel 8. Turn uses sound 12 and
// Shelf sound 11, following the order of kSoundFiles. An id missing here falls through to the
// music-switch check in PlaySfx.
constexpr TSfx kSfxTable[] = {
    {SFX_SELECT01, 0, 0},   {SFX_SELECT02, 1, 1},     {SFX_DECISION01, 2, 2},
    {SFX_DECISION02, 3, 3}, {SFX_DECISION03, 4, 4},   {SFX_CANCEL, 5, 5},
    {SFX_MESSAGE, 6, 6},    {SFX_ZOOM_IN, 7, 7},      {SFX_ZOOM_OUT, 8, 7},
    {SFX_MAGNIFY_IN, 9, 8}, {SFX_MAGNIFY_OUT, 10, 8}, {SFX_TURN, 12, 10},
    {SFX_SHELF, 11, 9},     {SFX_GET, 13, 11},        {SFX_PLACE, 14, 12},
    {SFX_DELETE, 15, 13},
};

// Each channel's share of the master volume.
constexpr float kChannelBase[14] = {1.0f, 1.0f, 1.0f,  0.7f, 0.8f, 0.7f, 1.0f,
                                    1.0f, 0.8f, 0.65f, 0.4f, 1.0f, 1.0f, 1.0f};

// Both tracks are rewound, not only the one that plays, so either starts again from its queued
// buffers.
void RewindTracks() {
  for (auto& t : MusicTracks)
    if (t) t->Rewind();
}

}  // namespace

// An index of 16 or more gives null.
const char* SoundEffectFile(size_t index) {
  return index < std::size(kSoundFiles) ? kSoundFiles[index] : nullptr;
}

void InitAudio() {
  // Only a result of exactly 1 counts as success; anything else marks the failure as pending.
  Sound.OpenALOk = static_cast<uint8_t>(EnableOpenAL());
  if (Sound.OpenALOk == 1) {
    SelectAudioDriver("OpenAL");  // a device that fails leaves the silent driver
  } else {
    Sound.OpenALFailPending = 1;
  }
}

void AllocateSfxChannels() {
  for (TAudioHandle& ch : SfxChannels) ch = AudioLayer().CreateChannel();
}

void CreateMusicTracks() {
  // Empties both tracks; LoadMenuMusic fills them, and a Load that fails leaves its track null.
  for (auto& t : MusicTracks) t.reset();
}

// Each effect comes from the embedded file under the "IncBin::" prefix, kSoundFiles[i] into
// SoundEffects[i].
void LoadSoundEffects() {
  for (size_t i = 0; i < std::size(kSoundFiles); ++i)
    SoundEffects[i] = LoadSound(std::string("IncBin::") + kSoundFiles[i], false);
}

void LoadMenuMusic() {
  // Without OpenAL no track is loaded, so both stay null and CheckMusicTracks turns the music off.
  if (Sound.OpenALFailPending != 0) return;
  try {
    // If this Load throws, the second track is never tried; if the second throws, the first is
    // kept.
    MusicTracks[0] = TOggVorbis::Load("BGM\\BGMData01.dat");
    MusicTracks[1] = TOggVorbis::Load("BGM\\BGMData02.dat");
  } catch (const std::exception& e) {
    Sound.OpenALFailPending = 1;
    DebugLog(std::string("ERROR: OpenAL [Load] -> ") + e.what());
  }
}

void CheckMusicTracks() {
  // Music stays available while either track loaded.
  if (!MusicTracks[0] && !MusicTracks[1]) {
    Settings.MusicOn = 0;
    Sound.MusicAvailable = 0;
  }
}

void PlaySfx(uint8_t id, uint8_t flag) {
  // Master volume 0 also ignores the music switch, so MusicOn does not toggle.
  if (Settings.MasterVolume == 0) return;
  for (const TSfx& s : kSfxTable) {
    if (s.Id == id) {
      AudioLayer().PlaySound(SfxChannels[s.Channel], SoundEffects[s.Sound]);
      return;
    }
  }
  // Any other unknown id is ignored, and so is the switch while no track loaded.
  if (id != SFX_MUSIC_SWITCH || Sound.MusicAvailable == 0) return;
  // A stored track out of range falls back to 0 before it is used as an index.
  if (Settings.MusicTrack > 1) Settings.MusicTrack = 0;
  // Only the user's press toggles: MusicOn 1 becomes 0 and 0 becomes 1; MUSIC_BY_SETTINGS keeps
  // the stored value.
  if (flag == MUSIC_BY_USER) Settings.MusicOn = Settings.MusicOn == 1 ? 0 : 1;
  if (Settings.MusicOn == 1) {
    RewindTracks();
    // The fade restarts at 0 and climbs 10 per tick, reaching 255 after 26 ticks.
    Sound.MusicFade = 0;
    // Fall back to the other track before the first volume is set, so that
    // it never sounds at the gain it was left with.
    if (!MusicTracks[Settings.MusicTrack]) Settings.MusicTrack = 1 - Settings.MusicTrack;
    // Raises the fade to 10 and sets the gain from it before Play, so the track starts quiet.
    UpdateAudio();
    if (MusicTracks[Settings.MusicTrack]) MusicTracks[Settings.MusicTrack]->Play();
  } else {
    // Switching off moves to the other track for the next switch-on.
    if (flag == MUSIC_BY_USER) Settings.MusicTrack = 1 - Settings.MusicTrack;
    RewindTracks();
    Sound.MusicFade = 0;
  }
}

void UpdateAudio() {
  // The sum is taken as int, so 250 + 10 = 260 is clamped to 255 instead of wrapping the byte.
  if (Sound.MusicFade < 255)
    Sound.MusicFade = static_cast<uint8_t>(std::min(Sound.MusicFade + 10, 255));
  // For example, 128 gives about 0.502.
  const float master = static_cast<float>(Settings.MasterVolume) / 255.0f;
  if (Sound.MusicAvailable == 1 && Settings.MusicOn == 1 && Settings.MusicTrack <= 1 &&
      MusicTracks[Settings.MusicTrack]) {
    TOggVorbis& track = *MusicTracks[Settings.MusicTrack];
    // Fade 255, master 128 and gain 0.8 give 1 × 0.502 × 0.8 ≈ 0.40.
    track.SetVolume(static_cast<float>(Sound.MusicFade) / 255.0f * master * Sound.MusicGain);
    if (track.State() == SOURCE_PLAYING) track.Update();
    // The state is read again after Update; a track that stopped is rewound and played, which
    // loops it, while a paused or initial track is left alone.
    if (track.State() == SOURCE_STOPPED) {
      track.Rewind();
      track.Play();
    }
  }
  // Reapplied every tick, so a master-volume change reaches the effects; channel 9, for example,
  // gets 0.65 × master.
  for (size_t ch = 0; ch < std::size(SfxChannels); ++ch)
    AudioLayer().SetChannelVolume(SfxChannels[ch], kChannelBase[ch] * master);
}
