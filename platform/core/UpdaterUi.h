// The updater's window and event layer: what its logic needs of a native
// window with a few controls, modal message boxes, a periodic timer, the
// event hook, the clock and the browser. The program uses the GTK backend
// (UpdaterUiGtk.cpp); tests use a scripted one. Nothing of a toolkit shows
// through this interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class Gadget : uint8_t {
  Window,
  StatusPanel,   // framed group box whose caption names the phase
  ProgressBar,   // smooth, value 0..1
  SizeLabel,     // left-aligned text
  SpeedLabel,    // right-aligned text
  MessageLabel,  // centred text
  OkButton,      // push button "OK"
};

enum class UpdaterEventType : uint8_t {
  Timer,          // a tick of the periodic timer
  User,           // a user event; `Id` says which
  CloseWindow,    // the window's close request
  GadgetPressed,  // a button was pressed; `Source` says which
  Terminate,      // the application is asked to terminate
};

struct TUpdaterEvent {
  UpdaterEventType Type = UpdaterEventType::Timer;
  int Id = 0;
  Gadget Source = Gadget::Window;
};

using UpdaterHook = void (*)(const TUpdaterEvent&);

class TUpdaterUi {
 public:
  virtual ~TUpdaterUi() = default;

  // The top-level window: title bar only, not resizable, centred on the
  // desktop, created hidden with the given client size.
  virtual void CreateMainWindow(std::string_view title, int clientWidth, int clientHeight) = 0;
  // A control of the window. The group box is placed in the window's client
  // area, every other control in the group box's inner area; created visible.
  virtual void CreateGadget(Gadget gadget, int x, int y, int width, int height,
                            std::string_view text) = 0;
  virtual void ShowMainWindow() = 0;
  // Gives the window its minimise box and redraws the frame.
  virtual void AddMinimizeBox() = 0;

  virtual void SetGadgetText(Gadget gadget, std::string_view text) = 0;  // "\n" breaks a line
  virtual void ShowGadget(Gadget gadget, bool visible) = 0;
  virtual void EnableGadget(Gadget gadget, bool enabled) = 0;
  virtual void ResizeGadget(Gadget gadget, int x, int y, int width, int height) = 0;
  virtual void SetProgress(double fraction) = 0;  // of the progress bar, 0..1

  // A modal message box, topmost, owned by the window, captioned `title`,
  // with a warning icon when `serious` and an information icon otherwise.
  // A notice has OK; a question has OK and Cancel and gives true on OK.
  // Events (timer ticks included) keep reaching the hook while it is open.
  virtual bool MessageBox(std::string_view title, std::string_view text, bool question,
                          bool serious) = 0;

  // The hook receives every event; there is one.
  virtual void SetEventHook(UpdaterHook hook) = 0;
  virtual void StartTimer(int ticksPerSecond) = 0;  // replaces a running timer
  virtual void StopTimer() = 0;
  virtual bool TimerRunning() const = 0;

  // Dispatches events to the hook until the program ends.
  virtual void WaitForEvents() = 0;
  // Dispatches the events waiting now (repaints, the close request, timer
  // ticks) without waiting for more; called between the short waits of a
  // request. False once the program is ending.
  virtual bool PumpEvents() = 0;
  // Ends the program with exit code 0.
  virtual void EndProgram() = 0;
  // Opens the page in the user's browser; false when that failed.
  virtual bool OpenUrl(std::string_view url) = 0;

  // The millisecond clock (steady).
  virtual int64_t Milliseconds();

  // A file or folder name as the user is shown it: the file system's bytes
  // through the toolkit's file-name display conversion (valid UTF-8 as it
  // is, any other byte as U+FFFD here), so a name that is not UTF-8 never
  // reaches a label raw.
  virtual std::string DisplayFileName(std::string_view name);
};
