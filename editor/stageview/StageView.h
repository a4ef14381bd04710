// The stage view in the middle of the editor screen: the grid and boundary,
// every block and spawn point with its animation, and the held block with its
// placement feedback.
//
// The draw pass is also the editor's census of the stage. It marks every
// block with Valid (1: drawn inside the stage, not held; 2: visited but
// outside, without an image or held) and Available (1: placed and drawn
// inside), counts PlacedBlockCount and, in the idle tool, stores the placed
// block under the mouse in HeldBlock. The saver, the placement limit and the
// editor's clicks read those marks, so they describe the last frame drawn.
#pragma once

#include <memory>

class TBlock;

// The grid (when ShowGrid is 1) and the stage boundary, dashed, darkening the
// backdrop.
void DrawEditorBackdrop();
// Every block of the sets 0, 2, 3 and 10 in this order, then the held or
// hovered block's overlay: the census described above.
void DrawStageBlocks();
// One block or spawn point at the drawn scale `scale`, with `alpha` (1.0 in
// the idle tool, 0.75 for the other blocks while one is held); marks it and,
// in the idle tool, runs the hover test.
void DrawBlock(const std::shared_ptr<TBlock>& block, float scale, float alpha);
