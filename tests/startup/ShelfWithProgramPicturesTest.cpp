// The shelf entries of each theme and their layout, with the program's own
// block pictures (no window needed).
#include <gtest/gtest.h>

#include <vector>

#include "assets/AllEmbeddedFiles.h"
#include "editor/app/EditorReset.h"
#include "editor/screens/ScreenImages.h"
#include "editor/stageview/Shelf.h"
#include "editor/ui/EditorImages.h"
#include "platform/core/EmbeddedFiles.h"
#include "stage/BlockGraphics.h"
#include "stage/EditorLink.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

// Only the theme block loading is needed here.
class ThemeLink : public TEditorLink {
 public:
  // Every hook is empty except LoadThemeBlockImages. It forwards to the global function of the
  // same name, so a shelf theme switch loads that theme's real FIX pictures from the embedded
  // files. The leading :: picks the free function, not this override.
  void ShowMessageBox(uint8_t, const std::string&) override {}
  void CloseEditorStage() override {}
  void OpenEditor() override {}
  void ShowMainMenu() override {}
  void KeepEditorStage() override {}
  void ComputeStageLimit() override {}
  void SwitchToBlockCountLimit() override {}
  void SetWindowTitle(const std::string&) override {}
  void LoadThemeBlockImages(uint8_t theme) override { ::LoadThemeBlockImages(theme); }
};

class ShelfTest : public ::testing::Test {
 protected:
  // This runs once for the whole suite. The files are cleared before registering because the first
  // registration of a name stays, so a set left by another suite would otherwise win. Loading the
  // start-up images fills the block, editor and screen image globals that every test here reads.
  static void SetUpTestSuite() {
    // A start-up test of this program may have registered a broken set.
    ClearEmbeddedFiles();
    RegisterAllEmbeddedFiles();
    std::string error;
    ASSERT_TRUE(LoadStartupImages(&error)) << error;
  }
  // The link goes in before the editor state is reset, and the previous one is kept so TearDown
  // can restore it for other suites.
  void SetUp() override {
    previous_ = SetEditorLink(&link_);
    ResetEditorState();
  }
  // The entities are cleared so one test's shelf entries never reach the next. The stage theme
  // goes back to 0 because BuildFor changes it.
  void TearDown() override {
    ResetEntities();
    SetEditorLink(previous_);
    Stage.StageTheme = 0;
  }

  // The shelf as start-up makes it, then laid out for `theme` as entering
  // the editor does.
  void BuildFor(uint8_t theme) {
    // SetShelfTheme runs before LayoutShelf. A change of theme replaces the FIX entries with new
    // ones, and only the entries in the list at layout time get their rows.
    CreateShelfEntries();
    Stage.StageTheme = theme;
    SetShelfTheme(theme);
    LayoutShelf();
  }
  // The result follows the entity list order, which is the shelf order, so tests can index it by
  // position.
  static std::vector<std::shared_ptr<TSwitch>> OfSet(uint8_t set) {
    std::vector<std::shared_ptr<TSwitch>> out;
    ForEachEntity<TSwitch>([&](std::shared_ptr<TSwitch>& e) {
      if (e->BlockSet == set) out.push_back(e);
    });
    return out;
  }

  ThemeLink link_;
  TEditorLink* previous_ = nullptr;
};

// One expected FIX entry: its identifier, its shelf Y, its raw sixteen-bit X, and how far it
// reaches right and down.
struct FixRow {
  uint8_t id;
  uint16_t y;
  uint16_t x;
  uint8_t redRight, redBottom;
};

TEST_F(ShelfTest, FixEntriesOfEachThemeAreLaidOutInTheirRows) {
  const struct {
    uint8_t theme;
    std::vector<FixRow> rows;
  } themes[] = {
      {0,
       {{2, 0, 0, 1, 0},
        {3, 36, 0, 1, 1},
        {4, 104, 0, 1, 1},
        {8, 172, 0, 1, 1},
        {10, 240, 0, 1, 1},
        {11, 308, 0, 1, 0},
        {12, 344, 0, 1, 1},
        {13, 412, 65520, 1, 1}}},
      {1,
       {{2, 0, 0, 1, 0},
        {3, 36, 0, 1, 1},
        {4, 104, 0, 1, 0},
        {6, 140, 65520, 1, 0},
        {8, 176, 0, 1, 0},
        {9, 212, 0, 1, 1},
        {12, 280, 65520, 1, 1},
        {13, 348, 0, 1, 0}}},
      {2,
       {{2, 0, 65520, 1, 1},
        {4, 68, 0, 1, 0},
        {5, 104, 0, 1, 1},
        {6, 172, 0, 1, 0},
        {8, 208, 0, 1, 0},
        {9, 244, 0, 1, 1},
        {11, 312, 0, 1, 1},
        {12, 380, 0, 1, 1}}},
  };
  for (const auto& t : themes) {
    // ShelfTheme 255 differs from themes 0, 1 and 2, so SetShelfTheme always sees a change and
    // builds each theme's entries afresh.
    ResetEntities();
    ShelfView.ShelfTheme = 255;
    BuildFor(t.theme);
    // Set 2 holds the FIX entries, and each theme expects exactly eight of them.
    auto fix = OfSet(2);
    ASSERT_EQ(fix.size(), t.rows.size()) << int(t.theme);
    for (size_t i = 0; i < fix.size(); ++i) {
      EXPECT_EQ(fix[i]->BlockID, t.rows[i].id) << int(t.theme) << " " << i;
      // An X of 65520 is -16 stored in an unsigned sixteen-bit field (65536 - 16).
      EXPECT_EQ(fix[i]->Y, t.rows[i].y) << int(t.theme) << " id " << int(t.rows[i].id);
      EXPECT_EQ(fix[i]->X, t.rows[i].x) << int(t.theme) << " id " << int(t.rows[i].id);
      EXPECT_EQ(fix[i]->OFlags, 1);
      EXPECT_EQ(fix[i]->RedRight, t.rows[i].redRight);
      EXPECT_EQ(fix[i]->RedBottom, t.rows[i].redBottom)
          << int(t.theme) << " id " << int(t.rows[i].id);
      // Each entry must have found a picture of its own theme rather than the placeholder.
      EXPECT_FALSE(fix[i]->Graphic == BlockImages.UnknownBlockImage) << int(t.theme) << " " << i;
    }
  }
}

TEST_F(ShelfTest, EntriesCentredInTheColumnCountTheirOffsetInSixteenBits) {
  BuildFor(0);
  auto fix = OfSet(2);
  ASSERT_EQ(fix.back()->BlockID, 13);
  EXPECT_EQ(fix.back()->GFXWidth, 32);
  // This only comes out as 505 if GetX reads the stored 65520 back as -16.
  EXPECT_EQ(fix.back()->GetX(), 505);  // 500 - 16 + (74 - 32) / 2
  EXPECT_EQ(fix.back()->GFXPosX, 16);
  EXPECT_EQ(fix[1]->OSize, 1);  // NATURE FIX 3 shows its M picture
  EXPECT_EQ(fix[1]->GetY(228), 228 + 36 + 80);
  auto basic = OfSet(0);
  // BASIC entries 0 and 1 share Y 0, so the second one sits at the right of that row.
  EXPECT_EQ(basic[1]->GetX(), 542);  // right half of a shared row, not centred
}

TEST_F(ShelfTest, SpawnEntriesShowTheSpawnStripAndTheGimmicksTheirShelfPictures) {
  BuildFor(1);
  // Set 10 holds the four spawn entries, stepped 36 pixels apart in Y. Their Graphic is a non-null
  // but empty array.
  auto spawns = OfSet(10);
  ASSERT_EQ(spawns.size(), 4u);
  const uint16_t y[] = {0, 36, 72, 108};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(spawns[i]->Y, y[i]);
    EXPECT_EQ(spawns[i]->GFXWidth, 64);
    EXPECT_EQ(spawns[i]->RedRight, 1);
    EXPECT_TRUE(spawns[i]->Graphic && spawns[i]->Graphic->empty());
  }
  auto gimmicks = OfSet(3);
  EXPECT_EQ(gimmicks[0]->Graphic, EditorImg.GimmickShelfImages[0]);
  EXPECT_EQ(gimmicks[1]->Graphic, EditorImg.GimmickShelfImages[1]);
  EXPECT_EQ(gimmicks[2]->GFXHeight, 68);  // GIMMICK_03's 108 pixels, limited to 64
  EXPECT_EQ(gimmicks[6]->BlockID, 24);
  EXPECT_EQ(gimmicks[6]->GFXHeight, 36);  // a 32-pixel row whatever its picture
  EXPECT_EQ(gimmicks[6]->GFXPosY, -22);
}

TEST_F(ShelfTest, SettingTheSameThemeAgainKeepsTheEntries) {
  BuildFor(2);
  auto before = OfSet(2);
  SetShelfTheme(2);
  // With the same theme, the very same shared pointers remain.
  EXPECT_EQ(OfSet(2), before);
  SetShelfTheme(0);
  auto after = OfSet(2);
  ASSERT_EQ(after.size(), 8u);
  // A different theme replaces the entries and takes the old ones out of the entity list.
  EXPECT_NE(after.front(), before.front());
  EXPECT_FALSE(before.front()->InList());
  EXPECT_EQ(ShelfView.ShelfTheme, 0);
}

TEST_F(ShelfTest, FixEntriesMadeForAnotherThemeShowThePlaceholder) {
  // Start-up makes the FACTORY entries while the stage theme is NATURE:
  // FACTORY's identifiers 6 and 9 have no NATURE picture yet.
  for (uint8_t id : {1, 2, 3, 5, 6, 7, 9, 4}) TSwitch::Create(id, 0, 0);
  // The entries are laid out for FACTORY while the FIX pictures on hand are NATURE's.
  SetShelfTheme(1);
  LayoutShelf();
  auto fix = OfSet(2);
  ASSERT_EQ(fix.size(), 8u);
  EXPECT_EQ(fix[3]->BlockID, 6);
  EXPECT_EQ(fix[3]->Graphic, BlockImages.UnknownBlockImage);
  // The fallback is the one-frame placeholder, so the size class is 0 and the width is that
  // picture's 32.
  EXPECT_EQ(fix[3]->OSize, 0);
  EXPECT_EQ(fix[3]->GFXWidth, 32);
}

}  // namespace
