// The status display of the updater window: one code sets the group box
// caption, the message and which controls are shown.
#pragma once

#include <cstdint>

// 0 downloading the full package, 1 to 3 looking for updates, 4 up to date,
// 5 downloading the update, 6 update available, 7 applying, 10 finished,
// 100 the editor is missing, 101 no connection, 102 applying failed (which
// also emits the apply-error event), 103 the program folder cannot be
// written. Other codes change nothing.
void SetUpdaterStatus(uint8_t code);
