// The editor program. Config.dat, Error.log and the music folder BGM\ are
// found beside the program, so the program's own folder becomes the working
// directory before anything else runs.
#include <unistd.h>

#include "assets/AllEmbeddedFiles.h"
#include "editor/app/Startup.h"
#include "platform/core/FileSystem.h"

int main() {
  const std::string folder = ProgramDirectory();
  if (!folder.empty() && chdir(folder.c_str()) != 0) {
    // The files beside the program are then looked for in the current directory.
  }
  MainProgram(RegisterAllEmbeddedFiles);
}
