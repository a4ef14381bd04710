/*
 * Fills the music catalogue tables from three embedded data files: song titles, category names and
 * one start byte per category. When a file cannot be opened, its entries become empty text or 0.
 */
#include "editor/audio/MusicTables.h"

#include <iterator>
#include <memory>

#include "platform/core/EmbeddedFiles.h"

std::u16string MusicNames[MUSIC_SONG_COUNT];
std::u16string MusicSetNames[MUSIC_SET_COUNT];
uint8_t MusicCatStart[MUSIC_SET_COUNT - 1] = {};

namespace {

template <size_t N>
void ReadLines(const char* location, std::u16string (&table)[N]) {
  const std::unique_ptr<TStream> in = OpenEmbeddedStream(location);
  // Every entry is overwritten even when the stream is missing, so nothing from an earlier load
  // stays behind.
  for (std::u16string& entry : table) entry = in ? in->ReadLine() : std::u16string();
}

}  // namespace

void LoadMusicTables(uint8_t flag) {
  if (flag != 0) return;
  ReadLines("IncBin::Data\\MusicName.dat", MusicNames);
  ReadLines("IncBin::Data\\MusicSet.dat", MusicSetNames);
  const std::unique_ptr<TStream> in = OpenEmbeddedStream("IncBin::Data\\MusicCat.dat");
  for (uint8_t& start : MusicCatStart) start = in ? in->ReadByte() : 0;
}
