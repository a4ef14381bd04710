// The window and event layer: one native window with a drawing canvas, an
// event hook on the main thread, periodic timers, user events, file drops,
// the system mouse cursor and a simple native notice.
//
// Everything runs on the main thread. Events reach the one installed hook
// only while the program pumps them (PumpEvents, WaitEvent, RunEventLoop).
// A pump delivers, in this order: the window's input and window events, the
// due timer ticks (at most one per timer, however late the pump is: missed
// ticks are dropped, never queued), then a requested repaint (at most one per
// canvas). A hook may call PumpEvents itself, for example from inside a
// native modal dialog, so that ticks and repaints keep arriving; while the
// main window is disabled its input (keys, characters, mouse, drops, close
// requests) is swallowed.
//
// While the layer runs, SIGTERM, SIGINT and SIGHUP do not end the process
// by themselves: the signal handler only notes the signal, and the next pump
// (also one from inside a native modal dialog) delivers EVENT_ENDSIGNAL to
// the hook before anything else; without a hook the process ends there by
// the signal itself (EndProgramBySignal). A wait for events wakes for it
// within a few tens of milliseconds.
//
// Headless mode (tests, CI) needs no display: the window is an off-screen
// surface drawn by the software renderer, it always counts as the foreground
// window (see SetHeadlessForeground) and PostEvent stands in for the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class VideoMode {
  Desktop,   // a real window on the user's display
  Headless,  // an off-screen window and the software renderer
};

// Starts the window and event layer. False (with the reason in `error`) when
// no display can be opened. Calling it again while it runs changes nothing.
bool InitVideo(VideoMode mode = VideoMode::Desktop, std::string* error = nullptr);
// Closes every window, canvas and timer and stops the layer (tests start it
// again with InitVideo). The installed hook is removed.
void ShutdownVideo();
bool IsHeadless();

// --- Event records ----------------------------------------------------------

enum : int {
  EVENT_NONE = 0,
  EVENT_TIMERTICK,    // Source: the TTimer
  EVENT_REPAINT,      // Source: the TCanvas to redraw
  EVENT_KEYDOWN,      // Data: key code (KEY_...); repeats while held arrive as more key-downs
  EVENT_KEYUP,        // Data: key code
  EVENT_KEYCHAR,      // Data: one 16-bit character code (8 backspace, 9 tab, 13 enter, 27 escape)
  EVENT_MOUSEMOVE,    // X, Y: canvas pixels
  EVENT_MOUSEDOWN,    // Data: MOUSE_LEFT, MOUSE_RIGHT or MOUSE_MIDDLE; X, Y
  EVENT_MOUSEUP,      // Data: button; X, Y
  EVENT_MOUSEWHEEL,   // Data: wheel steps, one per notch, positive away from the user
  EVENT_MOUSELEAVE,   // the mouse left the canvas
  EVENT_MOUSEENTER,   // the mouse entered the canvas
  EVENT_WINDOWCLOSE,  // Source: the TWindow whose close box or close command was used
  EVENT_WINDOWDROP,   // Source: the TWindow; Extra: the dropped file's path (UTF-8)
  EVENT_WINDOWACTIVATE,    // Source: the TWindow; it became the foreground window
  EVENT_WINDOWDEACTIVATE,  // Source: the TWindow; it lost the foreground
  EVENT_USER,              // Id: the program's own number (CreateUserEvent)
  EVENT_ENDSIGNAL,         // Data: SIGTERM, SIGINT or SIGHUP: the system asks the process to end
};

enum : uint32_t {
  MODIFIER_SHIFT = 1,
  MODIFIER_CONTROL = 2,
  MODIFIER_ALT = 4,
};

enum : int {
  MOUSE_LEFT = 1,
  MOUSE_RIGHT = 2,
  MOUSE_MIDDLE = 3,
};

// Key codes of the program (the numbering of the Windows virtual keys).
enum : int {
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_PAUSE = 19,
  KEY_CAPSLOCK = 20,
  KEY_ESCAPE = 27,
  KEY_SPACE = 32,
  KEY_PAGEUP = 33,
  KEY_PAGEDOWN = 34,
  KEY_END = 35,
  KEY_HOME = 36,
  KEY_LEFT = 37,
  KEY_UP = 38,
  KEY_RIGHT = 39,
  KEY_DOWN = 40,
  KEY_INSERT = 45,
  KEY_DELETE = 46,
  KEY_0 = 48,     // KEY_0 + n for the digits of the main keyboard
  KEY_A = 65,     // KEY_A + n for the letters A to Z
  KEY_NUM0 = 96,  // KEY_NUM0 + n for the keypad digits
  KEY_NUMMULTIPLY = 106,
  KEY_NUMADD = 107,
  KEY_NUMSUBTRACT = 109,
  KEY_NUMDECIMAL = 110,
  KEY_NUMDIVIDE = 111,
  KEY_F1 = 112,  // KEY_F1 + n for F1 to F12
  KEY_NUMLOCK = 144,
  KEY_SCROLLLOCK = 145,
  KEY_LSHIFT = 160,
  KEY_RSHIFT = 161,
  KEY_LCONTROL = 162,
  KEY_RCONTROL = 163,
  KEY_LALT = 164,
  KEY_RALT = 165,
  KEY_OEMPLUS = 187,   // the main keyboard's "+" key ("=" and "+" on a US layout)
  KEY_OEMMINUS = 189,  // the main keyboard's "-" key
};

struct TWindow;
struct TCanvas;
struct TTimer;

struct TGuiEvent {
  int Kind = EVENT_NONE;
  int Id = 0;              // user events: the program's number
  void* Source = nullptr;  // TWindow*, TCanvas* or TTimer*; null for user events
  int32_t Data = 0;        // key code, character code, mouse button or wheel steps
  uint32_t Modifiers = 0;  // MODIFIER_... held when the event happened
  int32_t X = 0, Y = 0;    // canvas pixels for mouse events
  std::string Extra;       // a dropped file's path
};

// The one event hook. Installing a hook replaces the previous one; an empty
// function removes it.
using EventHook = std::function<void(const TGuiEvent&)>;
void SetEventHook(EventHook hook);

// A user event record: kind EVENT_USER, the given id, every other field empty.
TGuiEvent CreateUserEvent(int id);
// Runs the hook with the event at once, inside this call (nothing is queued).
void EmitEvent(const TGuiEvent& event);

// --- Windows and canvases ---------------------------------------------------

enum : uint32_t {
  WINDOW_TITLEBAR = 1,
  WINDOW_RESIZABLE = 2,
  WINDOW_HIDDEN = 4,         // created hidden; ShowWindow shows it
  WINDOW_ACCEPTFILES = 8,    // files dropped on it arrive as EVENT_WINDOWDROP
  WINDOW_CLIENTCOORDS = 16,  // the size given is the client area's (always so here)
  WINDOW_CENTER = 32,        // centred on the desktop; the position given is ignored
};

// One window of the program. Null (with the reason in `error`) when the
// layer is not started or the system refuses the window.
TWindow* CreateWindow(std::string_view title, int x, int y, int width, int height, uint32_t style,
                      std::string* error = nullptr);
// A drawing canvas inside the window; the drawing layer renders into it.
TCanvas* CreateCanvas(TWindow* window, int x, int y, int width, int height);
TWindow* CanvasWindow(TCanvas* canvas);

void ShowWindow(TWindow* window);
bool WindowVisible(TWindow* window);
void SetWindowTitle(TWindow* window, std::string_view title);
std::string WindowTitle(TWindow* window);
void WindowClientSize(TWindow* window, int& width, int& height);
bool WindowResizable(TWindow* window);
bool WindowAcceptsFiles(TWindow* window);
void MinimizeWindow(TWindow* window);
// Adds the minimise box to the window's frame. The window managers here give
// every top-level window one, so this only records the request.
void AddMinimizeBox(TWindow* window);

// A disabled window gets no input: its keys, characters, mouse events, drops
// and close requests are dropped. Timer ticks and repaints go on.
void EnableWindow(TWindow* window, bool enabled);
bool WindowEnabled(TWindow* window);

// The window of this program that has the keyboard focus, or null.
TWindow* ActiveWindow();
// Whether the window is the foreground window of the desktop.
bool WindowIsForeground(TWindow* window);
// Brings the window to the foreground and gives it the keyboard focus.
void ActivateWindow(TWindow* window);
// Gives the canvas the keyboard focus within its window. It does not take the
// foreground from another program: when the window is in the background this
// does nothing.
void SetKeyboardFocus(TCanvas* canvas);

// Headless mode: whether the off-screen window counts as the foreground
// window (true after InitVideo). Changing it emits no event.
void SetHeadlessForeground(bool foreground);

// --- Mouse --------------------------------------------------------------------

// Hides or shows the system mouse cursor while it is over the program's windows.
void HideSystemMouse();
void ShowSystemMouse();
bool SystemMouseHidden();
// Moves the mouse to a canvas position.
void MoveMouse(TCanvas* canvas, int x, int y);

// --- Input state from the window system ------------------------------------------
//
// While a native dialog has the pointer and the keyboard, the program's
// window sees none of the presses and releases, so what it last heard can
// be wrong afterwards. These ask the window system itself.

// The mouse buttons held now: bit (1 << (MOUSE_LEFT - 1)) and so on. A
// button that the window layer still takes for held although it is up (its
// release went to the dialog) is set right, so that the next click on the
// window arrives as a press and a release; and until the next motion is
// reported, a press or release is placed where the pointer really is (with
// a motion to that place before it).
uint32_t HeldMouseButtons();
// Whether the key with this code (KEY_...) is held now.
bool KeyHeld(int code);
// The pointer's position on the canvas, when it is over it; false when it
// is elsewhere (and always in headless mode, where only posted events move it).
bool PointerOnCanvas(TCanvas* canvas, int& x, int& y);

// --- Timers, repaints and the loop -------------------------------------------

// A timer that delivers EVENT_TIMERTICK `hertz` times per second, from the
// next pump on. A tick that is not taken before the next one is due merges
// with it: at most one tick per timer is ever pending.
TTimer* CreateTimer(double hertz);
void StopTimer(TTimer* timer);  // no further ticks; the timer is released

// Asks for one EVENT_REPAINT of the canvas; requests made before it is
// delivered merge into that one.
void RedrawCanvas(TCanvas* canvas);

// Queues an event as if the user had caused it (tests, and the headless
// mode). Input events of a disabled window are dropped when delivered.
void PostEvent(TGuiEvent event);

// One pass over what is due, without waiting: the pending window events, the
// due ticks and the requested repaints. Returns the number of events
// delivered to the hook. Safe to call from inside the hook.
int PumpEvents();
// Like PumpEvents, but first waits up to `timeoutMs` milliseconds (-1: without
// limit) until something is due.
int WaitEvent(int timeoutMs);
// Pumps and waits for as long as the window layer runs.
void RunEventLoop();

// Ends the process with the exit code after closing the layer.
[[noreturn]] void EndProgram(int code);
// Ends the process by the signal after the same clean-up as EndProgram: the
// signal's default action is restored and the signal raised again, so that
// the parent sees that the signal ended it (and a shell reports 128 + its
// number).
[[noreturn]] void EndProgramBySignal(int signo);

// --- Notices ------------------------------------------------------------------

// A native modal notice with an OK button, used before the drawn interface
// exists (start-up failures). Without a display it only writes the text to
// standard error. The text always goes to standard error as well.
void ShowNotice(std::string_view title, std::string_view text);
