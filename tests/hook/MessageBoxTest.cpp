/*
 * Tests of the editor's message boxes through the hook fixture. ShowMessageBox picks a layout and
 * plays the message effect, timer ticks fade the box and its black backdrop in and out, and clicks
 * or keys sent through the hook answer the box. Formatted strings are checked through
 * MessageBoxText. Drawing is checked through DrawMessageText and DrawMessageBox under a
 * DrawCallRecorder, which captures each draw call so that positions, alpha and line counts can be
 * compared. Failed saves also append a line to Error.log in the test's directory, and the tests
 * read that line back.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "HookFixture.h"
#include "editor/app/FrameLoop.h"
#include "editor/audio/SoundEffects.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/ui/MessageBox.h"
#include "editor/ui/MessageBoxDraw.h"
#include "platform/core/Text.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Font.h"
#include "stage/StageState.h"

namespace {

// Expected layout for each message id. For id 30, HasFile picks the wider 400 box over 375.
// ButtonsY is 0 for every case except the two tall boxes.
struct TLayoutCase {
  uint8_t Id, HasFile, Typ;
  uint16_t Width, Height, ButtonsY;
};

TEST_F(HookTest, EachMessageOpensWithItsButtonsAndSize) {
  const TLayoutCase cases[] = {
      {1, 0, BTN_OK, 375, 175, 0},    {10, 0, BTN_OK, 375, 175, 0}, {11, 0, BTN_OK, 375, 175, 0},
      {12, 0, BTN_OK, 375, 175, 0},   {20, 0, BTN_OK, 375, 175, 0}, {21, 0, BTN_OK, 400, 175, 0},
      {22, 0, BTN_OK, 400, 175, 0},   {23, 0, BTN_OK, 425, 175, 0}, {30, 1, BTN_ASK, 400, 175, 0},
      {30, 0, BTN_ASK, 375, 175, 0},  {31, 0, BTN_OK, 415, 175, 0}, {100, 0, BTN_OK, 390, 340, 80},
      {101, 0, BTN_OK, 530, 345, 85},
  };
  for (const TLayoutCase& c : cases) {
    // Resetting the box means each ShowMessageBox opens from a closed state.
    ActiveMessageBox = TMessageBox();
    Stage.StageHasFile = c.HasFile;
    ShowMessageBox(c.Id, "");
    EXPECT_EQ(ActiveMessageBox.SID, c.Id);
    EXPECT_EQ(ActiveMessageBox.Typ, c.Typ) << int(c.Id);
    EXPECT_EQ(ActiveMessageBox.MWidth, c.Width) << int(c.Id);
    EXPECT_EQ(ActiveMessageBox.MHeight, c.Height) << int(c.Id);
    EXPECT_EQ(ActiveMessageBox.BTNY, c.ButtonsY) << int(c.Id);
  }
  // The about box among the cases leaves the credits scroll at its starting value of 50.
  EXPECT_EQ(Clocks.CreditsScroll, 50);  // set by the about box
}

TEST_F(HookTest, AnUnknownIdOpensNothingAndPlaysNothing) {
  // Id 5 is not in the layout table, so no box opens and no effect plays.
  ShowMessageBox(5, "");
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_TRUE(audio.Played.empty());
}

TEST_F(HookTest, TheBoxGrowsInSevenTicksAndReplacingAShownBoxIsSilent) {
  ShowMessageBox(MSG_STLOADFAIL, "");
  EXPECT_EQ(audio.Played, std::vector<int>{SFX_MESSAGE});
  std::vector<int> box, black;
  for (int i = 0; i < 8; ++i) {
    Tick();
    box.push_back(ActiveMessageBox.FadeBox);
    black.push_back(ActiveMessageBox.FadeBlack);
  }
  // The box grows by 15 each tick and is clamped to 100 on the seventh tick (7 x 15 = 105). The
  // backdrop grows by 25 and is full after four ticks.
  EXPECT_EQ(box, (std::vector<int>{15, 30, 45, 60, 75, 90, 100, 100}));
  EXPECT_EQ(black, (std::vector<int>{25, 50, 75, 100, 100, 100, 100, 100}));

  // Replacing a shown box swaps the message without playing another effect, and the reason is put
  // into the text in quotes.
  ShowMessageBox(MSG_STSAVEFAIL, "disk full");
  EXPECT_EQ(audio.Played, std::vector<int>{SFX_MESSAGE});
  EXPECT_NE(MessageBoxText(ActiveMessageBox.SID).find(u"'disk full'"), std::u16string::npos);

  CloseMessageBox();
  box.clear();
  black.clear();
  for (int i = 0; i < 8; ++i) {
    Tick();
    box.push_back(ActiveMessageBox.FadeBox);
    black.push_back(ActiveMessageBox.FadeBlack);
  }
  // Closing runs both fades back at the same rates. The box falls from 100 by 15 each tick,
  // reaching 10 after six ticks and clamping to 0 on the seventh; the backdrop is gone after four.
  EXPECT_EQ(box, (std::vector<int>{85, 70, 55, 40, 25, 10, 0, 0}));
  EXPECT_EQ(black, (std::vector<int>{75, 50, 25, 0, 0, 0, 0, 0}));
  // A box opened while the last one still fades grows from where it was.
  ShowMessageBox(MSG_STLOADFAIL, "");
  // Reopening plays the message effect, id 7, a second time.
  EXPECT_EQ(audio.Played, (std::vector<int>{7, 7}));
}

TEST_F(HookTest, OkAndEnterCloseABoxAndYesLeavesTheEditorWithoutSaving) {
  ShowMessageBox(MSG_STLOADFAIL, "");
  // Point 270,285 lies on this layout's OK button. The answer is checked after the Tick that
  // follows the click.
  MoveMouse(270, 285);
  Click();
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_TRUE(Played(SFX_DECISION01));

  ShowMessageBox(MSG_STLOADFAIL, "");
  MoveMouse(10, 10);
  // With the mouse away from every button, Enter alone answers the box.
  Key(KEY_ENTER);
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, 0);

  // NO keeps the editor.
  App.AppState = STATE_EDITOR;
  EditorOpen = EDITOR_SHOWN;
  Stage.UnsavedChanges = 1;
  ShowMessageBox(MSG_SAVINGFIRST, "");
  // On the yes/no box, x 340 hits NO and x 190 hits YES, both at y 290.
  MoveMouse(340, 290);
  Click();
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  // YES leaves it.
  ShowMessageBox(MSG_SAVINGFIRST, "");
  MoveMouse(190, 290);
  Click();
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  // YES returns to the main menu and closes the editor even though UnsavedChanges is set.
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
  EXPECT_EQ(EditorOpen, EDITOR_CLOSED);
  // Enter answers YES as well.
  App.AppState = STATE_EDITOR;
  EditorOpen = EDITOR_SHOWN;
  ShowMessageBox(MSG_SAVINGFIRST, "");
  MoveMouse(10, 10);
  Key(KEY_ENTER);
  Tick();
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
}

TEST_F(HookTest, TheScreensBehindAnOpenBoxCannotBeHovered) {
  ShowMessageBox(MSG_STLOADFAIL, "");
  MoveMouse(100, 100);
  // With a box open, even the full 640 by 480 rect reports false, unless the last argument asks to
  // ignore the box.
  EXPECT_FALSE(MouseInRect(0, 0, 640, 480, 1.0f, 0));
  EXPECT_TRUE(MouseInRect(0, 0, 640, 480, 1.0f, 1));
}

TEST_F(HookTest, F1ClosesTheHelpAndTheDonationButtonsAskForAPageAfterTheFrame) {
  ShowMessageBox(MSG_EDITORHELP, "");
  Key(KEY_F1);
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, 0);

  ShowMessageBox(MSG_ABOUTBOX, "");
  // x 230 hits the first donation button and x 330 the second, both at y 300.
  MoveMouse(230, 80 + 220);
  Click();
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, MSG_ABOUTBOX);  // the box stays open
  // The click only queues PENDING_DONATE1. No page opens during the tick itself.
  EXPECT_EQ(App.PendingDialog, PENDING_DONATE1);
  EXPECT_TRUE(webPages.empty());
  // The donate user event opens the page through the fixture's recorder and clears the pending
  // dialog; afterwards the window is enabled.
  PumpEvents();  // the repaint of this tick, then the page
  EXPECT_EQ(webPages, std::vector<std::string>{std::string(DonatePageUsd)});
  EXPECT_EQ(App.PendingDialog, PENDING_NONE);
  EXPECT_TRUE(WindowEnabled(MainWindow));

  MoveMouse(330, 80 + 220);
  Click();
  // Frame is a tick followed by PumpEvents, so the second button's page opens within this one
  // call.
  Frame();
  EXPECT_EQ(webPages.back(), std::string(DonatePageEur));
}

TEST_F(HookTest, TheCreditsScrollWhileTheAboutBoxIsOpenAndWrapAfter2000) {
  ShowMessageBox(MSG_ABOUTBOX, "");
  Tick();
  EXPECT_EQ(Clocks.CreditsScroll, 51);
  // Starting from 2000, the next tick wraps the scroll to 0 instead of going to 2001.
  Clocks.CreditsScroll = 2000;
  Tick();
  EXPECT_EQ(Clocks.CreditsScroll, 0);
  // Once the box is closed, ticks no longer move the scroll.
  CloseMessageBox();
  Tick();
  EXPECT_EQ(Clocks.CreditsScroll, 0);
}

TEST_F(HookTest, SizeTextsDivideWithoutWrapping) {
  ShowMessageBox(MSG_IMAGESIZETOOBIG, "");
  // Sizes are divided by 1024 and truncated: 307201 / 1024 shows as 300. 5368709120 needs 64 bits
  // and must come out as 5242880, not a wrapped value.
  const std::pair<int64_t, const char16_t*> cases[] = {
      {307201, u"File too big: 300 kb"},
      {1048576, u"File too big: 1024 kb"},
      {5368709120LL, u"File too big: 5242880 kb"},  // 5 GiB
  };
  for (auto [size, want] : cases) {
    ActiveMessageBox.Size = size;
    EXPECT_NE(MessageBoxText(MSG_IMAGESIZETOOBIG).find(want), std::u16string::npos) << size;
  }
  ActiveMessageBox.Width = 700;
  ActiveMessageBox.Height = 300;
  // The texts contain a literal backslash followed by n, not a newline character. DrawMessageText
  // splits lines on that two-character pair.
  EXPECT_EQ(MessageBoxText(MSG_IMAGETOOBIG),
            u"Error loading Image!\\n\\nImage too large: 700x300\\nMaximum image size: 640x480");
  Stage.StageHasFile = 0;
  EXPECT_EQ(MessageBoxText(MSG_SAVINGFIRST),
            u"You haven't saved the current stage.\\n\\nAre you sure you want to quit?");
}

// Reads the file as raw bytes so that its CR LF pairs survive for the line checks.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(HookTest, AFailedSaveAppendsOneCleanLineToErrorLog) {
  // The first reason contains CR LF and a 0x01 byte. The expected log line shows the CR LF turned
  // into one space and the 0x01 dropped.
  ShowMessageBox(MSG_STSAVEFAIL, "Can't write\r\nFile\x01 st_a.bin");
  ShowMessageBox(MSG_STSAVEFAIL, "second");
  const std::string log = ReadAll(Dir() / "Error.log");
  const std::regex line(
      "\\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4}  "
      "\\d\\d:\\d\\d:\\d\\d - \\[SAVE\\] ");
  // Entries end in CR LF, so the first CR LF splits the two entries, and exactly two newline bytes
  // means exactly two lines.
  const size_t first = log.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  const std::string one = log.substr(0, first);
  const std::string two = log.substr(first + 2);
  EXPECT_TRUE(std::regex_search(one, line)) << one;
  EXPECT_EQ(one.substr(one.find(" - [SAVE] ")), " - [SAVE] Can't write File st_a.bin");
  EXPECT_EQ(two.substr(two.find(" - [SAVE] ")), " - [SAVE] second\r\n");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST_F(HookTest, AnUnwritableErrorLogStillShowsTheBox) {
  // A directory named Error.log means the log file cannot be opened for writing, yet the box must
  // still open.
  std::filesystem::create_directory(Dir() / "Error.log");
  ShowMessageBox(MSG_STSAVEFAIL, "reason");
  EXPECT_EQ(ActiveMessageBox.SID, MSG_STSAVEFAIL);
}

// Loads the test font as both Arial sizes so that text widths can be measured. TearDown resets
// those shared font globals before the base TearDown runs.
class MessageTextTest : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    font = LoadFont(TEST_FONT_FILE, 16);
    ASSERT_NE(font, nullptr);
    FontArial14 = FontArial16 = font;
  }
  void TearDown() override {
    FontArial14.reset();
    FontArial16.reset();
    HookTest::TearDown();
  }
  // Keeps only the captured text draw calls, in the order they were drawn.
  std::vector<TDrawCall> Texts(const DrawCallRecorder& r) {
    std::vector<TDrawCall> texts;
    for (const TDrawCall& c : r.Calls())
      if (c.Op == DrawOp::Text) texts.push_back(c);
    return texts;
  }
  FontRef font;
};

// A failed save says where its line went: to Error.log, or nowhere. Both
// texts fit the box's width.
TEST_F(MessageTextTest, AFailedSaveSaysWhetherItsLineWasLogged) {
  for (const bool logged : {true, false}) {
    SCOPED_TRACE(logged);
    ActiveMessageBox = TMessageBox();
    std::filesystem::remove_all(Dir() / "Error.log");
    // A directory in the log's place makes the append fail, which changes the message's wording.
    if (!logged) std::filesystem::create_directory(Dir() / "Error.log");
    ShowMessageBox(MSG_STSAVEFAIL, "[FILE] Couldn't create the file.");
    const std::u16string text = MessageBoxText(MSG_STSAVEFAIL);
    EXPECT_EQ(text.find(u"Saved to 'Error.log'") != std::u16string::npos, logged);
    EXPECT_EQ(text.find(u"Could not write 'Error.log'") != std::u16string::npos, !logged);
    DrawCallRecorder r;
    DrawMessageText(text, 0.0f, 16, 0);
    for (const TDrawCall& line : Texts(r))
      EXPECT_LT(font->TextWidth(line.Text), ActiveMessageBox.MWidth - 20) << U16ToUtf8(line.Text);
  }
}

TEST_F(MessageTextTest, LinesAreCentredAsABlockAndEmptyLinesKeepTheirPlace) {
  DrawCallRecorder r;
  // The empty middle line draws nothing but still takes its 16 pixels: 218 - 16 gives 202 and 218
  // + 16 gives 234. X 320 is half of the 640-wide canvas.
  DrawMessageText(u"One\\n\\nThree", 0.0f, 16, 0);
  const auto texts = Texts(r);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, u"One");
  EXPECT_EQ(texts[1].Text, u"Three");
  // Centred on 202 and 234, a block around 218.
  EXPECT_FLOAT_EQ(texts[0].Y, 202.0f);
  EXPECT_FLOAT_EQ(texts[1].Y, 234.0f);
  EXPECT_FLOAT_EQ(texts[0].X, 320.0f);
}

TEST_F(MessageTextTest, ALongTextEndsAndEveryLineIsDrawn) {
  std::u16string text;
  // A 401-line text must produce one text call per line.
  for (int i = 0; i < 400; ++i) text += u"line\\n";
  text += u"last";
  DrawCallRecorder r;
  DrawMessageText(text, 0.0f, 16, 0);
  EXPECT_EQ(Texts(r).size(), 401u);
  // The shared draw state's alpha must be back at 1 after drawing.
  EXPECT_EQ(DrawState().Alpha, 1.0f);
}

TEST_F(MessageTextTest, ScrollingCreditsFadeAtTheTopAndTheBottom) {
  DrawCallRecorder r;
  // Scrolled by 40 the lines stand at y 230, 244, 258 and 272: the last two
  // are below the fade, the second fades out.
  DrawMessageText(u"a\\nb\\nc\\nd", 40.0f, 14, 1);
  auto texts = Texts(r);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, u"a");
  EXPECT_FLOAT_EQ(texts[0].State.Alpha, 1.0f);
  EXPECT_EQ(texts[1].Text, u"b");
  EXPECT_NEAR(texts[1].State.Alpha, 1.0f - 14.0f / 25.0f, 1e-5);
  // Scrolled by 170 the first line (y 100) fades in at the top.
  r.Clear();
  DrawMessageText(u"a", 170.0f, 14, 1);
  texts = Texts(r);
  ASSERT_EQ(texts.size(), 1u);
  // At y 100 the line is 10 pixels into the 25-pixel top band, giving alpha 10/25 = 0.4.
  EXPECT_NEAR(texts[0].State.Alpha, 10.0f / 25.0f, 1e-5);
  EXPECT_EQ(DrawState().Alpha, 1.0f);
}

TEST_F(MessageTextTest, TheTextAndButtonsAppearOnlyOnTheFullyOpenBox) {
  // DrawMessageBox also draws with FontArialBlack17, so that global gets the test font too and is
  // reset at the end of the test.
  FontArialBlack17 = font;
  ShowMessageBox(MSG_STLOADFAIL, "");
  // Six ticks leave the box at 90, short of fully open, so no text is drawn. The seventh tick
  // brings it to 100.
  Ticks(6);
  {
    DrawCallRecorder r;
    DrawMessageBox();
    EXPECT_TRUE(Texts(r).empty());
  }
  Tick();
  {
    DrawCallRecorder r;
    DrawMessageBox();
    const auto texts = Texts(r);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().Text, u"Error while loading stage!");
    EXPECT_EQ(texts.back().Text, u"OK");
  }
  FontArialBlack17.reset();
}

}  // namespace
