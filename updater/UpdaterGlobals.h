// The updater's global state, created once at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TGetFile;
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

extern TUpdaterUi* Ui;            // the window and event layer
extern std::string UpdaterTitle;  // "Kelvane Updater v1.01"
extern std::string ProgramDir;    // the installation folder: the updater's own folder
extern std::string SERVER;        // "http://" + host + "/Priv/Downloads/Projects/Kelvane/"

// The running and idle transfers, in creation order.
extern std::vector<TGetFile*> ActiveTransfers;
extern std::unique_ptr<TGetFile> GetFullPack;       // "download.php"
extern std::unique_ptr<TGetFile> GetUpdate;         // "update.php"
extern std::unique_ptr<TGetFile> GetFullVersion;    // "version.txt"
extern std::unique_ptr<TGetFile> GetUpdateVersion;  // "versionupd.txt"

// Config.dat as the updater reads it: the installed version and the setting
// bytes behind it, kept raw.
extern uint8_t ConfigBytes[20];
extern uint8_t ConfigByteCount;
extern uint16_t CurrentVersion;     // installed, from Config.dat
extern uint16_t DownloadedVersion;  // from the server's version text

extern int64_t NextSpeedSample;  // millisecond time of the next speed sample

// While a package is being installed the window's close request only sets
// CloseRequested; the installation then stops, puts everything back and
// the program ends.
extern bool Installing;
extern bool CloseRequested;
// The lock file held for the whole run (in the program folder), so that a
// second updater touches nothing; -1 while none is held.
inline constexpr std::string_view UpdaterLockFile = ".kelvane-updater.lock";
extern int UpdaterLockFd;

// The updater's title: "Kelvane Updater v" + first digit + "." + last two.
std::string MakeUpdaterTitle();

// Puts every global back to its state before start-up (tests run the
// updater more than once in one process).
void ResetUpdaterGlobals();
