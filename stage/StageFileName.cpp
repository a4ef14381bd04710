/*
 * Splits program paths into folder, file name and extension, turns separators into single
 * backslashes, and adds the "st_" prefix that the game lists by. NormalizeStagePath builds its
 * result from PathFilePart and PathDirectoryPart and then passes it through
 * NormalizePathSeparators. ValidateStageFileName strips the folder, extension and prefix before it
 * checks length and characters.
 */
#include "stage/StageFileName.h"

#include "platform/core/DebugLog.h"
#include "platform/core/Text.h"

namespace {

size_t LastSeparator(std::string_view path) {
  return path.find_last_of("/\\");
}

bool IsDriveSpec(std::string_view dir) {
  return dir.size() == 2 && dir[1] == ':' &&
         ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z'));
}

}  // namespace

std::string_view PathFilePart(std::string_view path) {
  const size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view PathDirectoryPart(std::string_view path) {
  const size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return {};
  std::string_view dir = path.substr(0, sep);
  // An empty directory part means the separator came first, as in "/a", and "C:" alone would not
  // be a root. Both keep their separator, so "C:\x" gives "C:\".
  if (dir.empty() || IsDriveSpec(dir)) return path.substr(0, sep + 1);
  return dir;
}

std::string_view PathExtension(std::string_view path) {
  const std::string_view name = PathFilePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

std::string NormalizePathSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '/') c = '\\';
  std::string folded;
  folded.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    folded += out[i];
    // Only one following backslash is skipped per kept one, so three in a row become two.
    if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == '\\') ++i;
  }
  return folded;
}

std::string NormalizeStagePath(std::string_view path) {
  const std::string_view name = PathFilePart(path);
  if (AsciiLower(name.substr(0, 3)) == "st_") return NormalizePathSeparators(path);
  const std::string_view dir = PathDirectoryPart(path);
  // A bare file name stays relative: the prefix goes in front of it alone.
  std::string out = dir.empty() ? std::string("st_") : std::string(dir) + "\\st_";
  out += name;
  return NormalizePathSeparators(out);
}

uint8_t ValidateStageFileName(std::string_view path) {
  std::string_view name = PathFilePart(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  std::u16string text = AsciiUpper(Utf8ToU16(name));
  // The prefix is tested after upper-casing, so "st_" and "St_" both count. The length below is
  // then measured in UTF-16 units.
  if (text.starts_with(u"ST_")) text.erase(0, 3);
  // Because this check comes before the character check, a long non-ASCII name gives 10, not 20.
  if (text.size() > 15) return STAGE_NAME_TOO_LONG;
  for (char16_t c : text) {
    DebugLog("CHAR: " + std::to_string(static_cast<unsigned>(c)));
    if (c > 127) return STAGE_NAME_INVALID;
  }
  return STAGE_NAME_OK;
}
