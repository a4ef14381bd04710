// The editor's one drawn, modal message box.
#pragma once

#include <cstdint>
#include <string>

#include "MessageIds.h"

class TMessageBox {
 public:
  uint8_t SID = 0;               // id of the open message (MSG_...); 0: no box open
  uint8_t Typ = 0;               // BTN_OK or BTN_ASK
  std::u16string MessageText01;  // extra text given when the box was opened
  uint8_t MouseOver =
      0;  // button under the mouse: 0 none, 1 OK or YES, 2 NO or first donation, 3 second donation
  uint8_t FadeBox = 0;               // 0..100: size and opacity of the panel in percent
  uint8_t FadeBlack = 0;             // 0..100: darkness of the backdrop in percent
  uint16_t BTNY = 0;                 // downward offset of the button row
  uint16_t MWidth = 0, MHeight = 0;  // panel size when fully open
  uint16_t Width = 0, Height = 0;    // image size shown by MSG_IMAGETOOBIG
  int32_t Size = 0;                  // file size shown by MSG_IMAGESIZETOOBIG
  std::u16string Text;
};

// The single message box, made at start-up.
extern TMessageBox ActiveMessageBox;
