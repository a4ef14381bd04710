// Start-up to the first presented frame, and the cost of one frame, in the
// headless mode (software renderer). Run from a scratch folder: start-up
// writes Config.dat into the working directory.
#include <benchmark/benchmark.h>

#include <chrono>

#include "assets/AllEmbeddedFiles.h"
#include "editor/app/Startup.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenImages.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/Widgets.h"
#include "platform/gui/Draw.h"

namespace {

bool started = false;

// Once per process: every embedded file registered, every image, font and
// sound decoded, the settings written, then the first frame presented.
void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    if (started) {
      state.SkipWithError("start-up runs once per process");
      return;
    }
    started = true;
    TStartupOptions options;
    options.RegisterFiles = RegisterAllEmbeddedFiles;
    options.Video = VideoMode::Headless;
    std::string error;
    if (!RunStartup(options, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The timer's first tick asks for the first repaint.
    int frames = 0;
    SetEventHook([&frames](const TGuiEvent& e) {
      if (e.Kind == EVENT_TIMERTICK) RedrawCanvas(MainCanvas);
      if (e.Kind == EVENT_REPAINT) {
        Cls();
        Flip();
        ++frames;
      }
    });
    while (frames == 0) WaitEvent(100);
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// An empty frame: clear and present.
void BM_EmptyFrame(benchmark::State& state) {
  if (!started) {
    state.SkipWithError("needs the start-up benchmark first");
    return;
  }
  for (auto _ : state) {
    Cls();
    Flip();
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// A frame with a full-canvas picture, two panels, a text and the cursor.
void BM_TypicalFrame(benchmark::State& state) {
  if (!started) {
    state.SkipWithError("needs the start-up benchmark first");
    return;
  }
  for (auto _ : state) {
    Cls();
    ResetDrawState();
    DrawImage(ScreenImg.MainMenuImage, 0, 0);
    DrawPanel(PanelStyle::StageWindow, 0, 0, 550, 400, 1, 1, 1, 0, 0, 0, 100);
    DrawPanel(PanelStyle::MessageBox, 0, 0, 375, 175, 1, 1, 0, 0, 0, 0, 100);
    SetImageFont(FontArial14);
    DrawTextEx(u"Create a new stage", 320, 240, 1);
    DrawImage(EditorImg.CursorImage, 100, 100);
    Flip();
  }
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
