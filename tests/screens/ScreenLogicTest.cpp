// The per-tick logic of the main menu, the stage window and the options
// screen, driven through the event hook and whole ticks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "ScreenTestSupport.h"
#include "editor/app/FrameLoop.h"
#include "editor/audio/MusicTables.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenStates.h"
#include "editor/ui/MessageBox.h"
#include "platform/core/Image.h"
#include "platform/gui/Window.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/MessageIds.h"
#include "stage/StageState.h"

namespace {

using Ids = std::vector<int>;

// Centres of the main-menu buttons.
constexpr float kNewX = 320, kNewY = 190;
constexpr float kLoadX = 260, kLoadY = 310;
constexpr float kOptionsX = 500, kOptionsY = 315;
constexpr float kAboutX = 570, kAboutY = 85;

// --- Main menu ---------------------------------------------------------------------------

using MainMenuTest = ScreenTest;

// Existing note says slide-in from 500 at 50 per tick, so 500 / 50 = 10 ticks. During ticks 1 to 9
// the timer is still positive, and a click on New changes nothing: no state, no hover and no
// sound.
TEST_F(MainMenuTest, ButtonsWaitForTheSlideIn) {
  ChangeState(STATE_MAINMENU, CHANGE_PLAIN);  // slide-in from 500, 50 per tick
  MoveMouse(kNewX, kNewY);
  for (int tick = 1; tick <= 9; ++tick) {
    Click();
    Tick();
    EXPECT_EQ(App.AppState, STATE_MAINMENU) << "tick " << tick;
    EXPECT_EQ(Hover.HoverId, HOVER_NONE) << "tick " << tick;
  }
  // Sounds() hands back the sound ids played since its last call, so an empty list proves the nine
  // blocked clicks were silent.
  EXPECT_EQ(Sounds(), Ids{});
  Click();
  Tick();  // the tenth tick: the timer reaches 0 and the buttons respond
  EXPECT_EQ(Fade.ScreenIntroTimer, 0);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW);
  EXPECT_EQ(Sounds(), (Ids{2, 4}));
}

// New wipes the open stage's header and file flags and records the main menu as the state to come
// back to.
TEST_F(MainMenuTest, NewStartsAFreshStageInTheStageWindow) {
  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 1;
  Stage.StageName = u"Old";
  Stage.StageComment = u"Old comment";
  ClickAt(kNewX, kNewY);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW);
  EXPECT_EQ(App.PrevState, STATE_MAINMENU);
  EXPECT_EQ(Stage.StageHasFile, 0);
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  EXPECT_EQ(Stage.StageName, u"New Stage");
  EXPECT_EQ(Stage.StageComment, u"");
  EXPECT_EQ(Stage.PreviewImage, DefaultPreviewImage);
  EXPECT_FALSE(EditorBackgroundImage);
}

// Entering the main menu, New on it and the stage window asked for a fresh
// stage each leave the header of the same new stage, whatever was open.
TEST_F(MainMenuTest, EveryWayToAFreshStageGivesTheSameHeader) {
  // Two separate images let the checks tell the default preview apart from one left over from an
  // earlier stage.
  const ImageRef fresh = CreateImage(160, 120, 1, IMAGE_NONE);
  const ImageRef other = CreateImage(160, 120, 1, IMAGE_NONE);
  DefaultPreviewImage = fresh;
  struct TWay {
    const char* Name;
    std::function<void()> Take;
  };
  const TWay ways[] = {
      {"main menu", [] { ChangeState(STATE_MAINMENU, CHANGE_PLAIN); }},
      {"New", [this] { ClickAt(kNewX, kNewY); }},
      {"stage window", [] { ChangeState(STATE_STAGEWINDOW, CHANGE_NEWSTAGE); }},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.Name);
    // Each pass first puts the main menu back with its intro timer at 0, so the New click is taken
    // at once. It also fills every header field with a non-default value, so a field the way
    // forgets to reset fails the check.
    App.AppState = STATE_MAINMENU;
    Fade.ScreenIntroMode = SLIDE_IN_PLACE;
    Fade.ScreenIntroTimer = 0;
    Stage.StageSize = STAGESIZE_LARGE;
    Stage.StageTheme = THEME_REMAINS;
    Stage.MusicIndex = 40;
    Stage.StageName = u"Old";
    Stage.StageComment = u"Old comment";
    Stage.PreviewImage = other;
    Stage.StageHasFile = 1;
    Stage.UnsavedChanges = 1;
    EditorBackgroundImage = other;
    way.Take();
    EXPECT_EQ(Stage.StageSize, STAGESIZE_SMALL);
    EXPECT_EQ(Stage.StageTheme, THEME_NATURE);
    EXPECT_EQ(Stage.MusicIndex, 0);
    EXPECT_EQ(Stage.StageName, u"New Stage");
    EXPECT_EQ(Stage.StageComment, u"");
    EXPECT_EQ(Stage.PreviewImage, fresh);
    EXPECT_EQ(Stage.StageHasFile, 0);
    EXPECT_EQ(Stage.UnsavedChanges, 0);
    EXPECT_FALSE(EditorBackgroundImage);
  }
  // Drops the references the globals still hold to the test's images, so later tests start without
  // them.
  Stage.PreviewImage.reset();
  DefaultPreviewImage.reset();
}

// Load stays on the main menu: it only queues a dialog, and it clears both file flags before that
// dialog runs.
TEST_F(MainMenuTest, LoadOptionsAndAbout) {
  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 1;
  ClickAt(kLoadX, kLoadY);
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
  EXPECT_EQ(App.PendingDialog, PENDING_LOADSTAGE);
  EXPECT_EQ(Stage.StageHasFile, 0);
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  // Cleared so the queued dialog does not carry into the clicks below.
  App.PendingDialog = PENDING_NONE;

  ClickAt(kAboutX, kAboutY);
  EXPECT_EQ(ActiveMessageBox.SID, MSG_ABOUTBOX);
  // Closing the box matters, because an open message box keeps the menu buttons from reacting.
  ActiveMessageBox = TMessageBox();
  // Drains the sounds from Load and About, so the last check only sees the Options click.
  Sounds();

  ClickAt(kOptionsX, kOptionsY);
  EXPECT_EQ(App.AppState, STATE_OPTIONS);
  EXPECT_EQ(App.PrevState, STATE_MAINMENU);
  EXPECT_EQ(Sounds(), (Ids{2, 4}));
}

// A new hover plays sound 2 once and sets the glow timer to 600, which then rises 8 per tick. The
// button's own glow rises by one per tick up to 5.
TEST_F(MainMenuTest, HoverSoundGlowAndTimers) {
  MoveMouse(kNewX, kNewY);
  Tick();
  EXPECT_EQ(Hover.HoverId, HOVER_MENU_NEW);
  EXPECT_EQ(Sounds(), Ids{2});
  EXPECT_EQ(Hover.MenuGlowTimer, 608);  // 600 on the new hover, then one step
  EXPECT_EQ(Hover.MenuIconWobble, 1);
  EXPECT_EQ(Hover.ButtonGlow[0], 1);
  Tick(9);
  EXPECT_EQ(Sounds(), Ids{});         // still the same button: no second sound
  EXPECT_EQ(Hover.ButtonGlow[0], 5);  // at most 5

  // The glow timer runs 600, 608 .. 992, 0, 8 .. 376, 0, 8 ..
  std::vector<int> seen;
  // After the first 10 ticks the timer is 680. It reaches 992 on loop tick 39 and wraps to 0 on
  // tick 40. It then reaches 376 on tick 87 and wraps again on tick 88, so 120 ticks see two
  // zeros.
  for (int i = 0; i < 120; ++i) {
    Tick();
    seen.push_back(Hover.MenuGlowTimer);
  }
  for (int v : seen) EXPECT_TRUE(v <= 376 || (v >= 600 && v <= 992)) << v;
  int zeros = 0;
  // The loop starts at 1 so each zero can be checked against the value just before it, which must
  // be one of the two peaks.
  for (size_t i = 1; i < seen.size(); ++i) {
    if (seen[i] == 0) {
      ++zeros;
      EXPECT_TRUE(seen[i - 1] == 992 || seen[i - 1] == 376) << seen[i - 1];
    }
  }
  EXPECT_GE(zeros, 2);

  // Moving straight onto Load: a new hover, with its sound and a fresh glow.
  MoveMouse(kLoadX, kLoadY);
  Tick();
  EXPECT_EQ(Hover.HoverId, HOVER_MENU_LOAD);
  EXPECT_EQ(Sounds(), Ids{2});
  EXPECT_EQ(Hover.MenuGlowTimer, 608);
  EXPECT_EQ(Hover.ButtonGlow[0], 0);
  EXPECT_EQ(Hover.ButtonGlow[1], 1);

  // With no button hovered, the timer rests at 600 without stepping and the wobble stops at 0.
  MoveMouse(10, 10);
  Tick();
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);
  EXPECT_EQ(Hover.MenuGlowTimer, 600);
  EXPECT_EQ(Hover.MenuIconWobble, 0);
  EXPECT_EQ(Hover.ButtonGlow[1], 0);
}

// The wobble counts 0 to 44 while the mouse stays on a button: 44 ticks give 44, and the 45th
// wraps to 0.
TEST_F(MainMenuTest, WobbleWrapsAt45) {
  MoveMouse(kOptionsX, kOptionsY);
  Tick(44);
  EXPECT_EQ(Hover.MenuIconWobble, 44);
  Tick();
  EXPECT_EQ(Hover.MenuIconWobble, 0);
}

// While the box is open, the click neither changes the state nor registers a hover.
TEST_F(MainMenuTest, AMessageBoxBlocksTheButtons) {
  ShowMessageBox(MSG_STLOADFAIL, "");
  ClickAt(kNewX, kNewY);
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);
}

// --- Stage window, page 1 -----------------------------------------------------------

class StagePage1Test : public ScreenTest {
 protected:
  // Every page-1 test starts on a fresh stage, with the sounds from the screen change already
  // drained.
  void SetUp() override {
    ScreenTest::SetUp();
    ChangeState(STATE_STAGEWINDOW, CHANGE_NEWSTAGE);
    Sounds();
  }
};

// Centres of the song row and the category row on page 1.
constexpr float kSongX = 350, kSongY = 310;
constexpr float kCategoryX = 350, kCategoryY = 262;

// A size click stores the size, asks for a camera reset and moves the highlight to the button's
// own position.
TEST_F(StagePage1Test, SizeAndThemeChoices) {
  ClickAt(363, 103);  // medium
  EXPECT_EQ(Stage.StageSize, STAGESIZE_MEDIUM);
  EXPECT_EQ(App.CameraResetPending, 1);
  EXPECT_EQ(Hover.HoverId, HOVER_SIZE_MEDIUM);
  EXPECT_EQ(Hover.HighlightX, 363);
  EXPECT_EQ(Hover.HighlightY, 103);
  EXPECT_EQ(Sounds(), (Ids{1, 5}));

  // The selected size again: no sound, no camera reset.
  App.CameraResetPending = 0;
  Click();
  Tick();
  EXPECT_EQ(Sounds(), Ids{});
  EXPECT_EQ(App.CameraResetPending, 0);

  // On screen the themes are NATURE, REMAINS, FACTORY.
  EditorBackgroundImage = DefaultPreviewImage;
  // The middle button stores 2 and the right one stores 1, so the order on screen is not the
  // stored number order. A theme change also clears EditorBackgroundImage, which was set above so
  // the clearing can be seen.
  ClickAt(363, 190);
  EXPECT_EQ(Stage.StageTheme, 2);
  EXPECT_FALSE(EditorBackgroundImage);
  ClickAt(491, 190);
  EXPECT_EQ(Stage.StageTheme, 1);
  EXPECT_EQ(Hover.HighlightX, 491);
  ClickAt(235, 190);
  EXPECT_EQ(Stage.StageTheme, 0);
  ClickAt(235, 103);
  EXPECT_EQ(Stage.StageSize, STAGESIZE_SMALL);
}

// Songs run 0 to 264, and both directions wrap: the left button and Right step up, while the right
// button and Left step down. Sound 1 plays once, then sound 5 for each of the four steps.
TEST_F(StagePage1Test, SongRowStepsAndWraps) {
  Stage.MusicIndex = 263;
  MoveMouse(kSongX, kSongY);
  PressKey(kKeyRight);
  Tick();
  EXPECT_EQ(Stage.MusicIndex, 264);
  EXPECT_EQ(StageWindow.MusicSetIndex, 20);
  Click();
  Tick();
  EXPECT_EQ(Stage.MusicIndex, 0);
  EXPECT_EQ(StageWindow.MusicSetIndex, 0);  // the category follows the song in the same tick
  Click(2);
  Tick();
  EXPECT_EQ(Stage.MusicIndex, 264);
  PressKey(kKeyLeft);
  Tick();
  EXPECT_EQ(Stage.MusicIndex, 263);
  EXPECT_EQ(Sounds(), (Ids{1, 5, 5, 5, 5}));

  // The arrows act only with the mouse over the row.
  MoveMouse(20, 20);
  PressKey(kKeyRight);
  Tick();
  EXPECT_EQ(Stage.MusicIndex, 263);
}

// One category-row case: the song to start from, the mouse button to click and the category
// expected afterwards.
struct CategoryCase {
  uint16_t song;
  int button;  // 1 left (next), 2 right (previous)
  uint8_t wantSet;
};

class CategoryRowTest : public StagePage1Test,
                        public ::testing::WithParamInterface<CategoryCase> {};

// A category step jumps the song to that category's first song. The highlight snaps to 363, 266
// even though the click landed at 350, 262.
TEST_P(CategoryRowTest, StepsToTheFirstSongOfTheCategory) {
  const CategoryCase& c = GetParam();
  Stage.MusicIndex = c.song;
  ClickAt(kCategoryX, kCategoryY, c.button);
  EXPECT_EQ(StageWindow.MusicSetIndex, c.wantSet);
  // Category 0 starts at song 0, and category n starts at MusicCatStart[n - 1]. For the case {95,
  // 1, 6}, the song becomes MusicCatStart[5].
  const uint16_t first = c.wantSet == 0 ? 0 : MusicCatStart[c.wantSet - 1];
  EXPECT_EQ(Stage.MusicIndex, first);
  EXPECT_EQ(Hover.HoverId, HOVER_MUSIC_SET);
  EXPECT_EQ(Hover.HighlightX, 363);
  EXPECT_EQ(Hover.HighlightY, 266);
  // The next tick keeps the category: the song lies in it.
  Tick();
  EXPECT_EQ(StageWindow.MusicSetIndex, c.wantSet);
}

// Covers plain steps both ways plus the wrap in each direction: 0 back to 20 with button 2, and 20
// on to 0 with button 1.
INSTANTIATE_TEST_SUITE_P(Cases, CategoryRowTest,
                         ::testing::Values(CategoryCase{95, 1, 6},   // category 5 -> 6
                                           CategoryCase{40, 2, 0},   // 1 -> 0, song 0
                                           CategoryCase{5, 2, 20},   // 0 -> 20
                                           CategoryCase{260, 1, 0},  // 20 -> 0
                                           CategoryCase{100, 2, 4},  // 5 -> 4
                                           CategoryCase{0, 1, 1}));  // 0 -> 1

// At 85, 392 a stage opened from the editor has a page button; on a fresh stage the click finds
// nothing. Enter still moves on to page 2, with sound 3.
TEST_F(StagePage1Test, EnterOnANewStageGoesToPage2) {
  // A new stage has no page button.
  ClickAt(85, 392);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW);
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);
  PressKey(kKeyEnter);
  Tick();
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW2);
  EXPECT_EQ(Sounds(), Ids{3});
}

TEST_F(StagePage1Test, ConfirmButtonGoesToPage2) {
  ClickAt(320, 392);
  EXPECT_EQ(Hover.HoverId, HOVER_CONFIRM);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW2);
}

// --- Stage window, page 2 -----------------------------------------------------------

class StagePage2Test : public StagePage1Test {
 protected:
  // Jumps straight to page 2 by setting the state, without a screen change.
  void SetUp() override {
    StagePage1Test::SetUp();
    App.AppState = STATE_STAGEWINDOW2;
  }
};

// Creating the stage removes a block placed beforehand and gives the stage the path
// "NewStage.bin", but keeps the typed name. Only the first sound is checked.
TEST_F(StagePage2Test, EnterCreatesTheStageAndOpensTheEditor) {
  auto placed = TBlock::Create(1, 2, 1, 0, {1, 1}, 0, 1.0f, 0);
  Stage.StageName = u"My Stage";
  PressKey(kKeyEnter);
  Tick();
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  EXPECT_EQ(Stage.StagePath, "NewStage.bin");
  EXPECT_EQ(Stage.StageName, u"My Stage");
  EXPECT_FALSE(placed->InList());
  EXPECT_EQ(Sounds().front(), 4);
}

// Opening the name field keeps a backup of the text and lights the caret at 255. The dim value
// then rises 50 per tick: 150 after 3 ticks, and 255 after 6 rather than 300.
TEST_F(StagePage2Test, NameFieldEditing) {
  Stage.StageName = u"Stage";
  ClickAt(300, 88);
  EXPECT_EQ(StageWindow.ActiveTextField, TEXTFIELD_NAME);
  EXPECT_EQ(StageWindow.StageNameBackup, u"Stage");
  EXPECT_EQ(StageWindow.CaretBlink, 255);
  EXPECT_EQ(Sounds(), (Ids{1, 3}));
  EXPECT_EQ(StageWindow.TextEditDim, 0);
  Tick(3);
  EXPECT_EQ(StageWindow.TextEditDim, 150);
  Tick(3);
  EXPECT_EQ(StageWindow.TextEditDim, 255);

  // While editing, the other controls do not react.
  ClickAt(268, 212);
  EXPECT_EQ(StageWindow.PreviewEnabled, 0);

  // Typed characters pass the filter: a no-break space becomes a space,
  // a tab and a CJK character are refused.
  TypeChar(u'\u00A0');
  TypeChar(u'\t');
  TypeChar(u'\u4E00');
  TypeChar(u'\u00E9');
  // A left curly quote is stored as a plain ASCII quote, which gives "Stage", a space, é and a
  // quote.
  TypeChar(u'\u201C');
  Tick();
  EXPECT_EQ(Stage.StageName, u"Stage \u00E9\"");

  // Enter ends the editing and keeps the text; the stage is not created.
  PressKey(kKeyEnter);
  Tick();
  EXPECT_EQ(StageWindow.ActiveTextField, TEXTFIELD_NONE);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW2);
  EXPECT_EQ(Stage.StageName, u"Stage \u00E9\"");
}

// Escape ends the editing and puts back the text from before it began, so the typed '!' is lost
// and the page stays open.
TEST_F(StagePage2Test, CommentFieldAndEscape) {
  Stage.StageComment = u"Hello";
  ClickAt(500, 146);
  EXPECT_EQ(StageWindow.ActiveTextField, TEXTFIELD_COMMENT);
  EXPECT_EQ(Hover.HighlightX, 363);
  EXPECT_EQ(Hover.HighlightY, 146);
  TypeChar(u'!');
  PressKey(kKeyEscape);
  Tick();
  EXPECT_EQ(StageWindow.ActiveTextField, TEXTFIELD_NONE);
  EXPECT_EQ(Stage.StageComment, u"Hello");
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW2);
}

// The image button only works while the preview switch is on. Once it does, it queues the
// preview-image dialog rather than loading anything itself.
TEST_F(StagePage2Test, PreviewSwitchAndImageButton) {
  ClickAt(268, 312);  // the image button is inactive while the switch is off
  EXPECT_EQ(App.PendingDialog, PENDING_NONE);
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);
  ClickAt(268, 212);
  EXPECT_EQ(StageWindow.PreviewEnabled, 1);
  EXPECT_EQ(Sounds(), (Ids{1, 5}));
  ClickAt(268, 312);
  EXPECT_EQ(Hover.HoverId, HOVER_PREVIEW_LOAD);
  EXPECT_EQ(App.PendingDialog, PENDING_PREVIEWIMAGE);
  EXPECT_EQ(Sounds(), (Ids{1, 3}));
  ClickAt(268, 212);
  EXPECT_EQ(StageWindow.PreviewEnabled, 0);
}

// --- Stage window opened from the editor ------------------------------------------

TEST_F(StagePage1Test, FromTheEditorThePageButtonSwitchesAndConfirmResumes) {
  EditorOpen = EDITOR_SHOWN;
  auto placed = TBlock::Create(1, 2, 1, 0, {1, 1}, 0, 1.0f, 0);
  Stage.StagePath = "C:\\Stages\\st_mine.bin";
  ClickAt(120, 392);  // the page button
  EXPECT_EQ(Hover.HoverId, HOVER_PAGE);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW2);
  EXPECT_EQ(Sounds(), (Ids{2, 5}));
  ClickAt(120, 392);
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW);

  // The confirm button is narrower; its left part belongs to the page button.
  MoveMouse(150, 392);
  Tick();
  EXPECT_EQ(Hover.HoverId, HOVER_PAGE);
  PressKey(kKeyEnter);  // Enter on page 1 resumes the editor at once
  Tick();
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  EXPECT_TRUE(placed->InList());
  EXPECT_EQ(Stage.StagePath, "C:\\Stages\\st_mine.bin");
}

// --- Options -------------------------------------------------------------------------

class OptionsTest : public ScreenTest {
 protected:
  // Every options test starts on the options screen, with the screen-change sounds drained.
  void SetUp() override {
    ScreenTest::SetUp();
    ChangeState(STATE_OPTIONS, CHANGE_PLAIN);
    Sounds();
  }
  // The knob sits 162 to the right of the volume, so volume 0 to 255 maps to x 162 to 417.
  float KnobX() const { return Settings.MasterVolume + 162.0f; }
};

// Volume 100 puts the knob at 262, so grabbing at 267 keeps an offset of 5. The mouse at 317 then
// gives 317 - 5 - 162 = 150. At -50 the result is negative and clamps to 0, and at 639 it gives
// 472, clamped to 255.
TEST_F(OptionsTest, KnobDragKeepsTheGrabOffsetAndClamps) {
  Settings.MasterVolume = 100;
  MoveMouse(KnobX() + 5, 145);
  Tick();
  EXPECT_EQ(Hover.HoverId, HOVER_VOLUME);
  EXPECT_EQ(TickHover.OptionsTipIndex, 0);
  TGuiEvent down;
  down.Kind = EVENT_MOUSEDOWN;
  down.Data = 1;
  OnGuiEvent(down);
  Tick();
  EXPECT_EQ(Hover.ButtonGlow[2], 1);
  EXPECT_EQ(Hover.KnobDragOffset[0], 5);
  EXPECT_EQ(Settings.MasterVolume, 100);

  MoveMouse(317, 20);  // far from the knob's row: the drag goes on
  Tick();
  EXPECT_EQ(Settings.MasterVolume, 150);
  // This glow rose one per tick over the three ticks since the hover began, and the drag keeps it
  // going with the mouse off the row.
  EXPECT_EQ(Hover.ButtonGlow[0], 3);
  MoveMouse(-50, 145);
  Tick();
  EXPECT_EQ(Settings.MasterVolume, 0);
  MoveMouse(639, 145);
  Tick();
  EXPECT_EQ(Settings.MasterVolume, 255);

  // While dragging, Enter and the other controls do not react.
  PressKey(kKeyEnter);
  Tick();
  EXPECT_EQ(App.AppState, STATE_OPTIONS);

  // The release copies the press and changes only the kind, so it carries the same button number.
  TGuiEvent up = down;
  up.Kind = EVENT_MOUSEUP;
  OnGuiEvent(up);
  Tick();
  EXPECT_EQ(Hover.ButtonGlow[2], 0);
  EXPECT_EQ(Settings.MasterVolume, 255);
  // The drag itself played nothing: only the hover sound and the grab sound are heard.
  EXPECT_EQ(Sounds(), (Ids{1, 5}));
}

// Each toggle flips its setting and shows its own tip, and moving between controls plays the hover
// sound again. With nothing hovered the tip index is 255.
TEST_F(OptionsTest, TogglesAndTheirTips) {
  Settings.BlockLimitMode = 1;
  Settings.NoBoundaryLimits = 0;
  ClickAt(130, 255);
  EXPECT_EQ(Settings.BlockLimitMode, 0);
  EXPECT_EQ(TickHover.OptionsTipIndex, 2);
  EXPECT_EQ(Hover.HoverId, HOVER_BLOCK_LIMIT);
  ClickAt(255, 255);
  EXPECT_EQ(Settings.NoBoundaryLimits, 1);
  EXPECT_EQ(TickHover.OptionsTipIndex, 3);
  ClickAt(130, 255);
  EXPECT_EQ(Settings.BlockLimitMode, 1);
  EXPECT_EQ(Sounds(), (Ids{1, 5, 1, 5, 1, 5}));
  MoveMouse(20, 20);
  Tick();
  EXPECT_EQ(TickHover.OptionsTipIndex, 255);
}

TEST_F(OptionsTest, MusicButtonSwitchesTheMusicOnlyWhenThereIsMusic) {
  Settings.MusicOn = 1;
  ClickAt(504, 140);
  EXPECT_EQ(Hover.HoverId, HOVER_MUSIC);
  EXPECT_EQ(TickHover.OptionsTipIndex, 1);
  EXPECT_EQ(Settings.MusicOn, 0);
  Sound.MusicAvailable = 0;
  // Moves away first, so the next click starts from no hover, after music has been made
  // unavailable.
  MoveMouse(20, 20);
  Tick();
  ClickAt(504, 140);
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);
  EXPECT_EQ(TickHover.OptionsTipIndex, 255);
  EXPECT_EQ(Settings.MusicOn, 0);
}

// Enter writes the config file and returns to the main menu. Overwriting the values and reloading
// then proves 77 and 0 were the values saved.
TEST_F(OptionsTest, EnterAppliesSavesAndReturns) {
  Settings.BlockLimitMode = 0;
  Settings.MasterVolume = 77;
  MoveMouse(20, 20);
  PressKey(kKeyEnter);
  Tick();
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
  EXPECT_EQ(Sounds(), Ids{4});
  ASSERT_TRUE(std::filesystem::exists(CONFIG_FILE_NAME));
  Settings.MasterVolume = 1;
  Settings.BlockLimitMode = 1;
  LoadConfig();
  EXPECT_EQ(Settings.MasterVolume, 77);
  EXPECT_EQ(Settings.BlockLimitMode, 0);
}

// Page 2's Enter reaches the editor first, so the options screen's apply button at 320, 380
// returns there instead of to the main menu, and still saves the config.
TEST_F(OptionsTest, ApplyReturnsToTheEditor) {
  ChangeState(STATE_STAGEWINDOW, CHANGE_NEWSTAGE);
  App.AppState = STATE_STAGEWINDOW2;
  PressKey(kKeyEnter);
  Tick();
  ASSERT_EQ(App.AppState, STATE_EDITOR);
  ChangeState(STATE_OPTIONS, CHANGE_PLAIN);
  ClickAt(320, 380);
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);  // reset by the screen change
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  EXPECT_TRUE(std::filesystem::exists(CONFIG_FILE_NAME));
}

// The gear angle falls 0.5 per tick and wraps by adding 90 below zero: 0.25 - 0.5 + 90 = 89.75,
// then 89.25.
TEST_F(OptionsTest, GearTurns) {
  Hover.ScreenAnimValues[0] = 0.25f;
  Tick();
  EXPECT_FLOAT_EQ(Hover.ScreenAnimValues[0], 89.75f);
  Tick();
  EXPECT_FLOAT_EQ(Hover.ScreenAnimValues[0], 89.25f);
}

}  // namespace
