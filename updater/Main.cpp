// The updater program: checks the update server for a newer editor, then
// downloads and installs it into its own folder.
#include <unistd.h>

#include <cstdio>

#include "platform/core/FileSystem.h"
#include "platform/updater_gtk/UpdaterUiGtk.h"
#include "updater/Updater.h"
#include "updater/ZipReader.h"

int main() {
  TZipReader::ReadLocalTimeOnce();
  if (!TUpdaterUiGtk::Init()) {
    std::fprintf(stderr, "updater: can't open the display\n");
    return 1;
  }
  // The installation folder is the updater's own folder; every file it reads
  // and writes (the editor, Config.dat, the packages) is named relative to it.
  const std::string dir = ProgramDirectory();
  if (chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "updater: can't enter %s\n", dir.c_str());
    return 1;
  }
  TUpdaterUiGtk ui;
  UpdaterMain(ui, dir);
  return 0;
}
