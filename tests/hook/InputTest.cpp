#include <gtest/gtest.h>

#include "editor/app/EditorGlobals.h"
#include "editor/app/Input.h"
#include "editor/ui/MessageBox.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quitting = 0;
    ResetInput();
    ActiveMessageBox = TMessageBox();
  }
  void TearDown() override { Quitting = 0; }
  // The end of a tick: every state ages.
  static void EndTick() {
    HandleKey(0, 0);
    HandleMouseButton(0, 0);
  }
};

struct TKeyCase {
  uint16_t Code;
  uint8_t* State;
};

TEST_F(InputTest, EveryTrackedCodeMovesItsOwnStateThroughHitHeldAndUp) {
  const TKeyCase cases[] = {
      {27, &KeyEsc},       {13, &KeyEnter},     {112, &KeyF1},        {113, &KeyF2},
      {114, &KeyF3},       {115, &KeyF4},       {71, &KeyG},          {80, &KeyP},
      {9, &KeyTab},        {107, &KeyPlus},     {109, &KeyMinus},     {38, &KeyArrowUp},
      {40, &KeyArrowDown}, {37, &KeyArrowLeft}, {39, &KeyArrowRight}, {87, &KeyW},
      {83, &KeyS},         {65, &KeyA},         {68, &KeyD},          {160, &KeyShift},
      {161, &KeyShift},    {162, &KeyCtrl},     {163, &KeyCtrl},
  };
  for (const TKeyCase& c : cases) {
    ResetInput();
    HandleKey(c.Code, 1);
    EXPECT_EQ(*c.State, 1) << c.Code;
    EndTick();
    EXPECT_EQ(*c.State, 2) << c.Code;
    EndTick();
    EXPECT_EQ(*c.State, 2) << c.Code;
    HandleKey(c.Code, 2);
    EXPECT_EQ(*c.State, 0) << c.Code;
  }
}

TEST_F(InputTest, UntrackedCodesAndTheGenericModifierCodesChangeNothing) {
  for (uint16_t code : {16, 17, 187, 189, 32, 0, 999}) HandleKey(code, 1);
  for (uint8_t* s : {&KeyEsc, &KeyEnter, &KeyShift, &KeyCtrl, &KeyPlus, &KeyMinus, &KeyTab})
    EXPECT_EQ(*s, 0);
}

TEST_F(InputTest, ReleasingEitherKeyOfAPairReleasesTheSharedState) {
  HandleKey(160, 1);  // left Shift held
  EndTick();
  HandleKey(161, 1);  // right Shift down and up
  EndTick();
  HandleKey(161, 2);
  EXPECT_EQ(KeyShift, 0);
}

// A press whose down and up both come between two ticks is seen by the next
// tick as one hit, and is gone after it.
TEST_F(InputTest, APressInsideOneTickIsSeenOnceAsAHit) {
  HandleKey(112, 1);
  HandleKey(112, 2);
  EXPECT_EQ(KeyF1, 1);
  EndTick();
  EXPECT_EQ(KeyF1, 0);
  EndTick();
  EXPECT_EQ(KeyF1, 0);

  HandleMouseButton(1, 1);
  HandleMouseButton(1, 2);
  EXPECT_EQ(MouseLeft, 1);
  EndTick();
  EXPECT_EQ(MouseLeft, 0);

  // A second press before the tick: still one hit, then up.
  HandleMouseButton(2, 1);
  HandleMouseButton(2, 2);
  HandleMouseButton(2, 1);
  EXPECT_EQ(MouseRight, 1);
  EndTick();
  EXPECT_EQ(MouseRight, 2);  // the second press is still held
  HandleMouseButton(2, 2);
  EXPECT_EQ(MouseRight, 0);
}

TEST_F(InputTest, WhileQuittingOnlyTheListedKeysAndEveryButtonStayUp) {
  Quitting = 1;
  for (uint16_t code : {27, 13, 71, 80, 37, 38, 39, 40}) HandleKey(code, 1);
  for (uint8_t* s : {&KeyEsc, &KeyEnter, &KeyG, &KeyP, &KeyArrowLeft, &KeyArrowUp, &KeyArrowRight,
                     &KeyArrowDown})
    EXPECT_EQ(*s, 0);
  HandleKey(114, 1);
  EXPECT_EQ(KeyF3, 1);
  HandleMouseButton(1, 1);
  HandleMouseButton(3, 1);
  HandleMouseButton(5, 3);
  EXPECT_EQ(MouseLeft, 0);
  EXPECT_EQ(MouseMiddle, 0);
  EXPECT_EQ(MouseWheelDelta, 0);
}

TEST_F(InputTest, WheelNotchesAddUpWithinATickAndClearAtItsEnd) {
  HandleMouseButton(1, 3);
  HandleMouseButton(1, 3);
  HandleMouseButton(-3, 3);
  EXPECT_EQ(MouseWheelDelta, -1);
  HandleMouseButton(4, 1);  // no such button
  EXPECT_EQ(MouseLeft + MouseRight + MouseMiddle, 0);
  EndTick();
  EXPECT_EQ(MouseWheelDelta, 0);
}

TEST_F(InputTest, ResetInputReleasesEverythingAndForgetsKeptBackReleases) {
  HandleKey(27, 1);
  HandleKey(27, 2);
  HandleKey(83, 1);
  HandleMouseButton(3, 1);
  HandleMouseButton(2, 3);
  ResetInput();
  EXPECT_EQ(KeyEsc + KeyS + MouseMiddle, 0);
  EXPECT_EQ(MouseWheelDelta, 0);
  HandleKey(27, 1);  // a fresh press afterwards is held normally
  EndTick();
  EXPECT_EQ(KeyEsc, 2);
}

struct TRectCase {
  float MouseX, MouseY;
  float Divisor;
  uint8_t BoxOpen, IgnoreBox;
  bool Inside;
};

TEST_F(InputTest, MouseInRectIncludesBothEdgesAndHonoursTheDivisorAndTheBox) {
  const TRectCase cases[] = {
      {100, 100, 1.0f, 0, 0, true},     {150, 120, 1.0f, 0, 0, true},
      {150.5f, 110, 1.0f, 0, 0, false}, {99.9f, 110, 1.0f, 0, 0, false},
      {120, 120.5f, 1.0f, 0, 0, false}, {125, 110, 2.0f, 0, 0, true},
      {125.5f, 105, 2.0f, 0, 0, false}, {110, 110.5f, 2.0f, 0, 0, false},
      {120, 110, 1.0f, 1, 0, false},    {120, 110, 1.0f, 1, 1, true},
      {-100, -100, 1.0f, 0, 0, false},
  };
  for (const TRectCase& c : cases) {
    MouseX = c.MouseX;
    MouseY = c.MouseY;
    ActiveMessageBox.SID = c.BoxOpen ? MSG_STLOADFAIL : 0;
    EXPECT_EQ(MouseInRect(100, 100, 50, 20, c.Divisor, c.IgnoreBox), c.Inside)
        << c.MouseX << "," << c.MouseY << " / " << c.Divisor << " box " << int(c.BoxOpen);
  }
}

}  // namespace
