// The drawing operations, and the state that every one is issued with:
// colour, alpha, blend, rotation, scale, handle, viewport, clear colour and
// font (see Draw.h for how they place and colour what is drawn).
#pragma once

#include <cstdint>

#include "platform/gui/Font.h"

enum : uint8_t {
  BLEND_SOLID = 0,  // the source replaces the destination
  BLEND_ALPHA = 1,  // source weighted by its alpha over the destination
  BLEND_LIGHT = 2,  // additive: source colour weighted by its alpha added to the destination
  BLEND_SHADE = 3,  // multiplicative: the destination multiplied by the source colour
};

struct TDrawState {
  uint8_t Red = 255, Green = 255, Blue = 255;
  float Alpha = 1.0f;
  uint8_t Blend = BLEND_ALPHA;
  float Rotation = 0.0f;  // degrees, clockwise
  float ScaleX = 1.0f, ScaleY = 1.0f;
  float HandleX = 0.0f, HandleY = 0.0f;  // of rectangles and text
  int ViewX = 0, ViewY = 0, ViewWidth = 640, ViewHeight = 480;
  uint8_t ClsRed = 0, ClsGreen = 0, ClsBlue = 0;
  FontRef Font;
};

enum class DrawOp : uint8_t { Cls, Image, Rect, Text, Flip };
