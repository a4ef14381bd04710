// The stage's placement limit.
#pragma once

// Recomputes the memory use of the placed blocks and PlacementValid.
void ComputeStageLimit();
