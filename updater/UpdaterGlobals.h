// The updater's global state, created once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TUpdaterUi;

inline constexpr std::string_view UPDATER_VERSION = "101";
// The editor's program file beside the updater.
inline constexpr std::string_view EditorProgramFile = "Kelvane";
// The packages the updater saves before it extracts them.
inline constexpr std::string_view UpdatePackageFile = "Update.zip";
inline constexpr std::string_view FullPackageFile = "Kelvane.rar";

// User events of the updater.
inline constexpr int NewVersionEvent = 1000;  // a newer editor version is on the server
inline constexpr int ApplyErrorEvent = 1100;  // applying the package failed

// The state of one run of the updater.
struct TUpdaterGlobals {
  TUpdaterUi* Ui = nullptr;      // the window and event layer
  std::string UpdaterTitle;      // "Kelvane Updater v1.01"
  std::string ProgramDir = ".";  // the installation folder: the updater's own folder
  std::string SERVER;            // "http://" + host + "/Priv/Downloads/Projects/Kelvane/"

  // Config.dat as the updater reads it: the installed version and the
  // setting bytes behind it, kept raw.
  uint8_t ConfigBytes[20] = {};
  uint8_t ConfigByteCount = 0;
  uint16_t CurrentVersion = 0;     // installed, from Config.dat
  uint16_t DownloadedVersion = 0;  // from the server's version text

  int64_t NextSpeedSample = 0;  // millisecond time of the next speed sample

  // While a package is being installed (or an interrupted installation
  // recovered at start) the window's close request only sets
  // CloseRequested; the installation then stops, puts everything back (the
  // recovery stops, to be finished by the next start) and the program ends.
  bool Installing = false;
  bool CloseRequested = false;
  // The lock file held for the whole run (in the program folder), so that a
  // second updater touches nothing; -1 while none is held.
  int UpdaterLockFd = -1;

  // Receives the user events that the transfers and the status display
  // raise (NewVersionEvent, ApplyErrorEvent): the updater's event hook, set
  // at start-up. None before.
  void (*UserEventHandler)(int id) = nullptr;

  // Closes the lock file and puts every member back to its initial value.
  void Reset();
};

extern TUpdaterGlobals UpdaterGlobals;

inline constexpr std::string_view UpdaterLockFile = ".kelvane-updater.lock";

// Hands a user event to the handler, if one is set.
void RaiseUserEvent(int id);

// The updater's title: "Kelvane Updater v" + first digit + "." + last two.
std::string MakeUpdaterTitle();

// Puts the globals above back to their state before start-up (tests run the
// updater more than once in one process). The transfers have their own reset.
void ResetUpdaterGlobals();
