// The tick, the fade, Escape and the close request, the hover rule, the
// background pause, the text fields and dropped files, driven tick by tick
// through the hook.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "HookFixture.h"
#include "editor/app/FrameLoop.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/MessageBox.h"
#include "editor/ui/Widgets.h"
#include "platform/core/Image.h"
#include "stage/Entities.h"
#include "stage/StageLoad.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

// At 7 a tick (the step the next test shows, 255 to 248), 36 ticks leave the fade at 3 and the
// 37th brings it to zero. The quit then takes the same 37 ticks back up to 255, and the end code
// is recorded only on the last of them.
TEST_F(HookTest, TheStartFadeTakes37TicksAndAQuitEndsOnThe37thTickAfterEscape) {
  Fade.ScreenFade = 255;
  int ticks = 0;
  // The 100-tick cap ends the loop if the fade never reaches zero, so a broken fade fails the
  // count instead of hanging the test.
  while (Fade.ScreenFade > 0 && ticks < 100) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 37);

  Send(EVENT_KEYDOWN, KEY_ESCAPE);
  Tick();  // Escape is handled in this tick
  EXPECT_EQ(App.Quitting, 1);
  EXPECT_TRUE(Played(SFX_CANCEL));
  EXPECT_EQ(Fade.ScreenFadeTarget, 255);
  // Ticks 1 to 36 after Escape must record no end code, so the program cannot end before the fade
  // back to 255 is complete.
  for (int i = 1; i < 37; ++i) {
    Tick();
    ASSERT_TRUE(endCodes.empty()) << "ended early, tick " << i;
  }
  EXPECT_EQ(Settings.MasterVolume, 0);  // the volume fell with the picture
  Tick();
  ASSERT_EQ(endCodes.size(), 1u);
  EXPECT_EQ(endCodes[0], 0);
  // After the end the fade stands at full, the quit target set by Escape.
  EXPECT_EQ(Fade.ScreenFade, 255);
}

TEST_F(HookTest, ACloseRequestBeforeTheFirstTickStillEndsTheProgram) {
  Fade.ScreenFade = 255;
  // The close request comes while the fade is still at 255, before any tick has lowered it.
  CloseRequest();
  Tick();  // the fade moves down to 248, the quit target brings it back
  EXPECT_EQ(Fade.ScreenFade, 248);
  EXPECT_TRUE(endCodes.empty());
  // The end comes on this second tick rather than 37 ticks later, since the fade had fallen only
  // one step below the quit target.
  Tick();
  EXPECT_EQ(endCodes, std::vector<int>{0});
}

// While quitting, mouse moves and button presses leave the input unchanged, but leaving and
// entering the window are still tracked. A leave moves the position to -100.
TEST_F(HookTest, WhileQuittingTheMouseNoLongerMovesNorClicks) {
  MoveMouse(10, 20);
  App.Quitting = 1;
  MoveMouse(300, 300);
  Send(EVENT_MOUSEDOWN, 1);
  EXPECT_EQ(Input.MouseX, 10.0f);
  EXPECT_EQ(Input.MouseY, 20.0f);
  EXPECT_EQ(Input.MouseLeft, 0);
  Send(EVENT_MOUSELEAVE);
  EXPECT_EQ(Input.MouseInside, 0);
  EXPECT_EQ(Input.MouseX, -100.0f);
  Send(EVENT_MOUSEENTER);
  EXPECT_EQ(Input.MouseInside, 1);
}

// Escape and the window-close request, screen by screen.
struct TExitCase {
  const char* Name;
  // Going by the case names, state 1 is the main menu, 2 and 3 are the two stage-window pages, 4
  // is the options screen and 10 is the editor.
  uint8_t State, Prev, EditorOpen, Unsaved, Tool, TextField;
  bool Close;  // the close request instead of Escape
  // A nonzero WantBox is the SID of the message box that must be open after the tick. Zero means
  // no box.
  uint8_t WantState, WantQuitting, WantBox;
  bool WantConfig;  // Config.dat written
};

// The rows show the screen rules. An unsaved open stage turns a close into a question instead of a
// quit. Escape steps back a screen where close quits. Only Escape on the options screen writes the
// config file.
TEST_F(HookTest, EscapeAndTheCloseRequestActByScreen) {
  const TExitCase cases[] = {
      {"menu escape", 1, 1, 0, 0, 0, 0, false, 1, 1, 0, false},
      {"menu close", 1, 1, 0, 0, 0, 0, true, 1, 1, 0, false},
      {"new stage page 1 escape", 2, 1, 0, 0, 0, 0, false, 1, 0, 0, false},
      {"new stage page 1 close", 2, 1, 0, 0, 0, 0, true, 2, 1, 0, false},
      {"new stage page 2 escape", 3, 1, 0, 0, 0, 0, false, 2, 0, 0, false},
      {"open stage page 2 escape", 3, 10, 1, 0, 0, 0, false, 10, 0, 0, false},
      {"editing the name escape", 3, 1, 0, 0, 0, 1, false, 3, 0, 0, false},
      {"open stage properties, unsaved, close", 2, 10, 1, 1, 0, 0, true, 2, 0, 30, false},
      {"open stage properties, saved, close", 2, 10, 1, 0, 0, 0, true, 2, 1, 0, false},
      {"options escape", 4, 1, 0, 0, 0, 0, false, 1, 0, 0, true},
      {"options close", 4, 1, 0, 0, 0, 0, true, 4, 1, 0, false},
      {"options of an unsaved stage, close", 4, 10, 1, 1, 0, 0, true, 4, 0, 30, false},
      {"editor holding a block escape", 10, 1, 2, 1, 1, 0, false, 10, 0, 0, false},
      {"editor unsaved escape", 10, 1, 2, 1, 0, 0, false, 10, 0, 30, false},
      {"editor unsaved close", 10, 1, 2, 1, 0, 0, true, 10, 0, 30, false},
      {"editor saved escape", 10, 1, 2, 0, 0, 0, false, 1, 0, 0, false},
      {"editor saved close", 10, 1, 2, 0, 0, 0, true, 1, 0, 0, false},
  };
  for (const TExitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The config file is deleted first, so WantConfig checks only a write made by this row.
    std::filesystem::remove(CONFIG_FILE_NAME);
    App.AppState = c.State;
    App.PrevState = c.Prev;
    EditorOpen = c.EditorOpen;
    Stage.UnsavedChanges = c.Unsaved;
    EditorView.EditorTool = c.Tool;
    StageWindow.ActiveTextField = c.TextField;
    // Quitting, the fade target and the message box are reset because the previous row may have
    // left a quit or a box behind.
    App.Quitting = 0;
    Fade.ScreenFadeTarget = 0;
    ActiveMessageBox = TMessageBox();
    // Name and backup differ, so a row that undoes a name edit can be seen to restore "Before".
    Stage.StageName = u"Edited";
    StageWindow.StageNameBackup = u"Before";
    if (c.Close)
      CloseRequest();
    else
      Send(EVENT_KEYDOWN, KEY_ESCAPE);
    Tick();
    // The key is released before the checks, so a held Escape cannot carry into the next row.
    Send(EVENT_KEYUP, KEY_ESCAPE);
    EXPECT_EQ(App.AppState, c.WantState);
    EXPECT_EQ(App.Quitting, c.WantQuitting);
    EXPECT_EQ(ActiveMessageBox.SID, c.WantBox);
    EXPECT_EQ(std::filesystem::exists(CONFIG_FILE_NAME), c.WantConfig);
    if (c.TextField == 1) {
      EXPECT_EQ(Stage.StageName, u"Before");
      EXPECT_EQ(StageWindow.ActiveTextField, TEXTFIELD_NONE);
    }
    if (c.Tool) {
      EXPECT_EQ(EditorView.EditorTool, TOOL_IDLE);
    }
    // Leaving the editor for the menu must also mark the editor closed.
    if (c.WantState == 1 && c.State == 10) {
      EXPECT_EQ(EditorOpen, EDITOR_CLOSED);
    }
    EXPECT_EQ(Input.KeyEsc == 1, false);  // an Escape acts in one tick only
  }
}

// With a box open, Escape closes only the box. It plays a single sound and does not start a quit.
TEST_F(HookTest, EscapeWithABoxOpenOnlyClosesTheBox) {
  App.AppState = STATE_MAINMENU;
  ShowMessageBox(MSG_STLOADFAIL, "");
  // Sounds played while the box opened are cleared, so only the Escape's sound is compared.
  audio.Played.clear();
  Send(EVENT_KEYDOWN, KEY_ESCAPE);
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(App.Quitting, 0);
  EXPECT_EQ(audio.Played, std::vector<int>{SFX_DECISION01});
}

// The first Escape undoes the name edit and stays on page 2. Only the second Escape goes back to
// PrevState, the editor here.
TEST_F(HookTest, ASecondEscapeAfterUndoingANameEditLeavesTheStageWindow) {
  App.AppState = STATE_STAGEWINDOW2;
  EditorOpen = EDITOR_ENTERING;
  App.PrevState = STATE_EDITOR;
  StageWindow.ActiveTextField = TEXTFIELD_NAME;
  Stage.StageName = u"Typed";
  StageWindow.StageNameBackup = u"Stage";
  Key(KEY_ESCAPE);
  Tick();
  EXPECT_EQ(App.AppState, STATE_STAGEWINDOW2);
  EXPECT_EQ(Stage.StageName, u"Stage");
  Key(KEY_ESCAPE);
  Tick();
  EXPECT_EQ(App.AppState, STATE_EDITOR);
}

// A hover sound plays once, on the first tick the button is under the mouse. Moving away clears
// MouseOver, and coming back plays the sound again.
TEST_F(HookTest, ANewHoverPlaysItsSoundOnceAndTheTickForgetsWhatIsNoLongerHovered) {
  ShowMessageBox(MSG_STLOADFAIL, "");
  audio.Played.clear();
  MoveMouse(300, 290);  // the OK button
  Tick();
  // The second tick shows the held hover does not play its sound again.
  Tick();
  EXPECT_EQ(ActiveMessageBox.MouseOver, 1);
  EXPECT_EQ(audio.Played, std::vector<int>{SFX_SELECT01});
  MoveMouse(10, 10);
  Tick();
  EXPECT_EQ(ActiveMessageBox.MouseOver, 0);
  MoveMouse(300, 290);
  Tick();
  EXPECT_EQ(audio.Played, (std::vector<int>{1, 1}));

  CloseMessageBox();
  // With nothing under the mouse, a tick clears a stale hover id.
  Hover.HoverId = 7;
  Tick();
  EXPECT_EQ(Hover.HoverId, HOVER_NONE);
  Hover.HoverId = 7;
  ShelfView.ShelfThumbDragging = 1;
  Tick();
  EXPECT_EQ(Hover.HoverId, 7);  // a dragged scrollbar keeps its hover
}

// Each start value sits just under its wrap point, so one tick must carry every counter past it
// and back to a small value.
TEST_F(HookTest, ThePulseCountersAdvanceAndWrap) {
  Clocks.PulsePhase = 250;
  Clocks.PulseAngle = 355;
  Clocks.PulseAngleFast = 350;
  Tick();
  EXPECT_EQ(Clocks.PulsePhase, 4);
  EXPECT_EQ(Clocks.PulseAngle, 5);
  EXPECT_EQ(Clocks.PulseAngleFast, 3);
}

// While in the background, ticks 1 to 49 keep the program active and the 50th pauses it.
TEST_F(HookTest, InTheBackgroundTheProgramPausesAfter50TicksAndStaysPaused) {
  SetHeadlessForeground(false);
  Ticks(49);
  EXPECT_EQ(App.AppActive, 1);
  Tick();
  EXPECT_EQ(App.AppActive, 0);
  // Long after the counter's 8 bits would have wrapped, it is still paused.
  for (int i = 0; i < 600; ++i) {
    // The fast angle is saved before each paused tick to show that the clocks stop advancing while
    // paused.
    const uint16_t angle = Clocks.PulseAngleFast;
    Send(EVENT_KEYDOWN, KEY_F1);
    Tick();
    ASSERT_EQ(App.AppActive, 0) << i;
    ASSERT_EQ(Clocks.PulseAngleFast, angle) << i;
    ASSERT_EQ(Input.KeyF1, 0) << i;  // input is reset while paused
  }
  // The inactive counter stops at 255 instead of wrapping, which keeps the pause in place. One
  // foreground tick resumes the program and resets the counter.
  EXPECT_EQ(App.InactiveTicks, 255);
  SetHeadlessForeground(true);
  Tick();
  EXPECT_EQ(App.AppActive, 1);
  EXPECT_EQ(App.InactiveTicks, 0);
}

// After the pause, the close request still sets Quitting at once without a tick. The quit fade
// then runs to its end within 40 paused ticks.
TEST_F(HookTest, AQuitFadeKeepsRunningInTheBackground) {
  SetHeadlessForeground(false);
  Ticks(60);
  EXPECT_EQ(App.AppActive, 0);
  CloseRequest();
  EXPECT_EQ(App.Quitting, 1);
  for (int i = 0; i < 40 && endCodes.empty(); ++i) Tick();
  EXPECT_EQ(endCodes, std::vector<int>{0});
}

// The pending audio failure waits for the countdown. It shows on the 20th tick, after which the
// countdown rests at 255 and the pending flag is cleared.
TEST_F(HookTest, TheStartupCountdownShowsTheAudioFailureOnThe20thTick) {
  App.StartupCountdown = 20;
  Sound.OpenALFailPending = 1;
  Ticks(19);
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, MSG_OPENALFAIL);
  EXPECT_EQ(App.StartupCountdown, 255);
  EXPECT_EQ(Sound.OpenALFailPending, 0);
}

// Field is the active text field: 1 the name, 2 the comment, 0 none. Code is the character sent as
// one key-char event.
struct TTypeCase {
  const char* Name;
  uint8_t Field;
  std::u16string Start;
  uint16_t Code;
  std::u16string Want;
};

// The name takes at most 16 characters and the comment 20. Backspace (8) deletes the last
// character, and the no-break space is stored as a plain space. Tab and the refused character
// leave the text unchanged.
TEST_F(HookTest, TypedCharactersGoThroughTheFilterUpToEachFieldsLength) {
  const TTypeCase cases[] = {
      {"letter", 1, u"Ab", 'c', u"Abc"},
      {"17th name character", 1, u"abcdefghijklmnop", 'q', u"abcdefghijklmnop"},
      {"20th comment character", 2, u"abcdefghijklmnopqrs", 't', u"abcdefghijklmnopqrst"},
      {"21st comment character", 2, u"abcdefghijklmnopqrst", 'u', u"abcdefghijklmnopqrst"},
      {"backspace", 1, u"ab", 8, u"a"},
      {"backspace in an empty field", 2, u"", 8, u""},
      {"no-break space", 1, u"a", 0xA0, u"a "},
      {"tab", 1, u"a", 9, u"a"},
      {"refused character", 2, u"a", 0x4E00, u"a"},
      {"no field edited", 0, u"a", 'b', u"a"},
  };
  for (const TTypeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StageWindow.ActiveTextField = c.Field;
    // Only the field under test holds the start text, so the other one must stay empty.
    Stage.StageName = c.Field == 2 ? u"" : c.Start;
    Stage.StageComment = c.Field == 2 ? c.Start : u"";
    StageWindow.CaretBlink = 0;
    Send(EVENT_KEYCHAR, c.Code);
    EXPECT_EQ(c.Field == 2 ? Stage.StageComment : Stage.StageName, c.Want);
    const bool changed = c.Want != c.Start;
    // CaretBlink is set to 255 only when the text actually changed.
    EXPECT_EQ(StageWindow.CaretBlink, changed ? 255 : 0);
  }
}

// Two stage files with different names, written by the saver.
class DropTest : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    // A 160 by 120 preview is filled with opaque pixels by writing 255 to every fourth byte from
    // index 3, the alpha of each RGBA pixel.
    ImageRef preview = CreateImage(160, 120, 1, IMAGE_NONE);
    TPicture picture(160, 120);
    for (size_t i = 3; i < picture.Rgba.size(); i += 4) picture.Rgba[i] = 255;
    SetImageFrame(*preview, 0, std::move(picture));
    for (const char16_t* name : {u"First", u"Second"}) {
      Stage.PreviewImage = preview;
      Stage.StageName = name;
      // The saver is given one.bin and two.bin, and the checks below expect the files under the
      // names st_one.bin and st_two.bin.
      const std::string file = (Dir() / (name[0] == u'F' ? "one.bin" : "two.bin")).string();
      ASSERT_EQ(SaveStage(file), 0);
    }
    one = (Dir() / "st_one.bin").string();
    two = (Dir() / "st_two.bin").string();
    ASSERT_TRUE(std::filesystem::exists(one));
    ActiveMessageBox = TMessageBox();
    Stage.StageName.clear();
    Tick();  // no drop of an earlier test counts as this one's
  }
  std::string one, two;
};

// With nothing unsaved, a drop loads at once without a box or a change of screen.
TEST_F(DropTest, ADroppedStageIsLoadedAtOnceWhenNothingIsUnsaved) {
  App.AppState = STATE_EDITOR;
  EditorOpen = EDITOR_SHOWN;
  Stage.UnsavedChanges = 0;
  Drop(one);
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  EXPECT_EQ(Stage.StageName, u"First");
}

// Over unsaved changes a drop asks a question of its own, which says that
// YES opens the dropped stage and loses the changes: YES loads the dropped
// file, NO (button or Escape) keeps the open stage.
TEST_F(DropTest, ADropOverUnsavedChangesAsksFirst) {
  struct TAnswer {
    const char* Name;
    bool Yes;
    bool ByEscape;
  };
  for (const TAnswer& a :
       {TAnswer{"yes", true, false}, TAnswer{"no", false, false}, TAnswer{"escape", false, true}}) {
    SCOPED_TRACE(a.Name);
    ActiveMessageBox = TMessageBox();
    App.AppState = STATE_EDITOR;
    EditorOpen = EDITOR_SHOWN;
    Stage.UnsavedChanges = 1;
    Stage.StageName = u"Open";
    // A tick between answers, so this loop's drop counts as a new drop.
    Tick();
    Drop(one);
    EXPECT_EQ(ActiveMessageBox.SID, MSG_DROPDISCARDS);
    EXPECT_EQ(ActiveMessageBox.Typ, BTN_ASK);
    const std::u16string text = MessageBoxText(MSG_DROPDISCARDS);
    EXPECT_NE(text.find(u"changes"), std::u16string::npos);
    EXPECT_NE(text.find(u"lost"), std::u16string::npos);
    EXPECT_NE(text.find(u"open the dropped stage?"), std::u16string::npos);
    EXPECT_EQ(text.find(u"quit"), std::u16string::npos);
    EXPECT_EQ(Stage.StageName, u"Open");
    Ticks(10);  // the box grows to its full size
    if (a.ByEscape) {
      Key(KEY_ESCAPE);
    } else {
      // The mouse is moved to YES at x 245 or NO at x 395 on the box's button row. The tick lets
      // the hover register before the click.
      MoveMouse(a.Yes ? 245 : 395, 290);
      Tick();
      Click();
    }
    Tick();
    EXPECT_EQ(ActiveMessageBox.SID, 0);
    EXPECT_EQ(App.AppState, STATE_EDITOR);
    EXPECT_EQ(Stage.StageName, a.Yes ? u"First" : u"Open");
    EXPECT_EQ(Stage.UnsavedChanges, a.Yes ? 0 : 1);
    // A later YES to the question of leaving does not load the old drop.
    if (!a.Yes) {
      // After NO or Escape, the stale drop must not load when a later leave question is answered
      // YES. That YES goes to the main menu.
      ShowMessageBox(MSG_SAVINGFIRST, "");
      ConfirmMessageYes(MSG_SAVINGFIRST);
      EXPECT_EQ(App.AppState, STATE_MAINMENU);
      EXPECT_NE(Stage.StageName, u"First");
    }
  }
}

// The retry after a wrong file: a drop closes an error or a notice and loads.
TEST_F(DropTest, ADropClosesAnOpenErrorOrNoticeAndLoads) {
  // Each of these boxes, two errors and two notices, is closed by a drop, which then loads the
  // stage.
  for (uint8_t id : {MSG_STLOADFAIL, MSG_INVALIDIMAGE, MSG_ABOUTBOX, MSG_EDITORHELP}) {
    SCOPED_TRACE(int(id));
    Stage.StageName.clear();
    EditorOpen = EDITOR_CLOSED;
    Stage.UnsavedChanges = 0;
    // The tick separates this drop from the previous iteration's.
    Tick();
    ShowMessageBox(id, "");
    Drop(one);
    EXPECT_EQ(ActiveMessageBox.SID, 0);
    EXPECT_EQ(Stage.StageName, u"First");
  }
}

TEST_F(DropTest, AWrongFileThenTheRightOneLoadsTheRightOne) {
  std::ofstream(Dir() / "st_junk.bin") << "not a stage";
  Drop((Dir() / "st_junk.bin").string());
  ASSERT_EQ(ActiveMessageBox.SID, MSG_STLOADFAIL);
  Tick();
  Drop(two);
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(Stage.StageName, u"Second");
  EXPECT_EQ(App.AppState, STATE_EDITOR);
}

// Within one tick only the first dropped file is taken. A drop after the next tick is taken again.
TEST_F(DropTest, OnlyTheFirstFileOfADropIsTaken) {
  Drop(one);
  Drop(two);  // the same drop: no tick between
  EXPECT_EQ(Stage.StageName, u"First");
  Tick();
  Drop(two);  // a later drop
  EXPECT_EQ(Stage.StageName, u"Second");
}

// A drop is ignored while a file dialog is pending, while a question waits for its answer, while
// quitting, and when it comes from a source other than the main window.
TEST_F(DropTest, DropsAreIgnoredWhileADialogOrAQuestionIsOpenOrWhileQuitting) {
  App.PendingDialog = PENDING_LOADSTAGE_OPEN;
  Drop(one);
  EXPECT_TRUE(Stage.StageName.empty());
  App.PendingDialog = PENDING_NONE;
  // A question waits for its answer.
  EditorOpen = EDITOR_SHOWN;
  Stage.UnsavedChanges = 1;
  ShowMessageBox(MSG_SAVINGFIRST, "");
  Drop(one);
  EXPECT_TRUE(Stage.StageName.empty());
  EXPECT_EQ(ActiveMessageBox.SID, MSG_SAVINGFIRST);
  CloseMessageBox();
  EditorOpen = EDITOR_CLOSED;
  Stage.UnsavedChanges = 0;
  App.Quitting = 1;
  Drop(one);
  EXPECT_TRUE(Stage.StageName.empty());
  App.Quitting = 0;
  TGuiEvent other;
  other.Kind = EVENT_WINDOWDROP;
  other.Source = MainCanvas;  // not the main window
  other.Extra = one;
  OnGuiEvent(other);
  EXPECT_TRUE(Stage.StageName.empty());
  Drop(one);
  EXPECT_EQ(Stage.StageName, u"First");
}

// A file that is not a stage shows the load failure and returns to the main menu, even from the
// options screen.
TEST_F(DropTest, ADroppedFileThatIsNoStageShowsTheLoadFailure) {
  std::ofstream(Dir() / "st_junk.bin") << "not a stage";
  App.AppState = STATE_OPTIONS;
  Drop((Dir() / "st_junk.bin").string());
  EXPECT_EQ(ActiveMessageBox.SID, MSG_STLOADFAIL);
  EXPECT_EQ(App.AppState, STATE_MAINMENU);
}

// What a field accepts is what a saved stage gives back: every accepted
// character, typed into the name and the comment, survives a save and a load.
TEST_F(DropTest, EveryAcceptedCharacterComesBackFromASavedStage) {
  // Every 16-bit code the filter accepts is collected. Backspace is left out since it deletes
  // rather than types.
  std::vector<uint16_t> codes;
  for (uint32_t c = 0; c <= 0xFFFF; ++c)
    if (c != 8 && FilterTextChar(static_cast<uint16_t>(c)) != 0) codes.push_back(uint16_t(c));
  ASSERT_FALSE(codes.empty());
  const std::string file = (Dir() / "st_chars.bin").string();
  // Codes go in chunks of 36, the first 16 into the name and the next 20 into the comment, so both
  // fields fill up without refusing anything.
  for (size_t start = 0; start < codes.size(); start += 16 + 20) {
    Stage.StageName.clear();
    Stage.StageComment.clear();
    for (size_t i = start; i < codes.size() && i < start + 16 + 20; ++i) {
      StageWindow.ActiveTextField = i < start + 16 ? TEXTFIELD_NAME : TEXTFIELD_COMMENT;
      Send(EVENT_KEYCHAR, codes[i]);
    }
    StageWindow.ActiveTextField = TEXTFIELD_NONE;
    const std::u16string typedName = Stage.StageName, typedComment = Stage.StageComment;
    // Since every collected code is accepted, the typed length equals the chunk size. The last
    // chunk may be shorter.
    ASSERT_EQ(typedName.size() + typedComment.size(),
              std::min<size_t>(codes.size() - start, 16 + 20));
    ASSERT_EQ(SaveStage(file), 0);
    ActiveMessageBox = TMessageBox();
    // Name and comment are overwritten with "x", so a load that failed to restore them cannot pass
    // by leaving the typed text in place.
    Stage.StageName = u"x";
    Stage.StageComment = u"x";
    LoadStage(file);
    ASSERT_EQ(ActiveMessageBox.SID, 0);
    EXPECT_EQ(Stage.StageName, typedName);
    EXPECT_EQ(Stage.StageComment, typedComment);
  }
}

}  // namespace
