// TArchive: extracts a downloaded package, a ZIP archive, into the
// installation folder. Entries come in ascending order of their names, so a
// folder entry comes before the entries inside it; folders are created only
// where the archive lists them. The updater's own program file is never
// replaced. An installation is all or nothing: the whole central directory
// is checked first (names, links, declared sizes, free space), every entry is
// then extracted into a staging folder inside the target, and the files are
// moved into place only once all of them are complete; on any failure the
// target is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "updater/ZipReader.h"

struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TArchive {
 public:
  std::unique_ptr<TZipReader> Archive;
  size_t Files = 0;         // the number of entries in the archive
  std::string PackageName;  // the file name of the open package, without its folder

  // A new TArchive over the package at `path`; raises "Can't open Archive!".
  static std::unique_ptr<TArchive> OpenArchive(const std::string& path);
  // Extracts every entry into `dir` (with or without a final separator) and
  // gives 0; raises an ArchiveError, with `dir` unchanged, when an entry is
  // refused or cannot be written.
  int ExtractAll(std::string dir);
  void CloseArchive();

  // The program file that extraction never replaces; empty means the
  // running program's own file.
  static std::string ProtectedFile;

  static constexpr uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;
  static constexpr uint64_t kMaxTotalBytes = 1024ull * 1024 * 1024;
};

// The name of the updater's own program file inside a package, compared in upper case.
inline constexpr std::string_view UpdaterProgramEntry = "UPDATER.EXE";

// True when the entry name stays inside the target folder: relative, "/"
// separators only, no empty, "." or ".." part, no "\", ":", NUL or control
// character, and its first part is neither the settings file nor the package.
bool IsSafeEntryName(std::string_view name, std::string_view packageName);

// Removes from `dir` what an interrupted installation leaves there: its
// staging folders and the temporary files of writes that were cut short,
// found by the exact names the updater gives them.
void RemoveLeftOvers(const std::string& dir);
