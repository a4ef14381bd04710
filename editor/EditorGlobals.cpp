/*
 * Defines the editor's global state with its start values. The input handlers, the screens and the
 * drawing read and write these objects directly. Key and mouse-button bytes hold 0 for up, 1 for a
 * press that no tick has seen yet, and 2 for held. The input handler ages them at each tick.
 */
#include "EditorGlobals.h"

#include "OggVorbis.h"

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
uint8_t AppState = 1;
uint8_t PrevState = 1;
uint8_t CameraResetPending = 0;
uint8_t ScreenIntroMode = 1;
uint16_t ScreenIntroTimer = 1000;
uint8_t StartupCountdown = 20;
uint8_t AppActive = 1;
uint8_t InactiveTicks = 0;
uint8_t Quitting = 0;
uint8_t PendingDialog = 0;
// 255 is fully black, because DrawFadeOverlay draws at alpha ScreenFade / 255. The program
// therefore opens behind a black canvas.
uint8_t ScreenFade = 255;
uint8_t ScreenFadeTarget = 0;
uint8_t ScreenFadeStep = 7;
uint8_t HoverThisTick = 0;
uint8_t PulsePhase = 0;
uint16_t PulseAngle = 0;
uint16_t PulseAngleFast = 0;

uint8_t ButtonGlow[5] = {};
float ScreenAnimValues[3] = {};
int32_t KnobDragOffset[1] = {};
uint16_t MenuGlowTimer = 0;
uint8_t MenuIconWobble = 0;
uint16_t HoverId = 0;
uint16_t HighlightX = 0;
uint16_t HighlightY = 0;

// Input.
uint8_t KeyEsc = 0, KeyEnter = 0, KeyF1 = 0, KeyF2 = 0, KeyF3 = 0, KeyF4 = 0, KeyG = 0, KeyP = 0,
        KeyTab = 0, KeyPlus = 0, KeyMinus = 0, KeyArrowUp = 0, KeyArrowDown = 0, KeyArrowLeft = 0,
        KeyArrowRight = 0, KeyW = 0, KeyS = 0, KeyA = 0, KeyD = 0, KeyShift = 0, KeyCtrl = 0;
// These use the same 0, 1 and 2 states as the keys. HandleMouseButton ages them at each tick and
// clears all three while Quitting is non-zero.
uint8_t MouseLeft = 0, MouseRight = 0, MouseMiddle = 0;
// Holds the wheel movement summed since the last tick. The tick resets it to 0, and the sum wraps
// in 32 bits instead of overflowing.
int32_t MouseWheelDelta = 0;
// Canvas coordinates of the pointer. They are set to -100 when the pointer leaves the window, so
// rectangles at non-negative positions no longer contain it.
float MouseX = 0.0f, MouseY = 0.0f;
// Starts at 1, so the cursor image is drawn before any mouse-enter event arrives.
uint8_t MouseInside = 1;

// Stage view.
uint8_t ShowGrid = 1;
uint8_t ShowPlayerNumbers = 1;
uint16_t StageViewOriginX = 265, StageViewOriginY = 243;

// Music selection of the stage window.
uint8_t MusicSetIndex = 0;

// Sound effects and music.
uint8_t OpenALOk = 0;
uint8_t OpenALFailPending = 0;
uint8_t MusicAvailable = 1;
uint8_t MusicFade = 255;
float MusicGain = 0.8f;
// Two owned decoders, which are null until set.
std::unique_ptr<TOggVorbis> MusicTracks[2];
TAudioHandle SfxChannels[14] = {};
TAudioHandle SoundEffects[16] = {};

// Start-up tables.
const std::u16string MainMenuTips[4] = {u"Create a new stage", u"Load a saved stage",
                                        u"Editor and audio settings", u"About the Kelvane"};
const std::u16string OptionsTips[4] = {
    u"Set sound and music volume", u"Switch music and toggle playback on/off",
    u"Toggles between standard and 252 blocklimit", u"Disables boundry restrictions"};
// Sized by the song and set counts. MusicCatStart has one entry fewer than there are sets.
std::u16string MusicNames[MUSIC_SONG_COUNT];
std::u16string MusicSetNames[MUSIC_SET_COUNT];
uint8_t MusicCatStart[MUSIC_SET_COUNT - 1] = {};

// Screen images.
ImageRef MainMenuImage, LabelShapeImage;
ImageRef OptionSizeImages[2], OptionBackImages[2];
ImageRef ButtonCreateImage, ButtonCreateMidImage;
ImageRef Border03Image, Border03BevelImage, Border03BevelMImage;
ImageRef StringSizeImage, StringBackgroundImage, StringMusicImage, StringNameImage,
    StringCommentImage, StringPreviewImage;
ImageRef MenuLabelOKImage;
ImageRef LabelNextImage, LabelSwitchImage, LabelPreviewImage, LabelPreviewEnImage,
    LabelPreviewDisImage, LabelPreviewLoadImage, LabelEnterImage;
ImageRef MiscGearImage, MiscOptVolumeImage;
ImageRef ButtonOptApplyImage, ButtonOptApplyMidImage;
ImageRef ButtonOptVolumeImage;
ImageRef WindowOptionsTitleImage, LabelApplyImage, StringAudioImage, StringEditorImage;
ImageRef ButtonOptMusicImage, ButtonOptEditorModeImage, ButtonOptObjectPlaceImage;

// Stage window: text fields and the preview switch.
uint8_t ActiveTextField = 0;
std::u16string StageNameBackup;
std::u16string StageCommentBackup;
uint8_t CaretBlink = 0;
// A plain 0/1 byte, like the other switches here.
uint8_t PreviewEnabled = 0;

// Editor screen.
uint8_t EditorTool = 0;
uint8_t EdgeFlags = 0;
uint8_t ZoomIndex = 0;
float ZoomScale = 0.0f;
int32_t CameraX = 0, CameraY = 0;
float CameraViewX = 0.0f, CameraViewY = 0.0f;
uint8_t ShowHotkeys = 0;
float SpawnGlowAngle = 0.0f;
uint8_t ShelfSetFilterPrev = 0;
uint8_t ShelfSwitchAnim = 0;
int32_t ShelfThumbGrab = 0;
// Set while the shelf scrollbar thumb is being dragged; ShelfThumbGrab holds the grab offset.
uint8_t ShelfThumbDragging = 0;

// Main menu, stage window and options screens.
uint16_t TextEditDim = 0;
uint8_t OptionsTipIndex = 255;

// Placement limit and census.
int32_t StageMemoryUsed = 0;
uint16_t HeldBlockCost = 0;
uint8_t PlacedBlockCount = 0;
