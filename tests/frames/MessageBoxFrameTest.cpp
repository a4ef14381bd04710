// Every message box the editor can show, drawn in whole frames by the
// headless software renderer through the event hook (ticks, repaints and
// posted input), with the program's own images and fonts: its text lines
// and its buttons are on the picture, and it stays open until it is
// answered. The two questions of a drop over unsaved changes and of a save
// over an existing stage file are answered YES and NO by clicks on their
// drawn buttons.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FrameScenes.h"
#include "ScratchDir.h"
#include "editor/app/EditorReset.h"
#include "editor/app/FrameLoop.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/Shelf.h"
#include "editor/ui/MessageBox.h"
#include "platform/audio/Audio.h"
#include "platform/core/Picture.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Window.h"
#include "stage/Entities.h"
#include "stage/StageLoad.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

namespace fs = std::filesystem;

// Pixels of the frame in x0..x1 by y0..y1 (edges excluded) dark enough to be
// the text of a box (32, 32, 32) or of its buttons (25, 25, 25) on the light
// panel.
int Ink(const TPicture& frame, int x0, int y0, int x1, int y1) {
  int ink = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = frame.Pixel(x, y);
      if (p[0] < 100 && p[1] < 100 && p[2] < 100) ++ink;
    }
  return ink;
}

// The rectangles of the three button captions, as the box draws them (their
// top-left corners at y = BTNY + 277).
struct TCaption {
  const char* Name;
  int X0, X1;
};
constexpr TCaption kOk = {"OK", 305, 338};
constexpr TCaption kYes = {"YES", 225, 268};
constexpr TCaption kNo = {"NO", 379, 412};

int CaptionInk(const TPicture& frame, const TCaption& caption, int buttonsY) {
  return Ink(frame, caption.X0, buttonsY + 279, caption.X1, buttonsY + 296);
}

// The lines of a message text, split at each backslash-n pair.
std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(u"\\n", start);
    lines.push_back(
        text.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start));
    if (at == std::u16string::npos) return lines;
    start = at + 2;
  }
}

class MessageBoxFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    started_ = editor_.Start(VideoMode::Headless, &error);
    ASSERT_TRUE(started_) << error;
    // The tests give the ticks themselves, one per frame.
    StopTimer(FrameTimer);
    FrameTimer = nullptr;
    SetFrameReuse(false);
    SetFrameCapture(true);
  }
  static void TearDownTestSuite() {
    SetFrameCapture(false);
    SetFrameReuse(true);
    editor_.Stop();
  }

  void SetUp() override {
    ASSERT_TRUE(started_);
    for (const auto& entry : fs::directory_iterator(Dir())) fs::remove_all(entry.path());
    // The editor as start-up leaves it, the start fade and countdown over.
    ResetEditorState();
    ShelfView.ShelfTheme = 255;
    CreateShelfEntries();
    PrevBlock = NewEntity<TPrevBlock>();
    Stage.PreviewImage = DefaultPreviewImage;
    App.StartupCountdown = 255;
    Fade.ScreenFade = 0;
    Fade.ScreenFadeTarget = 0;
    EnableWindow(MainWindow, true);
    SetWindowTitle(MainWindow, "Kelvane");
    ChangeState(STATE_MAINMENU, CHANGE_PLAIN);
    SetProgramEndHandler([](const TProgramEnd&) {});
    SetFileDialogBackend([this](const TFileDialogRequest&) { return dialogAnswer; });
    MoveMouse(630, 20);  // off every box and button
  }
  void TearDown() override {
    SetFileDialogBackend(nullptr);
    SetProgramEndHandler(nullptr);
    ResetEditorState();
  }

  // One tick through the hook and the repaint it asks for; the frame shown.
  const TPicture& Frame() {
    TGuiEvent tick;
    tick.Kind = EVENT_TIMERTICK;
    OnGuiEvent(tick);
    PumpEvents();
    return LastPresentedFrame();
  }
  const TPicture& Frames(int n) {
    for (int i = 1; i < n; ++i) Frame();
    return Frame();
  }
  // Input as the window layer delivers it, with the next pump.
  void Post(int kind, int32_t data, int32_t x = 0, int32_t y = 0) {
    TGuiEvent e;
    e.Kind = kind;
    e.Source = MainCanvas;
    e.Data = data;
    e.X = x;
    e.Y = y;
    PostEvent(e);
  }
  void MoveMouse(int x, int y) {
    Post(EVENT_MOUSEMOVE, 0, x, y);
    PumpEvents();
  }
  // A click at (x, y) and the frame of the tick that takes it.
  void ClickAt(int x, int y) {
    MoveMouse(x, y);
    Post(EVENT_MOUSEDOWN, MOUSE_LEFT, x, y);
    Post(EVENT_MOUSEUP, MOUSE_LEFT, x, y);
    PumpEvents();
    Frame();
    MoveMouse(630, 20);
  }
  // A file dropped on the window, as the system delivers it.
  static void DropFile(const fs::path& path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path.c_str());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  // A stage file written by the editor itself, named `name` inside.
  static void WriteStage(const fs::path& path, const std::u16string& name) {
    NewStage();
    Stage.StageName = name;
    ASSERT_EQ(SaveStage(path.string()), 0);
    ASSERT_EQ(ActiveMessageBox.SID, 0) << "the stage could not be written";
  }
  // The editor open on `file` (loaded), with a change not saved yet.
  void OpenWithUnsavedChange(const fs::path& file) {
    LoadStage(file.string());
    ASSERT_EQ(App.AppState, STATE_EDITOR);
    Frames(30);  // the editor's panels slide in
    Stage.UnsavedChanges = 1;
  }

  // The open box of `id`, fully shown: its text lines and the captions of
  // its own buttons, and no other caption, are on the picture.
  void ExpectDrawnBox(uint8_t id, const TPicture& frame) {
    const TMessageBox& box = ActiveMessageBox;
    ASSERT_EQ(box.SID, id);
    ASSERT_EQ(box.FadeBox, 100);
    const int left = 320 - box.MWidth / 2 + 8, right = 320 + box.MWidth / 2 - 8;
    const int top = 240 - box.MHeight / 2 + 8;
    if (id == MSG_ABOUTBOX || id == MSG_EDITORHELP) {
      EXPECT_GT(Ink(frame, left, top, right, box.BTNY + 270), 400) << "no content drawn";
    } else {
      const std::vector<std::u16string> lines = Lines(MessageBoxText(id));
      const int n = static_cast<int>(lines.size());
      ASSERT_GT(n, 1);
      // No line reaches the panel's edges.
      const int edge = 320 - box.MWidth / 2;
      EXPECT_EQ(Ink(frame, edge + 3, top, edge + 12, 272), 0) << "a line leaves the box";
      EXPECT_EQ(Ink(frame, 640 - edge - 12, top, 640 - edge - 3, 272), 0)
          << "a line leaves the box";
      for (int i = 0; i < n; ++i) {
        const int y = 228 - (n - 1 - i) * 16 + ((n - 1) * 16) / 2 - 10;
        if (lines[static_cast<size_t>(i)].empty()) continue;
        EXPECT_GT(Ink(frame, left, y, right, y + 16), 40) << "line " << i << " is not drawn";
      }
    }
    const bool ask = box.Typ == BTN_ASK;
    for (const TCaption& caption : {kOk, kYes, kNo}) {
      const bool own = (caption.X0 == kOk.X0) != ask;
      const int ink = CaptionInk(frame, caption, box.BTNY);
      if (own) {
        EXPECT_GT(ink, 15) << caption.Name << " is not drawn";
      } else {
        EXPECT_EQ(ink, 0) << caption.Name << " is drawn";
      }
    }
  }

  std::string dialogAnswer;
  static inline bool started_ = false;
  static inline TFrameEditor editor_;
  static const fs::path& Dir() { return editor_.Folder(); }
};

TEST_F(MessageBoxFrameTest, EveryMessageIsDrawnWithItsTextAndButtonsAndStaysOpen) {
  const struct {
    uint8_t Id;
    uint8_t HasFile;
    const char* Text;
  } cases[] = {
      {MSG_OPENALFAIL, 0, ""},
      {MSG_INVALIDIMAGE, 0, ""},
      {MSG_IMAGESIZETOOBIG, 0, ""},
      {MSG_IMAGETOOBIG, 0, ""},
      {MSG_STLOADFAIL, 0, ""},
      {MSG_STLOADFAIL, 0, "'st_castle.bin' or 'castle.bin'"},
      {MSG_STSAVEFAIL, 0, "Error writing to stream: No space left on device"},
      {MSG_STFILENAMETOOLONG, 0, ""},
      {MSG_STFILENAMEINVALID, 0, ""},
      {MSG_SAVINGFIRST, 0, ""},
      {MSG_SAVINGFIRST, 1, ""},
      {MSG_NOTENOUGHSPAWNS, 0, ""},
      {MSG_DROPDISCARDS, 0, ""},
      {MSG_REPLACESTAGE, 0, "st_castle.bin"},
      {MSG_ABOUTBOX, 0, ""},
      {MSG_EDITORHELP, 0, ""},
  };
  // The table holds every id that opens a box.
  std::set<int> listed;
  for (const auto& c : cases) listed.insert(c.Id);
  for (int id = 0; id < 256; ++id) {
    ActiveMessageBox = TMessageBox();
    ShowMessageBox(static_cast<uint8_t>(id), "x");
    if (ActiveMessageBox.SID != 0) {
      EXPECT_TRUE(listed.count(id)) << id << " is not in the table";
    }
  }
  ActiveMessageBox = TMessageBox();
  Frames(10);

  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "message " << int(c.Id) << ", has a file " << int(c.HasFile)
                                    << ", text " << c.Text);
    Stage.StageHasFile = c.HasFile;
    ShowMessageBox(c.Id, c.Text);
    ActiveMessageBox.Size = 400000;
    ActiveMessageBox.Width = 700;
    ActiveMessageBox.Height = 300;
    ExpectDrawnBox(c.Id, Frames(8));
    // Nothing but an answer closes it.
    const TPicture& later = Frames(30);
    ExpectDrawnBox(c.Id, later);
    CloseMessageBox();
    Frames(8);
    ASSERT_EQ(ActiveMessageBox.FadeBox, 0);
  }
}

// A stage dropped over unsaved changes: the question is drawn and stays;
// NO keeps the open stage and its change, YES opens the dropped one.
TEST_F(MessageBoxFrameTest, ADropOverUnsavedChangesAsksInADrawnBoxAnsweredNoThenYes) {
  WriteStage(Dir() / "open.bin", u"Open one");
  WriteStage(Dir() / "dropped.bin", u"Dropped one");
  OpenWithUnsavedChange(Dir() / "st_open.bin");

  DropFile(Dir() / "st_dropped.bin");
  ExpectDrawnBox(MSG_DROPDISCARDS, Frames(8));
  ExpectDrawnBox(MSG_DROPDISCARDS, Frames(50));
  ClickAt(395, 290);  // NO
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(Stage.StageName, u"Open one");
  EXPECT_EQ(Stage.UnsavedChanges, 1);
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  Frames(8);

  DropFile(Dir() / "st_dropped.bin");
  ExpectDrawnBox(MSG_DROPDISCARDS, Frames(8));
  ClickAt(245, 290);  // YES
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(Stage.StageName, u"Dropped one");
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  EXPECT_EQ(WindowTitle(MainWindow), "Kelvane [" + (Dir() / "st_dropped.bin").string() + "]");
}

// A save onto a stage file that exists: the question is drawn and stays; NO
// leaves the file as it was, YES replaces it.
TEST_F(MessageBoxFrameTest, ASaveOverAnExistingFileAsksInADrawnBoxAnsweredNoThenYes) {
  WriteStage(Dir() / "castle.bin", u"Old castle");
  const std::vector<uint8_t> before = ReadFileBytes(Dir() / "st_castle.bin");
  OpenWithUnsavedChange(Dir() / "st_castle.bin");
  Stage.StageName = u"New castle";
  dialogAnswer = (Dir() / "castle.bin").string();  // the save dialog's answer

  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "YES" : "NO");
    ClickAt(60, 430);  // the editor's OK button: the save dialog, then the question
    ExpectDrawnBox(MSG_REPLACESTAGE, Frames(8));
    EXPECT_NE(MessageBoxText(MSG_REPLACESTAGE).find(u"'st_castle.bin'"), std::u16string::npos);
    ExpectDrawnBox(MSG_REPLACESTAGE, Frames(50));
    ClickAt(yes ? 245 : 395, 290);
    EXPECT_EQ(ActiveMessageBox.SID, 0);
    if (!yes) {
      EXPECT_EQ(ReadFileBytes(Dir() / "st_castle.bin"), before);
      EXPECT_EQ(Stage.UnsavedChanges, 1);
      Frames(8);
    }
  }
  EXPECT_NE(ReadFileBytes(Dir() / "st_castle.bin"), before);
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  LoadStage((Dir() / "st_castle.bin").string());
  EXPECT_EQ(Stage.StageName, u"New castle");
}

}  // namespace
