// A real GTK open dialog over a real window on a private X server: it opens,
// the editor's window keeps getting its ticks while it is up, and Escape
// cancels it.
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
#include "platform/gui/Window.h"

namespace {

using testdisplay::Spawn;

TEST(GtkFileDialog, ARealOpenDialogKeepsTheTicksComingAndIsCancelledWithEscape) {
  // One X server for the whole program: GTK stays bound to its first display.
  const std::string display = testdisplay::SharedXvfb();
  ASSERT_FALSE(display.empty()) << testdisplay::kNoXvfb;
  testdisplay::UseQuietSession();
  std::string error;
  ASSERT_TRUE(InitVideo(VideoMode::Desktop, &error)) << "no window on the X server: " << error;
  TWindow* window = CreateWindow("Kelvane", 0, 0, 640, 480, WINDOW_TITLEBAR | WINDOW_CENTER);
  ASSERT_NE(window, nullptr);
  CreateCanvas(window, 0, 0, 640, 480);
  ShowWindow(window);

  // Half a second in, the user presses Escape in the dialog, and once more
  // every second while it is still up (a key may come before the dialog
  // takes it). Only a dialog that never closes meets the limit.
  const auto start = std::chrono::steady_clock::now();
  int ticks = 0, nextTry = 25;
  pid_t xdotool = -1;
  SetEventHook([&](const TGuiEvent& e) {
    if (e.Kind != EVENT_TIMERTICK) return;
    ++ticks;
    if (xdotool > 0 && waitpid(xdotool, nullptr, WNOHANG) == xdotool) xdotool = -1;
    if (ticks >= nextTry && xdotool < 0) {
      xdotool = Spawn({"xdotool", "search", "--sync", "--name", "^Load Stage$", "windowfocus",
                       "--sync", "key", "Escape"});
      nextTry = ticks + 50;
    }
    if (std::chrono::steady_clock::now() - start > testdisplay::kReadyDeadline) {
      ADD_FAILURE() << "the dialog did not close on Escape";
      testdisplay::Stop(xdotool);
      std::_Exit(1);  // the dialog's own loop would not end
    }
  });
  TTimer* timer = CreateTimer(50);
  const std::string path = RequestFilePath(u"Load Stage", StageFileFilter, 0);
  StopTimer(timer);
  testdisplay::Stop(xdotool);  // a last try may still wait for the dialog
  SetEventHook(nullptr);
  ShutdownVideo();

  EXPECT_EQ(path, "");
  EXPECT_GE(ticks, 25);  // the window was served while the dialog was up
}

}  // namespace
