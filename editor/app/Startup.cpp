#include "editor/app/Startup.h"

#include <iterator>
#include <string>

#include "editor/app/EditorLinkImpl.h"
#include "editor/app/EditorReset.h"
#include "editor/app/FrameLoop.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/UserFiles.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenImages.h"
#include "editor/stageview/Shelf.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/MessageBox.h"
#include "platform/audio/Audio.h"
#include "platform/core/DebugLog.h"
#include "platform/gui/Draw.h"
#include "stage/Entities.h"
#include "stage/StageChecksum.h"

namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

struct TFontLoad {
  FontRef* Target;
  const char* File;
  int PixelHeight;
};

// The eight fonts, anti-aliased, drawn with smooth filtering.
bool LoadFonts(std::string* error) {
  const TFontLoad fonts[] = {
      {&FontArial16, "Fonts\\Arial.ttf", 16},
      {&FontArial18, "Fonts\\Arial.ttf", 18},
      {&FontArial12, "Fonts\\Arial.ttf", 12},
      {&FontArial14, "Fonts\\Arial.ttf", 14},
      {&FontArialExt12, "Fonts\\ArialExt.ttf", 12},
      {&FontArialExt22, "Fonts\\ArialExt.ttf", 22},
      {&FontArialBlack17, "Fonts\\ArialBlack.ttf", 17},
      {&FontArialNum36, "Fonts\\ArialNum.ttf", 36},
  };
  for (const TFontLoad& f : fonts) {
    *f.Target = LoadFont(std::string("IncBin::") + f.File, f.PixelHeight, true);
    if (!*f.Target)
      return Fail(error, std::string("The embedded font ") + f.File +
                             " is missing or is no TrueType font.");
  }
  return true;
}

// Every sound decodes, also on the silent driver, which keeps no sound data
// but still hands out a handle for each sound it was given.
bool CheckSoundEffects(std::string* error) {
  for (size_t i = 0; i < std::size(SoundEffects); ++i)
    if (SoundEffects[i] == 0)
      return Fail(error, std::string("The embedded sound ") + SoundEffectFile(i) +
                             " is missing or cannot be decoded.");
  return true;
}

// The window and event layer, and the main window, created hidden and
// centred, with its canvas. The one event hook gets events once the frame
// timer runs and the caller waits; the stage code reaches the editor through
// its link from now on.
bool OpenMainWindow(VideoMode video, std::string* error) {
  std::string reason;
  if (!InitVideo(video, &reason)) return Fail(error, reason);
  MainWindow = CreateWindow(
      "Kelvane", 0, 0, 640, 480,
      WINDOW_TITLEBAR | WINDOW_CLIENTCOORDS | WINDOW_HIDDEN | WINDOW_ACCEPTFILES | WINDOW_CENTER,
      &reason);
  if (!MainWindow) return Fail(error, reason);
  MainCanvas = CreateCanvas(MainWindow, 0, 0, 640, 480);
  SetEventHook(OnGuiEvent);
  InstallEditorLink();
  return true;
}

// The 2D drawing back end with its back buffer, drawing into MainCanvas, and
// OpenAL, loaded at run time; without it the silent driver stays selected.
// The hover arrays, the stage size tables, the block catalogue, the tooltips
// and the (still empty) music tables need nothing here: they are static and
// hold their start values.
bool StartDrawingAndAudio(std::string* error) {
  std::string reason;
  if (!InitDrawing(MainCanvas, &reason)) return Fail(error, reason);
  DebugLog("Direct3D initialized!");
  SetClsColor(225, 245, 215);
  InitAudio();
  return true;
}

// What the editor carries inside it: the images with their options, cells and
// handles, the fonts, the effect channels, the empty music tracks and the
// sound effects.
bool LoadEmbeddedFiles(std::string* error) {
  std::string reason;
  if (!LoadStartupImages(&reason)) return Fail(error, reason);
  if (!LoadFonts(&reason)) return Fail(error, reason);
  AllocateSfxChannels();
  CreateMusicTracks();
  LoadSoundEffects();
  return CheckSoundEffects(error);
}

// The settings file is read and written back at every start; beside the
// program, or in the user's own folders when the program's folder cannot be
// written.
void LoadAndRewriteSettings() {
  ChooseUserFiles();
  if (UserFilesMoved()) DebugLog("Settings in " + ConfigFilePath() + ", log in " + ErrorLogPath());
  LoadConfig();
  SaveConfig();
}

}  // namespace

bool RunStartup(const TStartupOptions& options, std::string* error) {
  // Every global at its start value (the same reset every test starts from).
  ResetEditorState();
  // The embedded files, before anything opens one.
  if (options.RegisterFiles) options.RegisterFiles();
  if (!OpenMainWindow(options.Video, error)) return false;
  if (!StartDrawingAndAudio(error)) return false;
  if (!LoadEmbeddedFiles(error)) return false;

  // The entity list is empty at this point; the message box; the CRC table.
  ActiveMessageBox.Reset();
  InitCrc32Table();
  // The two menu music tracks beside the program, when audio works; with
  // neither of them the music is off and cannot be switched on.
  LoadMenuMusic();
  CreateShelfEntries();
  CheckMusicTracks();
  for (uint8_t screen : {STATE_MAINMENU, STATE_STAGEWINDOW, STATE_OPTIONS})
    LoadScreenImages(screen);
  LoadAndRewriteSettings();

  // The user events by which a repaint hands a pending file dialog or
  // donation page to the event loop, which runs it after the frame is shown.
  FileDialogEvent = CreateUserEvent(FILE_DIALOG_EVENT_ID);
  DonateEvent = CreateUserEvent(DONATE_EVENT_ID);
  // The record of a picked-up block, behind the shelf entries in the list.
  PrevBlock = NewEntity<TPrevBlock>();

  // The editor draws its own cursor.
  HideSystemMouse();
  ShowWindow(MainWindow);
  AddMinimizeBox(MainWindow);
  // The channel volumes as the settings just read say.
  UpdateAudio();

  // The frame timer; the caller then waits for events.
  FrameTimer = CreateTimer(50);
  if (!FrameTimer) return Fail(error, "The frame timer cannot be started.");
  return true;
}

void MainProgram(TEmbeddedRegistration registerFiles) {
  TStartupOptions options;
  options.RegisterFiles = registerFiles;
  std::string error;
  if (!RunStartup(options, &error)) {
    ShowNotice("Kelvane", "Kelvane cannot start: " + error);
    EndProgram(1);
  }
  for (;;) RunEventLoop();
}
