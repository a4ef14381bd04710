/*
 * Runs one updater session. UpdaterStart resets all state, builds the window, takes the lock file
 * in the program folder and clears packages and interrupted installations left by earlier runs. It
 * then creates the four transfers and starts one of them. From then on everything goes through
 * UpdaterEventHook: timer ticks poll the active transfers, user events ask the user and may start
 * the update download or end the program, and a close request either ends the program or, during
 * an installation, only sets CloseRequested.
 */
#include "updater/Updater.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/Crc32.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "updater/Archive.h"
#include "updater/GetFile.h"
#include "updater/UpdaterConfig.h"
#include "updater/UpdaterGlobals.h"
#include "updater/UpdaterStatus.h"

#ifndef UPDATE_SERVER_HOST_DEFAULT
#error "UPDATE_SERVER_HOST_DEFAULT (the UPDATE_SERVER_HOST build setting) is not defined"
#endif

namespace {

// Passed to StartTimer at start-up, and again when the update download starts after the
// new-version question.
constexpr int kTicksPerSecond = 50;

// Both return the user's answer to a yes/no box; they differ only in the last MessageBox flag.
bool AskSerious(const char* text) {
  return UpdaterGlobals.Ui->MessageBox(UpdaterGlobals.UpdaterTitle, text, true, true);
}
bool Ask(const char* text) {
  return UpdaterGlobals.Ui->MessageBox(UpdaterGlobals.UpdaterTitle, text, true, false);
}

// Deletes a package left over from an earlier run, trying for at most 500 ms.
void RemoveLeftOver(std::string_view name) {
  // Only a name that FileType reports as present is deleted; the deadline is counted from the
  // current milliseconds of the UI clock.
  if (FileType(name) != 0) DeleteFileUntil(name, UpdaterGlobals.Ui->Milliseconds() + 500);
}

void StartDecision() {
  static const char* const kQuestionA = "Can't find the Kelvane!\nDownload the latest full pack?";
  static const char* const kQuestionB = "Download the latest Update instead?";
  // With the editor present (FileType 1), a Config.dat that loads leads straight to the
  // update-version check. Otherwise the user is offered the full pack, then the update, and
  // refusing both shows EditorMissing. Without the editor, only the full pack is offered.
  if (FileType(EditorProgramFile) == 1) {
    if (UpdaterConfig::LoadConfig() == 1)
      Transfers.GetUpdateVersion->Start();
    else if (AskSerious(kQuestionA))
      Transfers.GetFullVersion->Start();
    else if (AskSerious(kQuestionB))
      Transfers.GetUpdateVersion->Start();
    else
      SetUpdaterStatus(UpdaterStatus::EditorMissing);
  } else if (AskSerious(kQuestionA)) {
    Transfers.GetFullVersion->Start();
  } else {
    SetUpdaterStatus(UpdaterStatus::EditorMissing);
  }
}

// One tick: every started transfer is polled once, in list order. A transfer
// may leave the list during the tick (its own or another's), so the walk goes
// over a copy and skips what has left; a transfer whose own poll is still
// running (its notice is open) is not polled again.
void PollTransfers() {
  const std::vector<TGetFile*> transfers = Transfers.ActiveTransfers;
  for (TGetFile* t : transfers) {
    if (std::find(Transfers.ActiveTransfers.begin(), Transfers.ActiveTransfers.end(), t) ==
        Transfers.ActiveTransfers.end())
      continue;
    // State 0 counts as not started. Polling is set around Update, so a tick that arrives during
    // that call skips this transfer.
    if (t->State == 0 || t->Polling) continue;
    t->Polling = true;
    t->Update();
    t->Polling = false;
  }
}

}  // namespace

std::string UpdateServerHost() {
  const char* env = std::getenv("KELVANE_UPDATE_SERVER_HOST");
  if (env && *env) return env;
  return UPDATE_SERVER_HOST_DEFAULT;
}

void CreateUpdaterWindow() {
  // Ui must already be set. The progress bar and its labels are created hidden until a download
  // status shows them, and the OK button stays hidden and disabled until a final result.
  UpdaterGlobals.Ui->CreateMainWindow(UpdaterGlobals.UpdaterTitle, 320, 75);
  UpdaterGlobals.Ui->CreateGadget(Gadget::StatusPanel, 10, 8, 300, 54, "");
  UpdaterGlobals.Ui->CreateGadget(Gadget::ProgressBar, 6, 2, 280, 15, "");
  UpdaterGlobals.Ui->CreateGadget(Gadget::SizeLabel, 6, 18, 150, 15, "");
  UpdaterGlobals.Ui->CreateGadget(Gadget::SpeedLabel, 210, 18, 75, 15, "");
  UpdaterGlobals.Ui->ShowGadget(Gadget::ProgressBar, false);
  UpdaterGlobals.Ui->ShowGadget(Gadget::SizeLabel, false);
  UpdaterGlobals.Ui->ShowGadget(Gadget::SpeedLabel, false);
  UpdaterGlobals.Ui->CreateGadget(Gadget::MessageLabel, 6, 7, 280, 15, "");
  UpdaterGlobals.Ui->CreateGadget(Gadget::OkButton, 100, 16, 100, 17, "OK");
  UpdaterGlobals.Ui->ShowGadget(Gadget::OkButton, false);
  UpdaterGlobals.Ui->EnableGadget(Gadget::OkButton, false);
  UpdaterGlobals.Ui->SetEventHook(UpdaterEventHook);
  UpdaterGlobals.Ui->ShowMainWindow();
  UpdaterGlobals.Ui->AddMinimizeBox();
}

LockResult TakeUpdaterLock(const std::string& dir, std::string* reason) {
  // Closing an old descriptor also drops its flock, so a repeated start in one process can take
  // the lock again.
  if (UpdaterGlobals.UpdaterLockFd >= 0)
    close(UpdaterGlobals.UpdaterLockFd);  // an earlier run in this process
  UpdaterGlobals.UpdaterLockFd = -1;
  std::string path = NativePath(dir.empty() ? "." : dir);
  if (path.back() != '/') path += '/';
  path += UpdaterLockFile;
  auto unusable = [&](const std::string& why) {
    DebugLog("The lock file " + path + " can't be used: " + why);
    if (reason) *reason = why;
    // Also closes a descriptor that was already opened, so every Unusable return leaves
    // UpdaterLockFd at -1.
    if (UpdaterGlobals.UpdaterLockFd >= 0) close(UpdaterGlobals.UpdaterLockFd);
    UpdaterGlobals.UpdaterLockFd = -1;
    return LockResult::Unusable;
  };
  // Not through a link; O_NONBLOCK so that a FIFO in its place cannot hold
  // the start.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // The open above also sets O_CLOEXEC, so programs the updater launches do not inherit the
  // descriptor and its lock. ELOOP is how O_NOFOLLOW reports a link.
  if (fd < 0) return unusable(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
  UpdaterGlobals.UpdaterLockFd = fd;
  struct stat st {};
  if (fstat(fd, &st) != 0) return unusable(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return unusable("it is not a regular file");
  if (st.st_uid != geteuid()) return unusable("it belongs to another user");
  // The lock lasts as long as the descriptor stays open in UpdaterLockFd, that is, until Reset or
  // process exit. LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Taken;
  if (errno != EWOULDBLOCK) return unusable(std::strerror(errno));
  // Busy is not a fault of the file, so no reason is set and the descriptor is simply released.
  close(fd);
  UpdaterGlobals.UpdaterLockFd = -1;
  return LockResult::Busy;
}

std::string LockFileText(std::string_view path, std::string_view reason) {
  return "The Updater can't use its lock file\n" + std::string(path) + "\n(" + std::string(reason) +
         "),\nso it can't make sure it runs alone. Nothing was changed.";
}

std::string RecoveryLeftText(const std::vector<std::string>& names) {
  constexpr size_t kShown = 10;
  std::string text =
      "An update was cut short and has been undone.\nThese files changed since then and were "
      "left as they are:";
  for (size_t i = 0; i < names.size() && i < kShown; ++i) text += "\n" + names[i];
  // With 13 names, the notice lists the first 10 and ends with "... and 3 more".
  if (names.size() > kShown) text += "\n... and " + std::to_string(names.size() - kShown) + " more";
  return text;
}

void ResetUpdater() {
  // Transfers are reset first, then the globals, whose Reset also closes a held lock.
  Transfers.Reset();
  ResetUpdaterGlobals();
}

void UpdaterStart(TUpdaterUi& ui, const std::string& programDir) {
  ResetUpdater();
  // Ui is set before anything draws. UserEventHandler routes RaiseUserEvent straight into the hook
  // through EmitUpdaterEvent.
  UpdaterGlobals.Ui = &ui;
  UpdaterGlobals.ProgramDir = programDir;
  UpdaterGlobals.UserEventHandler = EmitUpdaterEvent;
  InitCrc32Table();
  UpdaterGlobals.SERVER = "http://" + UpdateServerHost() + "/Priv/Downloads/Projects/Kelvane/";

  UpdaterGlobals.UpdaterTitle = MakeUpdaterTitle();
  CreateUpdaterWindow();

  // One updater at a time: a second one touches nothing of the first's.
  // Without the lock nothing is done at all.
  std::string why;
  // The lock is taken once the window exists, so Busy and Unusable can be shown in a box; no
  // package or recovery work happens before it.
  switch (TakeUpdaterLock(UpdaterGlobals.ProgramDir, &why)) {
    case LockResult::Taken:
      break;
    case LockResult::Busy:
      UpdaterGlobals.Ui->MessageBox(UpdaterGlobals.UpdaterTitle, "The Updater is already running!",
                                    false, false);
      UpdaterGlobals.Ui->EndProgram();
      return;
    case LockResult::Unusable: {
      std::string path = UpdaterGlobals.ProgramDir.empty() ? "." : UpdaterGlobals.ProgramDir;
      if (path.back() != '/') path += '/';
      path += UpdaterLockFile;
      UpdaterGlobals.Ui->MessageBox(UpdaterGlobals.UpdaterTitle,
                                    LockFileText(UpdaterGlobals.Ui->DisplayFileName(path), why),
                                    false, true);
      UpdaterGlobals.Ui->EndProgram();
      return;
    }
  }

  // Packages of an earlier run that ended before it could delete them.
  RemoveLeftOver(UpdatePackageFile);
  RemoveLeftOver(FullPackageFile);
  // And what an installation that was cut short left: its staging folder
  // (rolled back first) and the temporary file of a package being written.
  // The window answers meanwhile; a close stops the recovery, which the
  // next start finishes.
  UpdaterGlobals.Installing = true;
  const TRecovery recovery = RemoveLeftOvers(UpdaterGlobals.ProgramDir, ServeTheWindow());
  // A close during the recovery has only set CloseRequested, so that flag is checked right after
  // and ends the program here.
  UpdaterGlobals.Installing = false;
  if (recovery.Stopped || UpdaterGlobals.CloseRequested) {
    UpdaterGlobals.Ui->EndProgram();
    return;
  }
  if (!recovery.Left.empty()) {
    std::vector<std::string> shown;
    for (const auto& name : recovery.Left)
      shown.push_back(UpdaterGlobals.Ui->DisplayFileName(name));
    UpdaterGlobals.Ui->MessageBox(UpdaterGlobals.UpdaterTitle, RecoveryLeftText(shown), false,
                                  false);
  }

  // The second Create argument is 1 for the two packages and 0 for the two version texts. All four
  // transfers exist before StartDecision starts one of them.
  UpdaterGlobals.Ui->StartTimer(kTicksPerSecond);
  Transfers.GetFullPack = TGetFile::Create("download.php", 1);
  Transfers.GetUpdate = TGetFile::Create("update.php", 1);
  Transfers.GetFullVersion = TGetFile::Create("version.txt", 0);
  Transfers.GetUpdateVersion = TGetFile::Create("versionupd.txt", 0);
  SetUpdaterStatus(UpdaterStatus::VerifyingVersion);
  StartDecision();
}

void UpdaterMain(TUpdaterUi& ui, const std::string& programDir) {
  UpdaterStart(ui, programDir);
  UpdaterGlobals.Ui->WaitForEvents();
}

void EmitUpdaterEvent(int id) {
  TUpdaterEvent event;
  event.Type = UpdaterEventType::User;
  event.Id = id;
  // The hook runs on the caller's stack, so a user event raised inside a transfer's poll is
  // handled before that poll continues.
  UpdaterEventHook(event);
}

void UpdaterEventHook(const TUpdaterEvent& event) {
  switch (event.Type) {
    case UpdaterEventType::User:
      if (event.Id == NewVersionEvent) {
        // The timer is stopped while the question is open, so no ticks poll transfers under it. It
        // restarts only when the download is started.
        UpdaterGlobals.Ui->StopTimer();
        if (Ask("New version available, start download?")) {
          Transfers.GetUpdate->Start();
          UpdaterGlobals.Ui->StartTimer(kTicksPerSecond);
        } else {
          SetUpdaterStatus(UpdaterStatus::UpdateAvailable);
        }
      } else if (event.Id == ApplyErrorEvent) {
        UpdaterGlobals.Ui->StopTimer();
        if (Ask("An error occured while applying the update,\n"
                "want to download the file and update manually?"))
          UpdaterGlobals.Ui->OpenUrl(UpdaterGlobals.SERVER +
                                     "update.php");  // the result does not matter: the program ends
        UpdaterGlobals.Ui->EndProgram();
      }
      break;
    case UpdaterEventType::CloseWindow:
      if (UpdaterGlobals.Installing) {  // the installation stops and ends the program
        UpdaterGlobals.CloseRequested = true;
        break;
      }
      // Only the update package is removed on close; the full pack file is left for RemoveLeftOver
      // at the next start.
      if (FileType(UpdatePackageFile) == 1) DeleteFile(UpdatePackageFile);
      UpdaterGlobals.Ui->EndProgram();
      break;
    case UpdaterEventType::Timer:
      PollTransfers();
      break;
    case UpdaterEventType::GadgetPressed:
      if (event.Source == Gadget::OkButton) UpdaterGlobals.Ui->EndProgram();
      break;
    case UpdaterEventType::Terminate:
      DebugLog("Application Terminated!");
      break;
  }
}
