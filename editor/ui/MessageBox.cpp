/*
 * Holds the state of the one modal message box and drives it. ShowMessageBox fills
 * ActiveMessageBox for a message id: button kind, panel size and extra text. UpdateMessageBox runs
 * once per tick to move the fades and the credits scroll and to handle the box's buttons and keys.
 * MessageBoxText builds the shown text from the same fields. SID is the shared switch: nonzero
 * means a box is open, and while it is, MouseInRect fails for every hit test that does not opt
 * out.
 */
#include "editor/ui/MessageBox.h"

#include <cstdio>
#include <string>

#include "editor/audio/SoundEffects.h"
#include "editor/config/UserFiles.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Text.h"
#include "stage/StageState.h"

// Zero-initialised at startup, so no box is open until ShowMessageBox sets SID.
TMessageBox ActiveMessageBox;

// Lines are separated by the two characters backslash and n, the separator DrawMessageText splits
// on. The blank pairs make empty lines that keep their place in the scroll.
const char16_t CreditsText[] =
    u"Kelvane\\nStage editor for Super Smash Bros. Brawl\\n\\n"
    u"Programming\\nThe Kelvane developers\\n\\n"
    u"Graphics and sound\\nThe Kelvane developers\\n\\n"
    u"Testing\\nEveryone who reported a problem\\n\\n"
    u"Thanks to\\nThe stage builder community\\n\\n"
    u"Super Smash Bros. Brawl\\n(c) Nintendo / HAL Laboratory, Inc.\\n\\n"
    u"Kelvane is not affiliated with\\nor endorsed by the makers of the game.";

namespace {

// The error text as one clean line: line breaks and tabs become one space,
// other control characters are dropped.
std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  bool lastWasBreak = false;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A run of breaks collapses to one space: "a\r\nb" gives "a b", and so does "a\n\n\tb".
    if (u == '\r' || u == '\n' || u == '\t') {
      if (!lastWasBreak) line += ' ';
      lastWasBreak = true;
      continue;
    }
    lastWasBreak = false;
    // Checked after the break case, so tabs and line breaks are never dropped here. Every other
    // byte below 0x20 is dropped, and so is DEL; bytes from 0x80 up pass unchanged.
    if (u < 0x20 || u == 0x7F) continue;
    line += c;
  }
  return line;
}

}  // namespace

bool AppendErrorLog(std::string_view text) {
  // Built in full first so that a single fwrite puts the whole entry. The text is flattened so
  // that a multi-line error cannot split the entry.
  const std::string line =
      CurrentDateText() + "  " + CurrentTimeText() + " - [SAVE] " + OneLine(text) + "\r\n";
  const std::string& path = ErrorLogPath();
  if (!PrepareFolderOf(path)) return false;
  // Append mode never truncates earlier reports, and binary mode writes the CR LF exactly as
  // given.
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  // The file is closed even when the write fell short. A failed close also counts as failure,
  // since buffered bytes may not have reached the file.
  return std::fclose(file) == 0 && written;
}

void ShowMessageBox(uint8_t id, std::string_view text) {
  TMessageBox& box = ActiveMessageBox;
  App.PendingDropPath.clear();  // a waiting drop goes with the question it waited on
  App.PendingSavePath.clear();
  box.SID = id;
  // Defaults for every message; the cases below overwrite only what differs, so no size or offset
  // from the previous box survives.
  box.BTNY = 0;
  box.MWidth = 375;
  box.MHeight = 175;
  box.MessageText01 = std::string(text);
  switch (id) {
    case MSG_OPENALFAIL:
    case MSG_INVALIDIMAGE:
    case MSG_IMAGESIZETOOBIG:
    case MSG_IMAGETOOBIG:
    case MSG_STLOADFAIL:
      box.Typ = BTN_OK;
      break;
    case MSG_STSAVEFAIL:
      // Logged here, before MessageBoxText runs, because the shown text reads LogWritten to say
      // whether the log was written.
      box.LogWritten = AppendErrorLog(box.MessageText01) ? 1 : 0;
      box.Typ = BTN_OK;
      box.MWidth = 400;
      break;
    case MSG_STFILENAMETOOLONG:
      box.Typ = BTN_OK;
      box.MWidth = 400;
      break;
    case MSG_STFILENAMEINVALID:
      box.Typ = BTN_OK;
      box.MWidth = 425;
      break;
    case MSG_SAVINGFIRST:
      box.Typ = BTN_ASK;
      // Matches MessageBoxText, which picks the longer text when Stage.StageHasFile is 1.
      box.MWidth = Stage.StageHasFile == 1 ? 400 : 375;
      break;
    case MSG_NOTENOUGHSPAWNS:
      box.Typ = BTN_OK;
      box.MWidth = 415;
      break;
    case MSG_DROPDISCARDS:
    case MSG_REPLACESTAGE:
      box.Typ = BTN_ASK;
      box.MWidth = 400;
      break;
    case MSG_ABOUTBOX:
      box.Typ = BTN_OK;
      box.MWidth = 390;
      box.MHeight = 340;
      box.BTNY = 80;
      // Starting at 50 gives an offset of 12.5, so the first credit line starts at y 257.5, below
      // the fade-in band, and rises into view.
      Clocks.CreditsScroll = 50;
      break;
    case MSG_EDITORHELP:
      box.Typ = BTN_OK;
      box.MWidth = 530;
      box.MHeight = 345;
      box.BTNY = 85;
      break;
    // An unknown id leaves SID 0, so the box stays closed, or fades out if one was open, and no
    // sound plays.
    default:
      box.SID = 0;
      return;
  }
  // FadeBox is 100 only while a box is fully shown, so replacing an open box with another one is
  // silent.
  if (box.FadeBox < 100) PlaySfx(SFX_MESSAGE, 0);
}

void CloseMessageBox() {
  ActiveMessageBox.SID = 0;
  // A drop or a save that waited for its question is dropped with it.
  App.PendingDropPath.clear();
  App.PendingSavePath.clear();
}

namespace {

// The hover rule of the box's buttons: true when the button is under the
// mouse (the box itself does not block it); a new hover plays its sound.
bool HoverButton(uint8_t number, int32_t x, int32_t y, uint16_t w, uint16_t h) {
  // ignoreBox 1 lets the box's own buttons pass the test that blocks every other hit test while
  // SID is nonzero.
  if (!MouseInRect(x, y, w, h, 1.0f, 1)) return false;
  // The select sound plays only when the hovered button number changes, not on every tick the
  // mouse rests on it.
  if (ActiveMessageBox.MouseOver != number) {
    TickHover.HoverThisTick = 1;
    PlaySfx(SFX_SELECT01, 0);
  }
  ActiveMessageBox.MouseOver = number;
  TickHover.HoverThisTick = 1;
  return true;
}

bool ButtonClicked(uint8_t number, int32_t x, int32_t y, uint16_t w, uint16_t h) {
  // Hover is tested first, so hovering updates MouseOver and plays its sound even without a click.
  return HoverButton(number, x, y, w, h) && Input.MouseLeft == 1;
}

void CloseWithSound() {
  CloseMessageBox();
  PlaySfx(SFX_DECISION01, 0);
}

// YES, by its button or Enter: the decision sound, the box closes, and the
// question goes to the code that asked it. The box closes before the asker
// acts, since that may open a box of its own (a failed load or save); what
// waited for the answer (App.PendingDropPath, App.PendingSavePath) is left
// for the asker to take.
void AnswerYes(TYesHandler onYes) {
  // Read before SID is cleared, since the handler needs to know which question got its YES.
  const uint8_t question = ActiveMessageBox.SID;
  PlaySfx(SFX_DECISION01, 0);
  ActiveMessageBox.SID = 0;
  onYes(question);
}

}  // namespace

void UpdateMessageBox(TYesHandler onYes) {
  TMessageBox& box = ActiveMessageBox;
  if (box.SID == MSG_ABOUTBOX) {
    // Wraps to 0 after 2000, which sets the offset back to 0 and restarts the credits from below
    // the view.
    Clocks.CreditsScroll = static_cast<uint16_t>(Clocks.CreditsScroll + 1);
    if (Clocks.CreditsScroll > 2000) Clocks.CreditsScroll = 0;
  }

  if (box.SID > 0) {
    // Opening: the panel gains 15 per tick (0, 15, ... 90, 100, seven ticks) and the backdrop
    // gains 25 (four ticks), each capped at 100.
    if (box.FadeBox < 100) box.FadeBox = box.FadeBox + 15 > 100 ? 100 : box.FadeBox + 15;
    if (box.FadeBlack < 100) box.FadeBlack = box.FadeBlack + 25 > 100 ? 100 : box.FadeBlack + 25;
  } else {
    if (box.FadeBox > 0) {
      // Closing subtracts in 8-bit arithmetic. A step below zero wraps past 100 (10 - 15 gives
      // 251), and that case is set to 0.
      box.FadeBox = static_cast<uint8_t>(box.FadeBox - 15);
      if (box.FadeBox > 100) box.FadeBox = 0;
    }
    if (box.FadeBlack > 0) {
      box.FadeBlack = static_cast<uint8_t>(box.FadeBlack - 25);
      if (box.FadeBlack > 100) box.FadeBlack = 0;
    }
  }

  // The fades above run with no box open too, so a closed box still fades out; only the input
  // handling needs an open box.
  if (box.SID == 0) return;
  // The OK or YES/NO row sits at y 278 plus BTNY: 278 for most boxes, 358 for the about box and
  // 363 for the help.
  const int32_t row = box.BTNY + 278;
  if (box.Typ == BTN_OK) {
    if (ButtonClicked(1, 262, row, 116, 24)) CloseWithSound();
    if (Input.KeyEnter == 1) CloseWithSound();
    // A close sets SID to 0, so the donation and F1 checks are skipped in the tick the box closes.
    if (box.SID == MSG_ABOUTBOX) {
      const int32_t donateRow = box.BTNY + 218;
      if (ButtonClicked(2, 224, donateRow, 92, 24)) {
        PlaySfx(SFX_DECISION01, 0);
        // The donation buttons only set a pending dialog for other code to act on; the box stays
        // open.
        App.PendingDialog = PENDING_DONATE1;
      }
      if (ButtonClicked(3, 320, donateRow, 92, 24)) {
        PlaySfx(SFX_DECISION01, 0);
        App.PendingDialog = PENDING_DONATE2;
      }
    } else if (box.SID == MSG_EDITORHELP) {
      // F1 closes the help box, as do Enter and OK.
      if (Input.KeyF1 == 1) CloseWithSound();
    }
  } else if (box.Typ == BTN_ASK) {
    // YES is at x 187 and NO at x 337, each 116 by 24. NO closes the box and clears the pending
    // paths. YES hands the question to onYes and leaves those paths untouched.
    if (ButtonClicked(1, 187, row, 116, 24)) AnswerYes(onYes);
    if (ButtonClicked(2, 337, row, 116, 24)) CloseWithSound();
    if (Input.KeyEnter == 1) AnswerYes(onYes);
  }
}

std::u16string MessageBoxText(uint8_t id) {
  const TMessageBox& box = ActiveMessageBox;
  switch (id) {
    case MSG_OPENALFAIL:
      return u"OpenAL initialization failed!\\nUnable to locate OpenAL32.dll\\n\\nAudio playback "
             u"disabled.";
    case MSG_INVALIDIMAGE:
      return u"Error loading Image!\\n\\nFile invalid or damaged!\\nMust be a valid JPEG or PNG "
             u"Image.";
    case MSG_IMAGESIZETOOBIG:
      // Whole kilobytes, rounded down: 310000 bytes shows as 302 kb.
      return u"Error loading Image!\\n\\nFile too big: " +
             AsciiToU16(std::to_string(box.Size / 1024)) + u" kb\\nMaximum file size: 300 kb";
    case MSG_IMAGETOOBIG:
      return u"Error loading Image!\\n\\nImage too large: " +
             AsciiToU16(std::to_string(box.Width)) + u"x" + AsciiToU16(std::to_string(box.Height)) +
             u"\\nMaximum image size: 640x480";
    case MSG_STLOADFAIL:
      // A non-empty extra text means the loader reported missing files; an empty one shows the
      // invalid-file text.
      if (!box.MessageText01.empty())
        return u"Error while loading stage!\\n\\nFile not found:\\n" + Utf8ToU16(box.MessageText01);
      return u"Error while loading stage!\\n\\nFile invalid or damaged!";
    case MSG_STSAVEFAIL:
      // LogWritten was set by ShowMessageBox when this box opened.
      if (box.LogWritten == 0)
        return u"Error while saving stage:\\n\\n'" + Utf8ToU16(box.MessageText01) +
               u"'\\n\\nCould not write 'Error.log', please report this error!";
      return u"Error while saving stage:\\n\\n'" + Utf8ToU16(box.MessageText01) +
             u"'\\n\\nSaved to 'Error.log', please report this error!";
    case MSG_STFILENAMETOOLONG:
      return u"Error while saving stage!\\n\\nFilename too long, must be under 15 characters!";
    case MSG_STFILENAMEINVALID:
      return u"Error while saving stage!\\n\\nFilename contains illegal characters!\\nPlease use "
             u"only basic latin characters and numbers.";
    case MSG_SAVINGFIRST:
      if (Stage.StageHasFile == 1)
        return u"You made some changes to the stage.\\nAll changes will be lost.\\n\\nAre you sure "
               u"you want to quit?";
      return u"You haven't saved the current stage.\\n\\nAre you sure you want to quit?";
    case MSG_DROPDISCARDS:
      return u"You made some changes to the stage.\\nThey will be lost if the dropped\\nstage is "
             u"opened.\\n\\nDo you want to open the dropped stage?";
    case MSG_REPLACESTAGE:
      return u"The stage file '" + Utf8ToU16(box.MessageText01) +
             u"'\\nalready exists.\\n\\nDo you want to replace it?";
    case MSG_NOTENOUGHSPAWNS:
      return u"The stage does not contain enough spawn points!\\n\\nYou must at least place spawn "
             u"points for\\nevery player before saving a stage!";
    // The about box and the help have no text here. DrawMessageBox draws them before asking, and
    // it closes any other id that gets the empty text.
    default:
      return u"";
  }
}

bool MouseInRect(int32_t x, int32_t y, uint16_t w, uint16_t h, float divisor, uint8_t ignoreBox) {
  // While a box is open, every hit test fails unless the caller opts out, so screens under the box
  // never react.
  if (ignoreBox == 0 && ActiveMessageBox.SID > 0) return false;
  const float left = static_cast<float>(x);
  const float top = static_cast<float>(y);
  // divisor shrinks only the width and height: x 100, w 116 and divisor 2 cover 100 to 158, edges
  // included.
  return left <= Input.MouseX && Input.MouseX <= left + static_cast<float>(w) / divisor &&
         top <= Input.MouseY && Input.MouseY <= top + static_cast<float>(h) / divisor;
}
