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
  Stage.StageSize = STAGESIZE_LARGE;
  Stage.StageTheme = 1;
  Stage.MusicIndex = 30;
  Stage.StageName = u"Name";
  Stage.StageComment = u"Comment";
  Stage.PreviewImage = preview;
  Stage.StagePath = "\\stages\\st_a.bin";
  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 1;
  Stage.PlacementValid = 0;
  DefaultPreviewImage = fallback;
  EditorBackgroundImage = backdrop;

  Stage.Reset();

  EXPECT_EQ(Stage.StageSize, STAGESIZE_SMALL);
  EXPECT_EQ(Stage.StageTheme, 0);
  EXPECT_EQ(Stage.MusicIndex, 0);
  EXPECT_EQ(Stage.StageName, u"");
  EXPECT_EQ(Stage.StageComment, u"");
  EXPECT_FALSE(Stage.PreviewImage);
  EXPECT_EQ(preview.use_count(), 1);  // the stage let go of it
  EXPECT_EQ(Stage.StagePath, "");
  EXPECT_EQ(Stage.StageHasFile, 0);
  EXPECT_EQ(Stage.UnsavedChanges, 0);
  EXPECT_EQ(Stage.PlacementValid, 1);
  EXPECT_EQ(DefaultPreviewImage, fallback);
  EXPECT_EQ(EditorBackgroundImage, backdrop);

  DefaultPreviewImage.reset();
  EditorBackgroundImage.reset();
}

}  // namespace
