// The screens of the editor and ChangeState, the one way into a screen.
// AppState: 1 main menu, 2 stage window page 1 (size, background, music),
// 3 page 2 (name, comment, preview), 4 options, 10 editor.
#pragma once

#include <cstdint>
#include <string_view>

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
  CHANGE_NEWSTAGE = 100,   // with 2 or 3: a fresh stage (default preview, "New Stage", no comment)
};

// Enters screen newState: remembers the screen left in PrevState (unless it
// is the same screen), resets the per-screen animation and hover state, sets
// the clear colour and prepares the target: the stage window (always on page
// 1) with its music tables, the options, the editor (shelf, block graphics,
// backdrop, camera and zoom, title), or, for 1 and every value that names no
// screen, the main menu with an empty stage.
void ChangeState(uint8_t newState, uint8_t flag);

// MusicSetIndex := the music category of MusicIndex (by MusicCatStart).
void SelectMusicSetForSong();

// The main window's title ("Kelvane", or "Kelvane [" + path + "]").
void SetMainWindowTitle(std::string_view title);
