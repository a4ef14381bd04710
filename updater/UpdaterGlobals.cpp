#include "updater/UpdaterGlobals.h"

#include <unistd.h>

#include <cstring>

#include "updater/GetFile.h"

TUpdaterUi* Ui = nullptr;
std::string UpdaterTitle;
std::string ProgramDir = ".";
std::string SERVER;

std::vector<TGetFile*> ActiveTransfers;
std::unique_ptr<TGetFile> GetFullPack;
std::unique_ptr<TGetFile> GetUpdate;
std::unique_ptr<TGetFile> GetFullVersion;
std::unique_ptr<TGetFile> GetUpdateVersion;

uint8_t ConfigBytes[20] = {};
uint8_t ConfigByteCount = 0;
uint16_t CurrentVersion = 0;
uint16_t DownloadedVersion = 0;

int64_t NextSpeedSample = 0;
bool Installing = false;
bool CloseRequested = false;
int UpdaterLockFd = -1;

std::string MakeUpdaterTitle() {
  return "Kelvane Updater v" + std::string(UPDATER_VERSION.substr(0, 1)) + "." +
         std::string(UPDATER_VERSION.substr(UPDATER_VERSION.size() - 2));
}

void ResetUpdaterGlobals() {
  ActiveTransfers.clear();
  GetFullPack.reset();
  GetUpdate.reset();
  GetFullVersion.reset();
  GetUpdateVersion.reset();
  std::memset(ConfigBytes, 0, sizeof ConfigBytes);
  ConfigByteCount = 0;
  CurrentVersion = 0;
  DownloadedVersion = 0;
  NextSpeedSample = 0;
  Installing = false;
  CloseRequested = false;
  if (UpdaterLockFd >= 0) close(UpdaterLockFd);
  UpdaterLockFd = -1;
  Ui = nullptr;
  UpdaterTitle.clear();
  ProgramDir = ".";
  SERVER.clear();
}
