// A real GTK open dialog over a real window on a private X server: it opens,
// the editor's window keeps getting its ticks while it is up, and Escape
// cancels it. Skipped when no X server can be started here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PrivateDisplay.h"
#include "editor/ui/FileDialogs.h"
#include "platform/Window.h"

namespace {

using testdisplay::Spawn;

TEST(GtkFileDialog, ARealOpenDialogKeepsTheTicksComingAndIsCancelledWithEscape) {
  // GTK stays bound to the display of its first use: a second run in the
  // same process (--gtest_repeat) has no display to show its dialog on.
  static bool ran = false;
  if (ran) GTEST_SKIP() << "runs once per process";
  ran = true;
  std::string display;
  const pid_t xvfb = testdisplay::StartXvfb(display, 91);
  if (xvfb < 0) GTEST_SKIP() << "no X server could be started";
  setenv("DISPLAY", display.c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);  // no settings daemon here
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  if (!InitVideo(VideoMode::Desktop, &error)) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    GTEST_SKIP() << "no window on the X server: " << error;
  }
  TWindow* window = CreateWindow("Kelvane", 0, 0, 640, 480, WINDOW_TITLEBAR | WINDOW_CENTER);
  ASSERT_NE(window, nullptr);
  CreateCanvas(window, 0, 0, 640, 480);
  ShowWindow(window);

  int ticks = 0;
  pid_t xdotool = -1;
  SetEventHook([&](const TGuiEvent& e) {
    if (e.Kind != EVENT_TIMERTICK) return;
    ++ticks;
    // Half a second in, the user presses Escape in the dialog (once more
    // every second while it is still up).
    if (ticks % 50 == 25) {
      if (xdotool > 0) waitpid(xdotool, nullptr, 0);
      xdotool = Spawn({"xdotool", "search", "--sync", "--name", "^Load Stage$", "windowfocus",
                       "--sync", "key", "Escape"});
    }
    if (ticks > 1500) {  // 30 s: something is wrong; end the dialog by ending its display
      kill(xvfb, SIGTERM);
    }
  });
  TTimer* timer = CreateTimer(50);
  const std::string path = RequestFilePath(u"Load Stage", StageFileFilter, 0);
  StopTimer(timer);
  if (xdotool > 0) waitpid(xdotool, nullptr, 0);

  EXPECT_EQ(path, "");
  EXPECT_GE(ticks, 25);  // the window was served while the dialog was up
  EXPECT_LT(ticks, 1500);
  SetEventHook(nullptr);
  ShutdownVideo();
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
}

}  // namespace
