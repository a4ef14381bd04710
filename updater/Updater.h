// The updater program: start-up, the start decision and the event hook.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/UpdaterUi.h"

// The program body: start-up over the given window layer, with `programDir`
// (the installation folder, also the working directory) as the folder the
// packages are extracted into; then waits for events until the program ends.
void UpdaterMain(TUpdaterUi& ui, const std::string& programDir);

// Start-up up to and including the start decision, without the wait for
// events.
void UpdaterStart(TUpdaterUi& ui, const std::string& programDir);

// Creates the window and its controls, shows it and installs the hook.
void CreateUpdaterWindow();

// Receives every event of the window layer.
void UpdaterEventHook(const TUpdaterEvent& event);

// Emits a user event: the hook runs at once, before this returns.
void EmitUpdaterEvent(int id);

// The update server's host name: the environment variable
// KELVANE_UPDATE_SERVER_HOST when it is set, else the build's setting.
std::string UpdateServerHost();

// Takes the updater's lock (UpdaterLockFile in `dir`) for the rest of the
// run. The lock file is opened without following a link; a file that
// cannot be opened, is no regular file or belongs to another user is no
// lock: Unusable, with the reason in `reason`. Busy when another updater
// holds it.
enum class LockResult { Taken, Busy, Unusable };
LockResult TakeUpdaterLock(const std::string& dir, std::string* reason = nullptr);

// The notice of a lock file that cannot be used (its path and the reason).
std::string LockFileText(std::string_view path, std::string_view reason);
// The notice of a recovery that left files that changed since the
// installation it rolled back was cut short.
std::string RecoveryLeftText(const std::vector<std::string>& names);

// Puts the updater's globals and transfers back to their state before
// start-up (tests run the updater more than once in one process).
void ResetUpdater();
