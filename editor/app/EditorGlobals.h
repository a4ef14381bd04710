// The editor's global state, gathered in one place. The mutable state is
// grouped by concern: one struct per concern (input, fade, app, hover,
// camera, editor view, stage window, sound), one global instance of it, and
// a Reset() that brings it back to the start-up values of its member
// initialisers; the shelf state is in editor/stageview/Shelf.h. Add a field
// to the group of the code that owns it. The stage header state and the
// globals that the stage code reads live in stage/StageState.h, the entity
// list and the block images in stage/Entities.h and stage/BlockGraphics.h,
// the settings in Settings.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Image.h"

class TOggVorbis;

#include "platform/Font.h"
#include "platform/Window.h"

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

// --- Screens and the frame loop -------------------------------------------
struct TAppState {
  uint8_t AppState = 1;   // 1 menu, 2/3 stage window pages, 4 options, 10 editor
  uint8_t PrevState = 1;  // where the stage window and the options return to
  uint8_t CameraResetPending = 0;
  uint8_t StartupCountdown = 20;
  uint8_t AppActive = 1;
  uint8_t InactiveTicks = 0;
  uint8_t Quitting = 0;
  uint8_t PendingDialog = 0;
  uint8_t PulsePhase = 0;
  uint16_t PulseAngle = 0;
  uint16_t PulseAngleFast = 0;
  // A file dropped over unsaved changes, loaded when MSG_DROPDISCARDS is
  // answered YES; empty when no drop waits.
  std::string PendingDropPath;
  // A path chosen in the save dialog whose stage file exists, saved when
  // MSG_REPLACESTAGE is answered YES; empty when no save waits.
  std::string PendingSavePath;

  void Reset() { *this = {}; }
};
extern TAppState App;

// The fade of the whole screen and the intro that opens a screen.
struct TFadeState {
  uint8_t ScreenIntroMode = 1;
  uint16_t ScreenIntroTimer = 1000;
  uint8_t ScreenFade = 255;
  uint8_t ScreenFadeTarget = 0;
  uint8_t ScreenFadeStep = 7;

  void Reset() { *this = {}; }
};
extern TFadeState Fade;

// What lies under the mouse and the per-screen animations of the controls,
// reset by every screen change.
struct THoverState {
  uint8_t HoverThisTick = 0;
  uint8_t ButtonGlow[5] = {};
  float ScreenAnimValues[3] = {};
  int32_t KnobDragOffset[1] = {};
  uint16_t MenuGlowTimer = 0;  // glow timer of the hovered main-menu button
  uint8_t MenuIconWobble = 0;  // 0..44, wobble of the hovered main-menu button's icon
  uint16_t HoverId = 0;        // id of the control under the mouse, 0 none
  uint16_t HighlightX = 0;     // centre of the stage window's hover frame
  uint16_t HighlightY = 0;
  uint16_t TextEditDim = 0;       // 0..255: dimming of page 2 while a text field is edited
  uint8_t OptionsTipIndex = 255;  // options control under the mouse (tooltip), 255 none

  void Reset() { *this = {}; }
};
extern THoverState Hover;

// --- Input ------------------------------------------------------------------
// Keys and mouse buttons hold 0 up, 1 hit in this tick, 2 held (Input.h).
struct TInputState {
  uint8_t KeyEsc = 0, KeyEnter = 0, KeyF1 = 0, KeyF2 = 0, KeyF3 = 0, KeyF4 = 0, KeyG = 0, KeyP = 0,
          KeyTab = 0, KeyPlus = 0, KeyMinus = 0, KeyArrowUp = 0, KeyArrowDown = 0, KeyArrowLeft = 0,
          KeyArrowRight = 0, KeyW = 0, KeyS = 0, KeyA = 0, KeyD = 0, KeyShift = 0, KeyCtrl = 0;
  uint8_t MouseLeft = 0, MouseRight = 0, MouseMiddle = 0;
  int32_t MouseWheelDelta = 0;
  float MouseX = 0.0f, MouseY = 0.0f;
  uint8_t MouseInside = 1;

  void Reset() { *this = {}; }
};
extern TInputState Input;

// --- Stage view: camera and zoom ---------------------------------------------
struct TCameraState {
  uint16_t StageViewOriginX = 265, StageViewOriginY = 243;  // canvas point of the stage view
  uint8_t ZoomIndex = 0;                                    // 0..2; drawn scale 0.5, 0.75, 1.0
  float ZoomScale = 0.0f;                                   // eased toward ZoomIndex x 0.25
  int32_t CameraX = 0, CameraY = 0;                         // camera target in stage pixels
  float CameraViewX = 0.0f, CameraViewY = 0.0f;             // drawn camera, eased toward the target

  void Reset() { *this = {}; }
};
extern TCameraState Camera;

// --- Editor screen: tool, view switches and the placement census -------------
struct TEditorViewState {
  uint8_t EditorTool = 0;         // TOOL_* (EditorScreen.h)
  uint8_t EdgeFlags = 0;          // held block: 8 right, 4 bottom, 2 left, 1 top still free
  uint8_t ShowHotkeys = 0;        // F2: hotkey labels shown
  uint8_t ShowGrid = 1;           // 1: the grid lines are drawn
  uint8_t ShowPlayerNumbers = 1;  // 1: the spawn points show their numbers
  float SpawnGlowAngle = 0.0f;    // animation clock of the spawn points, degrees
  int32_t StageMemoryUsed = 0;    // cost (or, in the 252-block mode, count) of the placed blocks
  uint16_t HeldBlockCost = 0;     // what the held block would add
  uint8_t PlacedBlockCount = 0;   // blocks the last frame drew inside the stage (not held)

  void Reset() { *this = {}; }
};
extern TEditorViewState EditorView;

// --- Sound effects and music (SoundEffects.h) ---------------------------------
// MasterVolume, MusicOn and MusicTrack are settings (Settings.h).
struct TSoundState {
  uint8_t OpenALOk = 0;           // 1 = the OpenAL library was found and bound
  uint8_t OpenALFailPending = 0;  // 1 = show MSG_OPENALFAIL when the start-up countdown ends
  uint8_t MusicAvailable = 1;     // 1 = at least one music track loaded
  uint8_t MusicFade = 255;        // fade-in level of the music, 0..255
  float MusicGain = 0.8f;         // the music's share of the master volume

  void Reset() { *this = {}; }
};
extern TSoundState Sound;
// Loaded at start-up and kept by the reset.
extern std::unique_ptr<TOggVorbis> MusicTracks[2];  // null when the track's file did not load
extern TAudioHandle SfxChannels[14];                // ch0..ch13
extern TAudioHandle SoundEffects[16];               // in the order of their loading

// --- Start-up tables: tooltips and the music catalogue ----------------------
// Tooltips of the main-menu buttons New, Load, Options, About.
extern const std::u16string MainMenuTips[4];
// Tooltips of the options controls: volume knob, music button, block-limit
// toggle, boundary toggle.
extern const std::u16string OptionsTips[4];

constexpr int MUSIC_SONG_COUNT = 265;
constexpr int MUSIC_SET_COUNT = 21;
// Filled by LoadMusicTables (MusicTables.h) each time the stage window opens.
extern std::u16string MusicNames[MUSIC_SONG_COUNT];    // song titles by song index
extern std::u16string MusicSetNames[MUSIC_SET_COUNT];  // category names
extern uint8_t MusicCatStart[MUSIC_SET_COUNT - 1];     // first song of categories 1 to 20

// --- Screen images (loaded by LoadScreenImages, ScreenImages.h) -------------
struct TScreenImages {
  // Main menu.
  ImageRef MainMenuImage;    // GFX\Main\MainMenu.png, the full-screen background
  ImageRef LabelShapeImage;  // GFX\Main\Shape_Label.png
  // Stage window (its DefaultPreviewImage lives in StageState.h). The option
  // strips hold element 0 the small strip, element 1 the large strip.
  ImageRef OptionSizeImages[2];                      // Option_Size01/02, 3 cells each
  ImageRef OptionBackImages[2];                      // Option_Back01/02, 3 cells each
  ImageRef ButtonCreateImage, ButtonCreateMidImage;  // border style 20
  ImageRef Border03Image, Border03BevelImage, Border03BevelMImage;  // border style 21
  ImageRef StringSizeImage, StringBackgroundImage, StringMusicImage, StringNameImage,
      StringCommentImage, StringPreviewImage;
  ImageRef MenuLabelOKImage;  // GFX\Menu\Label_OK.png
  ImageRef LabelNextImage, LabelSwitchImage, LabelPreviewImage, LabelPreviewEnImage,
      LabelPreviewDisImage, LabelPreviewLoadImage, LabelEnterImage;
  // Options screen.
  ImageRef MiscGearImage, MiscOptVolumeImage;
  ImageRef ButtonOptApplyImage, ButtonOptApplyMidImage;  // border style 22
  ImageRef ButtonOptVolumeImage;                         // the knob, 2 cells
  ImageRef WindowOptionsTitleImage, LabelApplyImage, StringAudioImage, StringEditorImage;
  // The music, block-limit and boundary switches, 2 cells each.
  ImageRef ButtonOptMusicImage, ButtonOptEditorModeImage, ButtonOptObjectPlaceImage;
};
extern TScreenImages ScreenImg;

// --- Stage window: text fields, the preview switch and the music set ---------
struct TStageWindowState {
  uint8_t ActiveTextField = 0;        // 0 none, 1 the stage name, 2 the comment being edited
  std::u16string StageNameBackup;     // the name when editing began (Escape restores it)
  std::u16string StageCommentBackup;  // likewise for the comment
  uint8_t CaretBlink = 0;             // caret brightness; 255 after every typed character
  uint8_t PreviewEnabled = 0;         // the custom preview switch of page 2
  uint8_t MusicSetIndex = 0;          // the music set shown by the music selection

  void Reset() { *this = {}; }
};
extern TStageWindowState StageWindow;

// The shelf state lives in editor/stageview/Shelf.h.

// --- Reset --------------------------------------------------------------------
// Every mutable global of the editor (and of the stage state it edits) back
// at its start-up value: the screens and the frame loop, the input, the text
// fields, the editor screen and the shelf, the message box, the settings, the
// sound state, the stage and its entity list (emptied). Start-up runs it
// first, every test fixture before each test. The long-lived objects that
// start-up creates or loads (window, canvas, timer, user events, fonts,
// images, sound handles, music tracks and tables) are kept.
void ResetEditorState();
