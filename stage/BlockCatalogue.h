// The block catalogue of the game's stage builder: one row per block, per
// block set (and, for the theme blocks, per stage theme). A row holds all
// there is to know about its block: its identifier; its sizes in cells for
// the size classes S, M and L, its smallest size, its extension value and its
// memory cost; how it lies around its anchor cell; its pictures; what kind
// of gimmick it is; and its place on the editor's block shelf. A block's row
// number in its table is its BlockRID (TBlock::DetermineID, from CatalogueRow).
//
// The stage model (Entities.h, BlockGraphics.h, the stage writer), the editor
// (its picture loader, the stage view, the shelf) and the art tool read these
// rows; a block type is added here, with its pictures drawn by the art tool.
//
// Sizes are packed in one byte as width x 8 + height (UnpackWidth and
// UnpackHeight take them apart). The tables are constant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

enum : uint8_t {
  BLOCKSET_BASIC = 0,
  BLOCKSET_FIX = 2,  // the theme blocks
  BLOCKSET_GIMMICK = 3,
  BLOCKSET_SPAWN = 10,
};

enum : uint8_t {
  THEME_NATURE = 0,
  THEME_FACTORY = 1,
  THEME_REMAINS = 2,
};

constexpr uint8_t UnpackWidth(uint8_t packed) {
  return packed / 8;
}
constexpr uint8_t UnpackHeight(uint8_t packed) {
  return packed % 8;
}

// The theme blocks have no extension values of their own: every one is
// written with this value.
constexpr uint8_t FIX_EXTENSION = 2;

// Where a block's image lands and which cells it claims around its anchor
// cell, for one size class (the TBlock fields each member sets in brackets).
struct TBlockGeometry {
  int16_t PosX, PosY;                // GFXPosX, GFXPosY
  uint8_t Left, Top, Bottom, Right;  // RedLeft, RedTop, RedBottom, RedRight
  int16_t MidX, MidY;                // GFXMidX, GFXMidY
};
// A block's geometry for the size classes S, M and L.
using TBlockGeometries = std::array<TBlockGeometry, 3>;

struct TPictureSize {
  uint16_t Width = 0, Height = 0;
};
// The sizes in pixels of the pictures S, M and L of a series.
using TSeriesSizes = std::array<TPictureSize, 3>;

// A series of block pictures, embedded under GFX\Editor\BlockSet\: the
// pictures S, M and L, named after the series with the letter appended
// ("GIMMICK_01S.png"), or a single picture named after the series
// ("GIMMICK_09.png"). The BASIC and FIX series are named without their theme,
// which goes before the name (BlockPictureName).
struct TBlockSeries {
  const char* Name = nullptr;  // null: no such series
  TSeriesSizes Pictures = {};  // one picture: Pictures[0]
  bool Centred = false;        // drawn centred on its draw point, else from its top-left corner
  bool Single = false;         // one picture for every size class
};

// What the stage model and the editor do with a gimmick beyond drawing its
// image (TBlock::Update, TBlock::FlipObject, the stage view, the resizing).
enum class TGimmickKind : uint8_t {
  None,
  SwingsVertically,    // a platform swung up and down by MPRadius with the swing clock
  SwingsHorizontally,  // a platform swung left and right by MPRadius with the swing clock
  Spins,               // turned by the spin clock, its four platforms (Part) around it
  MirroredImage,       // flipped, it shows mirrored pictures of its own
  Conveyor,            // its belt marks (Part) run with the conveyor cycle
  OneSize,             // one size only: never resized, its size class never derived
};

// X of a shelf entry that sits 16 pixels left of the column (16-bit
// arithmetic: 65520 counts as -16).
constexpr uint16_t SHELF_LEFT_OF_COLUMN = 65520;

// A block's entry on the editor's block shelf (TSwitch::DetermineGFX).
struct TShelfPlace {
  uint8_t Order = 0;    // place among the entries of its set (and theme)
  uint16_t X = 0;       // offset in the column: 0, 42 (right half of a shared row), or left of it
  uint8_t NewLine = 1;  // 0: the left entry of a shared row
  uint8_t OFlags = 0;   // 1: centred in the column; 10: a row 32 pixels high
  // The picture's offset in the entry.
  int32_t PosX = 0;
  int32_t PosY = 0;
  // The hover box: how many cells it reaches right of and below the first.
  uint8_t RedRight = 0;
  uint8_t RedBottom = 0;
  uint8_t OSize = 0;          // the size class shown
  TPictureSize Squeeze = {};  // the picture is squeezed to this size; 0 x 0: its own size
  TBlockSeries Picture = {};  // a picture of its own, shown instead of the block's
};

// One block of the catalogue.
struct TBlockRow {
  uint8_t BlockID = 0;  // identifier within the set

  // By size class S, M and L (Costs and Sizes), as the stage writer and the
  // placement limit read them: the packed size in cells, the packed smallest
  // size, the extension value and the memory cost.
  std::array<uint8_t, 3> Sizes = {};
  uint8_t Smallest = 0;
  uint8_t Extension = 0;
  std::array<uint16_t, 3> Costs = {};
  // The size class follows the height in cells rather than the width
  // (TBlock::DetermineSize).
  bool SizeByHeight = false;

  // Layout (TBlock::DetermineGFX): the geometry by size class, whether a
  // flipped block is drawn mirrored, and the swing amplitude in pixels.
  TBlockGeometries Geometry = {};
  uint8_t Flippable = 1;
  std::array<uint8_t, 3> MPRadius = {};

  // Pictures: the block's series; a MirroredImage gimmick's mirrored series;
  // the moving part a Spins or Conveyor gimmick draws beside its image.
  TBlockSeries Images = {};
  TBlockSeries MirroredImages = {};
  TBlockSeries Part = {};

  TGimmickKind Gimmick = TGimmickKind::None;
  TShelfPlace Shelf = {};
};

// ------------------------------------------------------------ shared layouts

// The BASIC shapes.
inline constexpr TBlockGeometries BasicFlatLayout = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {-32, 0, 1, 0, 0, 0, -16, 0},
    {-32, 0, 1, 0, 0, 1, 0, 0},
}};
inline constexpr TBlockGeometries BasicToppedLayout = {{
    {0, 0, 0, 1, 0, 0, 0, -16},
    {-32, 0, 1, 1, 0, 0, -16, -16},
    {-32, 0, 1, 1, 0, 1, 0, -16},
}};
inline constexpr TBlockGeometries BasicSquareLayout = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {-32, -32, 1, 1, 0, 0, -16, -16},
    {-32, -32, 1, 1, 1, 1, 0, 0},
}};
inline constexpr TBlockGeometries BasicToppedSquareLayout = {{
    {0, 0, 0, 1, 0, 0, 0, -16},
    {-32, 0, 1, 1, 1, 0, -16, -32},
    {-32, -32, 1, 2, 1, 1, 0, -16},
}};
inline constexpr TBlockGeometries BasicWideLayout = {{
    {-32, 0, 1, 1, 0, 0, -16, -16},
    {-32, 0, 1, 1, 0, 1, -16, -16},
    {-64, 0, 2, 1, 0, 1, -16, -16},
}};

// The four layouts the theme blocks share (patterns 1 to 4, FixLayoutGeometry
// in BlockGraphics.h).
inline constexpr std::array<TBlockGeometries, 4> FixPatternLayouts = {{
    {{
        // 1: square, growing from 2x2
        {-32, 0, 2, 1, 1, 1, -16, 0},
        {-32, -32, 2, 2, 1, 2, 0, -16},
        {-64, -32, 3, 2, 2, 2, -16, 0},
    }},
    {{
        // 2: wide (2x1, 3x1, 4x2)
        {-32, 0, 2, 1, 0, 1, -16, -16},
        {-32, 0, 2, 1, 0, 2, 0, -16},
        {-64, 0, 3, 1, 1, 2, -16, 0},
    }},
    {{
        // 3: tall (1x2, 2x3, 3x4)
        {0, 0, 1, 1, 1, 1, 0, 0},
        {-32, -32, 2, 2, 1, 1, -16, -16},
        {-32, -32, 2, 2, 2, 2, 0, 0},
    }},
    {{
        // 4: square, growing from 1x1
        {0, 0, 1, 1, 0, 1, 0, -16},
        {-32, 0, 2, 1, 1, 1, -16, 0},
        {-32, -32, 2, 2, 1, 2, 0, -16},
    }},
}};
inline constexpr const TBlockGeometries& FixSquareLayout = FixPatternLayouts[0];
inline constexpr const TBlockGeometries& FixWideLayout = FixPatternLayouts[1];
inline constexpr const TBlockGeometries& FixTallLayout = FixPatternLayouts[2];
inline constexpr const TBlockGeometries& FixSmallSquareLayout = FixPatternLayouts[3];

// Picture sizes several series share.
inline constexpr TSeriesSizes FlatPictures = {{{32, 32}, {64, 32}, {96, 32}}};
inline constexpr TSeriesSizes SquarePictures = {{{32, 32}, {64, 64}, {96, 96}}};
inline constexpr TSeriesSizes WidePictures = {{{64, 32}, {96, 32}, {128, 64}}};
inline constexpr TSeriesSizes BigPictures = {{{64, 64}, {96, 96}, {128, 128}}};
inline constexpr TSeriesSizes TallPictures = {{{32, 64}, {64, 96}, {96, 128}}};

// ------------------------------------------------------------------- tables

// BASIC, the same in every theme: BASIC_01 ... BASIC_08 of the stage's theme.
inline constexpr TBlockRow BasicRows[] = {
    {.BlockID = 1,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 0,
     .Costs = {100, 134, 168},
     .Geometry = BasicFlatLayout,
     .Images = {.Name = "BASIC_01", .Pictures = {{{32, 4}, {64, 4}, {96, 4}}}},
     .Shelf = {.Order = 0, .NewLine = 0, .PosY = 4}},
    {.BlockID = 2,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 5,
     .Costs = {134, 202, 270},
     .Geometry = BasicToppedLayout,
     .Images = {.Name = "BASIC_02", .Pictures = {{{32, 36}, {64, 36}, {96, 36}}}},
     .Shelf = {.Order = 1, .X = 42, .Squeeze = {32, 32}}},
    {.BlockID = 3,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 0,
     .Costs = {100, 134, 168},
     .Geometry = BasicFlatLayout,
     .Images = {.Name = "BASIC_03", .Pictures = FlatPictures},
     .Shelf = {.Order = 2, .NewLine = 0}},
    {.BlockID = 4,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 0,
     .Costs = {100, 134, 168},
     .Geometry = BasicFlatLayout,
     .Images = {.Name = "BASIC_04", .Pictures = FlatPictures},
     .Shelf = {.Order = 7, .OFlags = 1}},
    {.BlockID = 5,
     .Sizes = {9, 18, 27},
     .Smallest = 9,
     .Extension = 0,
     .Costs = {100, 202, 372},
     .Geometry = BasicSquareLayout,
     .Images = {.Name = "BASIC_05", .Pictures = SquarePictures},
     .Shelf = {.Order = 3, .X = 42}},
    {.BlockID = 6,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 5,
     .Costs = {134, 202, 270},
     .Geometry = BasicToppedLayout,
     .Images = {.Name = "BASIC_06", .Pictures = FlatPictures},
     .Shelf = {.Order = 4, .NewLine = 0}},
    {.BlockID = 7,
     .Sizes = {9, 18, 27},
     .Smallest = 9,
     .Extension = 5,
     .Costs = {134, 270, 474},
     .Geometry = BasicToppedSquareLayout,
     .Images = {.Name = "BASIC_07", .Pictures = SquarePictures},
     .Shelf = {.Order = 5, .X = 42}},
    {.BlockID = 9,
     .Sizes = {17, 25, 33},
     .Smallest = 17,
     .Extension = 5,
     .Costs = {202, 270, 338},
     .Geometry = BasicWideLayout,
     .Images = {.Name = "BASIC_08", .Pictures = {{{64, 32}, {96, 32}, {128, 32}}}},
     .Shelf = {.Order = 6, .OFlags = 1, .RedRight = 1}},
};

// FIX in theme NATURE: NATURE_FIX_01 ... NATURE_FIX_08.
inline constexpr TBlockRow FixNatureRows[] = {
    {.BlockID = 2,
     .Sizes = {17, 25, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 406, 678},
     .Geometry = FixWideLayout,
     .Images = {.Name = "FIX_01", .Pictures = WidePictures},
     .Shelf = {.Order = 0, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 3,
     .Sizes = {9, 18, 27},
     .Smallest = 9,
     .Extension = FIX_EXTENSION,
     .Costs = {270, 474, 746},
     .Geometry = FixSmallSquareLayout,
     .Images = {.Name = "FIX_02", .Pictures = SquarePictures},
     .Shelf = {.Order = 1, .OFlags = 1, .RedRight = 1, .RedBottom = 1, .OSize = 1}},
    {.BlockID = 4,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_03", .Pictures = BigPictures},
     .Shelf = {.Order = 2, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 8,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_04", .Pictures = BigPictures},
     .Shelf = {.Order = 3, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 10,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_05", .Pictures = BigPictures},
     .Shelf = {.Order = 4, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 11,
     .Sizes = {17, 26, 35},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 576, 882},
     .Geometry = {{
         {-32, 0, 2, 1, 0, 1, -16, -16},
         {-32, 0, 2, 1, 1, 2, 0, 0},
         {-64, -32, 3, 2, 1, 2, -16, -16},
     }},
     .Images = {.Name = "FIX_06", .Pictures = {{{64, 32}, {96, 64}, {128, 96}}}},
     .Shelf = {.Order = 5, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 12,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_07", .Pictures = BigPictures},
     .Shelf = {.Order = 6, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 13,
     .Sizes = {10, 19, 28},
     .Smallest = 10,
     .Extension = FIX_EXTENSION,
     .Costs = {372, 610, 916},
     .Geometry = FixTallLayout,
     .Images = {.Name = "FIX_08", .Pictures = TallPictures},
     .Shelf = {.Order = 7,
               .X = SHELF_LEFT_OF_COLUMN,
               .OFlags = 1,
               .PosX = 16,
               .RedRight = 1,
               .RedBottom = 1}},
};

// FIX in theme FACTORY: FACTORY_FIX_01 ... FACTORY_FIX_08. Row 6 grows in
// height only from M to L, so its size class follows its height.
inline constexpr TBlockRow FixFactoryRows[] = {
    {.BlockID = 2,
     .Sizes = {17, 25, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 406, 678},
     .Geometry = FixWideLayout,
     .Images = {.Name = "FIX_01", .Pictures = WidePictures},
     .Shelf = {.Order = 0, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 3,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_02", .Pictures = BigPictures},
     .Shelf = {.Order = 1, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 4,
     .Sizes = {17, 25, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 406, 678},
     .Geometry = FixWideLayout,
     .Images = {.Name = "FIX_03", .Pictures = WidePictures},
     .Shelf = {.Order = 2, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 6,
     .Sizes = {9, 18, 27},
     .Smallest = 9,
     .Extension = FIX_EXTENSION,
     .Costs = {270, 474, 746},
     .Geometry = FixSmallSquareLayout,
     .Images = {.Name = "FIX_04", .Pictures = SquarePictures},
     .Shelf = {.Order = 3, .X = SHELF_LEFT_OF_COLUMN, .OFlags = 1, .PosX = 16, .RedRight = 1}},
    {.BlockID = 8,
     .Sizes = {17, 25, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 406, 678},
     .Geometry = FixWideLayout,
     .Images = {.Name = "FIX_05", .Pictures = WidePictures},
     .Shelf = {.Order = 4, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 9,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_06", .Pictures = BigPictures},
     .Shelf = {.Order = 5, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 12,
     .Sizes = {10, 19, 20},
     .Smallest = 10,
     .Extension = FIX_EXTENSION,
     .Costs = {372, 610, 746},
     .SizeByHeight = true,
     .Geometry = {{
         {0, 0, 1, 1, 1, 1, 0, 0},
         {-32, -32, 2, 2, 1, 1, -16, -16},
         {-32, -32, 2, 2, 2, 1, -16, 0},
     }},
     .Images = {.Name = "FIX_07", .Pictures = {{{32, 64}, {64, 96}, {64, 128}}}},
     .Shelf = {.Order = 6,
               .X = SHELF_LEFT_OF_COLUMN,
               .OFlags = 1,
               .PosX = 16,
               .RedRight = 1,
               .RedBottom = 1}},
    {.BlockID = 13,
     .Sizes = {17, 26, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 576, 678},
     .Geometry = {{
         {-32, 0, 2, 1, 0, 1, -16, -16},
         {-32, 0, 2, 1, 1, 2, 0, 0},
         {-64, 0, 3, 1, 1, 2, -16, 0},
     }},
     .Images = {.Name = "FIX_08", .Pictures = {{{64, 32}, {96, 64}, {128, 64}}}},
     .Shelf = {.Order = 7, .OFlags = 1, .RedRight = 1}},
};

// FIX in theme REMAINS: REMAINS_FIX_01 ... REMAINS_FIX_08.
inline constexpr TBlockRow FixRemainsRows[] = {
    {.BlockID = 2,
     .Sizes = {10, 19, 28},
     .Smallest = 10,
     .Extension = FIX_EXTENSION,
     .Costs = {372, 610, 916},
     .Geometry = FixTallLayout,
     .Images = {.Name = "FIX_01", .Pictures = TallPictures},
     .Shelf = {.Order = 0,
               .X = SHELF_LEFT_OF_COLUMN,
               .OFlags = 1,
               .PosX = 16,
               .RedRight = 1,
               .RedBottom = 1}},
    {.BlockID = 4,
     .Sizes = {17, 25, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 406, 678},
     .Geometry = FixWideLayout,
     .Images = {.Name = "FIX_02", .Pictures = WidePictures},
     .Shelf = {.Order = 1, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 5,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_03", .Pictures = BigPictures},
     .Shelf = {.Order = 2, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 6,
     .Sizes = {17, 25, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 406, 678},
     .Geometry = FixWideLayout,
     .Images = {.Name = "FIX_04", .Pictures = WidePictures},
     .Shelf = {.Order = 3, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 8,
     .Sizes = {17, 25, 34},
     .Smallest = 17,
     .Extension = FIX_EXTENSION,
     .Costs = {338, 406, 678},
     .Geometry = FixWideLayout,
     .Images = {.Name = "FIX_05", .Pictures = WidePictures},
     .Shelf = {.Order = 4, .OFlags = 1, .RedRight = 1}},
    {.BlockID = 9,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_06", .Pictures = BigPictures},
     .Shelf = {.Order = 5, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 11,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_07", .Pictures = BigPictures},
     .Shelf = {.Order = 6, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
    {.BlockID = 12,
     .Sizes = {18, 27, 36},
     .Smallest = 18,
     .Extension = FIX_EXTENSION,
     .Costs = {474, 746, 1086},
     .Geometry = FixSquareLayout,
     .Images = {.Name = "FIX_08", .Pictures = BigPictures},
     .Shelf = {.Order = 7, .OFlags = 1, .RedRight = 1, .RedBottom = 1}},
};

// GIMMICK, the same in every theme. The two platforms show a picture of their
// own on the shelf; identifier 25 has one size only.
inline constexpr TBlockRow GimmickRows[] = {
    {.BlockID = 17,
     .Sizes = {11, 20, 29},
     .Smallest = 11,
     .Extension = 3,
     .Costs = {236, 474, 780},
     .Geometry = {{
         {0, 16, 0, 2, 2, 0, 0, 0},
         {-32, 0, 1, 3, 2, 0, -16, -16},
         {-32, 16, 1, 3, 3, 1, 0, 0},
     }},
     .Flippable = 0,
     .MPRadius = {48, 64, 80},
     .Images = {.Name = "GIMMICK_01", .Pictures = {{{32, 6}, {64, 6}, {96, 6}}}},
     .Gimmick = TGimmickKind::SwingsVertically,
     .Shelf = {.Order = 0,
               .NewLine = 0,
               .Picture = {.Name = "GIMMICK_01", .Pictures = {{{32, 32}}}, .Single = true}}},
    {.BlockID = 18,
     .Sizes = {25, 33, 41},
     .Smallest = 25,
     .Extension = 0,
     .Costs = {168, 202, 236},
     .Geometry = {{
         {16, 3, 1, 0, 0, 1, 0, 0},
         {0, 3, 2, 0, 0, 1, -16, 0},
         {16, 3, 2, 0, 0, 2, 0, 0},
     }},
     .Flippable = 0,
     .MPRadius = {32, 40, 48},
     .Images = {.Name = "GIMMICK_02", .Pictures = {{{32, 6}, {48, 6}, {64, 6}}}, .Centred = true},
     .Gimmick = TGimmickKind::SwingsHorizontally,
     .Shelf = {.Order = 1,
               .X = 42,
               .Picture = {.Name = "GIMMICK_02", .Pictures = {{{32, 32}}}, .Single = true}}},
    {.BlockID = 19,
     .Sizes = {36, 45, 54},
     .Smallest = 36,
     .Extension = 5,
     .Costs = {746, 1086, 1494},
     .Geometry = {{
         {0, 16, 2, 2, 2, 1, -16, 0},
         {16, 0, 2, 3, 2, 2, 0, -16},
         {0, 10, 3, 3, 3, 2, -16, 0},
     }},
     .Flippable = 0,
     .Images = {.Name = "GIMMICK_03",
                .Pictures = {{{108, 108}, {128, 128}, {160, 160}}},
                .Centred = true},
     .Part = {.Name = "GIMMICK_03P", .Pictures = {{{66, 8}}}, .Centred = true, .Single = true},
     .Gimmick = TGimmickKind::Spins,
     .Shelf = {.Order = 2,
               .OFlags = 1,
               .PosX = 54,
               .PosY = 54,
               .RedRight = 1,
               .RedBottom = 1,
               .Squeeze = {64, 64}}},
    {.BlockID = 20,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 5,
     .Costs = {134, 202, 270},
     .Geometry = {{
         {0, 0, 0, 1, 0, 0, 0, 0},
         {-32, 0, 1, 1, 0, 0, -16, 0},
         {-32, 0, 1, 1, 0, 1, 0, 0},
     }},
     .Flippable = 0,
     .Images = {.Name = "GIMMICK_04", .Pictures = FlatPictures},
     .MirroredImages = {.Name = "GIMMICK_04G", .Pictures = FlatPictures},
     .Gimmick = TGimmickKind::MirroredImage,
     .Shelf = {.Order = 3, .NewLine = 0}},
    {.BlockID = 21,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 0,
     .Costs = {100, 134, 168},
     .Geometry = BasicFlatLayout,
     .Images = {.Name = "GIMMICK_05", .Pictures = FlatPictures},
     .Shelf = {.Order = 4, .X = 42}},
    {.BlockID = 22,
     .Sizes = {9, 18, 27},
     .Smallest = 9,
     .Extension = 3,
     .Costs = {168, 338, 576},
     .Geometry = {{
         {0, 0, 0, 1, 1, 0, 0, 0},
         {-32, -32, 1, 2, 1, 0, -16, -16},
         {-32, -32, 1, 2, 2, 1, 0, 0},
     }},
     .Images = {.Name = "GIMMICK_06", .Pictures = SquarePictures},
     .Shelf = {.Order = 5, .NewLine = 0}},
    {.BlockID = 23,
     .Sizes = {17, 25, 33},
     .Smallest = 17,
     .Extension = 5,
     .Costs = {270, 338, 372},
     .Geometry = {{
         {-32, 0, 1, 0, 0, 0, -16, 0},
         {-32, 0, 1, 0, 0, 1, -16, 0},
         {-64, 0, 2, 0, 0, 1, -16, 0},
     }},
     .Flippable = 0,
     .Images = {.Name = "GIMMICK_07", .Pictures = {{{64, 32}, {96, 32}, {128, 32}}}},
     .Part = {.Name = "GIMMICK_07Anim", .Pictures = {{{150, 2}}}, .Single = true},
     .Gimmick = TGimmickKind::Conveyor,
     .Shelf = {.Order = 7, .OFlags = 1, .PosY = -6, .RedRight = 1}},
    {.BlockID = 24,
     .Sizes = {9, 17, 25},
     .Smallest = 9,
     .Extension = 5,
     .Costs = {134, 202, 270},
     .Geometry = {{
         {0, -32, 0, 1, 0, 0, 0, 0},
         {-32, -32, 1, 1, 0, 0, -16, 0},
         {-32, -32, 1, 1, 0, 1, 0, 0},
     }},
     .Images = {.Name = "GIMMICK_08", .Pictures = {{{32, 64}, {64, 64}, {96, 64}}}},
     .Shelf = {.Order = 6, .X = 42, .OFlags = 10, .PosY = -22, .Squeeze = {32, 54}}},
    {.BlockID = 25,
     .Sizes = {9, 9, 9},
     .Smallest = 9,
     .Extension = 0,
     .Costs = {100, 100, 100},
     .Images = {.Name = "GIMMICK_09", .Pictures = {{{32, 32}}}, .Single = true},
     .Gimmick = TGimmickKind::OneSize,
     .Shelf = {.Order = 8, .OFlags = 1}},
};

constexpr int BASIC_ROWS = static_cast<int>(std::size(BasicRows));
constexpr int FIX_ROWS = static_cast<int>(std::size(FixNatureRows));
constexpr int GIMMICK_ROWS = static_cast<int>(std::size(GimmickRows));
static_assert(std::size(FixFactoryRows) == FIX_ROWS && std::size(FixRemainsRows) == FIX_ROWS,
              "every theme has as many theme blocks: they share the image slots");

// The placeholder for every set and identifier the current theme lacks.
inline constexpr TBlockSeries PlaceholderSeries = {
    .Name = "Unknown", .Pictures = {{{32, 32}}}, .Single = true};

// ------------------------------------------------------------------ lookups

// The rows of one block set in one theme; Row[BlockRID] is a block's row.
struct TCatalogueTable {
  uint8_t Rows;
  const TBlockRow* Row;

  const TBlockRow* begin() const { return Row; }
  const TBlockRow* end() const { return Row + Rows; }
  // The row that lists an identifier, or -1.
  int Find(uint8_t id) const {
    for (int r = 0; r < Rows; ++r)
      if (Row[r].BlockID == id) return r;
    return -1;
  }
};

// The table of a set in a theme: set 0 BASIC and set 3 GIMMICK in every
// theme; set 2 the FIX table of theme 0 NATURE, 1 FACTORY or 2 REMAINS. Null
// for every other set, and for set 2 with a theme above 2 (the placement limit
// counts such blocks as free; the stage writer limits the theme to 2 first).
const TCatalogueTable* CatalogueTable(uint8_t set, uint8_t theme);

// The FIX table of a theme (1 FACTORY, 2 REMAINS, any other value NATURE):
// the order of the FIX images 01 to 08 and of the shelf.
const TCatalogueTable& FixTable(uint8_t theme);

// The row of a block of a set and identifier in a theme (for set 2: 1 FACTORY,
// 2 REMAINS, any other value NATURE), or null when the catalogue has none.
const TBlockRow* FindBlockRow(uint8_t set, uint8_t id, uint8_t theme);

// The kind of the GIMMICK block with this identifier; None for an identifier
// no gimmick has. The GIMMICK identifiers (17 and up) belong to no other set,
// so the identifier alone tells the gimmick.
TGimmickKind GimmickKindOf(uint8_t id);

// The first GIMMICK row of a kind, or -1.
constexpr int GimmickRowIndex(TGimmickKind kind) {
  for (int r = 0; r < GIMMICK_ROWS; ++r)
    if (GimmickRows[r].Gimmick == kind) return r;
  return -1;
}
// The first GIMMICK row of a kind (every kind but None has one).
const TBlockRow& GimmickRowOfKind(TGimmickKind kind);

// The memory cost of a block of a set in a theme at a row and size class; the
// size class counts as at most 2. 0 when the set and theme have no table or
// the row lies outside it.
uint16_t BlockCost(uint8_t set, uint8_t theme, uint8_t row, uint8_t sizeClass);

// The catalogue row of a block of a set and identifier in a theme (1 FACTORY,
// 2 REMAINS, any other value NATURE): the row that lists it, else the row the
// game's own arithmetic gives an identifier the catalogue does not list (the
// last row for most); 0 for a set without rows.
uint8_t CatalogueRow(uint8_t set, uint8_t id, uint8_t theme);

// How many cells of a block's width (or, when byHeight comes back true, its
// height) lie below its size S, or -1 when the block's size class is not
// derived from its cells (TBlock::DetermineSize).
int SizeClassOffset(uint8_t set, uint8_t id, uint8_t theme, bool& byHeight);

// The name of a theme in its pictures' names: NATURE, FACTORY or REMAINS (any
// other value NATURE).
const char* ThemeName(uint8_t theme);

// The embedded name of a series' picture for a size class (0 S, 1 M, 2 L;
// ignored for a single picture), "GFX\Editor\BlockSet\NATURE_BASIC_01S.png";
// `theme` goes before a BASIC or FIX series' name, null for the others.
std::string BlockPictureName(const TBlockSeries& series, const char* theme, int sizeClass);
