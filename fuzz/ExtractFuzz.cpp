// A downloaded package installed into a fresh folder that holds an editor,
// Config.dat, the updater, music and a link pointing out of the folder, with
// a sibling folder standing for the rest of the disk. Checks that nothing
// outside the folder changes, that a refused package leaves the folder
// exactly as it was and that an accepted one leaves no staging folder and
// never replaces Config.dat or the updater.
//
// The input: two bytes (little-endian) naming the file-system call of the
// installation that fails, counted from 1 (0: none), then the package. Only
// the build with KELVANE_FUZZ_FAULTS (fuzz_extract_faults) makes that call
// fail; there a failure may also leave a staging folder whose roll-back the
// next start finishes, so the folder is checked after that clean-up.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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
    tree[fs::relative(it->path(), dir).string()] = what;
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

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

#ifdef KELVANE_FUZZ_FAULTS
uint32_t gFailAt = 0, gCalls = 0;
bool FailThisCall() {
  return gFailAt != 0 && ++gCalls == gFailAt;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t failAt = data[0] | (data[1] << 8);
  static const fs::path base = fuzz::ScratchFolder();
  const fs::path root = base / "run";
  std::error_code ec;
  fs::remove_all(root, ec);
  const fs::path install = root / "install", disk = root / "disk";
  fs::create_directories(install / "BGM");
  fs::create_directories(disk / "BGM");
  Write(disk / "file", "the rest of the disk");
  Write(disk / "BGM" / "BGMData01.dat", "someone else's music");
  Write(install / "Kelvane", "editor");
  fs::permissions(install / "Kelvane", fs::perms(0755));
  Write(install / "Config.dat", std::string("\x12\x34\x56\x78\x03\x23\x00\x01", 8));
  Write(install / "updater", "the running updater");
  Write(install / "BGM" / "BGMData01.dat", "music");
  fs::create_directory_symlink("../disk", install / "outside");
  fs::create_symlink("../../disk/file", install / "BGM" / "link.dat");
  const fs::path package = root / "Update.zip";
  fuzz::WriteFile(package.string(), data + 2, size - 2);
  TArchive::ProtectedFile = (install / "updater").string();

  const auto diskBefore = Snapshot(disk);
  const auto before = Snapshot(install);
  const auto seenBefore = Content(install);
  bool accepted = false;
  try {
    auto archive = TArchive::OpenArchive(package.string());
#ifdef KELVANE_FUZZ_FAULTS
    gFailAt = failAt;
    gCalls = 0;
    TArchive::FaultHook = FailThisCall;
#else
    (void)failAt;
#endif
    archive->ExtractAll(install.string());
    accepted = true;
  } catch (const ArchiveError&) {
  }
  TArchive::FaultHook = nullptr;

  fuzz::Check(Snapshot(disk) == diskBefore, "nothing outside the folder changes");
  if (accepted) {
    fuzz::Check(!HasStagingFolder(install), "an accepted package leaves no staging folder");
    const auto after = Snapshot(install);
    for (const char* kept : {"Config.dat", "updater"})
      fuzz::Check(after.count(kept) && after.at(kept) == before.at(kept),
                  "Config.dat and the updater are never replaced");
  } else {
#ifdef KELVANE_FUZZ_FAULTS
    // A roll-back cut short by the failing call is finished by the next start.
    if (HasStagingFolder(install)) RemoveLeftOvers(install.string());
    fuzz::Check(!HasStagingFolder(install), "the next start removes the staging folder");
    fuzz::Check(Content(install) == seenBefore, "a failed installation leaves the old one");
#else
    fuzz::Check(Snapshot(install) == before, "a refused package leaves the folder as it was");
#endif
  }
  fs::remove_all(root, ec);
  return 0;
}
