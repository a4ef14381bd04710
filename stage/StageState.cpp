#include "stage/StageState.h"

uint8_t StageSize = 0;
uint8_t StageTheme = 0;
uint16_t MusicIndex = 0;
std::u16string StageName;
std::u16string StageComment;
ImageRef PreviewImage;
ImageRef DefaultPreviewImage;
std::string StagePath;
uint8_t StageHasFile = 0;
uint8_t UnsavedChanges = 0;

const uint8_t StageWidthBySize[3] = {9, 13, 17};
const uint8_t StageHeightBySize[3] = {7, 10, 13};

uint8_t BlockLimitMode = 1;
uint8_t PlacementValid = 1;
ImageRef EditorBackgroundImage;

void ResetStageState() {
  StageSize = 0;
  StageTheme = 0;
  MusicIndex = 0;
  StageName.clear();
  StageComment.clear();
  PreviewImage.reset();
  StagePath.clear();
  StageHasFile = 0;
  UnsavedChanges = 0;
  BlockLimitMode = 1;
  PlacementValid = 1;
}
