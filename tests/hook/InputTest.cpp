/*
 * Unit tests of the editor's input states, run without any window. HandleKey and HandleMouseButton
 * move each tracked state between 0 (up), 1 (hit) and 2 (held), and an INPUT_AGE call at the end
 * of a tick ages every state. The fixture clears App.Quitting, the input states and the message
 * box before each test, because all three are globals shared with the rest of the program. The
 * tests cover the key-code table, paired keys, presses shorter than a tick, the quitting filter,
 * wheel summing, ResetInput, and the edge rules of MouseInRect.
 */
#include <gtest/gtest.h>

#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/ui/MessageBox.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  // App.Quitting filters keys and an open message box makes MouseInRect answer false, so each test
  // starts with both off.
  void SetUp() override {
    App.Quitting = 0;
    ResetInput();
    ActiveMessageBox = TMessageBox();
  }
  void TearDown() override { App.Quitting = 0; }
  // The end of a tick: every state ages.
  static void EndTick() {
    // Aging with code 0 acts on every state at once. A hit (1) becomes held (2), a hit whose
    // release came within the tick drops to 0, and the wheel delta is cleared.
    HandleKey(0, INPUT_AGE);
    HandleMouseButton(0, INPUT_AGE);
  }
};

// One key code and the state byte it must drive. Two codes can share one state: 160 and 161 both
// drive KeyShift.
struct TKeyCase {
  uint16_t Code;
  uint8_t* State;
};

TEST_F(InputTest, EveryTrackedCodeMovesItsOwnStateThroughHitHeldAndUp) {
  const TKeyCase cases[] = {
      {27, &Input.KeyEsc},       {13, &Input.KeyEnter},      {112, &Input.KeyF1},
      {113, &Input.KeyF2},       {114, &Input.KeyF3},        {115, &Input.KeyF4},
      {71, &Input.KeyG},         {80, &Input.KeyP},          {9, &Input.KeyTab},
      {107, &Input.KeyPlus},     {187, &Input.KeyPlus},      {109, &Input.KeyMinus},
      {189, &Input.KeyMinus},    {38, &Input.KeyArrowUp},    {40, &Input.KeyArrowDown},
      {37, &Input.KeyArrowLeft}, {39, &Input.KeyArrowRight}, {87, &Input.KeyW},
      {83, &Input.KeyS},         {65, &Input.KeyA},          {68, &Input.KeyD},
      {160, &Input.KeyShift},    {161, &Input.KeyShift},     {162, &Input.KeyCtrl},
      {163, &Input.KeyCtrl},
  };
  // ResetInput before each case stops a state left over from the previous code from hiding this
  // code's transitions.
  for (const TKeyCase& c : cases) {
    ResetInput();
    HandleKey(c.Code, INPUT_DOWN);
    EXPECT_EQ(*c.State, 1) << c.Code;
    EndTick();
    // One tick turns the hit into held. Further ticks leave it held until the release sets it
    // straight to 0.
    EXPECT_EQ(*c.State, 2) << c.Code;
    EndTick();
    EXPECT_EQ(*c.State, 2) << c.Code;
    HandleKey(c.Code, INPUT_UP);
    EXPECT_EQ(*c.State, 0) << c.Code;
  }
}

TEST_F(InputTest, UntrackedCodesAndTheGenericModifierCodesChangeNothing) {
  // Per the test's name, 16 and 17 are the generic modifier codes. Only the sided codes 160 to 163
  // move KeyShift and KeyCtrl.
  for (uint16_t code : {16, 17, 186, 188, 32, 0, 999}) HandleKey(code, INPUT_DOWN);
  for (uint8_t* s : {&Input.KeyEsc, &Input.KeyEnter, &Input.KeyShift, &Input.KeyCtrl,
                     &Input.KeyPlus, &Input.KeyMinus, &Input.KeyTab})
    EXPECT_EQ(*s, 0);
}

TEST_F(InputTest, ReleasingEitherKeyOfAPairReleasesTheSharedState) {
  HandleKey(KEY_LSHIFT, INPUT_DOWN);  // left Shift held
  EndTick();
  HandleKey(KEY_RSHIFT, INPUT_DOWN);  // right Shift down and up
  EndTick();
  // Both Shift codes drive one state with no per-key count, so releasing the right Shift clears
  // KeyShift even though the left one is still down.
  HandleKey(KEY_RSHIFT, INPUT_UP);
  EXPECT_EQ(Input.KeyShift, 0);
}

// A press whose down and up both come between two ticks is seen by the next
// tick as one hit, and is gone after it.
TEST_F(InputTest, APressInsideOneTickIsSeenOnceAsAHit) {
  HandleKey(KEY_F1, INPUT_DOWN);
  HandleKey(KEY_F1, INPUT_UP);
  // A down and up before any tick leave the state at 1, not 0, so the tick still sees the hit. The
  // release is held back until the next INPUT_AGE.
  EXPECT_EQ(Input.KeyF1, 1);
  EndTick();
  EXPECT_EQ(Input.KeyF1, 0);
  EndTick();
  EXPECT_EQ(Input.KeyF1, 0);

  HandleMouseButton(1, INPUT_DOWN);
  HandleMouseButton(1, INPUT_UP);
  EXPECT_EQ(Input.MouseLeft, 1);
  EndTick();
  EXPECT_EQ(Input.MouseLeft, 0);

  // A second press before the tick: still one hit, then up.
  HandleMouseButton(2, INPUT_DOWN);
  HandleMouseButton(2, INPUT_UP);
  // The new press cancels the release that was held back from the first press, so after the tick
  // the button is held (2), and only a real release clears it.
  HandleMouseButton(2, INPUT_DOWN);
  EXPECT_EQ(Input.MouseRight, 1);
  EndTick();
  EXPECT_EQ(Input.MouseRight, 2);  // the second press is still held
  HandleMouseButton(2, INPUT_UP);
  EXPECT_EQ(Input.MouseRight, 0);
}

TEST_F(InputTest, WhileQuittingOnlyTheListedKeysAndEveryButtonStayUp) {
  // While quitting, the eight codes below are dropped, other keys such as F3 still register, and
  // the mouse buttons and wheel are dropped as well.
  App.Quitting = 1;
  for (uint16_t code : {27, 13, 71, 80, 37, 38, 39, 40}) HandleKey(code, INPUT_DOWN);
  for (uint8_t* s : {&Input.KeyEsc, &Input.KeyEnter, &Input.KeyG, &Input.KeyP, &Input.KeyArrowLeft,
                     &Input.KeyArrowUp, &Input.KeyArrowRight, &Input.KeyArrowDown})
    EXPECT_EQ(*s, 0);
  // KEY_F1 + 2 is F3's code, as the KeyF3 check shows.
  HandleKey(KEY_F1 + 2, INPUT_DOWN);
  EXPECT_EQ(Input.KeyF3, 1);
  HandleMouseButton(1, INPUT_DOWN);
  HandleMouseButton(3, INPUT_DOWN);
  HandleMouseButton(5, INPUT_WHEEL);
  EXPECT_EQ(Input.MouseLeft, 0);
  EXPECT_EQ(Input.MouseMiddle, 0);
  EXPECT_EQ(Input.MouseWheelDelta, 0);
}

TEST_F(InputTest, WheelNotchesAddUpWithinATickAndClearAtItsEnd) {
  HandleMouseButton(1, INPUT_WHEEL);
  HandleMouseButton(1, INPUT_WHEEL);
  // Notches add up within a tick: 1 + 1 - 3 gives -1.
  HandleMouseButton(-3, INPUT_WHEEL);
  EXPECT_EQ(Input.MouseWheelDelta, -1);
  // Button 4 matches none of the three tracked buttons, so it changes nothing.
  HandleMouseButton(4, INPUT_DOWN);  // no such button
  EXPECT_EQ(Input.MouseLeft + Input.MouseRight + Input.MouseMiddle, 0);
  EndTick();
  EXPECT_EQ(Input.MouseWheelDelta, 0);
}

TEST_F(InputTest, ResetInputReleasesEverythingAndForgetsKeptBackReleases) {
  HandleKey(KEY_ESCAPE, INPUT_DOWN);
  HandleKey(KEY_ESCAPE, INPUT_UP);
  // KEY_A + ('S' - 'A') is the S key's code, so KeyS is the state it drives.
  HandleKey(KEY_A + ('S' - 'A'), INPUT_DOWN);
  HandleMouseButton(3, INPUT_DOWN);
  HandleMouseButton(2, INPUT_WHEEL);
  // Besides clearing states and the wheel, this drops the release held back from Escape's down-up
  // pair, so the fresh Escape press below is not released at the next tick.
  ResetInput();
  EXPECT_EQ(Input.KeyEsc + Input.KeyS + Input.MouseMiddle, 0);
  EXPECT_EQ(Input.MouseWheelDelta, 0);
  HandleKey(KEY_ESCAPE, INPUT_DOWN);  // a fresh press afterwards is held normally
  EndTick();
  EXPECT_EQ(Input.KeyEsc, 2);
}

// Mouse position, scale divisor, whether a box is open, the ignore-box flag, and the expected
// answer for the rect at 100,100 with size 50 by 20.
struct TRectCase {
  float MouseX, MouseY;
  float Divisor;
  uint8_t BoxOpen, IgnoreBox;
  bool Inside;
};

TEST_F(InputTest, MouseInRectIncludesBothEdgesAndHonoursTheDivisorAndTheBox) {
  // With divisor 1 the rect spans x 100 to 150 and y 100 to 120, both edges included. Divisor 2
  // halves the size to 25 by 10, so x 125 is inside and x 125.5 is not. An open box hides the rect
  // unless IgnoreBox is set.
  const TRectCase cases[] = {
      {100, 100, 1.0f, 0, 0, true},     {150, 120, 1.0f, 0, 0, true},
      {150.5f, 110, 1.0f, 0, 0, false}, {99.9f, 110, 1.0f, 0, 0, false},
      {120, 120.5f, 1.0f, 0, 0, false}, {125, 110, 2.0f, 0, 0, true},
      {125.5f, 105, 2.0f, 0, 0, false}, {110, 110.5f, 2.0f, 0, 0, false},
      {120, 110, 1.0f, 1, 0, false},    {120, 110, 1.0f, 1, 1, true},
      {-100, -100, 1.0f, 0, 0, false},
  };
  for (const TRectCase& c : cases) {
    Input.MouseX = c.MouseX;
    Input.MouseY = c.MouseY;
    // Any nonzero SID marks a box as open; MSG_STLOADFAIL is just one valid id.
    ActiveMessageBox.SID = c.BoxOpen ? MSG_STLOADFAIL : 0;
    EXPECT_EQ(MouseInRect(100, 100, 50, 20, c.Divisor, c.IgnoreBox), c.Inside)
        << c.MouseX << "," << c.MouseY << " / " << c.Divisor << " box " << int(c.BoxOpen);
  }
}

}  // namespace
