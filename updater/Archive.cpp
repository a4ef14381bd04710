#include "updater/Archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Text.h"
#include "updater/UpdaterGlobals.h"

std::string TArchive::ProtectedFile;
void (*TArchive::StepHook)(const char* step) = nullptr;
bool (*TArchive::FaultHook)() = nullptr;

namespace {

constexpr std::string_view kConfigFileName = "Config.dat";
constexpr char kJournalFile[] = "journal";
constexpr char kJournalTemp[] = "journal.part";
constexpr char kDoneFile[] = "done";
constexpr std::string_view kJournalHead = "kelvane-updater-journal 1";

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

void Step(const char* step) {
  if (TArchive::StepHook) TArchive::StepHook(step);
}

std::vector<std::string> SplitPath(std::string_view name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) {
      parts.emplace_back(name.substr(start));
      return parts;
    }
    parts.emplace_back(name.substr(start, slash - start));
    start = slash + 1;
  }
}

// A printable form of an entry name for diagnostics and error texts.
std::string Printable(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The file-system calls of an installation, each of which the fault hook
// can make fail (EIO).
namespace sys {
bool Fail() {
  if (!TArchive::FaultHook || !TArchive::FaultHook()) return false;
  errno = EIO;
  return true;
}
int OpenAt(int dir, const char* name, int flags, mode_t mode = 0) {
  return Fail() ? -1 : openat(dir, name, flags, mode);
}
int MkdirAt(int dir, const char* name, mode_t mode) {
  return Fail() ? -1 : mkdirat(dir, name, mode);
}
int RenameAt(int from, const char* a, int to, const char* b) {
  return Fail() ? -1 : renameat(from, a, to, b);
}
ssize_t Write(int fd, const void* p, size_t n) {
  return Fail() ? -1 : write(fd, p, n);
}
int Fsync(int fd) {
  return Fail() ? -1 : fsync(fd);
}
int SyncFs(int fd) {
  return Fail() ? -1 : syncfs(fd);
}
int Fchmod(int fd, mode_t mode) {
  return Fail() ? -1 : fchmod(fd, mode);
}
}  // namespace sys

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The folder of the current entry below a root, kept open from one entry to
// the next: reaching the next entry's folder costs the parts in which the
// two paths differ, never a walk from the top. Folders are opened one level
// at a time and never through a symbolic link.
class FolderCursor {
 public:
  explicit FolderCursor(int root) : root_(root), fd_(fcntl(root, F_DUPFD_CLOEXEC, 0)) {}

  // The folder parts[0..count) below the root, or -1 (errno set) when a part
  // is missing, not a folder or a link. With `create`, missing folders are
  // made. The descriptor stays the cursor's.
  int Open(const std::vector<std::string>& parts, size_t count, bool create) {
    size_t common = 0;
    while (common < path_.size() && common < count && path_[common] == parts[common]) ++common;
    if (fd_.get() < 0 || common < path_.size() - common) {
      fd_.Reset(fcntl(root_, F_DUPFD_CLOEXEC, 0));
      path_.clear();
      if (!Down(parts, common, false)) return -1;
    } else {
      while (path_.size() > common) {
        // ".." of an open folder is the folder it really is in.
        const int up = sys::OpenAt(fd_.get(), "..", kDirFlags);
        fd_.Reset(up);
        path_.pop_back();
        if (up < 0) {
          path_.clear();
          return -1;
        }
      }
    }
    return Down(parts, count, create) ? fd_.get() : -1;
  }

 private:
  bool Down(const std::vector<std::string>& parts, size_t count, bool create) {
    while (path_.size() < count) {
      const char* name = parts[path_.size()].c_str();
      int next = sys::OpenAt(fd_.get(), name, kDirFlags);
      if (next < 0 && errno == ENOENT && create &&
          (sys::MkdirAt(fd_.get(), name, 0777) == 0 || errno == EEXIST))
        next = sys::OpenAt(fd_.get(), name, kDirFlags);
      if (next < 0) return false;  // the cursor stays at the folder reached so far
      fd_.Reset(next);
      path_.push_back(parts[path_.size()]);
    }
    return true;
  }

  int root_;
  Fd fd_;
  std::vector<std::string> path_;  // the parts of the folder fd_ is
};

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool WriteAll(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = sys::Write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool Exists(int parent, const char* name) {
  struct stat st {};
  return fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Removes the file or folder tree `name` below `parent`, never following a link.
void RemoveTree(int parent, const char* name) {
  const int fd = openat(parent, name, kDirFlags);
  if (fd < 0) {
    unlinkat(parent, name, 0);
    return;
  }
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  for (const auto& n : names) RemoveTree(dirfd(d), n.c_str());
  closedir(d);
  unlinkat(parent, name, AT_REMOVEDIR);
}

// The mode of an installed file: the stored one when the package has Unix
// attributes, else rw-r--r--; the editor's program file is always executable.
mode_t InstalledMode(bool editor, int stored, mode_t mask) {
  mode_t mode = (stored > 0 ? static_cast<mode_t>(stored) & 0777 : 0644) & ~mask;
  if (editor) {
    mode |= S_IRUSR | S_IWUSR | S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
  }
  return mode;
}

// Writes the file `name` in `folder` whole and flushes it and the folder.
bool WriteDurable(int folder, const char* name, std::string_view text) {
  const Fd fd(
      sys::OpenAt(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  return fd.get() >= 0 && WriteAll(fd.get(), text.data(), text.size()) &&
         sys::Fsync(fd.get()) == 0 && sys::Fsync(folder) == 0;
}

std::string ReadSmallFile(int folder, const char* name, size_t limit) {
  const Fd fd(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > limit) return {};
  }
  return out;
}

// One move of an installation, as its journal lists it: a folder made in
// the target, or a file put in place from the staging folder's "new" tree,
// the file it replaces going to "old" under the number `Backup`.
struct Move {
  bool Folder = false;
  std::string Backup;
  std::vector<std::string> Parts;
};

std::string JournalText(const std::vector<Move>& moves) {
  std::string text = std::string(kJournalHead) + "\n";
  for (const Move& m : moves) {
    std::string name;
    for (const auto& p : m.Parts) name += (name.empty() ? "" : "/") + p;
    text += m.Folder ? "D " + name + "\n" : "F " + m.Backup + " " + name + "\n";
  }
  return text + "end\n";
}

// The moves of a journal; false when it is not a whole journal.
bool ParseJournal(const std::string& text, std::vector<Move>* moves) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kJournalHead || lines.back() != "end") return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& l = lines[i];
    Move m;
    std::string name;
    if (l.rfind("D ", 0) == 0) {
      m.Folder = true;
      name = l.substr(2);
    } else if (l.rfind("F ", 0) == 0) {
      const size_t space = l.find(' ', 2);
      if (space == std::string::npos) return false;
      m.Backup = l.substr(2, space - 2);
      name = l.substr(space + 1);
      if (m.Backup.empty() || !std::all_of(m.Backup.begin(), m.Backup.end(),
                                           [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    } else {
      return false;
    }
    if (!IsSafeEntryName(name, "")) return false;
    m.Parts = SplitPath(name);
    moves->push_back(std::move(m));
  }
  return true;
}

// Puts back, in reverse order, what the first `count` moves may have done:
// a new file in place goes back to "new" first, then the file it replaced
// comes back from "old"; a folder the installation made is removed when
// empty. Each step looks at what is there, so running it again after it was
// cut short finishes it. False when a file could not be put back (the
// journal is then needed to finish it).
bool RollBack(int root, int fresh, int old, const std::vector<Move>& moves, size_t count) {
  FolderCursor target(root), staged(fresh);
  bool whole = true;
  for (size_t k = count; k-- > 0;) {
    const Move& m = moves[k];
    const char* leaf = m.Parts.back().c_str();
    const int parent = target.Open(m.Parts, m.Parts.size() - 1, false);
    if (parent < 0) {
      whole = whole && errno == ENOENT;  // nothing of it was made
      continue;
    }
    if (m.Folder) {
      unlinkat(parent, leaf, AT_REMOVEDIR);
      continue;
    }
    const int from = staged.Open(m.Parts, m.Parts.size() - 1, false);
    if (from < 0) {
      whole = false;
      continue;
    }
    // The old file comes back only once the new one is out of its place,
    // so that a second run never takes an old file for a new one.
    if (!Exists(from, leaf) && sys::RenameAt(parent, leaf, from, leaf) != 0 && errno != ENOENT) {
      whole = false;
      continue;
    }
    if (Exists(old, m.Backup.c_str())) sys::RenameAt(old, m.Backup.c_str(), parent, leaf);
    whole = whole && Exists(from, leaf) && !Exists(old, m.Backup.c_str());
  }
  return whole;
}

bool IsStagingFolderName(std::string_view name) {
  return IsTemporaryName(name, StagingFolderPrefix);
}

// The staging folder of one installation, marked as the updater's: removed
// with all it holds when the installation ends, whether it succeeded or not.
class Staging {
 public:
  explicit Staging(int root) : root_(root) {
    for (int attempt = 0; attempt < 8 && name_.empty(); ++attempt) {
      const std::string name = std::string(StagingFolderPrefix) + RandomNamePart(kRandomNameLength);
      if (sys::MkdirAt(root, name.c_str(), 0700) == 0)
        name_ = name;
      else if (errno != EEXIST)
        return;
    }
    if (name_.empty()) return;
    fd_.Reset(sys::OpenAt(root, name_.c_str(), kDirFlags));
    if (fd_.get() < 0 || !WriteDurable(fd_.get(), StagingMarkerFile.data(), StagingMarkerText) ||
        sys::Fsync(root) != 0 || sys::MkdirAt(fd_.get(), "new", 0700) != 0 ||
        sys::MkdirAt(fd_.get(), "old", 0700) != 0)
      return;
    fresh_.Reset(sys::OpenAt(fd_.get(), "new", kDirFlags));
    old_.Reset(sys::OpenAt(fd_.get(), "old", kDirFlags));
  }
  ~Staging() {
    fresh_.Reset();
    old_.Reset();
    fd_.Reset();
    if (!name_.empty() && !keep_) RemoveTree(root_, name_.c_str());
  }
  // Left for the next start, whose clean-up finishes a roll-back cut short.
  void Keep() { keep_ = true; }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  bool Ok() const { return fresh_.get() >= 0 && old_.get() >= 0; }
  int Folder() const { return fd_.get(); }
  int New() const { return fresh_.get(); }  // the new files, in the package's folder tree
  int Old() const { return old_.get(); }    // the replaced files while the new ones go in

 private:
  int root_;
  std::string name_;
  bool keep_ = false;
  Fd fd_, fresh_, old_;
};

// One entry as the check found it.
struct Item {
  size_t Index = 0;  // in the archive
  std::vector<std::string> Parts;
  bool Folder = false;
  bool Skip = false;  // the updater's own program file
  mode_t Mode = 0;
};

// Asks the owner's KeepGoing; once it said stop, the answer stays.
class Pacer {
 public:
  explicit Pacer(const std::function<bool()>& keepGoing) : keepGoing_(keepGoing) {}
  bool Stopped() {
    if (!stopped_ && keepGoing_) stopped_ = !keepGoing_();
    return stopped_;
  }

 private:
  const std::function<bool()>& keepGoing_;
  bool stopped_ = false;
};

// The three steps of ExtractAll over one open package and target folder.
class Installation {
 public:
  Installation(TArchive& archive, int root)
      : a_(archive), zip_(*archive.Archive), root_(root), pacer_(archive.KeepGoing) {}

  // 1. The whole central directory is checked before anything is written:
  // names, links, declared sizes, what the names meet in the folder, space.
  void Check() {
    const size_t count = a_.Files;
    items_.resize(count);
    std::unordered_set<std::string> names, folders;  // without a final "/"
    for (size_t i = 0; i < count; ++i) {
      const std::string& name = zip_.EntryName(i);
      if (!IsSafeEntryName(name, a_.PackageName))
        throw ArchiveError("Refused entry name: " + Printable(name));
      if (zip_.EntryIsLink(i)) throw ArchiveError("Refused link entry: " + Printable(name));
      Item& item = items_[i];
      item.Index = i;
      item.Folder = name.back() == '/';
      const std::string bare = item.Folder ? name.substr(0, name.size() - 1) : name;
      if (!names.insert(bare).second) throw ArchiveError("Entry listed twice: " + Printable(name));
      if (item.Folder) folders.insert(bare);
      item.Parts = SplitPath(bare);
    }
    struct stat own {};
    const std::string ownPath =
        TArchive::ProtectedFile.empty() ? "/proc/self/exe" : TArchive::ProtectedFile;
    const bool haveOwn = stat(ownPath.c_str(), &own) == 0;
    const mode_t mask = mask_;
    FolderCursor target(root_);
    for (Item& item : items_) {
      if (pacer_.Stopped()) throw ArchiveCancelled("Installation cancelled");
      const std::string& name = zip_.EntryName(item.Index);
      const bool topLevel = item.Parts.size() == 1;
      item.Skip = !item.Folder && topLevel && AsciiUpper(name) == UpdaterProgramEntry;
      if (item.Skip) continue;
      if (!item.Folder) {
        const uint64_t size = zip_.EntrySize(item.Index);
        total_ += size;
        if (size > TArchive::kMaxEntryBytes || total_ > TArchive::kMaxTotalBytes)
          throw ArchiveError("Entry too large: " + Printable(name));
        item.Mode = InstalledMode(topLevel && name == EditorProgramFile,
                                  zip_.EntryUnixMode(item.Index), mask);
      }
      // The folder the entry goes in is a folder (not a link) in the target
      // already, or the package lists it (and that entry is checked alike).
      const size_t depth = item.Parts.size() - 1;
      const int parent = target.Open(item.Parts, depth, false);
      if (parent < 0) {
        const std::string folder = name.substr(0, name.rfind('/', name.size() - 2));
        if (errno != ENOENT || !folders.count(folder))
          throw ArchiveError((item.Folder ? "Can't create Folder: " : "Can't create File: ") +
                             Printable(name));
        continue;  // the folder is new, so is everything in it
      }
      struct stat existing {};
      if (fstatat(parent, item.Parts.back().c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
        continue;  // nothing there yet
      if (item.Folder && !S_ISDIR(existing.st_mode))
        throw ArchiveError("Can't create Folder: " + Printable(name));
      if (!item.Folder && S_ISDIR(existing.st_mode))
        throw ArchiveError("Can't write File: " + Printable(name));
      if (!item.Folder && haveOwn && existing.st_dev == own.st_dev &&
          existing.st_ino == own.st_ino) {
        DebugLog("Skipping the updater's own program file");
        item.Skip = true;
      }
    }
    if (std::none_of(items_.begin(), items_.end(),
                     [](const Item& i) { return !i.Folder && !i.Skip; }))
      throw ArchiveError("The package holds no file to install");
    struct statvfs fs {};
    if (fstatvfs(root_, &fs) == 0 &&
        total_ > static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize))
      throw ArchiveError("Not enough free space for the update");
  }

  // 2. Every entry is extracted into the staging folder inside the target
  // folder (so the moves below stay on one file system) and checked whole;
  // then everything staged is flushed to disk.
  void Stage(const Staging& staging) {
    FolderCursor staged(staging.New());
    uint64_t written = 0;
    for (const Item& item : items_) {
      const std::string& name = zip_.EntryName(item.Index);
      DebugLog("Extracting " + Printable(name) + " ...");
      if (item.Skip) continue;
      if (pacer_.Stopped()) throw ArchiveCancelled("Installation cancelled");
      const size_t depth = item.Folder ? item.Parts.size() : item.Parts.size() - 1;
      const int parent = staged.Open(item.Parts, depth, true);
      if (parent < 0) throw ArchiveError("Can't create File: " + Printable(name));
      if (item.Folder) continue;
      // Created with its mode; only bits the umask would take need a chmod.
      const Fd out(sys::OpenAt(parent, item.Parts.back().c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, item.Mode));
      if (out.get() < 0) throw ArchiveError("Can't create File: " + Printable(name));
      std::string why;
      const bool ok = zip_.ReadEntry(
          item.Index, std::min(TArchive::kMaxEntryBytes, TArchive::kMaxTotalBytes - written),
          [&](const uint8_t* p, size_t n) {
            written += n;
            return !pacer_.Stopped() && WriteAll(out.get(), p, n);
          },
          &why);
      if (pacer_.Stopped()) throw ArchiveCancelled("Installation cancelled");
      if (!ok || ((item.Mode & mask_) != 0 && sys::Fchmod(out.get(), item.Mode) != 0))
        throw ArchiveError("Can't extract File: " + Printable(name) +
                           (why.empty() ? "" : " (" + why + ")"));
      Step("staged");
    }
    // One flush of the file system holds every staged file and folder.
    if (sys::SyncFs(staging.Folder()) != 0) throw ArchiveError("Can't write the staging folder");
  }

  // 3. The journal of every move goes to disk, then the files go into
  // place. Each replaced file is kept in the staging folder until the last
  // one is in, so a failure (or the next start, after a crash) puts
  // everything back. The "done" mark ends the installation.
  void Commit(Staging& staging) {
    FolderCursor target(root_), staged(staging.New());
    std::vector<Move> moves;
    for (const Item& item : items_) {
      if (item.Skip) continue;
      Move m;
      m.Folder = item.Folder;
      m.Parts = item.Parts;
      if (item.Folder) {
        if (target.Open(item.Parts, item.Parts.size(), false) >= 0) continue;  // kept as it is
      } else {
        m.Backup = std::to_string(item.Index);
      }
      moves.push_back(std::move(m));
    }
    if (!WriteDurable(staging.Folder(), kJournalTemp, JournalText(moves)) ||
        sys::RenameAt(staging.Folder(), kJournalTemp, staging.Folder(), kJournalFile) != 0 ||
        sys::Fsync(staging.Folder()) != 0)
      throw ArchiveError("Can't write the installation journal");
    Step("journal");

    size_t done = 0;
    auto putBack = [&](size_t count) {
      if (!RollBack(root_, staging.New(), staging.Old(), moves, count)) staging.Keep();
    };
    auto fail = [&](const std::string& what) {
      putBack(done + 1);
      throw ArchiveError(what);
    };
    for (; done < moves.size(); ++done) {
      const Move& m = moves[done];
      if (pacer_.Stopped()) {
        putBack(done);
        throw ArchiveCancelled("Installation cancelled");
      }
      const char* leaf = m.Parts.back().c_str();
      std::string name;
      for (const auto& p : m.Parts) name += (name.empty() ? "" : "/") + p;
      const int parent = target.Open(m.Parts, m.Parts.size() - 1, false);
      if (parent < 0) fail("Can't write File: " + Printable(name));
      if (m.Folder) {
        if (sys::MkdirAt(parent, leaf, 0777) != 0 && errno != EEXIST)
          fail("Can't create Folder: " + Printable(name));
        continue;
      }
      const int from = staged.Open(m.Parts, m.Parts.size() - 1, false);
      if (from < 0) fail("Can't write File: " + Printable(name));
      // The file it replaces, if any, goes to the staging folder first.
      if (sys::RenameAt(parent, leaf, staging.Old(), m.Backup.c_str()) != 0 && errno != ENOENT)
        fail("Can't write File: " + Printable(name) + " (" + std::strerror(errno) + ")");
      if (sys::RenameAt(from, leaf, parent, leaf) != 0)
        fail("Can't write File: " + Printable(name) + " (" + std::strerror(errno) + ")");
      Step("moved");
    }
    // The moves are on disk before the mark that says they are complete.
    if (sys::SyncFs(root_) != 0 || !WriteDurable(staging.Folder(), kDoneFile, "done\n")) {
      unlinkat(staging.Folder(), kDoneFile, 0);  // a mark half written marks nothing
      putBack(moves.size());
      throw ArchiveError("Can't complete the installation");
    }
    Step("done");
  }

 private:
  TArchive& a_;
  TZipReader& zip_;
  int root_;
  Pacer pacer_;
  mode_t mask_ = CurrentUmask();
  std::vector<Item> items_;
  uint64_t total_ = 0;
};

// Finishes a staging folder found at start: without a journal nothing was
// moved; with one but without the "done" mark, the moves are rolled back.
// False when the folder must stay (a journal that cannot be read).
bool RecoverStaging(int root, int staging) {
  if (!Exists(staging, kJournalFile) || Exists(staging, kDoneFile)) return true;
  std::vector<Move> moves;
  if (!ParseJournal(ReadSmallFile(staging, kJournalFile, 64u << 20), &moves)) return false;
  const Fd fresh(openat(staging, "new", kDirFlags));
  const Fd old(openat(staging, "old", kDirFlags));
  if (fresh.get() < 0 || old.get() < 0) return false;
  DebugLog("Rolling back an interrupted installation");
  if (!RollBack(root, fresh.get(), old.get(), moves, moves.size())) return false;
  // The old files are back on disk before their copies go.
  return syncfs(root) == 0;
}

}  // namespace

bool IsSafeEntryName(std::string_view name, std::string_view packageName) {
  if (name.empty() || name.front() == '/') return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
  std::vector<std::string> parts = SplitPath(name);
  if (name.back() == '/') parts.pop_back();  // a folder entry
  for (const auto& p : parts)
    if (p.empty() || p == "." || p == "..") return false;
  if (parts.front() == kConfigFileName) return false;
  if (!packageName.empty() && parts.front() == packageName) return false;
  return true;
}

std::unique_ptr<TArchive> TArchive::OpenArchive(const std::string& path) {
  auto archive = std::make_unique<TArchive>();
  archive->Archive = std::make_unique<TZipReader>();
  if (!archive->Archive->Open(NativePath(path))) throw ArchiveError("Can't open Archive!");
  archive->Files = archive->Archive->EntryCount();
  const std::string native = NativePath(path);
  const auto slash = native.rfind('/');
  archive->PackageName = slash == std::string::npos ? native : native.substr(slash + 1);
  return archive;
}

void TArchive::ExtractAll(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '\\' && dir.back() != '/') dir += '/';
  const Fd root(open(NativePath(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) throw ArchiveError("Can't open the folder " + dir);
  DebugLog("Files: " + std::to_string(Files));
  Installation installation(*this, root.get());
  installation.Check();
  Staging staging(root.get());
  if (!staging.Ok()) throw ArchiveError("Can't create the staging folder in " + dir);
  installation.Stage(staging);
  installation.Commit(staging);
}

void RemoveLeftOvers(const std::string& dir) {
  const std::string native = NativePath(dir.empty() ? "." : dir);
  const Fd root(open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return;
  const int listing = openat(root.get(), ".", kDirFlags);
  DIR* d = listing >= 0 ? fdopendir(listing) : nullptr;
  if (!d) {
    if (listing >= 0) close(listing);
    return;
  }
  std::vector<std::string> files, folders;
  while (const dirent* e = readdir(d)) {
    if (IsAtomicWriteTemporaryName(e->d_name))
      files.emplace_back(e->d_name);
    else if (IsStagingFolderName(e->d_name))
      folders.emplace_back(e->d_name);
  }
  closedir(d);
  for (const auto& name : files) {
    struct stat st {};
    if (fstatat(root.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    DebugLog("Removing the left-over " + name);
    unlinkat(root.get(), name.c_str(), 0);
  }
  for (const auto& name : folders) {
    const Fd staging(openat(root.get(), name.c_str(), kDirFlags));
    if (staging.get() < 0) continue;  // not a folder, or a link
    if (ReadSmallFile(staging.get(), StagingMarkerFile.data(), 4096) != StagingMarkerText) {
      // Not marked: only the updater's folder cut short before its marker
      // was written is empty.
      unlinkat(root.get(), name.c_str(), AT_REMOVEDIR);
      continue;
    }
    if (!RecoverStaging(root.get(), staging.get())) {
      DebugLog("Keeping " + name + ": its journal cannot be read");
      continue;
    }
    DebugLog("Removing the left-over " + name);
    RemoveTree(root.get(), name.c_str());
  }
}

void TArchive::CloseArchive() {
  if (Archive) Archive->Close();
}
