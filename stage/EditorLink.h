// The editor operations that the stage code calls, named by what the stage
// code wants of the editor, not by the editor's screens or globals. The
// stage library has no GUI dependency: the editor installs its
// implementation at start-up, and tests install one that records the calls.
#pragma once

#include <cstdint>
#include <string>

#include "stage/MessageIds.h"

class TEditorLink {
 public:
  virtual ~TEditorLink() = default;

  virtual void ShowMessageBox(uint8_t id, const std::string& text) = 0;
  // MSG_IMAGETOOBIG for a picture whose frame has this size.
  virtual void ShowImageTooLarge(uint32_t width, uint32_t height) {
    (void)width;
    (void)height;
    ShowMessageBox(MSG_IMAGETOOBIG, "");
  }
  // A load begins: the editor holds no open stage any more (the screen stays).
  virtual void CloseEditorStage() = 0;
  // A stage was loaded: the editor screen opens on it.
  virtual void OpenEditor() = 0;
  // A load failed: the main menu, with an empty stage.
  virtual void ShowMainMenu() = 0;
  // A save failed: the editor stays on its open stage, the opening slide over.
  virtual void KeepEditorStage() = 0;
  virtual void ComputeStageLimit() = 0;  // updates Stage.PlacementValid
  // A loaded stage breaks the standard limit: the editor counts blocks
  // against the 252-block limit from now on.
  virtual void SwitchToBlockCountLimit() = 0;
  virtual void SetWindowTitle(const std::string& title) = 0;
  virtual void LoadThemeBlockImages(uint8_t theme) = 0;
};

// The installed link; a link that does nothing until one is installed.
TEditorLink& Editor();
// Installs a link (null restores the one that does nothing) and returns the previous one.
TEditorLink* SetEditorLink(TEditorLink* link);
