/*
 * Holds the editor link that Editor() returns, starting with one whose operations do nothing, so
 * stage code and tests can call the editor before one is installed.
 */
#include "stage/EditorLink.h"

namespace {

class TSilentLink final : public TEditorLink {
 public:
  void ShowMessageBox(uint8_t, const std::string&) override {}
  void CloseEditorStage() override {}
  void OpenEditor() override {}
  void ShowMainMenu() override {}
  void KeepEditorStage() override {}
  void ComputeStageLimit() override {}
  void SwitchToBlockCountLimit() override {}
  void SetWindowTitle(const std::string&) override {}
  void LoadThemeBlockImages(uint8_t) override {}
};

TSilentLink g_silent;
TEditorLink* g_link = &g_silent;

}  // namespace

TEditorLink& Editor() {
  return *g_link;
}

TEditorLink* SetEditorLink(TEditorLink* link) {
  // The do-nothing link is reported as null, so passing the returned value back to SetEditorLink
  // restores it.
  TEditorLink* previous = g_link == &g_silent ? nullptr : g_link;
  g_link = link ? link : &g_silent;
  return previous;
}
