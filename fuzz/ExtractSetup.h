// The installation folder of the extract targets, which their seed writer
// makes the same way to find the fault indices that fall in an
// installation's moves: an editor, Config.dat, the running updater, music,
// a link pointing out of the folder and one to a file outside, beside a
// folder standing for the rest of the disk.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "updater/Archive.h"

namespace fuzz {

struct ExtractFolders {
  std::filesystem::path Root, Install, Disk, Package;
};

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder below `base`; the package goes to Package.
inline ExtractFolders MakeExtractFolders(const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  ExtractFolders f;
  f.Root = base / "run";
  std::error_code ec;
  fs::remove_all(f.Root, ec);
  f.Install = f.Root / "install";
  f.Disk = f.Root / "disk";
  f.Package = f.Root / "Update.zip";
  fs::create_directories(f.Install / "BGM");
  fs::create_directories(f.Disk / "BGM");
  WriteText(f.Disk / "file", "the rest of the disk");
  WriteText(f.Disk / "BGM" / "BGMData01.dat", "someone else's music");
  WriteText(f.Install / "Kelvane", "editor");
  fs::permissions(f.Install / "Kelvane", fs::perms(0755));
  WriteText(f.Install / "Config.dat", std::string("\x12\x34\x56\x78\x03\x23\x00\x01", 8));
  WriteText(f.Install / "updater", "the running updater");
  WriteText(f.Install / "BGM" / "BGMData01.dat", "music");
  WriteText(f.Install / "BGM" / "BGMData02.dat", "more music");
  WriteText(f.Install / "my-stage.bin", "the user's stage");
  fs::create_directory_symlink("../disk", f.Install / "outside");
  fs::create_symlink("../../disk/file", f.Install / "BGM" / "link.dat");
  TArchive::ProtectedFile = (f.Install / "updater").string();
  return f;
}

}  // namespace fuzz
