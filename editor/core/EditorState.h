// The editor state that every folder of the editor shares: the long-lived
// objects of start-up (window, canvas, timer, user events, fonts), the
// screens' state (current screen, pending dialog, animation clocks), the fade
// of the whole screen, the hover state of the controls, whether the editor
// screen is open, and the way the code below the screens asks for a screen
// change. Each group is one struct with one global instance and a Reset()
// back to its member initialisers. The state of each part lives with it:
// input in Input.h, camera and editor view in stageview/ViewState.h, the
// stage window and the screen images in screens/, sound in audio/, the
// settings in config/Settings.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/Font.h"
#include "platform/gui/Window.h"

// --- Long-lived objects of start-up ----------------------------------------
extern TWindow* MainWindow;        // the 640x480 window "Kelvane"
extern TCanvas* MainCanvas;        // the drawing canvas filling its client area
extern TTimer* FrameTimer;         // the 50 Hz timer
extern TGuiEvent FileDialogEvent;  // user event 2000: run the pending file dialog
extern TGuiEvent DonateEvent;      // user event 1000: open the pending donation page

// Fonts, named after their file and pixel height.
extern FontRef FontArial16, FontArial18, FontArial12, FontArial14;
extern FontRef FontArialExt12, FontArialExt22;
extern FontRef FontArialBlack17;
extern FontRef FontArialNum36;

// --- Screens -----------------------------------------------------------------
// The screens (AppState). ChangeState (screens/ScreenStates.h) enters them.
enum : uint8_t {
  STATE_MAINMENU = 1,
  STATE_STAGEWINDOW = 2,
  STATE_STAGEWINDOW2 = 3,
  STATE_OPTIONS = 4,
  STATE_EDITOR = 10,
};

enum : uint8_t {
  CHANGE_PLAIN = 0,
  CHANGE_CANCELSOUND = 1,  // also play the cancel effect
  CHANGE_NEWSTAGE = 100,   // with 2 or 3: a fresh stage (NewStage)
};

// The values of TAppState::PendingDialog (requests of the screens that the
// frame loop carries out after a frame has been shown).
enum : uint8_t {
  PENDING_NONE = 0,
  PENDING_LOADSTAGE = 1,
  PENDING_SAVESTAGE = 2,
  PENDING_PREVIEWIMAGE = 3,
  PENDING_DIALOG_OPEN = 10,  // added to a file-dialog request while its dialog is open
  PENDING_LOADSTAGE_OPEN = PENDING_LOADSTAGE + PENDING_DIALOG_OPEN,
  PENDING_SAVESTAGE_OPEN = PENDING_SAVESTAGE + PENDING_DIALOG_OPEN,
  PENDING_PREVIEWIMAGE_OPEN = PENDING_PREVIEWIMAGE + PENDING_DIALOG_OPEN,
  PENDING_DONATE = 100,  // the donation requests follow it
  PENDING_DONATE1 = PENDING_DONATE + 1,
  PENDING_DONATE2 = PENDING_DONATE + 2,
  PENDING_PAGE_OPENING = 100,  // added to a donation request while its page is being opened
  PENDING_DONATE1_OPENING = PENDING_DONATE1 + PENDING_PAGE_OPENING,
  PENDING_DONATE2_OPENING = PENDING_DONATE2 + PENDING_PAGE_OPENING,
};

struct TAppState {
  uint8_t AppState = STATE_MAINMENU;   // the screen shown (STATE_*)
  uint8_t PrevState = STATE_MAINMENU;  // where the stage window and the options return to
  uint8_t CameraResetPending = 0;
  uint8_t StartupCountdown = 20;
  uint8_t AppActive = 1;
  uint8_t InactiveTicks = 0;
  uint8_t Quitting = 0;
  uint8_t PendingDialog = PENDING_NONE;
  // A file dropped over unsaved changes, loaded when MSG_DROPDISCARDS is
  // answered YES; empty when no drop waits.
  std::string PendingDropPath;
  // A path chosen in the save dialog whose stage file exists, saved when
  // MSG_REPLACESTAGE is answered YES; empty when no save waits.
  std::string PendingSavePath;

  void Reset() { *this = {}; }
};
extern TAppState App;

// The pulses that every screen change restarts (TAnimationClocks::RestartScreenPulses).
struct TScreenPulses {
  uint8_t PulsePhase = 0;
  uint16_t PulseAngle = 0;  // degrees, 0..359
};

// The animation clocks of the pulsing highlights, the spawn points' glow and
// the about box's credits. TickPulses advances the pulses once a frame; the
// editor screen advances SpawnGlowAngle, the message box CreditsScroll while
// the about box is open; hovers restart a pulse, a screen change the two of
// TScreenPulses. PulseAngleFast runs on across screen changes, SpawnGlowAngle
// restarts only when the editor screen is entered, and CreditsScroll starts
// at 50 whenever the about box opens and stays where it was when it closes.
struct TAnimationClocks : TScreenPulses {
  uint16_t PulseAngleFast = 0;  // degrees, 0..359
  float SpawnGlowAngle = 0.0f;  // degrees
  uint16_t CreditsScroll = 0;   // 0..2000

  void TickPulses();
  void RestartScreenPulses() { static_cast<TScreenPulses&>(*this) = {}; }
  void Reset() { *this = {}; }
};
extern TAnimationClocks Clocks;

// The slide modes of a screen's panels (TFadeState::ScreenIntroMode).
enum : uint8_t {
  SLIDE_IN_PLACE = 0,
  SLIDE_IN = 1,     // sliding in (a screen was entered, the editor's toolbar comes back)
  SLIDE_OUT = 2,    // the editor's toolbar slides out
  SLIDE_GONE = 10,  // it is out
};

// The fade of the whole screen and the intro that opens a screen.
struct TFadeState {
  uint8_t ScreenIntroMode = SLIDE_IN;
  uint16_t ScreenIntroTimer = 1000;
  uint8_t ScreenFade = 255;
  uint8_t ScreenFadeTarget = 0;
  uint8_t ScreenFadeStep = 7;

  void Reset() { *this = {}; }
};
extern TFadeState Fade;

// The ids of the controls (THoverState::HoverId). Every screen numbers its
// own from 10; a message box's buttons count apart. From HOVER_DRAGGING on, a
// slider or the shelf's thumb holds the mouse and no control takes it.
enum : uint16_t {
  HOVER_NONE = 0,
  // The main menu, in the order of its buttons.
  HOVER_MENU_NEW = 10,
  HOVER_MENU_LOAD = 11,
  HOVER_MENU_OPTIONS = 12,
  HOVER_MENU_ABOUT = 13,
  // Page 1 of the stage window.
  HOVER_SIZE_SMALL = 10,
  HOVER_SIZE_MEDIUM = 11,
  HOVER_SIZE_LARGE = 12,
  HOVER_THEME_NATURE = 13,
  HOVER_THEME_REMAINS = 14,
  HOVER_THEME_FACTORY = 15,
  HOVER_MUSIC_SET = 16,
  HOVER_SONG = 17,
  // Page 2 of the stage window.
  HOVER_NAME = 10,
  HOVER_COMMENT = 11,
  HOVER_PREVIEW_SWITCH = 12,
  HOVER_PREVIEW_LOAD = 13,
  // Both pages.
  HOVER_CONFIRM = 18,
  HOVER_PAGE = 19,
  // The options.
  HOVER_VOLUME = 10,
  HOVER_MUSIC = 11,
  HOVER_BLOCK_LIMIT = 12,  // the first of the editor's switches
  HOVER_BOUNDARY = 13,
  HOVER_APPLY = 20,
  // The editor screen.
  HOVER_BACK = 10,
  HOVER_SAVE = 11,
  HOVER_STAGE_OPTIONS = 12,
  HOVER_EDITOR_OPTIONS = 13,
  HOVER_ZOOM_IN = 14,
  HOVER_ZOOM_OUT = 15,
  HOVER_RESIZE = 16,
  HOVER_FLIP = 17,
  HOVER_SCROLLBAR = 100,  // the shelf's scrollbar thumb
  HOVER_DRAGGING = 101,
};

// What lies under the mouse and the per-screen animations of the controls,
// reset by every screen change.
struct THoverState {
  uint8_t ButtonGlow[5] = {};
  float ScreenAnimValues[3] = {};
  int32_t KnobDragOffset[1] = {};
  uint16_t MenuGlowTimer = 0;  // glow timer of the hovered main-menu button
  uint8_t MenuIconWobble = 0;  // 0..44, wobble of the hovered main-menu button's icon
  uint16_t HoverId = 0;        // id of the control under the mouse, 0 none
  uint16_t HighlightX = 0;     // centre of the stage window's hover frame
  uint16_t HighlightY = 0;

  void Reset() { *this = {}; }
};
extern THoverState Hover;

// What the current tick found under the mouse. Each tick sets it afresh
// (HoverThisTick is cleared at its start, OptionsTipIndex at the start of
// every tick of the options), so a screen change, which happens inside a
// tick, leaves it alone: the rest of the tick still sees the hover of the
// control that changed the screen, and the first frame after entering the
// options shows the tooltip their last tick found until their next tick.
struct TTickHoverState {
  uint8_t HoverThisTick = 0;      // some control was hovered in this tick
  uint8_t OptionsTipIndex = 255;  // options control under the mouse (tooltip), 255 none

  void Reset() { *this = {}; }
};
extern TTickHoverState TickHover;

// What the editor screen is doing, as the stage code sees it through its
// editor link (app/EditorLinkImpl.h): EDITOR_*.
enum : uint8_t {
  EDITOR_CLOSED = 0,
  EDITOR_ENTERING = 1,  // entered; its entry slide runs
  EDITOR_SHOWN = 2,     // the entry slide is over
};
extern uint8_t EditorOpen;

// How the code below the screens (the editor's toolbar) enters another
// screen: ChangeState (screens/ScreenStates.h), installed by
// ResetEditorState (app/EditorReset.h).
using TScreenChanger = void (*)(uint8_t newState, uint8_t flag);
extern TScreenChanger ChangeScreen;
