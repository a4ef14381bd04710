// Stage file names. The game lists only files whose names begin with "st_",
// and its name field allows 15 characters of ASCII. Paths are the program's
// texts (UTF-8) with "\" or "/" separators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What follows the last "/" or "\" (the whole path when there is none).
std::string_view PathFilePart(std::string_view path);
// What precedes the last separator, without it; a root ("/", "C:\") keeps its
// separator; empty for a bare file name.
std::string_view PathDirectoryPart(std::string_view path);
// What follows the last "." of the file-name part; empty when it has none.
std::string_view PathExtension(std::string_view path);

// Turns every "/" into "\" and folds doubled backslashes into one.
std::string NormalizePathSeparators(std::string_view path);
// Gives the file name the "st_" prefix when it lacks it (any letter case
// counts as present), then normalises the separators as above.
std::string NormalizeStagePath(std::string_view path);

enum : uint8_t {
  STAGE_NAME_OK = 1,
  STAGE_NAME_TOO_LONG = 10,  // more than 15 characters behind "st_"
  STAGE_NAME_INVALID = 20,   // a character above 127
};

// Decides whether the file name (without folder, extension and "st_")
// can be saved: 1, 10 or 20. The length test comes first.
uint8_t ValidateStageFileName(std::string_view path);
