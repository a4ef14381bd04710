// The status display of the updater window: one code sets the group box
// caption, the message and which controls are shown.
#pragma once

#include <cstdint>

// The phases and errors the window shows.
enum class UpdaterStatus : uint8_t {
  DownloadingFullPack = 0,
  VerifyingVersion = 1,
  Connecting = 2,
  CheckingVersions = 3,
  UpToDate = 4,
  DownloadingUpdate = 5,
  UpdateAvailable = 6,
  Applying = 7,
  Finished = 10,
  EditorMissing = 100,
  NoConnection = 101,
  ApplyFailed = 102,  // also raises the apply-error event
  FolderNotWritable = 103,
};

// Sets the caption, the message and the shown controls for the status.
// Values without a name change nothing.
void SetUpdaterStatus(UpdaterStatus status);
