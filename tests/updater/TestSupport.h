// Helpers of the updater tests: text files, ZIP packages, a scripted
// window layer, a raw-socket server, an HTTP file server on loopback and a
// child process with mounts of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "ScratchDir.h"  // TScratchDir, ReadFileBytes, WriteFileBytes
#include "platform/core/UpdaterUi.h"

namespace fs = std::filesystem;

std::string ReadFileText(const fs::path& path);
void WriteFileText(const fs::path& path, const std::string& text);

// Runs a program (no shell) in `dir`; its exit code, or -1.
int RunProgram(const std::vector<std::string>& argv, const fs::path& dir);

// A ZIP archive written entry by entry with minizip, for names and contents
// that the zip tool will not produce. A name ending in "/" is a folder entry.
struct ZipEntry {
  std::string Name;
  std::string Data;
  bool Stored = false;  // no compression
};
void WriteZip(const fs::path& path, const std::vector<ZipEntry>& entries);

// The window layer of the tests: it records what the program shows, answers
// message boxes from a script (OK when the script is empty) and ticks only
// when the test says so.
class TScriptedUi final : public TUpdaterUi {
 public:
  struct Box {
    std::string Title, Text;
    bool Question = false, Serious = false;
  };
  struct GadgetState {
    std::string Text;
    bool Visible = true;
    bool Enabled = true;
    int X = 0, Y = 0, W = 0, H = 0;
  };

  std::deque<bool> Answers;  // answers to the questions, in order
  std::vector<Box> Boxes;    // every message box shown
  std::map<Gadget, GadgetState> Gadgets;
  std::string WindowTitle;
  bool WindowShown = false;
  double Progress = 0;
  bool Timer = false;
  int TimerStarts = 0;
  bool Ended = false;
  std::vector<std::string> OpenedUrls;
  UpdaterHook Hook = nullptr;
  int Pumps = 0;
  std::function<void(TScriptedUi&)> OnPump;
  int64_t ClockOffset = 0;  // added to the real clock
  // Ticks that arrive while a message box is open, as the box's own loop
  // would deliver them (only while the timer runs).
  int TicksInsideBox = 3;

  void CreateMainWindow(std::string_view title, int, int) override { WindowTitle = title; }
  void CreateGadget(Gadget g, int x, int y, int w, int h, std::string_view text) override {
    Gadgets[g] = GadgetState{std::string(text), true, true, x, y, w, h};
  }
  void ShowMainWindow() override { WindowShown = true; }
  void AddMinimizeBox() override {}
  void SetGadgetText(Gadget g, std::string_view text) override { Gadgets[g].Text = text; }
  void ShowGadget(Gadget g, bool v) override { Gadgets[g].Visible = v; }
  void EnableGadget(Gadget g, bool e) override { Gadgets[g].Enabled = e; }
  void ResizeGadget(Gadget g, int x, int y, int w, int h) override {
    auto& s = Gadgets[g];
    s.X = x, s.Y = y, s.W = w, s.H = h;
  }
  void SetProgress(double f) override { Progress = f; }
  bool MessageBox(std::string_view title, std::string_view text, bool question,
                  bool serious) override;
  void SetEventHook(UpdaterHook hook) override { Hook = hook; }
  void StartTimer(int) override {
    Timer = true;
    ++TimerStarts;
  }
  void StopTimer() override { Timer = false; }
  bool TimerRunning() const override { return Timer; }
  void WaitForEvents() override {}
  // Counts the pumps and runs OnPump at each (a test closes the window there).
  bool PumpEvents() override {
    ++Pumps;
    if (OnPump) OnPump(*this);
    return !Ended;
  }
  void EndProgram() override {
    Ended = true;
    Timer = false;
  }
  bool OpenUrl(std::string_view url) override {
    OpenedUrls.emplace_back(url);
    return true;
  }
  int64_t Milliseconds() override { return TUpdaterUi::Milliseconds() + ClockOffset; }

  // Delivers timer ticks while the timer runs, the program has not ended and
  // a transfer is running, for at most `limitMs`; a short pause between ticks
  // lets the network catch up.
  void RunTicks(int limitMs = 30000);
  void Tick();

  const std::string& Text(Gadget g) { return Gadgets[g].Text; }
  bool Visible(Gadget g) { return Gadgets[g].Visible; }
  bool Asked(std::string_view text) const;
};

// A one-connection server on 127.0.0.1: it records the request up to its
// empty line, then sends the given parts one by one (with a short pause in
// between, so that they arrive apart) and closes, unless told to stay open.
// With `gated`, every part after the first waits for a Release().
class RawServer {
 public:
  RawServer(std::vector<std::string> parts, bool keepOpen = false, int pauseMs = 30,
            bool gated = false);
  uint16_t Port() const { return server_.Port(); }
  std::string Request();  // waits for the server to have read it
  bool HasRequest();      // whether it has read it (or given up), without waiting
  void Release();         // lets the next part go

 private:
  std::string request_;
  bool done_ = false;
  int released_ = 0;
  LoopbackServer server_;  // last, so that its thread ends before the members above go
};

// A small HTTP file server on 127.0.0.1 at a port of its own, on a thread of
// the test process: it answers each GET with the file under `root` (200 with
// its length, or 404) and closes the connection. It serves one connection at
// a time, as the updater makes them, and stops when it goes.
class HttpFileServer {
 public:
  explicit HttpFileServer(fs::path root);
  uint16_t Port() const { return server_.Port(); }
  // The paths asked for so far, in order.
  std::vector<std::string> Requests();

 private:
  void Serve(int conn);
  fs::path root_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  LoopbackServer server_;  // last, so that its thread ends before the members above go
};

// Runs `body` in a child process and waits for it; the child's wait status,
// or -1 when it could not start or did not end within `timeoutSeconds` (it
// is killed then). The child never returns into the test program, whose
// fixtures hold threads that do not exist in it: it ends with 0 when the
// body returns and with 2 when it throws (what it threw goes to stderr).
int RunInChild(const std::function<void()>& body, int timeoutSeconds = 120);

// Runs `body` in a child process with a mount namespace of its own (mounts
// made there stay there); the child's answer: empty when all went well, else
// what went wrong. Needs the right to make one (root on the test machines).
std::string RunWithPrivateMounts(const std::function<std::string()>& body);

// Inside RunWithPrivateMounts: makes the system's resolver ask a name
// server that never answers (a socket on a loopback address of its own that
// takes the questions and replies nothing), with a resolver time-out of 30 s;
// empty when done, else what failed.
std::string UseSilentNameServer();

// A loopback port on which nothing listens, kept so while the object lives:
// a socket of its own is bound to it (and does not listen), so no server and
// no outgoing connection elsewhere on the machine can take the port meanwhile.
class TClosedPort {
 public:
  TClosedPort();
  ~TClosedPort();
  TClosedPort(const TClosedPort&) = delete;
  TClosedPort& operator=(const TClosedPort&) = delete;
  uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};
