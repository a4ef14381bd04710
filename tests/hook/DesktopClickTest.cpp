// The first click after a native file dialog, on a desktop with a window
// manager: a private X server with openbox, the real start-up, the real GTK
// dialog and the real pointer (xdotool). The button that opened the dialog
// goes up over the dialog and the pointer comes back to the editor without a
// motion of its own: the next click still acts where it is made. Skipped
// when no X server or no openbox can be started here.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "PrivateDisplay.h"
#include "assets/AllEmbeddedFiles.h"
#include "editor/app/EditorReset.h"
#include "editor/app/FrameLoop.h"
#include "editor/app/Startup.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/ui/MessageBox.h"
#include "platform/audio/Audio.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/gui/Draw.h"
#include "platform/gui/Window.h"

namespace {

using testdisplay::ActiveWindowName;
using testdisplay::Ended;
using testdisplay::Shell;
using testdisplay::Spawn;
using testdisplay::SpawnKeyIn;
using testdisplay::Stop;

class DesktopClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTK stays bound to the display of its first use, and start-up runs once
    // per process.
    static bool ran = false;
    if (ran) GTEST_SKIP() << "runs once per process";
    ran = true;
    testdisplay::UseQuietSession();
    std::string why;
    if (!desktop_.Start(why)) FAIL() << why;
    char dir[] = "/tmp/kelvane-click-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    SetEventHook(nullptr);
    ShutdownDrawing();
    ShutdownVideo();
    ShutdownAudio();
    desktop_.Stop();
    if (!dir_.empty() && chdir("/") == 0) std::filesystem::remove_all(dir_);
  }

  testdisplay::TPrivateDesktop desktop_;
  std::string dir_;
};

TEST_F(DesktopClickTest, TheFirstClickAfterADialogActsAlsoWhenItsButtonWentUpInTheDialog) {
  TStartupOptions options;
  options.RegisterFiles = RegisterAllEmbeddedFiles;
  options.Video = VideoMode::Desktop;
  std::string error;
  ASSERT_TRUE(RunStartup(options, &error)) << error;

  // The user presses Load and keeps the button down until the dialog is up,
  // lets go over the dialog, cancels it and clicks About once.
  enum class Step { MenuUp, DialogUp, AboutClick, Done } step = Step::MenuUp;
  int ticks = 0, stepTicks = 0;
  std::string window;
  bool dialogSeen = false, clicked = false, aboutOpened = false;
  pid_t xdotool = -1;
  auto nextEscape = std::chrono::steady_clock::now();
  auto next = [&](Step s) {
    step = s;
    stepTicks = 0;
  };
  SetEventHook([&](const TGuiEvent& e) {
    OnGuiEvent(e);
    if (e.Kind != EVENT_TIMERTICK) return;
    ++ticks;
    ++stepTicks;
    if (ticks > 10000 && step != Step::Done) next(Step::Done);  // 200 s: something is wrong
    // Escape in the dialog, once more every few seconds while it is still up
    // (a key pressed as the focus moves can go astray).
    if ((dialogSeen || step == Step::Done) && App.PendingDialog > 10 && Ended(xdotool) &&
        std::chrono::steady_clock::now() >= nextEscape) {
      xdotool = SpawnKeyIn("Load Stage", "Escape");
      nextEscape = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    }
    if (App.PendingDialog == PENDING_NONE)
      Stop(xdotool);  // a last try may still wait for the dialog
    switch (step) {
      case Step::MenuUp:
        if (ticks >= 30 && App.PendingDialog == PENDING_NONE && WindowIsForeground(MainWindow) &&
            stepTicks % 10 == 0) {
          window = Shell("xdotool search --name '^Kelvane$' | head -n 1");
          if (window.empty()) break;
          Shell("xdotool mousemove --window " + window + " 266 309 mousedown 1");  // Load
          next(Step::DialogUp);
        }
        break;
      case Step::DialogUp:
        // The window manager made the dialog the active window, and the
        // dialog itself has taken the keyboard focus.
        if (App.PendingDialog == PENDING_LOADSTAGE_OPEN && stepTicks % 10 == 0 &&
            ActiveWindowName() == "Load Stage" && FileDialogHasFocus()) {
          dialogSeen = true;
          Shell("xdotool mousemove 20 20 mouseup 1");  // over the dialog's screen, not the editor
          next(Step::AboutClick);
        } else if (App.PendingDialog == PENDING_NONE && stepTicks > 500) {
          // The press went astray (the window manager was still busy with
          // the window on a loaded machine): let go and press Load again.
          Shell("xdotool mouseup 1");
          next(Step::MenuUp);
        }
        break;
      case Step::AboutClick:
        if (!clicked && App.PendingDialog == PENDING_NONE && WindowIsForeground(MainWindow) &&
            stepTicks > 5) {
          Shell("xdotool mousemove --window " + window + " 572 85 click 1");  // About, once
          clicked = true;
          stepTicks = 0;
        } else if (clicked && ActiveMessageBox.SID == MSG_ABOUTBOX) {
          aboutOpened = true;
        }
        if (clicked && (aboutOpened || stepTicks > 250)) next(Step::Done);
        break;
      case Step::Done:
        break;
    }
  });
  while (step != Step::Done) WaitEvent(-1);
  Stop(xdotool);
  const int pendingAtEnd = App.PendingDialog;
  const std::string activeAtEnd = ActiveWindowName();

  ASSERT_FALSE(window.empty()) << "the editor's window was not found";
  ASSERT_TRUE(dialogSeen) << "the Load dialog did not come up (request " << pendingAtEnd
                          << ", active window '" << activeAtEnd << "', dialog focus "
                          << FileDialogHasFocus() << ")";
  ASSERT_TRUE(clicked) << "the editor did not come back from the dialog";
  EXPECT_TRUE(aboutOpened) << "the first click after the dialog did not open About";
}

}  // namespace
