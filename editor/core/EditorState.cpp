#include "editor/core/EditorState.h"

// Long-lived objects of start-up.
TWindow* MainWindow = nullptr;
TCanvas* MainCanvas = nullptr;
TTimer* FrameTimer = nullptr;
TGuiEvent FileDialogEvent;
TGuiEvent DonateEvent;

FontRef FontArial16, FontArial18, FontArial12, FontArial14;
FontRef FontArialExt12, FontArialExt22;
FontRef FontArialBlack17;
FontRef FontArialNum36;

TAppState App;
TFadeState Fade;
THoverState Hover;

uint8_t EditorOpen = EDITOR_CLOSED;
TScreenChanger ChangeScreen = nullptr;
