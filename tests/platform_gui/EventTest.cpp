// The window and event layer in the headless mode: what the hook receives
// for the system's events, the timer and repaint rules, user events, the
// disabled window and nested pumping.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/SdlVideo.h"
#include "platform/gui/Window.h"

namespace {

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(InitVideo(VideoMode::Headless, &error)) << error;
    window_ =
        CreateWindow("Events", 0, 0, 640, 480,
                     WINDOW_TITLEBAR | WINDOW_HIDDEN | WINDOW_ACCEPTFILES | WINDOW_CENTER, &error);
    ASSERT_NE(window_, nullptr) << error;
    canvas_ = CreateCanvas(window_, 0, 0, 640, 480);
    ShowWindow(window_);
    PumpEvents();  // the start-up repaint and window events
    SetEventHook([this](const TGuiEvent& e) { events_.push_back(e); });
    events_.clear();
  }
  void TearDown() override { ShutdownVideo(); }

  // Returns once the clock has passed `time` (a timer's tick is due by then).
  static void WaitUntil(std::chrono::steady_clock::time_point time) {
    while (std::chrono::steady_clock::now() < time) std::this_thread::sleep_until(time);
  }

  Uint32 WindowId() { return SDL_GetWindowID(NativeWindow(window_)); }

  // Events pushed here are only queued; nothing reaches the hook until PumpEvents or WaitEvent
  // runs. The key state follows the type: pressed for a key-down, released for anything else.
  void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.windowID = WindowId();
    ev.key.keysym.sym = key;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&ev);
  }
  void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.windowID = WindowId();
    ev.button.button = button;
    ev.button.x = x, ev.button.y = y;
    SDL_PushEvent(&ev);
  }
  // SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with a terminator, so
  // an over-long string arrives shortened.
  void PushText(const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = WindowId();
    SDL_strlcpy(ev.text.text, utf8, sizeof(ev.text.text));
    SDL_PushEvent(&ev);
  }
  void PushWindowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = WindowId();
    ev.window.event = what;
    SDL_PushEvent(&ev);
  }
  void PushDrop(const char* path) {
    SDL_Event ev{};
    ev.type = SDL_DROPFILE;
    ev.drop.windowID = WindowId();
    // The path is copied with SDL_strdup because a drop event's file is heap memory that its
    // receiver releases with SDL_free.
    ev.drop.file = SDL_strdup(path);
    SDL_PushEvent(&ev);
  }
  // Only the kinds, in arrival order, so one comparison checks both which events came and their
  // order.
  std::vector<int> Kinds() const {
    std::vector<int> k;
    for (const auto& e : events_) k.push_back(e.Kind);
    return k;
  }

  TWindow* window_ = nullptr;
  TCanvas* canvas_ = nullptr;
  // Filled by the hook set in SetUp; tests that install their own hook stop adding to it.
  std::vector<TGuiEvent> events_;
};

// Some system keys share one program code: return and keypad enter, plus and equals. An unknown
// key maps to 0, which later tests rely on to drop the key.
TEST(KeyCodeTest, SystemKeysMapToTheProgramsKeyCodes) {
  const struct {
    SDL_Keycode sdl;
    int code;
  } cases[] = {
      {SDLK_ESCAPE, 27},   {SDLK_RETURN, 13},    {SDLK_KP_ENTER, 13}, {SDLK_TAB, 9},
      {SDLK_BACKSPACE, 8}, {SDLK_F1, 112},       {SDLK_F2, 113},      {SDLK_F3, 114},
      {SDLK_F4, 115},      {SDLK_LEFT, 37},      {SDLK_UP, 38},       {SDLK_RIGHT, 39},
      {SDLK_DOWN, 40},     {SDLK_a, 65},         {SDLK_d, 68},        {SDLK_g, 71},
      {SDLK_p, 80},        {SDLK_s, 83},         {SDLK_w, 87},        {SDLK_z, 90},
      {SDLK_KP_PLUS, 107}, {SDLK_KP_MINUS, 109}, {SDLK_LSHIFT, 160},  {SDLK_RSHIFT, 161},
      {SDLK_LCTRL, 162},   {SDLK_RCTRL, 163},    {SDLK_0, 48},        {SDLK_SPACE, 32},
      {SDLK_PLUS, 187},    {SDLK_EQUALS, 187},   {SDLK_MINUS, 189},   {SDLK_UNKNOWN, 0},
  };
  // The key's name goes into the failure message, so a wrong row can be found without counting the
  // table.
  for (const auto& c : cases) EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.code) << SDL_GetKeyName(c.sdl);
}

// A key that has a control character gives a KEYCHAR right after its KEYDOWN, and F1 gives none.
// The unknown key, mapping to 0, yields no event at all.
TEST_F(EventTest, KeysArriveAsKeyEventsOfTheCanvasWithTheirControlCharacters) {
  PushKey(SDL_KEYDOWN, SDLK_F1);
  PushKey(SDL_KEYUP, SDLK_F1);
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
  PushKey(SDL_KEYDOWN, SDLK_UNKNOWN);  // no code: nothing
  PumpEvents();
  ASSERT_EQ(Kinds(), (std::vector<int>{EVENT_KEYDOWN, EVENT_KEYUP, EVENT_KEYDOWN, EVENT_KEYCHAR}));
  EXPECT_EQ(events_[0].Data, KEY_F1);
  EXPECT_EQ(events_[0].Source, canvas_);
  EXPECT_EQ(events_[1].Data, KEY_F1);
  EXPECT_EQ(events_[2].Data, KEY_BACKSPACE);
  // The KEYCHAR carries backspace's control character, not its key code.
  EXPECT_EQ(events_[3].Data, 8);
}

// Each UTF-8 string is decoded and sent as one KEYCHAR per UTF-16 code unit.
TEST_F(EventTest, TypedTextArrivesAsSixteenBitCharacters) {
  PushText("a\xC3\xA9\xE2\x82\xAC");  // a, e-acute, euro sign
  PushText("\xF0\x9F\x98\x80");       // outside the 16-bit range: a surrogate pair
  PumpEvents();
  std::vector<int32_t> codes;
  for (const auto& e : events_) {
    EXPECT_EQ(e.Kind, EVENT_KEYCHAR);
    codes.push_back(e.Data);
  }
  // The two-, three- and four-byte sequences end as 0xE9, 0x20AC and then two units. The four-byte
  // one splits into the high surrogate 0xD83D followed by the low surrogate 0xDE00.
  EXPECT_EQ(codes, (std::vector<int32_t>{'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
}

TEST_F(EventTest, MouseButtonsAreNumberedLeftRightMiddle) {
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 12, 22);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 12, 22);  // not tracked
  PumpEvents();
  ASSERT_EQ(Kinds(), (std::vector<int>{EVENT_MOUSEDOWN, EVENT_MOUSEDOWN, EVENT_MOUSEUP}));
  EXPECT_EQ(events_[0].Data, MOUSE_LEFT);
  EXPECT_EQ(events_[1].Data, MOUSE_RIGHT);
  EXPECT_EQ(events_[2].Data, MOUSE_MIDDLE);
  // Coordinates pass through from the SDL event unchanged.
  EXPECT_EQ(events_[1].X, 11);
  EXPECT_EQ(events_[1].Y, 21);
}

// The wheel's y passes through as Data with its sign: 2 notches give 2 and one notch back gives
// -1, with no per-notch events.
TEST_F(EventTest, WheelMovesOneStepPerNotch) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEWHEEL;
  ev.wheel.windowID = WindowId();
  ev.wheel.y = 2;
  SDL_PushEvent(&ev);
  ev.wheel.y = -1;
  SDL_PushEvent(&ev);
  PumpEvents();
  ASSERT_EQ(Kinds(), (std::vector<int>{EVENT_MOUSEWHEEL, EVENT_MOUSEWHEEL}));
  EXPECT_EQ(events_[0].Data, 2);
  EXPECT_EQ(events_[1].Data, -1);
}

// The two EXPOSED events merge into the single REPAINT. A close comes from the window, while a
// repaint comes from the canvas.
TEST_F(EventTest, WindowEventsBecomeLeaveEnterCloseAndRepaint) {
  PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
  PushWindowEvent(SDL_WINDOWEVENT_ENTER);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PumpEvents();
  ASSERT_EQ(Kinds(), (std::vector<int>{EVENT_MOUSELEAVE, EVENT_MOUSEENTER, EVENT_WINDOWCLOSE,
                                       EVENT_REPAINT}));
  EXPECT_EQ(events_[2].Source, window_);
  EXPECT_EQ(events_[3].Source, canvas_);
}

TEST_F(EventTest, DroppedFileArrivesWithItsPathFromTheWindow) {
  PushDrop("/home/user/st_stage \xC3\xA9.bin");
  PumpEvents();
  ASSERT_EQ(Kinds(), (std::vector<int>{EVENT_WINDOWDROP}));
  EXPECT_EQ(events_[0].Source, window_);
  // Extra holds the path's bytes as given, non-ASCII UTF-8 included.
  EXPECT_EQ(events_[0].Extra, "/home/user/st_stage \xC3\xA9.bin");
}

// EmitEvent calls the hook at once, re-entering it while the repaint call is still running, rather
// than queueing the event.
TEST_F(EventTest, UserEventsRunTheHookInsideTheEmittingCall) {
  const TGuiEvent user = CreateUserEvent(2000);
  EXPECT_EQ(user.Kind, EVENT_USER);
  EXPECT_EQ(user.Id, 2000);
  EXPECT_EQ(user.Source, nullptr);
  EXPECT_EQ(user.Data, 0);
  std::vector<std::string> trace;
  SetEventHook([&](const TGuiEvent& e) {
    if (e.Kind == EVENT_REPAINT) {
      trace.push_back("repaint begins");
      EmitEvent(user);
      trace.push_back("repaint ends");
    } else if (e.Kind == EVENT_USER) {
      trace.push_back("user " + std::to_string(e.Id));
    }
  });
  // RedrawCanvas only requests a repaint; the REPAINT is delivered while PumpEvents runs.
  RedrawCanvas(canvas_);
  PumpEvents();
  EXPECT_EQ(trace, (std::vector<std::string>{"repaint begins", "user 2000", "repaint ends"}));
}

TEST_F(EventTest, RepaintRequestsMergeIntoOne) {
  RedrawCanvas(canvas_);
  RedrawCanvas(canvas_);
  RedrawCanvas(canvas_);
  // PumpEvents returns how many events it delivered. The three requests cost one repaint, and the
  // second pump finds the request already used up.
  EXPECT_EQ(PumpEvents(), 1);
  EXPECT_EQ(Kinds(), (std::vector<int>{EVENT_REPAINT}));
  EXPECT_EQ(PumpEvents(), 0);
}

TEST_F(EventTest, LateTimerTicksMergeIntoOne) {
  using Clock = std::chrono::steady_clock;
  // CreateTimer takes ticks per second, so 10 gives this period.
  constexpr auto kPeriod = std::chrono::milliseconds(100);  // 10 Hz
  // The timer's ticks are due at c + k periods, c lying between `before` and
  // `created`. A pump three periods and a half late delivers one tick; a pump
  // right after it, when it still ends before the fourth period, none. A
  // machine too slow for that window tries again with a new timer.
  bool checked = false;
  for (int attempt = 0; attempt < 100 && !checked; ++attempt) {
    const auto before = Clock::now();
    TTimer* timer = CreateTimer(10);
    ASSERT_NE(timer, nullptr);
    const auto created = Clock::now();
    // At created + 350 ms, the ticks due at c + 100, 200 and 300 ms have all passed, yet the pump
    // must deliver exactly one.
    WaitUntil(created + 3 * kPeriod + kPeriod / 2);
    PumpEvents();
    ASSERT_EQ(Kinds(), (std::vector<int>{EVENT_TIMERTICK}));
    EXPECT_EQ(events_[0].Source, timer);
    events_.clear();
    PumpEvents();  // the next one is not due yet
    // `before` is no later than c, so before + 400 ms is the earliest the fourth tick can fall
    // due. A second pump ending earlier proves it rightly saw nothing; a later one proves nothing,
    // and the attempt is repeated.
    if (Clock::now() < before + 4 * kPeriod) {
      EXPECT_TRUE(events_.empty());
      checked = true;
    }
    StopTimer(timer);
    // A tick that fell due meanwhile is drained and discarded so it can't leak into the next
    // attempt's record.
    PumpEvents();
    events_.clear();
  }
  EXPECT_TRUE(checked) << "no second pump came before the fourth period in 100 tries";
}

TEST_F(EventTest, WaitingDeliversTicksAtTheTimersRate) {
  // At 50 ticks per second the period is 20 ms.
  TTimer* timer = CreateTimer(50);
  const auto start = std::chrono::steady_clock::now();
  int ticks = 0;
  while (ticks < 5) {
    WaitEvent(1000);
    // The count is rebuilt from the whole record each pass, so the loop ends once five ticks have
    // arrived in total.
    ticks = 0;
    for (const auto& e : events_) ticks += e.Kind == EVENT_TIMERTICK;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 95.0);  // five periods of 20 ms, less rounding
  StopTimer(timer);
}

TEST_F(EventTest, OnePumpDeliversInputThenTicksThenRepaints) {
  // At 1000 ticks per second a tick is due within 1 ms, so the 5 ms wait guarantees one. Several
  // periods pass, yet one tick is expected.
  TTimer* timer = CreateTimer(1000);
  WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));  // a tick is due
  RedrawCanvas(canvas_);
  PushKey(SDL_KEYDOWN, SDLK_a);
  PumpEvents();
  // The order is fixed by the pump, not by the calls: the repaint was requested before the key was
  // pushed but comes last.
  EXPECT_EQ(Kinds(), (std::vector<int>{EVENT_KEYDOWN, EVENT_TIMERTICK, EVENT_REPAINT}));
  StopTimer(timer);
}

TEST_F(EventTest, DisabledWindowGetsNoInputButTicksAndRepaintsGoOn) {
  TTimer* timer = CreateTimer(1000);
  EnableWindow(window_, false);
  EXPECT_FALSE(WindowEnabled(window_));
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  PushText("x");
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  PushDrop("/tmp/st_a.bin");
  TGuiEvent posted;
  posted.Kind = EVENT_MOUSEMOVE;
  posted.Source = canvas_;
  // An event posted from the program counts as input too and is dropped while the window is
  // disabled.
  PostEvent(posted);
  WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));  // a tick is due
  RedrawCanvas(canvas_);
  PumpEvents();
  EXPECT_EQ(Kinds(), (std::vector<int>{EVENT_TIMERTICK, EVENT_REPAINT}));
  StopTimer(timer);
  events_.clear();
  EnableWindow(window_, true);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  PumpEvents();
  // Once enabled again, escape yields both its key event and its control character.
  EXPECT_EQ(Kinds(), (std::vector<int>{EVENT_KEYDOWN, EVENT_KEYCHAR}));
}

TEST_F(EventTest, NestedPumpInsideARepaintKeepsTicksAndRepaintsComing) {
  // What a modal dialog opened from a repaint does: the window is disabled
  // and the dialog's own loop pumps until it closes.
  TTimer* timer = CreateTimer(200);
  // Counts are taken only while depth > 0, that is, inside the nested loop.
  int depth = 0, nestedTicks = 0, nestedRepaints = 0, nestedKeys = 0;
  bool dialogShown = false;
  SetEventHook([&](const TGuiEvent& e) {
    if (depth > 0) {
      nestedTicks += e.Kind == EVENT_TIMERTICK;
      nestedRepaints += e.Kind == EVENT_REPAINT;
      nestedKeys += e.Kind == EVENT_KEYDOWN;
    }
    // Each tick requests a repaint, so repaints keep arriving inside the nested loop as long as
    // ticks do.
    if (e.Kind == EVENT_TIMERTICK) RedrawCanvas(canvas_);
    // dialogShown lets only the first repaint open the nested loop; repaints delivered inside it
    // don't nest again.
    if (e.Kind == EVENT_REPAINT && !dialogShown) {
      dialogShown = true;
      ++depth;
      EnableWindow(window_, false);
      PushKey(SDL_KEYDOWN, SDLK_RETURN);  // typed into the dialog, not the editor
      while (nestedTicks < 3) WaitEvent(100);
      EnableWindow(window_, true);
      --depth;
    }
  });
  RedrawCanvas(canvas_);
  PumpEvents();
  // Exactly 3, because the loop stops at the third tick. Ticks the outer pump delivers afterwards
  // come at depth 0 and aren't counted.
  EXPECT_EQ(nestedTicks, 3);
  EXPECT_GE(nestedRepaints, 2);
  // The Return pushed while the window was disabled never arrives, not even after the window is
  // enabled again.
  EXPECT_EQ(nestedKeys, 0);
  StopTimer(timer);
}

TEST_F(EventTest, HookMayBeReplacedFromInsideItself) {
  int first = 0, second = 0;
  SetEventHook([&](const TGuiEvent&) {
    ++first;
    // The new hook is set while the old one is running. The running call finishes, and the next
    // emitted event reaches the new hook.
    SetEventHook([&](const TGuiEvent&) { ++second; });
  });
  EmitEvent(CreateUserEvent(1));
  EmitEvent(CreateUserEvent(1));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(EventTest, WindowKeepsItsTitleSizeAndStyle) {
  int w = 0, h = 0;
  // The size is returned through the two reference parameters and matches the creation size.
  WindowClientSize(window_, w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(WindowTitle(window_), "Events");
  SetWindowTitle(window_, "Kelvane [st_a.bin]");
  EXPECT_EQ(WindowTitle(window_), "Kelvane [st_a.bin]");
  // Style follows the creation flags: without a resizable flag the window isn't resizable, and
  // ACCEPTFILES makes it accept files.
  EXPECT_FALSE(WindowResizable(window_));
  EXPECT_TRUE(WindowAcceptsFiles(window_));
  // The window counts as visible despite WINDOW_HIDDEN because SetUp calls ShowWindow.
  EXPECT_TRUE(WindowVisible(window_));
  EXPECT_EQ(CanvasWindow(canvas_), window_);
}

// In headless mode the window is foreground and active until SetHeadlessForeground(false) clears
// it; ActivateWindow brings it back.
TEST_F(EventTest, HeadlessForegroundCanBeTakenAway) {
  EXPECT_TRUE(WindowIsForeground(window_));
  EXPECT_EQ(ActiveWindow(), window_);
  SetHeadlessForeground(false);
  EXPECT_FALSE(WindowIsForeground(window_));
  EXPECT_EQ(ActiveWindow(), nullptr);
  ActivateWindow(window_);
  EXPECT_TRUE(WindowIsForeground(window_));
}

TEST_F(EventTest, SystemMouseHidesAndShows) {
  HideSystemMouse();
  EXPECT_TRUE(SystemMouseHidden());
  ShowSystemMouse();
  EXPECT_FALSE(SystemMouseHidden());
}

}  // namespace
