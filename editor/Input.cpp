#include "Input.h"

#include "EditorGlobals.h"
#include "MessageBox.h"

namespace {

struct TTrackedKey {
  uint16_t Code;
  uint8_t* State;
  uint8_t Slot;  // index into KeyReleasePending; the two codes of a pair share one
};

// The tracked keys; Shift and Ctrl each have two codes for one state.
const TTrackedKey TrackedKeys[] = {
    {27, &KeyEsc, 0},        {13, &KeyEnter, 1},      {112, &KeyF1, 2},
    {113, &KeyF2, 3},        {114, &KeyF3, 4},        {115, &KeyF4, 5},
    {71, &KeyG, 6},          {80, &KeyP, 7},          {9, &KeyTab, 8},
    {107, &KeyPlus, 9},      {109, &KeyMinus, 10},    {38, &KeyArrowUp, 11},
    {40, &KeyArrowDown, 12}, {37, &KeyArrowLeft, 13}, {39, &KeyArrowRight, 14},
    {87, &KeyW, 15},         {83, &KeyS, 16},         {65, &KeyA, 17},
    {68, &KeyD, 18},         {160, &KeyShift, 19},    {161, &KeyShift, 19},
    {162, &KeyCtrl, 20},     {163, &KeyCtrl, 20},
};
constexpr int KeyStateCount = 21;

// A release that arrived while its key's hit had not been seen by a tick yet.
bool KeyReleasePending[KeyStateCount] = {};
bool ButtonReleasePending[3] = {};

uint8_t* const ButtonStates[3] = {&MouseLeft, &MouseRight, &MouseMiddle};

// The keys that stop working while the program fades out.
uint8_t* const QuitBlockedKeys[] = {&KeyEsc,     &KeyEnter,     &KeyG,         &KeyP,
                                    &KeyArrowUp, &KeyArrowDown, &KeyArrowLeft, &KeyArrowRight};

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

}  // namespace

void HandleKey(uint16_t code, uint8_t mode) {
  if (mode == 0) {
    bool aged[KeyStateCount] = {};
    for (const TTrackedKey& key : TrackedKeys) {
      if (aged[key.Slot]) continue;
      aged[key.Slot] = true;
      Age(*key.State, KeyReleasePending[key.Slot]);
    }
  } else {
    const uint8_t value = mode == 1 ? 1 : 0;
    for (const TTrackedKey& key : TrackedKeys) {
      if (key.Code != code) continue;
      Store(*key.State, KeyReleasePending[key.Slot], value);
      break;
    }
  }
  if (Quitting == 1) {
    for (uint8_t* state : QuitBlockedKeys) *state = 0;
    for (const TTrackedKey& key : TrackedKeys)
      if (*key.State == 0) KeyReleasePending[key.Slot] = false;
  }
}

void HandleMouseButton(int32_t value, uint8_t mode) {
  if (mode == 0) {
    for (int i = 0; i < 3; ++i) Age(*ButtonStates[i], ButtonReleasePending[i]);
    MouseWheelDelta = 0;
  } else if (mode == 1 || mode == 2) {
    if (value >= 1 && value <= 3)
      Store(*ButtonStates[value - 1], ButtonReleasePending[value - 1], mode == 1 ? 1 : 0);
  } else if (mode == 3) {
    // Wraps like the 32-bit sum it is; computed unsigned so that it cannot overflow.
    MouseWheelDelta =
        static_cast<int32_t>(static_cast<uint32_t>(MouseWheelDelta) + static_cast<uint32_t>(value));
  }
  if (Quitting != 0) {
    for (int i = 0; i < 3; ++i) {
      *ButtonStates[i] = 0;
      ButtonReleasePending[i] = false;
    }
    MouseWheelDelta = 0;
  }
}

void ResetInput() {
  for (const TTrackedKey& key : TrackedKeys) {
    *key.State = 0;
    KeyReleasePending[key.Slot] = false;
  }
  for (int i = 0; i < 3; ++i) {
    *ButtonStates[i] = 0;
    ButtonReleasePending[i] = false;
  }
  MouseWheelDelta = 0;
}

bool MouseInRect(int32_t x, int32_t y, uint16_t w, uint16_t h, float divisor, uint8_t ignoreBox) {
  if (ignoreBox == 0 && ActiveMessageBox.SID > 0) return false;
  const float left = static_cast<float>(x);
  const float top = static_cast<float>(y);
  return left <= MouseX && MouseX <= left + static_cast<float>(w) / divisor && top <= MouseY &&
         MouseY <= top + static_cast<float>(h) / divisor;
}
