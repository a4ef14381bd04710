/*
 * Tests the stage file name helpers. NormalizeStagePath turns every separator into a backslash and
 * collapses doubled ones, and adds "st_" to the file part unless it already starts with "st_" in
 * any case. The path splitters accept either separator. ValidateStageFileName answers 1 for a
 * valid name, 10 for a name over 15 characters, and 20 for an accented character.
 */
#include <gtest/gtest.h>

#include "platform/core/DebugLog.h"
#include "stage/StageFileName.h"

namespace {

TEST(NormalizeStagePath, AddsPrefixAndUnifiesSeparators) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\Stages\\castle.bin", "C:\\Stages\\st_castle.bin"},
      {"C:\\castle.bin", "C:\\st_castle.bin"},
      {"D:/x/ST_a.bin", "D:\\x\\ST_a.bin"},
      {"C:\\x\\sT_keep.bin", "C:\\x\\sT_keep.bin"},
      {"/home/me/stages/castle.bin", "\\home\\me\\stages\\st_castle.bin"},
      {"/castle.bin", "\\st_castle.bin"},
      {"/home/me/st_done.bin", "\\home\\me\\st_done.bin"},
      {"a//b\\\\c.bin", "a\\b\\st_c.bin"},
      // A bare name stays in the current folder.
      {"castle.bin", "st_castle.bin"},
      // "st" without the underscore is no prefix.
      {"C:\\x\\stage.bin", "C:\\x\\st_stage.bin"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeStagePath(c.in), c.out) << c.in;
}

// The directory part keeps its trailing separator only for a root ("C:\" or "/"). The extension
// comes after the last dot of the file part, so a dot in a folder name does not count.
TEST(PathParts, SplitLikeThePlatform) {
  EXPECT_EQ(PathDirectoryPart("C:\\castle.bin"), "C:\\");
  EXPECT_EQ(PathDirectoryPart("/castle.bin"), "/");
  EXPECT_EQ(PathDirectoryPart("/a/b/castle.bin"), "/a/b");
  EXPECT_EQ(PathDirectoryPart("castle.bin"), "");
  EXPECT_EQ(PathFilePart("a\\b/c.d.bin"), "c.d.bin");
  EXPECT_EQ(PathExtension("a.x\\c.d.JPEG"), "JPEG");
  EXPECT_EQ(PathExtension("a.x\\noext"), "");
}

// Length is counted after a leading st_ prefix in any case and the last extension are removed; the
// length check comes before the character check, and an empty remainder is valid.
TEST(ValidateStageFileName, LengthAndCharacterRules) {
  const struct {
    const char* path;
    int result;
  } cases[] = {
      {"C:\\x\\st_123456789012345.bin", 1},    // 15 characters
      {"C:\\x\\st_1234567890123456.bin", 10},  // 16
      {"C:\\x\\ST_123456789012345.bin", 1},
      {"/x/123456789012345.bin", 1},  // no prefix: the whole name counts
      {"/x/1234567890123456", 10},    // no extension
      {"/x/st_caf\xc3\xa9.bin", 20},  // an accented letter
      {"/x/st_caf\xc3\xa9"
       "abcdefghijklm.bin",
       10},                      // too long comes first
      {"/x.y/st_a.b.c.bin", 1},  // only the last extension goes
      {"/x/st_.bin", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateStageFileName(c.path), c.result) << c.path;
}

TEST(ValidateStageFileName, LogsEveryCharacterUpToTheFirstBadOne) {
  DebugLogCapture log;
  // Characters after the prefix are logged until the first bad one: 'a' appears as 65, the value
  // of 'A', and the two-byte é as 233. Nothing is logged after it.
  EXPECT_EQ(ValidateStageFileName("/x/st_a\xc3\xa9z.bin"), 20);
  const std::vector<std::string> expected = {"CHAR: 65", "CHAR: 233"};
  EXPECT_EQ(log.Lines(), expected);
}

}  // namespace
