/*
 * Tests the Config.dat settings file: SaveConfig writes an 11-byte image (a 4-byte big-endian
 * checksum, a 2-byte version 803 and five setting bytes), and LoadConfig reads it back or falls
 * back to defaults and rewrites it when the file is too short, newer, or fails its checksum.
 * Expected images are built here on their own with zlib's crc32 over the image with
 * ConfigCrcPlaceholder in its first four bytes. Each test starts in a scratch folder with the
 * settings set to kDefaults, and DebugLogCapture collects the diagnostic lines. The permission
 * tests lower the thread's capabilities through TPermissionsBind so that file modes also hold for
 * the superuser.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "platform/core/DebugLog.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Values = std::array<uint8_t, 5>;  // volume, track, music on, limit mode, no boundaries

namespace {

// In the file these become the bytes 0x80 0x00 0x01 0x01 0x00, as DefaultsLayout checks.
const Values kDefaults = {128, 0, 1, 1, 0};

// For its lifetime, the calling thread works without the powers that let
// the superuser pass by file permissions (nothing changes for other users):
// permissions then bind it as they bind everyone.
class TPermissionsBind {
 public:
  TPermissionsBind() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    // Version 3 of the capability interface fills two 32-bit data words; if capget fails, ok_
    // stays false and nothing is changed or restored.
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // cap / 32 picks the data word and cap % 32 the bit in it; only the effective set is cleared
    // and the permitted set is kept, so the saved values can be put back.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      reduced[cap / 32].effective &= ~(1u << (cap % 32));
    ok_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~TPermissionsBind() {
    // Restores the capabilities exactly as capget read them, and only if the lowering succeeded.
    if (ok_) syscall(SYS_capset, &header_, saved_);
  }
  bool Ok() const { return ok_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool ok_ = false;
};

// A file image with its checksum computed independently, by zlib.
Bytes Sealed(Bytes image) {
  Bytes copy = image;
  // The checksum covers the whole image, version and settings included, with the placeholder
  // standing in for its own four bytes.
  std::copy(std::begin(ConfigCrcPlaceholder), std::end(ConfigCrcPlaceholder), copy.begin());
  const uint32_t crc = static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), copy.data(), static_cast<uInt>(copy.size())));
  // Stored big-endian, e.g. 0x12345678 is written as 12 34 56 78.
  image[0] = static_cast<uint8_t>(crc >> 24);
  image[1] = static_cast<uint8_t>(crc >> 16);
  image[2] = static_cast<uint8_t>(crc >> 8);
  image[3] = static_cast<uint8_t>(crc);
  return image;
}

// A sealed file: version, then the given setting bytes.
Bytes File(uint16_t version, Bytes settings) {
  // The version is big-endian too: 803 = 0x0323 gives the bytes 03 23.
  Bytes image = {0, 0, 0, 0, static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version)};
  image.insert(image.end(), settings.begin(), settings.end());
  return Sealed(image);
}

Bytes Expected(Values v) {
  return File(803, Bytes(v.begin(), v.end()));
}

Values Current() {
  return {Settings.MasterVolume, Settings.MusicTrack, Settings.MusicOn, Settings.BlockLimitMode,
          Settings.NoBoundaryLimits};
}

void Set(Values v) {
  Settings.MasterVolume = v[0];
  Settings.MusicTrack = v[1];
  Settings.MusicOn = v[2];
  Settings.BlockLimitMode = v[3];
  Settings.NoBoundaryLimits = v[4];
}

// Each test runs in a fresh working directory with the start-up defaults.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.Path());
    Set(kDefaults);
    InitCrc32Table();
  }
  void TearDown() override { fs::current_path(old_); }
  static void Write(const Bytes& b) { WriteFileBytes("Config.dat", b); }
  static Bytes Read() { return ReadFileBytes("Config.dat"); }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path())) names.push_back(e.path().filename());
    return names;
  }
  fs::path old_;
  TScratchDir dir_;
};

TEST_F(ConfigFile, DefaultsLayout) {
  SaveConfig();
  const Bytes b = Read();
  ASSERT_EQ(b.size(), 11u);
  EXPECT_EQ(Bytes(b.begin() + 4, b.end()), (Bytes{0x03, 0x23, 0x80, 0x00, 0x01, 0x01, 0x00}));
  EXPECT_EQ(b, Expected(kDefaults));
  // ConfigChecksum over all 11 bytes, the stored checksum included, must give the value stored in
  // them.
  EXPECT_EQ(ConfigChecksum(b.data(), 11), uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

// A reset of the settings brings all five back to the start-up defaults.
TEST_F(ConfigFile, ResetRestoresTheDefaults) {
  Set({1, 1, 0, 0, 1});
  Settings.Reset();
  EXPECT_EQ(Current(), kDefaults);
}

TEST_F(ConfigFile, LoadEdgeCases) {
  struct Case {
    const char* name;
    std::optional<Bytes> file;   // nothing: no Config.dat
    Values loaded;               // the settings after LoadConfig
    std::optional<Bytes> after;  // the file afterwards; nothing: left as it was
    const char* diagnostic;      // nullptr: no line
  };
  const Values fileValues = {200, 1, 0, 0, 1};
  const Bytes fileBytes(fileValues.begin(), fileValues.end());
  // Fifteen setting bytes make the image 21 bytes, one more than the largest file that is
  // accepted.
  const Bytes twentyOne = File(803, Bytes{200, 1, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  // Files under 8 bytes count as too small; an 8- or 9-byte file loads what it has and reads the
  // missing flags as 0, not as defaults; an older version has its out-of-range track and limit
  // mode set to 0 and is rewritten as 803; bytes past the five settings are ignored up to 20 bytes
  // in all.
  const Case cases[] = {
      {"missing", std::nullopt, kDefaults, Expected(kDefaults),
       "[LOAD CONFIG] File too small, creating new config."},
      {"checksum and version only", File(900, {}), kDefaults, Expected(kDefaults),
       "[LOAD CONFIG] File too small, creating new config."},
      {"seven bytes", File(803, {5}), kDefaults, Expected(kDefaults),
       "[LOAD CONFIG] File too small, creating new config."},
      {"current version", File(803, fileBytes), fileValues, std::nullopt, nullptr},
      {"newer version", File(804, fileBytes), kDefaults, Expected(kDefaults),
       "[CONFIG] Newer Config Version! Overwrite Current Config..."},
      {"older version, flags out of range",
       File(802, {7, 5, 1, 2, 1}),
       {7, 0, 1, 0, 1},
       Expected({7, 0, 1, 0, 1}),
       "[CONFIG] Old Version - Saving New Config..."},
      {"eight bytes", File(803, {42, 1}), {42, 1, 0, 0, 0}, std::nullopt, nullptr},
      {"nine bytes", File(803, {42, 1, 0}), {42, 1, 0, 0, 0}, std::nullopt, nullptr},
      {"twenty bytes", File(803, Bytes{200, 1, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9}), fileValues,
       std::nullopt, nullptr},
      {"twenty-one bytes", twentyOne, kDefaults, Expected(kDefaults), "[CONFIG] Checksum Failed!"},
      {"large file", File(803, Bytes(5000, 1)), kDefaults, Expected(kDefaults),
       "[CONFIG] Checksum Failed!"},
      {"checksum of another placeholder",
       [&] {
         Bytes b = File(803, fileBytes);
         Bytes copy = b;
         copy[0] = copy[1] = copy[2] = copy[3] = 0;
         const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), copy.data(), 11));
         // The same crc32 but computed with zeros rather than ConfigCrcPlaceholder in the first
         // four bytes; this must be rejected.
         b[0] = crc >> 24, b[1] = crc >> 16, b[2] = crc >> 8, b[3] = crc;
         return b;
       }(),
       kDefaults, Expected(kDefaults), "[CONFIG] Checksum Failed!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // The error_code overload keeps a missing file from throwing.
    fs::remove("Config.dat", ec);
    if (c.file) Write(*c.file);
    Set(kDefaults);
    DebugLogCapture log;
    EXPECT_EQ(LoadConfig(), 0);
    EXPECT_EQ(Current(), c.loaded);
    // With no expected file, it must be byte for byte what the case wrote.
    EXPECT_EQ(Read(), c.after ? *c.after : *c.file);
    if (c.diagnostic) {
      EXPECT_EQ(log.Lines(), std::vector<std::string>{c.diagnostic});
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

// The start-up pair, LoadConfig then SaveConfig, shortens an accepted longer
// file to the 11 bytes of the current form.
TEST_F(ConfigFile, StartUpRewritesLongerFiles) {
  Write(File(803, Bytes{9, 1, 1, 0, 1, 4, 4, 4}));
  LoadConfig();
  SaveConfig();
  EXPECT_EQ(Read(), Expected({9, 1, 1, 0, 1}));
}

TEST_F(ConfigFile, EverySingleChangedByteFailsTheChecksum) {
  const Bytes good = Expected({10, 1, 1, 0, 1});
  for (size_t k = 0; k < good.size(); ++k) {
    SCOPED_TRACE(k);
    Bytes bad = good;
    // Flipping the low bit of any byte, checksum and version bytes included, must fail the check;
    // the settings then stay as they were and the file is rewritten from them.
    bad[k] ^= 0x01;
    Write(bad);
    Set({99, 0, 0, 1, 0});
    DebugLogCapture log;
    LoadConfig();
    EXPECT_TRUE(log.Contains("[CONFIG] Checksum Failed!"));
    EXPECT_EQ(Current(), (Values{99, 0, 0, 1, 0}));
    EXPECT_EQ(Read(), Expected({99, 0, 0, 1, 0}));
  }
}

TEST_F(ConfigFile, SaveAndLoadRoundTrip) {
  for (const Values& v : {Values{0, 1, 0, 1, 1}, Values{255, 0, 1, 0, 0}}) {
    Set(v);
    SaveConfig();
    Set({1, 1, 1, 1, 1});
    LoadConfig();
    EXPECT_EQ(Current(), v);
  }
  // Out-of-range flags and track are saved as 0 and also reset in Settings, while any volume byte
  // is kept.
  Set({128, 3, 2, 2, 200});
  SaveConfig();
  EXPECT_EQ(Current(), (Values{128, 0, 0, 0, 0}));
  EXPECT_EQ(Read(), Expected({128, 0, 0, 0, 0}));
  // Nothing but the file is left in the folder.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Config.dat"});
}

TEST_F(ConfigFile, UnwritableConfigIsLeftAlone) {
  // A folder in the file's place: reading and writing both fail, and the settings and the folder
  // are left as they were.
  fs::create_directory("Config.dat");
  Set({50, 1, 1, 0, 0});
  DebugLogCapture log;
  LoadConfig();
  SaveConfig();
  EXPECT_EQ(Current(), (Values{50, 1, 1, 0, 0}));
  EXPECT_TRUE(log.Contains("[SaveConfig] ERROR: [SaveConfig()] Can't write File"));
  EXPECT_TRUE(fs::is_directory("Config.dat"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Config.dat"});
}

TEST_F(ConfigFile, ReadOnlyConfigIsReadButNotReplaced) {
  // Without the lowered capabilities the 0444 mode would not stop a superuser from writing, and
  // the test would not hold.
  const TPermissionsBind bind;
  ASSERT_TRUE(bind.Ok());
  const Bytes old = File(802, {20, 1, 0, 1, 0});
  Write(old);
  ASSERT_EQ(chmod("Config.dat", 0444), 0);
  DebugLogCapture log;
  LoadConfig();
  SaveConfig();
  EXPECT_EQ(Current(), (Values{20, 1, 0, 1, 0}));
  // The old version-802 file is read, but its rewrite fails, so the file keeps its old bytes.
  EXPECT_EQ(Read(), old);
  EXPECT_TRUE(log.Contains("[SaveConfig] ERROR: [SaveConfig()] Can't write File"));
}

// A save that cannot finish (here: the folder refuses new files) keeps the
// old file whole instead of leaving it truncated.
TEST_F(ConfigFile, FailedSaveKeepsTheOldFile) {
  const Bytes old = Expected({1, 1, 1, 1, 1});
  Write(old);
  // A 0555 folder refuses new entries, which is how this save is made to fail.
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0555), 0);
  Set({2, 0, 0, 0, 0});
  DebugLogCapture log;
  {
    // The bind ends with the block, so the checks that follow run with the thread's capabilities
    // restored.
    const TPermissionsBind bind;
    ASSERT_TRUE(bind.Ok());
    SaveConfig();
  }
  EXPECT_TRUE(log.Contains("[SaveConfig] ERROR: [SaveConfig()] Can't write File"));
  EXPECT_EQ(Read(), old);
}

}  // namespace
