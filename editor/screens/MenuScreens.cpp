// The per-tick logic of the main menu, the two pages of the stage window and
// the options screen: which control is under the mouse, its hover sound and
// what a click (or Enter, or an arrow key) does. Drawing them is
// ScreenDrawing.cpp, which reads the hover and highlight state kept here.
#include "editor/screens/MenuScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editor/audio/MusicTables.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenImages.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/EditorControls.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/ui/MessageBox.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/MessageIds.h"
#include "stage/StageState.h"

namespace {

// The three outcomes of HoverControl are: not over the control, over it as in the last tick, or
// newly over it. Only the main menu tells Held from New, using New to restart its glow timer.
enum class THoverResult { None, Held, New };

// The hover rule of every control on these screens: the control with id `id`
// is hovered while the mouse is in its rectangle (never while a message box
// is open, nor while a slider is dragged). A hover that is new since the last
// tick plays `sound` and, with `restartPulse`, restarts the pulsing colour.
THoverResult HoverControl(uint16_t id, int32_t x, int32_t y, uint16_t w, uint16_t h, uint8_t sound,
                          bool restartPulse) {
  // When None is returned, Hover.HoverId and TickHover are left as they are, so nothing here
  // clears an id from an earlier tick.
  if (Hover.HoverId >= HOVER_DRAGGING || !MouseInRect(x, y, w, h, 1.0f, 0))
    return THoverResult::None;
  THoverResult result = THoverResult::Held;
  // Comparing with the id kept from the last tick makes the sound play once per entry. While the
  // mouse stays inside, HoverId already equals id and only Held is returned.
  if (Hover.HoverId != id) {
    TickHover.HoverThisTick = 1;
    PlaySfx(sound, 0);
    if (restartPulse) Clocks.PulsePhase = 0;
    result = THoverResult::New;
  }
  // Stored so that the drawing code and the next tick both see which control is hovered.
  Hover.HoverId = id;
  TickHover.HoverThisTick = 1;
  return result;
}

// Only state 1 counts, so a held button (2) fires once, in the tick it went down.
bool Clicked() {
  return Input.MouseLeft == 1;
}
bool RightClicked() {
  return Input.MouseRight == 1;
}

// --- Main menu ------------------------------------------------------------------------

struct TMenuButton {
  uint16_t Id;
  int32_t X, Y;
  uint16_t W, H;
};

// Hit rectangles are given as top-left x, y, width and height. The index order matches the switch
// in PressMenuButton and ButtonGlow element k in UpdateMainMenu.
constexpr TMenuButton kMenuButtons[4] = {
    {HOVER_MENU_NEW, 217, 149, 210, 80},
    {HOVER_MENU_LOAD, 161, 269, 210, 80},
    {HOVER_MENU_OPTIONS, 462, 277, 80, 77},
    {HOVER_MENU_ABOUT, 542, 54, 60, 62},
};

// What a click on main-menu button `index` does; true when it left the screen.
bool PressMenuButton(int index) {
  // The decision sound plays for every button, including those that leave the menu on screen.
  PlaySfx(SFX_DECISION02, 0);
  switch (index) {
    case 0:  // New: the stage window for a fresh stage
      ChangeState(STATE_STAGEWINDOW, CHANGE_NEWSTAGE);
      return true;
    // Load only queues the dialog through App.PendingDialog and clears the file and unsaved flags.
    // The menu stays up, so false lets the loop go on.
    case 1:  // Load: the open dialog runs after the next frame
      Stage.StageHasFile = 0;
      Stage.UnsavedChanges = 0;
      App.PendingDialog = PENDING_LOADSTAGE;
      return false;
    case 2:
      ChangeState(STATE_OPTIONS, CHANGE_PLAIN);
      return true;
    // Index 3 is the only other value the loop passes. The about box opens over the menu, so it
    // returns false.
    default:
      ShowMessageBox(MSG_ABOUTBOX, "");
      return false;
  }
}

// --- Stage window ------------------------------------------------------------------

constexpr uint16_t kLastSong = MUSIC_SONG_COUNT - 1;  // 264
// MusicSetIndex runs 0..kLastSet. Set n above 0 starts at song MusicCatStart[n - 1], and set 0
// starts at song 0.
constexpr uint8_t kLastSet = MUSIC_SET_COUNT - 1;     // 20

struct TChoice {
  uint16_t Id;
  int32_t X, Y;
  uint16_t W, H;
  uint16_t CentreX, CentreY;
  uint8_t Value;  // the size or theme it selects
};

// Each entry holds the hover id, the rectangle, the centre of its selection frame and the value
// stored on click. For example, Small covers x 185..284, so its centre x is 235 = 185 + 100 / 2.
constexpr TChoice kSizeChoices[3] = {
    {HOVER_SIZE_SMALL, 185, 83, 100, 40, 235, 103, STAGESIZE_SMALL},
    {HOVER_SIZE_MEDIUM, 313, 83, 100, 40, 363, 103, STAGESIZE_MEDIUM},
    {HOVER_SIZE_LARGE, 441, 83, 100, 40, 491, 103, STAGESIZE_LARGE},
};
// On screen the order is NATURE, REMAINS, FACTORY.
constexpr TChoice kThemeChoices[3] = {
    {HOVER_THEME_NATURE, 185, 170, 100, 40, 235, 190, THEME_NATURE},
    {HOVER_THEME_REMAINS, 311, 170, 100, 40, 363, 190, THEME_REMAINS},
    {HOVER_THEME_FACTORY, 439, 170, 100, 40, 491, 190, THEME_FACTORY},
};

// Where DrawHighlightFrame centres the selection frame around the hovered control.
void SetHighlight(uint16_t x, uint16_t y) {
  Hover.HighlightX = x;
  Hover.HighlightY = y;
}

void NextSong() {
  PlaySfx(SFX_DECISION03, 0);
  // Steps forward and wraps: the last song, or any index past it, becomes 0.
  Stage.MusicIndex =
      Stage.MusicIndex >= kLastSong ? 0 : static_cast<uint16_t>(Stage.MusicIndex + 1);
}

void PreviousSong() {
  PlaySfx(SFX_DECISION03, 0);
  // Steps back and wraps from 0 to the last song. An index past the last song is also pulled back
  // to the last song rather than decremented.
  Stage.MusicIndex = Stage.MusicIndex == 0 || Stage.MusicIndex > kLastSong
                         ? kLastSong
                         : static_cast<uint16_t>(Stage.MusicIndex - 1);
}

void NextCategory() {
  PlaySfx(SFX_DECISION03, 0);
  // Entering set n jumps the song to its first entry, MusicCatStart[n - 1]. For example, going
  // from set 2 to set 3 sets the song to MusicCatStart[2]. From the last set it wraps to set 0 and
  // song 0.
  if (StageWindow.MusicSetIndex < kLastSet) {
    ++StageWindow.MusicSetIndex;
    Stage.MusicIndex = MusicCatStart[StageWindow.MusicSetIndex - 1];
  } else {
    StageWindow.MusicSetIndex = 0;
    Stage.MusicIndex = 0;
  }
}

void PreviousCategory() {
  PlaySfx(SFX_DECISION03, 0);
  // Above set 1 it steps to the start of the previous set. From set 1 it goes to set 0 with song
  // 0. From set 0 it wraps to the last set and its first song.
  if (StageWindow.MusicSetIndex > 1) {
    --StageWindow.MusicSetIndex;
    Stage.MusicIndex = MusicCatStart[StageWindow.MusicSetIndex - 1];
  } else if (StageWindow.MusicSetIndex == 1) {
    StageWindow.MusicSetIndex = 0;
    Stage.MusicIndex = 0;
  } else {
    StageWindow.MusicSetIndex = kLastSet;
    Stage.MusicIndex = MusicCatStart[kLastSet - 1];
  }
}

// Page 1: size, background theme, music category and song.
void UpdateStagePage1() {
  // Every choice is tested with no break. Clicking the value already chosen does nothing, so no
  // sound plays and no camera reset is queued.
  for (const TChoice& c : kSizeChoices) {
    if (HoverControl(c.Id, c.X, c.Y, c.W, c.H, SFX_SELECT01, false) == THoverResult::None) continue;
    SetHighlight(c.CentreX, c.CentreY);
    if (Clicked() && Stage.StageSize != c.Value) {
      Stage.StageSize = c.Value;
      PlaySfx(SFX_DECISION03, 0);
      App.CameraResetPending = 1;
    }
  }
  for (const TChoice& c : kThemeChoices) {
    if (HoverControl(c.Id, c.X, c.Y, c.W, c.H, SFX_SELECT01, false) == THoverResult::None) continue;
    SetHighlight(c.CentreX, c.CentreY);
    if (Clicked() && Stage.StageTheme != c.Value) {
      Stage.StageTheme = c.Value;
      PlaySfx(SFX_DECISION03, 0);
      EditorBackgroundImage.reset();  // loaded again on entering the editor
    }
  }
  // A left click or Right arrow steps forward, and a right click or Left arrow steps back. The
  // arrow keys act only while the mouse is over this row.
  if (HoverControl(HOVER_SONG, 160, 292, 382, 34, SFX_SELECT01, false) != THoverResult::None) {
    SetHighlight(363, 310);
    if (Clicked() || Input.KeyArrowRight == 1) {
      NextSong();
    } else if (RightClicked() || Input.KeyArrowLeft == 1) {
      PreviousSong();
    }
  }
  // The category always follows the song.
  SelectMusicSetForSong();
  if (HoverControl(HOVER_MUSIC_SET, 148, 248, 382, 34, SFX_SELECT01, false) != THoverResult::None) {
    SetHighlight(363, 266);
    if (Clicked() || Input.KeyArrowRight == 1) {
      NextCategory();
    } else if (RightClicked() || Input.KeyArrowLeft == 1) {
      PreviousCategory();
    }
  }
}

// Any field other than TEXTFIELD_NAME is treated as the comment. TextEditDim starts at 0 so the
// darkening fades in, and CaretBlink at 255 shows the caret fully opaque at first.
void BeginTextEdit(uint8_t field) {
  if (field == TEXTFIELD_NAME) {
    StageWindow.StageNameBackup = Stage.StageName;
  } else {
    StageWindow.StageCommentBackup = Stage.StageComment;
  }
  StageWindow.ActiveTextField = field;
  StageWindow.TextEditDim = 0;
  StageWindow.CaretBlink = 255;
  PlaySfx(SFX_DECISION01, 0);
}

// Page 2: name, comment and the preview image.
void UpdateStagePage2() {
  // While a field is edited no control on this page reacts. Only the dimming ramps up, by 50 per
  // tick and capped at 255: 0, 50, …, 250, 255, which takes six ticks.
  if (StageWindow.ActiveTextField != TEXTFIELD_NONE) {
    if (StageWindow.TextEditDim < 255)
      StageWindow.TextEditDim = static_cast<uint16_t>(std::min(255, StageWindow.TextEditDim + 50));
    return;
  }
  if (HoverControl(HOVER_NAME, 168, 68, 340, 40, SFX_SELECT01, false) != THoverResult::None) {
    SetHighlight(337, 88);
    if (Clicked()) BeginTextEdit(TEXTFIELD_NAME);
  }
  if (HoverControl(HOVER_COMMENT, 168, 126, 390, 40, SFX_SELECT01, false) != THoverResult::None) {
    SetHighlight(363, 146);
    if (Clicked()) BeginTextEdit(TEXTFIELD_COMMENT);
  }
  // Toggles PreviewEnabled between 0 and 1.
  if (HoverControl(HOVER_PREVIEW_SWITCH, 204, 200, 130, 26, SFX_SELECT01, true) !=
          THoverResult::None &&
      Clicked()) {
    StageWindow.PreviewEnabled = 1 - StageWindow.PreviewEnabled;
    PlaySfx(SFX_DECISION03, 0);
  }
  // Short-circuiting means a disabled preview gives the load button no hover, no sound and no
  // click.
  if (StageWindow.PreviewEnabled == 1 &&
      HoverControl(HOVER_PREVIEW_LOAD, 204, 300, 130, 26, SFX_SELECT01, true) !=
          THoverResult::None &&
      Clicked()) {
    App.PendingDialog = PENDING_PREVIEWIMAGE;  // the image dialog runs after the next frame
    PlaySfx(SFX_DECISION01, 0);
  }
}

// Opens the editor with the stage window's values: a new stage starts empty.
void OpenEditorFromStageWindow() {
  PlaySfx(SFX_DECISION02, 0);
  // Blocks are destroyed and the default path is set only when no editor is open. Returning to an
  // open editor keeps its blocks.
  if (EditorOpen == EDITOR_CLOSED) {
    DestroyAllBlocks();
    Stage.StagePath = "NewStage.bin";
  }
  OnScreenChange(0);
  ChangeState(STATE_EDITOR, CHANGE_PLAIN);
}

// The confirm and page buttons at the bottom of both pages, and Enter.
void UpdateStageWindowButtons() {
  // The buttons work only with no message box (SID 0) and no field being edited.
  if (ActiveMessageBox.SID == 0 && StageWindow.ActiveTextField == TEXTFIELD_NONE) {
    bool confirm = Input.KeyEnter == 1;
    const bool fromEditor = EditorOpen > EDITOR_CLOSED;
    // From the editor, the confirm rectangle is narrower and moved right, leaving room for the
    // page button at x 74.
    const bool confirmHovered = fromEditor ? HoverControl(HOVER_CONFIRM, 180, 367, 388, 50,
                                                          SFX_SELECT02, true) != THoverResult::None
                                           : HoverControl(HOVER_CONFIRM, 102, 367, 480, 50,
                                                          SFX_SELECT02, true) != THoverResult::None;
    if (confirmHovered && Clicked()) confirm = true;
    if (fromEditor &&
        HoverControl(HOVER_PAGE, 74, 368, 94, 50, SFX_SELECT02, true) != THoverResult::None &&
        Clicked()) {
      // The page button flips between the two pages without leaving the window.
      App.AppState = App.AppState == STATE_STAGEWINDOW ? STATE_STAGEWINDOW2 : STATE_STAGEWINDOW;
      PlaySfx(SFX_DECISION03, 0);
    }
    // Enter or a click confirms. From the editor or on page 2 this opens the editor. On page 1 of
    // a new stage it first moves on to page 2.
    if (confirm) {
      if (App.AppState == STATE_STAGEWINDOW2 || fromEditor) {
        OpenEditorFromStageWindow();
      } else {
        PlaySfx(SFX_DECISION01, 0);
        App.AppState = STATE_STAGEWINDOW2;
      }
    }
  } else if (StageWindow.ActiveTextField != TEXTFIELD_NONE && Input.KeyEnter == 1) {
    StageWindow.ActiveTextField = TEXTFIELD_NONE;  // the edited text stays
    PlaySfx(SFX_DECISION01, 0);
  }
}

}  // namespace

void UpdateMainMenu() {
  // The buttons below respond only once the intro slide has reached SLIDE_IN_PLACE.
  AnimateScreenIntro(50, 500);
  bool hovered = false;
  if (Fade.ScreenIntroMode == SLIDE_IN_PLACE) {
    for (int k = 0; k < 4; ++k) {
      const TMenuButton& b = kMenuButtons[k];
      const THoverResult hover = HoverControl(b.Id, b.X, b.Y, b.W, b.H, SFX_SELECT02, false);
      if (hover == THoverResult::None) {
        // ButtonGlow[k] is 0 while a button is not hovered and climbs to 5 while it is.
        // DrawMenuButton turns it into the pulse 1 + sin(36°·g)/D, which swells and settles back
        // to 1 at g = 5 (sin 180°).
        Hover.ButtonGlow[k] = 0;
        continue;
      }
      hovered = true;
      // 600 starts the entry animation of DrawMenuGlow.
      if (hover == THoverResult::New) Hover.MenuGlowTimer = 600;
      if (Hover.ButtonGlow[k] < 5) ++Hover.ButtonGlow[k];
      // Returning stops the loop once the screen has been left.
      if (Clicked() && PressMenuButton(k)) return;
    }
  }
  if (hovered) {
    // Counts 0..44 and wraps. At 8° per step in DrawMenuButton, 45 steps make one full 360° swing.
    if (++Hover.MenuIconWobble >= 45) Hover.MenuIconWobble = 0;
    // The timer rises 8 per tick. Starting from 600 it reaches 1000 after 50 ticks and restarts at
    // 0. It then climbs 0, 8, …, 376, and 384 falls in 381..499, so it returns to 0 and the pulse
    // repeats.
    Hover.MenuGlowTimer = static_cast<uint16_t>(Hover.MenuGlowTimer + 8);
    if ((Hover.MenuGlowTimer >= 381 && Hover.MenuGlowTimer <= 499) || Hover.MenuGlowTimer >= 1000)
      Hover.MenuGlowTimer = 0;
  } else {
    Hover.MenuIconWobble = 0;
    // Parked at 600, so the next hover begins with the fade-in.
    Hover.MenuGlowTimer = 600;
  }
}

void UpdateStageWindow() {
  if (App.AppState == STATE_STAGEWINDOW) {
    UpdateStagePage1();
  } else {
    UpdateStagePage2();
  }
  UpdateStageWindowButtons();
}

void UpdateOptions() {
  // 255 means no tip. It is reset every tick and set by whichever control is hovered.
  TickHover.OptionsTipIndex = 255;
  // The gear angle falls 0.5 per tick, kept in [0, 90) by adding 90.
  Hover.ScreenAnimValues[0] -= 0.5f;
  if (Hover.ScreenAnimValues[0] < 0.0f) Hover.ScreenAnimValues[0] += 90.0f;

  // ButtonGlow[2] is 1 while the volume knob is dragged, and no other control is tested then.
  // ButtonGlow[0] is the knob's glow, 0..3.
  if (Hover.ButtonGlow[2] == 0) {
    // The volume knob, centred at x = Settings.MasterVolume + 162.
    if (HoverControl(HOVER_VOLUME, Settings.MasterVolume + 152, 124, 20, 42, SFX_SELECT01, false) !=
        THoverResult::None) {
      TickHover.OptionsTipIndex = 0;
      if (Hover.ButtonGlow[0] < 3) ++Hover.ButtonGlow[0];
      if (Clicked()) {
        PlaySfx(SFX_DECISION03, 0);
        // Stores the pointer's distance from the knob centre so the knob does not jump when
        // grabbed. For example, at volume 100 the centre is 262, so a click at 266 stores 4.
        Hover.KnobDragOffset[0] =
            static_cast<int32_t>(std::trunc(Input.MouseX - (Settings.MasterVolume + 162)));
        Hover.ButtonGlow[2] = 1;
      }
    } else if (Hover.ButtonGlow[0] > 0) {
      --Hover.ButtonGlow[0];
    }
    if (Sound.MusicAvailable == 1 &&
        HoverControl(HOVER_MUSIC, 454, 110, 100, 60, SFX_SELECT01, true) != THoverResult::None) {
      TickHover.OptionsTipIndex = 1;
      if (Clicked()) {
        PlaySfx(SFX_DECISION03, 0);
        PlaySfx(SFX_MUSIC_SWITCH, MUSIC_BY_USER);
      }
    }
    for (int i = 0; i < 2; ++i) {
      // The two toggles sit at x 88 and 212, each 90 wide, and use tips 2 and 3.
      if (HoverControl(static_cast<uint16_t>(HOVER_BLOCK_LIMIT + i), 88 + 124 * i, 229, 90, 50,
                       SFX_SELECT01, true) == THoverResult::None)
        continue;
      TickHover.OptionsTipIndex = static_cast<uint8_t>(2 + i);
      if (Clicked()) {
        PlaySfx(SFX_DECISION03, 0);
        uint8_t& setting = i == 0 ? Settings.BlockLimitMode : Settings.NoBoundaryLimits;
        // Flips the setting: 0 becomes 1, and any other value becomes 0.
        setting = setting == 0 ? 1 : 0;
      }
    }
    const bool apply =
        HoverControl(HOVER_APPLY, 92, 360, 456, 40, SFX_SELECT02, true) != THoverResult::None &&
        Clicked();
    // Enter or Apply saves the configuration and returns to the previous screen. The return skips
    // the drag handling below.
    if (Input.KeyEnter == 1 || apply) {
      PlaySfx(SFX_DECISION02, 0);
      SaveConfig();
      ChangeState(App.PrevState, CHANGE_PLAIN);
      return;
    }
  }

  if (Hover.ButtonGlow[2] == 1) {
    // While the left button is down (1 or 2), volume = pointer x − offset − 162, clamped to
    // 0..255. Continuing the example above, pointer x 300 with offset 4 gives 134. Releasing the
    // button ends the drag.
    if (Input.MouseLeft >= 1) {
      const float volume =
          std::trunc(Input.MouseX - static_cast<float>(Hover.KnobDragOffset[0]) - 162.0f);
      Settings.MasterVolume = static_cast<uint8_t>(std::clamp(volume, 0.0f, 255.0f));
      Hover.ButtonGlow[0] = 3;
    } else {
      Hover.ButtonGlow[2] = 0;
      TickHover.HoverThisTick = 1;
    }
  }
}
