// Saving the open stage as a stage file.
#pragma once

#include <cstdint>
#include <string_view>

// Writes the open stage to `path` (given the "st_" prefix first). A refused
// file name shows MSG_STFILENAMETOOLONG or MSG_STFILENAMEINVALID and gives
// 10 or 20 without touching anything; otherwise the result is 0 whether the
// save succeeded or not: a failure shows MSG_STSAVEFAIL with the reason and
// leaves the file that was there before unchanged.
//
// Saved are the blocks whose Valid is 1 (the last frame drew them inside the
// stage), at most 252 of them, and the four spawn points.
uint8_t SaveStage(std::string_view path);
