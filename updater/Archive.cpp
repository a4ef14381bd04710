#include "updater/Archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Text.h"
#include "updater/UpdaterGlobals.h"

std::string TArchive::ProtectedFile;
void (*TArchive::StepHook)(const char* step) = nullptr;
bool (*TArchive::FaultHook)() = nullptr;
void (*TArchive::ListingHook)(std::vector<std::string>& names) = nullptr;

namespace {

constexpr std::string_view kConfigFileName = "Config.dat";
constexpr char kJournalFile[] = "journal";
constexpr char kJournalTemp[] = "journal.part";
constexpr char kNewFolder[] = "new";
constexpr char kOldFolder[] = "old";
constexpr std::string_view kJournalHead = "kelvane-updater-journal 2";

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

std::string JoinPath(const std::vector<std::string>& parts, size_t count) {
  std::string name;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) name += '/';
    name += parts[i];
  }
  return name;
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

// The file-system calls of an installation, its clean-up and the recovery,
// each of which the fault hook can make fail (EIO).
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
  Step("renameat");
  return Fail() ? -1 : renameat(from, a, to, b);
}
int UnlinkAt(int dir, const char* name, int flags) {
  Step("unlinkat");
  return Fail() ? -1 : unlinkat(dir, name, flags);
}
ssize_t Write(int fd, const void* p, size_t n) {
  return Fail() ? -1 : write(fd, p, n);
}
int Fsync(int fd) {
  return Fail() ? -1 : fsync(fd);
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
  void Release() { fd_ = -1; }  // the descriptor is someone else's now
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

// The folders below a root that an operation changed, flushed together at
// its end: one flush per folder, not per file. A folder counts with every
// folder above it, where it may have been made.
class ChangedFolders {
 public:
  void Add(const std::vector<std::string>& parts, size_t count) {
    std::string name = JoinPath(parts, count);
    while (folders_.insert(name).second && !name.empty()) {
      const size_t slash = name.rfind('/');
      name.resize(slash == std::string::npos ? 0 : slash);
    }
  }
  // Flushes each folder (and, with `root` itself, the root); false when one
  // that is still there could not be flushed.
  bool Flush(int root) const {
    FolderCursor cursor(root);
    bool ok = true;
    for (const std::string& name : folders_) {
      if (name.empty()) {
        ok = sys::Fsync(root) == 0 && ok;
        continue;
      }
      const int fd = cursor.Open(SplitPath(name), SplitPath(name).size(), false);
      if (fd < 0) {
        ok = ok && errno == ENOENT;
        continue;
      }
      ok = sys::Fsync(fd) == 0 && ok;
    }
    return ok;
  }

 private:
  std::set<std::string> folders_;  // in name order, so the cursor moves little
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

// The names in an open folder but "." and "..", in the order the listing
// hook leaves them.
std::vector<std::string> ListNames(int folder) {
  std::vector<std::string> names;
  const int fd = openat(folder, ".", kDirFlags);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!d) {
    if (fd >= 0) close(fd);
    return names;
  }
  while (const dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  closedir(d);
  if (TArchive::ListingHook) TArchive::ListingHook(names);
  return names;
}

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

// Removes the file or folder tree `name` below `parent`, never following a
// link; true when it is gone. Stops (false) when the pacer says so.
bool RemoveTree(int parent, const char* name, Pacer* pacer) {
  const Fd dir(sys::OpenAt(parent, name, kDirFlags));
  if (dir.get() < 0) {
    if (errno == ENOENT) return true;
    return sys::UnlinkAt(parent, name, 0) == 0 || errno == ENOENT;
  }
  for (const auto& n : ListNames(dir.get())) {
    if (pacer && pacer->Stopped()) return false;
    if (!RemoveTree(dir.get(), n.c_str(), pacer)) return false;
  }
  return sys::UnlinkAt(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Removes a staging folder whose journal is of no more use, in an order
// that a cut at any entry leaves a folder the next start removes too: the
// journal first (so nothing is rolled back from here on), the marker last
// (so an unmarked staging folder is always an empty one).
bool RemoveStaging(int root, const std::string& name, Pacer* pacer) {
  {
    const Fd staging(sys::OpenAt(root, name.c_str(), kDirFlags));
    if (staging.get() < 0) return errno == ENOENT;
    if (sys::UnlinkAt(staging.get(), kJournalFile, 0) != 0 && errno != ENOENT) return false;
    for (const auto& n : ListNames(staging.get())) {
      if (n == StagingMarkerFile) continue;
      if (pacer && pacer->Stopped()) return false;
      if (!RemoveTree(staging.get(), n.c_str(), pacer)) return false;
    }
    if (sys::UnlinkAt(staging.get(), StagingMarkerFile.data(), 0) != 0 && errno != ENOENT)
      return false;
  }
  return sys::UnlinkAt(root, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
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

// What tells the file an installation put in place from any other file
// that may stand at its name later: a rename keeps all of it, an edit or a
// new file changes it.
struct Identity {
  uint64_t Dev = 0, Ino = 0, Size = 0;
  int64_t MtimeSec = 0, MtimeNsec = 0;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// Flushes the staged files and folders on threads of its own. A file's
// writing to disk is started (sync_file_range) as soon as it is handed over,
// and the file is closed; once everything is written, every file and folder
// is opened again by its name in its folder and flushed (fsync), and a
// file's identity is taken, by many threads side by side, so that their
// flushes of the disk's cache merge. The flushes wait for the writing: a
// flush of a new file also writes the blocks of its folder and of the inode
// table it shares with its neighbours, which the writer keeps changing, so
// flushes beside the writing slow it down more than they gain.
class StagedFlushes {
 public:
  // A written file or a folder: its name in the folder it is handed with,
  // a file's descriptor (the pool's from now on, closed once its writing is
  // started), where a file's identity goes (null: not needed), and the
  // fault hook's answers for its flush and its stat (asked in order on the
  // caller's thread), which make them count as failed.
  struct File {
    std::string Name;
    bool Folder = false;
    int Fd = -1;
    Identity* Id = nullptr;
    bool FailFlush = false, FailStat = false;
  };

  StagedFlushes() {
    // Of the descriptors a process may have, a quarter for the files whose
    // writing is not started yet, a quarter for the flushing threads (a
    // folder and a file each) and an eighth for the groups' folders; the
    // rest stays the program's.
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      maxOpen_ = std::clamp<size_t>(limit.rlim_cur / 4, 1, kMaxOpen);
      flushThreads_ = std::clamp<size_t>(limit.rlim_cur / 8, 1, kFlushThreads);
      maxFolders_ = std::min<size_t>(limit.rlim_cur / 8, kMaxOpen);
    }
  }
  // Closes what is left open, unflushed: an installation that did not
  // finish needs no flush.
  ~StagedFlushes() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      abandoned_ = true;
    }
    Finish();
  }
  StagedFlushes(const StagedFlushes&) = delete;
  StagedFlushes& operator=(const StagedFlushes&) = delete;

  // The folder the files' folders are named below, and the owner's pacer,
  // asked while the pool is waited for: once it says stop, nothing more is
  // flushed.
  void Start(int root, Pacer* pacer) {
    root_ = root;
    pacer_ = pacer;
  }

  // Takes a written file of `bytes` bytes, or a folder, in the folder
  // parts[0..depth) below the root, open at `folder` (the caller's); waits
  // while the most files are open.
  void Add(File file, const std::vector<std::string>& parts, size_t depth, int folder,
           uint64_t bytes) {
    if (depth != folder_.size() || !std::equal(folder_.begin(), folder_.end(), parts.begin())) {
      Hand();
      folder_.assign(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(depth));
    }
    if (filling_.empty()) {
      // The group keeps the folder open for its flushes, while there are
      // descriptors to spare for it; else they find it by name.
      std::lock_guard<std::mutex> lock(mutex_);
      if (folderFds_ < maxFolders_) fillingFolder_ = fcntl(folder, F_DUPFD_CLOEXEC, 0);
      if (fillingFolder_ >= 0) ++folderFds_;
    }
    filling_.push_back(std::move(file));
    fillingBytes_ += bytes;
    // Large files have their writing started without waiting for more.
    if (filling_.size() >= std::min(kGroup, std::max<size_t>(maxOpen_ / 2, 1)) ||
        fillingBytes_ >= kGroupBytes)
      Hand();
  }

  // Flushes everything taken and waits until it is done; false when a
  // flush or a stat failed. The pool can take more files afterwards.
  bool Finish() {
    Hand();
    folder_.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    flushing_ = true;
    Grow(flushThreads_);
    ready_.notify_all();
    Wait(lock, [this] { return done_ == taken_; });
    finishing_ = true;
    ready_.notify_all();
    lock.unlock();
    for (auto& t : threads_) t.join();
    lock.lock();
    threads_.clear();
    groups_.clear();
    toStart_ = 0, toFlush_ = 0, taken_ = 0, done_ = 0;
    flushing_ = false, finishing_ = false;
    const bool ok = !failed_;
    failed_ = false;
    return ok;
  }

 private:
  static constexpr size_t kStartThreads = 16;        // while the files are written
  static constexpr size_t kFlushThreads = 64;        // once they are all written
  static constexpr size_t kChunk = 32;               // files a thread takes at a time
  static constexpr size_t kGroup = 1024;             // files of one folder at most in a group
  static constexpr uint64_t kGroupBytes = 4u << 20;  // and bytes, once reached
  static constexpr size_t kMaxOpen = 4096;

  enum Step { kStart, kFlush, kSteps };
  struct Group {
    std::vector<std::string> Folder;  // below the root
    int FolderFd = -1;                // the pool's, until the group is flushed; or none
    std::vector<File> Files;
    size_t Next[kSteps] = {}, Done[kSteps] = {};  // files handed to a thread, and done
  };

  // Hands the files taken so far to the threads as one group.
  void Hand() {
    if (filling_.empty()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    const size_t opened = static_cast<size_t>(
        std::count_if(filling_.begin(), filling_.end(), [](const File& f) { return f.Fd >= 0; }));
    // The writing of the files handed before is started, and they are
    // closed, before more are opened than the pool may hold.
    Wait(lock, [&] { return open_ + opened <= maxOpen_ || open_ == 0; });
    open_ += opened;
    taken_ += filling_.size();
    auto group = std::make_unique<Group>();
    group->Folder = folder_;
    group->FolderFd = fillingFolder_;
    group->Files = std::move(filling_);
    filling_.clear();
    fillingBytes_ = 0;
    fillingFolder_ = -1;
    groups_.push_back(std::move(group));
    Grow(std::min(kStartThreads, flushThreads_));
    ready_.notify_all();
  }

  // Waits until `done`, asking the pacer every 10 ms (without the lock: it
  // serves the owner's window); once it said stop, the rest is abandoned.
  template <typename Done>
  void Wait(std::unique_lock<std::mutex>& lock, Done done) {
    while (!room_.wait_for(lock, std::chrono::milliseconds(10), done)) {
      if (!pacer_ || abandoned_) continue;
      lock.unlock();
      const bool stop = pacer_->Stopped();
      lock.lock();
      if (stop) abandoned_ = true;
    }
  }

  // A thread for each chunk of files not done yet, up to `most`: a small
  // package needs few.
  void Grow(size_t most) {
    while (threads_.size() < most && threads_.size() * kChunk < taken_ - done_)
      threads_.emplace_back([this] { Work(); });
  }

  // The next piece of work, the starts first; null when there is none.
  Group* Next(Step* step) {
    while (toStart_ < groups_.size() &&
           groups_[toStart_]->Next[kStart] == groups_[toStart_]->Files.size())
      ++toStart_;
    if (toStart_ < groups_.size()) {
      *step = kStart;
      return groups_[toStart_].get();
    }
    if (!flushing_) return nullptr;
    while (toFlush_ < groups_.size() &&
           groups_[toFlush_]->Next[kFlush] == groups_[toFlush_]->Files.size())
      ++toFlush_;
    for (size_t i = toFlush_; i < groups_.size(); ++i) {
      Group& g = *groups_[i];
      const size_t n = g.Files.size();
      if (g.Next[kFlush] < n && g.Done[kStart] == n) {
        *step = kFlush;
        return &g;
      }
    }
    return nullptr;
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      Step step = kStart;
      Group* group = Next(&step);
      if (!group) {
        if (finishing_) return;
        ready_.wait(lock);
        continue;
      }
      const size_t from = group->Next[step], to = std::min(from + kChunk, group->Files.size());
      group->Next[step] = to;
      const bool abandoned = abandoned_;
      lock.unlock();
      size_t closed = 0;
      bool ok = true;
      if (step == kStart)
        Start(*group, from, to, abandoned, &closed);
      else
        ok = Flush(*group, from, to, abandoned);
      lock.lock();
      if (!ok) failed_ = true;
      open_ -= closed;
      group->Done[step] += to - from;
      if (step == kFlush) done_ += to - from;
      if (step == kFlush && group->Done[kFlush] == group->Files.size() && group->FolderFd >= 0) {
        close(group->FolderFd);
        group->FolderFd = -1;
        --folderFds_;
      }
      if (closed > 0 || done_ == taken_) room_.notify_all();
      if (step == kStart && group->Done[kStart] == group->Files.size() && flushing_)
        ready_.notify_all();
    }
  }

  // Starts the writing of the files [from, to) of `group` and closes them.
  static void Start(Group& group, size_t from, size_t to, bool abandoned, size_t* closed) {
    for (size_t i = from; i < to; ++i) {
      File& f = group.Files[i];
      if (f.Fd < 0) continue;
      // Only a help: a failure here is reported by the flush.
      if (!abandoned) sync_file_range(f.Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
      close(f.Fd);
      f.Fd = -1;
      ++*closed;
    }
  }

  // Flushes the files [from, to) of `group`, opened again by name in their
  // folder, which is reached one level at a time and never through a link.
  bool Flush(Group& group, size_t from, size_t to, bool abandoned) const {
    if (abandoned) return true;
    Fd folder(fcntl(group.FolderFd >= 0 ? group.FolderFd : root_, F_DUPFD_CLOEXEC, 0));
    if (group.FolderFd < 0)
      for (const std::string& part : group.Folder)
        if (folder.get() >= 0) folder.Reset(openat(folder.get(), part.c_str(), kDirFlags));
    bool ok = folder.get() >= 0;
    for (size_t i = from; i < to && ok; ++i) {
      const File& f = group.Files[i];
      const Fd fd(openat(folder.get(), f.Name.c_str(),
                         f.Folder ? kDirFlags : O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      ok = fd.get() >= 0 && !f.FailFlush && fsync(fd.get()) == 0;
      if (ok && f.Id) {
        struct stat st {};
        ok = !f.FailStat && fstat(fd.get(), &st) == 0;
        *f.Id = IdentityOf(st);
      }
    }
    return ok;
  }

  std::mutex mutex_;
  std::condition_variable ready_, room_;
  int root_ = -1;
  Pacer* pacer_ = nullptr;
  std::vector<std::unique_ptr<Group>> groups_;
  size_t toStart_ = 0, toFlush_ = 0;  // groups before these have all their starts or flushes handed
  std::vector<File> filling_;         // the caller's, not yet handed
  std::vector<std::string> folder_;   // of the files in filling_
  int fillingFolder_ = -1;            // the pool's descriptor of it, or none
  uint64_t fillingBytes_ = 0;         // their size
  std::vector<std::thread> threads_;
  size_t open_ = 0, maxOpen_ = kMaxOpen, flushThreads_ = kFlushThreads;
  size_t folderFds_ = 0, maxFolders_ = kMaxOpen;  // groups' folders held open
  size_t taken_ = 0, done_ = 0;                   // files handed, and flushed (or given up)
  bool flushing_ = false, finishing_ = false, failed_ = false, abandoned_ = false;
};

// The running updater's own program file, which nothing here ever moves.
bool IsOwnProgramFile(const struct stat& st) {
  struct stat own {};
  if (!TArchive::ProtectedFile.empty()) {  // named by the tests, which change it between runs
    return stat(TArchive::ProtectedFile.c_str(), &own) == 0 && own.st_dev == st.st_dev &&
           own.st_ino == st.st_ino;
  }
  static const bool known = stat("/proc/self/exe", &own) == 0;
  static const dev_t dev = own.st_dev;
  static const ino_t ino = own.st_ino;
  return known && dev == st.st_dev && ino == st.st_ino;
}

// A name the recovery may act on: one a package may install.
bool IsRecoverableTarget(const std::string& name) {
  if (!IsSafeEntryName(name, "")) return false;
  return name.find('/') != std::string::npos || AsciiUpper(name) != UpdaterProgramEntry;
}

// One move of an installation, as its journal lists it: a folder made in
// the target, or a file put in place from the staging folder's "new" tree,
// the file it replaces (when there was one) going to the same name in "old".
struct Move {
  bool Folder = false;
  bool HadOld = false;
  Identity Installed;  // of the file put in place
  std::vector<std::string> Parts;
  // Goes into place with the new folder it is in, which is moved whole
  // (the installation's own bookkeeping; the journal lists it all the same).
  bool Carried = false;
};

std::string JournalText(const std::vector<Move>& moves) {
  std::string text = std::string(kJournalHead) + "\n";
  for (const Move& m : moves) {
    const std::string name = JoinPath(m.Parts, m.Parts.size());
    if (m.Folder) {
      text += "D " + name + "\n";
      continue;
    }
    const Identity& i = m.Installed;
    text += "F " + std::to_string(m.HadOld ? 1 : 0) + " " + std::to_string(i.Dev) + " " +
            std::to_string(i.Ino) + " " + std::to_string(i.Size) + " " +
            std::to_string(i.MtimeSec) + " " + std::to_string(i.MtimeNsec) + " " + name + "\n";
  }
  return text + "end\n";
}

// Reads one decimal field of a journal line and the space after it.
bool TakeNumber(std::string_view& line, uint64_t* value) {
  size_t i = 0;
  uint64_t v = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 20) {
    v = v * 10 + static_cast<uint64_t>(line[i] - '0');
    ++i;
  }
  if (i == 0 || i >= line.size() || line[i] != ' ') return false;
  *value = v;
  line.remove_prefix(i + 1);
  return true;
}

// The moves of a journal; false when it is not a whole journal or names a
// target no package may name.
bool ParseJournal(const std::string& text, std::vector<Move>* moves) {
  std::vector<std::string_view> lines;
  const std::string_view all(text);
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find('\n', start);
    if (end == std::string_view::npos) return false;
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kJournalHead || lines.back() != "end") return false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string_view l = lines[i];
    Move m;
    if (l.substr(0, 2) == "D ") {
      m.Folder = true;
      l.remove_prefix(2);
    } else if (l.substr(0, 2) == "F ") {
      l.remove_prefix(2);
      uint64_t hadOld = 0, sec = 0, nsec = 0;
      if (!TakeNumber(l, &hadOld) || hadOld > 1 || !TakeNumber(l, &m.Installed.Dev) ||
          !TakeNumber(l, &m.Installed.Ino) || !TakeNumber(l, &m.Installed.Size) ||
          !TakeNumber(l, &sec) || !TakeNumber(l, &nsec))
        return false;
      m.HadOld = hadOld == 1;
      m.Installed.MtimeSec = static_cast<int64_t>(sec);
      m.Installed.MtimeNsec = static_cast<int64_t>(nsec);
    } else {
      return false;
    }
    const std::string name(l);
    if (!IsRecoverableTarget(name)) return false;
    m.Parts = SplitPath(name);
    moves->push_back(std::move(m));
  }
  return true;
}

enum class Outcome { Whole, Failed, Stopped };

// Puts back, in reverse order, what the first `count` moves may have done,
// touching a target only while it is still the file the installation put
// there: such a file gives way to its old copy, or goes when it replaced
// nothing; a target whose old copy is not there (not moved aside yet, or
// back already) stays; a target that is neither (changed since) stays and
// is named in `left`. A folder the installation made goes when empty. Each
// step looks at what is there, so running it again after it was cut short
// finishes it. Failed when a file-system call failed (the journal is then
// needed to finish it).
Outcome RollBack(int root, int old, const std::vector<Move>& moves, size_t count, Pacer* pacer,
                 std::vector<std::string>* left) {
  FolderCursor target(root), saved(old >= 0 ? old : root);
  ChangedFolders changed;
  bool whole = true;
  for (size_t k = count; k-- > 0;) {
    if (pacer && pacer->Stopped()) return Outcome::Stopped;
    const Move& m = moves[k];
    const size_t depth = m.Parts.size() - 1;
    const char* leaf = m.Parts.back().c_str();
    const int parent = target.Open(m.Parts, depth, false);
    if (parent < 0) {
      // Nothing of it was made, or what is there is not a folder any more.
      whole = whole && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP);
      continue;
    }
    if (m.Folder) {
      if (sys::UnlinkAt(parent, leaf, AT_REMOVEDIR) == 0)
        changed.Add(m.Parts, depth);
      else
        whole =
            whole && (errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR);
      continue;
    }
    struct stat st {};
    const bool present = fstatat(parent, leaf, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT) {
      whole = false;
      continue;
    }
    if (present && IsOwnProgramFile(st)) continue;
    const bool ours = present && S_ISREG(st.st_mode) && IdentityOf(st) == m.Installed;
    const std::string name = JoinPath(m.Parts, m.Parts.size());
    if (m.HadOld) {
      const int from = old >= 0 ? saved.Open(m.Parts, depth, false) : -1;
      if (from < 0 && old >= 0 && errno != ENOENT) whole = false;
      if (from < 0 || !Exists(from, leaf)) continue;  // not moved aside, or back already
      if (present && !ours) {
        left->push_back(name);
        continue;
      }
      // The old copy takes the place of the new file in one step.
      if (sys::RenameAt(from, leaf, parent, leaf) == 0)
        changed.Add(m.Parts, depth);
      else
        whole = false;
    } else if (ours) {
      if (sys::UnlinkAt(parent, leaf, 0) == 0 || errno == ENOENT)
        changed.Add(m.Parts, depth);
      else
        whole = false;
    } else if (present) {
      left->push_back(name);
    }
  }
  // The old files are back on disk before their copies go.
  if (!changed.Flush(root)) whole = false;
  return whole ? Outcome::Whole : Outcome::Failed;
}

// With a journal that cannot be read: every old copy whose target is
// missing goes back to it; everything else stays (named in `left`).
Outcome RestoreMissing(int root, int old, Pacer* pacer, std::vector<std::string>* left) {
  ChangedFolders changed;
  bool whole = true;
  FolderCursor target(root);
  // Depth first over "old", never through a link.
  std::vector<std::string> parts;
  std::function<void(int)> walk = [&](int folder) {
    for (const auto& n : ListNames(folder)) {
      if (pacer && pacer->Stopped()) return;
      parts.push_back(n);
      const Fd sub(openat(folder, n.c_str(), kDirFlags));
      if (sub.get() >= 0) {
        walk(sub.get());
      } else {
        const std::string name = JoinPath(parts, parts.size());
        const int parent = target.Open(parts, parts.size() - 1, false);
        struct stat st {};
        if (!IsRecoverableTarget(name) || parent < 0) {
          // Not a name a package may name, or its folder is gone.
        } else if (fstatat(parent, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
          if (!IsOwnProgramFile(st)) left->push_back(name);
        } else if (errno == ENOENT) {
          if (sys::RenameAt(folder, n.c_str(), parent, n.c_str()) == 0)
            changed.Add(parts, parts.size() - 1);
          else
            whole = false;
        }
      }
      parts.pop_back();
    }
  };
  if (old >= 0) walk(old);
  if (pacer && pacer->Stopped()) return Outcome::Stopped;
  if (!changed.Flush(root)) whole = false;
  return whole ? Outcome::Whole : Outcome::Failed;
}

bool IsStagingFolderName(std::string_view name) {
  return IsTemporaryName(name, StagingFolderPrefix);
}

// The staging folder of one installation, marked as the updater's: removed
// with all it holds when the installation ends, whether it succeeded or not,
// while the owner's KeepGoing is served. Once it said stop, what is not gone
// within half a second stays for the next start, which removes it: a closed
// window ends the program at once, however long the disk takes to free a
// large package's files.
class Staging {
 public:
  Staging(int root, const std::function<bool()>& keepGoing) : root_(root), keepGoing_(keepGoing) {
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
        sys::Fsync(root) != 0 || sys::MkdirAt(fd_.get(), kNewFolder, 0700) != 0 ||
        sys::MkdirAt(fd_.get(), kOldFolder, 0700) != 0)
      return;
    fresh_.Reset(sys::OpenAt(fd_.get(), kNewFolder, kDirFlags));
    old_.Reset(sys::OpenAt(fd_.get(), kOldFolder, kDirFlags));
  }
  ~Staging() {
    fresh_.Reset();
    old_.Reset();
    fd_.Reset();
    if (name_.empty() || keep_) return;
    using Clock = std::chrono::steady_clock;
    const std::function<bool()> grace = [this, until = Clock::time_point{}]() mutable {
      if (until == Clock::time_point{} && keepGoing_ && !keepGoing_())
        until = Clock::now() + std::chrono::milliseconds(500);
      return until == Clock::time_point{} || Clock::now() < until;
    };
    Pacer pacer(grace);
    RemoveStaging(root_, name_, &pacer);
  }
  // Left for the next start, whose clean-up finishes a roll-back cut short.
  void Keep() { keep_ = true; }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  bool Ok() const { return fresh_.get() >= 0 && old_.get() >= 0; }
  int Folder() const { return fd_.get(); }
  int New() const { return fresh_.get(); }  // the new files, in the package's folder tree
  int Old() const { return old_.get(); }    // the replaced files, in the same tree

 private:
  int root_;
  const std::function<bool()>& keepGoing_;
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
  Identity Staged;  // of the staged file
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
    names.clear();
    const mode_t mask = mask_;
    FolderCursor target(root_);
    std::unordered_set<std::string> fresh;  // the new folders, checked so far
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
      const std::string parentName = JoinPath(item.Parts, depth);
      if (depth > 0 && fresh.count(parentName)) {
        if (item.Folder) fresh.insert(JoinPath(item.Parts, item.Parts.size()));
        continue;  // in a folder that is new, so is everything in it
      }
      const int parent = target.Open(item.Parts, depth, false);
      if (parent < 0) {
        const std::string folder = name.substr(0, name.rfind('/', name.size() - 2));
        if (errno != ENOENT || !folders.count(folder))
          throw ArchiveError((item.Folder ? "Can't create Folder: " : "Can't create File: ") +
                             Printable(name));
        if (item.Folder) fresh.insert(JoinPath(item.Parts, item.Parts.size()));
        continue;  // the folder is new, so is everything in it
      }
      struct stat existing {};
      if (fstatat(parent, item.Parts.back().c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (item.Folder) fresh.insert(JoinPath(item.Parts, item.Parts.size()));
        continue;  // nothing there yet
      }
      if (item.Folder && !S_ISDIR(existing.st_mode))
        throw ArchiveError("Can't create Folder: " + Printable(name));
      if (!item.Folder && S_ISDIR(existing.st_mode))
        throw ArchiveError("Can't write File: " + Printable(name));
      if (!item.Folder && IsOwnProgramFile(existing)) {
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
  // folder (so the moves below stay on one file system), no further than
  // the size it declares, and checked whole; then every staged file and
  // folder is flushed to disk (StagedFlushes, which starts each file's
  // writing to disk beside the writing of the next ones).
  void Stage(const Staging& staging) {
    FolderCursor staged(staging.New());
    flushes_.Start(staging.New(), &pacer_);
    uint64_t written = 0;
    for (Item& item : items_) {
      const std::string& name = zip_.EntryName(item.Index);
      DebugLog("Extracting " + Printable(name) + " ...");
      if (item.Skip) continue;
      if (pacer_.Stopped()) throw ArchiveCancelled("Installation cancelled");
      const size_t depth = item.Folder ? item.Parts.size() : item.Parts.size() - 1;
      const int parent = staged.Open(item.Parts, depth, true);
      if (parent < 0) throw ArchiveError("Can't create File: " + Printable(name));
      if (item.Folder) continue;
      // Created with its mode; only bits the umask would take need a chmod.
      Fd out(sys::OpenAt(parent, item.Parts.back().c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, item.Mode));
      if (out.get() < 0) throw ArchiveError("Can't create File: " + Printable(name));
      std::string why;
      const uint64_t declared = zip_.EntrySize(item.Index), writtenBefore = written;
      const bool ok = zip_.ReadEntry(
          item.Index,
          std::min({declared, TArchive::kMaxEntryBytes, TArchive::kMaxTotalBytes - written}),
          [&](const uint8_t* p, size_t n) {
            written += n;
            return !pacer_.Stopped() && WriteAll(out.get(), p, n);
          },
          &why);
      if (pacer_.Stopped()) throw ArchiveCancelled("Installation cancelled");
      if (!ok || ((item.Mode & mask_) != 0 && sys::Fchmod(out.get(), item.Mode) != 0))
        throw ArchiveError("Can't extract File: " + Printable(name) +
                           (why.empty() ? "" : " (" + why + ")"));
      StagedFlushes::File file;
      file.Name = item.Parts.back();
      file.Fd = out.get();
      file.Id = &item.Staged;
      file.FailFlush = sys::Fail();
      file.FailStat = sys::Fail();
      out.Release();
      flushes_.Add(std::move(file), item.Parts, depth, parent, written - writtenBefore);
      Step("staged");
    }
    // Every staged folder too (a new folder goes into place whole, with the
    // entries made in it here).
    for (const Item& item : items_) {
      if (item.Skip || !item.Folder) continue;
      if (pacer_.Stopped()) throw ArchiveCancelled("Installation cancelled");
      const int parent = staged.Open(item.Parts, item.Parts.size() - 1, false);
      if (parent < 0) throw ArchiveError("Can't write the staging folder");
      StagedFlushes::File folder;
      folder.Name = item.Parts.back();
      folder.Folder = true;
      folder.FailFlush = sys::Fail();
      flushes_.Add(std::move(folder), item.Parts, item.Parts.size() - 1, parent, 0);
    }
    const bool flushed = flushes_.Finish();
    if (pacer_.Stopped()) throw ArchiveCancelled("Installation cancelled");
    if (!flushed) throw ArchiveError("Can't write the staging folder");
  }

  // 3. The journal of every move goes to disk, then the files go into
  // place. Each replaced file is kept in the staging folder until the last
  // one is in, so a failure (or the next start, after a crash) puts
  // everything back. Once every move is on disk, removing the journal ends
  // the installation in one step.
  void Commit(Staging& staging) {
    FolderCursor target(root_), staged(staging.New()), saved(staging.Old());
    std::vector<Move> moves;
    moves.reserve(items_.size());
    std::string tree;  // the new folder that goes into place whole, last met
    for (Item& item : items_) {
      if (item.Skip) continue;
      Move m;
      m.Folder = item.Folder;
      // Everything in a new folder is new and staged in the same tree: it
      // replaces nothing.
      const std::string name = JoinPath(item.Parts, item.Parts.size());
      m.Carried = !tree.empty() && name.size() > tree.size() &&
                  name.compare(0, tree.size(), tree) == 0 && name[tree.size()] == '/';
      if (!m.Carried && item.Folder) {
        if (target.Open(item.Parts, item.Parts.size(), false) >= 0) continue;  // kept as it is
        tree = name;
      } else if (!m.Carried) {
        const int parent = target.Open(item.Parts, item.Parts.size() - 1, false);
        m.HadOld = parent >= 0 && Exists(parent, item.Parts.back().c_str());
      }
      if (!item.Folder) m.Installed = item.Staged;
      m.Parts = std::move(item.Parts);
      moves.push_back(std::move(m));
    }
    items_.clear();
    items_.shrink_to_fit();
    if (!WriteDurable(staging.Folder(), kJournalTemp, JournalText(moves)) ||
        sys::RenameAt(staging.Folder(), kJournalTemp, staging.Folder(), kJournalFile) != 0 ||
        sys::Fsync(staging.Folder()) != 0)
      throw ArchiveError("Can't write the installation journal");
    Step("journal");

    size_t done = 0;
    auto putBack = [&](size_t count) {
      std::vector<std::string> left;
      if (RollBack(root_, staging.Old(), moves, count, nullptr, &left) != Outcome::Whole)
        staging.Keep();
    };
    auto fail = [&](const std::string& what) {
      putBack(done + 1);
      throw ArchiveError(what);
    };
    ChangedFolders changedTargets, changedOld;
    for (; done < moves.size(); ++done) {
      const Move& m = moves[done];
      if (pacer_.Stopped()) {
        putBack(done);
        throw ArchiveCancelled("Installation cancelled");
      }
      if (m.Carried) continue;  // it went in with its folder
      const size_t depth = m.Parts.size() - 1;
      const char* leaf = m.Parts.back().c_str();
      const std::string name = JoinPath(m.Parts, m.Parts.size());
      const int parent = target.Open(m.Parts, depth, false);
      if (parent < 0) fail("Can't write File: " + Printable(name));
      changedTargets.Add(m.Parts, depth);
      const int from = staged.Open(m.Parts, depth, false);
      if (from < 0) fail("Can't write File: " + Printable(name));
      if (m.Folder) {
        // A new folder goes into place whole, with all that is in it.
        if (sys::RenameAt(from, leaf, parent, leaf) != 0)
          fail("Can't create Folder: " + Printable(name) + " (" + std::strerror(errno) + ")");
        Step("moved");
        continue;
      }
      // The file it replaces goes to the staging folder first.
      if (m.HadOld) {
        const int aside = saved.Open(m.Parts, depth, true);
        if (aside < 0 || (sys::RenameAt(parent, leaf, aside, leaf) != 0 && errno != ENOENT))
          fail("Can't write File: " + Printable(name) + " (" + std::strerror(errno) + ")");
        changedOld.Add(m.Parts, depth);
      }
      if (sys::RenameAt(from, leaf, parent, leaf) != 0)
        fail("Can't write File: " + Printable(name) + " (" + std::strerror(errno) + ")");
      Step("moved");
    }
    // Every move is on disk before the journal goes; its removal is the one
    // step that ends the installation.
    if (!changedTargets.Flush(root_) || !changedOld.Flush(staging.Old()) ||
        sys::UnlinkAt(staging.Folder(), kJournalFile, 0) != 0) {
      putBack(moves.size());
      throw ArchiveError("Can't complete the installation");
    }
    // Should this flush fail, a crash can at worst bring the journal back,
    // and the next start rolls back to the whole old version.
    sys::Fsync(staging.Folder());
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
  // The staged files' flushes, which go on while the next files are
  // written. Destroyed before the staging folder, so no flush outlives its file.
  StagedFlushes flushes_;
};

// A staging folder this updater made: a folder (not a link) owned by this
// user, with the marker inside; or one cut short while it was being made
// (empty, or holding only part of the marker).
enum class Found { NotOurs, CutShort, Marked };

Found Examine(int staging) {
  struct stat st {};
  if (fstat(staging, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return Found::NotOurs;
  const std::string marker = ReadSmallFile(staging, StagingMarkerFile.data(), 4096);
  if (marker == StagingMarkerText) return Found::Marked;
  const std::vector<std::string> names = ListNames(staging);
  if (names.empty()) return Found::CutShort;
  if (names.size() == 1 && names[0] == StagingMarkerFile &&
      StagingMarkerText.substr(0, marker.size()) == marker)
    return Found::CutShort;
  return Found::NotOurs;
}

// Finishes a staging folder found at start: without a journal nothing is
// left to put back (nothing was moved yet, or the installation ended); with
// one, the moves are rolled back; then the folder goes.
void RecoverStaging(int root, const std::string& name, Pacer& pacer, TRecovery* report) {
  const Fd staging(openat(root, name.c_str(), kDirFlags));
  if (staging.get() < 0) return;  // not a folder, or a link
  const Found found = Examine(staging.get());
  if (found == Found::NotOurs) return;
  if (found == Found::Marked && Exists(staging.get(), kJournalFile)) {
    const Fd old(openat(staging.get(), kOldFolder, kDirFlags));
    std::vector<Move> moves;
    Outcome outcome;
    if (ParseJournal(ReadSmallFile(staging.get(), kJournalFile, 256u << 20), &moves)) {
      DebugLog("Rolling back an interrupted installation");
      outcome = RollBack(root, old.get(), moves, moves.size(), &pacer, &report->Left);
    } else {
      DebugLog("The journal of " + name + " cannot be read: putting back the missing files");
      outcome = RestoreMissing(root, old.get(), &pacer, &report->Left);
    }
    if (outcome == Outcome::Stopped) {
      report->Stopped = true;
      return;
    }
    if (outcome == Outcome::Failed) {
      DebugLog("Keeping " + name + ": its roll-back could not be finished");
      return;
    }
  }
  DebugLog("Removing the left-over " + name);
  if (!RemoveStaging(root, name, &pacer) && pacer.Stopped()) report->Stopped = true;
}

}  // namespace

bool IsSafeEntryName(std::string_view name, std::string_view packageName) {
  if (name.empty() || name.front() == '/') return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
  std::vector<std::string> parts = SplitPath(name);
  if (name.back() == '/') parts.pop_back();  // a folder entry
  for (const auto& p : parts)
    if (p.empty() || p == "." || p == ".." || p.rfind(UpdaterNamePrefix, 0) == 0) return false;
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
  // The staging folder outlives the installation, whose flushes of the
  // files in it end first.
  std::optional<Staging> staging;
  Installation installation(*this, root.get());
  installation.Check();
  staging.emplace(root.get(), KeepGoing);
  if (!staging->Ok()) throw ArchiveError("Can't create the staging folder in " + dir);
  installation.Stage(*staging);
  installation.Commit(*staging);
}

TRecovery RemoveLeftOvers(const std::string& dir, const std::function<bool()>& keepGoing) {
  TRecovery report;
  const std::string native = NativePath(dir.empty() ? "." : dir);
  const Fd root(open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return report;
  Pacer pacer(keepGoing);
  std::vector<std::string> files, folders;
  for (const auto& name : ListNames(root.get())) {
    if (IsAtomicWriteTemporaryName(name))
      files.push_back(name);
    else if (IsStagingFolderName(name))
      folders.push_back(name);
  }
  for (const auto& name : files) {
    struct stat st {};
    if (fstatat(root.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    DebugLog("Removing the left-over " + name);
    sys::UnlinkAt(root.get(), name.c_str(), 0);
  }
  for (const auto& name : folders) {
    if (pacer.Stopped()) {
      report.Stopped = true;
      break;
    }
    RecoverStaging(root.get(), name, pacer, &report);
    if (report.Stopped) break;
  }
  return report;
}

void TArchive::CloseArchive() {
  if (Archive) Archive->Close();
}
