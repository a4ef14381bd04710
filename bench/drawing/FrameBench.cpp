// The cost of a whole editor frame (drawn and presented) with a full large
// stage at each zoom, and of the main menu, against a bare SDL2 program that
// clears, draws 252 turned, mirrored, blended 64x64 textured quads and
// presents, on the same kind of renderer in the same process.
//
//   frame_bench                 the software renderer (headless), then, when
//                               DISPLAY is set, the accelerated renderer in a
//                               second process
//   frame_bench --software      the software renderer only
//   frame_bench --accelerated   the accelerated renderer only (needs a display)
//   --frames N                  frames timed per case (default 300)
//   --dump DIR                  also writes every scene's third frame into DIR
//                               as <renderer>-<scene>.png (to compare frames
//                               between two builds, or with --direct)
//   --direct                    every draw goes to the renderer as it comes
//                               (SetDrawBatching off)
//   --idle                      also the processor time each case takes when
//                               its frames come at the editor's 50 Hz, in per
//                               cent of one core (all threads), beside the
//                               reference's and a bare cleared frame's: the
//                               main menu and the editor at each zoom at rest
//                               (nothing held, the mouse still, the clocks
//                               running as the timer runs them) and, in the
//                               editor, with the mouse going round the stage
//                               view; each drawn whole every frame and drawn
//                               as the drawing layer does (only what changed);
//                               these in three rounds, each beside the
//                               reference's and the cleared frame's load
//                               measured in the same round, as medians
//
// The times per frame are of frames drawn whole.
//
// Run from a scratch folder: start-up writes Config.dat into it.
#include <SDL2/SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FrameScenes.h"
#include "platform/core/Picture.h"
#include "platform/gui/Draw.h"
#include "platform/gui/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TResult {
  double Ms = 0;
  double Calls = 0;
  double Idle = -1;  // per cent of a core at 50 Hz, when measured
};

constexpr int kIdleFrames = 150;  // three seconds at 50 Hz
constexpr int kIdleRounds = 3;    // of the loads at rest and moving

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ProcessorSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The processor time of `frame` made once every 20 ms, in per cent of a core.
double PacedLoad(const std::function<void()>& frame) {
  const double cpu0 = ProcessorSeconds();
  const auto t0 = Clock::now();
  for (int i = 0; i < kIdleFrames; ++i) {
    frame();
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(20 * (i + 1)));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return 100.0 * (ProcessorSeconds() - cpu0) / wall;
}

// The processor time of a rest scene at 50 Hz, each tick updating it as the
// timer does (and moving the mouse with `moving`), the frames drawn whole or
// as the drawing layer draws them.
double RestLoad(const TFrameScene& scene, bool moving, bool reuse) {
  SetFrameReuse(reuse);
  scene.SetUp();
  int step = 0;
  auto frame = [&] {
    if (moving) MoveSceneMouse(step++);
    RunSceneTick();
    DrawSceneFrame();
    Flip();
  };
  for (int i = 0; i < 10; ++i) frame();
  const double load = PacedLoad(frame);
  SetFrameReuse(true);
  return load;
}

TResult TimeScene(const TFrameScene& scene, int frames, bool idle) {
  SetFrameReuse(false);
  scene.SetUp();
  for (int i = 0; i < 20; ++i) {
    DrawSceneFrame();
    Flip();
  }
  const uint64_t calls0 = RendererCallCount();
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    DrawSceneFrame();
    Flip();
  }
  const auto t1 = Clock::now();
  TResult r;
  r.Ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
  r.Calls = static_cast<double>(RendererCallCount() - calls0) / frames;
  if (idle)
    r.Idle = PacedLoad([] {
      DrawSceneFrame();
      Flip();
    });
  SetFrameReuse(true);
  return r;
}

struct TReference {
  double Ms = -1;
  double Idle = -1, ClearedIdle = -1;  // per cent of a core at 50 Hz
};

// The bare SDL2 program on its own window and renderer of the same kind.
TReference TimeReference(bool accelerated, int frames, bool idle) {
  TReference result;
  SDL_Window* window =
      SDL_CreateWindow("reference", 0, 0, 640, 480, accelerated ? 0 : SDL_WINDOW_HIDDEN);
  if (!window) return result;
  SDL_Renderer* ren = SDL_CreateRenderer(
      window, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
  if (!ren) {
    SDL_DestroyWindow(window);
    return result;
  }
  std::vector<uint32_t> pixels(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t a = (x < 4 || y < 4 || x > 59 || y > 59) ? 0 : 200 + (x + y) % 56;
      pixels[static_cast<size_t>(y * 64 + x)] = (a << 24) | (static_cast<uint32_t>(x * 4) << 16) |
                                                (static_cast<uint32_t>(y * 4) << 8) | 128;
    }
  SDL_Texture* tex =
      SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
  SDL_UpdateTexture(tex, nullptr, pixels.data(), 64 * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  auto frame = [&] {
    SDL_SetRenderDrawColor(ren, 225, 245, 215, 255);
    SDL_RenderClear(ren);
    for (int i = 0; i < 252; ++i) {
      const SDL_FRect dst{static_cast<float>(i % 18) * 34.0f + 8.0f,
                          static_cast<float>(i / 18) * 33.0f + 4.0f, 64, 64};
      SDL_RenderCopyExF(ren, tex, nullptr, &dst, static_cast<double>(i * 7 % 360), nullptr,
                        (i % 3 == 0) ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    SDL_RenderPresent(ren);
  };
  for (int i = 0; i < 20; ++i) frame();
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) frame();
  const auto t1 = Clock::now();
  result.Ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
  if (idle) {
    result.Idle = PacedLoad(frame);
    result.ClearedIdle = PacedLoad([&] {
      SDL_SetRenderDrawColor(ren, 225, 245, 215, 255);
      SDL_RenderClear(ren);
      SDL_RenderPresent(ren);
    });
  }
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(window);
  return result;
}

void Dump(const std::string& dir) {
  if (dir.empty()) return;
  for (const TFrameScene& scene : FrameScenes()) {
    scene.SetUp();
    // The third frame: what is drawn from what earlier frames left behind.
    for (int i = 0; i < 2; ++i) {
      DrawSceneFrame();
      Flip();
    }
    DrawSceneFrame();
    TPicture frame;
    std::vector<uint8_t> png;
    if (ReadCanvasPixels(frame) && EncodePng(frame, png))
      std::ofstream(std::filesystem::path(dir) / (RendererName() + "-" + scene.Name + ".png"),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size()));
    Flip();
  }
}

int Run(bool accelerated, int frames, const std::string& dump, bool direct, bool idle) {
  char dir[] = "/tmp/kelvane-frame-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  std::string error;
  const bool ok =
      StartEditorForFrames(accelerated ? VideoMode::Desktop : VideoMode::Headless, &error);
  if (!ok) {
    std::printf("start-up failed: %s\n", error.c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  const std::string name = RendererName();
  if (accelerated && name == "software") {
    std::printf("no accelerated renderer: skipped\n");
    std::filesystem::remove_all(dir);
    return 0;
  }
  SetDrawBatching(!direct);
  Dump(dump);
  std::vector<std::pair<std::string, TResult>> results;
  results.emplace_back("editor zoom 0", TimeScene(EditorFrameScene(0), frames, idle));
  results.emplace_back("editor zoom 1", TimeScene(EditorFrameScene(1), frames, idle));
  results.emplace_back("editor zoom 2", TimeScene(EditorFrameScene(2), frames, idle));
  results.emplace_back("main menu", TimeScene(FrameScenes()[0], frames, idle));
  const TReference ref = TimeReference(accelerated, frames, idle);
  std::printf("renderer %s: reference (252 quads) %.3f ms/frame\n", name.c_str(), ref.Ms);
  if (idle)
    std::printf("  at 50 Hz: reference %.0f%% of a core, a bare cleared frame %.0f%%\n", ref.Idle,
                ref.ClearedIdle);
  for (const auto& [what, r] : results) {
    std::printf("  %-14s %7.3f ms/frame  %7.0f renderer calls/frame  ratio %.2f", what.c_str(),
                r.Ms, r.Calls, ref.Ms > 0 ? r.Ms / ref.Ms : 0.0);
    if (idle) std::printf("  at 50 Hz %3.0f%% of a core", r.Idle);
    std::printf("\n");
  }
  if (idle) {
    // The scenes at rest and moving, in rounds, each round beside the
    // reference's and the cleared frame's load measured in it; the medians.
    const std::vector<TFrameScene>& scenes = RestScenes();
    std::vector<std::vector<double>> loads(scenes.size() * 4);
    std::vector<double> refLoads, clearedLoads;
    for (int round = 0; round < kIdleRounds; ++round) {
      const TReference roundRef = TimeReference(accelerated, 20, true);
      refLoads.push_back(roundRef.Idle);
      clearedLoads.push_back(roundRef.ClearedIdle);
      for (size_t i = 0; i < scenes.size(); ++i) {
        const bool editor = std::string(scenes[i].Name) != "MainMenu";
        loads[i * 4 + 0].push_back(RestLoad(scenes[i], false, false));
        loads[i * 4 + 1].push_back(RestLoad(scenes[i], false, true));
        if (editor) {
          loads[i * 4 + 2].push_back(RestLoad(scenes[i], true, false));
          loads[i * 4 + 3].push_back(RestLoad(scenes[i], true, true));
        }
      }
    }
    const double refIdle = Median(refLoads), clearedIdle = Median(clearedLoads);
    std::printf(
        "  at 50 Hz, %% of a core, medians of %d rounds: reference %.1f, a bare cleared frame "
        "%.1f\n",
        kIdleRounds, refIdle, clearedIdle);
    std::printf(
        "                           at rest: whole  drawn   mouse moving: whole  drawn"
        "   rest/cleared  rest/reference  moving/reference\n");
    for (size_t i = 0; i < scenes.size(); ++i) {
      const double restWhole = Median(loads[i * 4 + 0]), rest = Median(loads[i * 4 + 1]);
      if (!loads[i * 4 + 2].empty()) {
        const double movingWhole = Median(loads[i * 4 + 2]), moving = Median(loads[i * 4 + 3]);
        std::printf("  %-14s %20.1f %6.1f %20.1f %6.1f %14.2f %15.2f %17.2f\n", scenes[i].Name,
                    restWhole, rest, movingWhole, moving, rest / clearedIdle, rest / refIdle,
                    moving / refIdle);
      } else {
        std::printf("  %-14s %20.1f %6.1f %20s %6s %14.2f %15.2f\n", scenes[i].Name, restWhole,
                    rest, "", "", rest / clearedIdle, rest / refIdle);
      }
    }
  }
  std::fflush(stdout);
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  bool software = false, accelerated = false, direct = false, idle = false;
  std::string dump;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--software") == 0) software = true;
    if (std::strcmp(argv[i], "--accelerated") == 0) accelerated = true;
    if (std::strcmp(argv[i], "--direct") == 0) direct = true;
    if (std::strcmp(argv[i], "--idle") == 0) idle = true;
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
      dump = std::filesystem::absolute(argv[++i]).string();
  }
  if (software || accelerated) return Run(accelerated, frames, dump, direct, idle);
  // Each renderer in a process of its own: start-up runs once per process.
  const std::string self = argv[0];
  std::string n = " --frames " + std::to_string(frames);
  if (!dump.empty()) n += " --dump " + dump;
  if (direct) n += " --direct";
  if (idle) n += " --idle";
  int rc = std::system((self + " --software" + n).c_str());
  if (std::getenv("DISPLAY")) rc |= std::system((self + " --accelerated" + n).c_str());
  return rc == 0 ? 0 : 1;
}
