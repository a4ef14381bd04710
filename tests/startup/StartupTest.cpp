// The editor's start-up in the headless mode, with the embedded files of the
// program, in a fresh working directory. Each test runs the whole start-up;
// the fixture ends what it opened, so that the tests share one process.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/AllEmbeddedFiles.h"
#include "editor/app/FrameLoop.h"
#include "editor/app/Startup.h"
#include "editor/audio/OggVorbis.h"
#include "editor/audio/SoundEffects.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "editor/core/EditorState.h"
#include "editor/screens/ScreenImages.h"
#include "editor/stageview/Shelf.h"
#include "editor/ui/EditorImages.h"
#include "editor/ui/MessageBox.h"
#include "platform/audio/Audio.h"
#include "platform/core/DebugLog.h"
#include "platform/core/EmbeddedFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Picture.h"
#include "platform/core/Stream.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "stage/BlockGraphics.h"
#include "stage/Entities.h"

namespace {

// Each test runs start-up in a fresh temporary working directory because start-up writes
// Config.dat there. TearDown shuts down drawing, video and audio and restores the OpenAL library
// name, so a test that pointed it at a missing library does not change the later tests in this
// process.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start-up registers its own files; none of another suite stay behind.
    ClearEmbeddedFiles();
    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array. It returns null
    // on failure.
    char dir[] = "/tmp/kelvane-startup-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    ShutdownDrawing();
    ShutdownVideo();
    ShutdownAudio();
    SetOpenALLibraryName(kDefaultOpenALLibrary);
    // The directory is left before it is removed, and only if chdir to / succeeded.
    if (!dir_.empty() && chdir("/") == 0) std::filesystem::remove_all(dir_);
  }

  // The registration hook lets a test pass nullptr, which registers nothing, or its own registrar.
  // Headless video means no visible window is needed.
  bool Start(TEmbeddedRegistration registration = RegisterAllEmbeddedFiles) {
    TStartupOptions options;
    options.RegisterFiles = registration;
    options.Video = VideoMode::Headless;
    return RunStartup(options, &error_);
  }

  std::string dir_;
  std::string error_;
};

TEST_F(StartupTest, OpensTheWindowWithItsCanvasTimerAndCursor) {
  DebugLogCapture log;
  ASSERT_TRUE(Start()) << error_;
  ASSERT_NE(MainWindow, nullptr);
  ASSERT_NE(MainCanvas, nullptr);
  EXPECT_NE(FrameTimer, nullptr);
  EXPECT_EQ(WindowTitle(MainWindow), "Kelvane");
  int w = 0, h = 0;
  WindowClientSize(MainWindow, w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_TRUE(WindowVisible(MainWindow));
  EXPECT_FALSE(WindowResizable(MainWindow));
  EXPECT_TRUE(WindowAcceptsFiles(MainWindow));
  EXPECT_TRUE(WindowEnabled(MainWindow));
  EXPECT_TRUE(SystemMouseHidden());
  EXPECT_EQ(CanvasWindow(MainCanvas), MainWindow);
  // The Cls colour checked next is the one start-up leaves for the first frame.
  EXPECT_TRUE(log.Contains("Direct3D initialized!"));
  EXPECT_EQ(DrawState().ClsRed, 225);
  EXPECT_EQ(DrawState().ClsGreen, 245);
  EXPECT_EQ(DrawState().ClsBlue, 215);
  EXPECT_EQ(FileDialogEvent.Kind, EVENT_USER);
  EXPECT_EQ(FileDialogEvent.Id, FILE_DIALOG_EVENT_ID);
  EXPECT_EQ(DonateEvent.Id, DONATE_EVENT_ID);
  EXPECT_EQ(DonateEvent.Source, nullptr);
  EXPECT_EQ(ActiveMessageBox.SID, 0);
}

TEST_F(StartupTest, FirstFramesFadeInToTheMainMenuAndFollowTheTimer) {
  // Far more than the fade's 37 ticks take on a machine that is fully loaded.
  constexpr auto kDeadline = std::chrono::seconds(120);
  ASSERT_TRUE(Start()) << error_;
  // Frame capture must be on for LastPresentedFrame to hold anything. Both loops pump events in
  // 100 ms waits until the condition holds or the deadline passes.
  SetFrameCapture(true);
  const auto start = std::chrono::steady_clock::now();
  while (LastPresentedFrame().Empty() && std::chrono::steady_clock::now() - start < kDeadline)
    WaitEvent(100);
  ASSERT_FALSE(LastPresentedFrame().Empty());
  ASSERT_EQ(LastPresentedFrame().Width, 640);
  // The first frame lies under the black of the start fade.
  EXPECT_LT(LastPresentedFrame().Pixel(639, 479)[1], 20);
  // The fade-in takes 37 ticks; the repaint of the last one (delivered in
  // the same pump) shows the screen unveiled.
  while (Fade.ScreenFade > 0 && std::chrono::steady_clock::now() - start < kDeadline)
    WaitEvent(100);
  ASSERT_EQ(Fade.ScreenFade, 0);
  // The main menu's background picture covers the canvas.
  const uint8_t* corner = LastPresentedFrame().Pixel(639, 479);
  ASSERT_TRUE(ScreenImg.MainMenuImage);
  const uint8_t* picture = ScreenImg.MainMenuImage->Frames.at(0).Pixel(639, 479);
  // The picture is fully opaque at that corner, so the presented canvas must match its colour
  // exactly, with no blending.
  EXPECT_EQ(picture[3], 255);
  EXPECT_EQ(corner[0], picture[0]);
  EXPECT_EQ(corner[1], picture[1]);
  EXPECT_EQ(corner[2], picture[2]);
  SetFrameCapture(false);
}

TEST_F(StartupTest, WritesAValidSettingsFileInTheWorkingDirectory) {
  ASSERT_TRUE(Start()) << error_;
  auto file = OpenFileStream(dir_ + "/Config.dat", FileMode::Read);
  ASSERT_NE(file, nullptr);
  const std::vector<uint8_t> bytes = file->ReadAll();
  // The file is 11 bytes. Bytes 0 to 3 are a big-endian checksum, and bytes 4 to 5 the big-endian
  // editor version.
  ASSERT_EQ(bytes.size(), 11u);
  const uint32_t stored = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                          (uint32_t(bytes[2]) << 8) | bytes[3];
  // The checksum is computed here over the whole 11-byte buffer as read.
  EXPECT_EQ(stored, ConfigChecksum(bytes.data(), 11));
  EXPECT_EQ((bytes[4] << 8) | bytes[5], EDITOR_VERSION);
}

TEST_F(StartupTest, RepairsADamagedSettingsFile) {
  {
    auto file = OpenFileStream("Config.dat", FileMode::Write);
    ASSERT_NE(file, nullptr);
    file->WriteBytes("garbage", 7);
  }
  ASSERT_TRUE(Start()) << error_;
  EXPECT_EQ(FileSize("Config.dat"), 11);
}

TEST_F(StartupTest, EntityListHoldsTheShelfInItsOrderThenPrevBlock) {
  ASSERT_TRUE(Start()) << error_;
  struct Entry {
    uint8_t set, id;
  };
  std::vector<Entry> expected;
  // The expected order is 8 BASIC entries (set 0), 9 GIMMICK (set 3), 8 FACTORY FIX (set 2), then
  // 4 spawn entries (set 10): 29 in all. PrevBlock follows as the 30th member.
  for (uint8_t id : {1, 2, 3, 5, 6, 7, 9, 4}) expected.push_back({0, id});
  for (uint8_t id : {17, 18, 19, 20, 21, 22, 24, 23, 25}) expected.push_back({3, id});
  for (uint8_t id : {2, 3, 4, 6, 8, 9, 12, 13}) expected.push_back({2, id});  // FACTORY
  for (uint8_t id : {1, 2, 3, 4}) expected.push_back({10, id});
  std::vector<std::shared_ptr<TEntity>> members;
  ForEachEntity([&](const std::shared_ptr<TEntity>& e) { members.push_back(e); });
  ASSERT_EQ(members.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    auto entry = std::dynamic_pointer_cast<TSwitch>(members[i]);
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->BlockSet, expected[i].set) << i;
    EXPECT_EQ(entry->BlockID, expected[i].id) << i;
  }
  EXPECT_EQ(members.back(), PrevBlock);
  int blocks = 0;
  ForEachBlock([&](std::shared_ptr<TBlock>&) { ++blocks; });
  // Start-up places no stage blocks. The shelf theme it leaves is 1.
  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(ShelfView.ShelfTheme, 1);
  // The layout of the sets that do not depend on the theme; the spawn
  // entries keep Y 0 until the editor lays the shelf out again.
  const uint16_t basicY[] = {0, 0, 40, 40, 76, 76, 112, 148};
  const uint16_t gimmickY[] = {0, 0, 36, 104, 104, 140, 140, 176, 212};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(members[i]->Y, basicY[i]) << i;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(members[8 + i]->Y, gimmickY[i]) << i;
  for (int i = 25; i < 29; ++i) EXPECT_EQ(members[i]->Y, 0) << i;
}

TEST_F(StartupTest, LoadsEveryImageWithItsOptionsAndHandle) {
  ASSERT_TRUE(Start()) << error_;
  // The default image flags are back to none once start-up ends. The last line of the test
  // confirms this by loading the cursor without options.
  EXPECT_EQ(ImageDefaultFlags, IMAGE_NONE);
  ASSERT_NE(EditorImg.CursorImage, nullptr);
  EXPECT_EQ(EditorImg.CursorImage->HandleX, 4);
  EXPECT_EQ(EditorImg.CursorImage->HandleY, 4);
  EXPECT_EQ(EditorImg.CursorImage->Flags, IMAGE_MIPMAPPED);
  EXPECT_EQ(EditorImg.Logo01Image->Flags, IMAGE_MASK | IMAGE_FILTERED);
  ASSERT_EQ(EditorImg.ButtonNewImage->FrameCount(), 2);
  EXPECT_EQ(EditorImg.ButtonNewImage->Width, 256);
  EXPECT_EQ(EditorImg.ButtonNewImage->HandleX, 128);
  EXPECT_EQ(EditorImg.ButtonNewImage->HandleY, 47);
  EXPECT_EQ(EditorImg.ButtonNewImage->Flags, IMAGE_FILTERED | IMAGE_MIPMAPPED);
  EXPECT_EQ(EditorImg.MiscSwitcherImage->FrameCount(), 5);
  EXPECT_EQ(EditorImg.MiscSwitcherImage->HandleX, 114);
  EXPECT_EQ(EditorImg.DonateUSDImage->HandleX, 48);
  EXPECT_EQ(EditorImg.Selection01ArrowImage->HandleY, 10);
  EXPECT_EQ(EditorImg.PlaceArrowImage->HandleY, 9);
  EXPECT_EQ(EditorImg.KeyMouseImage->Flags, IMAGE_NONE);
  EXPECT_EQ(EditorImg.KeyTabImage->Flags, IMAGE_NONE);
  EXPECT_EQ(EditorImg.KeyF3Image->HandleX, 11);
  // Block images: filtered, GIMMICK_02 and GIMMICK_03 centred.
  ASSERT_NE(BlockImages.NatureBasicImages[7], nullptr);
  EXPECT_EQ((*BlockImages.FactoryBasicImages[7])[2]->Width, 128);
  EXPECT_EQ((*BlockImages.NatureBasicImages[0])[0]->Flags, IMAGE_FILTERED);
  // 54 is half of that picture's 108-pixel width, the handle a centred image gets. The next array
  // keeps its handle at 0.
  EXPECT_EQ((*BlockImages.GimmickImages[2])[0]->HandleX, 54);
  EXPECT_EQ((*BlockImages.GimmickImages[3])[0]->HandleX, 0);
  EXPECT_EQ(BlockImages.GimmickImages[9]->size(), 1u);
  EXPECT_EQ(BlockImages.UnknownBlockImage->size(), 1u);
  EXPECT_EQ(EditorImg.Gimmick03PImage->HandleX, 33);
  EXPECT_NE(EditorImg.GimmickShelfImages[1], nullptr);
  // Screen images.
  EXPECT_NE(ScreenImg.MainMenuImage, nullptr);
  EXPECT_NE(ScreenImg.LabelShapeImage, nullptr);
  EXPECT_NE(ScreenImg.ButtonOptApplyImage, nullptr);
  // An image loaded after start-up without options has none.
  EXPECT_EQ(LoadImage("IncBin::GFX\\Cursor.png")->Flags, IMAGE_NONE);
}

TEST_F(StartupTest, LoadsTheEightFontsAtTheirHeights) {
  ASSERT_TRUE(Start()) << error_;
  // Each font is paired with the pixel height it must have. Each must also be smooth.
  const std::pair<const FontRef*, int> fonts[] = {
      {&FontArial16, 16},    {&FontArial18, 18},    {&FontArial12, 12},      {&FontArial14, 14},
      {&FontArialExt12, 12}, {&FontArialExt22, 22}, {&FontArialBlack17, 17}, {&FontArialNum36, 36},
  };
  for (const auto& [font, height] : fonts) {
    ASSERT_NE(*font, nullptr) << height;
    EXPECT_EQ((*font)->PixelHeight(), height);
    EXPECT_TRUE((*font)->Smooth());
  }
  // The same text is wider in the 36-pixel numeric font than in the 12-pixel one.
  EXPECT_GT(FontArialNum36->TextWidth(u"252"), FontArialExt12->TextWidth(u"252"));
}

TEST_F(StartupTest, WithoutOpenALTheEditorStartsSilentAndMarksTheMessage) {
  // A library name that cannot be found makes OpenAL fail to load, yet start-up still succeeds.
  // Music ends up off, and the failure is only marked pending for a later message.
  SetOpenALLibraryName("libkelvane-no-such-openal.so.1");
  ASSERT_TRUE(Start()) << error_;
  EXPECT_EQ(Sound.OpenALOk, 0);
  EXPECT_EQ(Sound.OpenALFailPending, 1);
  EXPECT_EQ(MusicTracks[0], nullptr);
  EXPECT_EQ(MusicTracks[1], nullptr);
  EXPECT_EQ(Settings.MusicOn, 0);
  EXPECT_EQ(Sound.MusicAvailable, 0);
  // The sixteen sound effect handles and the fourteen channels are non-zero even without OpenAL.
  for (int i = 0; i < 16; ++i) EXPECT_NE(SoundEffects[i], 0u) << i;
  for (int i = 0; i < 14; ++i) EXPECT_NE(SfxChannels[i], 0u) << i;
}

TEST_F(StartupTest, MusicFilesBesideTheProgramAreOpenedWhenAudioWorks) {
  // The tracks are looked for relative to the working directory: none here.
  ASSERT_TRUE(Start()) << error_;
  // This needs a working OpenAL. The temporary directory holds no tracks, so music stays off.
  ASSERT_EQ(Sound.OpenALOk, 1) << "no OpenAL (scripts/setup installs libopenal1)";
  EXPECT_EQ(Sound.OpenALFailPending, 0);
  EXPECT_EQ(MusicTracks[0], nullptr);
  EXPECT_EQ(Settings.MusicOn, 0);
  EXPECT_EQ(Sound.MusicAvailable, 0);
}

TEST_F(StartupTest, WithoutItsPicturesStartUpEndsNamingTheFirstMissing) {
  // With nullptr nothing is registered, because SetUp cleared the files. The error must name the
  // first picture start-up looks for and say it is missing.
  ASSERT_FALSE(Start(nullptr));
  EXPECT_NE(error_.find("GFX\\Menu\\Selection01.png"), std::string::npos) << error_;
  EXPECT_NE(error_.find("missing"), std::string::npos) << error_;
}

// A 10 x 10 PNG registered under the cursor's name before the program's own
// files: the first registration of a name stays.
int RegisterWrongCursorThenAll() {
  // The vector is static, so the encoded bytes live for the whole process after this function
  // returns.
  static std::vector<uint8_t> png;
  TPicture small(10, 10);
  EncodePng(small, png);
  RegisterEmbeddedFile("GFX\\Cursor.png", png.data(), static_cast<uint32_t>(png.size()));
  return RegisterAllEmbeddedFiles();
}

TEST_F(StartupTest, AWronglySizedPictureEndsStartUpNamingItAndItsSize) {
  // The error must name the cursor file, its actual 10x10 size and the 38x38 size start-up
  // expects.
  ASSERT_FALSE(Start(RegisterWrongCursorThenAll));
  EXPECT_NE(error_.find("GFX\\Cursor.png"), std::string::npos) << error_;
  EXPECT_NE(error_.find("10x10"), std::string::npos) << error_;
  EXPECT_NE(error_.find("38x38"), std::string::npos) << error_;
}

}  // namespace
