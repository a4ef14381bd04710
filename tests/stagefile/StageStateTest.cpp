#include <gtest/gtest.h>

#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "stage/StageState.h"

namespace {

// A reset starts a stage afresh but keeps the pictures loaded at start-up:
// the preview of a new stage and the editor's backdrop.
TEST(StageState, ResetStartsTheStageAfreshAndKeepsTheLoadedPictures) {
  const ImageRef preview = ImageFromPicture(TPicture(4, 3));
  const ImageRef fallback = ImageFromPicture(TPicture(4, 3));
  const ImageRef backdrop = ImageFromPicture(TPicture(4, 3));
  StageSize = STAGESIZE_LARGE;
  StageTheme = 1;
  MusicIndex = 30;
  StageName = u"Name";
  StageComment = u"Comment";
  PreviewImage = preview;
  StagePath = "\\stages\\st_a.bin";
  StageHasFile = 1;
  UnsavedChanges = 1;
  BlockLimitMode = 0;
  PlacementValid = 0;
  DefaultPreviewImage = fallback;
  EditorBackgroundImage = backdrop;

  Stage.Reset();

  EXPECT_EQ(StageSize, STAGESIZE_SMALL);
  EXPECT_EQ(StageTheme, 0);
  EXPECT_EQ(MusicIndex, 0);
  EXPECT_EQ(StageName, u"");
  EXPECT_EQ(StageComment, u"");
  EXPECT_FALSE(PreviewImage);
  EXPECT_EQ(preview.use_count(), 1);  // the stage let go of it
  EXPECT_EQ(StagePath, "");
  EXPECT_EQ(StageHasFile, 0);
  EXPECT_EQ(UnsavedChanges, 0);
  EXPECT_EQ(BlockLimitMode, 1);
  EXPECT_EQ(PlacementValid, 1);
  EXPECT_EQ(DefaultPreviewImage, fallback);
  EXPECT_EQ(EditorBackgroundImage, backdrop);

  DefaultPreviewImage.reset();
  EditorBackgroundImage.reset();
}

}  // namespace
