// The editor on a desktop with a window manager: a private X server with
// openbox, the real start-up and the real GTK file dialog. The dialog takes
// the keyboard focus, as a window manager gives it; the editor behind it
// still counts as the program in the foreground and keeps drawing, and gets
// the focus back when the dialog closes. The tests share one X server and
// window manager.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PrivateDisplay.h"
#include "assets/AllEmbeddedFiles.h"
#include "editor/app/FrameLoop.h"
#include "editor/app/Startup.h"
#include "editor/core/EditorState.h"
#include "platform/audio/Audio.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/gui/Draw.h"
#include "platform/gui/Window.h"

namespace {

using testdisplay::ActiveWindowName;
using testdisplay::Ended;
using testdisplay::FocusedWindowName;
using testdisplay::Shell;
using testdisplay::Spawn;
using testdisplay::SpawnKeyIn;
using testdisplay::Stop;

struct TGeometry {
  int X = -1, Y = -1, Width = 0, Height = 0;
};

TGeometry WindowGeometry(const std::string& name) {
  std::istringstream lines(
      Shell("xdotool search --name '^" + name + "$' getwindowgeometry --shell"));
  TGeometry g;
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.X = value;
    if (key == "Y") g.Y = value;
    if (key == "WIDTH") g.Width = value;
    if (key == "HEIGHT") g.Height = value;
  }
  return g;
}

class DesktopDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One desktop for the whole program: GTK stays bound to the display of
    // its first use.
    std::string why;
    ASSERT_TRUE(testdisplay::SharedDesktop(why)) << why;
    testdisplay::UseQuietSession();
    char dir[] = "/tmp/kelvane-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_EQ(chdir(dir_.c_str()), 0);  // Config.dat is written here
  }
  void TearDown() override {
    SetEventHook(nullptr);
    ShutdownDrawing();
    ShutdownVideo();
    ShutdownAudio();
    if (!dir_.empty() && chdir("/") == 0) std::filesystem::remove_all(dir_);
  }

  std::string dir_;
};

TEST_F(DesktopDialogTest, TheEditorKeepsDrawingBehindItsDialogAndGetsTheFocusBack) {
  TStartupOptions options;
  options.RegisterFiles = RegisterAllEmbeddedFiles;
  options.Video = VideoMode::Desktop;
  std::string error;
  ASSERT_TRUE(RunStartup(options, &error)) << error;

  // Drive the program's own loop; every event still goes to the editor's hook.
  // The steps wait for the window manager, however slow the machine; only
  // a program that never gets there meets the overall limit.
  using Clock = std::chrono::steady_clock;
  int ticks = 0, dialogTicks = 0, focusedAt = -1, repaintsLate = 0, ticksAfter = 0;
  int pausedTicks = 0;
  uint8_t pulseBefore = 0, pulseAfter = 0;
  bool editorFocused = false, escapeSent = false, done = false;
  std::string focusAfter;
  TGeometry dialog;
  pid_t xdotool = -1;
  Clock::time_point nextEscape{};
  // Ticks from the dialog's focus on: past the 50 after which a program in
  // the background pauses, then 25 more are watched.
  constexpr int kWatchFrom = 60, kWatchTo = 85;
  const auto deadline = Clock::now() + 2 * testdisplay::kReadyDeadline;
  SetEventHook([&](const TGuiEvent& e) {
    const bool watching = focusedAt >= 0 && dialogTicks > focusedAt + kWatchFrom &&
                          dialogTicks <= focusedAt + kWatchTo;
    if (e.Kind == EVENT_REPAINT && watching) ++repaintsLate;
    OnGuiEvent(e);
    if (e.Kind != EVENT_TIMERTICK) return;
    ++ticks;
    if (Clock::now() > deadline) {
      // Something is wrong. The dialog's own loop does not end on its own.
      if (App.PendingDialog == PENDING_LOADSTAGE_OPEN) {
        // Where the focus is, for whoever looks into it.
        ADD_FAILURE() << (focusedAt < 0 ? "the dialog did not get the focus"
                                        : "the dialog did not close on Escape")
                      << " (the active window: \"" << ActiveWindowName() << "\", the X focus on: \""
                      << FocusedWindowName()
                      << "\", the dialog has the focus: " << FileDialogHasFocus() << ")";
        Stop(xdotool);
        std::exit(1);
      }
      done = true;
    }
    if (App.PendingDialog == PENDING_LOADSTAGE_OPEN) {
      ++dialogTicks;
      if (focusedAt < 0) {
        // The window manager made the dialog the active window, and the
        // dialog itself has taken the keyboard focus.
        if (dialogTicks % 10 == 0 && ActiveWindowName() == "Load Stage" && FileDialogHasFocus()) {
          focusedAt = dialogTicks;
          dialog = WindowGeometry("Load Stage");
        }
        return;
      }
      if (watching && App.AppActive != 1) ++pausedTicks;
      if (dialogTicks == focusedAt + kWatchFrom) pulseBefore = Clocks.PulsePhase;
      if (dialogTicks == focusedAt + kWatchTo) pulseAfter = Clocks.PulsePhase;
      // Escape in the dialog, and once more every few seconds while it is
      // still up (a key pressed as the focus moves can go astray).
      if (dialogTicks > focusedAt + kWatchTo && Ended(xdotool) && Clock::now() >= nextEscape) {
        if (escapeSent)
          std::fprintf(stderr, "Escape again: the X focus is on \"%s\"\n",
                       FocusedWindowName().c_str());
        escapeSent = true;
        xdotool = SpawnKeyIn("Load Stage", "Escape");
        nextEscape = Clock::now() + std::chrono::seconds(5);
      }
      return;
    }
    Stop(xdotool);  // a last try may still wait for the dialog
    if (!editorFocused && App.PendingDialog == PENDING_NONE && ticks >= 30 &&
        WindowIsForeground(MainWindow)) {
      // The main menu is up and focused: open the load dialog as its Load
      // button does.
      editorFocused = true;
      App.PendingDialog = PENDING_LOADSTAGE;
    }
    if (escapeSent && App.PendingDialog == PENDING_NONE && ++ticksAfter % 10 == 0) {
      // The window manager's focus first, then the program's own flag.
      focusAfter = ActiveWindowName();
      if (focusAfter == "Kelvane" && WindowIsForeground(MainWindow)) done = true;
    }
  });
  while (!done) WaitEvent(-1);
  Stop(xdotool);

  ASSERT_TRUE(editorFocused) << "the window manager did not focus the editor";
  ASSERT_GE(focusedAt, 0) << "the dialog did not get the focus";
  ASSERT_TRUE(escapeSent);
  // The editor kept running and drawing behind it.
  EXPECT_EQ(pausedTicks, 0);
  EXPECT_NE(pulseBefore, pulseAfter);
  EXPECT_GT(repaintsLate, 10);
  EXPECT_EQ(focusAfter, "Kelvane");  // and has the focus again
  EXPECT_TRUE(WindowIsForeground(MainWindow));
  // The dialog fitted on the 1024 x 768 screen.
  SCOPED_TRACE(testing::Message() << "dialog " << dialog.Width << "x" << dialog.Height << "+"
                                  << dialog.X << "+" << dialog.Y);
  EXPECT_GE(dialog.X, 0);
  EXPECT_GE(dialog.Y, 0);
  EXPECT_GT(dialog.Width, 0);
  EXPECT_LE(dialog.X + dialog.Width, 1024);
  EXPECT_LE(dialog.Y + dialog.Height, 768);
}

}  // namespace
