// The open stage's header state, and the few editor globals that the stage
// code reads and writes by name. One set for the whole program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Image.h"

// Stage header state.
extern uint8_t StageSize;             // 0 small, 1 medium, 2 large
extern uint8_t StageTheme;            // 0 NATURE, 1 FACTORY, 2 REMAINS
extern uint16_t MusicIndex;           // 0..264, index into the game's music identifiers
extern std::u16string StageName;      // up to 16 characters
extern std::u16string StageComment;   // up to 20 characters
extern ImageRef PreviewImage;         // 160 x 120, one frame
extern ImageRef DefaultPreviewImage;  // the picture of a new stage
extern std::string StagePath;         // program form, "\" separators
extern uint8_t StageHasFile;
extern uint8_t UnsavedChanges;

// Last column and last row of the block grid for each stage size class.
extern const uint8_t StageWidthBySize[3];   // 9, 13, 17
extern const uint8_t StageHeightBySize[3];  // 7, 10, 13

// Editor globals read and written by the stage code.
extern uint8_t BlockLimitMode;  // 1 memory-cost limit, 0 the 252-block limit
extern uint8_t PlacementValid;
extern ImageRef EditorBackgroundImage;

// The stage header, its file and the flags above back at their start values
// (the loaded pictures DefaultPreviewImage and EditorBackgroundImage stay).
void ResetStageState();
