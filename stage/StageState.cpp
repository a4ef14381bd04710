#include "stage/StageState.h"

#include "stage/BlockCatalogue.h"

TStageState Stage;

uint8_t& StageSize = Stage.StageSize;
uint8_t& StageTheme = Stage.StageTheme;
uint16_t& MusicIndex = Stage.MusicIndex;
std::u16string& StageName = Stage.StageName;
std::u16string& StageComment = Stage.StageComment;
ImageRef& PreviewImage = Stage.PreviewImage;
std::string& StagePath = Stage.StagePath;
uint8_t& StageHasFile = Stage.StageHasFile;
uint8_t& UnsavedChanges = Stage.UnsavedChanges;
uint8_t& BlockLimitMode = Stage.BlockLimitMode;
uint8_t& PlacementValid = Stage.PlacementValid;

ImageRef DefaultPreviewImage;
ImageRef EditorBackgroundImage;

void NewStage() {
  StageSize = STAGESIZE_SMALL;
  StageTheme = THEME_NATURE;
  MusicIndex = 0;
  StageName = u"New Stage";
  StageComment.clear();
  PreviewImage = DefaultPreviewImage;
  Stage.KeptPreviewJpeg.clear();
  Stage.KeptPreviewShownAs.reset();
  StageHasFile = 0;
  UnsavedChanges = 0;
  EditorBackgroundImage.reset();
}

const uint8_t StageWidthBySize[3] = {9, 13, 17};
const uint8_t StageHeightBySize[3] = {7, 10, 13};
