// Fixed screens of the whole editor for its drawing tests and benchmarks:
// every animation clock, timer, mouse position and fade set to one value, so
// that drawing a scene gives the same frame every time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PictureDiff.h"  // DifferingPixels, to compare the frames
#include "platform/core/Picture.h"
#include "platform/gui/Window.h"

struct TFrameScene {
  const char* Name;
  void (*SetUp)();
};

// The scenes: the main menu (also half faded and with a message box), both
// stage window pages, the options, and the editor with a full large stage
// (252 blocks and the four spawn points) and a held block at each zoom.
const std::vector<TFrameScene>& FrameScenes();
// The editor scene at zoom 0, 1 or 2.
const TFrameScene& EditorFrameScene(int zoom);

// Scenes as the editor shows them at rest, their clocks left running: the
// main menu, the editor with the large stage at each zoom with nothing held
// and the mouse still over the stage view, and the main menu with the mouse
// on a button.
const std::vector<TFrameScene>& RestScenes();
// A large stage as users build them, its clocks running, nothing held and
// the mouse still over the stage view: 252 blocks of every set in all three
// size classes, 57 of them animated gimmicks (swinging and turning platforms,
// conveyors) spread over the stage.
constexpr int kBuiltStageBlocks = 252;
constexpr int kBuiltStageAnimated = 57;
// That stage at zoom 0, 1 and 2.
const std::vector<TFrameScene>& BuiltStageScenes();
// The same at `zoom` with only its first `count` blocks, and with `animated`
// off, still gimmicks in place of the animated ones.
void SetUpBuiltStage(int zoom, int count, bool animated);
// A user at work on the built stage at zoom 0, tick by tick: zooming in
// and out over every zoom step, scrolling, picking up a block and dropping it
// elsewhere, the window covered and uncovered and its focus lost and gained,
// the mouse going over a button and back over the stage.
constexpr int kUserStoryTicks = 270;
enum class StoryEvent { None, Exposed, FocusLost, FocusGained };
void StartUserStory();
// What the user does before tick `tick` (keys, buttons and the mouse), and
// the event that the window system sends the window then.
StoryEvent UserStoryStep(int tick);
// The story's frames, each read back before it is presented (with `shown`,
// what the window shows after it, read from the window system), drawn with
// frame reuse on or off (left on afterwards); `ok` turns false when a frame
// cannot be read.
std::vector<TPicture> UserStoryFrames(bool reuse, bool shown, bool& ok);
// What a timer tick of the active editor updates (screen, clocks, blocks).
void RunSceneTick();
// Puts the mouse on step `step` of a round over the stage view.
void MoveSceneMouse(int step);

// The editor started for frame tests or benchmarks in a folder of its own (made
// under /tmp and made the working directory, which receives the settings
// file); stopped, it is shut down, the folder removed and the old working
// directory back.
class TFrameEditor {
 public:
  // False with `error` when the folder or the start-up failed.
  bool Start(VideoMode mode, std::string* error);
  void Stop();
  const std::filesystem::path& Folder() const { return dir_; }

 private:
  bool started_ = false;
  std::filesystem::path dir_, oldDir_;
};
// Draws the current scene's frame as a repaint does, without presenting it.
void DrawSceneFrame();

// `count` frames of `scene` with the mouse moving over the stage view, each
// read back before it is presented, drawn with frame reuse on or off (left
// on afterwards). A frame that cannot be read back is left empty, and `ok`
// turns false. `calls`, when given, receives the renderer calls they took.
std::vector<TPicture> MovingFrames(const TFrameScene& scene, bool reuse, int count, bool& ok,
                                   uint64_t* calls = nullptr);
