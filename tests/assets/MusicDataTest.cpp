// The four music catalogue files hold exactly the game's catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameMusicIds.h"
#include "assets/AllEmbeddedFiles.h"
#include "platform/core/EmbeddedFiles.h"

namespace {

// Registers before each lookup, so a test here does not depend on a fixture. Returns an empty
// string when the name is not found, so the size assertions fail instead of the code dereferencing
// null.
std::string Bytes(const char* name) {
  RegisterAllEmbeddedFiles();
  const TEmbeddedFile* f = FindEmbeddedFile(name);
  if (!f) return {};
  return std::string(reinterpret_cast<const char*>(f->Data), f->Length);
}

// Category names in ISO 8859-1.
const char* const kSetNames[21] = {
    "Super Smash Bros. Brawl",
    "Super Smash Bros.",
    "Super Mario Bros.",
    "Mario Kart",
    "Donkey Kong",
    "The Legend of Zelda",
    "Metroid",
    "Yoshi's Island",
    "Kirby",
    "Star Fox",
    "Pok\xE9mon",
    "F-Zero",
    "EarthBound (Mother)",
    "Fire Emblem",
    "Kid Icarus",
    "WarioWare",
    "Pikmin",
    "Animal Crossing",
    "Nintendo",
    "Metal Gear",
    "Sonic The Hedgehog",
};

// The index of the first song of categories 1 to 20. Category 0 starts at 0, so 20 starts cover 21
// categories.
const uint8_t kCategoryStarts[20] = {31,  64,  78,  82,  92,  110, 120, 125, 137, 147,
                                     157, 167, 173, 184, 188, 196, 204, 215, 244, 253};
// Category sizes. Each equals the gap between neighbouring starts, and together they add up to 265
// songs.
const int kSongsPerCategory[21] = {31, 33, 14, 4, 10, 18, 10, 5,  12, 10, 10,
                                   10, 6,  11, 4, 8,  8,  11, 29, 9,  12};

// Splits at CR LF; every line feed must follow a carriage return and the
// other way round.
std::vector<std::string> CrLfLines(const std::string& text, bool& strayBreak) {
  std::vector<std::string> lines;
  std::string cur;
  strayBreak = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly followed by an LF ends a line, and ++i then skips the LF. The i + 1 bound
    // keeps a CR at the very end of the text from reading past it.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back(cur);
      cur.clear();
      ++i;
    } else {
      // A lone CR or LF sets the flag, but it is still kept in the line's text.
      if (text[i] == '\r' || text[i] == '\n') strayBreak = true;
      cur += text[i];
    }
  }
  // Text after the last CR LF becomes one more line. A final CR LF leaves cur empty, so "a CR LF
  // b" and "a CR LF b CR LF" both give two lines, while an empty line in the middle is still kept.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

TEST(MusicCatalogue, IdentifiersAreTheGamesInSongOrder) {
  const std::string id = Bytes("Data\\MusicID.dat");
  // Two bytes per song, so 530 / 2 gives 265 identifiers.
  ASSERT_EQ(id.size(), 530u);
  const std::vector<uint16_t>& expected = GameMusicIds();
  ASSERT_EQ(expected.size(), 265u);
  std::vector<uint16_t> ids;
  for (size_t i = 0; i < id.size(); i += 2)
    ids.push_back(
        static_cast<uint16_t>(static_cast<uint8_t>(id[i]) | static_cast<uint8_t>(id[i + 1]) << 8));
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(ids.front(), 9977);
  EXPECT_EQ(ids.back(), 10238);
  // Little-endian: 9977 = 0x26F9.
  EXPECT_EQ(static_cast<uint8_t>(id[0]), 0xF9);
  EXPECT_EQ(static_cast<uint8_t>(id[1]), 0x26);
  // The set collapses repeats, so a smaller size means at least one identifier occurs twice.
  EXPECT_EQ(std::set<uint16_t>(ids.begin(), ids.end()).size(), 265u) << "identifiers repeat";
  for (uint16_t v : ids) {
    EXPECT_GE(v, 9977);
    EXPECT_LE(v, 10285);
  }
}

TEST(MusicCatalogue, CategoryStartsAscend) {
  const std::string cat = Bytes("Data\\MusicCat.dat");
  ASSERT_EQ(cat.size(), 20u);
  EXPECT_EQ(cat, std::string(reinterpret_cast<const char*>(kCategoryStarts), 20));
  // The starts give every category its number of songs.
  for (int c = 0; c <= 20; ++c) {
    // Category c covers songs first to end - 1, where first is 0 for c = 0 and end is the total of
    // 265 for c = 20. For c = 1, the starts 31 and 64 give 33 songs.
    const int first = c == 0 ? 0 : static_cast<uint8_t>(cat[c - 1]);
    const int end = c == 20 ? 265 : static_cast<uint8_t>(cat[c]);
    EXPECT_EQ(end - first, kSongsPerCategory[c]) << "category " << c;
  }
}

TEST(MusicCatalogue, CategoryNamesAreLatin1LinesWithoutAFinalBreak) {
  const std::string set = Bytes("Data\\MusicSet.dat");
  ASSERT_EQ(set.size(), 290u);
  // The size check above guarantees at least two bytes for substr. With no trailing break, the 21
  // names come from only 20 CR LF separators.
  EXPECT_NE(set.substr(set.size() - 2), "\r\n");
  bool stray = false;
  const std::vector<std::string> names = CrLfLines(set, stray);
  EXPECT_FALSE(stray);
  ASSERT_EQ(names.size(), 21u);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(names[i], kSetNames[i]) << "category " << i;
}

TEST(MusicCatalogue, TitlesAreLatin1LinesEachEndedByCrLf) {
  const std::string text = Bytes("Data\\MusicName.dat");
  ASSERT_EQ(text.size(), 5530u);
  // Every title is followed by CR LF, so the last one leaves nothing behind in CrLfLines and
  // exactly 265 lines result.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  bool stray = false;
  const std::vector<std::string> titles = CrLfLines(text, stray);
  EXPECT_FALSE(stray);
  ASSERT_EQ(titles.size(), 265u);
  EXPECT_EQ(titles[0], "Super Smash Bros. Brawl Main Theme");
  EXPECT_EQ(titles[30], "Credits");
  EXPECT_EQ(titles[31], "Menu (Super Smash Bros. Melee)");
  EXPECT_EQ(titles[46], "Pok\xE9mon Stadium (Melee)");
  EXPECT_EQ(titles[132], "0\xB2 Battle");
  EXPECT_EQ(titles[241], "Golden Forest (1080\xB0: TenEighty Snowboarding)");
  EXPECT_EQ(titles[248], "Yell \"Dead Cell\"");
  EXPECT_EQ(titles[253], "Green Hill Zone");
  EXPECT_EQ(titles[264], "Seven Rings In Hand");
  // An empty title would mean two CR LF pairs in a row.
  for (const std::string& t : titles) EXPECT_FALSE(t.empty());
}

}  // namespace
