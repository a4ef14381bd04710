// Internal to the drawing layer: draws on their way to the renderer. A copy of
// (part of) a texture is placed on the canvas (scaled, mirrored, turned about
// its handle), clipped to the viewport, and on accelerated renderers held back
// with others so that they go to the renderer together: filled rectangles of
// one colour, alpha and blend in one call, texture copies ordered by texture
// where their pixels allow.
#pragma once

#include <SDL2/SDL.h>

#include "platform/gui/RendererState.h"

namespace drawing {

// Sends the waiting filled rectangles (and the copies before them).
void FlushFills();
// Sends the waiting texture copies.
void FlushCopies();
// Hands the viewport to the renderer as its clip rectangle (cut to the
// damaged rectangle while a frame is redrawn in part); false when nothing of
// the canvas is left to draw on.
bool ApplyClip();

// Copies (part of) a texture to the local rectangle (lx0, ly0)-(lx1, ly1),
// given relative to the handle, which lands on (x, y): scaled about the
// handle, mirrored where a factor is negative, then turned clockwise about it.
// A filled rectangle (`fill`, the white texture) that is not turned goes to
// the renderer's own fill.
void CopyQuad(const TTintedTexture& t, const SDL_Rect* src, float lx0, float ly0, float lx1,
              float ly1, float x, float y, bool fill = false);

// Drops the draws still waiting (never drawn: the canvas goes away).
void DropWaitingDraws();
// Forgets the pictures of the shade batch seen last (their textures went
// with the renderer).
void ForgetShadeLayers();

}  // namespace drawing
