// TGetFile: one transfer of one file from the update server, a version text
// or a package. Start sends the request, Update is polled once per timer tick
// and shows the progress, Finish acts on the complete file: a version text
// leads to the next step of the update, a package is saved, extracted into the
// installation folder and recorded in Config.dat.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileSystem.h"
#include "updater/HTTP.h"

class TGetFile {
 public:
  std::string File;             // the name of the file on the server
  std::unique_ptr<THTTP> HTTP;  // the current request; none before Start
  int32_t Speed = 0;            // the received byte count at the last speed sample
  uint8_t State = 0;            // 0 idle, 1 running, 255 the start failed
  uint8_t Typ = 0;              // 0 a version text, 1 a package
  bool Polling = false;         // inside its own Update: not polled again meanwhile
  // A package's file, written as its body arrives and put in place when the
  // body is complete; removed when the transfer ends otherwise.
  std::unique_ptr<TAtomicFile> Package;

  // A new idle transfer; it joins the end of ActiveTransfers.
  static std::unique_ptr<TGetFile> Create(std::string file, uint8_t typ);
  void Destroy();  // leaves ActiveTransfers; it is never polled again

  void Start();
  uint8_t Update();
  void Finish();

 private:
  void FinishPackage();
  std::string PackageFileName() const;
  void FinishVersion();
  void End();  // closes the stream, discards its buffers, leaves ActiveTransfers
};

// The updater's transfers.
struct TTransfers {
  // The running and idle transfers, in creation order.
  std::vector<TGetFile*> ActiveTransfers;
  std::unique_ptr<TGetFile> GetFullPack;       // "download.php"
  std::unique_ptr<TGetFile> GetUpdate;         // "update.php"
  std::unique_ptr<TGetFile> GetFullVersion;    // "version.txt"
  std::unique_ptr<TGetFile> GetUpdateVersion;  // "versionupd.txt"

  void Reset() { *this = {}; }  // none left
};

extern TTransfers Transfers;

// Deletes the file; while it is still there and the deadline (Ui's
// Milliseconds) has not passed, tries again every 10 ms. A file that cannot
// be deleted in time stays.
void DeleteFileUntil(std::string_view name, int64_t deadline);

// Asked between the steps of a long installation or recovery: serves the
// window every 10 ms; false once the program is ending or its window was
// closed (CloseRequested), which stops the work.
std::function<bool()> ServeTheWindow();

// The integer value of a version text: leading white space (line ends
// included) skipped, then as TextToInt reads it.
int32_t VersionFromText(std::string_view text);

// The notices of a package that cannot be written: the program folder cannot
// be written at all (with the system's reason), or it has no room left.
std::string FolderNotWritableText(std::string_view folder, int error);
std::string DiskFullText(std::string_view folder);

// The texts of the progress display.
std::string SpeedText(int32_t bytesInHalfSecond);          // "1400b/s", "8kb/s"
std::string SizeText(int64_t received, int64_t total);     // "150kb / 1024kb"
double ProgressFraction(int64_t received, int64_t total);  // 0..1; 0 for an unknown size
