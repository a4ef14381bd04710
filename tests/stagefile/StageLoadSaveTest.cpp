/*
 * Saves and loads stage files end to end and checks both the restored editor state and the calls
 * recorded on the link (message, screen, stage, title, limit). Each test sets up blocks and spawn
 * points through the entity helpers and the `Stage` globals, calls `SaveStage` and/or `LoadStage`,
 * and inspects the outcome. Some tests check the written bytes with outside tools (openssl to
 * decrypt, zlib's crc32, djpeg to decode the preview) rather than with the project's own reader.
 * Other tests load images built by hand through the StageFiles helpers to reach malformed or
 * edge-case input. The fixture resets the entities and `Stage` before each test and leaves a known
 * old path with unsaved changes, which the failure checks expect to find unchanged.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "StageFiles.h"
#include "TestSupport.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/MessageIds.h"
#include "stage/MusicTable.h"
#include "stage/PreviewImage.h"
#include "stage/StageDecompress.h"
#include "stage/StageFileName.h"
#include "stage/StageFormat.h"
#include "stage/StageLoad.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

// One-frame test picture whose pixels follow `seed`, so each seed gives a preview that can be told
// apart from the others.
ImageRef PictureImage(int w, int h, uint8_t seed) {
  TPicture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.Pixel(x, y);
      // Red follows the column plus the seed and wraps modulo 256. Green follows twice the row,
      // blue is the seed itself, and alpha is fully opaque.
      px[0] = static_cast<uint8_t>(x + seed);
      px[1] = static_cast<uint8_t>(y * 2);
      px[2] = seed;
      px[3] = 255;
    }
  // The frame that `CreateImage` made is replaced by the picture built above, so the image's
  // pixels are exactly these.
  ImageRef img = CreateImage(w, h, 1, IMAGE_NONE);
  img->Frames[0] = std::move(p);
  return img;
}

// Noise that JPEG cannot squeeze: a big picture encodes to well over 51200 bytes.
ImageRef NoiseImage(int w, int h) {
  // A fixed-seed linear congruential generator, so every run yields the same noise. Each byte is
  // bits 16..23 of the state after one step.
  TPicture p(w, h);
  uint32_t s = 12345;
  for (auto& v : p.Rgba) {
    s = s * 1103515245u + 12345u;
    v = static_cast<uint8_t>(s >> 16);
  }
  ImageRef img = CreateImage(w, h, 1, IMAGE_NONE);
  img->Frames[0] = std::move(p);
  return img;
}

// Creates a block and marks it placed and valid (1), the state in which the saver writes it.
// Returning the shared pointer lets a test change `Valid` or other fields afterwards, as
// OnlyValidBlocksAreSaved does.
std::shared_ptr<TBlock> Block(uint8_t column, uint8_t row, uint8_t id, uint8_t set, uint8_t osize,
                              uint8_t flipped) {
  auto b = TBlock::Create(column, row, id, set, {}, flipped, 1.0f, osize);
  b->Placed = 1;
  b->Valid = 1;  // as the draw pass leaves a block drawn inside the stage
  return b;
}

// Spawn point `k` (1..4 in these tests) is a block of `BLOCKSET_SPAWN`. Unlike `Block`, it is not
// marked placed or valid.
std::shared_ptr<TBlock> Spawn(uint8_t column, uint8_t row, uint8_t k) {
  return TBlock::Create(column, row, k, BLOCKSET_SPAWN, {}, 0, 1.0f, 0);
}

// Collects either the spawn points or the ordinary blocks, in the order `ForEachBlock` visits
// them. The tests compare these lists element by element, so that order is part of what a
// save-and-load round trip must keep.
std::vector<std::shared_ptr<TBlock>> Blocks(bool spawns) {
  std::vector<std::shared_ptr<TBlock>> out;
  ForEachBlock([&](std::shared_ptr<TBlock>& b) {
    if ((b->Spawn == 1) == spawns) out.push_back(b);
  });
  return out;
}

// What a block looks like in a file.
struct TSavedBlock {
  // The block's `OPos`, the cell index in an 18-wide grid (column + 18 * row), as the expectations
  // below show.
  int32_t pos;
  // `width` and `height` come from the catalogue, not from the block itself, so a load that
  // restores the wrong size or theme shows up as a changed footprint.
  uint8_t id, set, flipped, width, height, osize;
  // Member-wise equality, so vectors of saved blocks compare with `EXPECT_EQ`.
  bool operator==(const TSavedBlock&) const = default;
};

// Looks the block up in the catalogue table of its set for the current `Stage.StageTheme`. The
// theme must therefore already be set to the block's theme when this is called, as it is both
// before the save and after the load.
TSavedBlock Saved(const TBlock& b) {
  const TCatalogueTable* t = CatalogueTable(b.BlockSet, Stage.StageTheme);
  // The packed size entry of the block's row for its size index `OSize`, split below into width
  // and height.
  const uint8_t packed = t->Row[b.BlockRID].Sizes[b.OSize];
  return {b.OPos, b.BlockID, b.BlockSet, b.Flipped, UnpackWidth(packed), UnpackHeight(packed),
          b.OSize};
}

// Every test gets a fresh scratch folder and a link that records the calls the stage code makes.
class StageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the music table used by these tests, which maps index 264 to identifier 10238 as
    // WrittenFileCheckedWithOtherTools checks.
    RegisterMusicIdFixture();
    ResetEntities();
    Stage.Reset();
    // A save with no preview falls back to this default, which is why a stage without a picture
    // can still be saved and compared.
    DefaultPreviewImage = PictureImage(160, 120, 7);
    // A known earlier path with unsaved changes: a refused save or failed load must leave exactly
    // these values behind.
    Stage.StagePath = "\\old\\st_old.bin";
    Stage.UnsavedChanges = 1;
  }
  // Drops the shared images so that no picture carries over into the next test.
  void TearDown() override {
    ResetEntities();
    Stage.PreviewImage.reset();
    DefaultPreviewImage.reset();
  }

  // `missing`: the names the message gives of the files it did not find.
  void ExpectLoadFailed(const char* what, const std::string& missing = "") {
    // Names the failing case in every assertion below, since one test runs many cases through this
    // helper.
    SCOPED_TRACE(what);
    ASSERT_FALSE(link.Of("message").empty());
    // The last message must be the load failure, with the given list of missing files as its text
    // (empty for a file that exists but does not load).
    EXPECT_EQ(link.Of("message").back().A, MSG_STLOADFAIL);
    EXPECT_EQ(link.Of("message").back().Text, missing);
    ASSERT_FALSE(link.Of("screen").empty());
    EXPECT_EQ(link.Of("screen").back().Text, "menu");
    // A failed load clears everything: no blocks, no spawn points, no name or comment, and a
    // "close" call to the stage.
    EXPECT_TRUE(Blocks(false).empty());
    EXPECT_TRUE(Blocks(true).empty());
    EXPECT_TRUE(Stage.StageName.empty());
    EXPECT_TRUE(Stage.StageComment.empty());
    ASSERT_FALSE(link.Of("stage").empty());
    EXPECT_EQ(link.Of("stage").back().Text, "close");
    // Path, file flag and unsaved flag stay as they were before the load. Callers set them to
    // these values first (path to the old one, `StageHasFile` 0, `UnsavedChanges` 1).
    EXPECT_EQ(Stage.StagePath, "\\old\\st_old.bin");
    EXPECT_EQ(Stage.StageHasFile, 0);
    EXPECT_EQ(Stage.UnsavedChanges, 1);
    EXPECT_TRUE(link.Of("title").empty());
  }

  // A successful load sends no message and opens exactly one screen, the editor. The `ASSERT`s end
  // only this helper, not the calling test.
  void ExpectLoaded() {
    ASSERT_TRUE(link.Of("message").empty()) << link.Of("message")[0].A;
    ASSERT_EQ(link.Of("screen").size(), 1u);
    EXPECT_EQ(link.Of("screen")[0].Text, "editor");
  }

  // A stage with every block of every set, flipped and not, in every size.
  void BuildFullStage(uint8_t theme, uint8_t size) {
    // Theme and size must be set before blocks are added, because `Saved` reads the catalogue of
    // the current theme.
    Stage.StageTheme = theme;
    Stage.StageSize = size;
    int n = 0;
    auto add = [&](uint8_t id, uint8_t set, uint8_t osize) {
      // 7 shares no factor with 253 = 11 * 23, so the first 253 values of n * 7 mod 253 are all
      // different. The 75 blocks therefore never share a position. Example: n = 3 gives 21, column
      // 3, row 1.
      const int pos = (n * 7) % 253;
      Block(static_cast<uint8_t>(pos % 18), static_cast<uint8_t>(pos / 18), id, set, osize,
            static_cast<uint8_t>(n % 2));
      ++n;
    };
    // Each size index walks every basic, fix and gimmick row. The assertion of 75 blocks means the
    // three lists hold 25 rows in all.
    for (uint8_t osize = 0; osize < 3; ++osize) {
      for (const TBlockRow& row : BasicRows) add(row.BlockID, BLOCKSET_BASIC, osize);
      for (int row = 0; row < FIX_ROWS; ++row)
        add(FixTable(theme).Row[row].BlockID, BLOCKSET_FIX, osize);
      for (const TBlockRow& row : GimmickRows)
        add(row.BlockID, BLOCKSET_GIMMICK, row.BlockID == 25 ? 0 : osize);
    }
    // Spawn cells run over a 36-wide grid in which x = (column - W) * 10 and y = (H - 1 - row) *
    // 10. The four points sit at the middle (W, H), at cell (0, 0), at (2W + 1, 2H + 1) and at (3,
    // 2H).
    const int w = StageWidthBySize[size], h = StageHeightBySize[size];
    Spawn(static_cast<uint8_t>(w), static_cast<uint8_t>(h), 1);
    Spawn(0, 0, 2);
    Spawn(static_cast<uint8_t>(2 * w + 1), static_cast<uint8_t>(2 * h + 1), 3);
    Spawn(3, static_cast<uint8_t>(2 * h), 4);
  }

  TScratchDir dir;
  TRecordingLink link;
};

// Every theme and size combination is saved and loaded back with a full set of blocks, and each
// restored field is compared.
TEST_F(StageFileTest, RoundTripOfEveryThemeAndSize) {
  for (uint8_t theme = 0; theme < 3; ++theme)
    for (uint8_t size = 0; size < 3; ++size) {
      SCOPED_TRACE(testing::Message() << "theme " << int(theme) << " size " << int(size));
      // Each pass starts from no entities and no recorded calls, so counts such as one "stage"
      // call refer to this pass only.
      ResetEntities();
      link.Calls.clear();
      BuildFullStage(theme, size);
      // Sixteen characters of name and twenty of comment, the longest that survive a save
      // unshortened (see SaveClampsTheHeaderState).
      Stage.StageName = u"Sixteen~chars!AB";
      Stage.StageComment = u"A comment of twenty.";
      // A different index for each pass (100..108), so a load that kept the previous pass's value
      // would fail.
      Stage.MusicIndex = static_cast<uint16_t>(100 + theme * 3 + size);
      Stage.PreviewImage = PictureImage(160, 120, static_cast<uint8_t>(theme * 40 + size));
      std::vector<TSavedBlock> blocks;
      for (auto& b : Blocks(false)) blocks.push_back(Saved(*b));
      std::vector<int32_t> spawns;
      for (auto& s : Blocks(true)) spawns.push_back(s->OPos);
      ASSERT_EQ(blocks.size(), 75u);

      // A name that already has the prefix, so the file is written under exactly this path.
      const std::string path = dir.File("st_round.bin");
      ASSERT_EQ(SaveStage(path), 0);
      ASSERT_TRUE(link.Of("message").empty()) << link.Of("message")[0].Text;
      EXPECT_EQ(Stage.StagePath, NormalizeStagePath(path));
      EXPECT_EQ(Stage.StageHasFile, 1);
      EXPECT_EQ(Stage.UnsavedChanges, 0);

      // Disturb everything the load must restore.
      ResetEntities();
      Stage.StageTheme = 0;
      Stage.StageSize = STAGESIZE_SMALL;
      Stage.MusicIndex = 0;
      Stage.StageName = u"x";
      Stage.UnsavedChanges = 1;
      Stage.StageHasFile = 0;
      link.Calls.clear();

      LoadStage(path);
      ExpectLoaded();
      EXPECT_EQ(Stage.StageTheme, theme);
      EXPECT_EQ(Stage.StageSize, size);
      EXPECT_EQ(Stage.MusicIndex, 100 + theme * 3 + size);
      EXPECT_EQ(Stage.StageName, u"Sixteen~chars!AB");
      EXPECT_EQ(Stage.StageComment, u"A comment of twenty.");
      EXPECT_EQ(Stage.StageHasFile, 1);
      EXPECT_EQ(Stage.UnsavedChanges, 0);
      ASSERT_EQ(link.Of("stage").size(), 1u);
      EXPECT_EQ(link.Of("stage")[0].Text, "close");
      ASSERT_TRUE(Stage.PreviewImage);
      EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, 160);

      std::vector<TSavedBlock> loaded;
      // Loaded blocks must be placed and available, and their graphic size must match the
      // catalogue footprint of their set, theme and size.
      for (auto& b : Blocks(false)) {
        EXPECT_EQ(b->Placed, 1);
        EXPECT_EQ(b->Available, 1);
        ASSERT_EQ(b->GFXSize.size(), 2u);
        const TSavedBlock s = Saved(*b);
        EXPECT_EQ(b->GFXSize[0], s.width);
        EXPECT_EQ(b->GFXSize[1], s.height);
        loaded.push_back(s);
      }
      // The saved list and the loaded list compare in order: the load recreates blocks in the
      // order of the records.
      EXPECT_EQ(loaded, blocks);
      std::vector<int32_t> loadedSpawns;
      for (auto& s : Blocks(true)) loadedSpawns.push_back(s->OPos);
      EXPECT_EQ(loadedSpawns, spawns);
      ASSERT_EQ(link.Of("title").size(), 1u);
      EXPECT_EQ(link.Of("title")[0].Text, "Kelvane [" + dir.File("st_round.bin") + "]");
    }
}

// The saved file is decrypted with openssl and its fields are checked against fixed offsets,
// independently of the project's loader.
TEST_F(StageFileTest, WrittenFileCheckedWithOtherTools) {
  ASSERT_TRUE(HaveOpenssl()) << "openssl is missing (scripts/setup installs it)";
  ASSERT_TRUE(HaveDjpeg()) << "djpeg is missing (scripts/setup installs libjpeg-turbo-progs)";
  Stage.StageTheme = 1;
  Stage.StageSize = STAGESIZE_MEDIUM;
  // Positions follow column + 18 * row: (4, 2) is 4 + 36 = 40, (0, 0) is 0 and (5, 5) is 95.
  Block(4, 2, 23, BLOCKSET_GIMMICK, 0, 0);  // position 40
  Block(0, 0, 9, BLOCKSET_BASIC, 1, 1);     // position 0
  Block(5, 5, 12, BLOCKSET_FIX, 2, 0);
  // In the medium size, W is 13 and H is 10: column 13 gives x = 0 and row 9 gives y = 0, the
  // middle.
  Spawn(13, 9, 1);  // column W, row H - 1: 0.0, 0.0
  Spawn(0, 0, 2);
  Spawn(1, 1, 3);
  // Spawn point 4 is missing: written as 0.0, 0.0.
  Stage.MusicIndex = 264;
  Stage.StageName = u"a~";
  Stage.StageComment = u"Z";
  const std::string path = dir.File("checked.bin");
  // The name given has no prefix, so the file is written as st_checked.bin and no file appears
  // under the name given.
  ASSERT_EQ(SaveStage(path), 0);
  ASSERT_TRUE(link.Of("message").empty()) << link.Of("message")[0].Text;
  const std::string file = dir.File("st_checked.bin");
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(path));

  std::vector<uint8_t> b;
  ASSERT_TRUE(OpensslDecrypt(file, b));
  // The decrypted length equals the file length, so no cipher padding was added. The image is a
  // whole number of 16-byte blocks.
  ASSERT_EQ(b.size(), std::filesystem::file_size(file));
  ASSERT_EQ(b.size() % 16, 0u);
  // The total length (24) and the stored length (28) are equal for an uncompressed image, and the
  // whole file is 32 header bytes plus that total.
  const uint32_t total = ReadBE32(b, 24);
  EXPECT_EQ(b.size(), total + 32);
  EXPECT_EQ(ReadBE32(b, 28), total);

  // CRC-32 with the placeholder in its field.
  std::vector<uint8_t> copy = b;
  // The checksum is a CRC-32 over the whole image, computed while these four placeholder bytes
  // fill its own field at 16..19.
  const uint8_t placeholder[] = {0xDE, 0xAD, 0xBE, 0xEF};
  std::memcpy(&copy[16], placeholder, 4);
  EXPECT_EQ(crc32(0L, copy.data(), static_cast<uInt>(copy.size())), ReadBE32(b, 16));

  const std::vector<uint8_t> header(b.begin(), b.begin() + 32);
  // The fixed header bytes, with the checksum and both lengths taken from the file itself, since
  // they depend on the JPEG's size.
  const std::vector<uint8_t> expectHeader = {
      0,    0xED, 0x03,  0x23,  0,     0,     0,     0,     0,     0,    0,
      0,    0,    0,     0,     0,     b[16], b[17], b[18], b[19], 0xED, 0x03,
      0x00, 0xDB, b[24], b[25], b[26], b[27], b[28], b[29], b[30], b[31]};
  EXPECT_EQ(header, expectHeader);
  EXPECT_EQ(std::string(b.begin() + 84, b.begin() + 88), "ED01");
  EXPECT_EQ(ReadBE32(b, 88), total - 52);
  const uint32_t jpegOffset = ReadBE32(b, 92), jpegSize = ReadBE32(b, 96);
  // With three records, the JPEG starts 144 bytes after offset 84, the value `StageJpegOffset`
  // gives for one to four records.
  EXPECT_EQ(jpegOffset, 144u);
  EXPECT_EQ(ReadBE32(b, 100), 128u);
  // Offset 104 holds the theme (1), 105 the size, 106 the record count (3), and 107 is zero.
  EXPECT_EQ(b[104], 1);
  EXPECT_EQ(b[105], 1);
  EXPECT_EQ(b[106], 3);
  EXPECT_EQ(b[107], 0);
  EXPECT_EQ(b[108] << 8 | b[109], 10238);  // the identifier of song 264
  const std::vector<uint8_t> name(b.begin() + 112, b.begin() + 116);
  EXPECT_EQ(name, (std::vector<uint8_t>{0x00, 0x61, 0xFF, 0x5E}));
  // The one-character comment occupies the two bytes at 42 and 43, the high byte zero.
  EXPECT_EQ(b[42], 0x00);
  EXPECT_EQ(b[43], 'Z');
  // Spawn values, written twice: 1 at the middle, 2 at (0, 0) of W 13, H 10.
  auto f = [&](size_t at) {
    float v;
    const uint32_t u = ReadBE32(b, at);
    std::memcpy(&v, &u, 4);
    return v;
  };
  // Spawn 2 at cell (0, 0) gives x = (0 - 13) * 10 = -130 and y = (9 - 0) * 10 = 90. Spawn 3 at
  // (1, 1) gives -120 and 80. The missing spawn 4 is written as 0, 0.
  const float spawns[8] = {0, 0, -130, 90, -120, 80, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The same eight floats appear at 148 and again at 180.
    EXPECT_EQ(f(148 + 4 * i), spawns[i]) << i;
    EXPECT_EQ(f(180 + 4 * i), spawns[i]) << i;
  }
  // Records in list order: the worked examples, then FACTORY 12 in size L (2x4).
  const std::vector<uint8_t> records(b.begin() + 212, b.begin() + 224);
  const std::vector<uint8_t> expectRecords = {0x28, 0x45, 0x1D, 0xC5, 0x00, 0x65,
                                              0x12, 0x65, 0x5F, 0x50, 0xAB, 0x02};
  EXPECT_EQ(records, expectRecords);
  // Between the end of the three records (224) and the JPEG's start (84 + 144 = 228) there are
  // only zeros.
  for (size_t i = 224; i < 84 + jpegOffset; ++i) ASSERT_EQ(b[i], 0) << i;
  // The JPEG is complete, decodes with djpeg, and only zeros follow it.
  const std::vector<uint8_t> jpeg(b.begin() + 84 + jpegOffset,
                                  b.begin() + 84 + jpegOffset + jpegSize);
  // The stored JPEG starts with the start-of-image marker FF D8 and ends with the end-of-image
  // marker FF D9, with nothing cut off.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpegSize - 2], 0xFF);
  EXPECT_EQ(jpeg[jpegSize - 1], 0xD9);
  int w = 0, h = 0;
  ASSERT_TRUE(DjpegDecode(jpeg, dir.File("preview"), w, h));
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  const size_t jpegEnd = 84 + jpegOffset + jpegSize;
  // The total length is rounded up to a multiple of 16 with room to spare, leaving between 32 and
  // 47 zero bytes after the JPEG.
  EXPECT_GE(b.size() - jpegEnd, 32u);
  EXPECT_LE(b.size() - jpegEnd, 47u);
  for (size_t i = jpegEnd; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;

  // The default preview was used and became the stage's preview.
  EXPECT_EQ(Stage.PreviewImage, DefaultPreviewImage);
}

// Out-of-range header values are clamped in `Stage` itself during the save, and a load returns the
// clamped values.
TEST_F(StageFileTest, SaveClampsTheHeaderState) {
  Stage.StageName = u"Twenty characters!!!";
  Stage.StageComment = u"A comment that is far too long";
  Stage.MusicIndex = 300;
  Stage.StageTheme = 7;
  Stage.StageSize = 9;
  ASSERT_EQ(SaveStage(dir.File("st_clamp.bin")), 0);
  // The name is cut to 16 characters, the comment to 20, music to 264, the theme to 2 and the size
  // to large.
  EXPECT_EQ(Stage.StageName, u"Twenty character");
  EXPECT_EQ(Stage.StageComment, u"A comment that is fa");
  EXPECT_EQ(Stage.MusicIndex, 264);
  EXPECT_EQ(Stage.StageTheme, 2);
  EXPECT_EQ(Stage.StageSize, STAGESIZE_LARGE);
  LoadStage(dir.File("st_clamp.bin"));
  EXPECT_EQ(Stage.MusicIndex, 264);
  EXPECT_EQ(Stage.StageName, u"Twenty character");
}

// Only blocks with `Valid` equal to 1 reach the file. A flip value above 1 is written, and kept in
// the block, as 1.
TEST_F(StageFileTest, OnlyValidBlocksAreSaved) {
  Block(1, 1, 1, BLOCKSET_BASIC, 0, 0);
  // This block is skipped whatever its flip value, because `Valid` is 2.
  Block(2, 2, 2, BLOCKSET_BASIC, 0, 2)->Valid = 2;      // outside the stage, or held
  Block(3, 3, 3, BLOCKSET_BASIC, 0, 0)->Valid = 0;      // no image in this theme
  auto flipped = Block(4, 4, 4, BLOCKSET_BASIC, 1, 2);  // a flip value above 1
  ASSERT_EQ(SaveStage(dir.File("st_valid.bin")), 0);
  EXPECT_EQ(flipped->Flipped, 1);
  ResetEntities();
  LoadStage(dir.File("st_valid.bin"));
  ExpectLoaded();
  const auto blocks = Blocks(false);
  ASSERT_EQ(blocks.size(), 2u);
  // Positions 1 + 18 = 19 and 4 + 72 = 76, the skipped blocks leaving no gap.
  EXPECT_EQ(blocks[0]->OPos, 19);
  EXPECT_EQ(blocks[1]->OPos, 76);
  EXPECT_EQ(blocks[1]->Flipped, 1);
  EXPECT_EQ(blocks[1]->OSize, 1);
  // Four spawn points always come back, missing ones at the middle.
  EXPECT_EQ(Blocks(true).size(), 4u);
}

// Spawn point 1 is given twice: the one created later, at (5, 5), is the one saved and restored.
TEST_F(StageFileTest, EmptyStageAndLaterSpawnOverwrites) {
  Spawn(0, 0, 1);
  Spawn(5, 5, 1);
  ASSERT_EQ(SaveStage(dir.File("st_empty.bin")), 0);
  std::vector<uint8_t> b;
  ASSERT_TRUE(HaveOpenssl()) << "openssl is missing (scripts/setup installs it)";
  ASSERT_TRUE(OpensslDecrypt(dir.File("st_empty.bin"), b));
  // With no records, the record count is 0 and the JPEG starts at 128, the value for zero records.
  EXPECT_EQ(b[106], 0);
  EXPECT_EQ(ReadBE32(b, 92), 128u);
  ResetEntities();
  DebugLogCapture log;
  LoadStage(dir.File("st_empty.bin"));
  ExpectLoaded();
  EXPECT_TRUE(log.Contains("No Objects!"));
  EXPECT_TRUE(log.Contains("Stage Version: 803"));
  EXPECT_TRUE(Blocks(false).empty());
  const auto spawns = Blocks(true);
  ASSERT_EQ(spawns.size(), 4u);
  // Spawn cells use a 36-wide grid: column 5 and row 5 make 185.
  EXPECT_EQ(spawns[0]->OPos, 5 + 36 * 5);
  // In the small size the middle cell is column 9, row 6, which is where the missing spawn 2
  // returns.
  EXPECT_EQ(spawns[1]->OPos, 9 + 36 * 6);  // written as 0.0, 0.0
}

// Refused names return a code and send one message with empty text. No file is written and the
// stage state is untouched.
TEST_F(StageFileTest, RefusedNamesWriteNothing) {
  const struct {
    const char* name;
    uint8_t result;
    uint8_t message;
  } cases[] = {
      {"st_1234567890123456.bin", 10, MSG_STFILENAMETOOLONG},
      {"1234567890123456.bin", 10, MSG_STFILENAMETOOLONG},
      {"st_caf\xc3\xa9.bin", 20, MSG_STFILENAMEINVALID},
  };
  Stage.StageName = u"keep";
  for (const auto& c : cases) {
    link.Calls.clear();
    EXPECT_EQ(SaveStage(dir.File(c.name)), c.result) << c.name;
    ASSERT_EQ(link.Calls.size(), 1u) << c.name;
    EXPECT_EQ(link.Calls[0].A, c.message) << c.name;
    EXPECT_EQ(link.Calls[0].Text, "");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_EQ(Stage.UnsavedChanges, 1);
  EXPECT_EQ(Stage.StagePath, "\\old\\st_old.bin");
  EXPECT_EQ(SaveStage(dir.File("st_123456789012345.bin")), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("st_123456789012345.bin")));
}

// A save of more than 252 blocks fails before writing: the old file keeps its bytes and the stage
// state stays as it was.
TEST_F(StageFileTest, MoreThan252BlocksAreRefusedAndTheOldFileStays) {
  const std::string path = dir.File("st_many.bin");
  Block(1, 1, 1, BLOCKSET_BASIC, 0, 0);
  ASSERT_EQ(SaveStage(path), 0);
  const std::vector<uint8_t> before = ReadFileBytes(path);
  Stage.UnsavedChanges = 1;
  Stage.StagePath = "\\old\\st_old.bin";
  // 259 more blocks plus the one above make 260, the count the message must name along with the
  // limit of 252.
  for (int i = 0; i < 259; ++i)
    Block(static_cast<uint8_t>(i % 18), static_cast<uint8_t>(i / 18 % 14), 3, BLOCKSET_BASIC, 0, 0);
  link.Calls.clear();
  DebugLogCapture log;
  // The return value is 0 even though the save failed. The failure is reported only by the
  // message.
  EXPECT_EQ(SaveStage(path), 0);
  ASSERT_EQ(link.Of("message").size(), 1u);
  EXPECT_EQ(link.Of("message")[0].A, MSG_STSAVEFAIL);
  EXPECT_NE(link.Of("message")[0].Text.find("260"), std::string::npos);
  EXPECT_NE(link.Of("message")[0].Text.find("252"), std::string::npos);
  EXPECT_TRUE(log.Contains("ERROR (Saving Stage): [BLOCKS]"));
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Stage.UnsavedChanges, 1);
  EXPECT_EQ(Stage.StagePath, "\\old\\st_old.bin");
  ASSERT_EQ(link.Of("stage").size(), 1u);
  // A failed save sends "keep" to the stage, where a failed load sends "close".
  EXPECT_EQ(link.Of("stage")[0].Text, "keep");
  EXPECT_TRUE(link.Of("title").empty());
}

TEST_F(StageFileTest, FileThatCannotBeWrittenFailsAndLeavesNoTrace) {
  // The target is a folder with something in it: the file cannot replace it.
  const std::string target = dir.File("st_busy.bin");
  // A folder with a file in it stands where the stage file would go, so writing to that path
  // fails.
  std::filesystem::create_directory(target);
  WriteFileBytes(target + "/inside", {1, 2, 3});
  EXPECT_EQ(SaveStage(target), 0);
  ASSERT_EQ(link.Of("message").size(), 1u);
  EXPECT_EQ(link.Of("message")[0].A, MSG_STSAVEFAIL);
  EXPECT_FALSE(link.Of("message")[0].Text.empty());
  EXPECT_EQ(Stage.UnsavedChanges, 1);
  ASSERT_EQ(link.Of("stage").size(), 1u);
  EXPECT_EQ(link.Of("stage")[0].Text, "keep");
  EXPECT_EQ(Stage.StageHasFile, 0);
  // Only the folder is there: no temporary file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  // A folder that does not exist.
  link.Calls.clear();
  // A parent folder that does not exist fails the same way.
  EXPECT_EQ(SaveStage(dir.File("missing/st_x.bin")), 0);
  ASSERT_EQ(link.Of("message").size(), 1u);
  EXPECT_EQ(link.Of("message")[0].A, MSG_STSAVEFAIL);
}

TEST_F(StageFileTest, WriteFailureKeepsThePreviousFile) {
  const std::string path = dir.File("st_keep.bin");
  Block(1, 1, 1, BLOCKSET_BASIC, 0, 0);
  ASSERT_EQ(SaveStage(path), 0);
  const std::vector<uint8_t> before = ReadFileBytes(path);
  // Forty more blocks give the new save different contents from the file already there.
  for (int i = 0; i < 40; ++i) Block(static_cast<uint8_t>(i % 18), 2, 5, BLOCKSET_BASIC, 1, 0);
  Stage.UnsavedChanges = 1;
  link.Calls.clear();
  {
    // Files of this process may not grow past 1 KiB while the save runs.
    rlimit old{};
    // While the save runs, any write that would take a file of this process past 1024 bytes fails
    // with EFBIG.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process, so it is ignored here and the write returns
    // an error instead.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveStage(path);
    // The old limit and handler are restored before any assertion, so a failure here cannot leave
    // the limit in place for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
  ASSERT_EQ(link.Of("message").size(), 1u);
  EXPECT_EQ(link.Of("message")[0].A, MSG_STSAVEFAIL);
  // The message carries the stream's error text for EFBIG. The file written earlier keeps its
  // bytes, and no temporary file is left.
  EXPECT_EQ(link.Of("message")[0].Text,
            std::string("Error writing to stream: ") + std::strerror(EFBIG));
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Stage.UnsavedChanges, 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(StageFileTest, LargePreviewIsSavedWhole) {
  // A picture read from a stage file keeps its size; noise of this size
  // encodes to far more than 51200 bytes.
  Stage.PreviewImage = CreateImage(160, 120, 1, IMAGE_NONE);
  Stage.PreviewImage->Frames[0] = NoiseImage(640, 480)->Frames[0];
  ASSERT_EQ(SaveStage(dir.File("st_noise.bin")), 0);
  ASSERT_TRUE(link.Of("message").empty());
  {
    ASSERT_TRUE(HaveOpenssl()) << "openssl is missing (scripts/setup installs it)";
    ASSERT_TRUE(HaveDjpeg()) << "djpeg is missing (scripts/setup installs libjpeg-turbo-progs)";
    std::vector<uint8_t> b;
    ASSERT_TRUE(OpensslDecrypt(dir.File("st_noise.bin"), b));
    const uint32_t jpegOffset = ReadBE32(b, 92), jpegSize = ReadBE32(b, 96);
    // The stored JPEG is larger than 51200 bytes and is still written in full, ending with FF D9
    // and decoding to 640 x 480.
    EXPECT_GT(jpegSize, 51200u);
    ASSERT_LE(84 + jpegOffset + jpegSize, b.size());
    const std::vector<uint8_t> jpeg(b.begin() + 84 + jpegOffset,
                                    b.begin() + 84 + jpegOffset + jpegSize);
    EXPECT_EQ(jpeg[jpegSize - 2], 0xFF);
    EXPECT_EQ(jpeg[jpegSize - 1], 0xD9);
    int w = 0, h = 0;
    ASSERT_TRUE(DjpegDecode(jpeg, dir.File("noise"), w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
  }
  Stage.PreviewImage.reset();
  LoadStage(dir.File("st_noise.bin"));
  ExpectLoaded();
  ASSERT_TRUE(Stage.PreviewImage);
  // After the load, the image again claims 160 x 120 while its frame is 640 x 480.
  EXPECT_EQ(Stage.PreviewImage->Width, 160);
  EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, 640);
}

// --- Loading files built by hand ---------------------------------------------

TEST_F(StageFileTest, LoadsHandBuiltFileWithUnknownMusicAndLowerCaseCheck) {
  // A spec leaves every other field at its default (theme 0, size 0, name "Hand", comment "Built",
  // the helper's own small picture).
  TImageSpec spec;
  spec.Theme = 2;
  spec.Size = 1;
  // An identifier missing from the music table loads as index 0, replacing the 77 set below.
  spec.MusicId = 12345;  // not in the table
  // The check text is accepted in lower case.
  spec.CheckText = "ed01";
  spec.Name = u"abcdefghijklmnop";  // 16 characters: 144 and 145 are zero
  // The first two worked records of the format test: gimmick 23 at position 40, and basic 9
  // flipped at size index 1.
  spec.Records = {{0x28, 0x45, 0x1D, 0xC5}, {0x00, 0x65, 0x12, 0x65}};
  // Only spawn 1 gets coordinates (x -15, y 15). The other six floats stay zero.
  spec.Spawns = {-15.0f, 15.0f};
  Stage.MusicIndex = 77;
  WriteStageFile(dir.File("st_hand.bin"), BuildStageImage(spec));
  LoadStage(dir.File("st_hand.bin"));
  ExpectLoaded();
  EXPECT_EQ(Stage.MusicIndex, 0);
  EXPECT_EQ(Stage.StageName, u"abcdefghijklmnop");
  EXPECT_EQ(Stage.StageComment, u"Built");
  EXPECT_EQ(Stage.StageTheme, 2);
  const auto blocks = Blocks(false);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0]->BlockID, 23);
  EXPECT_EQ(blocks[0]->BlockSet, BLOCKSET_GIMMICK);
  EXPECT_EQ(blocks[0]->OPos, 40);
  EXPECT_EQ(blocks[0]->OSize, 0);
  EXPECT_EQ(blocks[1]->BlockID, 9);
  EXPECT_EQ(blocks[1]->BlockSet, BLOCKSET_BASIC);
  EXPECT_EQ(blocks[1]->Flipped, 1);
  EXPECT_EQ(blocks[1]->OSize, 1);
  // trunc toward zero: x -1.5 gives column W - 1, y 1.5 gives row H - 2.
  EXPECT_EQ(Blocks(true)[0]->OPos, 12 + 36 * 8);
}

// A record count of 255 is read as at most 252 records.
TEST_F(StageFileTest, CountIsCappedAndHighPositionsSkipped) {
  TImageSpec spec;
  spec.CountByte = 255;
  for (int i = 0; i < 255; ++i) {
    // Positions 0..254: the ones above 252 create nothing.
    spec.Records.push_back({static_cast<uint8_t>(i), 0x24, 0x90, 0x00});  // BASIC 1, 1x1
  }
  // Two of the 252 records read get positions above 252 and create nothing, leaving 250 blocks.
  spec.Records[5][0] = 253;
  spec.Records[6][0] = 255;
  WriteStageFile(dir.File("st_count.bin"), BuildStageImage(spec));
  LoadStage(dir.File("st_count.bin"));
  ExpectLoaded();
  EXPECT_EQ(Blocks(false).size(), 250u);  // 252 read, two of them skipped
}

// A compressed image is checked against its checksum first and only then expanded and loaded.
TEST_F(StageFileTest, CompressedFileIsCheckedThenExpanded) {
  TImageSpec spec;
  spec.Theme = 1;
  spec.Name = u"Packed";
  // One record counted; 100 zero records behind it make a zero run long
  // enough for the four-byte back-reference form.
  spec.Records.assign(101, {0, 0, 0, 0});
  spec.Records[0] = {0x28, 0x45, 0x1D, 0xC5};
  spec.CountByte = 1;
  const std::vector<uint8_t> plain = BuildStageImage(spec);
  std::vector<uint8_t> packed = CompressStageImage(plain);
  // In a compressed image the stored length (28) differs from the total length (24), which is how
  // the two forms are told apart.
  ASSERT_NE(ReadBE32(packed, 24), ReadBE32(packed, 28));
  WriteStageFile(dir.File("st_packed.bin"), packed);
  LoadStage(dir.File("st_packed.bin"));
  ExpectLoaded();
  EXPECT_EQ(Stage.StageName, u"Packed");
  EXPECT_EQ(Stage.StageTheme, 1);
  ASSERT_EQ(Blocks(false).size(), 1u);
  EXPECT_EQ(Blocks(false)[0]->BlockID, 23);

  // The checksum covers the compressed form, not the expanded one.
  std::vector<uint8_t> wrongSum = packed;
  const uint32_t stored = ReadBE32(wrongSum, 28);
  const uint32_t crcOfPlain = ReadBE32(plain, 16);
  // Puts the checksum of the uncompressed image into the compressed one. Since the checksum must
  // cover the compressed bytes, the load has to fail.
  for (int i = 0; i < 4; ++i) wrongSum[16 + i] = static_cast<uint8_t>(crcOfPlain >> (24 - 8 * i));
  (void)stored;
  ResetEntities();
  link.Calls.clear();
  // The state the failure check expects to find unchanged.
  Stage.StagePath = "\\old\\st_old.bin";
  Stage.StageHasFile = 0;
  Stage.UnsavedChanges = 1;
  WriteStageFile(dir.File("st_packed2.bin"), wrongSum);
  LoadStage(dir.File("st_packed2.bin"));
  ExpectLoadFailed("checksum of the expanded form");

  // A back-reference reaching before the start of the output.
  std::vector<uint8_t> broken(64, 0);
  std::copy(packed.begin(), packed.begin() + 32, broken.begin());
  broken[36] = 0x80;  // a back-reference first: count 3, displacement 4096
  broken[37] = 0x2F;
  broken[38] = 0xFF;
  // The stored length is set to 32, so the expansion reads only the tokens in bytes 32..63.
  broken[28] = broken[29] = broken[30] = 0;
  broken[31] = 32;
  // Resealed, the checksum passes and the back-reference itself is what fails the load.
  SealStageImage(broken);
  ResetEntities();
  link.Calls.clear();
  WriteStageFile(dir.File("st_packed3.bin"), broken);
  LoadStage(dir.File("st_packed3.bin"));
  ExpectLoadFailed("copy before the start");
}

// Writers pad the token stream behind the last token, with FF or zero
// bytes; the expansion ends with the payload, so both load alike. FF bytes
// read as tokens would be a copy from 4096 bytes back, before the start of
// this small stage.
TEST_F(StageFileTest, PaddedTokenStreamsLoadTheSameStage) {
  // A small picture keeps the whole image well under 4096 bytes, so a token of FF bytes copying
  // from 4096 back would reach before its start.
  TImageSpec spec;
  spec.Name = u"Padded";
  spec.Jpeg = SmallJpeg(16, 16);
  spec.Records.assign(40, {0, 0, 0, 0});
  spec.Records[0] = {0x28, 0x45, 0x1D, 0xC5};
  spec.CountByte = 1;
  const std::vector<uint8_t> plain = BuildStageImage(spec);
  ASSERT_LT(plain.size(), 4096u - 32);
  // The same image is padded once with zeros and once with FF. Both must load to the same stage.
  for (uint8_t pad : {0x00, 0xFF}) {
    SCOPED_TRACE(int(pad));
    ResetEntities();
    link.Calls.clear();
    Stage.StageName.clear();
    const std::vector<uint8_t> packed = CompressStageImage(plain, pad);
    // The last three bytes of the packed image are the pad bytes.
    ASSERT_EQ(std::vector<uint8_t>(packed.end() - 3, packed.end()), std::vector<uint8_t>(3, pad));
    WriteStageFile(dir.File("st_padded.bin"), packed);
    LoadStage(dir.File("st_padded.bin"));
    ExpectLoaded();
    EXPECT_EQ(Stage.StageName, u"Padded");
    ASSERT_EQ(Blocks(false).size(), 1u);
    EXPECT_EQ(Blocks(false)[0]->BlockID, 23);
    EXPECT_EQ(Blocks(false)[0]->OPos, 40);
    ASSERT_TRUE(Stage.PreviewImage);
    EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, 16);
  }
}

// A valid compressed stage followed by 100 KB of the longest back-references
// (each group of 33 bytes would expand to 526464 bytes): the stage loads, and
// the expansion stops at its payload without growing its buffer.
TEST_F(StageFileTest, BackReferencesBehindThePayloadCostNothing) {
  // The compressed stage is valid and complete. Everything appended after it is back-references
  // that the expansion must never execute.
  TImageSpec spec;
  spec.Name = u"Bomb";
  spec.Records = {{0x28, 0x45, 0x1D, 0xC5}};
  std::vector<uint8_t> packed = CompressStageImage(BuildStageImage(spec));
  // Each group is a flag byte FF followed by eight four-byte back-reference tokens.
  std::vector<uint8_t> group{0xFF};
  for (int k = 0; k < 8; ++k) group.insert(group.end(), {0x1F, 0xFF, 0xF0, 0x00});
  while (packed.size() < 100 * 1024) packed.insert(packed.end(), group.begin(), group.end());
  while (packed.size() % 16 != 0) packed.push_back(0);
  // The stored length is widened to cover the whole appended tail, and the checksum is recomputed,
  // so the load cannot reject the file before expanding.
  const uint32_t stored = static_cast<uint32_t>(packed.size() - 32);
  for (int i = 0; i < 4; ++i) packed[28 + i] = static_cast<uint8_t>(stored >> (24 - 8 * i));
  SealStageImage(packed);

  // `DecompressStageData` reads the length of its input from the global `DataLen`, so that is set
  // before the direct call.
  DataLen = static_cast<int32_t>(packed.size());
  int32_t capacity = -1;
  testing::internal::CaptureStdout();
  StageBuffer expanded = DecompressStageData(packed.data(), &capacity);
  // The expansion prints nothing, keeps its initial capacity and ends at 32 plus the total length,
  // the end of the payload.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_TRUE(expanded);
  EXPECT_EQ(expanded.Length, static_cast<int32_t>(32 + ReadBE32(packed, 24)));
  EXPECT_EQ(capacity, DecompressInitialCapacity);

  WriteStageFile(dir.File("st_bomb.bin"), packed);
  LoadStage(dir.File("st_bomb.bin"));
  ExpectLoaded();
  EXPECT_EQ(Stage.StageName, u"Bomb");
  ASSERT_EQ(Blocks(false).size(), 1u);
  EXPECT_EQ(Blocks(false)[0]->BlockID, 23);
}

// Every kind of broken file ends the same way: a load-failure message, the menu screen and no
// objects left from the stage before.
TEST_F(StageFileTest, EveryLoadFailureEndsOnTheMenuWithNoBlocks) {
  Block(1, 1, 1, BLOCKSET_BASIC, 0, 0);
  Spawn(1, 1, 1);
  ASSERT_EQ(SaveStage(dir.File("st_good.bin")), 0);
  const std::vector<uint8_t> good = ReadFileBytes(dir.File("st_good.bin"));
  Stage.StagePath = "\\old\\st_old.bin";
  Stage.StageHasFile = 0;
  Stage.UnsavedChanges = 1;

  // A one-record image with one change applied, built with a correct checksum.
  auto image = [](auto change) {
    TImageSpec spec;
    spec.Records = {{0x00, 0x24, 0x90, 0x00}};
    change(spec);
    return BuildStageImage(spec);
  };
  // Changes bytes and then recomputes the checksum, so the checksum check passes and the changed
  // field itself must cause the failure.
  auto resealed = [](std::vector<uint8_t> b, auto change) {
    change(b);
    SealStageImage(b);
    return b;
  };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // ciphertext
  {
    std::vector<uint8_t> damaged = good;
    // Flips one bit in the middle of the ciphertext, which breaks the decrypted data there.
    damaged[good.size() / 2] ^= 0x40;
    files.push_back({"damaged payload byte", damaged});
    files.push_back({"empty file", {}});
    // Ten bytes are fewer than one cipher block. 512 bytes cut a whole file short.
    files.push_back({"short file", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    files.push_back({"cut file", std::vector<uint8_t>(good.begin(), good.begin() + 512)});
  }
  std::vector<std::pair<std::string, std::vector<uint8_t>>> images = {
      {"check text", image([](TImageSpec& s) { s.CheckText = "ED02"; })},
      {"theme 3", image([](TImageSpec& s) { s.Theme = 3; })},
      {"size 3", image([](TImageSpec& s) { s.Size = 3; })},
      {"preview does not decode", image([](TImageSpec& s) { s.Jpeg.assign(600, 0x55); })},
      {"JPEG beyond the data",
       resealed(image([](TImageSpec&) {}), [](std::vector<uint8_t>& b) { b[96] = 0x7F; })},
      {"negative JPEG offset",
       resealed(image([](TImageSpec&) {}), [](std::vector<uint8_t>& b) { b[92] = 0xFF; })},
      {"stored beyond the data",
       resealed(image([](TImageSpec&) {}), [](std::vector<uint8_t>& b) { b[28] = 0x01; })},
      {"total beyond the image",
       resealed(image([](TImageSpec&) {}), [](std::vector<uint8_t>& b) { b[24] = 0x01; })},
      {"total too small for the fields", resealed(image([](TImageSpec&) {}),
                                                  [](std::vector<uint8_t>& b) {
                                                    // Only the 64-byte start is kept, with both lengths
                                                    // set to 32, too few bytes for the fields the loader
                                                    // reads.
                                                    std::vector<uint8_t> t = b;
                                                    b.assign(t.begin(), t.begin() + 64);
                                                    b[24] = b[25] = b[26] = 0;
                                                    b[27] = 32;
                                                    b[28] = b[29] = b[30] = 0;
                                                    b[31] = 32;
                                                  })},
      {"records beyond the data", resealed(image([](TImageSpec& s) { s.Jpeg = SmallJpeg(8, 8); }),
                                           [](std::vector<uint8_t>& b) {
                                             // 255 records reach far past this small image.
                                             b[106] = 255;
                                           })},
      {"header only", resealed(std::vector<uint8_t>(32, 0), [](std::vector<uint8_t>&) {})},
      {"payload length beyond any stage", resealed(CompressStageImage(image([](TImageSpec&) {})),
                                                   [](std::vector<uint8_t>& b) {
                                                     // One more than `STAGE_MAX_TOTAL` as the total
                                                     // length of a compressed image must be refused.
                                                     const uint32_t t = STAGE_MAX_TOTAL + 1;
                                                     for (int i = 0; i < 4; ++i)
                                                       b[24 + i] =
                                                           static_cast<uint8_t>(t >> (24 - 8 * i));
                                                   })},
      {"preview that does not decode", image([](TImageSpec& s) {
         // A JPEG that starts with FF D8 and then holds nothing but filler bytes.
         s.Jpeg = SmallJpeg(16, 16);
         std::fill(s.Jpeg.begin() + 2, s.Jpeg.end(), 0x5A);
       })},
  };
  // Each hand-built image is encrypted through `WriteStageFile` and read back, so every case below
  // is ciphertext.
  for (auto& [what, plain] : images) {
    std::vector<uint8_t> cipherPath;
    const std::string p = dir.File("st_bad.bin");
    WriteStageFile(p, plain);
    files.push_back({what, ReadFileBytes(p)});
  }
  for (const auto& [what, bytes] : files) {
    // Each case starts with a block, a spawn point and a name from an earlier stage, all of which
    // the failed load must clear.
    ResetEntities();
    Spawn(2, 2, 1);  // the previous stage's objects must go
    Block(3, 3, 1, BLOCKSET_BASIC, 0, 0);
    Stage.StageName = u"previous";
    link.Calls.clear();
    WriteFileBytes(dir.File("st_bad.bin"), bytes);
    LoadStage(dir.File("st_bad.bin"));
    ExpectLoadFailed(what.c_str());
  }

  // A name that is not there at all: the message names what was looked for.
  ResetEntities();
  link.Calls.clear();
  // Neither st_plain.bin nor plain.bin exists, and the message names both files in the order they
  // were looked for.
  LoadStage(dir.File("plain.bin"));
  ExpectLoadFailed("neither file there", "'st_plain.bin' or 'plain.bin'");
  link.Calls.clear();
  LoadStage(dir.File("st_gone.bin"));
  // A name that already has the prefix is looked for only under that name.
  ExpectLoadFailed("a prefixed name not there", "'st_gone.bin'");
}

// A name without the prefix reads the prefixed file when there is one, and
// else the file named: a whole stage saved under another name opens.
TEST_F(StageFileTest, ANameWithoutThePrefixOpensThePrefixedFileOrElseItself) {
  Spawn(1, 1, 1);
  Stage.StageName = u"Castle";
  // Two saves to the same path with different names give two ciphertexts to copy under other
  // names.
  ASSERT_EQ(SaveStage(dir.File("st_full.bin")), 0);
  const std::vector<uint8_t> castle = ReadFileBytes(dir.File("st_full.bin"));
  Stage.StageName = u"Prefixed";
  ASSERT_EQ(SaveStage(dir.File("st_full.bin")), 0);
  const std::vector<uint8_t> prefixed = ReadFileBytes(dir.File("st_full.bin"));

  // Only castle.bin exists, so the load reads it, and the path and title name that file.
  WriteFileBytes(dir.File("castle.bin"), castle);  // a copy under a name of the user's
  link.Calls.clear();
  LoadStage(dir.File("castle.bin"));
  ExpectLoaded();
  EXPECT_EQ(Stage.StageName, u"Castle");
  EXPECT_EQ(Stage.StagePath, NormalizePathSeparators(dir.File("castle.bin")));
  ASSERT_EQ(link.Of("title").size(), 1u);
  EXPECT_EQ(link.Of("title")[0].Text, "Kelvane [" + dir.File("castle.bin") + "]");
  EXPECT_EQ(Stage.StageHasFile, 1);
  EXPECT_EQ(Stage.UnsavedChanges, 0);

  // Saved, it goes under the prefixed name; the file opened stays as it was.
  ASSERT_EQ(SaveStage(Stage.StagePath), 0);
  EXPECT_EQ(Stage.StagePath, NormalizePathSeparators(dir.File("st_castle.bin")));
  EXPECT_EQ(ReadFileBytes(dir.File("castle.bin")), castle);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("st_castle.bin")));

  // With a prefixed file beside it, the prefixed one is read.
  WriteFileBytes(dir.File("st_castle.bin"), prefixed);
  link.Calls.clear();
  LoadStage(dir.File("castle.bin"));
  ExpectLoaded();
  EXPECT_EQ(Stage.StageName, u"Prefixed");
  EXPECT_EQ(Stage.StagePath, NormalizePathSeparators(dir.File("st_castle.bin")));
}

// The stored preview of a stage file that the editor wrote, decrypted by
// openssl (independently of our own reader).
std::vector<uint8_t> StoredJpegOf(const std::string& file) {
  // Returns an empty vector when decryption fails or when the JPEG fields reach beyond the image.
  std::vector<uint8_t> b;
  if (!OpensslDecrypt(file, b)) return {};
  const uint32_t jpegOffset = ReadBE32(b, 92), jpegSize = ReadBE32(b, 96);
  // The sum is taken in 64 bits, so large offset or size fields cannot wrap around and pass the
  // check.
  if (84 + uint64_t{jpegOffset} + jpegSize > b.size()) return {};
  return {b.begin() + 84 + jpegOffset, b.begin() + 84 + jpegOffset + jpegSize};
}

// A sound stage whose stored preview lies beyond the bounds of what the
// editor decodes opens with the picture of a new stage, and keeps its own:
// saved after a block was moved, and saved again, the file holds the very
// bytes of the stored picture, until another picture is picked.
TEST_F(StageFileTest, StoredPreviewOutOfBoundsLoadsWithTheDefaultPreviewAndIsKept) {
  ASSERT_TRUE(HaveOpenssl()) << "openssl is missing (scripts/setup installs it)";
  // The frame-size cases patch only the marker's size and keep the data of a 16 x 16 picture. The
  // last three cases exceed the scan count, the decoding work, or the coefficient range.
  const struct {
    const char* what;
    std::vector<uint8_t> jpeg;
  } cases[] = {
      {"8192 x 8192", WithFrameSize(SmallJpeg(16, 16), 8192, 8192)},
      {"65535 x 1", WithFrameSize(SmallJpeg(16, 16), 65535, 1)},
      {"641 x 480", WithFrameSize(SmallJpeg(16, 16), 641, 480)},
      {"progressive of too many scans", ProgressiveJpegBytes(160, 120, PICTURE_MAX_SCANS, false)},
      {"640 x 480 of more scans than the decoding work allows",
       ProgressiveJpegBytes(640, 480, 300, false)},
      {"arithmetic-coded", ConstantCoefficientJpeg(160, 120, 16385, true, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TImageSpec spec;
    spec.Name = u"Bounds";
    spec.Records = {{0x00, 0x24, 0x90, 0x00}};
    spec.Jpeg = c.jpeg;
    WriteStageFile(dir.File("st_bounds.bin"), BuildStageImage(spec));
    // A picture left from the previous stage, which the load must replace with the default.
    Stage.PreviewImage = PictureImage(160, 120, 99);  // the previous stage's
    link.Calls.clear();
    DebugLogCapture log;
    LoadStage(dir.File("st_bounds.bin"));
    ExpectLoaded();
    EXPECT_EQ(Stage.PreviewImage, DefaultPreviewImage);
    EXPECT_EQ(Stage.StageName, u"Bounds");
    ASSERT_EQ(Blocks(false).size(), 1u);
    EXPECT_TRUE(log.Contains("default preview")) << testing::PrintToString(log.Lines());
    // The preview shown is the default, but the bytes of the stored picture are kept for saving.
    EXPECT_TRUE(StoredPreviewKept());

    const std::shared_ptr<TBlock> block = Blocks(false)[0];
    // +19 is one column (+1) and one row (+18) in the 18-wide position grid.
    block->OPos = block->OPos + 19;  // one cell right and down
    // `Valid` set to 1 so that the saver writes the moved block.
    block->Valid = 1;                // as the next frame's draw pass finds it
    Stage.UnsavedChanges = 1;
    // Saved twice under one name and once under another, each file holds the original JPEG bytes
    // unchanged.
    for (const char* name : {"st_moved.bin", "st_moved.bin", "st_again.bin"}) {
      link.Calls.clear();
      ASSERT_EQ(SaveStage(dir.File(name)), 0);
      ASSERT_TRUE(link.Of("message").empty()) << link.Of("message")[0].Text;
      EXPECT_EQ(StoredJpegOf(dir.File(name)), c.jpeg) << name;
    }
    EXPECT_EQ(Stage.PreviewImage, DefaultPreviewImage);  // still shown in its place
    link.Calls.clear();
    LoadStage(dir.File("st_again.bin"));
    ExpectLoaded();
    EXPECT_TRUE(StoredPreviewKept());
    ASSERT_EQ(Blocks(false).size(), 1u);
    EXPECT_EQ(Blocks(false)[0]->OPos, block->OPos);

    // A picture picked for the preview replaces the stored one.
    const std::vector<uint8_t> picked = SmallJpeg(160, 120);
    ASSERT_EQ(ImportPreviewPicture("picked.jpg", picked.data(), picked.size()), 0);
    EXPECT_FALSE(StoredPreviewKept());
    ASSERT_EQ(SaveStage(dir.File("st_picked.bin")), 0);
    const std::vector<uint8_t> written = StoredJpegOf(dir.File("st_picked.bin"));
    EXPECT_FALSE(written.empty());
    EXPECT_NE(written, c.jpeg);
  }
  // A new stage keeps nothing of the last one's stored picture.
  LoadStage(dir.File("st_bounds.bin"));
  ASSERT_TRUE(StoredPreviewKept());
  // `NewStage` drops the kept picture, so the new stage does not carry the old stage's stored
  // bytes.
  NewStage();
  EXPECT_FALSE(StoredPreviewKept());
}

// Stored previews that other decoders show load as they are: CMYK (as
// Adobe's programs write it) becomes RGB, and a 640 x 480 progressive
// picture of a few hundred scans is within the decoding work.
TEST_F(StageFileTest, StoredCmykAndManyScanPreviewsLoad) {
  TLibjpegSpec cmyk;
  cmyk.Components = 4;
  std::vector<uint8_t> samples(160 * 120 * 4);
  for (size_t i = 0; i < samples.size(); i += 4) {
    // Inverted values: cyan ink only, at full strength.
    samples[i] = 0;
    samples[i + 1] = samples[i + 2] = samples[i + 3] = 255;
  }
  const struct {
    const char* what;
    std::vector<uint8_t> jpeg;
    int w, h;
  } cases[] = {
      {"CMYK", LibjpegEncode(samples, cmyk), 160, 120},
      {"640 x 480 of 300 scans", ProgressiveJpegBytes(640, 480, 299, false), 640, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TImageSpec spec;
    spec.Name = u"Colours";
    spec.Jpeg = c.jpeg;
    WriteStageFile(dir.File("st_colours.bin"), BuildStageImage(spec));
    Stage.PreviewImage.reset();
    link.Calls.clear();
    LoadStage(dir.File("st_colours.bin"));
    ExpectLoaded();
    EXPECT_EQ(Stage.StageName, u"Colours");
    ASSERT_TRUE(Stage.PreviewImage);
    ASSERT_NE(Stage.PreviewImage, DefaultPreviewImage);
    const TPicture& frame = Stage.PreviewImage->Frames[0];
    ASSERT_EQ(frame.Width, c.w);
    ASSERT_EQ(frame.Height, c.h);
    // The colour is checked only for the CMYK case. The grey progressive picture is checked only
    // for its size.
    if (c.w == 160) {
      const uint8_t* px = frame.Pixel(80, 60);
      EXPECT_LE(px[0], 3);
      EXPECT_GE(px[1], 252);
      EXPECT_GE(px[2], 252);
    }
  }
}

// Bytes this process has read from files so far (Linux).
bool BytesReadSoFar(uint64_t& bytes) {
  // Scans the name-value pairs of /proc/self/io for "rchar:", the count of bytes read so far.
  // Returns false when the file or the key is missing.
  std::ifstream io("/proc/self/io");
  std::string key;
  while (io >> key >> bytes)
    if (key == "rchar:") return true;
  return false;
}

// A sound stage followed by sparse junk: up to the longest stage file it
// loads; one cipher block longer, or a gigabyte longer, it fails the load
// from its size without a byte of it being read.
TEST_F(StageFileTest, FileLongerThanAnyStageIsRefusedUnread) {
  // Without /proc/self/io, the read count cannot be measured and the test is skipped.
  uint64_t before = 0, after = 0;
  if (!BytesReadSoFar(before)) GTEST_SKIP() << "no /proc/self/io";
  TImageSpec spec;
  spec.Name = u"Junk";
  spec.Records = {{0x00, 0x24, 0x90, 0x00}};
  const std::string path = dir.File("st_junk.bin");
  const struct {
    const char* what;
    int64_t size;
    bool loads;
  } cases[] = {
      {"one cipher block longer", STAGE_MAX_FILE_SIZE + 16, false},
      {"one byte longer", STAGE_MAX_FILE_SIZE + 1, false},
      {"a gigabyte longer", STAGE_MAX_FILE_SIZE + (int64_t{1} << 30), false},
      {"as long as the longest stage", STAGE_MAX_FILE_SIZE, true},  // last: it changes the path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteStageFile(path, BuildStageImage(spec));
    // Extends the file with zero bytes (or cuts it) to the exact size of the case, after the valid
    // encrypted stage.
    std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size));
    ResetEntities();
    link.Calls.clear();
    ASSERT_TRUE(BytesReadSoFar(before));
    LoadStage(path);
    ASSERT_TRUE(BytesReadSoFar(after));
    if (c.loads) {
      ExpectLoaded();
      EXPECT_EQ(Stage.StageName, u"Junk");
      // Reading the file once, plus at most 64 KiB of other reads, is allowed.
      EXPECT_LE(after - before, static_cast<uint64_t>(c.size) + (64u << 10));  // read once
    } else {
      ExpectLoadFailed(c.what);
      // A refused file is turned down from its size alone: less than 64 KiB is read in all, far
      // below even one stage file.
      EXPECT_LT(after - before, 64u << 10);
    }
  }
}

TEST_F(StageFileTest, OverTheStandardLimitSwitchesToBlockCountMode) {
  ASSERT_EQ(SaveStage(dir.File("st_limit.bin")), 0);
  // The link's limit result decides `BlockLimitMode`: 1 switches the mode on, and 0 switches it
  // off again on the next load.
  link.LimitResult = 1;
  LoadStage(dir.File("st_limit.bin"));
  EXPECT_EQ(link.BlockLimitMode, 1);
  link.LimitResult = 0;
  link.Calls.clear();
  LoadStage(dir.File("st_limit.bin"));
  EXPECT_EQ(link.BlockLimitMode, 0);
  // The limit is computed before the editor screen opens.
  ASSERT_GE(link.Calls.size(), 2u);
  // The limit call is the last call before the screen opens.
  EXPECT_EQ(link.Calls[link.Calls.size() - 2].What, "limit");
  EXPECT_EQ(link.Calls.back().What, "screen");
}

}  // namespace
