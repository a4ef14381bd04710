// The editor operations that the stage code calls. The stage library has no
// GUI dependency: the editor installs its implementation at start-up, and
// tests install one that records the calls.
#pragma once

#include <cstdint>
#include <string>

class TEditorLink {
 public:
  virtual ~TEditorLink() = default;

  virtual void ShowMessageBox(uint8_t id, const std::string& text) = 0;
  virtual void ChangeState(uint8_t newState, uint8_t flag) = 0;
  virtual void ComputeStageLimit() = 0;  // updates PlacementValid
  virtual void SetWindowTitle(const std::string& title) = 0;
  virtual void LoadThemeBlockImages(uint8_t theme) = 0;
};

// The installed link; a link that does nothing until one is installed.
TEditorLink& Editor();
// Installs a link (null restores the one that does nothing) and returns the previous one.
TEditorLink* SetEditorLink(TEditorLink* link);
