// The open stage's header state, and the few editor globals that the stage
// code reads and writes by name. One set for the whole program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Image.h"

// The stage size classes (Stage.StageSize).
enum : uint8_t {
  STAGESIZE_SMALL = 0,
  STAGESIZE_MEDIUM = 1,
  STAGESIZE_LARGE = 2,
};

// The open stage's header and file, and the editor flag that the stage code
// reads, at their start values.
struct TStageState {
  // Stage header state.
  uint8_t StageSize = STAGESIZE_SMALL;
  uint8_t StageTheme = 0;       // 0 NATURE, 1 FACTORY, 2 REMAINS
  uint16_t MusicIndex = 0;      // 0..264, index into the game's music identifiers
  std::u16string StageName;     // up to 16 characters
  std::u16string StageComment;  // up to 20 characters
  ImageRef PreviewImage;        // 160 x 120, one frame
  // A preview stored in the loaded file that the editor cannot show (beyond
  // the decoder's bounds): its JPEG bytes, written back unchanged by every
  // save while PreviewImage is still KeptPreviewShownAs, the picture shown in
  // its place (the user has picked no other).
  std::vector<uint8_t> KeptPreviewJpeg;
  ImageRef KeptPreviewShownAs;
  std::string StagePath;  // program form, "\" separators
  uint8_t StageHasFile = 0;
  uint8_t UnsavedChanges = 0;

  // Editor flag read by the stage code.
  uint8_t PlacementValid = 1;

  // The stage header, its file and the flag back at their start values.
  void Reset() { *this = {}; }
};
extern TStageState Stage;

// The loaded pictures, which a reset of the stage state keeps: the preview of
// a new stage and the editor's backdrop.
extern ImageRef DefaultPreviewImage;
extern ImageRef EditorBackgroundImage;

// Makes the open stage's header a new stage's: small, NATURE, the first
// song, named "New Stage" with an empty comment and the default preview (no
// stored preview kept), no file and nothing unsaved; the editor's backdrop is released, to be
// loaded again for the theme. The blocks, the path and the editor flag stay.
void NewStage();

// Last column and last row of the block grid for each stage size class.
extern const uint8_t StageWidthBySize[3];   // 9, 13, 17
extern const uint8_t StageHeightBySize[3];  // 7, 10, 13
