#include "Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DebugLog.h"
#include "FileSystem.h"
#include "Text.h"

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

// Creates a new temporary file beside the target; -1 on failure.
int CreateTemporary(int dir, std::string& name) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".kelvane-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
    const int fd =
        openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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

int TArchive::ExtractAll(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '\\' && dir.back() != '/') dir += '/';
  const Fd root(open(NativePath(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) throw ArchiveError("Can't open the folder " + dir);

  // Every name is checked before the first byte is written.
  for (size_t i = 0; i < Files; ++i) {
    const std::string& name = Archive->EntryName(i);
    if (!IsSafeEntryName(name, PackageName))
      throw ArchiveError("Refused entry name: " + Printable(name));
  }

  struct stat own {};
  const std::string ownPath = ProtectedFile.empty() ? "/proc/self/exe" : ProtectedFile;
  const bool haveOwn = stat(ownPath.c_str(), &own) == 0;
  const mode_t mask = CurrentUmask();

  DebugLog("Files: " + std::to_string(Files));
  uint64_t written = 0;
  for (size_t i = 0; i < Files; ++i) {
    const std::string& name = Archive->EntryName(i);
    DebugLog("Extracting " + Printable(name) + " ...");
    const bool topLevel = name.find('/') == std::string::npos;
    if (topLevel && AsciiUpper(name) == UpdaterProgramEntry) continue;

    std::vector<std::string> parts = SplitPath(name);
    const bool folder = name.back() == '/';
    if (folder) parts.pop_back();
    const std::string& leaf = parts.back();
    const Fd parent(OpenFolder(root.get(), parts, parts.size() - 1));

    if (folder) {
      // A folder that exists already (or cannot be made) is passed over.
      if (parent.get() >= 0) mkdirat(parent.get(), leaf.c_str(), 0777);
      continue;
    }
    if (parent.get() < 0) throw ArchiveError("Can't create File: " + Printable(name));

    struct stat existing {};
    const bool exists = fstatat(parent.get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && haveOwn && existing.st_dev == own.st_dev && existing.st_ino == own.st_ino) {
      DebugLog("Skipping the updater's own program file");
      continue;
    }
    mode_t mode;
    if (exists && S_ISREG(existing.st_mode)) {
      mode = existing.st_mode & 07777;
    } else {
      const int stored = Archive->EntryUnixMode(i);
      mode = (stored > 0 ? static_cast<mode_t>(stored) & 0777 : 0666) & ~mask;
    }

    std::string temp;
    const int fd = CreateTemporary(parent.get(), temp);
    if (fd < 0) throw ArchiveError("Can't create File: " + Printable(name));
    std::string why;
    const bool ok = Archive->ReadEntry(
        i, std::min(kMaxEntryBytes, kMaxTotalBytes - written),
        [&](const uint8_t* p, size_t n) {
          written += n;
          return WriteAll(fd, p, n);
        },
        &why);
    const bool closed = ok && fchmod(fd, mode) == 0;
    close(fd);
    if (!ok || !closed) {
      unlinkat(parent.get(), temp.c_str(), 0);
      throw ArchiveError("Can't extract File: " + Printable(name) +
                         (why.empty() ? "" : " (" + why + ")"));
    }
    if (renameat(parent.get(), temp.c_str(), parent.get(), leaf.c_str()) != 0) {
      const int err = errno;
      unlinkat(parent.get(), temp.c_str(), 0);
      throw ArchiveError("Can't write File: " + Printable(name) + " (" + std::strerror(err) + ")");
    }
  }
  return 0;
}

void TArchive::CloseArchive() {
  if (Archive) Archive->Close();
}
