// A small harness for the screens' tests: a fresh editor state on a given
// screen, the mouse and keys driven through the event hook, whole ticks run
// through UpdateTick, and the sound effects heard on the recording audio
// layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingAudioLayer.h"
#include "platform/gui/Window.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Puts the mouse at (x, y) through a mouse-move event.
  void MoveMouse(float x, float y);
  // Presses and releases a mouse button (1 left, 2 right) in the next tick.
  void Click(int button = 1);
  // Presses and releases a key (window layer key code) in the next tick.
  void PressKey(int code);
  // A typed character, as the window layer delivers it.
  void TypeChar(char16_t code);
  // Runs `n` whole ticks of the active program.
  void Tick(int n = 1);
  // Moves the mouse to (x, y), clicks there and runs one tick.
  void ClickAt(float x, float y, int button = 1);

  // The ids of the effects started since the last call (PlaySfx ids 1 to 7).
  std::vector<int> Sounds();

  TRecordingAudioLayer audio;
  std::filesystem::path oldDir, dir;
};

// Window layer key codes.
inline constexpr int kKeyEnter = KEY_ENTER;
inline constexpr int kKeyEscape = KEY_ESCAPE;
inline constexpr int kKeyLeft = KEY_LEFT;
inline constexpr int kKeyRight = KEY_RIGHT;
