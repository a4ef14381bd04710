/*
 * Implements the stage code's link to the editor. Each override forwards to an editor function or
 * sets an editor global, and InstallEditorLink registers a single instance with SetEditorLink.
 */
#include "editor/app/EditorLinkImpl.h"

#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenImages.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/PlacementLimits.h"
#include "editor/ui/MessageBox.h"
#include "stage/StageState.h"

void TEditorProgramLink::ShowMessageBox(uint8_t id, const std::string& text) {
  ::ShowMessageBox(id, text);
}

void TEditorProgramLink::ShowImageTooLarge(uint32_t width, uint32_t height) {
  ::ShowMessageBox(MSG_IMAGETOOBIG, "");
  // The size is written after the box is shown, so it goes onto the MSG_IMAGETOOBIG box that has
  // just become active.
  ActiveMessageBox.Width = width;
  ActiveMessageBox.Height = height;
}

void TEditorProgramLink::CloseEditorStage() {
  EditorOpen = EDITOR_CLOSED;
}

void TEditorProgramLink::OpenEditor() {
  ::ChangeState(STATE_EDITOR, CHANGE_PLAIN);
}

void TEditorProgramLink::ShowMainMenu() {
  ::ChangeState(STATE_MAINMENU, CHANGE_PLAIN);
}

void TEditorProgramLink::KeepEditorStage() {
  EditorOpen = EDITOR_SHOWN;
}

void TEditorProgramLink::ComputeStageLimit() {
  ::ComputeStageLimit();
}

void TEditorProgramLink::SwitchToBlockCountLimit() {
  Settings.BlockLimitMode = 0;
}

void TEditorProgramLink::SetWindowTitle(const std::string& title) {
  SetMainWindowTitle(title);
}

void TEditorProgramLink::LoadThemeBlockImages(uint8_t theme) {
  ::LoadThemeBlockImages(theme);
}

void InstallEditorLink() {
  // A function-local static, so the pointer handed to SetEditorLink stays valid after the call
  // returns. Repeated calls register the same object.
  static TEditorProgramLink link;
  SetEditorLink(&link);
}
