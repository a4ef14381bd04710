#include "editor/app/EditorGlobals.h"

#include "editor/app/FrameLoop.h"
#include "editor/app/Input.h"
#include "editor/audio/OggVorbis.h"
#include "editor/config/Settings.h"
#include "editor/stageview/Shelf.h"
#include "editor/ui/MessageBox.h"
#include "stage/Entities.h"
#include "stage/StageBuffer.h"
#include "stage/StageState.h"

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

// Screens and the frame loop.
TAppState App;

TFadeState Fade;

THoverState Hover;

TInputState Input;

TCameraState Camera;
TEditorViewState EditorView;

// Sound effects and music.
TSoundState Sound;
std::unique_ptr<TOggVorbis> MusicTracks[2];
TAudioHandle SfxChannels[14] = {};
TAudioHandle SoundEffects[16] = {};

// Start-up tables.
const std::u16string MainMenuTips[4] = {u"Create a new stage", u"Load a saved stage",
                                        u"Editor and audio settings", u"About the Kelvane"};
const std::u16string OptionsTips[4] = {
    u"Set sound and music volume", u"Switch music and toggle playback on/off",
    u"Toggles between standard and 252 blocklimit", u"Disables boundry restrictions"};
std::u16string MusicNames[MUSIC_SONG_COUNT];
std::u16string MusicSetNames[MUSIC_SET_COUNT];
uint8_t MusicCatStart[MUSIC_SET_COUNT - 1] = {};

// Screen images.
TScreenImages ScreenImg;

// Stage window.
TStageWindowState StageWindow;

// --- Reset ------------------------------------------------------------------

namespace {

// The stage header, its file and the entity list (DefaultPreviewImage and
// EditorBackgroundImage are loaded pictures and stay).
void ResetStageAndEntities() {
  ResetStageState();
  DataLen = 0;
  EncryptLen = 0;
  ResetEntities();
  PlatformSwingAngle = 0.0f;
  GimmickSpinAngle = 0.0f;
  GimmickCycle = -10.0f;
}

}  // namespace

void ResetEditorState() {
  Fade.Reset();
  App.Reset();
  ResetFrameLoopState();
  Hover.Reset();
  ResetInput();  // also the releases kept back for the next tick
  Input.Reset();
  Sound.Reset();
  ResetSettings();
  StageWindow.Reset();
  Camera.Reset();
  EditorView.Reset();
  ShelfView.Reset();
  ActiveMessageBox = TMessageBox();
  CreditsScroll = 0;
  ResetStageAndEntities();
}
