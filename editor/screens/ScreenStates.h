// The screens of the editor and ChangeState, the one way into a screen.
// AppState: 1 main menu, 2 stage window page 1 (size, background, music),
// 3 page 2 (name, comment, preview), 4 options, 10 editor.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/core/EditorState.h"  // STATE_*, CHANGE_*

// The text field of the stage window being edited (ActiveTextField).
enum : uint8_t {
  TEXTFIELD_NONE = 0,
  TEXTFIELD_NAME = 1,     // the stage name
  TEXTFIELD_COMMENT = 2,  // the stage comment
};

// The stage window state: its text fields and their edit, the preview switch
// and the music set. Every edit starts its dimming (TextEditDim) at 0, so a
// screen change leaves the dimming alone.
struct TStageWindowState {
  uint8_t ActiveTextField = TEXTFIELD_NONE;  // the field being edited (TEXTFIELD_...)
  std::u16string StageNameBackup;            // the name when editing began (Escape restores it)
  std::u16string StageCommentBackup;         // likewise for the comment
  uint8_t CaretBlink = 0;                    // caret brightness; 255 after every typed character
  uint16_t TextEditDim = 0;                  // 0..255: dimming of page 2 while a field is edited
  uint8_t PreviewEnabled = 0;                // the custom preview switch of page 2
  uint8_t MusicSetIndex = 0;                 // the music set shown by the music selection

  void Reset() { *this = {}; }
};
extern TStageWindowState StageWindow;

// Enters screen newState: remembers the screen left in PrevState (unless it
// is the same screen), resets the per-screen animation and hover state, sets
// the clear colour and prepares the target: the stage window (always on page
// 1) with its music tables, the options, the editor (shelf, block graphics,
// backdrop, camera and zoom, title), or, for 1 and every value that names no
// screen, the main menu with an empty stage.
void ChangeState(uint8_t newState, uint8_t flag);

// Sets MusicSetIndex to the music category of Stage.MusicIndex (by MusicCatStart).
void SelectMusicSetForSong();

// The main window's title ("Kelvane", or "Kelvane [" + path + "]").
void SetMainWindowTitle(std::string_view title);
