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
#include <set>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "updater/UpdaterGlobals.h"

std::string TArchive::ProtectedFile;

namespace {

constexpr std::string_view kConfigFileName = "Config.dat";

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

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens the folder `parts` below `root`, one level at a time, never through a
// symbolic link; -1 when a part is missing, not a folder or a link.
int OpenFolder(int root, const std::vector<std::string>& parts, size_t count) {
  int cur = fcntl(root, F_DUPFD_CLOEXEC, 0);
  for (size_t i = 0; i < count && cur >= 0; ++i) {
    const int next = openat(cur, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(cur);
    cur = next;
  }
  return cur;
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Creates the folders `parts[0..count)` below `root` where they are missing.
bool MakeFolders(int root, const std::vector<std::string>& parts, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    const Fd parent(OpenFolder(root, parts, k));
    if (parent.get() < 0) return false;
    if (mkdirat(parent.get(), parts[k].c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Removes the file or folder tree `name` below `parent`, never following a link.
void RemoveTree(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlinkat(parent, name, 0);
    return;
  }
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    RemoveTree(dirfd(d), e->d_name);
  }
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

bool IsStagingFolderName(std::string_view name) {
  return IsTemporaryName(name, ".kelvane-stage-");
}

// The staging folder of one installation: removed with all it holds when the
// installation ends, whether it succeeded or not.
class Staging {
 public:
  explicit Staging(int root, const std::string& dir) : root_(root) {
    std::string path = NativePath(dir) + ".kelvane-stage-XXXXXX";
    if (!mkdtemp(path.data())) return;
    name_ = path.substr(path.rfind('/') + 1);
    fd_ = openat(root, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0 && (mkdirat(fd_, "new", 0700) != 0 || mkdirat(fd_, "old", 0700) != 0)) {
      close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0) {
      fresh_ = openat(fd_, "new", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      old_ = openat(fd_, "old", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
  }
  ~Staging() {
    for (int fd : {fresh_, old_, fd_})
      if (fd >= 0) close(fd);
    if (!name_.empty()) RemoveTree(root_, name_.c_str());
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  bool Ok() const { return fresh_ >= 0 && old_ >= 0; }
  int New() const { return fresh_; }  // the new files, in the package's folder tree
  int Old() const { return old_; }    // the replaced files while the new ones go in

 private:
  int root_;
  std::string name_;
  int fd_ = -1, fresh_ = -1, old_ = -1;
};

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

int TArchive::ExtractAll(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '\\' && dir.back() != '/') dir += '/';
  const Fd root(open(NativePath(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) throw ArchiveError("Can't open the folder " + dir);
  DebugLog("Files: " + std::to_string(Files));

  // 1. The whole central directory is checked before anything is written:
  // names, links, declared sizes, what the names meet in the folder, space.
  struct Item {
    std::vector<std::string> Parts;
    bool Folder = false;
    bool Skip = false;  // the updater's own program file
    mode_t Mode = 0;
  };
  std::vector<Item> items(Files);
  std::set<std::string> listed;  // folder entries, without the final "/"
  struct stat own {};
  const std::string ownPath = ProtectedFile.empty() ? "/proc/self/exe" : ProtectedFile;
  const bool haveOwn = stat(ownPath.c_str(), &own) == 0;
  const mode_t mask = CurrentUmask();
  uint64_t total = 0;
  for (size_t i = 0; i < Files; ++i) {
    const std::string& name = Archive->EntryName(i);
    if (!IsSafeEntryName(name, PackageName))
      throw ArchiveError("Refused entry name: " + Printable(name));
    if (Archive->EntryIsLink(i)) throw ArchiveError("Refused link entry: " + Printable(name));
    Item& item = items[i];
    const bool topLevel = name.find('/') == std::string::npos;
    item.Skip = topLevel && AsciiUpper(name) == UpdaterProgramEntry;
    item.Folder = name.back() == '/';
    item.Parts = SplitPath(name);
    if (item.Folder) {
      item.Parts.pop_back();
      listed.insert(name.substr(0, name.size() - 1));
      continue;
    }
    if (item.Skip) continue;
    const uint64_t size = Archive->EntrySize(i);
    total += size;
    if (size > kMaxEntryBytes || total > kMaxTotalBytes)
      throw ArchiveError("Entry too large: " + Printable(name));
    item.Mode =
        InstalledMode(topLevel && name == EditorProgramFile, Archive->EntryUnixMode(i), mask);
  }
  for (size_t i = 0; i < Files; ++i) {
    Item& item = items[i];
    if (item.Skip) continue;
    const std::string& name = Archive->EntryName(i);
    const std::vector<std::string>& parts = item.Parts;
    // Every folder on the way is listed by the package or is a folder (not a
    // link) in the target already.
    std::string prefix;
    for (size_t k = 0; k + 1 < parts.size(); ++k) {
      prefix += (k ? "/" : "") + parts[k];
      if (listed.count(prefix)) continue;
      const Fd folder(OpenFolder(root.get(), parts, k + 1));
      if (folder.get() < 0) throw ArchiveError("Can't create File: " + Printable(name));
    }
    const Fd parent(OpenFolder(root.get(), parts, parts.size() - 1));
    struct stat existing {};
    if (parent.get() < 0 ||
        fstatat(parent.get(), parts.back().c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // nothing there yet
    if (item.Folder && !S_ISDIR(existing.st_mode))
      throw ArchiveError("Can't create Folder: " + Printable(name));
    if (!item.Folder && S_ISDIR(existing.st_mode))
      throw ArchiveError("Can't write File: " + Printable(name));
    if (!item.Folder && haveOwn && existing.st_dev == own.st_dev && existing.st_ino == own.st_ino) {
      DebugLog("Skipping the updater's own program file");
      item.Skip = true;
    }
  }
  struct statvfs fs {};
  if (fstatvfs(root.get(), &fs) == 0 &&
      total > static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize))
    throw ArchiveError("Not enough free space for the update");

  // 2. Every entry is extracted into a staging folder inside the target
  // folder (so the moves below stay on one file system) and checked whole.
  Staging staging(root.get(), dir);
  if (!staging.Ok()) throw ArchiveError("Can't create the staging folder in " + dir);
  uint64_t written = 0;
  for (size_t i = 0; i < Files; ++i) {
    const std::string& name = Archive->EntryName(i);
    DebugLog("Extracting " + Printable(name) + " ...");
    const Item& item = items[i];
    if (item.Skip) continue;
    const std::vector<std::string>& parts = item.Parts;
    if (!MakeFolders(staging.New(), parts, item.Folder ? parts.size() : parts.size() - 1))
      throw ArchiveError("Can't create File: " + Printable(name));
    if (item.Folder) continue;
    const Fd parent(OpenFolder(staging.New(), parts, parts.size() - 1));
    const Fd out(parent.get() < 0
                     ? -1
                     : openat(parent.get(), parts.back().c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0) throw ArchiveError("Can't create File: " + Printable(name));
    std::string why;
    const bool ok = Archive->ReadEntry(
        i, std::min(kMaxEntryBytes, kMaxTotalBytes - written),
        [&](const uint8_t* p, size_t n) {
          written += n;
          return WriteAll(out.get(), p, n);
        },
        &why);
    if (!ok || fchmod(out.get(), item.Mode) != 0)
      throw ArchiveError("Can't extract File: " + Printable(name) +
                         (why.empty() ? "" : " (" + why + ")"));
  }

  // 3. The files go into place. Each replaced file is kept in the staging
  // folder until the last one is in, so a failure puts everything back.
  struct Done {
    const Item* What;
    bool HadOld;
    std::string Backup;
  };
  std::vector<Done> done;
  auto rollBack = [&] {
    for (auto d = done.rbegin(); d != done.rend(); ++d) {
      const std::vector<std::string>& parts = d->What->Parts;
      const Fd parent(OpenFolder(root.get(), parts, parts.size() - 1));
      if (parent.get() < 0) continue;
      if (d->What->Folder)
        unlinkat(parent.get(), parts.back().c_str(), AT_REMOVEDIR);
      else if (d->HadOld)
        renameat(staging.Old(), d->Backup.c_str(), parent.get(), parts.back().c_str());
      else
        unlinkat(parent.get(), parts.back().c_str(), 0);
    }
  };
  for (size_t i = 0; i < Files; ++i) {
    const Item& item = items[i];
    if (item.Skip) continue;
    const std::vector<std::string>& parts = item.Parts;
    const char* leaf = parts.back().c_str();
    const Fd parent(OpenFolder(root.get(), parts, parts.size() - 1));
    const std::string name = Printable(Archive->EntryName(i));
    if (parent.get() < 0) {
      rollBack();
      throw ArchiveError("Can't write File: " + name);
    }
    if (item.Folder) {
      if (mkdirat(parent.get(), leaf, 0777) == 0) {
        done.push_back({&item, false, {}});
      } else if (errno != EEXIST) {
        rollBack();
        throw ArchiveError("Can't create Folder: " + name);
      }
      continue;
    }
    const Fd from(OpenFolder(staging.New(), parts, parts.size() - 1));
    struct stat existing {};
    const bool hadOld = fstatat(parent.get(), leaf, &existing, AT_SYMLINK_NOFOLLOW) == 0;
    const std::string backup = std::to_string(i);
    if (hadOld && renameat(parent.get(), leaf, staging.Old(), backup.c_str()) != 0) {
      rollBack();
      throw ArchiveError("Can't write File: " + name + " (" + std::strerror(errno) + ")");
    }
    if (renameat(from.get(), leaf, parent.get(), leaf) != 0) {
      const int err = errno;
      if (hadOld) renameat(staging.Old(), backup.c_str(), parent.get(), leaf);
      rollBack();
      throw ArchiveError("Can't write File: " + name + " (" + std::strerror(err) + ")");
    }
    done.push_back({&item, hadOld, backup});
  }
  return 0;
}

void RemoveLeftOvers(const std::string& dir) {
  const std::string native = NativePath(dir.empty() ? "." : dir);
  DIR* d = opendir(native.c_str());
  if (!d) return;
  std::vector<std::string> found;
  while (const dirent* e = readdir(d))
    if (IsStagingFolderName(e->d_name) || IsAtomicWriteTemporaryName(e->d_name))
      found.emplace_back(e->d_name);
  for (const auto& name : found) {
    DebugLog("Removing the left-over " + name);
    RemoveTree(dirfd(d), name.c_str());
  }
  closedir(d);
}

void TArchive::CloseArchive() {
  if (Archive) Archive->Close();
}
