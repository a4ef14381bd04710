// Checks every picture the art generator drew for this build (drawn once per
// build, into KELVANE_ART_DIR) against the inventory: present, decodable, of
// its exact size, cut into the cells its loader asks for, and that the pieces
// which the editor assembles join without a seam. The generator also runs
// here: once more into a temporary folder for the same bytes, and into a
// place it cannot write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Inventory.h"
#include "platform/core/Picture.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path PathOf(const fs::path& dir, const std::string& name) {
  std::string rel = name;
  for (char& c : rel)
    if (c == '\\') c = '/';
  return dir / rel;
}

int RunGenerator(const fs::path& dir) {
  const std::string cmd = std::string("\"") + KELVANE_ARTGEN + "\" \"" + dir.string() + "\"";
  return std::system(cmd.c_str());
}

class ArtGen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = KELVANE_ART_DIR;
    for (const TPictureSpec& spec : PictureInventory()) {
      const std::vector<uint8_t> bytes = ReadAll(PathOf(Dir, spec.Name));
      Files[spec.Name] = bytes;
      if (auto pic = DecodePng(bytes.data(), bytes.size())) Pictures[spec.Name] = *pic;
    }
  }
  static const TPicture& Pic(const std::string& name) { return Pictures.at(name); }
  // A path of this process's own in the temporary folder.
  static fs::path Scratch(const std::string& what) {
    return fs::temp_directory_path() /
           ("kelvane_artgen_" + std::to_string(::getpid()) + "_" + what);
  }

  static inline fs::path Dir;
  static inline std::map<std::string, std::vector<uint8_t>> Files;
  static inline std::map<std::string, TPicture> Pictures;
};

TEST(ArtInventory, ListsEveryPictureOnceWithCellsThatFit) {
  std::set<std::string> names;
  int blocks = 0;
  for (const TPictureSpec& spec : PictureInventory()) {
    EXPECT_TRUE(names.insert(spec.Name).second) << spec.Name;
    EXPECT_GT(spec.Width, 0) << spec.Name;
    EXPECT_GT(spec.Height, 0) << spec.Name;
    if (spec.Cells > 0) {
      // the loader cuts columns x rows cells and fails when fewer than asked
      const int cells = (spec.Width / spec.CellWidth) * (spec.Height / spec.CellHeight);
      EXPECT_EQ(cells, spec.Cells) << spec.Name;
      EXPECT_EQ(spec.Width % spec.CellWidth, 0) << spec.Name;
      EXPECT_EQ(spec.Height % spec.CellHeight, 0) << spec.Name;
    }
    if (std::string(spec.Name).rfind("GFX\\Editor\\BlockSet\\", 0) == 0) ++blocks;
  }
  EXPECT_EQ(names.size(), 337u);
  EXPECT_EQ(blocks, 177);
}

TEST(ArtInventory, SpotChecksOfTheLoadersLayouts) {
  struct Expect {
    const char* Name;
    int W, H, CellW, CellH, Cells;
  };
  const Expect cases[] = {
      {"GFX\\Editor\\Misc_Switcher.png", 570, 42, 114, 42, 5},
      {"GFX\\Main\\Button_New.png", 512, 94, 256, 94, 2},
      {"GFX\\Menu\\Window_CreateStage.png", 32, 32, 16, 16, 4},
      {"GFX\\Editor\\Misc_Sizes.png", 34, 48, 34, 16, 3},
      {"GFX\\Editor\\SpawnPoint_Menu.png", 64, 128, 64, 32, 4},
      {"GFX\\About\\Donate_USD.png", 96, 56, 96, 28, 2},
      {"GFX\\Menu\\Option_Back02.png", 342, 54, 114, 54, 3},
      {"GFX\\Cursor.png", 38, 38, 0, 0, 0},
      {"GFX\\Editor\\BlockSet\\FACTORY_FIX_07L.png", 64, 128, 0, 0, 0},
      {"GFX\\Editor\\BlockSet\\GIMMICK_03L.png", 160, 160, 0, 0, 0},
      {"GFX\\Editor\\BlockSet\\GIMMICK_07Anim.png", 150, 2, 0, 0, 0},
  };
  for (const Expect& e : cases) {
    const TPictureSpec* found = nullptr;
    for (const TPictureSpec& spec : PictureInventory()) {
      if (std::string(spec.Name) == e.Name) found = &spec;
    }
    ASSERT_NE(found, nullptr) << e.Name;
    EXPECT_EQ(found->Width, e.W) << e.Name;
    EXPECT_EQ(found->Height, e.H) << e.Name;
    EXPECT_EQ(found->CellWidth, e.CellW) << e.Name;
    EXPECT_EQ(found->CellHeight, e.CellH) << e.Name;
    EXPECT_EQ(found->Cells, e.Cells) << e.Name;
  }
}

TEST_F(ArtGen, WritesEveryPictureDecodableAtItsSize) {
  for (const TPictureSpec& spec : PictureInventory()) {
    ASSERT_TRUE(Pictures.count(spec.Name)) << "missing or not a PNG: " << spec.Name;
    const TPicture& pic = Pic(spec.Name);
    EXPECT_EQ(pic.Width, spec.Width) << spec.Name;
    EXPECT_EQ(pic.Height, spec.Height) << spec.Name;
    EXPECT_TRUE(pic.HasAlpha) << spec.Name;
  }
}

TEST_F(ArtGen, WritesNoOtherFiles) {
  std::set<std::string> expected;
  for (const TPictureSpec& spec : PictureInventory())
    expected.insert(PathOf(Dir, spec.Name).string());
  for (const auto& entry : fs::recursive_directory_iterator(Dir)) {
    if (entry.is_regular_file()) {
      EXPECT_TRUE(expected.count(entry.path().string())) << entry.path();
    }
  }
}

TEST_F(ArtGen, SameBytesOnEveryRun) {
  const fs::path again = Scratch("again");
  fs::remove_all(again);
  ASSERT_EQ(RunGenerator(again), 0);
  for (const TPictureSpec& spec : PictureInventory())
    EXPECT_TRUE(ReadAll(PathOf(again, spec.Name)) == Files.at(spec.Name)) << spec.Name;
  fs::remove_all(again);
}

TEST_F(ArtGen, FailsWhenItCannotWrite) {
  // a plain file where the output folder should be
  const fs::path blocker = Scratch("file");
  { std::ofstream(blocker) << "x"; }
  EXPECT_NE(RunGenerator(blocker / "out"), 0);
  fs::remove(blocker);
}

TEST_F(ArtGen, CursorTipIsItsHandle) {
  const TPicture& cursor = Pic("GFX\\Cursor.png");
  // the arrow's tip is drawn at (4, 4); nothing lies above or left of it
  EXPECT_GT(cursor.Pixel(4, 4)[3], 100);
  for (int i = 0; i < 38; ++i) {
    EXPECT_EQ(cursor.Pixel(i, 2)[3], 0) << i;
    EXPECT_EQ(cursor.Pixel(2, i)[3], 0) << i;
  }
}

bool SamePixel(const uint8_t* a, const uint8_t* b, int tolerance = 0) {
  for (int k = 0; k < 4; ++k)
    if (std::abs(a[k] - b[k]) > tolerance) return false;
  return true;
}

// A 1-pixel edge or middle piece is stretched next to a corner or cap
// piece; the line of the corner that touches it must be the same pixels.
TEST_F(ArtGen, EdgePiecesContinueTheirCorners) {
  struct Join {
    const char* Corner;
    int CornerX, CornerY;  // first pixel of the corner's touching line
    int StepX, StepY;      // direction along that line
    const char* Edge;
    int EdgeStepX, EdgeStepY;  // direction along the edge piece's 1-pixel line
    int Length;
    int Tolerance;
  };
  const Join joins[] = {
      // stage window: corner cell 0 (top left) and the top and left edges
      {"GFX\\Menu\\Window_CreateStage.png", 15, 0, 0, 1, "GFX\\Menu\\Window_CreateStage_Top.png", 0,
       1, 16, 0},
      {"GFX\\Menu\\Window_CreateStage.png", 0, 15, 1, 0, "GFX\\Menu\\Window_CreateStage_Left.png",
       1, 0, 16, 0},
      {"GFX\\Menu\\Window_CreateStage.png", 31, 16, -1, 0,
       "GFX\\Menu\\Window_CreateStage_Right.png", -1, 0, 16, 0},
      {"GFX\\Menu\\Window_CreateStage.png", 16, 31, 0, -1,
       "GFX\\Menu\\Window_CreateStage_Bottom.png", 0, -1, 16, 0},
      // white box
      {"GFX\\Menu\\Border10.png", 19, 0, 0, 1, "GFX\\Menu\\Border10_Top.png", 0, 1, 20, 0},
      {"GFX\\Menu\\Border10.png", 0, 19, 1, 0, "GFX\\Menu\\Border10_Left.png", 1, 0, 20, 0},
      // message box: left edge under the top-left corner
      {"GFX\\Main\\MessageBox.png", 0, 7, 1, 0, "GFX\\Main\\MessageBox01.png", 1, 0, 8, 0},
      {"GFX\\Main\\MessageBox.png", 8, 7, 1, 0, "GFX\\Main\\MessageBox02.png", 1, 0, 8, 0},
      // button caps and their middles
      {"GFX\\Main\\MessageBox_Button01.png", 15, 0, 0, 1, "GFX\\Main\\MessageBox_Button01Mid.png",
       0, 1, 32, 0},
      {"GFX\\Main\\MessageBox_Button02.png", 19, 0, 0, 1, "GFX\\Main\\MessageBox_Button02Mid.png",
       0, 1, 40, 0},
      {"GFX\\Menu\\Button_Create.png", 15, 0, 0, 1, "GFX\\Menu\\Button_Create_Mid.png", 0, 1, 50,
       0},
      {"GFX\\Menu\\Button_Opt_Apply.png", 15, 0, 0, 1, "GFX\\Menu\\Button_Opt_Apply_Mid.png", 0, 1,
       46, 0},
      {"GFX\\Menu\\Border03_Bevel.png", 11, 0, 0, 1, "GFX\\Menu\\Border03_BevelM.png", 0, 1, 22, 0},
      // options frame: the band's left end over the side, the lower corner
      {"GFX\\Menu\\Window_Options_Top01.png", 0, 75, 1, 0, "GFX\\Menu\\Window_Options_Side.png", 1,
       0, 6, 0},
      {"GFX\\Menu\\Window_Options_Top05.png", 11, 75, -1, 0, "GFX\\Menu\\Window_Options_Side.png",
       1, 0, 6, 0},
      {"GFX\\Menu\\Window_Options_Edge.png", 0, 13, 1, 0, "GFX\\Menu\\Window_Options_Side.png", 1,
       0, 6, 0},
      {"GFX\\Menu\\Window_Options_Top01.png", 25, 0, 0, 1, "GFX\\Menu\\Window_Options_Top02.png", 0,
       1, 76, 0},
      {"GFX\\Menu\\Window_Options_Top03.png", 49, 0, 0, 1, "GFX\\Menu\\Window_Options_Top04.png", 0,
       1, 76, 0},
      // shadows: the corner spot's bottom row against the strip
      {"GFX\\Menu\\Window_Shadow01.png", 0, 15, 1, 0, "GFX\\Menu\\Window_Shadow01_Mid.png", 0, 1,
       16, 12},
      {"GFX\\Menu\\Window_Shadow02_Edge.png", 0, 31, 1, 0, "GFX\\Menu\\Window_Shadow02_Mid.png", 0,
       1, 16, 0},
      // editor frame
      {"GFX\\Editor\\Menu_Editor_TopLeft.png", 15, 0, 0, 1, "GFX\\Editor\\Menu_Editor_Top.png", 0,
       1, 12, 0},
      {"GFX\\Editor\\Menu_Editor_TopLeft.png", 0, 15, 1, 0, "GFX\\Editor\\Menu_Editor_Left.png", 1,
       0, 14, 0},
      {"GFX\\Editor\\Menu_Editor_TopRight.png", 2, 15, 1, 0, "GFX\\Editor\\Menu_Editor_Right.png",
       1, 0, 30, 0},
      {"GFX\\Editor\\Menu_Editor_BottomLeft.png", 0, 0, 1, 0, "GFX\\Editor\\Menu_Editor_Left.png",
       1, 0, 14, 0},
      {"GFX\\Editor\\Menu_Editor_BottomLeft.png", 15, 4, 0, 1,
       "GFX\\Editor\\Menu_Editor_Bottom.png", 0, 1, 12, 0},
      {"GFX\\Editor\\Menu_Editor_BottomRight.png", 0, 2, 0, 1,
       "GFX\\Editor\\Menu_Editor_Bottom.png", 0, 1, 12, 0},
      {"GFX\\Editor\\Menu_Editor_BottomRight.png", 124, 0, 1, 0,
       "GFX\\Editor\\Menu_Editor_Right.png", 1, 0, 30, 0},
      // scrollbar caps
      {"GFX\\Editor\\Scrollbar.png", 0, 5, 1, 0, "GFX\\Editor\\Scrollbar_Mid.png", 1, 0, 12, 0},
      {"GFX\\Editor\\Scrollbar.png", 0, 6, 1, 0, "GFX\\Editor\\Scrollbar_Mid.png", 1, 0, 12, 0},
  };
  for (const Join& j : joins) {
    const TPicture& corner = Pic(j.Corner);
    const TPicture& edge = Pic(j.Edge);
    const int ex0 = j.EdgeStepX < 0 ? edge.Width - 1 : 0,
              ey0 = j.EdgeStepY < 0 ? edge.Height - 1 : 0;
    for (int i = 0; i < j.Length; ++i) {
      const uint8_t* a = corner.Pixel(j.CornerX + i * j.StepX, j.CornerY + i * j.StepY);
      const uint8_t* b = edge.Pixel(ex0 + i * j.EdgeStepX, ey0 + i * j.EdgeStepY);
      EXPECT_TRUE(SamePixel(a, b, j.Tolerance)) << j.Corner << " / " << j.Edge << " at " << i;
    }
  }
}

// Boxes that the editor fills with a colour around tinted corner pieces: the
// corners must be fully opaque white where they touch the filled rectangles.
TEST_F(ArtGen, TintedCornersMeetTheirFills) {
  struct Corner {
    const char* Name;
    int Cell;
  };
  for (const Corner& c :
       {Corner{"GFX\\Menu\\Border01.png", 8}, Corner{"GFX\\Menu\\Border02.png", 10}}) {
    const TPicture& pic = Pic(c.Name);
    for (int i = 0; i < c.Cell; ++i) {
      const uint8_t white[4] = {255, 255, 255, 255};
      // top-left cell: its right column and bottom row touch the fills
      EXPECT_TRUE(SamePixel(pic.Pixel(c.Cell - 1, i), white)) << c.Name << " " << i;
      EXPECT_TRUE(SamePixel(pic.Pixel(i, c.Cell - 1), white)) << c.Name << " " << i;
    }
  }
  // the stage window's corner is white inside, where the centre is filled white
  const TPicture& window = Pic("GFX\\Menu\\Window_CreateStage.png");
  const uint8_t white[4] = {255, 255, 255, 255};
  EXPECT_TRUE(SamePixel(window.Pixel(15, 15), white));
  // the message box's corners end in its fill colour (238, 238, 238)
  const TPicture& box = Pic("GFX\\Main\\MessageBox.png");
  const uint8_t grey[4] = {238, 238, 238, 255};
  EXPECT_TRUE(SamePixel(box.Pixel(7, 7), grey));
}

}  // namespace
