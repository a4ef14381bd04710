// Internal to the drawing layer: the renderer it draws with and what every
// part of it shares about it (the canvas, the clip rectangle, the draw colour
// last set, the calls made), the drawing state in force, and the tint that a
// texture is drawn in.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/Picture.h"
#include "platform/gui/DrawState.h"

struct TCanvas;

namespace drawing {

// The colour, alpha and blend last handed to a texture, so that they are
// set again only when they change.
struct TTint {
  bool Valid = false;
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
  SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
};

// A texture with the tint it carries, and where in it the picture starts.
struct TTintedTexture {
  SDL_Texture* Texture = nullptr;
  TTint* Tint = nullptr;
  int X = 0, Y = 0;
  bool Atlased = false;
  bool Opaque = false;  // a texture of its own whose every texel is opaque
};

struct TRendererState {
  SDL_Renderer* Renderer = nullptr;
  TCanvas* Canvas = nullptr;
  int CanvasX = 0, CanvasY = 0, CanvasWidth = 640, CanvasHeight = 480;
  // Raised whenever a renderer goes away: textures of an older generation
  // died with their renderer and must not be released again.
  uint64_t Generation = 1;
  bool Capture = false;
  TPicture LastFrame;
  std::string Name;
  bool Software = false;
  bool Batching = true;  // SetDrawBatching
  // The clip rectangle of the viewport (canvas coordinates of the window),
  // and the scissor last handed to the renderer: the clip rectangle, cut to
  // the damaged rectangle while a frame is redrawn in part. ClipValid: both
  // are known.
  bool ClipValid = false;
  SDL_Rect Clip{0, 0, 0, 0};
  SDL_Rect Scissor{0, 0, 0, 0};
  // While a frame is redrawn in part: the rectangle being redrawn.
  bool Partial = false;
  SDL_Rect Damage{0, 0, 0, 0};
  bool Again = false;  // a frame is being drawn again in rectangles
  uint64_t Calls = 0;  // renderer calls made, for RendererCallCount
  // The renderer's draw colour and blend as last set (for the fills).
  bool DrawColourValid = false;
  uint8_t DrawRed = 0, DrawGreen = 0, DrawBlue = 0, DrawAlpha = 0;
  SDL_BlendMode DrawBlend = SDL_BLENDMODE_NONE;
};

inline TRendererState& R() {
  static TRendererState state;
  return state;
}

// The drawing state in force (Set* of Draw.h).
inline TDrawState& S() {
  static TDrawState state;
  return state;
}

inline SDL_BlendMode SdlBlend(uint8_t mode) {
  switch (mode) {
    case BLEND_SOLID:
      return SDL_BLENDMODE_NONE;
    case BLEND_LIGHT:
      return SDL_BLENDMODE_ADD;
    case BLEND_SHADE:
      return SDL_BLENDMODE_MOD;
    default:
      return SDL_BLENDMODE_BLEND;
  }
}

inline uint8_t AlphaByte() {
  return static_cast<uint8_t>(std::lround(std::clamp(S().Alpha, 0.0f, 1.0f) * 255.0f));
}

// Whether what the state draws leaves every pixel as it is: no alpha in a
// blend that weights the source by it.
inline bool DrawsNothing() {
  const uint8_t blend = S().Blend;
  return AlphaByte() == 0 && blend != BLEND_SOLID && blend != BLEND_SHADE;
}

inline void ApplyTint(SDL_Texture* texture, TTint& tint, uint8_t red, uint8_t green, uint8_t blue,
                      uint8_t alpha, SDL_BlendMode blend) {
  if (!tint.Valid || tint.Red != red || tint.Green != green || tint.Blue != blue) {
    SDL_SetTextureColorMod(texture, red, green, blue);
    ++R().Calls;
  }
  if (!tint.Valid || tint.Alpha != alpha) {
    SDL_SetTextureAlphaMod(texture, alpha);
    ++R().Calls;
  }
  if (!tint.Valid || tint.Blend != blend) {
    SDL_SetTextureBlendMode(texture, blend);
    ++R().Calls;
  }
  tint.Valid = true;
  tint.Red = red, tint.Green = green, tint.Blue = blue;
  tint.Alpha = alpha, tint.Blend = blend;
}

// The texture in the tint of the drawing state.
inline void ApplyTint(const TTintedTexture& t) {
  const TDrawState& s = S();
  ApplyTint(t.Texture, *t.Tint, s.Red, s.Green, s.Blue, AlphaByte(), SdlBlend(s.Blend));
}

}  // namespace drawing
