/*
 * Defines the run state, its reset, the user-event relay and the title.
 */
#include "updater/UpdaterGlobals.h"

#include <unistd.h>

TUpdaterGlobals UpdaterGlobals;

void TUpdaterGlobals::Reset() {
  // Closes the lock before *this = {} puts UpdaterLockFd back to -1.
  if (UpdaterGlobals.UpdaterLockFd >= 0) close(UpdaterGlobals.UpdaterLockFd);
  *this = {};
}

void RaiseUserEvent(int id) {
  if (UpdaterGlobals.UserEventHandler) UpdaterGlobals.UserEventHandler(id);
}

std::string MakeUpdaterTitle() {
  // "101" gives "Kelvane Updater v1.01".
  return "Kelvane Updater v" + std::string(UPDATER_VERSION.substr(0, 1)) + "." +
         std::string(UPDATER_VERSION.substr(UPDATER_VERSION.size() - 2));
}

void ResetUpdaterGlobals() {
  UpdaterGlobals.Reset();
}
