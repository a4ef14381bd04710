/*
 * Runs one update transfer from its request to its result. Start opens the request through THTTP;
 * for a package it first creates the package file and routes the body into it. The timer then
 * polls Update, which shows speed, size and progress and calls Finish once the body is complete. A
 * version text either starts the full-package transfer or raises the new-version event. A package
 * is committed, extracted into the program folder and deleted, and only then recorded in the
 * configuration; each finished or failed transfer goes through End, which drops an uncommitted
 * package, closes the stream and leaves Transfers.ActiveTransfers.
 */
#include "updater/GetFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/TextToInt.h"
#include "platform/core/UpdaterUi.h"
#include "updater/Archive.h"
#include "updater/UpdaterConfig.h"
#include "updater/UpdaterGlobals.h"
#include "updater/UpdaterStatus.h"

TTransfers Transfers;

// At least one deletion is always tried, even when the deadline has already passed; after that, a
// file that FileType still reports is retried every 10 ms.
void DeleteFileUntil(std::string_view name, int64_t deadline) {
  DeleteFile(name);
  while (FileType(name) != 0 && UpdaterGlobals.Ui->Milliseconds() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    DeleteFile(name);
  }
}

// d is the byte count of one half-second sample, so doubling it gives bytes per second: 700 gives
// "1400b/s", and 3000 gives 3000/1024 = 2, so "4kb/s", with the remainder dropped before doubling.
std::string SpeedText(int32_t d) {
  if (d < 1024) return std::to_string(d * 2) + "b/s";
  return std::to_string((d / 1024) * 2) + "kb/s";
}

std::string SizeText(int64_t received, int64_t total) {
  return std::to_string(received / 1024) + "kb / " + std::to_string(total / 1024) + "kb";
}

// An unknown or zero total gives 0, and a body longer than announced stays at 1; 512 of 1024 gives
// 0.5.
double ProgressFraction(int64_t received, int64_t total) {
  if (total <= 0) return 0.0;
  return std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0);
}

std::string FolderNotWritableText(std::string_view folder, int error) {
  return "Can't write to the program folder\n" + std::string(folder) + "\n(" +
         std::strerror(error) + ").\nThe update can't be installed there.";
}

std::string DiskFullText(std::string_view folder) {
  return "Download Failed!\nThe disk is full: there is no room for the package in\n" +
         std::string(folder);
}

// Both a full disk (ENOSPC) and an exceeded quota (EDQUOT) count as no room.
bool IsNoSpaceError(int error) {
  return error == ENOSPC || error == EDQUOT;
}

// nextPump belongs to each returned lambda and starts at 0, so its first call always pumps; later
// calls pump at most every 10 ms and otherwise only check CloseRequested.
std::function<bool()> ServeTheWindow() {
  return [nextPump = int64_t{0}]() mutable {
    const int64_t now = UpdaterGlobals.Ui->Milliseconds();
    if (now >= nextPump) {
      nextPump = now + 10;
      if (!UpdaterGlobals.Ui->PumpEvents()) return false;
    }
    return !UpdaterGlobals.CloseRequested;
  };
}

int32_t VersionFromText(std::string_view text) {
  // A server script that prints a blank line first gives "\r\n804\r\n".
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                             text[i] == '\n' || text[i] == '\v' || text[i] == '\f'))
    ++i;
  return TextToInt(text.substr(i));
}

// The raw pointer stays in ActiveTransfers until Destroy, which End calls; the returned unique_ptr
// owns the object.
std::unique_ptr<TGetFile> TGetFile::Create(std::string file, uint8_t typ) {
  auto t = std::make_unique<TGetFile>();
  t->File = std::move(file);
  t->Typ = typ;
  Transfers.ActiveTransfers.push_back(t.get());
  return t;
}

// The erase-remove drops every copy of this pointer and does nothing when none is left, so a
// second End leaves the list unchanged.
void TGetFile::Destroy() {
  Transfers.ActiveTransfers.erase(
      std::remove(Transfers.ActiveTransfers.begin(), Transfers.ActiveTransfers.end(), this),
      Transfers.ActiveTransfers.end());
}

// "download.php" is the full package; every other file name saves as the update package.
std::string TGetFile::PackageFileName() const {
  return std::string(File == "download.php" ? FullPackageFile : UpdatePackageFile);
}

void TGetFile::End() {
  Package.reset();  // a package that was not put in place leaves no file
  if (HTTP) {
    HTTP->Stream.Close();
    HTTP->Stream.DiscardBuffers();
  }
  Destroy();
}

void TGetFile::Start() {
  SetUpdaterStatus(UpdaterStatus::Connecting);
  HTTP = std::make_unique<THTTP>();
  HTTP->Typ = Typ;
  HTTP->URL = UpdaterGlobals.SERVER + File;
  // The window is served while the request connects and its headers arrive.
  HTTP->KeepWaiting = [] { return UpdaterGlobals.Ui->PumpEvents(); };
  if (Typ == 1) {
    // The package streams to its file, which is created before anything is
    // asked of the server: a folder that cannot be written is reported now,
    // not after the whole download.
    Package = std::make_unique<TAtomicFile>();
    if (!Package->Open(PackageFileName())) {
      const int error = Package->LastError();
      DebugLog("[DOWNLOAD] The program folder can't be written: " + UpdaterGlobals.ProgramDir);
      State = 255;
      // End runs before the message box, so the transfer is already out of ActiveTransfers while
      // the box is shown.
      End();
      UpdaterGlobals.Ui->MessageBox(
          UpdaterGlobals.UpdaterTitle,
          FolderNotWritableText(UpdaterGlobals.Ui->DisplayFileName(UpdaterGlobals.ProgramDir),
                                error),
          false, true);
      SetUpdaterStatus(UpdaterStatus::FolderNotWritable);
      return;
    }
    TAtomicFile* file = Package.get();
    HTTP->BodySink = [file](const uint8_t* p, size_t n) { return file->Write(p, n); };
  }
  const int32_t result = HTTP->Load();
  if (result == HTTP_LOADED) {
    // State becomes 1 only here; Load has already set DownloadingUpdate for a package, which is
    // replaced with the full-pack status for "download.php".
    State = 1;
    if (Typ == 1)
      SetUpdaterStatus(File == "download.php" ? UpdaterStatus::DownloadingFullPack
                                              : UpdaterStatus::DownloadingUpdate);
    else
      SetUpdaterStatus(UpdaterStatus::CheckingVersions);
    return;
  }
  DebugLog("[HTTP] " + File + ": " + std::to_string(result));
  State = 255;
  // HTTP_CANCELLED comes from KeepWaiting returning false.
  if (result != HTTP_CANCELLED)  // else the program is ending
    SetUpdaterStatus(UpdaterStatus::NoConnection);
  End();
}

// The result is always 0; the outcome shows in the status, the messages and the list membership.
uint8_t TGetFile::Update() {
  if (!HTTP) return 0;
  switch (HTTP->Update()) {
    case 1: {
      const int64_t received = static_cast<int64_t>(HTTP->Stream.RecvSize());
      const int64_t now = UpdaterGlobals.Ui->Milliseconds();
      // Speed holds the received count of the previous sample, so the difference covers roughly
      // half a second; the first sample counts from 0.
      if (now > UpdaterGlobals.NextSpeedSample) {
        UpdaterGlobals.Ui->SetGadgetText(Gadget::SpeedLabel,
                                         SpeedText(static_cast<int32_t>(received - Speed)));
        UpdaterGlobals.NextSpeedSample = now + 500;
        Speed = static_cast<int32_t>(received);
      }
      UpdaterGlobals.Ui->SetProgress(ProgressFraction(received, HTTP->FSize));
      UpdaterGlobals.Ui->SetGadgetText(Gadget::SizeLabel, SizeText(received, HTTP->FSize));
      break;
    }
    case 2:
      Finish();
      break;
    case 255: {
      // A package that could not be written for lack of room says so.
      const bool full = Package && IsNoSpaceError(Package->LastError());
      UpdaterGlobals.Ui->MessageBox(
          UpdaterGlobals.UpdaterTitle,
          full ? DiskFullText(UpdaterGlobals.Ui->DisplayFileName(UpdaterGlobals.ProgramDir))
               : "Download Failed!",
          false, true);
      End();
      break;
    }
    default:
      break;
  }
  return 0;
}

void TGetFile::Finish() {
  if (Typ == 1)
    FinishPackage();
  else
    FinishVersion();
}

void TGetFile::FinishPackage() {
  const ByteBuffer& body = HTTP->Stream.RecvBuffer;
  // An empty body installs nothing.
  if (HTTP->Stream.RecvSize() == 0) {
    if (FileType(UpdatePackageFile) == 1) DeleteFile(UpdatePackageFile);
    SetUpdaterStatus(UpdaterStatus::ApplyFailed);
    End();
    return;
  }
  const bool full = File == "download.php";
  const std::string name = PackageFileName();

  std::string error;
  // A streamed package is committed into place; without one, the held body is written atomically
  // under the same name.
  const bool saved =
      Package ? Package->Commit(&error) : WriteFileAtomic(name, body.data(), body.size(), &error);
  // A disk-full commit ends the transfer with its message and no status change; any other failed
  // save goes on with saved false and ends in ApplyFailed.
  if (!saved && Package && IsNoSpaceError(Package->LastError())) {
    // No room for the last of the package: a failed download, as above.
    UpdaterGlobals.Ui->MessageBox(
        UpdaterGlobals.UpdaterTitle,
        DiskFullText(UpdaterGlobals.Ui->DisplayFileName(UpdaterGlobals.ProgramDir)), false, true);
    End();
    return;
  }
  // After a successful commit the file is in place, so this reset leaves it for extraction.
  Package.reset();
  SetUpdaterStatus(UpdaterStatus::Applying);
  // The deadline is taken before extraction: if installing takes 2 s, it has passed and the
  // package gets a single deletion attempt.
  const int64_t deadline = UpdaterGlobals.Ui->Milliseconds() + 500;
  bool installed = false, cancelled = false;
  if (saved) {
    UpdaterGlobals.Installing = true;
    try {
      DebugLog("Loading Archive...");
      auto archive = TArchive::OpenArchive(name);
      // Closing the window stops the installation, which leaves the old one.
      archive->KeepGoing = ServeTheWindow();
      DebugLog("Extracting Archive...");
      archive->ExtractAll(UpdaterGlobals.ProgramDir);
      archive->CloseArchive();
      installed = true;
    } catch (const ArchiveCancelled& e) {
      cancelled = true;
      error = e.what();
    } catch (const std::exception& e) {
      error = e.what();
    }
    UpdaterGlobals.Installing = false;
  }
  // The package file is removed whether or not the installation succeeded.
  DeleteFileUntil(name, deadline);
  if (installed) {
    // The new version is recorded only once every file of it is in place.
    UpdaterConfig::SaveConfig(full ? 1 : 0);
  }
  // The program ends even after a completed installation, whose configuration is already saved
  // above.
  if (cancelled || UpdaterGlobals.CloseRequested) {  // the window was closed meanwhile
    DebugLog("[EXTRACT] " + error);
    End();
    UpdaterGlobals.Ui->EndProgram();
    return;
  }
  if (installed) {
    SetUpdaterStatus(UpdaterStatus::Finished);
  } else {
    DebugLog("[EXTRACT] " + error);
    SetUpdaterStatus(UpdaterStatus::ApplyFailed);
  }
  End();
}

void TGetFile::FinishVersion() {
  const ByteBuffer& body = HTTP->Stream.RecvBuffer;
  if (body.empty()) {
    UpdaterGlobals.Ui->MessageBox(UpdaterGlobals.UpdaterTitle, "Can't connect to Server!", false,
                                  true);
    End();
    return;
  }
  // The version keeps only 16 bits: 70000 becomes 4464.
  const auto v = static_cast<uint16_t>(
      VersionFromText(std::string_view(reinterpret_cast<const char*>(body.data()), body.size())));
  DebugLog("Version Downloaded: " + std::to_string(v));
  if (File == "version.txt") {
    // The full version is stored without comparison, and the full-pack transfer starts at once.
    UpdaterGlobals.DownloadedVersion = v;
    Transfers.GetFullPack->Start();
  } else if (File == "versionupd.txt") {
    DebugLog("Current Kelvane Version: " + std::to_string(UpdaterGlobals.CurrentVersion));
    if (v > UpdaterGlobals.CurrentVersion) {
      DebugLog("[UPDATE] New Kelvane Version available!");
      UpdaterGlobals.DownloadedVersion = v;
      RaiseUserEvent(NewVersionEvent);
    } else {
      DebugLog("[UPDATE] You already have the latest Kelvane.");
      SetUpdaterStatus(UpdaterStatus::UpToDate);
    }
  }
  // A file name other than the two version texts is only logged before it ends.
  End();
}
