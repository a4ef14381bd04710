#include "updater/UpdaterStatus.h"

#include "platform/core/UpdaterUi.h"
#include "updater/UpdaterGlobals.h"

namespace {

void ShowProgressGadgets(bool visible) {
  Ui->ShowGadget(Gadget::ProgressBar, visible);
  Ui->ShowGadget(Gadget::SizeLabel, visible);
  Ui->ShowGadget(Gadget::SpeedLabel, visible);
}

// The final message of a phase, with the OK button that ends the program.
void ShowResult(const char* caption, const char* text) {
  Ui->SetGadgetText(Gadget::StatusPanel, caption);
  Ui->ResizeGadget(Gadget::MessageLabel, 6, 0, 280, 15);
  Ui->SetGadgetText(Gadget::MessageLabel, text);
  Ui->ShowGadget(Gadget::MessageLabel, true);
  ShowProgressGadgets(false);
  Ui->ShowGadget(Gadget::OkButton, true);
  Ui->EnableGadget(Gadget::OkButton, true);
}

void ShowDownload(const char* caption) {
  Ui->SetGadgetText(Gadget::StatusPanel, caption);
  Ui->ShowGadget(Gadget::MessageLabel, false);
  ShowProgressGadgets(true);
}

void ShowLooking(const char* text) {
  Ui->SetGadgetText(Gadget::StatusPanel, "Looking for Updates");
  Ui->SetGadgetText(Gadget::MessageLabel, text);
}

}  // namespace

void SetUpdaterStatus(UpdaterStatus status) {
  if (!Ui) return;
  switch (status) {
    case UpdaterStatus::DownloadingFullPack:
      ShowDownload("Downloading Kelvane");
      break;
    case UpdaterStatus::VerifyingVersion:
      ShowLooking("Verifying Version ...");
      break;
    case UpdaterStatus::Connecting:
      ShowLooking("Connecting to Server ...");
      break;
    case UpdaterStatus::CheckingVersions:
      ShowLooking("Checking versions ...");
      break;
    case UpdaterStatus::UpToDate:
      Ui->SetGadgetText(Gadget::StatusPanel, "");
      Ui->ResizeGadget(Gadget::MessageLabel, 6, 0, 280, 15);
      Ui->SetGadgetText(Gadget::MessageLabel, "You're already up to date.");
      Ui->ShowGadget(Gadget::OkButton, true);
      Ui->EnableGadget(Gadget::OkButton, true);
      break;
    case UpdaterStatus::DownloadingUpdate:
      ShowDownload("Downloading Update");
      break;
    case UpdaterStatus::UpdateAvailable:
      ShowResult("", "Update available!");
      break;
    case UpdaterStatus::Applying:
      Ui->SetGadgetText(Gadget::MessageLabel, "Applying Update ...");
      Ui->ShowGadget(Gadget::MessageLabel, true);
      ShowProgressGadgets(false);
      break;
    case UpdaterStatus::Finished:
      ShowResult("", "Update finished successfully!");
      break;
    case UpdaterStatus::EditorMissing:
      Ui->SetGadgetText(Gadget::StatusPanel, "Error - Can't find the Kelvane!");
      Ui->ResizeGadget(Gadget::MessageLabel, 6, 2, 280, 30);
      Ui->SetGadgetText(Gadget::MessageLabel,
                        "Please download the Kelvane first\nand run it at least once.");
      ShowProgressGadgets(false);
      Ui->ShowGadget(Gadget::OkButton, false);
      break;
    case UpdaterStatus::NoConnection:
      ShowResult("Error", "Can't connect to server!");
      break;
    case UpdaterStatus::ApplyFailed:
      ShowResult("Error", "Error occured while applying patch!");
      RaiseUserEvent(ApplyErrorEvent);
      break;
    case UpdaterStatus::FolderNotWritable:
      ShowResult("Error", "Can't write to the program folder!");
      break;
    default:
      break;
  }
}
