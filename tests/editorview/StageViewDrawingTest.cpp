// What the stage view draws, through the drawing layer's recorder.
#include <gtest/gtest.h>

#include <cmath>

#include "EditorViewFixture.h"
#include "editor/stageview/StageView.h"
#include "editor/stageview/ViewState.h"
#include "editor/ui/EditorImages.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "stage/BlockCatalogue.h"

namespace {

using StageViewDrawing = EditorViewTest;

// The image calls of one block's image array.
std::vector<TDrawCall> ImageCallsOf(const DrawCallRecorder& rec, const TBlock& b) {
  // Keeps the image calls whose image pointer is one of the block's graphic images; a block
  // without a graphic yields none.
  std::vector<TDrawCall> out;
  for (const TDrawCall& c : rec.Calls())
    if (c.Op == DrawOp::Image && b.Graphic)
      for (const ImageRef& image : *b.Graphic)
        if (image.get() == c.Image) out.push_back(c);
  return out;
}

TEST_F(StageViewDrawing, ABlockLandsOnItsCellAtEveryZoom) {
  auto block = PlaceBlock(3, 2, 3, BLOCKSET_BASIC);
  Camera.CameraViewX = -160.6f;  // the camera is truncated toward zero: -160
  Camera.CameraViewY = -128.0f;
  // Zoom scales 0, 0.25 and 0.5 draw at 0.5, 0.75 and 1. At 0.25, for example, the x is 265 +
  // (-160 + 96) * 0.75 = 217.
  for (float zoom : {0.0f, 0.25f, 0.5f}) {
    Camera.ZoomScale = zoom;
    const float s = zoom + 0.5f;
    // Each zoom gets a fresh recorder, so calls from earlier zooms are not counted.
    DrawCallRecorder rec;
    DrawStageBlocks();
    const auto calls = ImageCallsOf(rec, *block);
    ASSERT_EQ(calls.size(), 1u) << zoom;
    EXPECT_FLOAT_EQ(calls[0].X, 265 + (-160 + 3 * 32) * s);
    EXPECT_FLOAT_EQ(calls[0].Y, 243 + (-128 + 2 * 32) * s);
    EXPECT_FLOAT_EQ(calls[0].State.ScaleX, s);
    EXPECT_FLOAT_EQ(calls[0].State.ScaleY, s);
  }
}

TEST_F(StageViewDrawing, AFlippedBlockIsMirroredAboutItsRightEdge) {
  auto block = PlaceBlock(3, 2, 9, BLOCKSET_BASIC, 0, 1);  // two cells wide, GFXPosX -32
  Camera.ZoomScale = 0.5f;
  Camera.CameraViewX = -160;
  Camera.CameraViewY = -128;
  DrawCallRecorder rec;
  DrawStageBlocks();
  const auto calls = ImageCallsOf(rec, *block);
  ASSERT_EQ(calls.size(), 1u);
  // At zoom 0.5 the scale is 1, so ScaleX -1 is a pure mirror and the recorded x is the image's
  // right edge.
  EXPECT_FLOAT_EQ(calls[0].State.ScaleX, -1.0f);
  EXPECT_FLOAT_EQ(calls[0].State.ScaleY, 1.0f);
  EXPECT_FLOAT_EQ(calls[0].X, 265 + (-160 - 32 + block->GFXWidth + 96));
}

TEST_F(StageViewDrawing, TheHeldBlockIsDrawnOnlyWhileTheMouseIsOverTheCanvas) {
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  // Clicking the hovered entry picks up BASIC 1, which the following Step leaves in HeldBlock.
  LeftClick();
  Step();
  std::shared_ptr<TBlock> held = HeldBlock;
  PointAtCell(*held, 4, 4);
  Step();
  {
    DrawCallRecorder rec;
    DrawStageBlocks();
    const auto calls = ImageCallsOf(rec, *held);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].State.Alpha, 1.0f);
    EXPECT_EQ(held->Valid, 2);
  }
  {
    // The other blocks are drawn at 0.75 while one is held.
    auto other = PlaceBlock(1, 1, 3, BLOCKSET_BASIC);
    DrawCallRecorder rec;
    DrawStageBlocks();
    const auto calls = ImageCallsOf(rec, *other);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].State.Alpha, 0.75f);
  }
  // After the mouse leaves the canvas, the held block still exists but is no longer drawn.
  Send(EVENT_MOUSELEAVE);
  {
    DrawCallRecorder rec;
    DrawStageBlocks();
    EXPECT_TRUE(ImageCallsOf(rec, *held).empty());
  }
}

TEST_F(StageViewDrawing, EdgeArrowsShowTheSidesTheBlockCanStillMoveTo) {
  HoverShelfEntry(BLOCKSET_BASIC, 1);
  LeftClick();
  Step();
  MoveMouse(60, 90);  // pushed into the top-left corner
  Step();
  // Two edge flags give two arrows, drawn at rotations 0 and 90 in that order.
  ASSERT_EQ(EditorView.EdgeFlags, 8 | 4);
  DrawCallRecorder rec;
  DrawStageBlocks();
  std::vector<float> rotations;
  for (const TDrawCall& c : rec.Calls())
    if (c.Op == DrawOp::Image && c.Image == EditorImg.PlaceArrowImage.get())
      rotations.push_back(c.State.Rotation);
  EXPECT_EQ(rotations, (std::vector<float>{0.0f, 90.0f}));
}

TEST_F(StageViewDrawing, GridLinesAreThickerAndLighterAtFullZoom) {
  struct {
    uint8_t zoom;
    float thickness;
    uint8_t grey;
  } cases[] = {{2, 2.0f, 220}, {1, 1.0f, 200}, {0, 1.0f, 200}};
  for (const auto& c : cases) {
    Camera.ZoomIndex = c.zoom;
    Camera.ZoomScale = c.zoom * 0.25f;
    DrawCallRecorder rec;
    DrawEditorBackdrop();
    ASSERT_FALSE(rec.Calls().empty());
    const TDrawCall& first = rec.Calls().front();  // a horizontal dash
    EXPECT_FLOAT_EQ(first.Height, c.thickness);
    EXPECT_EQ(first.State.Red, c.grey);
    // The grid dashes use shade blending.
    EXPECT_EQ(first.State.Blend, BLEND_SHADE);
  }
  // Without the grid only the boundary is left: 4 dashes per cell of its four sides.
  EditorView.ShowGrid = 0;
  DrawCallRecorder rec;
  DrawEditorBackdrop();
  // The small stage is 10 by 8 cells, so two sides of 10 and two of 8, at 4 dashes a cell, give
  // 144 calls.
  EXPECT_EQ(rec.Calls().size(), static_cast<size_t>(4 * 2 * (10 + 8)));
  // The backdrop leaves alpha blending set when it finishes, so later drawing is not shaded.
  EXPECT_EQ(DrawState().Blend, BLEND_ALPHA);
}

}  // namespace
