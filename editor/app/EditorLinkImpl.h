// The editor's side of the stage code's link (stage/EditorLink.h): the
// stage loader and saver reach the message box, the screens, the open-stage
// state, the placement limit, the window title and the theme-block images
// through it.
#pragma once

#include "stage/EditorLink.h"

class TEditorProgramLink final : public TEditorLink {
 public:
  void ShowMessageBox(uint8_t id, const std::string& text) override;
  void ShowImageTooLarge(uint32_t width, uint32_t height) override;
  void CloseEditorStage() override;  // sets EditorOpen to EDITOR_CLOSED
  void OpenEditor() override;        // ChangeState(STATE_EDITOR, CHANGE_PLAIN)
  void ShowMainMenu() override;      // ChangeState(STATE_MAINMENU, CHANGE_PLAIN)
  void KeepEditorStage() override;   // sets EditorOpen to EDITOR_SHOWN
  void ComputeStageLimit() override;
  void SwitchToBlockCountLimit() override;  // Settings.BlockLimitMode 0
  void SetWindowTitle(const std::string& title) override;
  void LoadThemeBlockImages(uint8_t theme) override;
};

// Installs the editor's link (start-up, and tests of the whole editor).
void InstallEditorLink();
