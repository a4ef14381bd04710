// TArchive over packages made by the zip tool and by minizip: the order of
// the entries, the skipped program file, folders, refused names, links and
// damaged entries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Archive.h"
#include "DebugLog.h"
#include "TestSupport.h"

namespace {

class ArchiveTest : public ::testing::Test {
 protected:
  TScratchDir work;  // where the packages are made
  TScratchDir target;
  fs::path src() { return work.Path() / "src"; }

  void SetUp() override { fs::create_directories(src()); }
  void TearDown() override { TArchive::ProtectedFile.clear(); }

  // Packs the files of src() with the zip tool (folders included as entries).
  fs::path Zip(const std::vector<std::string>& names, const std::vector<std::string>& extra = {}) {
    const fs::path zip = work.Path() / "p.zip";
    std::vector<std::string> argv = {"zip", "-q", "-X"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(zip.string());
    argv.insert(argv.end(), names.begin(), names.end());
    EXPECT_EQ(RunProgram(argv, src()), 0);
    return zip;
  }

  void Extract(const fs::path& zip, const std::string& dir) {
    auto a = TArchive::OpenArchive(zip.string());
    a->ExtractAll(dir);
    a->CloseArchive();
  }

  bool TargetIsEmpty() { return fs::is_empty(target.Path()); }
};

}  // namespace

TEST_F(ArchiveTest, ExtractsInNameOrderAndSkipsTheUpdaterAtTheTopOnly) {
  fs::create_directories(src() / "d");
  fs::create_directories(src() / "tools");
  WriteFileText(src() / "a.txt", "A");
  WriteFileText(src() / "d" / "f.txt", "F");
  WriteFileText(src() / "UPDATER.EXE", "old updater");
  WriteFileText(src() / "tools" / "updater.exe", "tool");
  const fs::path zip =
      Zip({"d/", "d/f.txt", "a.txt", "UPDATER.EXE", "tools/", "tools/updater.exe"});

  DebugLogCapture log;
  Extract(zip, target.Path().string());
  EXPECT_EQ(ReadFileText(target.Path() / "a.txt"), "A");
  EXPECT_EQ(ReadFileText(target.Path() / "d" / "f.txt"), "F");
  EXPECT_EQ(ReadFileText(target.Path() / "tools" / "updater.exe"), "tool");
  EXPECT_FALSE(fs::exists(target.Path() / "UPDATER.EXE"));

  std::vector<std::string> order;
  for (const auto& l : log.Lines())
    if (l.rfind("Extracting ", 0) == 0) order.push_back(l);
  const std::vector<std::string> expected = {
      "Extracting UPDATER.EXE ...", "Extracting a.txt ...",  "Extracting d/ ...",
      "Extracting d/f.txt ...",     "Extracting tools/ ...", "Extracting tools/updater.exe ..."};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(log.Contains("Files: 6"));
}

TEST_F(ArchiveTest, SkipsTheUpdaterInAnyCaseAndNeverReplacesItsOwnFile) {
  WriteZip(work.Path() / "p.zip",
           {{"updater.exe", "x"}, {"Updater.Exe", "y"}, {"updater", "new"}, {"b.txt", "B"}});
  WriteFileText(target.Path() / "updater", "running program");
  TArchive::ProtectedFile = (target.Path() / "updater").string();
  Extract(work.Path() / "p.zip", target.Path().string());
  EXPECT_EQ(ReadFileText(target.Path() / "updater"), "running program");
  EXPECT_FALSE(fs::exists(target.Path() / "updater.exe"));
  EXPECT_FALSE(fs::exists(target.Path() / "Updater.Exe"));
  EXPECT_EQ(ReadFileText(target.Path() / "b.txt"), "B");
}

TEST_F(ArchiveTest, TheTargetWithAndWithoutFinalSeparatorGivesTheSamePaths) {
  WriteZip(work.Path() / "p.zip", {{"x/", ""}, {"x/y.txt", "Y"}});
  Extract(work.Path() / "p.zip", target.Path().string());
  EXPECT_EQ(ReadFileText(target.Path() / "x" / "y.txt"), "Y");
  fs::remove_all(target.Path() / "x");
  Extract(work.Path() / "p.zip", target.Path().string() + "/");
  EXPECT_EQ(ReadFileText(target.Path() / "x" / "y.txt"), "Y");
}

TEST_F(ArchiveTest, AnEmptyArchiveSucceeds) {
  WriteZip(work.Path() / "p.zip", {});
  Extract(work.Path() / "p.zip", target.Path().string());
  EXPECT_TRUE(TargetIsEmpty());
}

TEST_F(ArchiveTest, AFolderThatIsNotListedFailsAtItsEntry) {
  WriteZip(work.Path() / "p.zip", {{"a.txt", "A"}, {"d/f.txt", "F"}, {"z.txt", "Z"}});
  EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
  EXPECT_EQ(ReadFileText(target.Path() / "a.txt"), "A");  // written before the failure
  EXPECT_FALSE(fs::exists(target.Path() / "d"));
  EXPECT_FALSE(fs::exists(target.Path() / "z.txt"));
}

TEST_F(ArchiveTest, AnExistingFolderIsKeptAndFilesAreReplaced) {
  fs::create_directories(target.Path() / "d");
  WriteFileText(target.Path() / "d" / "f.txt", "old old old");
  WriteZip(work.Path() / "p.zip", {{"d/", ""}, {"d/f.txt", "new"}});
  Extract(work.Path() / "p.zip", target.Path().string());
  EXPECT_EQ(ReadFileText(target.Path() / "d" / "f.txt"), "new");
}

TEST_F(ArchiveTest, NotAnArchive) {
  WriteFileText(work.Path() / "p.zip", "<html>Not found</html>");
  try {
    TArchive::OpenArchive((work.Path() / "p.zip").string());
    FAIL() << "opened";
  } catch (const ArchiveError& e) {
    EXPECT_STREQ(e.what(), "Can't open Archive!");
  }
}

TEST_F(ArchiveTest, RefusesThePackageWholeForANameThatLeavesTheFolder) {
  const std::vector<std::string> bad = {
      "../evil.txt",
      "d/../../evil.txt",
      "/tmp/evil.txt",
      "d\\evil.txt",
      "c:evil.txt",
      "./a.txt",
      "d/./a.txt",
      "d//a.txt",
      "e\x01vil.txt",
      "Config.dat",
      "Config.dat/",
      "p.zip",
      "..",
      "d/../",
  };
  for (const auto& name : bad) {
    SCOPED_TRACE(name);
    fs::remove(work.Path() / "p.zip");
    // "a.txt" sorts first: it must not be written either.
    WriteZip(work.Path() / "p.zip", {{"a.txt", "A"}, {"d/", ""}, {name, "evil"}});
    EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
    EXPECT_TRUE(TargetIsEmpty());
  }
  EXPECT_FALSE(fs::exists(work.Path() / "evil.txt"));
}

TEST_F(ArchiveTest, ANulInsideANameIsRefused) {
  WriteZip(work.Path() / "p.zip", {{"a.txt", "A"}, {"evil#name", "x"}});
  // Put a NUL where the "#" is, in the local header and in the central directory.
  std::string bytes = ReadFileText(work.Path() / "p.zip");
  for (size_t at = bytes.find("evil#name"); at != std::string::npos;
       at = bytes.find("evil#name", at + 1))
    bytes[at + 4] = '\0';
  WriteFileText(work.Path() / "p.zip", bytes);
  EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
  EXPECT_TRUE(TargetIsEmpty());
}

TEST_F(ArchiveTest, NeverWritesThroughSymbolicLinks) {
  TScratchDir outside;
  WriteFileText(outside.Path() / "a.txt", "outside");
  fs::create_directory_symlink(outside.Path(), target.Path() / "d");
  fs::create_symlink(outside.Path() / "a.txt", target.Path() / "a.txt");
  WriteZip(work.Path() / "p.zip", {{"a.txt", "A"}, {"d/", ""}, {"d/f.txt", "F"}});
  EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
  // The link named a.txt was replaced by a file; what it pointed to is untouched.
  EXPECT_FALSE(fs::is_symlink(target.Path() / "a.txt"));
  EXPECT_EQ(ReadFileText(target.Path() / "a.txt"), "A");
  EXPECT_EQ(ReadFileText(outside.Path() / "a.txt"), "outside");
  EXPECT_FALSE(fs::exists(outside.Path() / "f.txt"));
}

TEST_F(ArchiveTest, AnEntryThatFailsItsCrcFailsAndLeavesNoFile) {
  WriteFileText(target.Path() / "s.txt", "old");
  WriteZip(work.Path() / "p.zip", {{"s.txt", "stored content", /*Stored=*/true}});
  std::string bytes = ReadFileText(work.Path() / "p.zip");
  const size_t at = bytes.find("stored content");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'S';
  WriteFileText(work.Path() / "p.zip", bytes);
  EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
  EXPECT_EQ(ReadFileText(target.Path() / "s.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(target.Path()), fs::directory_iterator()), 1);
}

TEST_F(ArchiveTest, AnEncryptedEntryFails) {
  WriteFileText(src() / "secret.txt", "secret");
  const fs::path zip = Zip({"secret.txt"}, {"-P", "password"});
  EXPECT_THROW(Extract(zip, target.Path().string()), ArchiveError);
  EXPECT_TRUE(TargetIsEmpty());
}

TEST_F(ArchiveTest, MoreThan255EntriesAreAllExtracted) {
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back({"f" + std::to_string(1000 + i), "x"});
  WriteZip(work.Path() / "p.zip", entries);
  auto a = TArchive::OpenArchive((work.Path() / "p.zip").string());
  EXPECT_EQ(a->Files, 300u);
  a->ExtractAll(target.Path().string());
  EXPECT_EQ(std::distance(fs::directory_iterator(target.Path()), fs::directory_iterator()), 300);
}

TEST_F(ArchiveTest, KeepsTheProgramFileExecutable) {
  WriteFileText(src() / "Kelvane", "#!/bin/sh\n");
  fs::permissions(src() / "Kelvane", fs::perms(0755));
  const fs::path zip = Zip({"Kelvane"});
  Extract(zip, target.Path().string());
  struct stat st {};
  ASSERT_EQ(stat((target.Path() / "Kelvane").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
}

TEST(EntryNames, SafeNames) {
  for (const char* ok : {"a.txt", "d/", "d/e/f.txt", "Kelvane", "BGM/BGMData01.dat", "..a", "a..",
                         "config.dat", "d/Config.dat"})
    EXPECT_TRUE(IsSafeEntryName(ok, "Update.zip")) << ok;
  EXPECT_FALSE(IsSafeEntryName("Update.zip", "Update.zip"));
  EXPECT_FALSE(IsSafeEntryName("", "Update.zip"));
}
