// Started without any display, the editor refuses the drawing-nowhere video
// drivers: it says so on standard error and ends with a failure status
// instead of running invisibly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct TRun {
  bool Ended = false;
  int Status = 0;
  std::string Stderr;
};

// Runs the program with the given environment changes; it is killed when it
// has not ended after `limit` (generous: only a hanging program reaches it).
TRun RunProgram(const std::vector<std::string>& unset, const std::vector<std::string>& set,
                std::chrono::seconds limit) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool dropped = false;
    for (const std::string& u : unset) dropped = dropped || name == u;
    for (const std::string& s : set) dropped = dropped || name == s.substr(0, s.find('='));
    if (!dropped) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::filesystem::path err = std::filesystem::temp_directory_path() /
                                    ("kelvane_nodisplay_" + std::to_string(getpid()) + ".txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = KELVANE_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  TRun run;
  if (spawned != 0) return run;

  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &run.Status, WNOHANG) == pid) {
      run.Ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!run.Ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::ifstream in(err);
  run.Stderr.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(err);
  return run;
}

const std::vector<std::string> kDisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                                    "SDL_VIDEODRIVER"};

TEST(ProgramWithoutDisplay, EndsAtOnceWithAFailureAndSaysWhy) {
  const TRun run = RunProgram(kDisplayVariables, {}, std::chrono::seconds(60));
  ASSERT_TRUE(run.Ended) << "the editor kept running without a display";
  ASSERT_TRUE(WIFEXITED(run.Status)) << "status " << run.Status << "\n" << run.Stderr;
  EXPECT_NE(WEXITSTATUS(run.Status), 0);
  EXPECT_NE(run.Stderr.find("cannot open the display"), std::string::npos) << run.Stderr;
}

// The drivers SDL falls back to, or that the environment may ask for, draw
// nowhere: they are refused in the same way.
TEST(ProgramWithoutDisplay, RefusesTheVideoDriversThatDrawNowhere) {
  for (const char* driver : {"offscreen", "dummy"}) {
    const TRun run = RunProgram(kDisplayVariables, {std::string("SDL_VIDEODRIVER=") + driver},
                                std::chrono::seconds(60));
    ASSERT_TRUE(run.Ended) << driver << ": the editor kept running";
    ASSERT_TRUE(WIFEXITED(run.Status)) << driver << ": status " << run.Status;
    EXPECT_NE(WEXITSTATUS(run.Status), 0) << driver;
    EXPECT_NE(run.Stderr.find("cannot open the display"), std::string::npos)
        << driver << ": " << run.Stderr;
  }
}

}  // namespace
