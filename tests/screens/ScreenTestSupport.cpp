/*
 * Runs each screen test in a fresh temporary working folder, with the editor state reset and the
 * main menu shown with its intro already finished. The helpers build window-layer events and pass
 * them to OnGuiEvent, and Tick runs whole frames through UpdateTick, so tests drive the editor the
 * same way the window does. SetUp names the sound channels and fills SoundEffects so that Sounds()
 * can turn the recorded "PlaySound chN" lines back into effect ids. SetUp must run before any
 * helper, and TearDown goes back to the old folder before it deletes the temporary one.
 */
#include "ScreenTestSupport.h"

#include <unistd.h>

#include "assets/AllEmbeddedFiles.h"
#include "editor/app/EditorReset.h"
#include "editor/app/FrameLoop.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/ui/MessageBox.h"
#include "platform/gui/Window.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace fs = std::filesystem;

void ScreenTest::SetUp() {
  RegisterAllEmbeddedFiles();
  oldDir = fs::current_path();
  // The process id keeps concurrent test processes in separate folders, and remove_all clears
  // anything left by an earlier run that had the same id.
  dir = fs::temp_directory_path() / ("kelvane-screens-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Files opened by relative path now land in the temporary folder, and TearDown removes them
  // along with it.
  fs::current_path(dir);  // Config.dat is written here

  ResetEditorState();
  Fade.ScreenFade = 0;
  Input.MouseX = Input.MouseY = -100.0f;

  AllocateSfxChannels();
  // Naming channels 0 to 13 "ch0" to "ch13" is what gives the recorded calls the "PlaySound ch"
  // prefix that Sounds() looks for.
  for (int i = 0; i < 14; ++i) audio.Name(SfxChannels[i], "ch" + std::to_string(i));
  for (int i = 0; i < 16; ++i) SoundEffects[i] = 1000 + i;

  ChangeState(STATE_MAINMENU, CHANGE_PLAIN);
  Fade.ScreenIntroMode = SLIDE_IN_PLACE;  // the slide-in is over
  Fade.ScreenIntroTimer = 0;
  // The menu change above may already have recorded calls, so the list is cleared and Sounds()
  // reports only what the test itself causes.
  audio.Calls.clear();
}

void ScreenTest::TearDown() {
  ResetEntities();
  ActiveMessageBox = TMessageBox();
  ResetInput();
  fs::current_path(oldDir);
  fs::remove_all(dir);
}

void ScreenTest::MoveMouse(float x, float y) {
  TGuiEvent e;
  e.Kind = EVENT_MOUSEMOVE;
  e.X = static_cast<int32_t>(x);
  e.Y = static_cast<int32_t>(y);
  OnGuiEvent(e);
  // The event carries whole pixels only, so Input is written afterwards to keep the fraction:
  // MoveMouse(10.7, 3.2) sends (10, 3) and leaves Input at (10.7, 3.2).
  Input.MouseX = x;  // keep fractions too
  Input.MouseY = y;
}

void ScreenTest::Click(int button) {
  TGuiEvent e;
  e.Kind = EVENT_MOUSEDOWN;
  e.Data = button;
  e.X = static_cast<int32_t>(Input.MouseX);
  e.Y = static_cast<int32_t>(Input.MouseY);
  OnGuiEvent(e);
  // The same event is reused so the release has the same button and position as the press.
  e.Kind = EVENT_MOUSEUP;
  OnGuiEvent(e);
}

void ScreenTest::PressKey(int code) {
  TGuiEvent e;
  e.Kind = EVENT_KEYDOWN;
  e.Data = code;
  OnGuiEvent(e);
  e.Kind = EVENT_KEYUP;
  OnGuiEvent(e);
}

void ScreenTest::TypeChar(char16_t code) {
  TGuiEvent e;
  e.Kind = EVENT_KEYCHAR;
  e.Data = code;
  OnGuiEvent(e);
}

void ScreenTest::Tick(int n) {
  for (int i = 0; i < n; ++i) UpdateTick();
}

void ScreenTest::ClickAt(float x, float y, int button) {
  MoveMouse(x, y);
  Click(button);
  Tick();
}

std::vector<int> ScreenTest::Sounds() {
  std::vector<int> ids;
  for (const std::string& line : audio.Calls) {
    // rfind from position 0 acts as a prefix test, and lines from every other kind of call are
    // skipped.
    if (line.rfind("PlaySound ch", 0) != 0) continue;
    // The prefix "PlaySound ch" is 12 characters long, and stoi reads the digits that follow it,
    // stopping at the first non-digit.
    const int channel = std::stoi(line.substr(12));
    // For example, ch3 gives effect 4, while ch9, outside 0 to 6, gives 109 and so shows up as an
    // unexpected channel.
    ids.push_back(channel <= 6 ? channel + 1 : 100 + channel);  // ch0..ch6 play effects 1..7
  }
  // The list is emptied, so each call returns only the effects started since the previous call.
  audio.Calls.clear();
  return ids;
}
