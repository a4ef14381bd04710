/*
 * Each tick, rebuilds the used budget and the held block's cost from scratch, then decides whether
 * the held block may be dropped.
 */
#include "editor/stageview/PlacementLimits.h"

#include <algorithm>

#include "editor/config/Settings.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

void ComputeStageLimit() {
  EditorView.StageMemoryUsed = 0;
  EditorView.HeldBlockCost = 0;
  // Placement starts valid; only the final comparison can clear it.
  Stage.PlacementValid = 1;

  if (Settings.BlockLimitMode == 1) {
    ForEachBlock([](std::shared_ptr<TBlock>& block) {
      if (block->Spawn == 1 || block->BlockSet == BLOCKSET_SPAWN) return;  // spawn points are free
      // Size classes above 2 are costed as 2.
      const uint8_t size = std::min<uint8_t>(block->OSize, 2);
      const uint16_t cost = BlockCost(block->BlockSet, Stage.StageTheme, block->BlockRID, size);
      // Only blocks marked Available add to the used sum; an unmarked held block is costed apart.
      if (block->Available == 1)
        EditorView.StageMemoryUsed += cost;
      else if (block == HeldBlock)
        EditorView.HeldBlockCost = cost;
    });
  } else {
    const bool holdingBlock = EditorView.EditorTool > TOOL_IDLE && HeldBlock &&
                              HeldBlock->Spawn == 0 && HeldBlock->BlockSet != BLOCKSET_SPAWN;
    EditorView.HeldBlockCost = holdingBlock ? 1 : 0;
    EditorView.StageMemoryUsed = EditorView.PlacedBlockCount;
  }

  const int32_t limit = Settings.BlockLimitMode == 0 ? STAGE_BLOCK_LIMIT : STAGE_MEMORY_LIMIT;
  // Reaching the limit exactly still passes: with 251 blocks placed and one held, 252 is not above
  // 252, but 253 is.
  if (EditorView.StageMemoryUsed + EditorView.HeldBlockCost > limit) Stage.PlacementValid = 0;
}
