/*
 * Maps between the editor's song indexes and the game's music identifiers using the embedded table
 * of 16-bit entries. SetMusicFromID searches the table forward and GetMusicID reads one entry;
 * both go through MusicTableEntry.
 */
#include "stage/MusicTable.h"

#include "platform/core/EmbeddedFiles.h"
#include "stage/StageState.h"

namespace {

constexpr const char* kMusicIdTable = "IncBin::Data\\MusicID.dat";

// Entry i of the table; false when the table is missing or too short.
bool MusicTableEntry(uint16_t index, uint16_t& value) {
  const TEmbeddedFile* f = FindEmbeddedLocation(kMusicIdTable);
  // Each entry is two bytes, so entry 3 sits at bytes 6 and 7.
  const uint32_t at = static_cast<uint32_t>(index) * 2;
  if (!f || index >= MUSIC_SONG_COUNT || at + 2 > f->Length) return false;
  // The low byte comes first.
  value = static_cast<uint16_t>(f->Data[at] | f->Data[at + 1] << 8);
  return true;
}

}  // namespace

void SetMusicFromID(uint16_t id) {
  Stage.MusicIndex = 0;
  for (uint16_t i = 0; i < MUSIC_SONG_COUNT; ++i) {
    uint16_t value;
    // A missing or short table ends the search with index 0.
    if (!MusicTableEntry(i, value)) return;
    if (value == id) {
      Stage.MusicIndex = i;
      return;
    }
  }
}

uint16_t GetMusicID(uint16_t index) {
  uint16_t value;
  return MusicTableEntry(index, value) ? value : MUSIC_DEFAULT_ID;
}
