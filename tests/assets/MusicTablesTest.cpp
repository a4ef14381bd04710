// LoadMusicTables fills the stage window's catalogue texts from the embedded files.
#include <gtest/gtest.h>

#include "assets/AllEmbeddedFiles.h"
#include "editor/audio/MusicTables.h"

namespace {

// The tables are globals, so each test starts and ends with them cleared, and no result carries
// over between tests.
class MusicTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllEmbeddedFiles(); }
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (auto& s : MusicNames) s.clear();
    for (auto& s : MusicSetNames) s.clear();
    for (auto& b : MusicCatStart) b = 0;
  }
};

TEST_F(MusicTables, FillsEveryEntryFromTheCatalogue) {
  // Flag 0 is the value that loads the tables. The expected texts are the catalogue's Latin-1
  // bytes, each turned into the UTF-16 unit of the same value.
  LoadMusicTables(0);
  EXPECT_EQ(MusicNames[0], u"Super Smash Bros. Brawl Main Theme");
  EXPECT_EQ(MusicNames[46], u"Pok\u00e9mon Stadium (Melee)");  // Latin-1 byte 0xE9
  EXPECT_EQ(MusicNames[264], u"Seven Rings In Hand");
  EXPECT_EQ(MusicSetNames[0], u"Super Smash Bros. Brawl");
  EXPECT_EQ(MusicSetNames[10], u"Pok\u00e9mon");
  // The last category name has no line end after it.
  EXPECT_EQ(MusicSetNames[20], u"Sonic The Hedgehog");
  // The starts are copied as numbers: 31 and 253 are the first and last bytes of MusicCat.dat.
  EXPECT_EQ(MusicCatStart[0], 31);
  EXPECT_EQ(MusicCatStart[19], 253);
  for (const auto& name : MusicNames) {
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_of(u"\r\n"), std::u16string::npos);
  }
  for (int i = 1; i < 20; ++i) EXPECT_LT(MusicCatStart[i - 1], MusicCatStart[i]);
}

// Any nonzero flag leaves the tables as Clear left them.
TEST_F(MusicTables, AnyOtherFlagDoesNothing) {
  for (uint8_t flag : {1, 2, 255}) {
    LoadMusicTables(flag);
    EXPECT_TRUE(MusicNames[0].empty()) << int(flag);
    EXPECT_TRUE(MusicSetNames[20].empty()) << int(flag);
    EXPECT_EQ(MusicCatStart[19], 0) << int(flag);
  }
}

// A second load overwrites every edited entry, including the category start, which returns to 82,
// the fourth start in the catalogue.
TEST_F(MusicTables, EveryCallReplacesAllEntries) {
  LoadMusicTables(0);
  const std::u16string title = MusicNames[100], set = MusicSetNames[5];
  MusicNames[100] = u"changed";
  MusicSetNames[5] = u"changed";
  MusicCatStart[3] = 99;
  LoadMusicTables(0);
  EXPECT_EQ(MusicNames[100], title);
  EXPECT_EQ(MusicSetNames[5], set);
  EXPECT_EQ(MusicCatStart[3], 82);
}

}  // namespace
