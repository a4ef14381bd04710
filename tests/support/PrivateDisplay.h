// Child programs and a private X server for the tests that need a real
// display: Xvfb on a free display number, started and stopped by the test,
// alone or with the openbox window manager on it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testdisplay {

// Starts `args` (looked up in PATH) with its output written to `output`
// (discarded by default); its pid, or -1.
inline pid_t Spawn(std::vector<std::string> args, const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Ends a child and waits for it; the pid becomes -1.
inline void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// How long a child program (an X server, a window manager) may take to get
// ready: far more than it takes on a machine that is fully loaded.
constexpr std::chrono::seconds kReadyDeadline(120);

// Polls `ready` every 50 ms until it holds (true), `gaveUp` holds or the
// deadline passes (false).
template <typename Ready, typename GaveUp>
bool WaitFor(Ready ready, GaveUp gaveUp) {
  const auto deadline = std::chrono::steady_clock::now() + kReadyDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready()) return true;
    if (gaveUp()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// Runs a short shell command (the test's own fixed text, on the test's
// display); its standard output without the final line break.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The title of the window the window manager has made active.
inline std::string ActiveWindowName() {
  return Shell("xdotool getactivewindow getwindowname");
}

// The title of the window that has the keyboard focus of the X server.
inline std::string FocusedWindowName() {
  return Shell("xdotool getwindowfocus getwindowname");
}

// Presses `key` in the window titled `name`: waits for the window, gives it
// the keyboard focus and waits for it to have it, then presses the key. The
// pid of the xdotool child that does it, or -1; it may wait for the window
// for ever, so the test ends it with Stop once it is not needed.
inline pid_t SpawnKeyIn(const std::string& name, const std::string& key) {
  return Spawn({"xdotool", "search", "--sync", "--name", "^" + name + "$", "windowfocus", "--sync",
                "key", key});
}

// Whether a child from Spawn has ended (then its pid becomes -1).
inline bool Ended(pid_t& pid) {
  if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
  return pid <= 0;
}

// openbox on the display, once it manages the screen; its pid, or -1.
inline pid_t StartWindowManager() {
  pid_t pid = Spawn({"openbox", "--sm-disable"});
  if (pid < 0) return -1;
  bool exited = false;
  // The desktop count is set by a window manager only. Without one, xdotool
  // still prints a count: 0.
  if (WaitFor(
          [] {
            const std::string desktops = Shell("xdotool get_num_desktops");
            return !desktops.empty() && desktops != "0";
          },
          [&] {
            int status = 0;
            return exited = waitpid(pid, &status, WNOHANG) == pid;
          }))
    return pid;
  if (!exited) Stop(pid);
  return -1;
}

// Xvfb (1024x768) on a display number it picks itself, free at the time
// (no two servers started at once can take the same one); its pid once it
// accepts connections, or -1. `display` receives the name (":N").
inline pid_t StartXvfb(std::string& display) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return -1;
  // Xvfb writes its display number to fd 3 when it is ready.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"Xvfb", "-displayfd",  "3",         "-screen",
                                   "0",    "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  std::string number;
  bool ended = false;  // the line is complete, or Xvfb closed its end (it gave up)
  if (pid > 0)
    WaitFor(
        [&] {
          pollfd p{ready[0], POLLIN, 0};
          while (!ended && poll(&p, 1, 0) > 0) {
            char c = 0;
            if (read(ready[0], &c, 1) != 1 || c == '\n')
              ended = true;
            else
              number += c;
          }
          return ended;
        },
        [] { return false; });
  close(ready[0]);
  if (pid > 0 && ended && !number.empty() &&
      number.find_first_not_of("0123456789") == std::string::npos) {
    display = ":" + number;
    return pid;
  }
  Stop(pid);
  return -1;
}

// Points this program, and the children it starts, at the X server
// `display`: X11 only, also inside a Wayland session.
inline void UseDisplay(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
}

// GTK and OpenAL without the services of a desktop session: the settings kept
// in memory (no settings daemon here), no accessibility bus, silent sound.
inline void UseQuietSession() {
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
}

// What a test says when it cannot have its display.
inline constexpr const char* kNoXvfb = "no X server could be started (scripts/setup installs Xvfb)";
inline constexpr const char* kNoOpenbox =
    "no openbox window manager could be started (scripts/setup installs openbox)";

// A desktop of the test's own: Xvfb with openbox on it, this program pointed
// at it. Both end when it is stopped or destroyed.
class TPrivateDesktop {
 public:
  TPrivateDesktop() = default;
  TPrivateDesktop(const TPrivateDesktop&) = delete;
  TPrivateDesktop& operator=(const TPrivateDesktop&) = delete;
  ~TPrivateDesktop() { Stop(); }

  // False, with `why` saying what could not be started.
  bool Start(std::string& why) {
    xvfb_ = StartXvfb(display_);
    if (xvfb_ < 0) {
      why = kNoXvfb;
      return false;
    }
    UseDisplay(display_);
    windowManager_ = StartWindowManager();
    if (windowManager_ < 0) {
      why = kNoOpenbox;
      return false;
    }
    return true;
  }
  void Stop() {
    testdisplay::Stop(windowManager_);
    testdisplay::Stop(xvfb_);
  }

 private:
  std::string display_;
  pid_t xvfb_ = -1, windowManager_ = -1;
};

// The private X server of the whole test program: started on first use,
// with DISPLAY set to it, and stopped when the program ends. GTK stays bound
// to the display of its first use, so every test of a program that shows
// GTK windows shares this one. Empty when no server could be started.
inline const std::string& SharedXvfb() {
  struct TServer {
    std::string Display;
    pid_t Pid = -1;
    ~TServer() { Stop(Pid); }
  };
  static TServer server;
  static const bool started = [] {
    server.Pid = StartXvfb(server.Display);
    if (server.Pid < 0) server.Display.clear();
    return true;
  }();
  if (started && !server.Display.empty()) UseDisplay(server.Display);
  return server.Display;
}

// The desktop of the whole test program: the shared X server with openbox on
// it, started by the first use and ended with the program. False, with `why`
// saying what could not be started.
inline bool SharedDesktop(std::string& why) {
  struct TWindowManager {
    pid_t Pid = -1;
    ~TWindowManager() { Stop(Pid); }
  };
  static TWindowManager wm;
  if (SharedXvfb().empty()) {
    why = kNoXvfb;
    return false;
  }
  static const bool started = [] {
    wm.Pid = StartWindowManager();
    return true;
  }();
  if (!started || wm.Pid < 0) {
    why = kNoOpenbox;
    return false;
  }
  return true;
}

}  // namespace testdisplay
