// The editor's one drawn, modal message box: a panel that grows from the
// centre of the canvas over a darkened screen, with a text chosen by a
// message id (stage/MessageIds.h) and an OK button or YES and NO buttons.
// Opening a message replaces whatever message was open. While a box is open
// the screens' hit tests fail (MouseInRect) and Escape closes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "stage/MessageIds.h"

class TMessageBox {
 public:
  TMessageBox() = default;  // every number 0 and both texts empty: no box open

  uint8_t SID = 0;            // id of the open message; 0 = none open
  uint8_t Typ = 0;            // BTN_OK or BTN_ASK
  std::string MessageText01;  // extra text given when opened (MSG_STSAVEFAIL's error,
                              // MSG_REPLACESTAGE's file name, MSG_STLOADFAIL's
                              // names of the files it did not find)
  uint8_t MouseOver = 0;      // 0 none, 1 OK/YES, 2 NO or the first donation button, 3 the second
  uint8_t FadeBox = 0;        // 0..100: size and opacity of the panel in percent
  uint8_t FadeBlack = 0;      // 0..100: darkness of the backdrop in percent
  uint16_t BTNY = 0;          // downward offset of the button row
  uint16_t MWidth = 0;        // panel size when fully open
  uint16_t MHeight = 0;
  uint32_t Width = 0;  // image size shown by MSG_IMAGETOOBIG (a frame's real size may pass 65535)
  uint32_t Height = 0;
  int64_t Size = 0;        // file size in bytes shown by MSG_IMAGESIZETOOBIG (64 bits: never wraps)
  uint8_t LogWritten = 0;  // MSG_STSAVEFAIL: 1 when its line reached Error.log
  std::string Text;        // unused

  void Reset() { *this = {}; }  // no box open
};

// The single message box, alive for the whole program.
extern TMessageBox ActiveMessageBox;

// Opens message `id` with the extra text (callers pass "" except the stage
// saver, the replace question and the loader when it found no file).
// MSG_STSAVEFAIL also appends the error to Error.log, and its text says
// whether that worked. An id that names no message closes the box instead,
// silently. The message sound plays unless the box was fully shown already.
void ShowMessageBox(uint8_t id, std::string_view text);
void CloseMessageBox();  // no message shown (SID 0); the panel then fades out
// The code that asked a question (MSG_SAVINGFIRST, MSG_DROPDISCARDS,
// MSG_REPLACESTAGE) acts on its YES; the box only reports which question was
// answered, so that it decides nothing about stages or screens.
using TYesHandler = void (*)(uint8_t question);
// Once per tick: the credits scroll, the fades and the buttons. A YES (its
// button, or Enter on a question) plays the decision sound, closes the box
// and then hands the question to `onYes`, in the same call.
void UpdateMessageBox(TYesHandler onYes);

// The text of message `id` as the box shows it (built from the box's fields
// for the ids 11, 12, 21 and 33, and for 20 when a file was not found;
// chosen by Stage.StageHasFile for 30); empty for the about box, the help and ids
// without a text.
std::u16string MessageBoxText(uint8_t id);
// The credits of the about box, one text with the same line separator.
extern const char16_t CreditsText[];

// Appends "<date>  <time> - [SAVE] <text>" and CR LF to Error.log (the file
// ErrorLogPath() names, UserFiles.h), creating it and a folder of the user's
// for it when missing. Line breaks and other control characters of the text
// are not written (each line break becomes one space), so every report stays
// one line. True when the whole line was written.
bool AppendErrorLog(std::string_view text);

// True when the mouse lies in the rectangle x..x + w / divisor by
// y..y + h / divisor, edges included. Always false while a message box is
// open, unless ignoreBox is 1 (the box's own buttons).
bool MouseInRect(int32_t x, int32_t y, uint16_t w, uint16_t h, float divisor, uint8_t ignoreBox);
