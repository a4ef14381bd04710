// The stage's placement limit. The standard mode sums the memory cost of the
// placed blocks against a budget; the other mode counts blocks. Either way
// only the blocks that the last frame drew inside the stage count (their
// Available mark, or the draw pass's PlacedBlockCount).
#pragma once

#include <cstdint>

#include "editor/stageview/ViewState.h"  // StageMemoryUsed, HeldBlockCost, PlacedBlockCount

inline constexpr int32_t STAGE_MEMORY_LIMIT = 8000;  // Settings.BlockLimitMode 1
inline constexpr int32_t STAGE_BLOCK_LIMIT = 252;    // Settings.BlockLimitMode 0

// Recomputes StageMemoryUsed and HeldBlockCost, and sets Stage.PlacementValid to 1
// when the held block may be dropped without passing the limit, else 0.
void ComputeStageLimit();
