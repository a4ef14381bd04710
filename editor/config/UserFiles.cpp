/*
 * Keeps both paths in one function-local object that ChooseUserFiles resets and fills, while the
 * accessors only read it. ConfigReadPath falls back to the program folder's Config.dat while the
 * user's copy is missing.
 */
#include "editor/config/UserFiles.h"

#include "common/ConfigFormat.h"
#include "platform/core/FileSystem.h"

namespace {

constexpr char kErrorLogName[] = "Error.log";

struct TUserFiles {
  std::string Config = CONFIG_FILE_NAME;
  std::string ErrorLog = kErrorLogName;
  bool Moved = false;
};

// As a function-local static, the plain-name defaults exist before ChooseUserFiles runs.
TUserFiles& Files() {
  static TUserFiles files;
  return files;
}

// "<base>/kelvane/<name>", or the plain name (the program folder) when the
// user has no base folder at all.
std::string InUserFolder(const char* variable, const char* homeRelative, const char* name) {
  const std::string base = UserBaseFolder(variable, homeRelative);
  // An empty base keeps the plain name, in the working directory.
  if (base.empty()) return name;
  return base + "/kelvane/" + name;
}

}  // namespace

void ChooseUserFiles() {
  TUserFiles& files = Files();
  // Reset first, so every call starts from plain names with Moved false.
  files = TUserFiles();
  if (FolderWritable(".")) return;
  files.Config = InUserFolder("XDG_CONFIG_HOME", ".config", CONFIG_FILE_NAME);
  files.ErrorLog = InUserFolder("XDG_STATE_HOME", ".local/state", kErrorLogName);
  files.Moved = true;
}

const std::string& ConfigFilePath() {
  return Files().Config;
}

std::string ConfigReadPath() {
  const TUserFiles& files = Files();
  // Type 0 is read as absent and 1 as a plain file, the same codes SaveConfig's Writable checks.
  if (files.Moved && FileType(files.Config) == 0 && FileType(CONFIG_FILE_NAME) == 1)
    return CONFIG_FILE_NAME;
  return files.Config;
}

const std::string& ErrorLogPath() {
  return Files().ErrorLog;
}

bool UserFilesMoved() {
  return Files().Moved;
}

bool PrepareFolderOf(const std::string& filePath) {
  const size_t slash = filePath.rfind('/');
  // No slash, or only a leading one as in "/Config.dat", leaves nothing to create; "a/b/c" creates
  // "a/b".
  if (slash == std::string::npos || slash == 0) return true;
  return CreateFolders(filePath.substr(0, slash));
}
