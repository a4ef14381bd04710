// A downloaded package installed into a fresh folder that holds an editor,
// Config.dat, the updater, music, a user's file and links pointing out of
// the folder, with a sibling folder standing for the rest of the disk
// (ExtractSetup.h). Checks what an installation promises against a second
// reading of the package (minizip, not the updater's libzip reader):
//  - nothing outside the folder changes;
//  - a refused package leaves the folder exactly as it was;
//  - an accepted one leaves no staging folder; every file it names holds
//    that entry's bytes and the mode the package stores (rw-r--r-- without
//    one; the editor always executable), as a file of its own, not a link;
//    every folder it names is a folder; Config.dat, the updater and every
//    file the package does not name are the very files they were; and
//    nothing else appears.
//
// The input: two bytes (little-endian) naming the file-system call of the
// installation that fails, counted from 1 (0: none); one byte naming a
// second failing call, counted on from the first (0: none); one byte naming
// the call of the next start's recovery that fails (0: none); then the
// package. Only the build with KELVANE_FUZZ_FAULTS (fuzz_extract_faults)
// makes those calls fail. There the next start's recovery runs after the
// installation (with its own failing call, and then once more without),
// and the checks above hold after it: a failed installation leaves the old
// one, an accepted one the new one.
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ExtractSetup.h"
#include "FuzzSupport.h"
#include "updater/Archive.h"

namespace fs = std::filesystem;

namespace {

// Every file, folder and link below `dir`: its kind, mode, inode and content
// or link target.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + ":" + std::to_string(st.st_ino) + ":";
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      what += ss.str();
    } else if (S_ISLNK(st.st_mode)) {
      what += fs::read_symlink(it->path()).string();
    }
    tree[it->path().lexically_relative(dir).string()] = what;  // a link named as itself
  }
  return tree;
}

// The same without inodes: what a user sees.
std::map<std::string, std::string> Content(const fs::path& dir) {
  auto tree = Snapshot(dir);
  for (auto& [name, what] : tree) {
    const size_t first = what.find(':');
    const size_t second = what.find(':', first + 1);
    what.erase(first, second - first);
  }
  return tree;
}

bool HasStagingFolder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(StagingFolderPrefix, 0) == 0) return true;
  return false;
}

// One entry as minizip reads it.
struct Entry {
  bool Folder = false;
  bool Read = false;  // its bytes were read and its CRC holds
  std::string Bytes;
  int UnixMode = -1;  // the stored permission bits, -1 without Unix attributes
};

// The entries of the package by their stored names (every byte); false
// when minizip cannot read the directory or sees a name twice.
bool ReadWithMinizip(const fs::path& path, std::map<std::string, Entry>* entries) {
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return false;
  bool ok = true;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK && ok; r = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    std::vector<char> name(65536);
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
      ok = false;
      break;
    }
    const std::string n(name.data(), info.size_filename);
    Entry e;
    e.Folder = !n.empty() && n.back() == '/';
    if ((info.version >> 8) == 3) e.UnixMode = static_cast<int>((info.external_fa >> 16) & 07777);
    if (!e.Folder && unzOpenCurrentFile(zip) == UNZ_OK) {
      char buf[4096];
      int got;
      while ((got = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
        e.Bytes.append(buf, static_cast<size_t>(got));
      e.Read = unzCloseCurrentFile(zip) == UNZ_OK && got == 0;
    }
    ok = entries->emplace(n, std::move(e)).second;
  }
  unzClose(zip);
  return ok;
}

// The mode an installed file must have, stated from the rule: the stored
// permission bits when the package has them, else rw-r--r--, less the
// umask; the editor's program file is executable wherever it is readable.
mode_t ExpectedMode(const std::string& name, int stored, mode_t umaskBits) {
  mode_t mode = (stored > 0 ? static_cast<mode_t>(stored) & 0777 : 0644) & ~umaskBits;
  if (name == "Kelvane") {
    mode |= 0700;
    if (mode & 040) mode |= 010;
    if (mode & 04) mode |= 01;
  }
  return mode;
}

bool IsUpdaterEntry(const std::string& name) {
  if (name.find('/') != std::string::npos) return false;
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper == "UPDATER.EXE";
}

// The checks of an accepted package, after the installation (and, with
// faults, the recovery after it).
void CheckInstalled(const fs::path& package, const fs::path& install,
                    const std::map<std::string, std::string>& before, mode_t umaskBits) {
  const auto after = Snapshot(install);
  fuzz::Check(!HasStagingFolder(install), "an accepted package leaves no staging folder");
  for (const char* kept : {"Config.dat", "updater"})
    fuzz::Check(after.count(kept) && after.at(kept) == before.at(kept),
                "Config.dat and the updater are never replaced");
  // The names the package holds as the updater's reader lists them; their
  // contents as minizip reads them, judged only where the two readers find
  // the same names (they may differ over a damaged directory).
  std::set<std::string> listed;
  {
    TZipReader reader;
    if (reader.Open(package.string()))
      for (size_t i = 0; i < reader.EntryCount(); ++i) listed.insert(reader.EntryName(i));
  }
  std::map<std::string, Entry> entries;
  bool judged = ReadWithMinizip(package, &entries);
  if (judged) {
    std::set<std::string> theirs;
    for (const auto& [name, e] : entries) theirs.insert(name);
    judged = listed == theirs;
  }
  std::set<std::string> installed;  // the files the package put in place
  for (const std::string& name : listed) {
    if (name.empty() || name.back() == '/' || IsUpdaterEntry(name) || name == "updater") continue;
    installed.insert(name);
    struct stat st {};
    fuzz::Check(lstat((install / name).c_str(), &st) == 0 && S_ISREG(st.st_mode),
                "every file the package names is installed as a file");
  }
  if (judged) {
    for (const auto& [name, e] : entries) {
      const std::string bare = e.Folder ? name.substr(0, name.size() - 1) : name;
      const fs::path p = install / bare;
      struct stat st {};
      const bool there = lstat(p.c_str(), &st) == 0;
      if (e.Folder) {
        fuzz::Check(there && S_ISDIR(st.st_mode), "every folder the package names is a folder");
        continue;
      }
      if (!installed.count(bare)) continue;  // never installed
      if (e.Read) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        fuzz::Check(ss.str() == e.Bytes, "an installed file holds its entry's bytes");
      }
      fuzz::Check((st.st_mode & 07777) == ExpectedMode(bare, e.UnixMode, umaskBits),
                  "an installed file has the package's mode");
    }
  }
  for (const auto& [name, what] : before) {
    if (installed.count(name)) continue;
    fuzz::Check(after.count(name) && after.at(name) == what,
                "a file the package does not name stays the very file it was");
  }
  for (const auto& [name, what] : after) {
    if (before.count(name) || installed.count(name)) continue;
    fuzz::Check(listed.count(name + "/"), "nothing appears that the package does not name");
  }
}

#ifdef KELVANE_FUZZ_FAULTS
uint32_t gFirst = 0, gSecond = 0, gCalls = 0;
bool FailThisCall() {
  ++gCalls;
  return (gFirst != 0 && gCalls == gFirst) || (gSecond != 0 && gCalls == gSecond);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t first = data[0] | (data[1] << 8);
  const uint32_t second = data[2] ? first + data[2] : 0;
  const uint32_t inRecovery = data[3];
  static const fs::path base = fuzz::ScratchFolder();
  static const mode_t umaskBits = [] {
    const mode_t m = umask(0);
    umask(m);
    return m;
  }();
  const fuzz::ExtractFolders f = fuzz::MakeExtractFolders(base);
  fuzz::WriteFile(f.Package.string(), data + 4, size - 4);

  const auto diskBefore = Snapshot(f.Disk);
  const auto before = Snapshot(f.Install);
  const auto seenBefore = Content(f.Install);
  bool accepted = false;
  try {
    auto archive = TArchive::OpenArchive(f.Package.string());
#ifdef KELVANE_FUZZ_FAULTS
    gFirst = first;
    gSecond = first ? second : 0;
    gCalls = 0;
    TArchive::FaultHook = FailThisCall;
#else
    (void)second;
#endif
    archive->ExtractAll(f.Install.string());
    accepted = true;
  } catch (const ArchiveError&) {
  }
  TArchive::FaultHook = nullptr;
#ifdef KELVANE_FUZZ_FAULTS
  // The next start, with its own failing call, and the one after it.
  gFirst = inRecovery;
  gSecond = 0;
  gCalls = 0;
  TArchive::FaultHook = FailThisCall;
  RemoveLeftOvers(f.Install.string());
  TArchive::FaultHook = nullptr;
  RemoveLeftOvers(f.Install.string());
  fuzz::Check(!HasStagingFolder(f.Install), "the next start removes the staging folder");
#else
  (void)inRecovery;
#endif

  fuzz::Check(Snapshot(f.Disk) == diskBefore, "nothing outside the folder changes");
  if (accepted) {
    CheckInstalled(f.Package, f.Install, before, umaskBits);
  } else {
#ifdef KELVANE_FUZZ_FAULTS
    fuzz::Check(Content(f.Install) == seenBefore, "a failed installation leaves the old one");
#else
    (void)seenBefore;
    fuzz::Check(Snapshot(f.Install) == before, "a refused package leaves the folder as it was");
#endif
  }
  std::error_code ec;
  fs::remove_all(f.Root, ec);
  return 0;
}
