/*
 * Maps the program's "\" paths onto the POSIX file system and builds on it size and type queries,
 * deletion, atomic file replacement, local date and time text, the program folder, folder creation
 * and XDG base folders. TAtomicFile opens a uniquely named temporary file beside the target and
 * takes writes until the first failure; Commit then syncs, closes and renames it over the target.
 * Its destructor closes and unlinks whatever temporary file is left.
 */
#include "platform/core/FileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

std::string NativePath(std::string_view path) {
  std::string out(path);
  for (auto& c : out)
    if (c == '\\') c = '/';
  return out;
}

int64_t FileSize(std::string_view path) {
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int FileType(std::string_view path) {
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return 1;
  if (S_ISDIR(st.st_mode)) return 2;
  return 0;
}

bool DeleteFile(std::string_view path) {
  return unlink(NativePath(path).c_str()) == 0;
}

TAtomicFile::~TAtomicFile() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

bool TAtomicFile::Open(std::string_view path, std::string* error) {
  target_ = NativePath(path);
  const auto slash = target_.rfind('/');
  // A bare name such as "Save.dat" gets the folder "./", so the temporary file still lands beside
  // it; "a/b.dat" gives "a/".
  const std::string folder =
      slash == std::string::npos ? std::string("./") : target_.substr(0, slash + 1);
  // O_EXCL makes open fail with EEXIST when the random name is taken; only that case tries a new
  // name, up to eight times, and any other error ends the loop with errno still set.
  for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
    temp_ = folder + std::string(kAtomicWritePrefix) + RandomNamePart(kRandomNameLength);
    fd_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    writeError_ = errno;
    if (error) *error = std::string("Couldn't create the file: ") + std::strerror(errno);
    temp_.clear();
    return false;
  }
  return true;
}

bool TAtomicFile::Write(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Once writeError_ is set, every later Write returns false at once, so Commit reports the first
  // failure; a write of zero bytes counts as EIO so the loop cannot spin.
  while (writeError_ == 0 && fd_ >= 0 && size > 0) {
    const ssize_t n = write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeError_ = n < 0 ? errno : EIO;
    } else {
      p += n;
      size -= static_cast<size_t>(n);
    }
  }
  return writeError_ == 0 && fd_ >= 0;
}

bool TAtomicFile::Commit(std::string* error) {
  auto fail = [&](const char* what, int err) {
    if (error) *error = std::string(what) + ": " + std::strerror(err);
    return false;
  };
  if (fd_ < 0 || writeError_ != 0)
    return fail("Error writing to stream", writeError_ != 0 ? writeError_ : EIO);
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  struct stat st;
  mode_t mode = 0666;
  if (stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with mask
    // 022, 0666 becomes 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(fd_, mode);
  // The data must reach the disk before the rename. fd_ is reset even when close fails, so the
  // destructor never closes it twice.
  const int synced = fsync(fd_);
  const int closed = close(fd_);
  fd_ = -1;
  if (synced != 0 || closed != 0) {
    writeError_ = errno;
    return fail("Error writing to stream", errno);
  }
  // On a failed rename temp_ stays set, so the destructor unlinks the finished temporary file and
  // the target is left as it was.
  if (rename(temp_.c_str(), target_.c_str()) != 0) return fail("Couldn't replace the file", errno);
  temp_.clear();
  return true;
}

std::string RandomNamePart(size_t count) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;  // the kernel's random source
  std::uniform_int_distribution<int> pick(0, 61);
  std::string out;
  for (size_t i = 0; i < count; ++i) out += kChars[pick(source)];
  return out;
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kRandomNameLength || name.substr(0, prefix.size()) != prefix)
    return false;
  for (char c : name.substr(prefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsAtomicWriteTemporaryName(std::string_view name) {
  return IsTemporaryName(name, kAtomicWritePrefix);
}

bool WriteFileAtomic(std::string_view path, const void* data, size_t size, std::string* error) {
  TAtomicFile file;
  if (!file.Open(path, error)) return false;
  // Write's result can be ignored here, because Commit reports any failure the file recorded.
  file.Write(data, size);
  return file.Commit(error);
}

namespace {
std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
}  // namespace

std::string CurrentDateText() {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm tm = LocalNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d %s %04d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900);
  return buf;
}

std::string CurrentTimeText() {
  const std::tm tm = LocalNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string ProgramDirectory() {
  char buf[4096];
  // readlink writes no terminating zero, so its length builds the string; "/usr/bin/game" gives
  // "/usr/bin", and "/game" gives "/".
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

bool FolderWritable(std::string_view path) {
  const std::string native = NativePath(path);
  return faccessat(AT_FDCWD, native.empty() ? "." : native.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool CreateFolders(std::string_view path) {
  const std::string native = NativePath(path);
  // Creates each prefix that ends before a "/", then the whole path: "a/b/c" makes "a", "a/b" and
  // "a/b/c". Starting at 1 skips the empty prefix of an absolute path, and parts that already
  // exist are accepted.
  for (size_t at = 1; at <= native.size(); ++at) {
    if (at < native.size() && native[at] != '/') continue;
    const std::string part = native.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// An absolute path the file layer can name as it is.
bool UsableAbsolute(const char* value) {
  return value && value[0] == '/' && std::strchr(value, '\\') == nullptr;
}

}  // namespace

std::string UserBaseFolder(const char* variable, const char* homeRelative) {
  const char* set = variable ? std::getenv(variable) : nullptr;
  if (UsableAbsolute(set)) return set;
  std::string home;
  if (const char* h = std::getenv("HOME"); UsableAbsolute(h)) {
    home = h;
  } else {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        UsableAbsolute(found->pw_dir))
      home = found->pw_dir;
  }
  if (home.empty()) return home;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? "" : home) + "/" + homeRelative;
}
