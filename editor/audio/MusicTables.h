// The music catalogue texts of the stage window.
#pragma once

#include <cstdint>

// With flag 0, fills MusicNames, MusicSetNames and MusicCatStart
// (EditorGlobals.h) from the embedded catalogue: one Latin-1 line per title
// and per category name, one byte per category start. Every entry is
// replaced; a line or byte missing from a file reads as empty text or 0.
// Any other flag does nothing.
void LoadMusicTables(uint8_t flag);
