// Loading a stage file into the entity list and the stage header state.
#pragma once

#include <string_view>

// Replaces the open stage with the stage file at `path` and opens the editor
// screen. The file read is `path` with the "st_" prefix given to its name,
// or, when no such file exists, `path` itself. Every failure shows
// MSG_STLOADFAIL (with the quoted names of the files looked for when neither
// exists), leaves no block or spawn point in the entity list and returns to
// the main menu; header values read before the failure keep their new
// values.
void LoadStage(std::string_view path);
