// PLACEHOLDER: see PlaceholderHook.h; OnGuiEvent replaces it.
#include "PlaceholderHook.h"

#include "Draw.h"
#include "EditorGlobals.h"
#include "EditorImages.h"
#include "Widgets.h"

// Handles the window events just enough to keep the canvas drawn and the pointer tracked.
void PlaceholderGuiEvent(const TGuiEvent& event) {
  switch (event.Kind) {
    // Each timer tick asks for a redraw; the drawing itself happens in the repaint event.
    case EVENT_TIMERTICK:
      RedrawCanvas(MainCanvas);
      break;
    case EVENT_REPAINT:
      Cls();
      SetBlend(BLEND_ALPHA);
      ResetDrawState();
      // The cursor is the only thing drawn. It appears at the pointer, and only while the pointer
      // is inside the window.
      if (MouseInside == 1) DrawImage(CursorImage, MouseX, MouseY, 0);
      Flip();
      break;
    case EVENT_MOUSEMOVE:
      MouseX = static_cast<float>(event.X);
      MouseY = static_cast<float>(event.Y);
      break;
    case EVENT_MOUSELEAVE:
      MouseInside = 0;
      // Moves the pointer off the canvas, so hover tests fail until the next move.
      MouseX = MouseY = -100.0f;
      break;
    case EVENT_MOUSEENTER:
      MouseInside = 1;
      break;
    case EVENT_WINDOWCLOSE:
      // A close request ends the program with code 0.
      EndProgram(0);
    default:
      break;
  }
}
