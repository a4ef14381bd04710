// The signals that end the program (SIGTERM, SIGINT, SIGHUP), sent to this
// process for real: on every screen, over unsaved changes, with a question
// open and while a file dialog is open, the editor ends at once by the
// signal itself (raised again after the clean-up), without asking anything;
// a save that is being written when the signal comes is completed first.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "HookFixture.h"
#include "editor/app/EditorReset.h"
#include "editor/app/FrameLoop.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/ui/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/gui/Window.h"
#include "stage/StageState.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(20);

int FilesIn(const std::filesystem::path& folder) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_FALSE(IsAtomicWriteTemporaryName(entry.path().filename().string()))
        << entry.path() << " was left behind";
    ++files;
  }
  return files;
}

enum class Where { MainMenu, UnsavedEditor, QuestionOpen, DialogOpen };

TEST_F(HookTest, EachEndSignalEndsTheEditorAtOnceWithoutAQuestion) {
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    for (const Where where :
         {Where::MainMenu, Where::UnsavedEditor, Where::QuestionOpen, Where::DialogOpen}) {
      SCOPED_TRACE(testing::Message() << "signal " << signo << " case " << int(where));
      endCodes.clear();
      endSignals.clear();
      ActiveMessageBox = TMessageBox();
      App.Quitting = 0;
      App.AppState = STATE_MAINMENU;
      EditorOpen = EDITOR_CLOSED;
      Stage.UnsavedChanges = 0;
      if (where != Where::MainMenu) {
        App.AppState = STATE_EDITOR;
        EditorOpen = EDITOR_SHOWN;
        Stage.UnsavedChanges = 1;
      }
      if (where == Where::QuestionOpen) ShowMessageBox(MSG_SAVINGFIRST, "");
      const uint8_t boxBefore = ActiveMessageBox.SID;
      bool endedInDialog = false;
      if (where == Where::DialogOpen) {
        App.PendingDialog = PENDING_LOADSTAGE;
        SetFileDialogBackend([&](const TFileDialogRequest& request) {
          kill(getpid(), signo);
          // The dialog stays up; the editor window is served meanwhile.
          const auto until = std::chrono::steady_clock::now() + kDeadline;
          while (endSignals.empty() && std::chrono::steady_clock::now() < until)
            request.WhileOpen();
          endedInDialog = !endSignals.empty();
          return std::string();
        });
        Frame();
        EXPECT_TRUE(endedInDialog);
      } else {
        Tick();
        kill(getpid(), signo);
        const auto until = std::chrono::steady_clock::now() + kDeadline;
        while (endSignals.empty() && std::chrono::steady_clock::now() < until) PumpEvents();
      }
      ASSERT_EQ(endSignals, std::vector<int>{signo});
      EXPECT_TRUE(endCodes.empty());               // not an exit with a code
      EXPECT_EQ(ActiveMessageBox.SID, boxBefore);  // no question was asked
      EXPECT_EQ(App.Quitting, 0);                  // and no quit fade started
      Ticks(3);
      PumpEvents();
      EXPECT_EQ(endSignals.size(), 1u);  // the signal ends it once
      EXPECT_EQ(FilesIn(Dir()), 0);
    }
  }
}

TEST_F(HookTest, ASaveUnderWayWhenTheSignalComesIsCompletedFirst) {
  const std::vector<char> old = {'o', 'l', 'd'};
  std::ofstream(Dir() / "st_kept.bin", std::ios::binary).write(old.data(), 3);
  Stage.PreviewImage = CreateImage(160, 120, 1, IMAGE_NONE);
  SetImageFrame(*Stage.PreviewImage, 0, TPicture(160, 120));
  App.AppState = STATE_EDITOR;
  EditorOpen = EDITOR_SHOWN;
  Stage.UnsavedChanges = 1;
  int64_t sizeAtEnd = -1;
  std::vector<int> signals;
  SetProgramEndHandler([&](const TProgramEnd& end) {
    signals.push_back(end.Signal);
    sizeAtEnd = FileSize((Dir() / "st_saved.bin").string());
  });
  App.PendingDialog = PENDING_SAVESTAGE;
  SetFileDialogBackend([&](const TFileDialogRequest&) {
    // The user presses Save as the signal arrives: the save is written.
    kill(getpid(), SIGTERM);
    return (Dir() / "saved.bin").string();
  });
  Frame();
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (signals.empty() && std::chrono::steady_clock::now() < until) PumpEvents();
  ASSERT_EQ(signals, std::vector<int>{SIGTERM});
  EXPECT_GT(sizeAtEnd, 1000);  // the whole stage was there when the program ended
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  EXPECT_EQ(FilesIn(Dir()), 2);  // the new stage and the old one untouched beside it
  EXPECT_EQ(FileSize((Dir() / "st_kept.bin").string()), 3);
  Stage.PreviewImage.reset();
}

// The editor's own end: the process is ended by the very signal, after the
// clean-up, as its parent sees (WIFSIGNALED with the signal's number).
TEST_F(HookTest, TheEditorEndsByTheSignalItself) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    EXPECT_EXIT(
        {
          SetProgramEndHandler(nullptr);
          Tick();
          kill(getpid(), signo);
          const auto until = std::chrono::steady_clock::now() + kDeadline;
          while (std::chrono::steady_clock::now() < until) PumpEvents();
          _exit(3);
        },
        testing::KilledBySignal(signo), "");
  }
}

// Without a hook to tell, the window layer ends the process itself, by the
// signal.
TEST(EndSignalDeathTest, WithoutAHookTheLayerEndsTheProcessByTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ShutdownVideo();
        std::string error;
        if (!InitVideo(VideoMode::Headless, &error)) _exit(2);
        SetEventHook(nullptr);
        kill(getpid(), SIGHUP);
        const auto until = std::chrono::steady_clock::now() + kDeadline;
        while (std::chrono::steady_clock::now() < until) WaitEvent(-1);
        _exit(3);
      },
      testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
