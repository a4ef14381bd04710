/*
 * Implements the hook test fixture. The suite set-up opens one headless window, canvas and drawing
 * layer and sends every GUI event to the editor's OnGuiEvent. Each test then runs in its own new
 * temporary directory, with the editor's globals reset, the recording audio layer installed, and
 * the program-end, file-dialog and web-page handlers replaced by recorders. Tick, Frame, Send and
 * Drop build GUI events by hand and pass them straight to OnGuiEvent, so a test moves the editor
 * forward one made-up timer tick or input event at a time. TearDown removes what SetUp installed.
 */
#include "HookFixture.h"

#include "editor/app/EditorLinkImpl.h"
#include "editor/app/EditorReset.h"
#include "editor/app/FrameLoop.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/ui/MessageBox.h"
#include "platform/dialogs/WebPage.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

// The effect id of each sound, by its place in SoundEffects.
constexpr int kEffectIdOfSound[16] = {1, 2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 25, 24, 26, 27, 28};
// Sound handles start at 100, above the channel handles 1 to 14 that SetUp gives out, so a channel
// handle and a sound handle never collide.
constexpr TAudioHandle kFirstSound = 100;

}  // namespace

void TEffectRecorder::PlaySound(TAudioHandle, TAudioHandle sound) {
  // Only handles 100 to 115 are recorded. Handle 107, for example, maps through index 7 to effect
  // id 20. Any other handle is ignored.
  if (sound >= kFirstSound && sound < kFirstSound + 16)
    Played.push_back(kEffectIdOfSound[sound - kFirstSound]);
}

void HookTest::SetUpTestSuite() {
  std::string error;
  ASSERT_TRUE(InitVideo(VideoMode::Headless, &error)) << error;
  MainWindow = CreateWindow("Kelvane", 0, 0, 640, 480,
                            WINDOW_TITLEBAR | WINDOW_ACCEPTFILES | WINDOW_CLIENTCOORDS, &error);
  ASSERT_NE(MainWindow, nullptr) << error;
  MainCanvas = CreateCanvas(MainWindow, 0, 0, 640, 480);
  ShowWindow(MainWindow);
  ASSERT_TRUE(InitDrawing(MainCanvas, &error)) << error;
  FileDialogEvent = CreateUserEvent(FILE_DIALOG_EVENT_ID);
  DonateEvent = CreateUserEvent(DONATE_EVENT_ID);
  // From here on, every event the window layer delivers goes through OnGuiEvent, including those
  // that PumpEvents dispatches.
  SetEventHook(OnGuiEvent);
  InstallEditorLink();
}

void HookTest::TearDownTestSuite() {
  ShutdownDrawing();
  ShutdownVideo();
  MainWindow = nullptr;
  MainCanvas = nullptr;
  SetEditorLink(nullptr);
}

void HookTest::SetUp() {
  oldDir_ = std::filesystem::current_path();
  // The name combines gtest's random seed and the test's name, and any leftover directory with
  // that name is removed first, so each test starts with an empty directory.
  dir_ = std::filesystem::temp_directory_path() /
         ("kelvane_hook_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
          "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  // Working inside the test's directory means files the editor writes by a relative name, such as
  // Error.log, land here, where Dir() finds them.
  std::filesystem::current_path(dir_);

  // The editor as start-up leaves it, then what these tests start from: the
  // fade and the start-up countdown over, no music, the mouse off the canvas.
  ResetEditorState();
  // The previous layer is kept so that TearDown can put it back.
  oldAudio_ = SetAudioLayer(&audio);
  for (int i = 0; i < 14; ++i) SfxChannels[i] = static_cast<TAudioHandle>(1 + i);
  // These are the handles TEffectRecorder::PlaySound maps back to effect ids.
  for (int i = 0; i < 16; ++i) SoundEffects[i] = kFirstSound + static_cast<TAudioHandle>(i);
  Sound.MusicAvailable = 0;
  Fade.ScreenFade = 0;
  App.StartupCountdown = 255;
  Input.MouseX = -100.0f;
  Input.MouseY = -100.0f;
  PrevBlock = NewEntity<TPrevBlock>();

  RestoreInitialDrawState();
  EnableWindow(MainWindow, true);
  SetHeadlessForeground(true);
  // A program end is recorded instead of ending the test process. A positive Signal goes to
  // endSignals; anything else goes to endCodes.
  SetProgramEndHandler([this](const TProgramEnd& end) {
    if (end.Signal > 0)
      endSignals.push_back(end.Signal);
    else
      endCodes.push_back(end.Code);
  });
  // Every file dialog is counted and answered with an empty path, the same answer a cancelled real
  // dialog gives.
  SetFileDialogBackend([this](const TFileDialogRequest&) {
    ++dialogs;
    return std::string();
  });
  SetWebPageOpener([this](std::string_view url) {
    webPages.emplace_back(url);
    return true;
  });
}

// Undoes SetUp's installs and its reset, then returns to the old directory before deleting the
// test's directory.
void HookTest::TearDown() {
  SetWebPageOpener(nullptr);
  SetFileDialogBackend(nullptr);
  SetProgramEndHandler(nullptr);
  SetAudioLayer(oldAudio_);
  ResetEditorState();
  std::filesystem::current_path(oldDir_);
  std::filesystem::remove_all(dir_);
}

void HookTest::Tick() {
  TGuiEvent e;
  e.Kind = EVENT_TIMERTICK;
  // The Source is set to FrameTimer so that the hook treats this event as that timer's tick.
  e.Source = FrameTimer;
  OnGuiEvent(e);
}

void HookTest::Frame() {
  Tick();
  // PumpEvents then dispatches whatever the tick queued, such as the repaint.
  PumpEvents();
}

void HookTest::Send(int kind, int32_t data, int32_t x, int32_t y) {
  TGuiEvent e;
  e.Kind = kind;
  // Close and drop events belong to the window. Every other kind is reported as coming from the
  // canvas.
  e.Source = (kind == EVENT_WINDOWCLOSE || kind == EVENT_WINDOWDROP)
                 ? static_cast<void*>(MainWindow)
                 : static_cast<void*>(MainCanvas);
  e.Data = data;
  e.X = x;
  e.Y = y;
  OnGuiEvent(e);
}

void HookTest::Drop(const std::string& path) {
  TGuiEvent e;
  e.Kind = EVENT_WINDOWDROP;
  e.Source = MainWindow;
  e.Extra = path;
  OnGuiEvent(e);
}

bool HookTest::Played(int id) const {
  for (int played : audio.Played)
    if (played == id) return true;
  return false;
}
