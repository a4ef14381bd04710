#include "editor/core/Input.h"

#include "editor/core/EditorState.h"
#include "platform/gui/Window.h"

TInputState Input;

namespace {

struct TTrackedKey {
  uint16_t Code;
  uint8_t* State;
  uint8_t Slot;  // index into Input.KeyReleasePending; the two codes of a pair share one
};

// The tracked keys; Shift, Ctrl, + and - each have two codes for one state
// (the zoom keys: the keypad's and the main keyboard's).
const TTrackedKey TrackedKeys[] = {
    {KEY_ESCAPE, &Input.KeyEsc, 0},
    {KEY_ENTER, &Input.KeyEnter, 1},
    {KEY_F1, &Input.KeyF1, 2},
    {KEY_F1 + 1, &Input.KeyF2, 3},
    {KEY_F1 + 2, &Input.KeyF3, 4},
    {KEY_F1 + 3, &Input.KeyF4, 5},
    {KEY_A + ('G' - 'A'), &Input.KeyG, 6},
    {KEY_A + ('P' - 'A'), &Input.KeyP, 7},
    {KEY_TAB, &Input.KeyTab, 8},
    {KEY_NUMADD, &Input.KeyPlus, 9},
    {KEY_OEMPLUS, &Input.KeyPlus, 9},
    {KEY_NUMSUBTRACT, &Input.KeyMinus, 10},
    {KEY_OEMMINUS, &Input.KeyMinus, 10},
    {KEY_UP, &Input.KeyArrowUp, 11},
    {KEY_DOWN, &Input.KeyArrowDown, 12},
    {KEY_LEFT, &Input.KeyArrowLeft, 13},
    {KEY_RIGHT, &Input.KeyArrowRight, 14},
    {KEY_A + ('W' - 'A'), &Input.KeyW, 15},
    {KEY_A + ('S' - 'A'), &Input.KeyS, 16},
    {KEY_A, &Input.KeyA, 17},
    {KEY_A + ('D' - 'A'), &Input.KeyD, 18},
    {KEY_LSHIFT, &Input.KeyShift, 19},
    {KEY_RSHIFT, &Input.KeyShift, 19},
    {KEY_LCONTROL, &Input.KeyCtrl, 20},
    {KEY_RCONTROL, &Input.KeyCtrl, 20},
};

uint8_t* const ButtonStates[3] = {&Input.MouseLeft, &Input.MouseRight, &Input.MouseMiddle};

// The keys that stop working while the program fades out.
uint8_t* const QuitBlockedKeys[] = {&Input.KeyEsc,       &Input.KeyEnter,     &Input.KeyG,
                                    &Input.KeyP,         &Input.KeyArrowUp,   &Input.KeyArrowDown,
                                    &Input.KeyArrowLeft, &Input.KeyArrowRight};

// Ages one state: a hit becomes held, or up when its release came meanwhile.
void Age(uint8_t& state, bool& releasePending) {
  if (state == 1) state = releasePending ? 0 : 2;
  releasePending = false;
}

// Stores a down (1) or an up (0). An up that would erase a hit no tick has
// seen yet is kept back for the ageing step.
void Store(uint8_t& state, bool& releasePending, uint8_t value) {
  if (value == 1) {
    state = 1;
    releasePending = false;
  } else if (state == 1) {
    releasePending = true;
  } else {
    state = 0;
    releasePending = false;
  }
}

// Every tracked key up, no release kept back.
void ClearKeys() {
  for (const TTrackedKey& key : TrackedKeys) *key.State = 0;
  for (bool& pending : Input.KeyReleasePending) pending = false;
}

// Every button up, no release kept back, the wheel at rest.
void ClearButtons() {
  for (uint8_t* state : ButtonStates) *state = 0;
  for (bool& pending : Input.ButtonReleasePending) pending = false;
  Input.MouseWheelDelta = 0;
}

}  // namespace

void HandleKey(uint16_t code, uint8_t mode) {
  if (mode == INPUT_AGE) {
    bool aged[TInputState::KeyStateCount] = {};
    for (const TTrackedKey& key : TrackedKeys) {
      if (aged[key.Slot]) continue;
      aged[key.Slot] = true;
      Age(*key.State, Input.KeyReleasePending[key.Slot]);
    }
  } else {
    const uint8_t value = mode == INPUT_DOWN ? 1 : 0;
    for (const TTrackedKey& key : TrackedKeys) {
      if (key.Code != code) continue;
      Store(*key.State, Input.KeyReleasePending[key.Slot], value);
      break;
    }
  }
  if (App.Quitting == 1) {
    for (uint8_t* state : QuitBlockedKeys) *state = 0;
    for (const TTrackedKey& key : TrackedKeys)
      if (*key.State == 0) Input.KeyReleasePending[key.Slot] = false;
  }
}

void HandleMouseButton(int32_t value, uint8_t mode) {
  if (mode == INPUT_AGE) {
    for (int i = 0; i < 3; ++i) Age(*ButtonStates[i], Input.ButtonReleasePending[i]);
    Input.MouseWheelDelta = 0;
  } else if (mode == INPUT_DOWN || mode == INPUT_UP) {
    if (value >= 1 && value <= 3)
      Store(*ButtonStates[value - 1], Input.ButtonReleasePending[value - 1],
            mode == INPUT_DOWN ? 1 : 0);
  } else if (mode == INPUT_WHEEL) {
    // Wraps like the 32-bit sum it is; computed unsigned so that it cannot overflow.
    Input.MouseWheelDelta = static_cast<int32_t>(static_cast<uint32_t>(Input.MouseWheelDelta) +
                                                 static_cast<uint32_t>(value));
  }
  if (App.Quitting != 0) ClearButtons();
}

void ResetInput() {
  ClearKeys();
  ClearButtons();
}

void TakeInputFromSystem() {
  ClearKeys();
  // A state shared by two keys is held while either is.
  for (const TTrackedKey& key : TrackedKeys)
    if (KeyHeld(key.Code)) *key.State = 2;
  ClearButtons();
  const uint32_t buttons = HeldMouseButtons();
  for (int i = 0; i < 3; ++i)
    if (buttons & (1u << i)) *ButtonStates[i] = 2;
  int x = 0, y = 0;
  if (App.Quitting == 0 && PointerOnCanvas(MainCanvas, x, y)) {
    Input.MouseX = static_cast<float>(x);
    Input.MouseY = static_cast<float>(y);
    Input.MouseInside = 1;
  }
}
