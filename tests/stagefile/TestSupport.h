// Helpers of the stage file tests: a link that records every editor call,
// a scratch folder, and small file helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameMusicIds.h"
#include "ScratchDir.h"  // TScratchDir, ReadFileBytes, WriteFileBytes
#include "stage/EditorLink.h"

struct TEditorCall {
  std::string What;  // "message", "stage", "screen", "limit", "title", "theme"
  int A = 0;
  int B = 0;
  std::string Text;
};

class TRecordingLink final : public TEditorLink {
 public:
  TRecordingLink() { previous_ = SetEditorLink(this); }
  ~TRecordingLink() override { SetEditorLink(previous_); }

  void ShowMessageBox(uint8_t id, const std::string& text) override {
    Calls.push_back({"message", id, 0, text});
  }
  // MSG_IMAGETOOBIG, with the size as "WxH".
  void ShowImageTooLarge(uint32_t width, uint32_t height) override {
    Calls.push_back(
        {"message", MSG_IMAGETOOBIG, 0, std::to_string(width) + "x" + std::to_string(height)});
  }
  // The open stage ("close", "keep") and the screen asked for ("editor", "menu").
  void CloseEditorStage() override { Calls.push_back({"stage", 0, 0, "close"}); }
  void KeepEditorStage() override { Calls.push_back({"stage", 0, 0, "keep"}); }
  void OpenEditor() override { Calls.push_back({"screen", 0, 0, "editor"}); }
  void ShowMainMenu() override { Calls.push_back({"screen", 0, 0, "menu"}); }
  void ComputeStageLimit() override {
    Calls.push_back({"limit", 0, 0, {}});
    if (LimitResult >= 0) PlacementValidAfterLimit();
  }
  void SwitchToBlockCountLimit() override { BlockLimitMode = 0; }
  void SetWindowTitle(const std::string& title) override {
    Calls.push_back({"title", 0, 0, title});
  }
  void LoadThemeBlockImages(uint8_t theme) override { Calls.push_back({"theme", theme, 0, {}}); }

  std::vector<TEditorCall> Of(const std::string& what) const {
    std::vector<TEditorCall> out;
    for (const auto& c : Calls)
      if (c.What == what) out.push_back(c);
    return out;
  }

  // The value ComputeStageLimit leaves in Stage.PlacementValid (-1: untouched).
  int LimitResult = -1;
  // The editor's block limit mode as the stage code leaves it (1 the standard limit).
  uint8_t BlockLimitMode = 1;
  std::vector<TEditorCall> Calls;

 private:
  void PlacementValidAfterLimit();
  TEditorLink* previous_;
};

// The 530-byte table "Data\MusicID.dat" registered from the game's music
// identifiers (GameMusicIds), once per process.
void RegisterMusicIdFixture();
