// Helpers of the updater tests: text files, ZIP packages, a scripted
// window layer, a raw-socket server and a real HTTP server on loopback.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDir.h"  // TScratchDir, ReadFileBytes, WriteFileBytes
#include "platform/UpdaterUi.h"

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
  void RunTicks(int limitMs = 5000);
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
  ~RawServer();
  uint16_t Port() const { return port_; }
  std::string Request();  // waits for the server to have read it
  void Release();         // lets the next part go

 private:
  int listen_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::string request_;
  bool done_ = false;
  int released_ = 0;
  int stop_[2] = {-1, -1};
};

// python3's http.server on 127.0.0.1 at a free port, serving `root`.
class HttpServerProcess {
 public:
  explicit HttpServerProcess(const fs::path& root);
  ~HttpServerProcess();
  bool Running() const { return pid_ > 0 && port_ != 0; }
  uint16_t Port() const { return port_; }

 private:
  int pid_ = -1;
  int stdin_ = -1;
  uint16_t port_ = 0;
};

// A loopback port on which nothing listens.
uint16_t UnusedPort();
