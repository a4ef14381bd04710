// TArchive: extracts a downloaded package, a ZIP archive, into the
// installation folder. Entries come in ascending order of their names, so a
// folder entry comes before the entries inside it; folders are created only
// where the archive lists them. The updater's own program file is never
// replaced. An installation is all or nothing, in three steps:
//  - check: the whole central directory (names, links, declared sizes, what
//    the names meet in the folder, free space) before anything is written;
//  - stage: every entry is extracted into a staging folder inside the target
//    and checked whole, then flushed to disk;
//  - commit: a journal listing every move, with the identity of each file
//    it puts in place, is written (and flushed) into the staging folder, then
//    the files are moved into place, the replaced ones into the staging
//    folder. The installation ends with one step: once the moves are on
//    disk the journal is removed, and from then on no start rolls anything
//    back. A failure moves everything back; a crash before the end is rolled
//    back by the next start (RemoveLeftOvers), by the journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "updater/ZipReader.h"

struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The installation was stopped by KeepGoing; the target is as it was.
struct ArchiveCancelled : ArchiveError {
  using ArchiveError::ArchiveError;
};

class TArchive {
 public:
  std::unique_ptr<TZipReader> Archive;
  size_t Files = 0;         // the number of entries in the archive
  std::string PackageName;  // the file name of the open package, without its folder
  // Asked between entries and between the 4 KiB pieces of an entry (the
  // owner serves its window there); false stops the installation:
  // everything is moved back and ExtractAll raises ArchiveCancelled.
  std::function<bool()> KeepGoing;

  // A new TArchive over the package at `path`; raises "Can't open Archive!".
  static std::unique_ptr<TArchive> OpenArchive(const std::string& path);
  // Installs every entry into `dir` (with or without a final separator).
  // Raises an ArchiveError, with `dir` unchanged, when an entry is refused,
  // the package holds no file or a file cannot be written.
  void ExtractAll(std::string dir);
  void CloseArchive();

  // The program file that extraction never replaces; empty means the
  // running program's own file.
  static std::string ProtectedFile;
  // Called at the steps of an installation ("staged" after each staged
  // file, "journal" once the journal is on disk, "moved" after each file
  // moved into place, "done" once the installation is complete), and of the
  // installation, its clean-up and the recovery at start before each call
  // that renames or removes ("renameat", "unlinkat"); the crash tests stop
  // the program there.
  static void (*StepHook)(const char* step);
  // Asked before each file-system call of an installation, its clean-up
  // and the recovery at start; true makes that call fail, so a fuzz target
  // reaches every roll-back.
  static bool (*FaultHook)();
  // Given the names of each folder the clean-up and the recovery list
  // (without "." and ".."), in the file system's order; the tests reorder
  // them, so that no test depends on a file system's hash order.
  static void (*ListingHook)(std::vector<std::string>& names);

  static constexpr uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;
  static constexpr uint64_t kMaxTotalBytes = 1024ull * 1024 * 1024;
};

// The name of the updater's own program file inside a package, compared in upper case.
inline constexpr std::string_view UpdaterProgramEntry = "UPDATER.EXE";
// The updater's own name space in the installation folder: its temporary
// files, staging folders and lock file all begin with it, so a package may
// name nothing that begins with it.
inline constexpr std::string_view UpdaterNamePrefix = ".kelvane-";
// The staging folder's name: this prefix and a random part; it holds the
// marker file with the marker text, so that only the updater's own folder
// is ever taken for one.
inline constexpr std::string_view StagingFolderPrefix = ".kelvane-stage-";
inline constexpr std::string_view StagingMarkerFile = "kelvane-updater-stage";
inline constexpr std::string_view StagingMarkerText = "Kelvane updater staging folder\n";

// True when the entry name stays inside the target folder: relative, "/"
// separators only, no empty, "." or ".." part, no part in the updater's name
// space, no "\", ":", NUL or control character, and its first part is
// neither the settings file nor the package.
bool IsSafeEntryName(std::string_view name, std::string_view packageName);

// What the recovery at start did not put back: the files that changed
// since the installation was cut short (a user's edit, a file unpacked by
// hand) stay as they are, and are named here; and whether it was stopped
// (its owner's keepGoing said so), so that the next start finishes it.
struct TRecovery {
  std::vector<std::string> Left;
  bool Stopped = false;
};

// Cleans `dir` of what an interrupted run leaves there, touching nothing
// else and following no link: regular files with the temporary name of an
// atomic write, and the staging folders this updater made (its marker
// inside, owned by this user). A staging folder whose installation did not
// end is first rolled back: each file the installation put in place that
// is still the very file it put there gets its old copy back (or goes, when
// it replaced nothing); a file that changed since is left, and so is a
// target whose old copy is not there. A journal that cannot be read puts
// back every old copy whose target is missing. Only then is the folder
// removed. `keepGoing` is asked between the steps (the owner serves its
// window there); false stops the recovery, and the next start finishes it.
TRecovery RemoveLeftOvers(const std::string& dir, const std::function<bool()>& keepGoing = {});
