/*
 * Maps each UpdaterStatus to a layout of the updater window's gadgets. The looking statuses change
 * only texts. The download statuses swap the message label for the progress gadgets. Most result
 * statuses show a final message together with the OK button that ends the program.
 */
#include "updater/UpdaterStatus.h"

#include "platform/core/UpdaterUi.h"
#include "updater/UpdaterGlobals.h"

namespace {

void ShowProgressGadgets(bool visible) {
  UpdaterGlobals.Ui->ShowGadget(Gadget::ProgressBar, visible);
  UpdaterGlobals.Ui->ShowGadget(Gadget::SizeLabel, visible);
  UpdaterGlobals.Ui->ShowGadget(Gadget::SpeedLabel, visible);
}

// The final message of a phase, with the OK button that ends the program.
void ShowResult(const char* caption, const char* text) {
  UpdaterGlobals.Ui->SetGadgetText(Gadget::StatusPanel, caption);
  // Moves the message to y 0, above the OK button at y 16.
  UpdaterGlobals.Ui->ResizeGadget(Gadget::MessageLabel, 6, 0, 280, 15);
  UpdaterGlobals.Ui->SetGadgetText(Gadget::MessageLabel, text);
  UpdaterGlobals.Ui->ShowGadget(Gadget::MessageLabel, true);
  ShowProgressGadgets(false);
  UpdaterGlobals.Ui->ShowGadget(Gadget::OkButton, true);
  UpdaterGlobals.Ui->EnableGadget(Gadget::OkButton, true);
}

void ShowDownload(const char* caption) {
  UpdaterGlobals.Ui->SetGadgetText(Gadget::StatusPanel, caption);
  UpdaterGlobals.Ui->ShowGadget(Gadget::MessageLabel, false);
  ShowProgressGadgets(true);
}

void ShowLooking(const char* text) {
  UpdaterGlobals.Ui->SetGadgetText(Gadget::StatusPanel, "Looking for Updates");
  UpdaterGlobals.Ui->SetGadgetText(Gadget::MessageLabel, text);
}

}  // namespace

void SetUpdaterStatus(UpdaterStatus status) {
  // Before start-up sets Ui, or after a reset, a status change does nothing.
  if (!UpdaterGlobals.Ui) return;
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
      // The caption is cleared; the visibility of the progress gadgets is not changed here.
      UpdaterGlobals.Ui->SetGadgetText(Gadget::StatusPanel, "");
      UpdaterGlobals.Ui->ResizeGadget(Gadget::MessageLabel, 6, 0, 280, 15);
      UpdaterGlobals.Ui->SetGadgetText(Gadget::MessageLabel, "You're already up to date.");
      UpdaterGlobals.Ui->ShowGadget(Gadget::OkButton, true);
      UpdaterGlobals.Ui->EnableGadget(Gadget::OkButton, true);
      break;
    case UpdaterStatus::DownloadingUpdate:
      ShowDownload("Downloading Update");
      break;
    case UpdaterStatus::UpdateAvailable:
      ShowResult("", "Update available!");
      break;
    case UpdaterStatus::Applying:
      UpdaterGlobals.Ui->SetGadgetText(Gadget::MessageLabel, "Applying Update ...");
      UpdaterGlobals.Ui->ShowGadget(Gadget::MessageLabel, true);
      // Keeps the download caption and replaces the progress gadgets with the message.
      ShowProgressGadgets(false);
      break;
    case UpdaterStatus::Finished:
      ShowResult("", "Update finished successfully!");
      break;
    case UpdaterStatus::EditorMissing:
      UpdaterGlobals.Ui->SetGadgetText(Gadget::StatusPanel, "Error - Can't find the Kelvane!");
      // The label is made 30 high for its two lines, and the OK button stays hidden.
      UpdaterGlobals.Ui->ResizeGadget(Gadget::MessageLabel, 6, 2, 280, 30);
      UpdaterGlobals.Ui->SetGadgetText(
          Gadget::MessageLabel, "Please download the Kelvane first\nand run it at least once.");
      ShowProgressGadgets(false);
      UpdaterGlobals.Ui->ShowGadget(Gadget::OkButton, false);
      break;
    case UpdaterStatus::NoConnection:
      ShowResult("Error", "Can't connect to server!");
      break;
    case UpdaterStatus::ApplyFailed:
      ShowResult("Error", "Error occured while applying patch!");
      // Raised after the result is drawn; through the handler, the hook runs at once, asks about a
      // manual download and ends the program.
      RaiseUserEvent(ApplyErrorEvent);
      break;
    case UpdaterStatus::FolderNotWritable:
      ShowResult("Error", "Can't write to the program folder!");
      break;
    default:
      // Statuses without a case leave the window unchanged.
      break;
  }
}
