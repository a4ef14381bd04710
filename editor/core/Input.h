// The input state of the editor. The event hook turns key and mouse-button
// events into one small state per tracked key and button (TInputState):
//   0 up, 1 went down in this tick (a hit), 2 held since an earlier tick.
// Screens read the states once per tick; the end of every tick ages 1 into 2,
// so each press acts exactly once.
//
// A press that goes down and up again between two ticks (a quick click, a
// touchpad tap) still counts as one hit: its release is kept back until the
// tick that sees the hit has aged it, and the state then drops straight to 0.
#pragma once

#include <cstdint>

// Keys and mouse buttons hold 0 up, 1 hit in this tick, 2 held (Input.h).
struct TInputState {
  uint8_t KeyEsc = 0, KeyEnter = 0, KeyF1 = 0, KeyF2 = 0, KeyF3 = 0, KeyF4 = 0, KeyG = 0, KeyP = 0,
          KeyTab = 0, KeyPlus = 0, KeyMinus = 0, KeyArrowUp = 0, KeyArrowDown = 0, KeyArrowLeft = 0,
          KeyArrowRight = 0, KeyW = 0, KeyS = 0, KeyA = 0, KeyD = 0, KeyShift = 0, KeyCtrl = 0;
  uint8_t MouseLeft = 0, MouseRight = 0, MouseMiddle = 0;
  int32_t MouseWheelDelta = 0;
  float MouseX = 0.0f, MouseY = 0.0f;
  uint8_t MouseInside = 1;
  // The releases kept back for the next ageing, one per key state (a state
  // that two keys share has one) and one per button.
  static constexpr int KeyStateCount = 21;
  bool KeyReleasePending[KeyStateCount] = {};
  bool ButtonReleasePending[3] = {};

  void Reset() { *this = {}; }
};
extern TInputState Input;

// Key codes are the window layer's (the numbering of the Windows virtual
// keys): Escape 27, Enter 13, Tab 9, F1..F4 112..115, G 71, P 80, W 87, S 83,
// A 65, D 68, the arrows 37..40, + 107 (keypad) and 187 (main keyboard),
// - 109 (keypad) and 189 (main keyboard), left/right Shift 160/161,
// left/right Ctrl 162/163.
//
// The modes of HandleKey and HandleMouseButton.
enum : uint8_t {
  INPUT_AGE = 0,    // a tick passed
  INPUT_DOWN = 1,   // a key or button went down
  INPUT_UP = 2,     // it went up
  INPUT_WHEEL = 3,  // the mouse wheel moved (HandleMouseButton only)
};

// INPUT_AGE: age the key states (1 becomes 2; a hit whose key was already let
// go becomes 0). INPUT_DOWN: the key with this code went down. INPUT_UP (or
// any other mode above INPUT_AGE): it went up. Untracked codes change nothing. Both Shift
// codes share KeyShift, both Ctrl codes KeyCtrl, both + codes KeyPlus and
// both - codes KeyMinus. While Quitting, Escape, Enter, G, P and the arrows
// are held at 0 whatever the mode.
void HandleKey(uint16_t code, uint8_t mode);

// INPUT_AGE: age the button states and clear MouseWheelDelta. INPUT_DOWN:
// button `value` (1 left, 2 right, 3 middle) went down. INPUT_UP: it went up.
// INPUT_WHEEL: the wheel moved by `value` steps. While Quitting, every button and the
// wheel are held at 0.
void HandleMouseButton(int32_t value, uint8_t mode);

// Every key and button up and the wheel at rest (the program in the
// background).
void ResetInput();

// Back from a native dialog: every tracked key and button as the window
// system has it now (held: 2, a press of an earlier tick, so that it does not
// act; else up), nothing kept back, the wheel at rest, and the mouse position
// when the pointer is over the canvas. The next press then acts.
void TakeInputFromSystem();
