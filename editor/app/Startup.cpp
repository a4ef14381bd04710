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

// Step 12: the eight fonts, anti-aliased, drawn with smooth filtering.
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

}  // namespace

bool RunStartup(const TStartupOptions& options, std::string* error) {
  // Every global at its start value (the same reset every test starts from).
  ResetEditorState();

  // 1. The embedded files, before anything opens one.
  if (options.RegisterFiles) options.RegisterFiles();

  // 2. The window and event layer (drawing, audio and files follow below).
  std::string reason;
  if (!InitVideo(options.Video, &reason)) return Fail(error, reason);

  // 3, 4. The window, created hidden and centred, and its canvas.
  MainWindow = CreateWindow(
      "Kelvane", 0, 0, 640, 480,
      WINDOW_TITLEBAR | WINDOW_CLIENTCOORDS | WINDOW_HIDDEN | WINDOW_ACCEPTFILES | WINDOW_CENTER,
      &reason);
  if (!MainWindow) return Fail(error, reason);
  MainCanvas = CreateCanvas(MainWindow, 0, 0, 640, 480);

  // 5. The one event hook; events reach it once the timer runs and the loop
  // waits. The stage code reaches the editor through its link from now on.
  SetEventHook(OnGuiEvent);
  InstallEditorLink();

  // 6. ButtonGlow, ScreenAnimValues, KnobDragOffset (EditorGlobals) and the
  // stage size tables (StageState) are static arrays with their start values.

  // 7. The 2D drawing back end with its back buffer, drawing into MainCanvas.
  if (!InitDrawing(MainCanvas, &reason)) return Fail(error, reason);
  DebugLog("Direct3D initialized!");

  // 8.
  SetClsColor(225, 245, 215);

  // 9. OpenAL, loaded at run time; without it the silent driver stays selected.
  InitAudio();

  // 10. The block catalogue's tables, the tooltips and the (still empty)
  // music tables are static tables with their start values.

  // 11. Images, with their options, cells and handles.
  if (!LoadStartupImages(&reason)) return Fail(error, reason);

  // 12. Fonts.
  if (!LoadFonts(&reason)) return Fail(error, reason);

  // 13-15. The effect channels, the empty music tracks and the sound effects.
  AllocateSfxChannels();
  CreateMusicTracks();
  LoadSoundEffects();
  if (!CheckSoundEffects(&reason)) return Fail(error, reason);

  // 16. The entity list is empty at this point; the message box; the CRC table.
  ActiveMessageBox = TMessageBox();
  InitCrc32Table();

  // 17. The two menu music tracks beside the program, when audio works.
  LoadMenuMusic();

  // 18. The shelf entries.
  CreateShelfEntries();

  // 19. No track loaded: the music is off and cannot be switched on.
  CheckMusicTracks();

  // 20. The images of the main menu, the stage window and the options screen.
  for (uint8_t screen : {STATE_MAINMENU, STATE_STAGEWINDOW, STATE_OPTIONS})
    LoadScreenImages(screen);

  // 21. The settings file is read and written back at every start; beside
  // the program, or in the user's own folders when the program's folder
  // cannot be written.
  ChooseUserFiles();
  if (UserFilesMoved()) DebugLog("Settings in " + ConfigFilePath() + ", log in " + ErrorLogPath());
  LoadConfig();
  SaveConfig();

  // 22. The two user events.
  FileDialogEvent = CreateUserEvent(FILE_DIALOG_EVENT_ID);
  DonateEvent = CreateUserEvent(DONATE_EVENT_ID);

  // 23.
  PrevBlock = NewEntity<TPrevBlock>();

  // 24. The editor draws its own cursor.
  HideSystemMouse();
  ShowWindow(MainWindow);
  AddMinimizeBox(MainWindow);

  // 25.
  UpdateAudio();

  // 26. The frame timer; the caller then waits for events.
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
