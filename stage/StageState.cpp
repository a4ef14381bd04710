/*
 * Defines the one stage state and the two shared pictures. NewStage sets fields one by one rather
 * than calling Reset, so StagePath and PlacementValid keep their values.
 */
#include "stage/StageState.h"

#include "stage/BlockCatalogue.h"

TStageState Stage;

ImageRef DefaultPreviewImage;
ImageRef EditorBackgroundImage;

void NewStage() {
  Stage.StageSize = STAGESIZE_SMALL;
  Stage.StageTheme = THEME_NATURE;
  Stage.MusicIndex = 0;
  Stage.StageName = u"New Stage";
  Stage.StageComment.clear();
  Stage.PreviewImage = DefaultPreviewImage;
  Stage.KeptPreviewJpeg.clear();
  Stage.KeptPreviewShownAs.reset();
  Stage.StageHasFile = 0;
  Stage.UnsavedChanges = 0;
  EditorBackgroundImage.reset();
}

const uint8_t StageWidthBySize[3] = {9, 13, 17};
const uint8_t StageHeightBySize[3] = {7, 10, 13};
