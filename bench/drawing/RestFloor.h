// What the renderer charges at the least for a scene whose pixels change in
// places every frame: a bare SDL2 program that only puts back those places
// from a kept picture and presents them, nothing else drawn. Whatever the
// editor does besides (drawing the changed draws and those above them, its
// own tick and draws) comes on top of this.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

#include "platform/core/Picture.h"

// The places where `after` differs from `before` (both of one size) as
// rectangles of whole tiles of `tile` pixels, none overlapping: each row's
// runs of changed tiles, joined with the run of the row above that has the
// same columns.
std::vector<SDL_Rect> ChangedTiles(const TPicture& before, const TPicture& after, int tile);

struct TRestFloor {
  // Per cent of a core at 50 Hz, -1 where not measured.
  double OnePresent = -1;   // the box around each frame's places presented at once
  double EachPresent = -1;  // every place presented on its own
};

// The bare program on a window of the picture's size: `still` kept in a
// texture, and frame by frame (going round `frames`) each place of the frame
// put back from it with one unblended copy and presented, at once and (with
// `each`) also place by place. `paced` runs a frame 50 times a second for a
// while and gives its load.
TRestFloor MeasureRestFloor(const TPicture& still, const std::vector<std::vector<SDL_Rect>>& frames,
                            bool each,
                            const std::function<double(const std::function<void()>&)>& paced);
