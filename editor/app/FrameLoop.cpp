#include "editor/app/FrameLoop.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "editor/audio/SoundEffects.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/MenuScreens.h"
#include "editor/screens/ScreenDrawing.h"
#include "editor/screens/ScreenImages.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/EditorControls.h"
#include "editor/stageview/EditorScreen.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/FileDialogs.h"
#include "editor/ui/MessageBox.h"
#include "editor/ui/MessageBoxDraw.h"
#include "editor/ui/Widgets.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Stream.h"
#include "platform/core/Text.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/WebPage.h"
#include "platform/gui/Draw.h"
#include "platform/gui/Window.h"
#include "stage/Entities.h"
#include "stage/PreviewImage.h"
#include "stage/StageFormat.h"
#include "stage/StageLoad.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

#if !defined(KELVANE_DONATE_URL_USD) || !defined(KELVANE_DONATE_URL_EUR)
#error "The donation pages (KELVANE_DONATE_URL_USD, KELVANE_DONATE_URL_EUR) are set by the build"
#endif

const char DonatePageUsd[] = KELVANE_DONATE_URL_USD;
const char DonatePageEur[] = KELVANE_DONATE_URL_EUR;

namespace {

TProgramEndHandler& ProgramEndHandler() {
  static TProgramEndHandler handler;
  return handler;
}

// A drop of several files arrives as one drop event per file, all before the
// next tick: only the first of them is taken.
bool DropTakenSinceTick = false;

void RunStartupCountdown() {
  if (App.StartupCountdown == 255) {
    UpdateAudio();
    return;
  }
  if (App.StartupCountdown > 0) --App.StartupCountdown;
  if (App.StartupCountdown != 0) return;
  App.StartupCountdown = 255;
  if (Sound.OpenALFailPending == 1) ShowMessageBox(MSG_OPENALFAIL, "");
  Sound.OpenALFailPending = 0;
  if (Sound.OpenALOk == 1) PlaySfx(SFX_MUSIC_SWITCH, MUSIC_BY_SETTINGS);
}

void RunBackgroundTest() {
  // One of our own file dialogs holds the keyboard focus while it is open;
  // the editor behind it is still the program in the foreground.
  const bool foreground = WindowIsForeground(MainWindow) ||
                          (App.PendingDialog >= PENDING_DIALOG_OPEN &&
                           App.PendingDialog < PENDING_DONATE && FileDialogHasFocus());
  if (!foreground) {
    if (App.Quitting == 0 && Fade.ScreenFade == Fade.ScreenFadeTarget) {
      // Stops at its maximum, so a window left in the background stays paused.
      if (App.InactiveTicks < 255) ++App.InactiveTicks;
      if (App.InactiveTicks >= 50) App.AppActive = 0;
    }
  } else {
    App.InactiveTicks = 0;
  }
}

void RunTimerTick() {
  SetKeyboardFocus(MainCanvas);
  App.AppActive = 1;
  RunStartupCountdown();
  RunBackgroundTest();
  DropTakenSinceTick = false;
  if (App.AppActive == 1) {
    HideSystemMouse();
    UpdateTick();
    ForEachBlock([](std::shared_ptr<TBlock>& block) { block->Update(); });
    RedrawCanvas(MainCanvas);
  } else {
    ResetInput();
    ShowSystemMouse();
  }
}

void RunRepaint() {
  Cls();
  RenderFrame();
  if (App.PendingDialog >= PENDING_DIALOG_OPEN && App.PendingDialog < PENDING_DONATE) {
    SetAlpha(0.5f);
    SetColor(0, 0, 0);
    DrawRect(0, 0, 640, 480);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
  }
  Flip();
  if (App.PendingDialog > PENDING_NONE && App.PendingDialog < PENDING_DIALOG_OPEN) {
    EmitEvent(FileDialogEvent);
  } else if (App.PendingDialog > PENDING_DONATE &&
             App.PendingDialog < PENDING_DONATE + PENDING_PAGE_OPENING) {
    EmitEvent(DonateEvent);
  }
}

// Escape in the tick, by screen.
void HandleEscape() {
  if (Input.KeyEsc != 1) return;
  if (ActiveMessageBox.SID > 0) {
    CloseMessageBox();
    PlaySfx(SFX_DECISION01, 0);
    return;
  }
  switch (App.AppState) {
    case STATE_MAINMENU:
      App.Quitting = 1;
      PlaySfx(SFX_CANCEL, 0);
      break;
    case STATE_STAGEWINDOW:
    case STATE_STAGEWINDOW2:
      if (StageWindow.ActiveTextField != TEXTFIELD_NONE) {
        if (StageWindow.ActiveTextField == TEXTFIELD_NAME)
          Stage.StageName = StageWindow.StageNameBackup;
        if (StageWindow.ActiveTextField == TEXTFIELD_COMMENT)
          Stage.StageComment = StageWindow.StageCommentBackup;
        StageWindow.StageNameBackup.clear();
        StageWindow.StageCommentBackup.clear();
        StageWindow.ActiveTextField = TEXTFIELD_NONE;
        PlaySfx(SFX_CANCEL, 0);
      } else if (App.AppState == STATE_STAGEWINDOW || EditorOpen > EDITOR_CLOSED) {
        OnScreenChange(0);
        ChangeState(App.PrevState, CHANGE_CANCELSOUND);
      } else {
        PlaySfx(SFX_CANCEL, 0);
        App.AppState = STATE_STAGEWINDOW;
      }
      break;
    case STATE_OPTIONS:
      SaveConfig();
      ChangeState(App.PrevState, CHANGE_CANCELSOUND);
      break;
    case STATE_EDITOR:
      if (EditorView.EditorTool > TOOL_IDLE) {
        CancelHeldBlock();
      } else if (Stage.UnsavedChanges == 1) {
        ShowMessageBox(MSG_SAVINGFIRST, "");
      } else {
        EditorOpen = EDITOR_CLOSED;
        ChangeState(STATE_MAINMENU, CHANGE_CANCELSOUND);
      }
      break;
    default:
      break;
  }
}

// A window-close request: in the editor it is Escape; on the stage window
// or the options screen of an open stage with unsaved changes it asks the
// unsaved-changes question first; anywhere else it starts the quit fade.
void HandleCloseRequest() {
  if (App.AppState == STATE_EDITOR) {
    // A press and release of Escape: a hit for the next tick, up after it.
    HandleKey(KEY_ESCAPE, INPUT_DOWN);
    HandleKey(KEY_ESCAPE, INPUT_UP);
    return;
  }
  const bool openStageScreen = App.AppState == STATE_STAGEWINDOW ||
                               App.AppState == STATE_STAGEWINDOW2 || App.AppState == STATE_OPTIONS;
  if (openStageScreen && EditorOpen > EDITOR_CLOSED && Stage.UnsavedChanges == 1) {
    ShowMessageBox(MSG_SAVINGFIRST, "");
    return;
  }
  App.Quitting = 1;
}

void HandleDrop(const TGuiEvent& event) {
  if (event.Source != MainWindow || event.Extra.empty()) return;
  // Not while a dialog or a page launch is up, nor while a question waits
  // for its answer or the program is quitting.
  if (App.PendingDialog >= PENDING_DIALOG_OPEN || App.Quitting != 0) return;
  if (ActiveMessageBox.SID > 0 && ActiveMessageBox.Typ != BTN_OK) return;
  if (DropTakenSinceTick) return;
  DropTakenSinceTick = true;
  // An error or a notice is answered by the drop: it closes, and the dropped
  // file is taken (the usual retry after a wrong file).
  if (ActiveMessageBox.SID > 0) CloseMessageBox();
  if (EditorOpen > EDITOR_CLOSED && Stage.UnsavedChanges == 1) {
    // Loading would discard the open stage's changes: ask first; YES loads
    // the dropped file (ConfirmMessageYes).
    ShowMessageBox(MSG_DROPDISCARDS, "");
    App.PendingDropPath = event.Extra;
  } else {
    LoadStage(event.Extra);
  }
  App.InactiveTicks = 0;
  App.AppActive = 1;
  ActivateWindow(MainWindow);
}

void TypeCharacter(uint16_t code) {
  std::u16string* field = nullptr;
  size_t maximum = 0;
  if (StageWindow.ActiveTextField == TEXTFIELD_NAME) {
    field = &Stage.StageName;
    maximum = STAGE_NAME_CHARS;
  } else if (StageWindow.ActiveTextField == TEXTFIELD_COMMENT) {
    field = &Stage.StageComment;
    maximum = STAGE_COMMENT_CHARS;
  } else {
    return;
  }
  if (code == KEY_BACKSPACE) {
    if (!field->empty()) {
      StageWindow.CaretBlink = 255;
      field->pop_back();
    }
    return;
  }
  if (field->size() >= maximum) return;
  const uint16_t accepted = FilterTextChar(code);
  if (accepted == 0) return;
  StageWindow.CaretBlink = 255;
  field->push_back(static_cast<char16_t>(accepted));
}

void EnableMainWindowAgain() {
  EnableWindow(MainWindow, true);
  ActivateWindow(MainWindow);
}

}  // namespace

void ResetFrameLoopState() {
  DropTakenSinceTick = false;
}

TProgramEndHandler SetProgramEndHandler(TProgramEndHandler handler) {
  TProgramEndHandler previous = std::move(ProgramEndHandler());
  ProgramEndHandler() = std::move(handler);
  return previous;
}

void EndEditorProgram(int code) {
  if (ProgramEndHandler()) {
    ProgramEndHandler()(TProgramEnd{code, 0});
    return;
  }
  EndProgram(code);
}

void EndEditorBySignal(int signo) {
  if (ProgramEndHandler()) {
    ProgramEndHandler()(TProgramEnd{0, signo});
    return;
  }
  EndProgramBySignal(signo);
}

std::u16string VersionLine() {
  const std::string version = std::to_string(EDITOR_VERSION / 100) + "." +
                              std::to_string(EDITOR_VERSION / 10 % 10) +
                              std::to_string(EDITOR_VERSION % 10);
  return AsciiToU16("Kelvane v" + version + " - by the Kelvane developers");
}

void OnGuiEvent(const TGuiEvent& event) {
  switch (event.Kind) {
    case EVENT_TIMERTICK:
      RunTimerTick();
      break;
    case EVENT_REPAINT:
      RunRepaint();
      break;
    case EVENT_KEYDOWN:
      HandleKey(static_cast<uint16_t>(event.Data), INPUT_DOWN);
      break;
    case EVENT_KEYUP:
      HandleKey(static_cast<uint16_t>(event.Data), INPUT_UP);
      break;
    case EVENT_KEYCHAR:
      TypeCharacter(static_cast<uint16_t>(event.Data));
      break;
    case EVENT_MOUSEMOVE:
      if (App.Quitting == 0) {
        Input.MouseX = static_cast<float>(event.X);
        Input.MouseY = static_cast<float>(event.Y);
      }
      break;
    case EVENT_MOUSEDOWN:
      HandleMouseButton(event.Data, INPUT_DOWN);
      break;
    case EVENT_MOUSEUP:
      HandleMouseButton(event.Data, INPUT_UP);
      break;
    case EVENT_MOUSEWHEEL:
      HandleMouseButton(event.Data, INPUT_WHEEL);
      break;
    case EVENT_MOUSELEAVE:
      Input.MouseInside = 0;
      Input.MouseX = -100.0f;
      Input.MouseY = -100.0f;
      break;
    case EVENT_MOUSEENTER:
      Input.MouseInside = 1;
      break;
    case EVENT_WINDOWCLOSE:
      HandleCloseRequest();
      break;
    case EVENT_WINDOWDROP:
      HandleDrop(event);
      break;
    case EVENT_ENDSIGNAL:
      // The session ends or the user killed the program: it ends at once,
      // without a question, also while a dialog is open, by the signal
      // itself, so that whoever started it sees why. Nothing is being
      // written at this point (a save runs to its end inside one event).
      EndEditorBySignal(event.Data);
      break;
    case EVENT_USER:
      if (event.Id == DONATE_EVENT_ID) RunDonationRequest();
      if (event.Id == FILE_DIALOG_EVENT_ID) RunFileDialogRequest();
      break;
    default:
      break;
  }
}

void UpdateTick() {
  TickHover.HoverThisTick = 0;
  UpdateState();
  UpdateScreenFade();
  HandleEscape();
  if (App.Quitting == 1) {
    Fade.ScreenFadeTarget = 255;
    Settings.MasterVolume =
        Settings.MasterVolume < 7 ? 0 : static_cast<uint8_t>(Settings.MasterVolume - 7);
  }
  UpdateMessageBox(ConfirmMessageYes);
  if (TickHover.HoverThisTick == 0) {
    if (ShelfView.ShelfThumbDragging != 1) Hover.HoverId = HOVER_NONE;
    ActiveMessageBox.MouseOver = 0;
  }
  HandleKey(0, INPUT_AGE);
  HandleMouseButton(0, INPUT_AGE);
}

void ConfirmMessageYes(uint8_t question) {
  // The box leaves what waited for the answer to its asker: taken here
  // whatever was asked, so that nothing outlives its question.
  const std::string dropped = std::exchange(App.PendingDropPath, {});
  const std::string chosen = std::exchange(App.PendingSavePath, {});
  switch (question) {
    case MSG_SAVINGFIRST:  // Escape, the editor's back button or a close request
      EditorOpen = EDITOR_CLOSED;
      ChangeState(STATE_MAINMENU, CHANGE_PLAIN);
      break;
    case MSG_DROPDISCARDS:  // a drop over unsaved changes
      if (!dropped.empty()) LoadStage(dropped);
      break;
    case MSG_REPLACESTAGE:  // a save over an existing stage file (SaveStageAskingFirst)
      if (!chosen.empty()) SaveStage(chosen);
      break;
    default:
      break;
  }
}

void UpdateState() {
  Clocks.TickPulses();
  switch (App.AppState) {
    case STATE_MAINMENU:
      UpdateMainMenu();
      break;
    case STATE_STAGEWINDOW:
    case STATE_STAGEWINDOW2:
      UpdateStageWindow();
      break;
    case STATE_OPTIONS:
      UpdateOptions();
      break;
    case STATE_EDITOR:
      UpdateEditor();
      break;
    default:
      break;
  }
}

void UpdateScreenFade() {
  const int fade = Fade.ScreenFade, target = Fade.ScreenFadeTarget, step = Fade.ScreenFadeStep;
  if (fade < target) {
    if (target <= fade + step) {
      Fade.ScreenFade = Fade.ScreenFadeTarget;
      if (App.Quitting == 1) EndEditorProgram(0);
    } else {
      Fade.ScreenFade = static_cast<uint8_t>(fade + step);
    }
  } else if (fade > target) {
    Fade.ScreenFade =
        target >= fade - step ? Fade.ScreenFadeTarget : static_cast<uint8_t>(fade - step);
  }
}

void RenderFrame() {
  SetBlend(BLEND_ALPHA);
  ResetDrawState();
  DrawScreen();
  SetImageFont(FontArial14);
  SetColor(92, 142, 92);
  if (App.AppState == STATE_MAINMENU) DrawTextEx(VersionLine(), 10, 455, 0);
  SetColor(255, 255, 255);
  DrawMessageBox();
  ResetDrawState();
  if (Input.MouseInside == 1) DrawImage(EditorImg.CursorImage, Input.MouseX, Input.MouseY, 0);
  DrawFadeOverlay();
}

void ImportPreviewFromFile(const std::string& path) {
  std::unique_ptr<TStream> stream = OpenFileStream(path, FileMode::Read);
  const int64_t size = stream ? stream->Size() : -1;
  // Enough for the checks of any file, and the whole of every file that passes them.
  std::vector<uint8_t> bytes;
  if (stream && size >= 0) {
    bytes.resize(
        static_cast<size_t>(size < PREVIEW_MAX_FILE_SIZE + 1 ? size : PREVIEW_MAX_FILE_SIZE + 1));
    bytes.resize(stream->Read(bytes.data(), bytes.size()));
    stream->Close();
  }
  int width = 0, height = 0;
  switch (CheckPreviewPicture(path, bytes.data(), bytes.size(), size, width, height)) {
    case PictureCheck::NotAPicture:
      ShowMessageBox(MSG_INVALIDIMAGE, "");
      throw std::runtime_error("Invalid Filetype!");
    case PictureCheck::FileTooBig:
      ShowMessageBox(MSG_IMAGESIZETOOBIG, "");
      ActiveMessageBox.Size = size;
      throw std::runtime_error("File too big!");
    case PictureCheck::FrameTooLarge:
      ShowMessageBox(MSG_IMAGETOOBIG, "");
      ActiveMessageBox.Width = static_cast<uint16_t>(width);
      ActiveMessageBox.Height = static_cast<uint16_t>(height);
      throw std::runtime_error("Image too large!");
    case PictureCheck::Passes:
      break;
  }
  ImportPreviewPicture(path, bytes.data(), bytes.size());
}

void RunFileDialogRequest() {
  try {
    if (App.PendingDialog >= PENDING_DIALOG_OPEN) return;
    App.PendingDialog = static_cast<uint8_t>(App.PendingDialog + PENDING_DIALOG_OPEN);
    CloseMessageBox();
    EnableWindow(MainWindow, false);

    std::string path;
    switch (App.PendingDialog) {
      case PENDING_LOADSTAGE_OPEN:
        path = RequestFilePath(u"Load Stage", StageFileFilter, 0);
        break;
      case PENDING_SAVESTAGE_OPEN:
        path = RequestFilePath(u"Save Stage", StageFileFilter, 1, StageFileWrittenAs);
        break;
      case PENDING_PREVIEWIMAGE_OPEN:
        path = RequestFilePath(u"Open Image", ImageFileFilter, 0);
        break;
      default:
        break;
    }

    EnableMainWindowAgain();
    // Input events were dropped while the window was disabled, the releases
    // among them: the keys and buttons are taken afresh from the system, so
    // nothing stays held from before the dialog and the next press acts.
    TakeInputFromSystem();

    if (!path.empty()) {
      switch (App.PendingDialog) {
        case PENDING_LOADSTAGE_OPEN:
          LoadStage(path);
          break;
        case PENDING_SAVESTAGE_OPEN:
          // No second question for the file the dialog asked about.
          SaveStageAskingFirst(path, ConfirmedReplacement());
          break;
        case PENDING_PREVIEWIMAGE_OPEN:
          ImportPreviewFromFile(path);
          break;
        default:
          break;
      }
    }
    App.PendingDialog = PENDING_NONE;
  } catch (const std::exception& error) {
    DebugLog(std::string("Error while requesting File: ") + error.what());
    EnableMainWindowAgain();
    TakeInputFromSystem();
    App.PendingDialog = PENDING_NONE;
  }
}

void RunDonationRequest() {
  if (App.PendingDialog >= PENDING_DONATE + PENDING_PAGE_OPENING) return;
  App.PendingDialog = static_cast<uint8_t>(App.PendingDialog + PENDING_PAGE_OPENING);
  EnableWindow(MainWindow, false);
  MinimizeWindow(MainWindow);
  if (App.PendingDialog == PENDING_DONATE1_OPENING) OpenWebPage(DonatePageUsd);
  if (App.PendingDialog == PENDING_DONATE2_OPENING) OpenWebPage(DonatePageEur);
  EnableWindow(MainWindow, true);
  SetKeyboardFocus(MainCanvas);
  App.PendingDialog = PENDING_NONE;
}
