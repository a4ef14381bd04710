// Drawing of the message box (MessageBox.h): the darkened backdrop, the
// growing panel, the text or the about box and hotkey help, and the buttons.
#pragma once

#include <cstdint>
#include <string_view>

// Once per frame, after the screen and before the cursor.
void DrawMessageBox();
// Draws a message text whose lines are separated by the two characters
// backslash and n: centred as a block around y = 218 + offset, or, with
// `scrolling` 1, as credits rising by `offset` that fade at the top and the
// bottom of the about box. lineHeight 14 draws with FontArial14, any other
// value with FontArial16.
void DrawMessageText(std::u16string_view text, float offset, uint8_t lineHeight, uint8_t scrolling);
