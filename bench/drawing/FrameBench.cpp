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
//   --only TEXT                 of those, only the scenes whose name has TEXT
//   --rest-only                 of those, only at rest and drawn as the
//                               drawing layer does, and no times per frame
//   --hold SECONDS              only the scenes of --only at rest (or, with
//                               --moving, with the mouse moving), each for
//                               that long as the drawing layer draws them (with
//                               --whole, drawn whole), and their load: for a
//                               profiler attached to it
//   --floor                     the least the renderer charges for the built
//                               stage at rest (RestFloor.h), beside the
//                               reference and the cleared frame
//   --write-stage FILE          also saves the built stage (252 blocks, 57 of
//                               them animated) as a stage file, FILE with the
//                               "st_" prefix, to load in the editor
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
#include "RestFloor.h"
#include "platform/core/Picture.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Window.h"
#include "stage/StageSave.h"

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
double PacedLoad(const std::function<void()>& frame, int frames = kIdleFrames) {
  const double cpu0 = ProcessorSeconds();
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    frame();
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(20 * (i + 1)));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return 100.0 * (ProcessorSeconds() - cpu0) / wall;
}

// The processor time of a rest scene at 50 Hz, each tick updating it as the
// timer does (and moving the mouse with `moving`), the frames drawn whole or
// as the drawing layer draws them.
double RestLoad(const std::function<void()>& setUp, bool moving, bool reuse,
                int frames = kIdleFrames) {
  SetFrameReuse(reuse);
  setUp();
  int step = 0;
  auto frame = [&] {
    if (moving) MoveSceneMouse(step++);
    RunSceneTick();
    DrawSceneFrame();
    Flip();
  };
  for (int i = 0; i < 10; ++i) frame();
  const double load = PacedLoad(frame, frames);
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

// A table cell: the value, or "-" where it was not measured.
void Cell(double value, int width, int precision) {
  if (value < 0)
    std::printf(" %*s", width, "-");
  else
    std::printf(" %*.*f", width, precision, value);
}

// A scene of the rounds at 50 Hz: set up, then measured at rest and, with
// `moving`, with the mouse going round the stage view.
struct TLoadScene {
  std::string Name;
  std::function<void()> SetUp;
  bool Moving = false;
};

std::vector<TLoadScene> LoadScenes() {
  std::vector<TLoadScene> scenes;
  const std::vector<TFrameScene>& rest = RestScenes();
  scenes.push_back({"main menu", rest[0].SetUp, false});
  scenes.push_back({"menu, on a button", rest[4].SetUp, false});
  for (int zoom = 0; zoom < 3; ++zoom)
    scenes.push_back({"built, zoom " + std::to_string(zoom),
                      BuiltStageScenes()[static_cast<size_t>(zoom)].SetUp, true});
  for (int zoom = 0; zoom < 3; ++zoom)
    scenes.push_back({"still, zoom " + std::to_string(zoom),
                      [zoom] { SetUpBuiltStage(zoom, kBuiltStageBlocks, false); }, false});
  for (int count : {0, 63, 126, 189})
    scenes.push_back({std::to_string(count) + " blocks, zoom 0",
                      [count] { SetUpBuiltStage(0, count, true); }, false});
  for (int zoom = 0; zoom < 3; ++zoom)
    scenes.push_back({"1x1 blocks, zoom " + std::to_string(zoom),
                      rest[static_cast<size_t>(1 + zoom)].SetUp, true});
  return scenes;
}

double SceneLoad(const TLoadScene& scene, bool moving, bool reuse) {
  return RestLoad(scene.SetUp, moving, reuse);
}

// The scenes at rest and moving, in rounds, each round beside the
// reference's and the cleared frame's load measured at its start and its
// end; the medians, and each scene's ratios to the references of its round.
void IdleRounds(bool accelerated, const std::string& only, bool restOnly) {
  std::vector<TLoadScene> scenes = LoadScenes();
  if (!only.empty())
    std::erase_if(scenes,
                  [&](const TLoadScene& s) { return s.Name.find(only) == std::string::npos; });
  // Per scene: at rest whole, at rest, moving whole, moving.
  std::vector<std::vector<double>> loads(scenes.size() * 4), ratios(scenes.size() * 5);
  std::vector<double> refLoads, clearedLoads;
  for (int round = 0; round < kIdleRounds; ++round) {
    const TReference before = TimeReference(accelerated, 20, true);
    std::vector<double> got(scenes.size() * 4, -1);
    for (size_t i = 0; i < scenes.size(); ++i) {
      if (restOnly) {
        got[i * 4 + 1] = SceneLoad(scenes[i], false, true);
        continue;
      }
      got[i * 4 + 0] = SceneLoad(scenes[i], false, false);
      got[i * 4 + 1] = SceneLoad(scenes[i], false, true);
      if (scenes[i].Moving) {
        got[i * 4 + 2] = SceneLoad(scenes[i], true, false);
        got[i * 4 + 3] = SceneLoad(scenes[i], true, true);
      }
    }
    const TReference after = TimeReference(accelerated, 20, true);
    const double ref = (before.Idle + after.Idle) / 2;
    const double cleared = (before.ClearedIdle + after.ClearedIdle) / 2;
    refLoads.push_back(ref);
    clearedLoads.push_back(cleared);
    for (size_t i = 0; i < scenes.size(); ++i) {
      for (int k = 0; k < 4; ++k)
        if (got[i * 4 + k] >= 0) loads[i * 4 + k].push_back(got[i * 4 + k]);
      auto ratio = [&](int k, int load, double anchor) {
        if (got[i * 4 + load] >= 0) ratios[i * 5 + k].push_back(got[i * 4 + load] / anchor);
      };
      ratio(0, 1, cleared);
      ratio(1, 1, ref);
      ratio(2, 0, ref);
      ratio(3, 3, ref);
      ratio(4, 3, cleared);
    }
  }
  std::printf(
      "  at 50 Hz, %% of a core, medians of %d rounds: reference (252 quads) %.1f, a bare cleared "
      "frame %.1f\n",
      kIdleRounds, Median(refLoads), Median(clearedLoads));
  std::printf("  %-20s %7s %7s %8s %8s %8s %7s %7s %8s %8s\n", "", "whole", "rest", "/cleared",
              "/ref", "whole", "moving", "/ref", "/cleared", "whole");
  std::printf("  %-20s %7s %7s %8s %8s %8s %7s %7s %8s %8s\n", "", "rest", "", "", "", "/ref", "",
              "", "", "moving");
  for (size_t i = 0; i < scenes.size(); ++i) {
    std::printf("  %-20s", scenes[i].Name.c_str());
    Cell(Median(loads[i * 4 + 0]), 7, 1);
    Cell(Median(loads[i * 4 + 1]), 7, 1);
    Cell(Median(ratios[i * 5 + 0]), 8, 2);
    Cell(Median(ratios[i * 5 + 1]), 8, 2);
    Cell(Median(ratios[i * 5 + 2]), 8, 2);
    if (scenes[i].Moving) {
      Cell(Median(loads[i * 4 + 3]), 7, 1);
      Cell(Median(ratios[i * 5 + 3]), 7, 2);
      Cell(Median(ratios[i * 5 + 4]), 8, 2);
      Cell(Median(loads[i * 4 + 2]), 8, 1);
    }
    std::printf("\n");
  }
}

// The least the renderer charges for the built stage at rest at each zoom:
// the places whose pixels change from frame to frame (read back from the
// frames the scene draws) only put back and presented by a bare program
// (RestFloor.h), beside the reference and the cleared frame in the same
// rounds, for tiles of 16 pixels (as the drawing layer marks them) and of 4.
void RestFloorRounds(bool accelerated) {
  constexpr int kFloorFrames = 50;
  struct TZoom {
    TPicture Still;
    std::vector<std::vector<SDL_Rect>> Places[2];
    double Pixels[2] = {0, 0};
  };
  const int tiles[2] = {16, 4};
  std::vector<TZoom> zooms(3);
  for (int zoom = 0; zoom < 3; ++zoom) {
    TZoom& z = zooms[static_cast<size_t>(zoom)];
    BuiltStageScenes()[static_cast<size_t>(zoom)].SetUp();
    TPicture before, now;
    for (int i = 0; i <= kFloorFrames; ++i) {
      RunSceneTick();
      DrawSceneFrame();
      ReadCanvasPixels(now);
      Flip();
      if (i == 0) z.Still = now;
      for (int t = 0; t < 2 && i > 0; ++t) {
        z.Places[t].push_back(ChangedTiles(before, now, tiles[t]));
        for (const SDL_Rect& r : z.Places[t].back()) z.Pixels[t] += r.w * r.h;
      }
      std::swap(before, now);
    }
  }
  // Per zoom and tile size: the loads with one present and with one per place.
  std::vector<std::vector<double>> loads(12), toCleared(12), toRef(12);
  for (int round = 0; round < kIdleRounds; ++round) {
    const TReference before = TimeReference(accelerated, 20, true);
    std::vector<double> got;
    for (const TZoom& z : zooms)
      for (int t = 0; t < 2; ++t) {
        // Presenting each of the many places of 4-px tiles on its own would
        // take longer than a frame.
        const TRestFloor f =
            MeasureRestFloor(z.Still, z.Places[t], t == 0,
                             [](const std::function<void()>& frame) { return PacedLoad(frame); });
        got.push_back(f.OnePresent);
        got.push_back(f.EachPresent);
      }
    const TReference after = TimeReference(accelerated, 20, true);
    const double ref = (before.Idle + after.Idle) / 2;
    const double cleared = (before.ClearedIdle + after.ClearedIdle) / 2;
    for (size_t k = 0; k < got.size(); ++k) {
      if (got[k] >= 0) loads[k].push_back(got[k]);
      if (got[k] < 0) continue;
      toCleared[k].push_back(got[k] / cleared);
      toRef[k].push_back(got[k] / ref);
    }
  }
  std::printf("  the built stage at rest, only its changing places put back and presented\n");
  std::printf("  (medians of %d rounds; %% of a core, / cleared frame, / 252 quads):\n",
              kIdleRounds);
  for (int zoom = 0; zoom < 3; ++zoom)
    for (int t = 0; t < 2; ++t) {
      const size_t k = static_cast<size_t>(zoom * 4 + t * 2);
      const TZoom& z = zooms[static_cast<size_t>(zoom)];
      std::printf("  zoom %d, %2d-px tiles, %6.0f px a frame: one present", zoom, tiles[t],
                  z.Pixels[t] / kFloorFrames);
      Cell(Median(loads[k]), 5, 1);
      Cell(Median(toCleared[k]), 5, 2);
      Cell(Median(toRef[k]), 5, 2);
      std::printf(", each place");
      Cell(Median(loads[k + 1]), 5, 1);
      Cell(Median(toCleared[k + 1]), 5, 2);
      Cell(Median(toRef[k + 1]), 5, 2);
      std::printf("\n");
    }
}

void Dump(const std::string& dir) {
  if (dir.empty()) return;
  std::vector<TFrameScene> scenes = FrameScenes();
  scenes.insert(scenes.end(), BuiltStageScenes().begin(), BuiltStageScenes().end());
  for (const TFrameScene& scene : scenes) {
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

struct TOptions {
  bool Accelerated = false;
  int Frames = 300;
  std::string Dump, Only, StageFile;
  bool Direct = false, Idle = false, RestOnly = false, Moving = false, Floor = false;
  bool Whole = false;  // with --hold: every frame drawn whole
  double Hold = 0;     // seconds, with --hold
};

// The scenes of --only each held for a while as the drawing layer draws
// them, for a profiler, and their load.
void Hold(const TOptions& o) {
  for (const TLoadScene& scene : LoadScenes()) {
    if (!o.Only.empty() && scene.Name.find(o.Only) == std::string::npos) continue;
    if (o.Moving && !scene.Moving) continue;
    const uint64_t calls0 = RendererCallCount(), presents0 = PresentedFrameCount();
    const int frames = static_cast<int>(o.Hold * 50);
    const double load = RestLoad(scene.SetUp, o.Moving, !o.Whole, frames);
    std::printf("  %-20s %s %.1f %% of a core, %.0f renderer calls and %.2f presents a frame\n",
                scene.Name.c_str(), o.Moving ? "moving" : "at rest", load,
                static_cast<double>(RendererCallCount() - calls0) / (frames + 10),
                static_cast<double>(PresentedFrameCount() - presents0) / (frames + 10));
  }
}

void TimeScenes(const TOptions& o) {
  std::vector<std::pair<std::string, TResult>> results;
  if (!o.RestOnly) {
    results.emplace_back("editor zoom 0", TimeScene(EditorFrameScene(0), o.Frames, o.Idle));
    results.emplace_back("editor zoom 1", TimeScene(EditorFrameScene(1), o.Frames, o.Idle));
    results.emplace_back("editor zoom 2", TimeScene(EditorFrameScene(2), o.Frames, o.Idle));
    results.emplace_back("main menu", TimeScene(FrameScenes()[0], o.Frames, o.Idle));
    for (int zoom = 0; zoom < 3; ++zoom)
      results.emplace_back(
          "built zoom " + std::to_string(zoom),
          TimeScene(BuiltStageScenes()[static_cast<size_t>(zoom)], o.Frames, false));
  }
  const TReference ref = TimeReference(o.Accelerated, o.Frames, o.Idle && !o.RestOnly);
  std::printf("renderer %s: reference (252 quads) %.3f ms/frame\n", RendererName().c_str(), ref.Ms);
  if (o.Idle && !o.RestOnly)
    std::printf("  at 50 Hz: reference %.0f%% of a core, a bare cleared frame %.0f%%\n", ref.Idle,
                ref.ClearedIdle);
  for (const auto& [what, r] : results) {
    std::printf("  %-14s %7.3f ms/frame  %7.0f renderer calls/frame  ratio %.2f", what.c_str(),
                r.Ms, r.Calls, ref.Ms > 0 ? r.Ms / ref.Ms : 0.0);
    if (o.Idle) std::printf("  at 50 Hz %3.0f%% of a core", r.Idle);
    std::printf("\n");
  }
}

int Run(const TOptions& o) {
  TFrameEditor editor;
  std::string error;
  if (!editor.Start(o.Accelerated ? VideoMode::Desktop : VideoMode::Headless, &error)) {
    std::printf("start-up failed: %s\n", error.c_str());
    editor.Stop();
    return 1;
  }
  if (o.Accelerated && RendererName() == "software") {
    std::printf("no accelerated renderer: skipped\n");
    editor.Stop();
    return 0;
  }
  SetDrawBatching(!o.Direct);
  Dump(o.Dump);
  if (!o.StageFile.empty()) {
    // The built stage as a stage file, to load in the editor itself: a frame
    // drawn first marks the blocks inside the stage, which are the ones saved.
    SetUpBuiltStage(0, kBuiltStageBlocks, true);
    DrawSceneFrame();
    Flip();
    SaveStage(o.StageFile);
    std::printf("wrote the built stage as %s\n", o.StageFile.c_str());
  }
  if (o.Hold > 0) {
    Hold(o);
  } else if (o.Floor) {
    if (o.Accelerated) RestFloorRounds(true);
  } else {
    TimeScenes(o);
    if (o.Idle) IdleRounds(o.Accelerated, o.Only, o.RestOnly);
  }
  std::fflush(stdout);
  editor.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  bool software = false;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--only") == 0 && more) o.Only = argv[++i];
    if (std::strcmp(argv[i], "--rest-only") == 0) o.RestOnly = true;
    if (std::strcmp(argv[i], "--write-stage") == 0 && more)
      o.StageFile = std::filesystem::absolute(argv[++i]).string();
    if (std::strcmp(argv[i], "--software") == 0) software = true;
    if (std::strcmp(argv[i], "--accelerated") == 0) o.Accelerated = true;
    if (std::strcmp(argv[i], "--direct") == 0) o.Direct = true;
    if (std::strcmp(argv[i], "--idle") == 0) o.Idle = true;
    if (std::strcmp(argv[i], "--moving") == 0) o.Moving = true;
    if (std::strcmp(argv[i], "--floor") == 0) o.Floor = true;
    if (std::strcmp(argv[i], "--whole") == 0) o.Whole = true;
    if (std::strcmp(argv[i], "--hold") == 0 && more) o.Hold = std::atof(argv[++i]);
    if (std::strcmp(argv[i], "--frames") == 0 && more) o.Frames = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--dump") == 0 && more)
      o.Dump = std::filesystem::absolute(argv[++i]).string();
  }
  if (software || o.Accelerated) return Run(o);
  // Each renderer in a process of its own: start-up runs once per process.
  const std::string self = argv[0];
  std::string n = " --frames " + std::to_string(o.Frames);
  if (!o.Dump.empty()) n += " --dump " + o.Dump;
  if (o.Direct) n += " --direct";
  if (o.Idle) n += " --idle";
  if (!o.Only.empty()) n += " --only '" + o.Only + "'";
  if (o.RestOnly) n += " --rest-only";
  if (o.Moving) n += " --moving";
  if (o.Floor) n += " --floor";
  if (o.Whole) n += " --whole";
  if (o.Hold > 0) n += " --hold " + std::to_string(o.Hold);
  if (!o.StageFile.empty()) n += " --write-stage " + o.StageFile;
  int rc = std::system((self + " --software" + n).c_str());
  if (std::getenv("DISPLAY")) rc |= std::system((self + " --accelerated" + n).c_str());
  return rc == 0 ? 0 : 1;
}
