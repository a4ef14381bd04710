#include "platform/gui/Window.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/core/Text.h"
#include "platform/gui/SdlVideo.h"

struct TWindow {
  SDL_Window* Native = nullptr;
  uint32_t Style = 0;
  bool Enabled = true;
  bool Visible = false;
  bool MinimizeBox = false;
  std::vector<TCanvas*> Canvases;
};

struct TCanvas {
  TWindow* Window = nullptr;
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool RepaintPending = false;
};

struct TTimer {
  uint64_t PeriodTicks = 0;  // in performance-counter units
  uint64_t NextDue = 0;
  bool Stopped = false;
};

namespace {

struct TVideoState {
  // Buttons whose press the system layer will not report: it still takes
  // them for held. Their next release arrives as a press and a release.
  uint32_t StaleButtons = 0;
  // The system layer's pointer position may be an old one (the pointer moved
  // over a dialog and came back without a motion being reported): button
  // events then take the display's own position, until a motion arrives.
  bool PointerStale = false;
  bool Started = false;
  VideoMode Mode = VideoMode::Desktop;
  bool HeadlessForeground = true;
  bool MouseHidden = false;
  EventHook Hook;
  std::vector<std::unique_ptr<TWindow>> Windows;
  std::vector<std::unique_ptr<TCanvas>> Canvases;
  std::vector<std::unique_ptr<TTimer>> Timers;
  std::deque<TGuiEvent> Posted;
};

TVideoState& State() {
  static TVideoState state;
  return state;
}

// Never reset, so that the drawing layer's last look at it stays comparable.
uint64_t PictureLosses = 0;

void CanvasPictureLost() {
  ++PictureLosses;
}

uint64_t Now() {
  return SDL_GetPerformanceCounter();
}

// --- The signals that end the program ------------------------------------------
//
// The handler writes the signal's number into a pipe and does nothing else;
// the pumps read it from there.

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_signalPipe[2] = {-1, -1};
struct sigaction g_previousActions[std::size(kEndSignals)];
bool g_signalsInstalled = false;
int g_pendingSignal = 0;  // read from the pipe, not yet delivered

extern "C" void NoteEndSignal(int signo) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (write(g_signalPipe[1], &byte, 1) < 0) {
    // The pipe is full: a signal is waiting already.
  }
  errno = saved;
}

void InstallEndSignals() {
  if (g_signalsInstalled) return;
  if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_signalPipe[0] = g_signalPipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kEndSignals); ++i)
    sigaction(kEndSignals[i], &action, &g_previousActions[i]);
  g_signalsInstalled = true;
}

void RestoreEndSignals() {
  if (!g_signalsInstalled) return;
  for (size_t i = 0; i < std::size(kEndSignals); ++i)
    sigaction(kEndSignals[i], &g_previousActions[i], nullptr);
  g_signalsInstalled = false;
  unsigned char byte = 0;
  while (read(g_signalPipe[0], &byte, 1) == 1) {
  }
  g_pendingSignal = 0;
}

// The signal that arrived and is not yet delivered, or 0.
int PendingEndSignal() {
  if (g_pendingSignal == 0 && g_signalPipe[0] >= 0) {
    unsigned char byte = 0;
    if (read(g_signalPipe[0], &byte, 1) == 1) g_pendingSignal = byte;
  }
  return g_pendingSignal;
}

TWindow* WindowFromId(Uint32 id) {
  for (auto& w : State().Windows)
    if (SDL_GetWindowID(w->Native) == id) return w.get();
  return nullptr;
}

TCanvas* CanvasAt(TWindow* window, int x, int y) {
  if (!window) return nullptr;
  for (TCanvas* c : window->Canvases)
    if (x >= c->X && y >= c->Y && x < c->X + c->Width && y < c->Y + c->Height) return c;
  return window->Canvases.empty() ? nullptr : window->Canvases.front();
}

TCanvas* FirstCanvas(TWindow* window) {
  return window && !window->Canvases.empty() ? window->Canvases.front() : nullptr;
}

uint32_t CurrentModifiers() {
  const SDL_Keymod m = SDL_GetModState();
  uint32_t r = 0;
  if (m & KMOD_SHIFT) r |= MODIFIER_SHIFT;
  if (m & KMOD_CTRL) r |= MODIFIER_CONTROL;
  if (m & KMOD_ALT) r |= MODIFIER_ALT;
  return r;
}

// Input reaches only an enabled window; timer, repaint and user events always pass.
bool IsInput(int kind) {
  switch (kind) {
    case EVENT_KEYDOWN:
    case EVENT_KEYUP:
    case EVENT_KEYCHAR:
    case EVENT_MOUSEMOVE:
    case EVENT_MOUSEDOWN:
    case EVENT_MOUSEUP:
    case EVENT_MOUSEWHEEL:
    case EVENT_MOUSELEAVE:
    case EVENT_MOUSEENTER:
    case EVENT_WINDOWCLOSE:
    case EVENT_WINDOWDROP:
      return true;
    default:
      return false;
  }
}

TWindow* EventWindow(const TGuiEvent& e) {
  for (auto& w : State().Windows) {
    if (e.Source == w.get()) return w.get();
    for (TCanvas* c : w->Canvases)
      if (e.Source == c) return w.get();
  }
  return nullptr;
}

// Delivers one event to the hook unless it is input for a disabled window.
int Deliver(const TGuiEvent& e) {
  if (IsInput(e.Kind)) {
    TWindow* w = EventWindow(e);
    if (w && !w->Enabled) return 0;
  }
  // A copy of the hook, so that the hook may replace itself while it runs.
  EventHook hook = State().Hook;
  if (hook) hook(e);
  return 1;
}

TGuiEvent MakeEvent(int kind, void* source) {
  TGuiEvent e;
  e.Kind = kind;
  e.Source = source;
  e.Modifiers = CurrentModifiers();
  return e;
}

void AppendCharEvents(std::vector<TGuiEvent>& out, TCanvas* canvas, std::u16string_view text) {
  for (char16_t unit : text) {
    TGuiEvent e = MakeEvent(EVENT_KEYCHAR, canvas);
    e.Data = unit;
    out.push_back(std::move(e));
  }
}

// A window event: close requests, the pointer entering or leaving, focus,
// and the changes after which the window system may have dropped the picture.
void TranslateWindowEvent(const SDL_WindowEvent& ev, std::vector<TGuiEvent>& out) {
  TWindow* w = WindowFromId(ev.windowID);
  if (!w) return;
  switch (ev.event) {
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(MakeEvent(EVENT_WINDOWCLOSE, w));
      break;
    case SDL_WINDOWEVENT_ENTER:
      if (TCanvas* c = FirstCanvas(w)) out.push_back(MakeEvent(EVENT_MOUSEENTER, c));
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (TCanvas* c = FirstCanvas(w)) out.push_back(MakeEvent(EVENT_MOUSELEAVE, c));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      CanvasPictureLost();
      out.push_back(MakeEvent(EVENT_WINDOWACTIVATE, w));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      CanvasPictureLost();
      out.push_back(MakeEvent(EVENT_WINDOWDEACTIVATE, w));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      CanvasPictureLost();
      for (TCanvas* c : w->Canvases) c->RepaintPending = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      // The window system may have dropped the picture (an expose follows).
      CanvasPictureLost();
      break;
    default:
      break;
  }
}

void TranslateKey(const SDL_KeyboardEvent& ev, std::vector<TGuiEvent>& out) {
  TWindow* w = WindowFromId(ev.windowID);
  TCanvas* c = FirstCanvas(w);
  const int code = KeyCodeFromSdl(ev.keysym.sym);
  if (!c || code == 0) return;
  const bool down = ev.type == SDL_KEYDOWN;
  TGuiEvent e = MakeEvent(down ? EVENT_KEYDOWN : EVENT_KEYUP, c);
  e.Data = code;
  out.push_back(std::move(e));
  // The control characters of these keys arrive as typed characters too;
  // text input reports only printable ones.
  if (down &&
      (code == KEY_BACKSPACE || code == KEY_TAB || code == KEY_ENTER || code == KEY_ESCAPE)) {
    const char16_t ch = static_cast<char16_t>(code);
    AppendCharEvents(out, c, std::u16string_view(&ch, 1));
  }
}

void TranslateMouseMotion(const SDL_MouseMotionEvent& ev, std::vector<TGuiEvent>& out) {
  if (ev.which == SDL_TOUCH_MOUSEID) return;
  State().PointerStale = false;
  TWindow* w = WindowFromId(ev.windowID);
  TCanvas* c = CanvasAt(w, ev.x, ev.y);
  if (!c) return;
  TGuiEvent e = MakeEvent(EVENT_MOUSEMOVE, c);
  e.X = ev.x - c->X;
  e.Y = ev.y - c->Y;
  out.push_back(std::move(e));
}

// The layer's number of an SDL mouse button; 0 for the buttons it does not report.
int MouseButtonFromSdl(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
      return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE:
      return MOUSE_MIDDLE;
    default:
      return 0;
  }
}

void TranslateMouseButton(const SDL_MouseButtonEvent& ev, std::vector<TGuiEvent>& out) {
  const int button = MouseButtonFromSdl(ev.button);
  TWindow* w = WindowFromId(ev.windowID);
  int bx = ev.x, by = ev.y;
  if (State().PointerStale && w) {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(w->Native, &wx, &wy);
    bx = gx - wx;
    by = gy - wy;
  }
  TCanvas* c = CanvasAt(w, bx, by);
  if (!c || button == 0) return;
  if (bx != ev.x || by != ev.y) {
    // Where the pointer really is, before the press or release there.
    TGuiEvent move = MakeEvent(EVENT_MOUSEMOVE, c);
    move.X = bx - c->X;
    move.Y = by - c->Y;
    out.push_back(std::move(move));
  }
  const uint32_t bit = 1u << (button - 1);
  const bool stale = (State().StaleButtons & bit) != 0;
  State().StaleButtons &= ~bit;
  TGuiEvent e = MakeEvent(ev.type == SDL_MOUSEBUTTONDOWN ? EVENT_MOUSEDOWN : EVENT_MOUSEUP, c);
  e.Data = button;
  e.X = bx - c->X;
  e.Y = by - c->Y;
  if (stale && ev.type == SDL_MOUSEBUTTONUP) {
    // The press of this click was not reported (see HeldMouseButtons).
    TGuiEvent down = e;
    down.Kind = EVENT_MOUSEDOWN;
    out.push_back(std::move(down));
  }
  out.push_back(std::move(e));
}

void TranslateMouseWheel(const SDL_MouseWheelEvent& ev, std::vector<TGuiEvent>& out) {
  TWindow* w = WindowFromId(ev.windowID);
  TCanvas* c = FirstCanvas(w);
  int steps = ev.y;
  if (ev.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
  if (!c || steps == 0) return;
  TGuiEvent e = MakeEvent(EVENT_MOUSEWHEEL, c);
  e.Data = steps;
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  e.X = mx - c->X;
  e.Y = my - c->Y;
  out.push_back(std::move(e));
}

// A file dropped on a window that accepts files; SDL's copy of the name is
// freed here in every case.
void TranslateDrop(const SDL_DropEvent& ev, std::vector<TGuiEvent>& out) {
  TWindow* w = WindowFromId(ev.windowID);
  if (!w && State().Windows.size() == 1) w = State().Windows.front().get();
  if (w && (w->Style & WINDOW_ACCEPTFILES) && ev.file) {
    TGuiEvent e = MakeEvent(EVENT_WINDOWDROP, w);
    e.Extra = ev.file;
    out.push_back(std::move(e));
  }
  if (ev.file) SDL_free(ev.file);
}

// Turns one SDL event into the layer's events (none, one or several).
void Translate(const SDL_Event& ev, std::vector<TGuiEvent>& out) {
  switch (ev.type) {
    case SDL_QUIT:
      // The desktop session asks the program to end: a close request of every window.
      for (auto& w : State().Windows) out.push_back(MakeEvent(EVENT_WINDOWCLOSE, w.get()));
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(ev.window, out);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(ev.key, out);
      break;
    case SDL_TEXTINPUT:
      if (TCanvas* c = FirstCanvas(WindowFromId(ev.text.windowID)))
        AppendCharEvents(out, c, Utf8ToU16(ev.text.text));
      break;
    case SDL_MOUSEMOTION:
      TranslateMouseMotion(ev.motion, out);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouseButton(ev.button, out);
      break;
    case SDL_MOUSEWHEEL:
      TranslateMouseWheel(ev.wheel, out);
      break;
    case SDL_DROPFILE:
      TranslateDrop(ev.drop, out);
      break;
    default:
      break;
  }
}

int DeliverWindowEvents() {
  int delivered = 0;
  std::vector<TGuiEvent> batch;
  // Events posted by tests first, then the system's, each delivered before
  // the next is read so that the hook sees them in order.
  while (!State().Posted.empty()) {
    TGuiEvent e = std::move(State().Posted.front());
    State().Posted.pop_front();
    delivered += Deliver(e);
  }
  SDL_Event ev;
  while (State().Started && SDL_PollEvent(&ev)) {
    batch.clear();
    Translate(ev, batch);
    for (const TGuiEvent& e : batch) delivered += Deliver(e);
  }
  return delivered;
}

int DeliverTimerTicks() {
  int delivered = 0;
  const uint64_t now = Now();
  // Index loop: the hook may create or stop timers.
  for (size_t i = 0; i < State().Timers.size(); ++i) {
    TTimer* t = State().Timers[i].get();
    if (t->Stopped || now < t->NextDue) continue;
    // One tick for however many periods have passed; the next is due on the
    // timer's own cadence.
    while (t->NextDue <= now) t->NextDue += t->PeriodTicks;
    delivered += Deliver(MakeEvent(EVENT_TIMERTICK, t));
  }
  auto& timers = State().Timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [](const std::unique_ptr<TTimer>& t) { return t->Stopped; }),
               timers.end());
  return delivered;
}

int DeliverRepaints() {
  int delivered = 0;
  for (size_t i = 0; i < State().Canvases.size(); ++i) {
    TCanvas* c = State().Canvases[i].get();
    if (!c->RepaintPending) continue;
    c->RepaintPending = false;
    delivered += Deliver(MakeEvent(EVENT_REPAINT, c));
  }
  return delivered;
}

// Milliseconds until the next timer tick is due (-1: no timer).
int MillisecondsToNextTick() {
  const uint64_t now = Now();
  const uint64_t freq = SDL_GetPerformanceFrequency();
  int64_t best = -1;
  for (auto& t : State().Timers) {
    if (t->Stopped) continue;
    const uint64_t wait = t->NextDue > now ? t->NextDue - now : 0;
    const int64_t ms = static_cast<int64_t>((wait * 1000 + freq - 1) / freq);
    if (best < 0 || ms < best) best = ms;
  }
  return static_cast<int>(best);
}

bool SomethingPending() {
  if (!State().Posted.empty()) return true;
  for (auto& c : State().Canvases)
    if (c->RepaintPending) return true;
  return MillisecondsToNextTick() == 0;
}

}  // namespace

// --- Start and stop ----------------------------------------------------------

bool InitVideo(VideoMode mode, std::string* error) {
  TVideoState& s = State();
  if (s.Started) return true;
  if (mode == VideoMode::Headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The off-screen window's surface stays in memory: no GL context behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // Keep the desktop compositor running and the screensaver allowed.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The layer's own handlers: SDL's would turn the signals into a close
  // request of the window, which the program may answer with a question.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    if (error) *error = std::string("cannot open the display: ") + SDL_GetError();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return false;
  }
  if (mode == VideoMode::Desktop) {
    // Without a display SDL falls back to drivers that draw nowhere: the
    // program would run invisibly and never end. Refuse them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy") {
      if (error)
        *error =
            "cannot open the display (no X11 or Wayland display found; set DISPLAY or "
            "WAYLAND_DISPLAY).";
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
      return false;
    }
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_StartTextInput();
  InstallEndSignals();
  s.Started = true;
  s.Mode = mode;
  s.HeadlessForeground = true;
  return true;
}

void ShutdownVideo() {
  TVideoState& s = State();
  if (!s.Started) return;
  s.Hook = nullptr;
  s.Posted.clear();
  s.Timers.clear();
  s.Canvases.clear();
  for (auto& w : s.Windows) SDL_DestroyWindow(w->Native);
  s.Windows.clear();
  if (s.MouseHidden) SDL_ShowCursor(SDL_ENABLE);
  s.MouseHidden = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  RestoreEndSignals();
  s.Started = false;
}

bool IsHeadless() {
  return State().Started && State().Mode == VideoMode::Headless;
}

// --- Hook and user events -------------------------------------------------------

void SetEventHook(EventHook hook) {
  State().Hook = std::move(hook);
}

TGuiEvent CreateUserEvent(int id) {
  TGuiEvent e;
  e.Kind = EVENT_USER;
  e.Id = id;
  return e;
}

void EmitEvent(const TGuiEvent& event) {
  Deliver(event);
}

// --- Windows ---------------------------------------------------------------------

TWindow* CreateWindow(std::string_view title, int x, int y, int width, int height, uint32_t style,
                      std::string* error) {
  TVideoState& s = State();
  if (!s.Started) {
    if (error) *error = "The window layer is not started.";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
  if (!(style & WINDOW_TITLEBAR)) flags |= SDL_WINDOW_BORDERLESS;
  if (style & WINDOW_CENTER) x = y = SDL_WINDOWPOS_CENTERED;
  const std::string t(title);
  SDL_Window* native = SDL_CreateWindow(t.c_str(), x, y, width, height, flags);
  if (!native) {
    if (error) *error = std::string("The window cannot be created: ") + SDL_GetError();
    return nullptr;
  }
  auto w = std::make_unique<TWindow>();
  w->Native = native;
  w->Style = style;
  TWindow* result = w.get();
  s.Windows.push_back(std::move(w));
  if (!(style & WINDOW_HIDDEN)) ShowWindow(result);
  return result;
}

TCanvas* CreateCanvas(TWindow* window, int x, int y, int width, int height) {
  if (!window) return nullptr;
  auto c = std::make_unique<TCanvas>();
  c->Window = window;
  c->X = x, c->Y = y, c->Width = width, c->Height = height;
  TCanvas* result = c.get();
  window->Canvases.push_back(result);
  State().Canvases.push_back(std::move(c));
  return result;
}

TWindow* CanvasWindow(TCanvas* canvas) {
  return canvas ? canvas->Window : nullptr;
}

SDL_Window* NativeWindow(TWindow* window) {
  return window ? window->Native : nullptr;
}

void CanvasRect(TCanvas* canvas, int& x, int& y, int& width, int& height) {
  x = canvas->X, y = canvas->Y, width = canvas->Width, height = canvas->Height;
}

uint64_t CanvasPictureLosses() {
  return PictureLosses;
}

void ShowWindow(TWindow* window) {
  if (!window) return;
  SDL_ShowWindow(window->Native);
  window->Visible = true;
  CanvasPictureLost();
  for (TCanvas* c : window->Canvases) c->RepaintPending = true;
}

bool WindowVisible(TWindow* window) {
  return window && window->Visible;
}

void SetWindowTitle(TWindow* window, std::string_view title) {
  if (!window) return;
  const std::string t(title);
  SDL_SetWindowTitle(window->Native, t.c_str());
}

std::string WindowTitle(TWindow* window) {
  return window ? std::string(SDL_GetWindowTitle(window->Native)) : std::string();
}

void WindowClientSize(TWindow* window, int& width, int& height) {
  width = height = 0;
  if (window) SDL_GetWindowSize(window->Native, &width, &height);
}

bool WindowResizable(TWindow* window) {
  return window && (SDL_GetWindowFlags(window->Native) & SDL_WINDOW_RESIZABLE);
}

bool WindowAcceptsFiles(TWindow* window) {
  return window && (window->Style & WINDOW_ACCEPTFILES);
}

void MinimizeWindow(TWindow* window) {
  if (window) SDL_MinimizeWindow(window->Native);
}

void AddMinimizeBox(TWindow* window) {
  if (window) window->MinimizeBox = true;
}

void EnableWindow(TWindow* window, bool enabled) {
  if (window) window->Enabled = enabled;
}

bool WindowEnabled(TWindow* window) {
  return window && window->Enabled;
}

TWindow* ActiveWindow() {
  TVideoState& s = State();
  if (s.Mode == VideoMode::Headless) {
    for (auto& w : s.Windows)
      if (w->Visible && s.HeadlessForeground) return w.get();
    return nullptr;
  }
  return WindowFromId(SDL_GetKeyboardFocus() ? SDL_GetWindowID(SDL_GetKeyboardFocus()) : 0);
}

bool WindowIsForeground(TWindow* window) {
  if (!window) return false;
  if (State().Mode == VideoMode::Headless) return window->Visible && State().HeadlessForeground;
  return (SDL_GetWindowFlags(window->Native) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void ActivateWindow(TWindow* window) {
  if (!window) return;
  if (State().Mode == VideoMode::Headless) {
    State().HeadlessForeground = true;
    return;
  }
  SDL_RestoreWindow(window->Native);
  SDL_RaiseWindow(window->Native);
}

void SetKeyboardFocus(TCanvas* canvas) {
  // The canvas is the window's only input target: the window's keyboard
  // focus is the canvas's, and nothing needs to move.
  (void)canvas;
}

void SetHeadlessForeground(bool foreground) {
  if (State().HeadlessForeground != foreground) CanvasPictureLost();
  State().HeadlessForeground = foreground;
}

// --- Mouse ---------------------------------------------------------------------

void HideSystemMouse() {
  if (!State().Started) return;
  SDL_ShowCursor(SDL_DISABLE);
  State().MouseHidden = true;
}

void ShowSystemMouse() {
  if (!State().Started) return;
  SDL_ShowCursor(SDL_ENABLE);
  State().MouseHidden = false;
}

bool SystemMouseHidden() {
  return State().MouseHidden;
}

void MoveMouse(TCanvas* canvas, int x, int y) {
  if (!canvas) return;
  SDL_WarpMouseInWindow(canvas->Window->Native, canvas->X + x, canvas->Y + y);
}

// --- Input state from the window system ------------------------------------------

namespace {

uint32_t ButtonBits(Uint32 sdlButtons) {
  uint32_t bits = 0;
  if (sdlButtons & SDL_BUTTON_LMASK) bits |= 1u << (MOUSE_LEFT - 1);
  if (sdlButtons & SDL_BUTTON_RMASK) bits |= 1u << (MOUSE_RIGHT - 1);
  if (sdlButtons & SDL_BUTTON_MMASK) bits |= 1u << (MOUSE_MIDDLE - 1);
  return bits;
}

}  // namespace

uint32_t HeldMouseButtons() {
  if (!State().Started) return 0;
  SDL_PumpEvents();
  int x = 0, y = 0;
  const uint32_t heard = ButtonBits(SDL_GetMouseState(&x, &y));
  // The display's own state of the buttons, not the one SDL has heard of.
  const uint32_t held = ButtonBits(SDL_GetGlobalMouseState(&x, &y));
  State().StaleButtons = heard & ~held;
  State().PointerStale = State().Mode == VideoMode::Desktop;
  return held;
}

bool KeyHeld(int code) {
  if (!State().Started || code == 0) return false;
  SDL_PumpEvents();
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode)
    if (keys[scancode] &&
        KeyCodeFromSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode))) == code)
      return true;
  return false;
}

bool PointerOnCanvas(TCanvas* canvas, int& x, int& y) {
  if (!canvas || !State().Started || State().Mode == VideoMode::Headless) return false;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(canvas->Window->Native, &wx, &wy);
  const int cx = gx - wx - canvas->X, cy = gy - wy - canvas->Y;
  if (cx < 0 || cy < 0 || cx >= canvas->Width || cy >= canvas->Height) return false;
  x = cx;
  y = cy;
  return true;
}

// --- Timers, repaints and the loop ----------------------------------------------

TTimer* CreateTimer(double hertz) {
  if (!State().Started || hertz <= 0) return nullptr;
  auto t = std::make_unique<TTimer>();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  t->PeriodTicks = std::max<uint64_t>(1, static_cast<uint64_t>(freq / hertz));
  t->NextDue = Now() + t->PeriodTicks;
  TTimer* result = t.get();
  State().Timers.push_back(std::move(t));
  return result;
}

void StopTimer(TTimer* timer) {
  for (auto& t : State().Timers)
    if (t.get() == timer) t->Stopped = true;
}

void RedrawCanvas(TCanvas* canvas) {
  if (canvas) canvas->RepaintPending = true;
}

void PostEvent(TGuiEvent event) {
  State().Posted.push_back(std::move(event));
}

int PumpEvents() {
  if (!State().Started) return 0;
  if (const int signo = PendingEndSignal()) {
    g_pendingSignal = 0;
    TGuiEvent e;
    e.Kind = EVENT_ENDSIGNAL;
    e.Data = signo;
    if (!State().Hook) EndProgramBySignal(signo);
    Deliver(e);
    if (!State().Started) return 1;
  }
  int delivered = DeliverWindowEvents();
  delivered += DeliverTimerTicks();
  delivered += DeliverRepaints();
  return delivered;
}

int WaitEvent(int timeoutMs) {
  if (!State().Started) return 0;
  if (!SomethingPending()) {
    int wait = MillisecondsToNextTick();
    if (timeoutMs >= 0 && (wait < 0 || wait > timeoutMs)) wait = timeoutMs;
    // In short slices, so that a signal that ends the program is seen soon.
    constexpr int kSliceMs = 20;
    while (wait != 0 && PendingEndSignal() == 0) {
      const int slice = wait < 0 || wait > kSliceMs ? kSliceMs : wait;
      if (SDL_WaitEventTimeout(nullptr, slice)) break;
      if (wait > 0) wait -= slice;
    }
  }
  return PumpEvents();
}

void RunEventLoop() {
  while (State().Started) WaitEvent(-1);
}

void EndProgram(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ShutdownVideo();
  SDL_Quit();
  std::exit(code);
}

void EndProgramBySignal(int signo) {
  std::fflush(stdout);
  std::fflush(stderr);
  ShutdownVideo();  // also puts back the actions the layer replaced
  SDL_Quit();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signo, &action, nullptr);
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, signo);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  raise(signo);
  // Only a signal whose default action does not end the process gets here.
  std::_Exit(128 + signo);
}

// --- Notices ---------------------------------------------------------------------

void ShowNotice(std::string_view title, std::string_view text) {
  const std::string t(title), m(text);
  std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
  if (State().Started && State().Mode == VideoMode::Headless) return;
  // Without a started layer the notice still tries the display once; it
  // fails quietly when there is none.
  SDL_Window* parent = nullptr;
  if (State().Started && !State().Windows.empty() && State().Windows.front()->Visible)
    parent = State().Windows.front()->Native;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), parent);
}

// --- Key codes --------------------------------------------------------------------

namespace {

// The keys that map one to one, beside the letter, digit, function and keypad
// digit ranges.
struct TKeyMapping {
  SDL_Keycode Sdl;
  int Code;
};

constexpr TKeyMapping kKeyMappings[] = {
    {SDLK_BACKSPACE, KEY_BACKSPACE},
    {SDLK_TAB, KEY_TAB},
    {SDLK_RETURN, KEY_ENTER},
    {SDLK_KP_ENTER, KEY_ENTER},
    {SDLK_PAUSE, KEY_PAUSE},
    {SDLK_CAPSLOCK, KEY_CAPSLOCK},
    {SDLK_ESCAPE, KEY_ESCAPE},
    {SDLK_SPACE, KEY_SPACE},
    {SDLK_PAGEUP, KEY_PAGEUP},
    {SDLK_PAGEDOWN, KEY_PAGEDOWN},
    {SDLK_END, KEY_END},
    {SDLK_HOME, KEY_HOME},
    {SDLK_LEFT, KEY_LEFT},
    {SDLK_UP, KEY_UP},
    {SDLK_RIGHT, KEY_RIGHT},
    {SDLK_DOWN, KEY_DOWN},
    {SDLK_INSERT, KEY_INSERT},
    {SDLK_DELETE, KEY_DELETE},
    {SDLK_KP_0, KEY_NUM0},
    {SDLK_KP_MULTIPLY, KEY_NUMMULTIPLY},
    {SDLK_KP_PLUS, KEY_NUMADD},
    {SDLK_KP_MINUS, KEY_NUMSUBTRACT},
    {SDLK_KP_PERIOD, KEY_NUMDECIMAL},
    {SDLK_KP_DIVIDE, KEY_NUMDIVIDE},
    {SDLK_NUMLOCKCLEAR, KEY_NUMLOCK},
    {SDLK_SCROLLLOCK, KEY_SCROLLLOCK},
    {SDLK_LSHIFT, KEY_LSHIFT},
    {SDLK_RSHIFT, KEY_RSHIFT},
    {SDLK_LCTRL, KEY_LCONTROL},
    {SDLK_RCTRL, KEY_RCONTROL},
    {SDLK_LALT, KEY_LALT},
    {SDLK_RALT, KEY_RALT},
    // The punctuation keys of a US layout, as the virtual keys number them.
    {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, KEY_OEMPLUS},
    {SDLK_PLUS, KEY_OEMPLUS},  // layouts with a "+" key of its own (German)
    {SDLK_COMMA, 188},
    {SDLK_MINUS, KEY_OEMMINUS},
    {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};

}  // namespace

int KeyCodeFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return KEY_A + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return KEY_0 + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return KEY_F1 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KEY_NUM0 + 1 + (key - SDLK_KP_1);
  for (const TKeyMapping& m : kKeyMappings)
    if (m.Sdl == key) return m.Code;
  return 0;
}
