// The music catalogue texts of the stage window.
#pragma once

#include <cstdint>
#include <string>

constexpr int MUSIC_SONG_COUNT = 265;
constexpr int MUSIC_SET_COUNT = 21;
// Filled by LoadMusicTables each time the stage window opens.
extern std::u16string MusicNames[MUSIC_SONG_COUNT];    // song titles by song index
extern std::u16string MusicSetNames[MUSIC_SET_COUNT];  // category names
extern uint8_t MusicCatStart[MUSIC_SET_COUNT - 1];     // first song of categories 1 to 20

// With flag 0, fills MusicNames, MusicSetNames and MusicCatStart
// from the embedded catalogue: one Latin-1 line per title
// and per category name, one byte per category start. Every entry is
// replaced; a line or byte missing from a file reads as empty text or 0.
// Any other flag does nothing.
void LoadMusicTables(uint8_t flag);
