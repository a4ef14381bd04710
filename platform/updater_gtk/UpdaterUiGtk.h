// The updater's window layer over GTK 3: a fixed-size top-level window with
// a frame (the group box), a progress bar, three labels and a push button;
// GTK message dialogs as the modal message boxes; a GLib timeout as the
// periodic timer. Timer ticks also reach the hook while a message box runs
// its own loop, as on the original platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/UpdaterUi.h"

class TUpdaterUiGtk final : public TUpdaterUi {
 public:
  // False when no display can be opened.
  static bool Init();

  TUpdaterUiGtk();
  ~TUpdaterUiGtk() override;

  void CreateMainWindow(std::string_view title, int clientWidth, int clientHeight) override;
  void CreateGadget(Gadget gadget, int x, int y, int width, int height,
                    std::string_view text) override;
  void ShowMainWindow() override;
  void AddMinimizeBox() override;
  void SetGadgetText(Gadget gadget, std::string_view text) override;
  void ShowGadget(Gadget gadget, bool visible) override;
  void EnableGadget(Gadget gadget, bool enabled) override;
  void ResizeGadget(Gadget gadget, int x, int y, int width, int height) override;
  void SetProgress(double fraction) override;
  bool MessageBox(std::string_view title, std::string_view text, bool question,
                  bool serious) override;
  void SetEventHook(UpdaterHook hook) override;
  void StartTimer(int ticksPerSecond) override;
  void StopTimer() override;
  bool TimerRunning() const override { return timer_ != 0; }
  void WaitForEvents() override;
  bool PumpEvents() override;
  void EndProgram() override;
  bool OpenUrl(std::string_view url) override;
  std::string DisplayFileName(std::string_view name) override;

  // For tests: the native widget of a gadget (a GtkWidget*), and whether
  // EndProgram leaves the process running (it then only quits the loop).
  void* NativeWidget(Gadget gadget) const;
  void SetEndQuitsLoopOnly(bool value) { endQuitsLoopOnly_ = value; }

 private:
  struct Impl;
  Impl* impl_;
  unsigned timer_ = 0;
  bool endQuitsLoopOnly_ = false;
  bool ended_ = false;
};
