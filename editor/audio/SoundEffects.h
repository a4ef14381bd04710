// Sound effects and the menu music: every audible reaction of the editor goes
// through PlaySfx (a numbered effect on its own channel, or id 100, the music
// switch) and UpdateAudio (once per tick: the music's fade, refill and
// restart, and the master volume on the music and all fourteen channels).
//
// Sound ids: 1 Select01, 2 Select02, 3 Decision01, 4 Decision02,
// 5 Decision03, 6 Cancel, 7 Message, 20 ZoomIn, 21 ZoomOut, 22 MagnifyIn,
// 23 MagnifyOut, 24 Turn, 25 Shelf, 26 Get, 27 Place, 28 Delete; 100 the
// music switch. Other ids do nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/Audio.h"

class TOggVorbis;

// The sound state; Settings.MasterVolume, Settings.MusicOn and Settings.MusicTrack are settings
// (Settings.h).
struct TSoundState {
  uint8_t OpenALOk = 0;           // 1 = the OpenAL library was found and bound
  uint8_t OpenALFailPending = 0;  // 1 = show MSG_OPENALFAIL when the start-up countdown ends
  uint8_t MusicAvailable = 1;     // 1 = at least one music track loaded
  uint8_t MusicFade = 255;        // fade-in level of the music, 0..255
  float MusicGain = 0.8f;         // the music's share of the master volume

  void Reset() { *this = {}; }
};
extern TSoundState Sound;
// Loaded at start-up and kept by the reset.
extern std::unique_ptr<TOggVorbis> MusicTracks[2];  // null when the track's file did not load
extern TAudioHandle SfxChannels[14];                // ch0..ch13
extern TAudioHandle SoundEffects[16];               // in the order of their loading

// The ids of PlaySfx.
enum : uint8_t {
  SFX_SELECT01 = 1,
  SFX_SELECT02 = 2,
  SFX_DECISION01 = 3,
  SFX_DECISION02 = 4,
  SFX_DECISION03 = 5,
  SFX_CANCEL = 6,
  SFX_MESSAGE = 7,
  SFX_ZOOM_IN = 20,
  SFX_ZOOM_OUT = 21,
  SFX_MAGNIFY_IN = 22,
  SFX_MAGNIFY_OUT = 23,
  SFX_TURN = 24,
  SFX_SHELF = 25,
  SFX_GET = 26,
  SFX_PLACE = 27,
  SFX_DELETE = 28,
  SFX_MUSIC_SWITCH = 100,  // no sound of its own: switches the menu music
};

// The flag of PlaySfx for SFX_MUSIC_SWITCH; every other id takes 0.
enum : uint8_t {
  MUSIC_BY_USER = 0,      // the user pressed the music switch: toggle it
  MUSIC_BY_SETTINGS = 1,  // start the music as the settings say
};

// Called by the start-up in this order.
//
// Loads OpenAL and selects its driver (Sound.OpenALOk); without the library
// the silent driver stays and Sound.OpenALFailPending is set, so that the
// editor says so once its start-up countdown has run.
void InitAudio();
void AllocateSfxChannels();  // the 14 SfxChannels
void CreateMusicTracks();    // both MusicTracks empty
void LoadSoundEffects();     // the 16 SoundEffects from "IncBin::SFX\..."
// The embedded file of SoundEffects[index] ("SFX\SFX_Select01.ogg", ...);
// null past the last one.
const char* SoundEffectFile(size_t index);
// Unless OpenAL is missing (Sound.OpenALFailPending), the tracks
// "BGM\BGMData01.dat" and "BGM\BGMData02.dat" (plain files relative to the
// working directory); an exception on the way sets Sound.OpenALFailPending
// and logs "ERROR: OpenAL [Load] -> " + its text.
void LoadMenuMusic();
// With no track loaded the music is off and cannot be switched on
// (Settings.MusicOn and Sound.MusicAvailable become 0).
void CheckMusicTracks();

// Plays effect `id`, or for id 100 switches the music: flag 0 = the user
// pressed the music switch, 1 = start the music as the settings say. Nothing
// at all while Settings.MasterVolume is 0.
void PlaySfx(uint8_t id, uint8_t flag);
// The per-tick audio update.
void UpdateAudio();
