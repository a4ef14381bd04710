// Drawing of the message box: the darkened backdrop, the growing panel, the
// text or the about box and hotkey help, and the buttons.
#include "editor/ui/MessageBoxDraw.h"

#include <string>
#include <vector>

#include "editor/core/EditorState.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/MessageBox.h"
#include "editor/ui/Widgets.h"
#include "platform/gui/Draw.h"

namespace {

// The lines of a message text, split at each backslash-n pair; empty lines keep their place.
std::vector<std::u16string_view> SplitMessageLines(std::u16string_view text) {
  // The separator is the two characters backslash and n. Three lines with an empty middle one give
  // "a", "" and "b", and a trailing separator adds an empty last line.
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(u"\\n", start);
    if (at == std::u16string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
}

// Alpha of a credits line by its y: 0 below 90, rising to 1 by 115, full up to 230, falling to 0
// at 255 and 0 from there on. For example, y 100 gives 0.4 and y 240 gives 0.6.
float ScrollAlpha(float y) {
  float alpha = 0.0f;
  if (y >= 255.0f)
    alpha = 0.0f;
  else if (y >= 230.0f)
    alpha = 1.0f - (y - 230.0f) / 25.0f;
  else if (y >= 115.0f)
    alpha = 1.0f;
  else if (y >= 90.0f)
    alpha = (y - 90.0f) / 25.0f;
  if (alpha < 0.0f) alpha = 0.0f;
  if (alpha > 1.0f) alpha = 1.0f;
  return alpha;
}

void DrawAboutBox() {
  // The credits draw inside this viewport; then the full 640 by 480 canvas is restored for the
  // rest.
  SetViewport(129, 74, 382, 185);
  // A quarter pixel per tick: CreditsScroll 400 moves the credits up by 100.
  DrawMessageText(CreditsText, static_cast<float>(Clocks.CreditsScroll) / 4.0f, 14, 1);
  SetViewport(0, 0, 640, 480);
  ResetDrawState();
  SetColor(0, 0, 0);
  SetImageFont(FontArial12);
  DrawTextEx(u"If you like this software, please consider donating:", 320, 285, 1);
  DrawTextEx(u"Thank you for your support!", 320, 333, 1);
  SetColor(255, 255, 255);
  DrawImage(EditorImg.LabelAboutImage, 142, 59);
}

struct THelpEntry {
  const ImageRef* Picture;
  float PictureX, PictureY;
  const char16_t* Text;
  uint16_t TextX;
  float TextY;
};

// All pictures are drawn first and then all texts, so the colour and font change only once each.
void DrawEditorHelp() {
  static const THelpEntry entries[] = {
      {&EditorImg.KeyHelpMouseRightImage, 117, 140, u"Copy current object", 162, 130},
      {&EditorImg.KeyHelpWSADImage, 117, 190, u"Move camera", 162, 180},
      {&EditorImg.KeyHelpZoomImage, 117, 240, u"Zoom in / Zoom out", 162, 230},
      {&EditorImg.KeyHelpTABImage, 117, 280, u"Switch block set", 162, 270},
      {&EditorImg.KeyHelpEscImage, 117, 312, u"Abort current action", 162, 302},
      {&EditorImg.KeyHelpF1Image, 372, 140, u"Show this dialog", 413, 130},
      {&EditorImg.KeyHelpF2Image, 372, 182, u"Display hotkeys", 413, 172},
      {&EditorImg.KeyHelpGImage, 372, 224, u"Toggle grid on/off", 413, 214},
      {&EditorImg.KeyHelpPImage, 372, 266, u"Toggle spawn point", 413, 250},
      {&EditorImg.KeyHelpQuickSaveImage, 397, 312, u"Quicksave", 465, 302},
  };
  SetColor(255, 255, 255);
  for (const THelpEntry& e : entries) DrawImage(*e.Picture, e.PictureX, e.PictureY);
  SetColor(64, 64, 64);
  SetImageFont(FontArial14);
  for (const THelpEntry& e : entries) DrawTextEx(e.Text, e.TextX, e.TextY, 0);
  // Second line of the P entry, drawn 13 below its first line.
  DrawTextEx(u"player number on/off", 413, 263, 0);
  SetColor(255, 255, 255);
  DrawGroupBox(u"General Editor", 72, 103, 243, 237);
  DrawGroupBox(u"Quick Hotkeys", 325, 103, 243, 237);
  SetColor(255, 255, 255);
  DrawImage(EditorImg.LabelEditorHelpImage, 75, 57);
}

// The hovered button uses the wider 136 by 40 body; the others use the 128 by 32 body at 15
// percent opacity. Both are centred on x, y.
void DrawButtonBody(uint8_t number, uint16_t x, uint16_t y) {
  if (ActiveMessageBox.MouseOver == number) {
    DrawBorder(BorderStyle::MessageButtonWide, x, y, 136, 40, 1, 1, 0);
  } else {
    SetAlpha(0.15f);
    DrawBorder(BorderStyle::MessageButton, x, y, 128, 32, 1, 1, 0);
    SetAlpha(1.0f);
  }
}

}  // namespace

void DrawMessageText(std::u16string_view text, float offset, uint8_t lineHeight,
                     uint8_t scrolling) {
  const std::vector<std::u16string_view> lines = SplitMessageLines(text);
  SetColor(32, 32, 32);
  SetImageFont(lineHeight == 14 ? FontArial14 : FontArial16);
  const int64_t n = static_cast<int64_t>(lines.size());
  const int64_t h = lineHeight;
  for (int64_t i = 0; i < n; ++i) {
    const std::u16string_view line = lines[static_cast<size_t>(i)];
    if (line.empty()) continue;
    float y = 0.0f;
    if (scrolling == 0) {
      // Centres the block on y 218. For three lines of height 16, the lines land at 202, 218 and
      // 234; empty lines are skipped but keep their slot.
      const int64_t base = 228 - (n - 1 - i) * h + ((n - 1) * h) / 2 - 10;
      y = static_cast<float>(base) + offset;
    } else {
      // Credits start at y 270 and move up by offset, and ScrollAlpha sets each line's alpha from
      // its y.
      y = 270.0f + static_cast<float>(i * h) - offset;
      SetAlpha(ScrollAlpha(y));
    }
    // Lines outside the fade bands get alpha 0 and are skipped; alpha is set back to 1 after the
    // loop.
    if (DrawState().Alpha > 0.0f) DrawTextEx(line, 320, y, 1);
  }
  SetAlpha(1.0f);
}

void DrawMessageBox() {
  TMessageBox& box = ActiveMessageBox;
  // A FadeBox of 0 skips the backdrop too, whatever FadeBlack holds.
  if (box.FadeBox == 0) return;
  SetColor(0, 0, 0);
  // The backdrop darkens to at most half opacity.
  SetAlpha(0.5f * static_cast<float>(box.FadeBlack) / 100.0f);
  DrawRect(0, 0, 640, 480);
  SetColor(255, 255, 255);
  SetAlpha(1.0f);

  const float s = static_cast<float>(box.FadeBox) / 100.0f;
  SetAlpha(s);
  const float width = static_cast<float>(box.MWidth) * s;
  const float height = static_cast<float>(box.MHeight) * s;
  // The panel grows with FadeBox from the canvas centre. Below 17 pixels a side it is not drawn,
  // since its two 8-pixel corners would overlap.
  if (width > 16.0f && height > 16.0f)
    DrawPanel(PanelStyle::MessageBox, 0, 0, static_cast<uint16_t>(width),
              static_cast<uint16_t>(height), 1, 1, 0, 0, 0, 0, 100);
  // Text and buttons appear only when the box is fully open, so they never scale with the panel.
  if (box.FadeBox < 100) return;

  // Every message with a text is drawn by it, the questions of a drop and
  // of a replace included; an id without one has nothing to show.
  if (box.SID == MSG_ABOUTBOX) {
    DrawAboutBox();
  } else if (box.SID == MSG_EDITORHELP) {
    DrawEditorHelp();
  } else if (const std::u16string text = MessageBoxText(box.SID); !text.empty()) {
    DrawMessageText(text, 0.0f, 16, 0);
  } else {
    // Closing here sets SID to 0, and the panel then fades out over the next ticks.
    CloseMessageBox();
    return;
  }

  SetColor(255, 255, 255);
  SetAlpha(1.0f);
  const uint16_t captionY = static_cast<uint16_t>(box.BTNY + 277);
  const uint16_t bodyY = static_cast<uint16_t>(box.BTNY + 290);
  SetImageFont(FontArialBlack17);
  if (box.Typ == BTN_OK) {
    SetColor(25, 25, 25);
    DrawTextEx(u"OK", 307, captionY, 0);
    SetColor(255, 255, 255);
    DrawButtonBody(1, 320, bodyY);
  } else if (box.Typ == BTN_ASK) {
    SetColor(25, 25, 25);
    DrawTextEx(u"YES", 227, captionY, 0);
    DrawTextEx(u"NO", 381, captionY, 0);
    SetColor(255, 255, 255);
    DrawButtonBody(1, 245, bodyY);
    DrawButtonBody(2, 395, bodyY);
  } else {
    CloseMessageBox();
    return;
  }

  if (box.SID == MSG_ABOUTBOX) {
    const float y = static_cast<float>(box.BTNY + 216);
    // Frame 1 of each donation image is drawn while its button (2 or 3) is hovered.
    DrawImage(EditorImg.DonateUSDImage, 270, y, box.MouseOver == 2 ? 1 : 0);
    DrawImage(EditorImg.DonateEURImage, 370, y, box.MouseOver == 3 ? 1 : 0);
  }
}
