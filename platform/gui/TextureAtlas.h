// Internal to the drawing layer: the textures that images and fonts are drawn
// from. Each frame of an image gets a texture of its own when first drawn
// (and again after the image's Revision changed); small frames also get a
// slot in a shared atlas page, so that draws of different images in a row
// can go to the renderer as one batch.
#pragma once

#include "platform/core/Image.h"
#include "platform/gui/RendererState.h"

namespace drawing {

// The texture of one frame of the image, made when first needed. With
// `atlas`, small frames go into an atlas page.
TTintedTexture FrameTexture(TImage& image, int frame, bool atlas = false);

// The largest rectangle (texels) of the frame whose every texel is opaque,
// as far as it is known from the frame's texture drawn before (empty when
// none, or when the image has no texture of its present pixels).
SDL_Rect OpaqueTexels(TImage& image, int frame);

// The texels of a frame that are not wholly transparent: the box around them
// (texels; empty when there are none) and how far from the image's handle
// the farthest corner of any of them lies (texels). Known only once the frame
// has a texture of its present pixels.
struct TSeenTexels {
  bool Known = false;
  SDL_Rect Box{0, 0, 0, 0};
  float Radius = 0;
  int HandleX = 0, HandleY = 0;  // the handle the radius is measured from
};
TSeenTexels SeenTexels(TImage& image, int frame);

// A 1 x 1 white texture: turned rectangles are drawn as this texture
// stretched, so that they take the same path (tint, alpha, blend, scale,
// rotation) as images; the others go to the renderer's fill, which gives the
// same pixels.
TTintedTexture WhiteTexture();

// Forgets the atlas pages (their textures went with the renderer).
void ForgetAtlas();

}  // namespace drawing
