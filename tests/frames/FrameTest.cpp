// Every fixed scene drawn by the headless software renderer must match its
// reference frame pixel for pixel. With KELVANE_WRITE_FRAMES set, the frames
// are written as the new references instead.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrameScenes.h"
#include "ScratchDir.h"
#include "platform/audio/Audio.h"
#include "platform/core/Picture.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "platform/gui/Window.h"

namespace {

namespace fs = std::filesystem;

// Each fixed scene from FrameScenes() is drawn once by a headless editor and compared with a PNG
// reference under FRAME_REFERENCE_DIR on red, green and blue only, ignoring alpha. One
// TFrameEditor is shared by every test in the suite: it is started before the first test and
// stopped after the last, and each test asserts started_ before it draws. The two fixture tests
// draw moving scenes and a user story twice, whole and drawn again only where they changed, and
// compare the results frame by frame.
class FrameTest : public ::testing::TestWithParam<TFrameScene> {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The outcome is kept in started_ so that every test, parameterised or not, can refuse to draw
    // on an editor that failed to start.
    started_ = editor_.Start(VideoMode::Headless, &error);
    ASSERT_TRUE(started_) << error;
  }
  static void TearDownTestSuite() { editor_.Stop(); }

  static inline bool started_ = false;
  static inline TFrameEditor editor_;
};

TEST_P(FrameTest, MatchesTheReferenceFrame) {
  ASSERT_TRUE(started_);
  const TFrameScene& scene = GetParam();
  scene.SetUp();
  DrawSceneFrame();
  TPicture frame;
  ASSERT_TRUE(ReadCanvasPixels(frame));
  // The scene's name picks the file, so a scene named Foo is checked against
  // FRAME_REFERENCE_DIR/Foo.png.
  const fs::path file = fs::path(FRAME_REFERENCE_DIR) / (std::string(scene.Name) + ".png");

  if (std::getenv("KELVANE_WRITE_FRAMES")) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(frame, png));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the test is skipped.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    GTEST_SKIP() << "wrote " << file;
  }

  // An empty result is taken to mean no reference exists for this scene.
  const std::vector<uint8_t> bytes = ReadFileBytes(file);
  ASSERT_FALSE(bytes.empty()) << "no reference frame " << file;
  const auto reference = DecodePng(bytes.data(), bytes.size());
  ASSERT_TRUE(reference.has_value());
  ASSERT_EQ(reference->Width, frame.Width);
  ASSERT_EQ(reference->Height, frame.Height);
  // Only the count and the first mismatch are kept, so the message can point at one pixel without
  // listing them all.
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x) {
      const uint8_t* a = frame.Pixel(x, y);
      const uint8_t* b = reference->Pixel(x, y);
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
        // The post-increment sees 0 only on the first mismatch, so the first pixel found in row
        // order is the one reported.
        if (differing++ == 0) firstX = x, firstY = y;
      }
    }
  EXPECT_EQ(differing, 0) << "first differing pixel at (" << firstX << ", " << firstY << ")";
}

TEST_F(FrameTest, FramesDrawnOnlyWhereTheyChangedMatchWholeFrames) {
  ASSERT_TRUE(started_);
  std::vector<TFrameScene> scenes = RestScenes();
  scenes.push_back(EditorFrameScene(1));  // a block held and moved
  scenes.insert(scenes.end(), BuiltStageScenes().begin(), BuiltStageScenes().end());
  for (const TFrameScene& scene : scenes) {
    SCOPED_TRACE(scene.Name);
    uint64_t wholeCalls = 0, reusedCalls = 0;
    bool readWhole = false, readReused = false;
    // Both runs draw 24 frames of the same motion; the last argument receives the renderer calls
    // that the run made.
    const std::vector<TPicture> whole = MovingFrames(scene, false, 24, readWhole, &wholeCalls);
    const std::vector<TPicture> reused = MovingFrames(scene, true, 24, readReused, &reusedCalls);
    ASSERT_TRUE(readWhole && readReused) << "a frame could not be read back";
    // Drawing only changed regions must cost fewer renderer calls than drawing whole frames.
    EXPECT_LT(reusedCalls, wholeCalls) << "every frame was drawn whole";
    int changes = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(reused[i].Width, whole[i].Width);
      EXPECT_EQ(DifferingPixels(reused[i], whole[i]), 0) << "frame " << i + 1;
      // Each pair of neighbouring whole frames that differ counts once, so 24 frames give at most
      // 23 changes; needing more than 10 shows the scene really moves.
      if (i > 0 && DifferingPixels(whole[i], whole[i - 1]) > 0) ++changes;
    }
    EXPECT_GT(changes, 10) << "the scene hardly moves";
  }
}

// A user at work: zooming, scrolling, picking up and dropping a block, the
// window covered and its focus changing; every frame drawn again only where
// it changed must equal the frame drawn whole.
TEST_F(FrameTest, AUserAtWorkSeesEveryFrameAsDrawnWhole) {
  ASSERT_TRUE(started_);
  bool readWhole = false, readReused = false;
  const std::vector<TPicture> whole = UserStoryFrames(false, false, readWhole);
  const std::vector<TPicture> reused = UserStoryFrames(true, false, readReused);
  ASSERT_TRUE(readWhole && readReused) << "a frame could not be read back";
  int changes = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(DifferingPixels(reused[i], whole[i]), 0) << "frame " << i + 1;
    if (i > 0 && DifferingPixels(whole[i], whole[i - 1]) > 0) ++changes;
  }
  // More than half of kUserStoryTicks frames must differ from the one before them.
  EXPECT_GT(changes, kUserStoryTicks / 2) << "the story hardly moves";
}

// Each scene's Name becomes its test name, so names must be unique and valid as gtest test names.
INSTANTIATE_TEST_SUITE_P(Scenes, FrameTest, ::testing::ValuesIn(FrameScenes()),
                         [](const ::testing::TestParamInfo<TFrameScene>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
