// TArchive over packages made by the zip tool and by minizip: the order of
// the entries, the skipped program file, folders, refused names, links and
// damaged entries.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <map>
#include <set>

#include "TestSupport.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "updater/Archive.h"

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

// A package that would install no file is refused: no entries, folders
// only, or only the updater's own program file.
TEST_F(ArchiveTest, APackageWithoutFilesIsRefused) {
  const std::vector<std::vector<ZipEntry>> cases = {
      {}, {{"d/", ""}}, {{"d/", ""}, {"d/e/", ""}}, {{"UPDATER.EXE", "x"}}};
  for (const auto& entries : cases) {
    SCOPED_TRACE(entries.size());
    fs::remove(work.Path() / "p.zip");
    WriteZip(work.Path() / "p.zip", entries);
    EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
    EXPECT_TRUE(TargetIsEmpty());
  }
}

// No name twice, whether file or folder.
TEST_F(ArchiveTest, ANameListedTwiceRefusesThePackage) {
  const std::vector<std::vector<ZipEntry>> cases = {
      {{"a.txt", "A"}, {"d/", ""}, {"d/", ""}, {"d/f.txt", "F"}},
      {{"a.txt", "A"}, {"a.txt", "B"}},
      {{"d", "file"}, {"d/", ""}, {"d/f.txt", "F"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    fs::remove(work.Path() / "p.zip");
    WriteZip(work.Path() / "p.zip", cases[i]);
    EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
    EXPECT_TRUE(TargetIsEmpty());
  }
}

// Sizes past 4 GiB's placeholder: a package the zip tool writes with ZIP64
// records throughout installs.
TEST_F(ArchiveTest, AZip64PackageInstalls) {
  fs::create_directories(src() / "BGM");
  WriteFileText(src() / "Kelvane", "editor");
  WriteFileText(src() / "BGM" / "BGMData01.dat", std::string(100000, 'm'));
  const fs::path zip = Zip({"Kelvane", "BGM/", "BGM/BGMData01.dat"}, {"-fz"});
  // The headers hold the ZIP64 placeholder where a size would stand.
  EXPECT_NE(ReadFileText(zip).find(std::string(4, '\xFF')), std::string::npos);
  Extract(zip, target.Path().string());
  EXPECT_EQ(ReadFileText(target.Path() / "Kelvane"), "editor");
  EXPECT_EQ(ReadFileText(target.Path() / "BGM" / "BGMData01.dat"), std::string(100000, 'm'));
}

// Deep folders and paths that go up and down between entries land where
// their names say.
TEST_F(ArchiveTest, DeepAndBranchingFoldersLandWhereTheirNamesSay) {
  std::vector<ZipEntry> entries;
  std::string path;
  for (int i = 0; i < 300; ++i) {
    path += "d" + std::to_string(i % 10) + "/";
    entries.push_back({path, ""});
  }
  entries.push_back({path + "deep.txt", "deep"});
  for (const char* name : {"a/", "a/b/", "a/b/c/", "i/", "i/j/"}) entries.push_back({name, ""});
  for (const char* name : {"a/b/c/f", "a/b/g", "a/h", "a/b/c/k", "i/j/l", "z"})
    entries.push_back({name, name});
  WriteZip(work.Path() / "p.zip", entries);
  Extract(work.Path() / "p.zip", target.Path().string());
  EXPECT_EQ(ReadFileText(target.Path() / path / "deep.txt"), "deep");
  for (const char* name : {"a/b/c/f", "a/b/g", "a/h", "a/b/c/k", "i/j/l", "z"})
    EXPECT_EQ(ReadFileText(target.Path() / name), name);
}

TEST_F(ArchiveTest, AFolderThatIsNotListedRefusesThePackage) {
  WriteZip(work.Path() / "p.zip", {{"a.txt", "A"}, {"d/f.txt", "F"}, {"z.txt", "Z"}});
  EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
  EXPECT_TRUE(TargetIsEmpty()) << "not even the entries before it";
  // A folder that the target has already needs no entry.
  fs::create_directory(target.Path() / "d");
  Extract(work.Path() / "p.zip", target.Path().string());
  EXPECT_EQ(ReadFileText(target.Path() / "d" / "f.txt"), "F");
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

// A NUL anywhere in a stored name refuses the package: the name would
// install under another one (libzip reads the NUL as a space, other tools
// cut the name there), in the central directory as in a plain archive or a
// ZIP64 one.
TEST_F(ArchiveTest, ANulInAnyNameRefusesThePackage) {
  WriteFileText(target.Path() / "Config.dat", "settings");
  for (const bool zip64 : {false, true}) {
    for (const std::string name : {"Config.dat#evil", "readme#evil.txt", "d/#", "#"}) {
      SCOPED_TRACE(name + (zip64 ? " (ZIP64)" : ""));
      fs::remove(work.Path() / "p.zip");
      if (zip64) {
        fs::remove_all(src());
        fs::create_directories(src() / "d");
        WriteFileText(src() / "a.txt", "A");
        WriteFileText(src() / name, "x");
        Zip({"a.txt", "d/", name}, {"-fz"});
      } else {
        WriteZip(work.Path() / "p.zip", {{"a.txt", "A"}, {"d/", ""}, {name, "x"}});
      }
      // Put a NUL where the "#" is, in the local header and in the central directory.
      std::string bytes = ReadFileText(work.Path() / "p.zip");
      for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1))
        bytes[at + name.find('#')] = '\0';
      WriteFileText(work.Path() / "p.zip", bytes);
      EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
      EXPECT_EQ(std::distance(fs::directory_iterator(target.Path()), fs::directory_iterator()), 1)
          << "nothing but Config.dat";
      EXPECT_EQ(ReadFileText(target.Path() / "Config.dat"), "settings");
    }
  }
}

TEST_F(ArchiveTest, NeverWritesThroughSymbolicLinks) {
  TScratchDir outside;
  WriteFileText(outside.Path() / "a.txt", "outside");
  fs::create_directory_symlink(outside.Path(), target.Path() / "d");
  fs::create_symlink(outside.Path() / "a.txt", target.Path() / "a.txt");
  WriteZip(work.Path() / "p.zip", {{"a.txt", "A"}, {"d/", ""}, {"d/f.txt", "F"}});
  EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
  // The folder link refuses the package before anything is written.
  EXPECT_TRUE(fs::is_symlink(target.Path() / "a.txt"));
  EXPECT_TRUE(fs::is_symlink(target.Path() / "d"));
  EXPECT_EQ(ReadFileText(outside.Path() / "a.txt"), "outside");
  EXPECT_FALSE(fs::exists(outside.Path() / "f.txt"));
  // A link where a file goes is replaced by the file, never written through.
  fs::remove(target.Path() / "d");
  Extract(work.Path() / "p.zip", target.Path().string());
  EXPECT_FALSE(fs::is_symlink(target.Path() / "a.txt"));
  EXPECT_EQ(ReadFileText(target.Path() / "a.txt"), "A");
  EXPECT_EQ(ReadFileText(outside.Path() / "a.txt"), "outside");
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

namespace {

// Every file and folder below `dir` with its mode and content, links as links.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    lstat(e.path().c_str(), &st);
    std::string what = std::to_string(st.st_mode) + ":";
    if (S_ISREG(st.st_mode)) what += ReadFileText(e.path());
    if (S_ISLNK(st.st_mode)) what += fs::read_symlink(e.path()).string();
    tree[fs::relative(e.path(), dir).string()] = what;
  }
  return tree;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// A package whose entry claims to inflate to `declared` bytes.
void WriteZipDeclaring(const fs::path& path, const std::string& name, uint64_t declared) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip);
  zip_fileinfo info{};
  ASSERT_EQ(
      zipOpenNewFileInZip4_64(zip, "a.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                              -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0),
      ZIP_OK);
  zipWriteInFileInZip(zip, "A", 1);
  zipCloseFileInZip(zip);
  ASSERT_EQ(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                    /*raw=*/1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    nullptr, 0, 0, 0, /*zip64=*/1),
            ZIP_OK);
  zipWriteInFileInZip(zip, "xyz", 3);
  zipCloseFileInZipRaw64(zip, declared, 0);
  zipClose(zip, nullptr);
}

// A package whose entry `name` declares `declared` bytes and inflates to
// `real` zero bytes (after a small entry "a.txt").
void WriteZipLying(const fs::path& path, const std::string& name, uint64_t declared, size_t real) {
  std::string zeros(real, '\0'), deflated(compressBound(real) + 64, '\0');
  z_stream z{};
  ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(zeros.data());
  z.avail_in = static_cast<uInt>(zeros.size());
  z.next_out = reinterpret_cast<Bytef*>(deflated.data());
  z.avail_out = static_cast<uInt>(deflated.size());
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  deflated.resize(z.total_out);
  deflateEnd(&z);
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip);
  zip_fileinfo info{};
  ASSERT_EQ(
      zipOpenNewFileInZip64(zip, "a.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0),
      ZIP_OK);
  zipWriteInFileInZip(zip, "A", 1);
  zipCloseFileInZip(zip);
  ASSERT_EQ(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, 9, /*raw=*/1, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, /*zip64=*/0),
            ZIP_OK);
  zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size()));
  zipCloseFileInZipRaw64(zip, declared, crc);
  zipClose(zip, nullptr);
}

// The bytes that the files below `dir` hold, and the disk blocks they take.
void DiskUse(const fs::path& dir, uint64_t* bytes, uint64_t* blocks) {
  *bytes = *blocks = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    *bytes += static_cast<uint64_t>(st.st_size);
    *blocks += static_cast<uint64_t>(st.st_blocks) * 512;
  }
}

}  // namespace

// An entry that inflates to more than it declares is refused at its first
// byte too many: the disk never holds more than the declared sizes and one
// buffer (measured between every 4 KiB piece), however large the entry
// really is, and nothing is left.
TEST_F(ArchiveTest, AnEntryLargerThanItDeclaresIsRefusedAtItsFirstByteTooMany) {
  for (const uint64_t declared : {uint64_t(1024), uint64_t(0), uint64_t(8191)}) {
    SCOPED_TRACE(declared);
    fs::remove(work.Path() / "lie.zip");
    WriteZipLying(work.Path() / "lie.zip", "big.bin", declared, 16u << 20);
    auto a = TArchive::OpenArchive((work.Path() / "lie.zip").string());
    uint64_t mostBytes = 0, mostBlocks = 0;
    a->KeepGoing = [&] {
      uint64_t bytes = 0, blocks = 0;
      DiskUse(target.Path(), &bytes, &blocks);
      mostBytes = std::max(mostBytes, bytes);
      mostBlocks = std::max(mostBlocks, blocks);
      return true;
    };
    try {
      a->ExtractAll(target.Path().string());
      ADD_FAILURE() << "installed";
    } catch (const ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("larger than it declares"), std::string::npos)
          << e.what();
    }
    // The marker of the staging folder, "a.txt" and at most the declared
    // bytes of the lying entry; each of the three files takes whole blocks.
    const uint64_t marker = StagingMarkerText.size();
    EXPECT_LE(mostBytes, marker + 1 + declared);
    EXPECT_LE(mostBlocks, marker + 1 + declared + TZipReader::kChunkSize + 3 * 4096);
    EXPECT_TRUE(TargetIsEmpty());
  }
}

// An installation is all or nothing: an entry that fails after others were
// extracted leaves every installed file, folder and mode as it was, and no
// staging folder behind.
TEST_F(ArchiveTest, AFailingFifthEntryLeavesTheFolderAsItWas) {
  WriteFileText(target.Path() / "Kelvane", "old editor");
  fs::permissions(target.Path() / "Kelvane", fs::perms(0755));
  WriteFileText(target.Path() / "a.txt", "old a");
  fs::create_directory(target.Path() / "BGM");
  WriteFileText(target.Path() / "BGM" / "BGMData01.dat", "old music");
  WriteZip(work.Path() / "p.zip", {{"BGM/", ""},
                                   {"BGM/BGMData01.dat", "new music"},
                                   {"BGM/BGMData02.dat", "more music"},
                                   {"Kelvane", "new editor"},
                                   {"e.txt", "broken entry", /*Stored=*/true},
                                   {"z.txt", "Z"}});
  // Damage the fifth entry in name order ("BGM/", three files, then e.txt).
  std::string bytes = ReadFileText(work.Path() / "p.zip");
  const size_t at = bytes.find("broken entry");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'B';
  WriteFileText(work.Path() / "p.zip", bytes);

  const auto before = Snapshot(target.Path());
  EXPECT_THROW(Extract(work.Path() / "p.zip", target.Path().string()), ArchiveError);
  EXPECT_EQ(Snapshot(target.Path()), before);
}

// The whole central directory is checked before the first byte is written.
TEST_F(ArchiveTest, RefusesLinksAndOversizedEntriesBeforeWritingAnything) {
  WriteFileText(src() / "a.txt", "A");
  fs::create_symlink("/etc/passwd", src() / "link");
  const fs::path withLink = Zip({"a.txt", "link"}, {"-y"});
  EXPECT_THROW(Extract(withLink, target.Path().string()), ArchiveError);
  EXPECT_TRUE(TargetIsEmpty());

  for (uint64_t declared : {TArchive::kMaxEntryBytes + 1, uint64_t(1) << 50}) {
    SCOPED_TRACE(declared);
    fs::remove(work.Path() / "big.zip");
    WriteZipDeclaring(work.Path() / "big.zip", "big.bin", declared);
    EXPECT_THROW(Extract(work.Path() / "big.zip", target.Path().string()), ArchiveError);
    EXPECT_TRUE(TargetIsEmpty());
  }
}

// Modes: the stored ones when the package has Unix attributes, rw-r--r--
// without (a package zipped on Windows); the editor is always executable.
TEST_F(ArchiveTest, InstallsTheEditorExecutableWhateverThePackageStores) {
  const mode_t oldMask = umask(022);
  WriteZip(work.Path() / "win.zip", {{"Kelvane", "editor"}, {"readme.txt", "r"}});
  Extract(work.Path() / "win.zip", target.Path().string());
  EXPECT_EQ(ModeOf(target.Path() / "Kelvane"), 0755u);
  EXPECT_EQ(ModeOf(target.Path() / "readme.txt"), 0644u);

  WriteFileText(src() / "Kelvane", "editor");
  fs::permissions(src() / "Kelvane", fs::perms(0600));
  WriteFileText(src() / "tool.sh", "#!/bin/sh\n");
  fs::permissions(src() / "tool.sh", fs::perms(0750));
  const fs::path unixZip = Zip({"Kelvane", "tool.sh"});
  Extract(unixZip, target.Path().string());
  EXPECT_EQ(ModeOf(target.Path() / "Kelvane"), 0700u);
  EXPECT_EQ(ModeOf(target.Path() / "tool.sh"), 0750u);
  umask(oldMask);
}

// At start only regular files with an atomic write's temporary name and
// the updater's own marked staging folders go; links are never followed.
TEST(LeftOvers, RemovesOnlyTheUpdatersOwnFiles) {
  TScratchDir dir, outside;
  const fs::path d = dir.Path();
  const std::string part(kAtomicWritePrefix), stage(StagingFolderPrefix);
  const std::string r1(kRandomNameLength, 'A'), r2(kRandomNameLength, 'b'),
      r3(kRandomNameLength, '3'), r4(kRandomNameLength, 'd'), r5(kRandomNameLength, 'e');
  auto markedStage = [](const fs::path& p) {
    fs::create_directories(p / "new" / "BGM");
    WriteFileText(p / std::string(StagingMarkerFile), std::string(StagingMarkerText));
    WriteFileText(p / "new" / "BGM" / "f", "x");
  };
  // The updater's: a temporary file, a marked staging folder, an empty one
  // cut short before its marker.
  WriteFileText(d / (part + r1), "x");
  markedStage(d / (stage + r1));
  fs::create_directory(d / (stage + r2));
  // Not the updater's.
  const std::vector<std::string> kept = {
      part + r1.substr(1), part + r1 + "x",   ".kelvane-notes",
      ".kelvane-stages",   ".kelvane-Ab12Cd", "kelvane-part-" + r1,
      "Kelvane",           "Config.dat",      part + "Ab-" + r1.substr(3)};
  for (const auto& k : kept) WriteFileText(d / k, "keep");
  markedStage(d / ".kelvane-backup");
  markedStage(d / ".kelvane-stage-backup");
  fs::create_directories(d / (stage + r3) / "mine");  // unmarked, not empty
  fs::create_directory(d / (part + r2));              // a folder with a file's name
  // Links with the updater's names: neither removed nor followed.
  WriteFileText(outside.Path() / "file", "outside");
  markedStage(outside.Path() / "stage");
  fs::create_symlink(outside.Path() / "file", d / (part + r4));
  fs::create_directory_symlink(outside.Path() / "stage", d / (stage + r5));

  RemoveLeftOvers(d.string());
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(d)) names.insert(e.path().filename().string());
  std::set<std::string> expected(kept.begin(), kept.end());
  for (const auto& k : {std::string(".kelvane-backup"), std::string(".kelvane-stage-backup"),
                        stage + r3, part + r2, part + r4, stage + r5})
    expected.insert(k);
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(fs::exists(d / ".kelvane-backup" / "new" / "BGM" / "f"));
  EXPECT_TRUE(fs::exists(d / ".kelvane-stage-backup" / "new" / "BGM" / "f"));
  EXPECT_TRUE(fs::exists(d / (stage + r3) / "mine"));
  EXPECT_EQ(ReadFileText(outside.Path() / "file"), "outside");
  EXPECT_TRUE(fs::exists(outside.Path() / "stage" / "new" / "BGM" / "f"));
}

TEST(EntryNames, SafeNames) {
  for (const char* ok : {"a.txt", "d/", "d/e/f.txt", "Kelvane", "BGM/BGMData01.dat", "..a", "a..",
                         "config.dat", "d/Config.dat"})
    EXPECT_TRUE(IsSafeEntryName(ok, "Update.zip")) << ok;
  EXPECT_FALSE(IsSafeEntryName("Update.zip", "Update.zip"));
  EXPECT_FALSE(IsSafeEntryName("", "Update.zip"));
}
