// Every embedded file the editor opens is registered under its exact name,
// and every picture has the size and the cells its loader expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "Inventory.h"
#include "assets/AllEmbeddedFiles.h"
#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Image.h"

namespace {

// Registers the embedded files once, before the suite's first test. Every test here therefore sees
// them registered, and RegisteringAgainAddsNothing makes the second registration.
class EmbeddedInventory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllEmbeddedFiles(); }
};

TEST_F(EmbeddedInventory, HoldsExactlyTheEditorsFiles) {
  const std::vector<std::string> all = AllEmbeddedNames();
  ASSERT_EQ(all.size(), 361u);
  // The set's size catches a name listed twice, which the vector's size alone would miss. The two
  // loops below then report each missing name and each unexpected name on its own.
  std::set<std::string> expected(all.begin(), all.end());
  ASSERT_EQ(expected.size(), all.size()) << "a name is listed twice";

  std::set<std::string> registered;
  for (const TEmbeddedFile& f : EmbeddedFiles()) registered.insert(std::string(f.Name));
  for (const std::string& n : expected) EXPECT_TRUE(registered.count(n)) << "missing: " << n;
  for (const std::string& n : registered) EXPECT_TRUE(expected.count(n)) << "unexpected: " << n;
}

// Expects 0 from a call made after the suite set-up has already registered everything.
TEST_F(EmbeddedInventory, RegisteringAgainAddsNothing) {
  EXPECT_EQ(RegisterAllEmbeddedFiles(), 0);
}

// An ASSERT failure returns from the test, so the first picture that fails to decode stops the
// loop, and SCOPED_TRACE names it. For a strip, asking for p.cells cells from cell 0 fails when
// the picture holds fewer; Misc_Switcher at 570 by 42 holds 570 / 114 = 5 cells.
TEST_F(EmbeddedInventory, PicturesHaveTheirSizesAndCells) {
  ASSERT_EQ(AllPictures().size(), 337u);
  for (const PictureSpec& p : AllPictures()) {
    SCOPED_TRACE(p.name);
    const std::string location = "IncBin::" + p.name;
    const ImageRef whole = LoadImage(location, IMAGE_NONE);
    ASSERT_NE(whole, nullptr) << "does not decode";
    EXPECT_EQ(whole->Width, p.width);
    EXPECT_EQ(whole->Height, p.height);
    if (p.cells == 0) continue;
    const ImageRef strip =
        LoadAnimImage(location, p.cellWidth, p.cellHeight, 0, p.cells, IMAGE_NONE);
    ASSERT_NE(strip, nullptr) << "holds fewer than " << p.cells << " cells";
    EXPECT_EQ(strip->FrameCount(), p.cells);
  }
}

TEST_F(EmbeddedInventory, SoundsAndFontsHaveTheirFormats) {
  for (const std::string& name : SoundNames()) {
    const TEmbeddedFile* f = FindEmbeddedFile(name);
    ASSERT_NE(f, nullptr) << name;
    // The length must exceed 4 before memcmp reads the first four bytes.
    ASSERT_GT(f->Length, 4u) << name;
    EXPECT_EQ(std::memcmp(f->Data, "OggS", 4), 0) << name << " is not an Ogg file";
  }
  for (const std::string& name : FontNames()) {
    const TEmbeddedFile* f = FindEmbeddedFile(name);
    ASSERT_NE(f, nullptr) << name;
    ASSERT_GT(f->Length, 4u) << name;
    const uint8_t trueType[4] = {0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(f->Data, trueType, 4), 0) << name << " is not a TrueType font";
  }
}

// The three prefix spellings differ only in letter case, and all of them open the file. The name
// after the prefix must match exactly: another case, forward slashes, a missing prefix or a write
// mode each return null.
TEST_F(EmbeddedInventory, OpensOnlyUnderTheExactNameBehindEitherPrefix) {
  const TEmbeddedFile* f = FindEmbeddedFile("Data\\MusicCat.dat");
  ASSERT_NE(f, nullptr);
  for (const char* prefix : {"IncBin::", "Incbin::", "INCBIN::"}) {
    auto s = OpenEmbeddedStream(std::string(prefix) + "Data\\MusicCat.dat");
    ASSERT_NE(s, nullptr) << prefix;
    // 20 is the length of MusicCat.dat, one byte per category start.
    EXPECT_EQ(s->Size(), 20);
    EXPECT_EQ(s->ReadAll(), std::vector<uint8_t>(f->Data, f->Data + 20));
    EXPECT_TRUE(s->Eof());
  }
  EXPECT_EQ(OpenEmbeddedStream("IncBin::data\\musiccat.dat"), nullptr);
  EXPECT_EQ(OpenEmbeddedStream("IncBin::Data/MusicCat.dat"), nullptr);
  EXPECT_EQ(OpenEmbeddedStream("Data\\MusicCat.dat"), nullptr);
  EXPECT_EQ(OpenEmbeddedStream("IncBin::Data\\MusicCat.dat", FileMode::Write), nullptr);
  EXPECT_EQ(OpenEmbeddedStream("IncBin::Data\\MusicCat.dat", FileMode::ReadWrite), nullptr);
}

}  // namespace
