/*
 * Builds repeatable editor scenes for frame tests and drives them tick by tick. Each scene's setup
 * goes through Enter, which resets the stage header, entities, shelf and input, changes screen
 * state, then pins clocks, fades, hover and dialogs. This lets two runs draw the same pixels. The
 * drivers MovingFrames and UserStoryFrames run a setup, then per tick move the mouse or feed
 * scripted input, advance with RunSceneTick, draw with DrawSceneFrame, read pixels and Flip.
 * TFrameEditor brackets everything: Start runs the real start-up in a temporary directory, and
 * Stop shuts down and removes it. The user story keeps its mouse in file-scope state, so
 * StartUserStory must come before UserStoryStep.
 */
#include "FrameScenes.h"

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "assets/AllEmbeddedFiles.h"
#include "editor/app/FrameLoop.h"
#include "editor/app/Startup.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/screens/ScreenStates.h"
#include "editor/stageview/Shelf.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/MessageBox.h"
#include "platform/audio/Audio.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

// Animation phases and interface state that ChangeState or earlier ticks may have left are set to
// fixed values, so a frame does not depend on timing.
void FixClocks() {
  Clocks.PulsePhase = 3;
  Clocks.PulseAngle = 40;
  Clocks.PulseAngleFast = 80;
  Clocks.SpawnGlowAngle = 30.0f;
  GimmickClocks.GimmickSpinAngle = 45.0f;
  GimmickClocks.PlatformSwingAngle = 20.0f;
  Fade.ScreenIntroMode = SLIDE_IN_PLACE;
  Fade.ScreenIntroTimer = 0;
  Fade.ScreenFade = 0;
  Fade.ScreenFadeTarget = 0;
  Hover.HoverId = HOVER_NONE;
  for (uint8_t& g : Hover.ButtonGlow) g = 0;
  Hover.MenuGlowTimer = 0;
  Hover.MenuIconWobble = 0;
  Input.MouseInside = 1;
  ActiveMessageBox = TMessageBox();
  App.PendingDialog = PENDING_NONE;
  StageWindow.ActiveTextField = TEXTFIELD_NONE;
}

// The stage header of a fresh small stage, or of the editor's large one.
void Enter(uint8_t state, float mouseX, float mouseY, uint8_t flag = 0, uint8_t size = 0) {
  Stage.StageSize = size;
  Stage.StageTheme = THEME_NATURE;
  Stage.MusicIndex = 0;
  Stage.PreviewImage = DefaultPreviewImage;
  StageWindow.PreviewEnabled = 0;
  ResetEntities();
  ShelfView.ShelfTheme = 255;
  CreateShelfEntries();
  PrevBlock = NewEntity<TPrevBlock>();
  ResetInput();
  EditorOpen = EDITOR_CLOSED;
  Stage.StageHasFile = 0;
  Stage.StageName.clear();
  Stage.StageComment.clear();
  ChangeState(state, flag);
  FixClocks();
  Input.MouseX = mouseX;
  Input.MouseY = mouseY;
}

void MainMenu() {
  Enter(1, 600, 60);
}
void MainMenuFaded() {
  MainMenu();
  // Both the fade and its target are 128, so the half-dark screen holds instead of moving toward
  // clear.
  Fade.ScreenFade = 128;
  Fade.ScreenFadeTarget = 128;
}
void MainMenuMessage() {
  MainMenu();
  ShowMessageBox(MSG_INVALIDIMAGE, "");
  ActiveMessageBox.FadeBox = 100;
  ActiveMessageBox.FadeBlack = 100;
}
void StagePage1() {
  Enter(2, 620, 20, CHANGE_NEWSTAGE);
}
void StagePage2() {
  Enter(3, 620, 20, CHANGE_NEWSTAGE);
  App.AppState = STATE_STAGEWINDOW2;
}
void Options() {
  Enter(4, 620, 20);
}

// 1x1 blocks of every set that has an image for the theme.
std::vector<std::pair<uint8_t, uint8_t>> SingleCellBlocks() {
  std::vector<std::pair<uint8_t, uint8_t>> found;
  for (uint8_t set : {BLOCKSET_BASIC, BLOCKSET_FIX, BLOCKSET_GIMMICK})
    for (int id = 0; id < 40; ++id) {
      auto probe = TBlock::Create(0, 0, static_cast<uint8_t>(id), set, {}, 0, 1.0f, 0);
      const bool single = probe->RedLeft == 0 && probe->RedRight == 0 && probe->RedTop == 0 &&
                          probe->RedBottom == 0 && !probe->HasPlaceholder() && probe->Graphic &&
                          !probe->Graphic->empty();
      probe->Destroy();
      if (single) found.emplace_back(set, static_cast<uint8_t>(id));
    }
  return found;
}

void Editor(int zoom) {
  Settings.BlockLimitMode = 1;
  Settings.NoBoundaryLimits = 0;
  EditorView.ShowGrid = 1;
  EditorView.ShowPlayerNumbers = 1;
  EditorView.ShowHotkeys = 0;
  Camera.ZoomIndex = static_cast<uint8_t>(zoom);
  // Zoom 0 gives camera (-288, -224), zoom 1 gives (-248, -194), and zoom 2 gives (-208, -164).
  Camera.CameraX = -288 + 40 * zoom;
  Camera.CameraY = -224 + 30 * zoom;
  Enter(10, 300, 200, 0, 2);
  EditorOpen = EDITOR_SHOWN;
  Camera.ZoomScale = static_cast<float>(zoom) * 0.25f;
  Camera.CameraViewX = static_cast<float>(Camera.CameraX);
  Camera.CameraViewY = static_cast<float>(Camera.CameraY);

  // This is computed on the first call only, after start-up has loaded the block pictures the
  // probes need. Later calls reuse it.
  static const std::vector<std::pair<uint8_t, uint8_t>> kinds = SingleCellBlocks();
  int n = 0;
  // This fills all 14 x 18 = 252 cells. Index n * 7 modulo the kind count walks through the kinds,
  // every third block gets 1 in the sixth argument, and GFXAnim n % 50 staggers the animation
  // phases.
  for (uint8_t row = 0; row < 14; ++row)
    for (uint8_t col = 0; col < 18; ++col, ++n) {
      const auto& kind = kinds[static_cast<size_t>(n * 7) % kinds.size()];
      auto b = TBlock::Create(col, row, kind.second, kind.first, {},
                              static_cast<uint8_t>(n % 3 == 0), 1.0f, 0);
      b->Placed = 1;
      b->GFXAnim = static_cast<float>(n % 50);
    }
  // The four spawn blocks go at columns 11, 18, 25 and 32 (4 + 7p), row 20.
  for (uint8_t p = 1; p <= 4; ++p) {
    auto b = TBlock::Create(static_cast<uint8_t>(4 + 7 * p), 20, p, BLOCKSET_SPAWN, {}, 0, 1.0f, 0);
    b->Placed = 1;
  }
  EditorView.EditorTool = TOOL_PLACE;
  HeldBlock = TBlock::Create(5, 5, 1, BLOCKSET_BASIC, {}, 0, 1.0f, 1);
  // Only zoom 1 shows the held block on an invalid place.
  Stage.PlacementValid = zoom == 1 ? 0 : 1;
  EditorView.EdgeFlags = 15;
}

// The editor as a user leaves it: nothing held, the mouse still over the
// stage view, every clock where a few seconds of ticks left it.
void EditorAtRest(int zoom) {
  Editor(zoom);
  // Entering the editor chose the large stage's own zoom; the clocks ease the
  // view toward the zoom step, so it is set again here.
  Camera.ZoomIndex = static_cast<uint8_t>(zoom);
  EditorView.EditorTool = TOOL_IDLE;
  HeldBlock = nullptr;
  for (int i = 0; i < 100; ++i) RunSceneTick();
}

// A large stage as users build them: blocks of every set in all three size
// classes, spread over the stage and overlapping here and there, with the
// animated gimmicks (the swinging and turning platforms and the conveyors)
// evenly among them. Only the first `count` of the 252 blocks are placed;
// with `animated` off the gimmicks are all still ones.
void BuiltStage(int zoom, int count, bool animated) {
  Editor(zoom);
  Camera.ZoomIndex = static_cast<uint8_t>(zoom);
  EditorView.EditorTool = TOOL_IDLE;
  HeldBlock = nullptr;
  // Everything but the spawn blocks is removed before the stage is rebuilt.
  ForEachBlock([](std::shared_ptr<TBlock>& block) {
    if (block->BlockSet != BLOCKSET_SPAWN) block->Destroy();
  });
  static constexpr uint8_t kAnimated[] = {17, 19, 23, 18};
  static constexpr uint8_t kStill[] = {20, 21, 22, 24, 25};
  for (int n = 0; n < std::min(count, kBuiltStageBlocks); ++n) {
    uint8_t set = BLOCKSET_BASIC, id = BasicRows[n % BASIC_ROWS].BlockID;
    // For any 252 consecutive n, exactly kBuiltStageAnimated of them satisfy this, spread evenly.
    // The other blocks split by n % 4: 1 gives FIX, 3 gives a still gimmick, and the rest are
    // BASIC rows.
    const bool moving = (n * kBuiltStageAnimated) % kBuiltStageBlocks < kBuiltStageAnimated;
    if (moving) {
      set = BLOCKSET_GIMMICK;
      id = animated ? kAnimated[(n / 5) % 4] : kStill[n % 5];
    } else if (n % 4 == 1) {
      set = BLOCKSET_FIX, id = FixTable(THEME_NATURE).Row[(n / 4) % FIX_ROWS].BlockID;
    } else if (n % 4 == 3) {
      set = BLOCKSET_GIMMICK, id = kStill[(n / 4) % 5];
    }
    // This cycles the size class: n 0, 1, 2, 3 give classes 0, 2, 1, 1.
    const uint8_t size = static_cast<uint8_t>((n * 7 / 3) % 3);
    // 97 shares no factor with 252, so the cells form a permutation. For example, n = 1 gives cell
    // 97, which is column 7, row 5. Overlaps only come from multi-cell blocks and from clamping.
    const int cell = (n * 97) % kBuiltStageBlocks;
    int col = cell % 18, row = cell / 18;
    // Kept inside the stage with all its cells.
    auto probe = TBlock::Create(0, 0, id, set, {}, 0, 1.0f, size);
    // The clamps keep every cell of the block on the 18 x 14 stage. A block reaching one cell
    // right cannot start past column 16.
    col = std::clamp(col, int{probe->RedLeft}, 17 - probe->RedRight);
    row = std::clamp(row, int{probe->RedTop}, 13 - probe->RedBottom);
    probe->Destroy();
    auto b = TBlock::Create(static_cast<uint8_t>(col), static_cast<uint8_t>(row), id, set, {},
                            static_cast<uint8_t>(n % 5 == 2), 1.0f, size);
    b->Placed = 1;
  }
  for (int i = 0; i < 100; ++i) RunSceneTick();
}

void Editor0() {
  Editor(0);
}
void Editor1() {
  Editor(1);
}
void Editor2() {
  Editor(2);
}

}  // namespace

// EditorFrameScene indexes this table at 6 + zoom, so the three editor scenes must stay at indices
// 6 to 8.
const std::vector<TFrameScene>& FrameScenes() {
  static const std::vector<TFrameScene> scenes = {
      {"MainMenu", MainMenu},          {"MainMenuFaded", MainMenuFaded},
      {"MessageBox", MainMenuMessage}, {"StageWindow1", StagePage1},
      {"StageWindow2", StagePage2},    {"Options", Options},
      {"EditorZoom0", Editor0},        {"EditorZoom1", Editor1},
      {"EditorZoom2", Editor2},
  };
  return scenes;
}

const std::vector<TFrameScene>& BuiltStageScenes() {
  static const std::vector<TFrameScene> scenes = {
      {"BuiltStageZoom0", [] { BuiltStage(0, kBuiltStageBlocks, true); }},
      {"BuiltStageZoom1", [] { BuiltStage(1, kBuiltStageBlocks, true); }},
      {"BuiltStageZoom2", [] { BuiltStage(2, kBuiltStageBlocks, true); }},
  };
  return scenes;
}

void SetUpBuiltStage(int zoom, int count, bool animated) {
  BuiltStage(zoom, count, animated);
}

const std::vector<TFrameScene>& RestScenes() {
  static const std::vector<TFrameScene> scenes = {
      {"MainMenu",
       [] {
         MainMenu();
         for (int i = 0; i < 100; ++i) RunSceneTick();
       }},
      {"EditorZoom0", [] { EditorAtRest(0); }},
      {"EditorZoom1", [] { EditorAtRest(1); }},
      {"EditorZoom2", [] { EditorAtRest(2); }},
      {"MainMenuOnButton",
       [] {
         Enter(1, 320, 190);  // over New: its glow pulses
         for (int i = 0; i < 100; ++i) RunSceneTick();
       }},
  };
  return scenes;
}

namespace {
// The story's mouse position carries across steps so that moves add up. RunSceneTick and event
// pumping cannot disturb it.
float StoryMouseX = 0, StoryMouseY = 0;
}  // namespace

void StartUserStory() {
  // Half the blocks: room to drop one elsewhere.
  BuiltStage(0, kBuiltStageBlocks / 2, true);
  StoryMouseX = Input.MouseX;
  StoryMouseY = Input.MouseY;
}

// The input script for one tick. press sends down at tick at and up at at + 1. D is held from tick
// 70 to 75. During ticks 89 to 103, fifteen steps drag the mouse from (124, 147) to about (190,
// 259.5). The returned window events are injected by the caller.
StoryEvent UserStoryStep(int tick) {
  // Key codes of the window layer: keypad + and -, D, Escape.
  constexpr uint16_t kPlus = 107, kMinus = 109, kRight = 68, kEscape = 27;
  auto press = [](int at, int now, auto down, auto up) {
    if (now == at) down();
    if (now == at + 1) up();
  };
  auto key = [&](int at, uint16_t code) {
    press(
        at, tick, [code] { HandleKey(code, INPUT_DOWN); }, [code] { HandleKey(code, INPUT_UP); });
  };
  auto click = [&](int at) {
    press(
        at, tick, [] { HandleMouseButton(1, INPUT_DOWN); }, [] { HandleMouseButton(1, INPUT_UP); });
  };
  key(10, kPlus);
  key(30, kPlus);
  key(55, kMinus);
  if (tick == 70) HandleKey(kRight, INPUT_DOWN);
  if (tick == 76) HandleKey(kRight, INPUT_UP);
  float& x = StoryMouseX;
  float& y = StoryMouseY;
  if (tick == 84) x = 124, y = 147;  // over a small block
  click(86);                         // picks it up
  if (tick > 88 && tick < 104) x += 4.4f, y += 7.5f;
  click(106);                         // drops it in the open
  click(160);                         // picks up the block under the mouse
  key(166, kEscape);                  // and puts it back
  if (tick == 130) x = 300, y = 420;  // over the zoom buttons
  if (tick == 145) x = 200, y = 300;
  if (tick >= 150) {
    MoveSceneMouse(tick * 8);
    x = Input.MouseX, y = Input.MouseY;
  }
  // The story's own mouse, whatever the window system said meanwhile.
  Input.MouseX = x, Input.MouseY = y;
  switch (tick) {
    case 115:
    case 200:
    case 250:
      return StoryEvent::Exposed;
    case 122:
    case 205:
      return StoryEvent::FocusLost;
    case 126:
    case 208:
      return StoryEvent::FocusGained;
    default:
      return StoryEvent::None;
  }
}

std::vector<TPicture> UserStoryFrames(bool reuse, bool shown, bool& ok) {
  SetFrameReuse(reuse);
  StartUserStory();
  SDL_Window* window = nullptr;
  // SDL window ids are probed from 1 upward until one exists. Without a window, ok is false and no
  // tick runs.
  for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
  std::vector<TPicture> frames(kUserStoryTicks);
  ok = window != nullptr;
  for (int tick = 0; tick < kUserStoryTicks && ok; ++tick) {
    const StoryEvent event = UserStoryStep(tick);
    if (event != StoryEvent::None) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(window);
      e.window.event = event == StoryEvent::Exposed     ? SDL_WINDOWEVENT_EXPOSED
                       : event == StoryEvent::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST
                                                        : SDL_WINDOWEVENT_FOCUS_GAINED;
      // Pumping the pushed window event may move Input's mouse, so the position is saved and
      // restored around it.
      const float x = Input.MouseX, y = Input.MouseY;
      ok = SDL_PushEvent(&e) == 1;
      PumpEvents();
      Input.MouseX = x, Input.MouseY = y;
    }
    RunSceneTick();
    DrawSceneFrame();
    TPicture& frame = frames[static_cast<size_t>(tick)];
    // Without shown, the canvas is read before Flip. With it, the presented pixels are read after
    // Flip. The loop stops at the first failure, leaving later frames default-constructed.
    if (!shown && !ReadCanvasPixels(frame)) ok = false;
    Flip();
    if (shown && !ReadShownPixels(frame)) ok = false;
  }
  SetFrameReuse(true);
  return frames;
}

// The global clocks advance before each block's own update, in the same order as the editor's
// ticks.
void RunSceneTick() {
  UpdateTick();
  ForEachBlock([](std::shared_ptr<TBlock>& block) { block->Update(); });
}

void MoveSceneMouse(int step) {
  // Around an ellipse over the stage view, about four pixels a tick.
  const float a = static_cast<float>(step) * 0.025f;
  Input.MouseX = 264.0f + 160.0f * std::cos(a);
  Input.MouseY = 243.0f + 110.0f * std::sin(a);
}

const TFrameScene& EditorFrameScene(int zoom) {
  return FrameScenes()[static_cast<size_t>(6 + zoom)];
}

namespace {

// Runs the editor's start-up (embedded files, window, drawing, images, fonts)
// in the current working directory, which receives the settings file.
bool StartEditorForFrames(VideoMode mode, std::string* error) {
  TStartupOptions options;
  options.RegisterFiles = RegisterAllEmbeddedFiles;
  options.Video = mode;
  return RunStartup(options, error);
}

}  // namespace

// The temporary directory becomes the working directory, so the settings file lands there.
// started_ records whether start-up succeeded, so Stop only shuts down what started.
bool TFrameEditor::Start(VideoMode mode, std::string* error) {
  char dir[] = "/tmp/kelvane-frames-XXXXXX";
  if (!mkdtemp(dir)) {
    *error = "no folder for the frame tests";
    return false;
  }
  dir_ = dir;
  oldDir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  started_ = StartEditorForFrames(mode, error);
  return started_;
}

// Each half is guarded and clears its own state, so a second call does nothing.
void TFrameEditor::Stop() {
  if (started_) {
    ShutdownDrawing();
    ShutdownVideo();
    ShutdownAudio();
    started_ = false;
  }
  if (!dir_.empty()) {
    std::filesystem::current_path(oldDir_);
    std::filesystem::remove_all(dir_);
    dir_.clear();
  }
}

void DrawSceneFrame() {
  // RestoreInitialDrawState would lose the clear colour the scene's state set, so it is kept and
  // reapplied before Cls.
  const TDrawState kept = DrawState();
  RestoreInitialDrawState();
  SetClsColor(kept.ClsRed, kept.ClsGreen, kept.ClsBlue);
  Cls();
  RenderFrame();
}

// The renderer call count covers only the drawn frames, not the scene's setup, and is written only
// when calls is non-null. Reading pixels before Flip captures the canvas itself.
std::vector<TPicture> MovingFrames(const TFrameScene& scene, bool reuse, int count, bool& ok,
                                   uint64_t* calls) {
  SetFrameReuse(reuse);
  scene.SetUp();
  const uint64_t calls0 = RendererCallCount();
  std::vector<TPicture> frames(static_cast<size_t>(count));
  ok = true;
  for (int i = 0; i < count; ++i) {
    MoveSceneMouse(i * 8);
    RunSceneTick();
    DrawSceneFrame();
    if (!ReadCanvasPixels(frames[static_cast<size_t>(i)])) ok = false;
    Flip();
  }
  if (calls) *calls = RendererCallCount() - calls0;
  SetFrameReuse(true);
  return frames;
}
