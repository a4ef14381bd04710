// The game's music identifiers: the embedded table "Data\MusicID.dat" of 265
// little-endian 16-bit values, entry i being the identifier of the editor's
// song index i.
#pragma once

#include <cstdint>

constexpr uint16_t MUSIC_SONG_COUNT = 265;
constexpr uint16_t MUSIC_DEFAULT_ID = 9977;  // the identifier of song index 0

// Sets Stage.MusicIndex to the first song index whose identifier is `id`; 0 when
// no entry matches.
void SetMusicFromID(uint16_t id);

// The identifier of song index `index` (0 to 264); 9977 for any other index.
uint16_t GetMusicID(uint16_t index);
