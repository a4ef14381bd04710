/*
 * Checks both lookups over the registered music fixture. GetMusicID turns an index into an
 * identifier, and answers the first one, 9977, for any index past the last (265 or 65535).
 * SetMusicFromID writes the matching index into Stage.MusicIndex, and writes 0 for an identifier
 * that is not in the table.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "stage/MusicTable.h"
#include "stage/StageState.h"

namespace {

class MusicTableTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterMusicIdFixture(); }
};

TEST_F(MusicTableTest, FixtureHoldsTheGamesIdentifiers) {
  const auto& v = GameMusicIds();
  ASSERT_EQ(v.size(), 265u);
  EXPECT_EQ(v[0], 9977);
  EXPECT_EQ(v[264], 10238);
}

TEST_F(MusicTableTest, GetMusicIdByIndex) {
  EXPECT_EQ(GetMusicID(0), 9977);
  EXPECT_EQ(GetMusicID(4), 10001);
  EXPECT_EQ(GetMusicID(264), 10238);
  EXPECT_EQ(GetMusicID(265), 9977);
  EXPECT_EQ(GetMusicID(65535), 9977);
}

TEST_F(MusicTableTest, SetMusicFromIdFindsEveryIndexAndDefaultsToZero) {
  const auto& v = GameMusicIds();
  for (uint16_t i = 0; i < v.size(); ++i) {
    // 999 here and 17 below are set before each call, so a lookup that left Stage.MusicIndex
    // untouched would fail the check.
    Stage.MusicIndex = 999;
    SetMusicFromID(v[i]);
    ASSERT_EQ(Stage.MusicIndex, i) << v[i];
  }
  for (uint16_t unknown : {0, 9976, 9982, 10286, 65535}) {
    Stage.MusicIndex = 17;
    SetMusicFromID(unknown);
    EXPECT_EQ(Stage.MusicIndex, 0) << unknown;
  }
}

}  // namespace
