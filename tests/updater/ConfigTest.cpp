// The updater's reading and writing of Config.dat, checked against the
// editor's own writer of the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "TestSupport.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "platform/core/DebugLog.h"
#include "updater/UpdaterConfig.h"
#include "updater/UpdaterGlobals.h"

namespace {

// Each test runs inside its own scratch folder, because the updater and the editor both read and
// write "Config.dat" by a relative name.
class UpdaterConfigTest : public ::testing::Test {
 protected:
  TScratchDir dir;
  fs::path old;
  // The folder change comes first so no file lands in the runner's folder; the CRC table must be
  // filled before Image or ConfigChecksum is used, and the globals are cleared so an earlier
  // test's count or version cannot leak in.
  void SetUp() override {
    old = fs::current_path();
    fs::current_path(dir.Path());
    InitCrc32Table();
    ResetUpdaterGlobals();
  }
  // Goes back before the scratch folder member is destroyed, so the process never stays inside a
  // removed folder.
  void TearDown() override {
    fs::current_path(old);
    ResetUpdaterGlobals();
  }

  // A file of the given bytes behind its checksum, the checksum made right.
  static std::string Image(std::vector<uint8_t> rest) {
    // The checksum is computed over the whole image with the placeholder in its first four bytes,
    // then written big-endian over them; Image({0x03, 0x84}) is six bytes holding version 900.
    std::vector<uint8_t> img(4 + rest.size());
    std::copy(rest.begin(), rest.end(), img.begin() + 4);
    std::memcpy(img.data(), ConfigCrcPlaceholder, 4);
    PokeBE32(img.data(), Crc32(img.data(), static_cast<int32_t>(img.size())), 0);
    return std::string(img.begin(), img.end());
  }
};

}  // namespace

TEST_F(UpdaterConfigTest, ReadsTheEditorsFileAndKeepsItsSettingsThroughAnUpdate) {
  Settings.MasterVolume = 200;
  Settings.MusicTrack = 1;
  Settings.MusicOn = 0;
  Settings.BlockLimitMode = 0;
  Settings.NoBoundaryLimits = 1;
  ::SaveConfig();  // the editor's writer
  const std::vector<uint8_t> editorFile = ReadFileBytes("Config.dat");
  // Eleven bytes: four of checksum, two of version, then the five settings set above, in that
  // order.
  ASSERT_EQ(editorFile.size(), 11u);

  ASSERT_EQ(UpdaterConfig::LoadConfig(), 1);
  EXPECT_EQ(UpdaterGlobals.CurrentVersion, EDITOR_VERSION);
  ASSERT_EQ(UpdaterGlobals.ConfigByteCount, 5);
  EXPECT_EQ(std::vector<uint8_t>(UpdaterGlobals.ConfigBytes, UpdaterGlobals.ConfigBytes + 5),
            (std::vector<uint8_t>{200, 1, 0, 0, 1}));
  EXPECT_EQ(ReadFileBytes("Config.dat"), editorFile) << "the reader never rewrites";

  UpdaterGlobals.DownloadedVersion = 804;
  UpdaterConfig::SaveConfig(0);
  std::vector<uint8_t> expected = editorFile;
  // 804 is 0x0324, so only the two version bytes change and the checksum is recomputed over all
  // eleven bytes.
  expected[4] = 804 >> 8;
  expected[5] = 804 & 0xFF;
  PokeBE32(expected.data(), ConfigChecksum(expected.data(), 11), 0);
  EXPECT_EQ(ReadFileBytes("Config.dat"), expected);
}

TEST_F(UpdaterConfigTest, AfterTheFullPackageOnlyTheVersionIsLeft) {
  // 0x0323 is 803; passing 1 to SaveConfig drops the five setting bytes.
  WriteFileText("Config.dat", Image({0x03, 0x23, 128, 0, 1, 1, 0}));
  ASSERT_EQ(UpdaterConfig::LoadConfig(), 1);
  UpdaterGlobals.DownloadedVersion = 900;
  UpdaterConfig::SaveConfig(1);
  EXPECT_EQ(ReadFileText("Config.dat"), Image({0x03, 0x84}));
  ASSERT_EQ(UpdaterConfig::LoadConfig(), 1);
  EXPECT_EQ(UpdaterGlobals.CurrentVersion, 900);
  EXPECT_EQ(UpdaterGlobals.ConfigByteCount, 0);
}

TEST_F(UpdaterConfigTest, RejectedFiles) {
  std::string damaged = Image({0x03, 0x23, 128, 0, 1, 1, 0});
  // Flips a setting byte (index 7, the value 128), so the stored checksum no longer matches.
  damaged[7] ^= 1;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a changed byte", damaged},
      {"21 bytes", Image(std::vector<uint8_t>(17, 1))},
      {"empty", ""},
      {"only a checksum", Image({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileText("Config.dat", c.bytes);
    DebugLogCapture log;
    EXPECT_EQ(UpdaterConfig::LoadConfig(), -1);
    EXPECT_TRUE(log.Contains("[CONFIG] Checksum Failed!"));
  }
  fs::remove("Config.dat");
  EXPECT_EQ(UpdaterConfig::LoadConfig(), -1);
}

TEST_F(UpdaterConfigTest, TwentyBytesAreAcceptedRaw) {
  std::vector<uint8_t> rest = {0x01, 0x00};
  // The values cycle through 250 to 254; index 13 gives 13 % 5 = 3, so 253.
  for (uint8_t i = 0; i < 14; ++i) rest.push_back(static_cast<uint8_t>(250 + i % 5));
  WriteFileText("Config.dat", Image(rest));
  ASSERT_EQ(UpdaterConfig::LoadConfig(), 1);
  EXPECT_EQ(UpdaterGlobals.CurrentVersion, 256);
  EXPECT_EQ(UpdaterGlobals.ConfigByteCount, 14);
  EXPECT_EQ(UpdaterGlobals.ConfigBytes[13], 253);
}

TEST_F(UpdaterConfigTest, AFileThatCannotBeWrittenOnlyReachesTheLog) {
  // A folder under the file's name makes the write fail, and the folder is expected to survive.
  fs::create_directory("Config.dat");
  DebugLogCapture log;
  UpdaterConfig::SaveConfig(1);
  EXPECT_TRUE(log.Contains("[SaveConfig] ERROR: [SaveConfig()] Can't write File"));
  EXPECT_TRUE(fs::is_directory("Config.dat"));
}
