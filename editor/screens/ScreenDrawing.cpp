// Drawing of the main menu, the two pages of the stage window, the options
// screen and the fade overlay, each redrawn whole every frame from the state
// that the screens' per-tick logic keeps (MenuScreens.cpp). The editor screen
// is EditorScreenDrawing.cpp.
//
// Every element that sets a colour, alpha, scale or rotation of its own
// returns them to white, 1.0, (1, 1) and 0 afterwards.
#include "editor/screens/ScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "editor/audio/MusicTables.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenImages.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/EditorScreenDrawing.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/Widgets.h"
#include "platform/gui/Draw.h"
#include "stage/PreviewImage.h"
#include "stage/StageState.h"

// Indexed by HoverId − HOVER_MENU_NEW, so the order must follow the hover ids of the four menu
// buttons.
const std::u16string MainMenuTips[4] = {u"Create a new stage", u"Load a saved stage",
                                        u"Editor and audio settings", u"About the Kelvane"};
// Indexed by TickHover.OptionsTipIndex: 0 is the volume knob, 1 the music button, and 2 and 3 the
// two editor toggles in UpdateOptions.
const std::u16string OptionsTips[4] = {
    u"Set sound and music volume", u"Switch music and toggle playback on/off",
    u"Toggles between standard and 252 blocklimit", u"Disables boundry restrictions"};

namespace {

// A panel as the screens use it: label width 100, no tint unless given.
void Panel(PanelStyle style, int32_t x, uint16_t y, uint16_t w, uint16_t h, uint8_t centreX,
           uint8_t centreY, uint8_t shadow, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
  // Every screen panel passes through here, so the widget image set and the label width 100 are
  // fixed in this one place.
  DrawPanel(style, x, y, w, h, centreX, centreY, shadow, r, g, b, 100, ScreenWidgetImages());
}

// --- Main menu --------------------------------------------------------------------

struct TMenuButtonArt {
  uint16_t Id;
  // The index into Hover.ButtonGlow, matching the button's position in kMenuButtons.
  uint8_t Glow;  // ButtonGlow element
  float D;       // divisor of the hover pulse
  const ImageRef* GlowImage;
  float GlowX, GlowY;
  const ImageRef* ButtonImage;
  float ButtonX, ButtonY;  // at rest
  // Scales the intro offset t, so New slides right, Load slides left, and the two small buttons
  // move less.
  float SlideX;            // per unit of the slide-in offset
  const ImageRef* IconImage;
  float IconX, IconY;    // at rest
  float IconPulseShift;  // moves left by (p - 1) times this
  // K is the base scale. A and B divide the pulse growth in x and y, and C and E add the extra
  // size during the entry shrink.
  float K, A, B, C, E;   // glow constants
};

// One entry per main-menu button, in the order of kMenuButtons. The About button has no icon.
const TMenuButtonArt kMenuArt[4] = {
    {HOVER_MENU_NEW, 0, 8.0f, &EditorImg.GlowNewImage, 330, 190, &EditorImg.ButtonNewImage, 330,
     190, 1.0f, &EditorImg.IconNewImage, 253, 190, 100.0f, 1.02f, 28.0f, 16.0f, 0.04f, 0.07f},
    {HOVER_MENU_LOAD, 1, 8.0f, &EditorImg.GlowLoadImage, 274, 310, &EditorImg.ButtonLoadImage, 274,
     310, -1.0f, &EditorImg.IconLoadImage, 193, 310, 100.0f, 1.02f, 28.0f, 16.0f, 0.04f, 0.07f},
    {HOVER_MENU_OPTIONS, 2, 7.0f, &EditorImg.GlowOptionsImage, 500, 315,
     &EditorImg.ButtonOptionsImage, 500, 315, 1.0f / 1.5f, &EditorImg.IconOptionsImage, 500, 310,
     0.0f, 1.04f, 16.0f, 15.0f, 0.07f, 0.07f},
    {13, 3, 6.0f, &EditorImg.GlowAboutImage, 572, 86, &EditorImg.ButtonAboutImage, 572, 86,
     1.0f / 2.5f, nullptr, 0, 0, 0.0f, 1.04f, 15.0f, 14.0f, 0.07f, 0.07f},
};

// The glow behind a hovered button: a pulse that grows and fades out while
// the timer runs 0..255, and a fade-in and shrink right after the hover began.
void DrawMenuGlow(const TMenuButtonArt& b, float p) {
  // Below 500 is the repeating pulse. It is drawn at 0..255 and draws nothing from 256 to the
  // reset at 384. From 500 up is the entry animation, which starts at 600.
  const float T = Hover.MenuGlowTimer;
  if (Hover.MenuGlowTimer < 500) {
    // For example, New at T = 128 with p = 1 gets x scale 1.02 + 0.502 / 28 ≈ 1.038 and alpha ≈
    // 0.498.
    SetScale(b.K + (T / 255.0f) / b.A * p, b.K + (T / 255.0f) / b.B * p);
    SetAlpha(1.0f - T / 255.0f);
    if (Hover.MenuGlowTimer < 256) DrawImage(*b.GlowImage, b.GlowX, b.GlowY);
  } else {
    // v falls from 1 at T = 600 to 0 at 800, shrinking the glow from p·K + C to p·K. The alpha
    // goes from 0 at T = 600 to 1 at 700.
    const float v = std::max(0.0f, (800.0f - T) / 200.0f);
    SetScale(p * b.K + v * b.C, p * b.K + v * b.E);
    SetAlpha(1.0f - std::max(0.0f, (700.0f - T) / 100.0f));
    DrawImage(*b.GlowImage, b.GlowX, b.GlowY);
  }
  // Only the alpha is restored here. The scale is left for DrawMenuButton, which sets it again and
  // calls ResetDrawState.
  SetAlpha(1.0f);
}

void DrawMenuButton(const TMenuButtonArt& b, float t) {
  const bool hovered = Hover.HoverId == b.Id;
  const float g = Hover.ButtonGlow[b.Glow];
  // g runs 0..5, so p peaks at 1 + 1/D when g is 2 or 3; for New that is 1.125.
  const float p = 1.0f + SinDeg(36.0f * g) / b.D;
  if (hovered) {
    DrawMenuGlow(b, p);
    SetScale(p, p);
  }
  // Frame 1 is the hovered look.
  DrawImage(*b.ButtonImage, b.ButtonX + t * b.SlideX, b.ButtonY, hovered ? 1 : 0);
  if (b.IconImage) {
    if (hovered) SetRotation(SinDeg(8.0f * Hover.MenuIconWobble) * 20.0f);
    // The icon moves left as the button grows. For example, with New at p = 1.125 it moves 0.125 ×
    // 100 = 12.5 pixels, plus the same slide as the button.
    DrawImage(*b.IconImage, b.IconX - (p - 1.0f) * b.IconPulseShift + t * b.SlideX, b.IconY, 0);
  }
  // Restores the scale and rotation set for the hovered button and its icon.
  ResetDrawState();
}

void DrawMainMenu() {
  const float t = Fade.ScreenIntroTimer;
  DrawImage(ScreenImg.MainMenuImage, 0, 0);
  SetColor(50, 120, 50);
  DrawRect(0, 418, 250, 25);
  DrawImage(ScreenImg.LabelShapeImage, 250, 418);
  White();
  Panel(PanelStyle::TintedBox, -20, 421, 270, 22, 0, 0, 0, 166, 200, 166);
  DrawImage(EditorImg.Logo01Image, 8, 10);

  SetAlpha(0.5f);
  // The shadows use the same offsets as each button's SlideX (1, −1, 1/1.5, 1/2.5), so each shadow
  // travels with its button during the intro.
  DrawImage(EditorImg.ShadowBigImage, 335 + t, 195);
  DrawImage(EditorImg.ShadowBigImage, 279 - t, 315);
  DrawImage(EditorImg.ShadowSmallImage, 505 + t / 1.5f, 320);
  DrawImage(EditorImg.ShadowRoundImage, 577 + t / 2.5f, 91);
  SetAlpha(1.0f);

  for (const TMenuButtonArt& b : kMenuArt) DrawMenuButton(b, t);

  // The range check keeps the index inside MainMenuTips when a non-menu id is hovered.
  if (Hover.HoverId >= HOVER_MENU_NEW && Hover.HoverId < HOVER_MENU_NEW + std::size(MainMenuTips)) {
    SetColor(50, 120, 50);
    SetImageFont(FontArial16);
    DrawTextEx(MainMenuTips[Hover.HoverId - HOVER_MENU_NEW], 125, 431, 1);
    White();
  }
}

// --- Stage window ------------------------------------------------------------------

void DrawStageWindowFrame(bool page2) {
  // The outer frame and tinted base are shared by both pages. Page 1 adds the size, background and
  // music boxes, and page 2 adds the name, comment and preview boxes.
  Panel(PanelStyle::StageWindow, 0, 0, 550, 400, 1, 1, 1);
  Panel(PanelStyle::TintedBox, 0, 55, 520, 292, 1, 0, 0, 160, 240, 175);
  if (!page2) {
    Panel(PanelStyle::WideTintedBox, 74, 64, 125, 78, 0, 0, 0, 115, 185, 125);
    Panel(PanelStyle::WideTintedBox, 74, 151, 125, 78, 0, 0, 0, 115, 185, 125);
    Panel(PanelStyle::WideTintedBox, 74, 238, 125, 100, 0, 0, 0, 115, 185, 125);
    Panel(PanelStyle::WhiteBox, 160, 60, 406, 86, 0, 0, 0);
    Panel(PanelStyle::WhiteBox, 160, 147, 406, 86, 0, 0, 0);
    Panel(PanelStyle::WhiteBox, 160, 234, 406, 108, 0, 0, 0);
    Panel(PanelStyle::WideTintedBox, 172, 248, 382, 36, 0, 0, 0, 210, 230, 210);
    Panel(PanelStyle::WideTintedBox, 172, 292, 382, 36, 0, 0, 0, 210, 230, 210);
  } else {
    Panel(PanelStyle::WideTintedBox, 74, 64, 125, 48, 0, 0, 0, 115, 185, 125);
    Panel(PanelStyle::WideTintedBox, 74, 122, 125, 48, 0, 0, 0, 115, 185, 125);
    Panel(PanelStyle::WideTintedBox, 74, 186, 125, 152, 0, 0, 0, 115, 185, 125);
    Panel(PanelStyle::WhiteBox, 160, 182, 216, 160, 0, 0, 0);
  }
}

// The frame is centred where the logic's SetHighlight put it. arrows is 1 only for the two music
// rows, which step with clicks and arrow keys.
void DrawHighlightFrame(uint16_t w, uint16_t h, uint8_t arrows) {
  SetPulseColor(PulseStyle::Selection, 0.0f, 0.0f);
  DrawBorder(BorderStyle::Selection, Hover.HighlightX, Hover.HighlightY, w, h, 1, 1, arrows);
}

// A text drawn squeezed horizontally to at most `limit` pixels.
void DrawFittedText(std::u16string_view text, uint16_t x, float y, uint8_t flags, int limit) {
  // For example, a text 400 wide with limit 365 is drawn at x scale 0.9125.
  const int w = TextWidth(text);
  if (w > limit) SetScale(static_cast<float>(limit) / static_cast<float>(w), 1.0f);
  DrawTextEx(text, x, y, flags);
  SetScale(1.0f, 1.0f);
}

void DrawStagePage1() {
  DrawStageWindowFrame(false);
  DrawImage(ScreenImg.StringSizeImage, 118, 103);
  DrawImage(ScreenImg.StringBackgroundImage, 118, 191);
  DrawImage(ScreenImg.StringMusicImage, 118, 266);

  if (Hover.HoverId >= HOVER_SIZE_SMALL && Hover.HoverId <= HOVER_SIZE_LARGE)
    DrawHighlightFrame(126, 66, 0);
  static constexpr float kChoiceX[3] = {235, 363, 491};
  for (int size = 0; size < 3; ++size) {
    // The frame index is the size value, and image 1 marks the chosen size.
    DrawImage(ScreenImg.OptionSizeImages[Stage.StageSize == size ? 1 : 0], kChoiceX[size], 103,
              size);
  }
  if (Hover.HoverId >= HOVER_THEME_NATURE && Hover.HoverId <= HOVER_THEME_FACTORY)
    DrawHighlightFrame(126, 66, 0);
  // Theme 0 NATURE left, 2 REMAINS in the middle, 1 FACTORY right.
  static constexpr int kThemeFrame[3] = {0, 2, 1};
  // Both tables are indexed by theme value, so each theme lands in the same screen slot as its
  // entry in kThemeChoices.
  static constexpr float kThemeX[3] = {235, 491, 363};
  for (int theme = 0; theme < 3; ++theme) {
    DrawImage(ScreenImg.OptionBackImages[Stage.StageTheme == theme ? 1 : 0], kThemeX[theme], 190,
              kThemeFrame[theme]);
  }
  if (Hover.HoverId == HOVER_MUSIC_SET || Hover.HoverId == HOVER_SONG)
    DrawHighlightFrame(394, 48, 1);

  SetColor(24, 24, 24);
  SetImageFont(FontArialExt22);
  // The bounds checks keep MusicSetNames and MusicNames from being read past their ends.
  if (StageWindow.MusicSetIndex < MUSIC_SET_COUNT)
    DrawTextEx(MusicSetNames[StageWindow.MusicSetIndex], 363, 266, 1);
  if (Stage.MusicIndex < MUSIC_SONG_COUNT)
    DrawFittedText(MusicNames[Stage.MusicIndex], 363, 310, 1, 365);
  White();
  DrawStageWindowButtons(0);
}

// The name box is narrower than the comment box; both sit at x 160.
void DrawTextFieldBox(uint8_t field) {
  if (field == TEXTFIELD_NAME) {
    Panel(PanelStyle::WhiteBox, 160, 60, 355, 56, 0, 0, 0);
  } else {
    Panel(PanelStyle::WhiteBox, 160, 118, 406, 56, 0, 0, 0);
  }
}

// A field's text with its top-left at (x, y), squeezed to `limit` pixels,
// and the caret 2 pixels right of it while the field is edited.
void DrawTextField(std::u16string_view text, uint16_t x, float y, int limit, bool edited) {
  // The width is measured unscaled, and the caret goes after min(w, limit), so it still follows
  // squeezed text.
  const uint16_t w = static_cast<uint16_t>(TextWidth(text));
  DrawFittedText(text, x, y, 0, limit);
  if (edited) {
    SetAlpha(StageWindow.CaretBlink / 255.0f);
    DrawRect(static_cast<float>(x + std::min<int>(w, limit) + 2), y, 3, 24);
    SetAlpha(1.0f);
  }
}

void DrawStagePage2() {
  DrawStageWindowFrame(true);
  DrawImage(ScreenImg.StringNameImage, 118, 88);
  DrawImage(ScreenImg.StringCommentImage, 118, 146);
  DrawImage(ScreenImg.StringPreviewImage, 118, 224);

  // A 168×128 white area surrounds the 160×120 preview at (400, 202). The four 1-pixel black lines
  // then outline that preview area.
  DrawRect(396, 198, 168, 128);
  if (Stage.PreviewImage) DrawImage(Stage.PreviewImage, 400, 202);
  SetColor(0, 0, 0);
  DrawRect(400, 202, 160, 1);
  DrawRect(400, 322, 160, -1);
  DrawRect(400, 202, 1, 120);
  DrawRect(560, 202, -1, 120);
  if (StoredPreviewKept()) {
    // The stage's own picture is kept for the file, but shown is the default.
    SetColor(120, 40, 40);
    SetImageFont(FontArial12);
    DrawTextEx(u"Stored preview could not be shown", 480, 329, 1);
  }
  White();
  DrawImage(ScreenImg.LabelPreviewImage, 268, 262);

  if (StageWindow.PreviewEnabled == 1) {
    // Green while the preview is enabled, red while disabled; the colour pulses instead while the
    // switch is hovered.
    ColorOrPulse(Hover.HoverId == HOVER_PREVIEW_SWITCH, PulseStyle::PreviewOn, 25, 180, 25);
  } else {
    ColorOrPulse(Hover.HoverId == HOVER_PREVIEW_SWITCH, PulseStyle::PreviewOff, 240, 50, 50);
  }
  DrawBorder(BorderStyle::TextField, 268, 212, 130, 26, 1, 1, 1, ScreenWidgetImages());
  DrawImage(StageWindow.PreviewEnabled == 1 ? ScreenImg.LabelPreviewEnImage
                                            : ScreenImg.LabelPreviewDisImage,
            268, 212);

  if (StageWindow.PreviewEnabled == 1) {
    ColorOrPulse(Hover.HoverId == HOVER_PREVIEW_LOAD, PulseStyle::PreviewLoad, 232, 220, 25);
  } else {
    // The disabled load button is grey and its label half transparent.
    SetColor(200, 200, 200);
  }
  DrawBorder(BorderStyle::TextField, 268, 312, 130, 26, 1, 1, 1, ScreenWidgetImages());
  if (StageWindow.PreviewEnabled == 0) SetAlpha(0.5f);
  DrawImage(ScreenImg.LabelPreviewLoadImage, 268, 313);
  SetAlpha(1.0f);

  DrawStageWindowButtons(1);

  // While a field is edited, everything but its box darkens by up to half.
  if (StageWindow.ActiveTextField == TEXTFIELD_NONE) {
    DrawTextFieldBox(TEXTFIELD_NAME);
    DrawTextFieldBox(TEXTFIELD_COMMENT);
  } else {
    // The other field's box is drawn first and the dark overlay covers it. The edited box is drawn
    // after the overlay so it stays bright. The overlay alpha is TextEditDim / 255 × 0.5, up to
    // 0.5.
    DrawTextFieldBox(StageWindow.ActiveTextField == TEXTFIELD_NAME ? TEXTFIELD_COMMENT
                                                                   : TEXTFIELD_NAME);
    SetAlpha(StageWindow.TextEditDim / 255.0f * 0.5f);
    SetColor(0, 0, 0);
    DrawRect(0, 0, 640, 480);
    White();
    SetAlpha(1.0f);
    DrawTextFieldBox(StageWindow.ActiveTextField);
  }

  SetColor(24, 24, 24);
  SetImageFont(FontArialExt22);
  SetScale(1.0f, 1.0f);
  // Falls 8 per frame with uint8_t wraparound. From 255 it reaches 7 after 31 frames, then wraps
  // to 255, giving a repeating fade-out blink.
  StageWindow.CaretBlink = static_cast<uint8_t>(StageWindow.CaretBlink - 8);
  DrawTextField(Stage.StageName, 175, 76, 325, StageWindow.ActiveTextField == TEXTFIELD_NAME);
  DrawTextField(Stage.StageComment, 175, 134, 376,
                StageWindow.ActiveTextField == TEXTFIELD_COMMENT);
  White();

  // A selection frame is drawn only when no field is edited.
  if (StageWindow.ActiveTextField == TEXTFIELD_NONE && Hover.HoverId >= HOVER_NAME) {
    SetPulseColor(PulseStyle::Selection, 0.0f, 0.0f);
    if (Hover.HoverId == HOVER_NAME)
      DrawBorder(BorderStyle::Selection, Hover.HighlightX, Hover.HighlightY, 345, 46, 1, 1, 0);
    if (Hover.HoverId == HOVER_COMMENT)
      DrawBorder(BorderStyle::Selection, Hover.HighlightX, Hover.HighlightY, 396, 46, 1, 1, 0);
    White();
  }
}

// --- Options ---------------------------------------------------------------------------

void DrawOptions() {
  // The window is drawn once with its shadow behind the gear, then again at 778 without the shadow
  // so its frame lies over the gear.
  Panel(PanelStyle::OptionsWindow, 0, 20, 550, 400, 1, 0, 1);
  Panel(PanelStyle::WideTintedBox, 0, 70, 546, 348, 1, 0, 0, 215, 230, 255);

  // The gear turns in the window's lower-right corner, light added to the panel.
  SetViewport(0, 0, 592, 418);
  SetBlend(BLEND_LIGHT);
  SetRotation(Hover.ScreenAnimValues[0] - 90.0f);
  DrawImage(ScreenImg.MiscGearImage, 590, 420);
  SetViewport(0, 0, 640, 480);
  SetBlend(BLEND_ALPHA);
  SetRotation(0.0f);

  Panel(PanelStyle::OptionsWindow, 0, 20, 550, 400, 1, 0, 0);
  DrawImage(ScreenImg.WindowOptionsTitleImage, 170, 53);

  Panel(PanelStyle::PlainFrame, 0, 430, 550, 36, 1, 0, 1);
  Panel(PanelStyle::WideTintedBox, 0, 430, 546, 32, 1, 0, 0, 215, 230, 255);
  Panel(PanelStyle::PlainFrame, 0, 430, 550, 36, 1, 0, 0);

  if (TickHover.OptionsTipIndex != 255) {
    // An out-of-range tip index is set back to 0 before the array is read.
    if (TickHover.OptionsTipIndex >= std::size(OptionsTips)) TickHover.OptionsTipIndex = 0;
    SetImageFont(FontArial16);
    SetColor(64, 64, 64);
    const std::u16string& tip = OptionsTips[TickHover.OptionsTipIndex];
    // Centred on x 320.
    DrawTextEx(tip, static_cast<uint16_t>(320 - TextWidth(tip) / 2), 438, 0);
    White();
  }

  SetAlpha(0.25f);
  Panel(PanelStyle::WideTintedBox, 0, 105, 512, 70, 1, 0, 0, 0, 30, 150);
  SetAlpha(0.6f);
  Panel(PanelStyle::TintedBox, 150, 110, 280, 60, 0, 0, 0, 220, 230, 255);
  Panel(PanelStyle::TintedBox, 444, 110, 120, 60, 0, 0, 0, 220, 230, 255);
  SetAlpha(0.25f);
  Panel(PanelStyle::LabelledBox, 0, 220, 512, 70, 1, 0, 0, 0, 30, 150);
  ResetDrawState();

  DrawImage(ScreenImg.StringAudioImage, 107, 140);
  DrawImage(ScreenImg.StringEditorImage, 120, 210);

  // The volume scale, its fill up to the knob, and the knob.
  SetColor(0, 0, 0);
  // The scale is 255 pixels from x 162, matching the volume range, with ticks every 63 pixels at
  // 162..414.
  DrawRect(162, 159, 255, 3);
  for (int i = 0; i < 5; ++i) DrawRect(static_cast<float>(162 + 63 * i), 161, 3, 3);
  White();
  // From x 100, a width of MasterVolume + 62 ends at 162 + MasterVolume, the knob centre. So the
  // fill shows only left of the knob, ending at x 162 at volume 0.
  SetViewport(100, 90, Settings.MasterVolume + 62, 100);
  DrawImage(ScreenImg.MiscOptVolumeImage, 290, 140);
  SetViewport(0, 0, 640, 480);
  const bool dragged = Hover.ButtonGlow[2] == 1;
  if (dragged) Hover.HoverId = HOVER_VOLUME;  // the knob stays lit while the pointer is elsewhere
  // A knob that is not hovered and not dragged is tinted.
  if (Hover.HoverId != HOVER_VOLUME) SetColor(240, 220, 240);
  DrawImage(ScreenImg.ButtonOptVolumeImage, static_cast<float>(Settings.MasterVolume + 162), 140,
            dragged ? 1 : 0);
  White();

  DrawImage(ScreenImg.ButtonOptMusicImage, 504, 140, Settings.MusicOn == 1 ? 1 : 0);
  if (Hover.HoverId == HOVER_MUSIC) {
    SetPulseColor(PulseStyle::Alpha, Clocks.PulsePhase, 0.15f);
    DrawBorder(BorderStyle::RoundedBox, 504, 140, 90, 48, 1, 1, 0);
    White();
    SetAlpha(1.0f);
  }

  for (int i = 0; i < 4; ++i) {
    SetAlpha(0.6f);
    Panel(PanelStyle::TintedBox, 77 + 124 * i, 225, 114, 60, 0, 0, 0, 220, 230, 255);
    SetAlpha(1.0f);
  }
  // Frame 1 marks the standard block limit (BlockLimitMode 0), and for the second button an
  // enabled NoBoundaryLimits.
  DrawImage(ScreenImg.ButtonOptEditorModeImage, 134, 255, Settings.BlockLimitMode == 0 ? 1 : 0);
  DrawImage(ScreenImg.ButtonOptObjectPlaceImage, 258, 255, Settings.NoBoundaryLimits == 1 ? 1 : 0);

  SetPulseColor(PulseStyle::Alpha, Clocks.PulsePhase, 0.15f);
  // The range covers four slots 124 pixels apart, starting at x 134.
  if (Hover.HoverId >= HOVER_BLOCK_LIMIT && Hover.HoverId <= HOVER_BLOCK_LIMIT + 3) {
    DrawBorder(BorderStyle::RoundedBox,
               static_cast<uint16_t>(134 + 124 * (Hover.HoverId - HOVER_BLOCK_LIMIT)), 255, 90, 48,
               1, 1, 0);
  }
  White();
  SetAlpha(1.0f);

  // The Apply button pulses while hovered and is blue otherwise.
  ColorOrPulse(Hover.HoverId == HOVER_APPLY, PulseStyle::BlueButton, 80, 100, 245);
  DrawBorder(BorderStyle::ApplyButton, 320, 382, 470, 50, 1, 1, 0, ScreenWidgetImages());
  DrawImage(ScreenImg.LabelApplyImage, 320, 380);
}

}  // namespace

void DrawStageWindowButtons(uint8_t page) {
  const bool fromEditor = EditorOpen > EDITOR_CLOSED;
  // From the editor, the confirm button moves 53 right and gets 56 narrower to make room for the
  // page button at x 120. The Enter label moves 53 / 1.25 = 42.4 with it.
  const int s = fromEditor ? 53 : 0;
  const int k = fromEditor ? 56 : 0;
  ColorOrPulse(Hover.HoverId == HOVER_CONFIRM, PulseStyle::ConfirmButton, 255, 25, 25);
  DrawBorder(BorderStyle::CreateButton, static_cast<uint16_t>(320 + s), 392,
             static_cast<uint16_t>(450 - k), 54, 1, 1, 0, ScreenWidgetImages());
  if (!fromEditor) {
    // A new stage shows Next on page 1 and OK on page 2, matching UpdateStageWindowButtons, where
    // confirm on page 1 only turns the page.
    DrawImage(page == 0 ? ScreenImg.LabelNextImage : ScreenImg.MenuLabelOKImage, 320, 390);
  } else {
    ColorOrPulse(Hover.HoverId == HOVER_PAGE, PulseStyle::BlueButton, 80, 100, 245);
    DrawBorder(BorderStyle::CreateButton, 120, 392, 100, 54, 1, 1, 0, ScreenWidgetImages());
    DrawImage(ScreenImg.LabelSwitchImage, 120, 390);
    DrawImage(ScreenImg.MenuLabelOKImage, 373, 390);
  }
  DrawImage(ScreenImg.LabelEnterImage, 430.0f + static_cast<float>(s) / 1.25f, 390);
}

void DrawScreen() {
  // Any other state draws nothing.
  switch (App.AppState) {
    case STATE_MAINMENU:
      DrawMainMenu();
      break;
    case STATE_STAGEWINDOW:
      DrawStagePage1();
      break;
    case STATE_STAGEWINDOW2:
      DrawStagePage2();
      break;
    case STATE_OPTIONS:
      DrawOptions();
      break;
    case STATE_EDITOR:
      DrawEditorScreen();
      break;
    default:
      break;
  }
}

void DrawFadeOverlay() {
  SetColor(0, 0, 0);
  // ScreenFade 0..255 maps to alpha 0..1, so 0 leaves the screen untouched and 255 covers it in
  // black.
  SetAlpha(static_cast<float>(Fade.ScreenFade) / 255.0f);
  DrawRect(0, 0, 640, 480);
}
