// Loading a stage file into the entity list and the stage header state.
#pragma once

#include <string_view>

// Replaces the open stage with the stage file at `path` (given the "st_"
// prefix first) and opens the editor screen. Every failure shows
// MSG_STLOADFAIL, leaves no block or spawn point in the entity list and
// returns to the main menu; header values read before the failure keep their
// new values.
void LoadStage(std::string_view path);
