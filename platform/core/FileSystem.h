// The file layer: the program speaks paths with "\" separators; the file
// system here uses "/". Every call below maps the path before touching the
// file system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string NativePath(std::string_view path);  // every "\" becomes "/"

int64_t FileSize(std::string_view path);  // -1 when missing or not a plain file
int FileType(std::string_view path);      // 0 missing, 1 plain file, 2 directory
bool DeleteFile(std::string_view path);

// Writes the bytes to a new temporary file in the target's folder, flushes it
// to disk and renames it over the target, so that the target is either the
// old file or the complete new one. On failure the target is untouched, the
// temporary file is removed and `error` (when given) says why.
bool WriteFileAtomic(std::string_view path, const void* data, size_t size,
                     std::string* error = nullptr);

// A file written piece by piece under a temporary name beside its target and
// put in the target's place only by Commit, so the target is either the old
// file or the complete new one. Destroyed without a Commit, the temporary
// file is removed.
class TAtomicFile {
 public:
  TAtomicFile() = default;
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  bool Open(std::string_view path, std::string* error = nullptr);
  bool Write(const void* data, size_t size);  // false once a write failed
  // Flushes the file to disk and renames it over the target.
  bool Commit(std::string* error = nullptr);
  // The errno of the first failure (creating, writing or flushing the
  // file); 0 while none failed.
  int LastError() const { return writeError_; }

 private:
  int fd_ = -1;
  int writeError_ = 0;  // errno of the first failure, 0 while none failed
  std::string target_, temp_;
};

// The temporary names of the program: a fixed prefix and kRandomNameLength
// random letters and digits, so that no name a user picks is taken for one.
inline constexpr size_t kRandomNameLength = 16;
inline constexpr std::string_view kAtomicWritePrefix = ".kelvane-part-";
// `count` random letters and digits.
std::string RandomNamePart(size_t count);
// True for the name WriteFileAtomic gives its temporary file
// (kAtomicWritePrefix and the random part), so a write cut short can be
// cleaned up.
bool IsAtomicWriteTemporaryName(std::string_view name);
// True for `prefix` followed by exactly kRandomNameLength letters or digits.
bool IsTemporaryName(std::string_view name, std::string_view prefix);

// Date and time of the local clock, with English month names whatever the locale.
std::string CurrentDateText();  // "%d %b %Y", for example "05 Mar 2026"
std::string CurrentTimeText();  // "%H:%M:%S"

// Folder of the running program file (no trailing separator).
std::string ProgramDirectory();

// True when this process may create and replace files in the folder (write
// and search permission for its effective user and groups).
bool FolderWritable(std::string_view path);
// Creates the folder and its missing parents, each new one readable by the
// user alone (0700); true when the folder exists afterwards.
bool CreateFolders(std::string_view path);
// A base folder of the user by the XDG rule: the environment variable
// `variable` (for example "XDG_CONFIG_HOME") when it holds an absolute path,
// else the home folder (HOME when absolute, else the password database's)
// followed by "/" and `homeRelative` (for example ".config"). A value this
// file layer cannot name (one with a "\", which it reads as "/") counts as
// unset. Empty when no absolute home folder is known. No shell is involved.
std::string UserBaseFolder(const char* variable, const char* homeRelative);
