// The editor's one event hook and its 50 Hz frame loop. Every piece of the
// editor's work runs inside OnGuiEvent, on the main thread: a timer tick
// updates the current screen and asks for a repaint, the repaint draws and
// presents one whole frame, key and mouse events fill the input state
// (Input.h) or the stage window's text fields, a dropped stage file is
// loaded, a close request starts the quit fade, a signal that ends the
// program (EVENT_ENDSIGNAL) ends it at once by that signal, and the two user
// events run a file dialog or open a donation page after a frame has been
// shown.
//
// PendingDialog carries the requests of the screens: 1 open a stage, 2 save
// it, 3 choose a preview picture (11, 12, 13 while that dialog is open);
// 101, 102 open donation page 1 or 2 (201, 202 while it is being opened);
// 0 nothing pending.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/core/EditorState.h"  // PENDING_*

struct TGuiEvent;

inline constexpr int FILE_DIALOG_EVENT_ID = 2000;
inline constexpr int DONATE_EVENT_ID = 1000;

// The hook installed on the window layer (start-up installs it).
void OnGuiEvent(const TGuiEvent& event);

// The per-tick update of an active program.
void UpdateTick();
// The action of YES to `question`, whose box has just closed: MSG_SAVINGFIRST
// leaves the open stage, unsaved, for the main menu; MSG_DROPDISCARDS loads
// the file whose drop asked it; MSG_REPLACESTAGE saves to the path whose save
// asked it. The waiting drop and save are dropped in any case. The message
// box hands its YES here (UpdateMessageBox).
void ConfirmMessageYes(uint8_t question);
// Advances the pulse counters and runs the update of the current screen.
void UpdateState();
// Moves ScreenFade one step toward ScreenFadeTarget; ends the program with
// exit code 0 when the quit fade reaches black.
void UpdateScreenFade();
// Composes one frame on the canvas.
void RenderFrame();

// The file-dialog request (user event 2000) and the donation request (user
// event 1000); the hook runs them when the events arrive.
void RunFileDialogRequest();
void RunDonationRequest();

// The frame loop's own state (whether this tick has taken a drop yet) back
// at its start value.
void ResetFrameLoopState();

// The preview-picture checks and import of a chosen picture file: the file
// is read once, measured, checked (readable PNG or JPEG, at most 300 kb, at
// most 640 x 480) and decoded from that one read. A failed check shows its
// message and raises std::runtime_error with the reason.
void ImportPreviewFromFile(const std::string& path);

// The main menu's version line.
std::u16string VersionLine();

// Addresses of the two donation pages (settings of the build).
extern const char DonatePageUsd[];
extern const char DonatePageEur[];

// How the program ends: with the exit code, or, when Signal is above 0, by
// that signal raised again.
struct TProgramEnd {
  int Code = 0;
  int Signal = 0;
};

// The end of the program goes through these two calls. By default they close
// the window layer and end the process (EndProgram, EndProgramBySignal);
// tests install a handler to observe it (the call then returns).
using TProgramEndHandler = std::function<void(const TProgramEnd&)>;
TProgramEndHandler SetProgramEndHandler(TProgramEndHandler handler);
void EndEditorProgram(int code);
void EndEditorBySignal(int signo);
