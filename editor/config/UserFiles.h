// Where the editor keeps its settings (Config.dat) and its log of failed
// saves (Error.log). Beside the program, in its folder (the working
// directory), as long as the user may write there: the updater reads and
// rewrites Config.dat there. A program folder the user cannot write (an
// installation by another user) moves them to the user's own folders by the
// XDG rule: Config.dat to $XDG_CONFIG_HOME/kelvane/ (~/.config/kelvane/),
// Error.log to $XDG_STATE_HOME/kelvane/ (~/.local/state/kelvane/), each
// folder created when a file is first written into it.
#pragma once

#include <string>

// Chooses the two places by whether the user may write the working
// directory (the program folder), once at start-up before the settings are
// read. Until it runs, the two files are the plain names in the working
// directory.
void ChooseUserFiles();

// The path of Config.dat: "Config.dat" in the program folder, else
// "<config folder>/kelvane/Config.dat".
const std::string& ConfigFilePath();
// The path of the Config.dat the settings are read from: ConfigFilePath(),
// except while the files live in the user's folders and the user's
// Config.dat does not exist yet: then the Config.dat beside the program, when
// there is one, so that an installation that became read-only after it was
// used keeps its settings (that file is only read; the changes go to the
// user's).
std::string ConfigReadPath();
// The path of Error.log: "Error.log" in the program folder, else
// "<state folder>/kelvane/Error.log".
const std::string& ErrorLogPath();
// True when the two files live in the user's folders instead of the
// program's.
bool UserFilesMoved();

// Creates the folder a file of the two lives in when it is not the program
// folder; true when the folder is there.
bool PrepareFolderOf(const std::string& filePath);
