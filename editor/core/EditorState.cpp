/*
 * Defines the global instances declared in EditorState.h, plus the once-a-frame advance of the
 * pulse clocks.
 */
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
TAnimationClocks Clocks;

// PulsePhase wraps at 256 through byte arithmetic. The angles step 10 and 13 degrees, and one
// subtraction keeps them in 0..359, for example 355 + 10 = 365 becomes 5.
void TAnimationClocks::TickPulses() {
  PulsePhase = static_cast<uint8_t>(PulsePhase + 10);
  PulseAngle = static_cast<uint16_t>(PulseAngle + 10);
  if (PulseAngle >= 360) PulseAngle = static_cast<uint16_t>(PulseAngle - 360);
  PulseAngleFast = static_cast<uint16_t>(PulseAngleFast + 13);
  if (PulseAngleFast >= 360) PulseAngleFast = static_cast<uint16_t>(PulseAngleFast - 360);
}
TFadeState Fade;
THoverState Hover;
TTickHoverState TickHover;

uint8_t EditorOpen = EDITOR_CLOSED;
// Null until ResetEditorState installs ChangeState.
TScreenChanger ChangeScreen = nullptr;
