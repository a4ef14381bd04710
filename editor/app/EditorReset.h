// The reset of the whole editor state.
#pragma once

// Every mutable global of the editor (and of the stage state it edits) back
// at its start-up value: the screens and the frame loop, the input, the text
// fields, the editor screen and the shelf, the message box, the settings, the
// sound state, the stage and its entity list (emptied); it also installs
// ChangeState as the screen changer of the code below the screens. Start-up
// runs it first, every test fixture before each test. The long-lived objects
// that start-up creates or loads (window, canvas, timer, user events, fonts,
// images, sound handles, music tracks and tables) are kept.
void ResetEditorState();
