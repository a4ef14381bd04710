// The built editor on a private X server with a window manager, ended by
// the signals a session logout or `kill` sends: on the main menu, with a
// message box open and while its native Load dialog is open, each of
// SIGTERM, SIGINT and SIGHUP ends it by that very signal (the parent sees
// WIFSIGNALED with the signal's number), and nothing is left in its folder
// (a private copy of the program, so that no other test's files come and go
// there). Fails when no X server, no openbox or no xdotool is there.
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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PrivateDisplay.h"
#include "ScratchDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using testdisplay::Shell;
using testdisplay::Spawn;

// Polls until `ready` holds or the generous limit is over.
template <typename F>
bool WaitFor(F ready, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

enum class Where { MainMenu, MessageBoxOpen, DialogOpen };

class ProgramSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v xdotool").empty()) FAIL() << "no xdotool (scripts/setup installs it)";
    testdisplay::UseQuietSession();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    if (!desktop_.Start(why)) FAIL() << why;
  }
  void TearDown() override { desktop_.Stop(); }

  testdisplay::TPrivateDesktop desktop_;
};

TEST_F(ProgramSignalTest, EachEndSignalEndsTheProgramOnEveryScreen) {
  // The program and its music in a folder of the test's own.
  const TScratchDir copy;
  const std::filesystem::path built = KELVANE_PROGRAM;
  const std::filesystem::path folder = copy.Path();
  const std::filesystem::path program = folder / "Kelvane";
  std::filesystem::copy_file(built, program);
  std::filesystem::copy(built.parent_path() / "BGM", folder / "BGM",
                        std::filesystem::copy_options::recursive);
  // The program's own output, beside the folder: shown when it fails to start.
  const TScratchDir logs;
  const std::string output = (logs.Path() / "output.txt").string();
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    for (const Where where : {Where::MainMenu, Where::MessageBoxOpen, Where::DialogOpen}) {
      SCOPED_TRACE(testing::Message() << "signal " << signo << " case " << int(where));
      // Start-up may write its settings file; what counts is what the signal leaves.
      pid_t pid = Spawn({program.string()}, output);
      ASSERT_GT(pid, 0);
      std::string window;
      int startStatus = 0;
      bool endedEarly = false;
      const auto started = Clock::now();
      const bool up = WaitFor([&] {
        if (waitpid(pid, &startStatus, WNOHANG) == pid) return endedEarly = true;
        window = Shell("xdotool search --onlyvisible --name '^Kelvane$' | head -n 1");
        if (window.empty()) return false;
        if (Shell("xdotool getactivewindow") == window) return true;
        // A window manager still busy with its own start may map the
        // window without giving it the focus; what is tested here is the
        // end, so the window is raised as a user's click would.
        if (Clock::now() - started > std::chrono::seconds(3))
          Shell("xdotool windowactivate " + window);
        return false;
      });
      ASSERT_FALSE(endedEarly) << "the program ended at its start, status " << startStatus << ":\n"
                               << ReadText(output);
      ASSERT_TRUE(up) << "the editor's window did not come up (window '" << window << "', active '"
                      << Shell("xdotool getactivewindow") << "'):\n"
                      << ReadText(output);
      const std::set<std::string> before = FolderEntries(folder);
      if (where == Where::MessageBoxOpen) {
        // A click on the About button of the main menu opens its box, which
        // stays open (the box itself is checked by the hook's tests).
        Shell("xdotool mousemove --window " + window + " 572 85 click 1");
      }
      if (where == Where::DialogOpen) {
        ASSERT_TRUE(WaitFor([&] {
          if (Shell("xdotool search --onlyvisible --name '^Load Stage$'").empty())
            Shell("xdotool mousemove --window " + window + " 266 309 click 1");  // Load
          return !Shell("xdotool search --onlyvisible --name '^Load Stage$'").empty();
        })) << "the Load dialog did not open";
      }
      const auto sent = Clock::now();
      ASSERT_EQ(kill(pid, signo), 0);
      int status = 0;
      const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      ASSERT_TRUE(ended) << "the program did not end";
      RecordProperty(
          "end_ms_signal_" + std::to_string(signo) + "_case_" + std::to_string(int(where)),
          std::to_string(ms));
      std::fprintf(stderr, "signal %d, case %d: ended after %lld ms\n", signo, int(where),
                   static_cast<long long>(ms));
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), signo);
      EXPECT_FALSE(WCOREDUMP(status));
      // Nothing new beside the program: no temporary file of a write.
      std::set<std::string> after = FolderEntries(folder);
      for (const std::string& name : after)
        EXPECT_TRUE(before.count(name)) << name << " was left behind";
      EXPECT_TRUE(WaitFor([] {
        return Shell("xdotool search --onlyvisible --name '^(Kelvane|Load Stage)$'").empty();
      })) << "a window of the program stayed";
    }
  }
}

}  // namespace
