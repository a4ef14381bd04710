// A tick driver for the editor's event hook: a headless window layer with the
// editor's window and canvas, a sound layer that records which effects play,
// a recorded program end, scripted file dialogs and web pages, and the
// editor's globals back at their start values before every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/gui/Window.h"

// Records the effect ids that PlaySfx plays (by the channel and sound
// handles the fixture hands out); everything else is silent.
class TEffectRecorder final : public TSilentAudioLayer {
 public:
  const char* Name() const override { return "EffectRecorder"; }
  void PlaySound(TAudioHandle channel, TAudioHandle sound) override;

  std::vector<int> Played;  // effect ids in the order they played
};

class HookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // One timer tick through the hook.
  void Tick();
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // A tick and the repaint it asked for.
  void Frame();
  // An input event of the editor's window or canvas, straight to the hook.
  void Send(int kind, int32_t data = 0, int32_t x = 0, int32_t y = 0);
  void Key(uint16_t code) {  // down and up
    Send(EVENT_KEYDOWN, code);
    Send(EVENT_KEYUP, code);
  }
  void MoveMouse(float x, float y) { Send(EVENT_MOUSEMOVE, 0, int32_t(x), int32_t(y)); }
  void Click() {
    Send(EVENT_MOUSEDOWN, 1);
    Send(EVENT_MOUSEUP, 1);
  }
  void Drop(const std::string& path);
  void CloseRequest() { Send(EVENT_WINDOWCLOSE); }
  std::filesystem::path Dir() const { return dir_; }
  bool Played(int id) const;

  TEffectRecorder audio;
  std::vector<int> endCodes;          // exit codes the program ended with
  std::vector<int> endSignals;        // signals the program ended by
  std::vector<std::string> webPages;  // pages opened
  int dialogs = 0;                    // file dialogs run by the default test backend

 private:
  std::filesystem::path dir_;
  std::filesystem::path oldDir_;
  TAudioLayer* oldAudio_ = nullptr;
};
