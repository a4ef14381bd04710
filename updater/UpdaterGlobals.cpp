#include "updater/UpdaterGlobals.h"

#include <unistd.h>

TUpdaterGlobals UpdaterGlobals;

TUpdaterUi*& Ui = UpdaterGlobals.Ui;
std::string& UpdaterTitle = UpdaterGlobals.UpdaterTitle;
std::string& ProgramDir = UpdaterGlobals.ProgramDir;
std::string& SERVER = UpdaterGlobals.SERVER;
uint8_t (&ConfigBytes)[20] = UpdaterGlobals.ConfigBytes;
uint8_t& ConfigByteCount = UpdaterGlobals.ConfigByteCount;
uint16_t& CurrentVersion = UpdaterGlobals.CurrentVersion;
uint16_t& DownloadedVersion = UpdaterGlobals.DownloadedVersion;
int64_t& NextSpeedSample = UpdaterGlobals.NextSpeedSample;
bool& Installing = UpdaterGlobals.Installing;
bool& CloseRequested = UpdaterGlobals.CloseRequested;
int& UpdaterLockFd = UpdaterGlobals.UpdaterLockFd;

void TUpdaterGlobals::Reset() {
  if (UpdaterLockFd >= 0) close(UpdaterLockFd);
  *this = {};
}

void RaiseUserEvent(int id) {
  if (UpdaterGlobals.UserEventHandler) UpdaterGlobals.UserEventHandler(id);
}

std::string MakeUpdaterTitle() {
  return "Kelvane Updater v" + std::string(UPDATER_VERSION.substr(0, 1)) + "." +
         std::string(UPDATER_VERSION.substr(UPDATER_VERSION.size() - 2));
}

void ResetUpdaterGlobals() {
  UpdaterGlobals.Reset();
}
