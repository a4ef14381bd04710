/*
 * Implements the editor's program link by forwarding each call to the editor's global function
 * that does the same job. It also installs a single instance of the link.
 */
#include "EditorLinkImpl.h"

#include "MessageBox.h"
#include "PlacementLimits.h"
#include "ScreenImages.h"
#include "ScreenStates.h"

void TEditorProgramLink::ShowMessageBox(uint8_t id, const std::string& text) {
  ::ShowMessageBox(id, text);
}

void TEditorProgramLink::ChangeState(uint8_t newState, uint8_t flag) {
  ::ChangeState(newState, flag);
}

void TEditorProgramLink::ComputeStageLimit() {
  ::ComputeStageLimit();
}

void TEditorProgramLink::SetWindowTitle(const std::string& title) {
  SetMainWindowTitle(title);
}

void TEditorProgramLink::LoadThemeBlockImages(uint8_t theme) {
  ::LoadThemeBlockImages(theme);
}

void InstallEditorLink() {
  // A function-local static lives until program exit, so the pointer given to SetEditorLink stays
  // valid. Repeated calls pass the same object.
  static TEditorProgramLink link;
  SetEditorLink(&link);
}
