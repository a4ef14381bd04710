// The updater from start to end against an HTTP file server on loopback that
// serves version texts and packages made by the zip tool; message boxes are
// answered by the scripted window layer, and ticks are driven by the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>

#include "TestSupport.h"
#include "common/ConfigFormat.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "updater/Archive.h"
#include "updater/GetFile.h"
#include "updater/Updater.h"
#include "updater/UpdaterGlobals.h"

namespace {

constexpr const char* kNewVersionQuestion = "New version available, start download?";
constexpr const char* kApplyErrorQuestion =
    "An error occured while applying the update,\nwant to download the file and update manually?";
constexpr const char* kQuestionA = "Can't find the Kelvane!\nDownload the latest full pack?";
constexpr const char* kQuestionB = "Download the latest Update instead?";

// A Config.dat image: the checksum, then the given bytes.
std::string ConfigImage(std::vector<uint8_t> rest) {
  std::vector<uint8_t> img(4 + rest.size());
  std::copy(rest.begin(), rest.end(), img.begin() + 4);
  std::memcpy(img.data(), ConfigCrcPlaceholder, 4);
  InitCrc32Table();
  PokeBE32(img.data(), Crc32(img.data(), static_cast<int32_t>(img.size())), 0);
  return std::string(img.begin(), img.end());
}

const std::string kEditorConfig = ConfigImage({0x03, 0x23, 200, 1, 0, 1, 0});  // version 803

// Works in the folder while it lives and goes back where it was, also when
// a test stops at a failed assertion.
struct WorkIn {
  explicit WorkIn(const fs::path& dir) : old(fs::current_path()) { fs::current_path(dir); }
  ~WorkIn() { fs::current_path(old); }
  fs::path old;
};

class UpdaterFlow : public ::testing::Test {
 protected:
  // The folder the updater was started from, taken before anything that can
  // fail: TearDown goes back there whatever SetUp got to.
  fs::path old = fs::current_path();
  TScratchDir served;  // the server's files
  std::unique_ptr<HttpFileServer> server;
  TScratchDir root;  // holds the installation folder and a folder beside it
  fs::path install = root.Path() / "install";
  TScratchDir work;  // where packages are made
  TScriptedUi ui;

  fs::path Files() const { return served.Path() / "Priv/Downloads/Projects/Kelvane"; }

  void SetUp() override {
    server = std::make_unique<HttpFileServer>(served.Path());
    fs::create_directories(Files());
    fs::create_directories(install);
    fs::current_path(install);
    setenv("KELVANE_UPDATE_SERVER_HOST", "127.0.0.1", 1);
    THTTP::Port = server->Port();
    ResetUpdater();
  }
  void TearDown() override {
    fs::current_path(old);
    unsetenv("KELVANE_UPDATE_SERVER_HOST");
    THTTP::Port = 80;
    ResetUpdater();
    server.reset();
  }

  void Serve(const std::string& name, const std::string& content) {
    WriteFileText(Files() / name, content);
  }
  // Packs the files (a name ending in "/" is a folder) with the zip tool.
  void ServeZip(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path src = work.Path() / "src";
    fs::remove_all(src);
    fs::create_directories(src);
    std::vector<std::string> argv = {"zip", "-q", "-X", (work.Path() / "p.zip").string()};
    for (const auto& [n, data] : files) {
      if (n.back() == '/')
        fs::create_directories(src / n);
      else
        WriteFileText(src / n, data);
      argv.push_back(n);
    }
    fs::remove(work.Path() / "p.zip");
    ASSERT_EQ(RunProgram(argv, src), 0);
    fs::copy_file(work.Path() / "p.zip", Files() / name, fs::copy_options::overwrite_existing);
  }

  void InstallEditor(const std::string& config = kEditorConfig) {
    WriteFileText(install / "Kelvane", "old editor");
    if (!config.empty()) WriteFileText(install / "Config.dat", config);
  }

  void Run() {
    UpdaterStart(ui, install.string());
    ui.RunTicks();
  }

  // Every name in the installation folder but the updater's lock file,
  // which stays there as lock files do.
  std::set<std::string> Installed() {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(install))
      names.insert(fs::relative(e.path(), install).string());
    names.erase(std::string(UpdaterLockFile));
    return names;
  }

  void ExpectResult(const char* caption, const char* message) {
    EXPECT_EQ(ui.Text(Gadget::StatusPanel), caption);
    EXPECT_EQ(ui.Text(Gadget::MessageLabel), message);
    EXPECT_TRUE(ui.Visible(Gadget::MessageLabel));
    EXPECT_TRUE(ui.Visible(Gadget::OkButton));
    EXPECT_TRUE(ui.Gadgets[Gadget::OkButton].Enabled);
    EXPECT_FALSE(ui.Visible(Gadget::ProgressBar));
  }
};

}  // namespace

TEST_F(UpdaterFlow, AnUpdateIsDownloadedExtractedAndRecorded) {
  InstallEditor();
  WriteFileText(install / "Update.zip", "left over from an earlier run");
  Serve("versionupd.txt", "804\r\n");
  ServeZip("update.php", {{"Kelvane", "new editor"},
                          {"BGM/", ""},
                          {"BGM/BGMData01.dat", "music"},
                          {"UPDATER.EXE", "not for us"}});
  Run();

  EXPECT_EQ(ui.WindowTitle, "Kelvane Updater v1.01");
  ASSERT_TRUE(ui.Asked(kNewVersionQuestion));
  ExpectResult("", "Update finished successfully!");
  EXPECT_EQ(ReadFileText(install / "Kelvane"), "new editor");
  EXPECT_EQ(ReadFileText(install / "BGM" / "BGMData01.dat"), "music");
  EXPECT_EQ(Installed(),
            (std::set<std::string>{"BGM", "BGM/BGMData01.dat", "Config.dat", "Kelvane"}))
      << "the updater, the package and no temporary file";
  // The new version with the editor's five setting bytes.
  EXPECT_EQ(ReadFileText(install / "Config.dat"), ConfigImage({0x03, 0x24, 200, 1, 0, 1, 0}));
  for (const auto& b : ui.Boxes) EXPECT_EQ(b.Title, "Kelvane Updater v1.01");
  EXPECT_EQ(ui.TimerStarts, 2) << "a new timer after the question";
}

// A server script that prints a blank line first.
TEST_F(UpdaterFlow, AVersionTextAfterALineEndIsRead) {
  InstallEditor();
  Serve("versionupd.txt", "\r\n804\r\n");
  ui.Answers = {false};
  Run();
  EXPECT_TRUE(ui.Asked(kNewVersionQuestion));
  EXPECT_EQ(UpdaterGlobals.DownloadedVersion, 804);
  EXPECT_EQ(VersionFromText(" \t\n\r\n65535\n"), 65535);
  EXPECT_EQ(VersionFromText("\r\n\r\n"), 0);
}

// An installation cut short (the updater killed while applying) leaves its
// staging folder and the temporary package file; the next start removes them
// and nothing else.
TEST_F(UpdaterFlow, LeftOversOfAnInterruptedInstallationAreRemovedAtStart) {
  InstallEditor();
  const std::string random(kRandomNameLength, 'q');
  WriteFileText(install / (std::string(kAtomicWritePrefix) + random), "half a package");
  const fs::path stage = install / (std::string(StagingFolderPrefix) + random);
  fs::create_directories(stage / "new" / "BGM");
  WriteFileText(stage / std::string(StagingMarkerFile), std::string(StagingMarkerText));
  WriteFileText(stage / "new" / "BGM" / "BGMData01.dat", "half");
  // The user's own files with names close to the updater's.
  fs::create_directories(install / ".kelvane-backup" / "new" / "BGM");
  WriteFileText(install / ".kelvane-backup" / "new" / "BGM" / "BGMData01.dat", "saved");
  fs::create_directories(install / ".kelvane-stage-backup");
  WriteFileText(install / ".kelvane-stages", "the user's");
  WriteFileText(install / "notes.txt", "the user's");
  Serve("versionupd.txt", "803");
  Run();
  EXPECT_EQ(Installed(),
            (std::set<std::string>{"Config.dat", "Kelvane", "notes.txt", ".kelvane-backup",
                                   ".kelvane-backup/new", ".kelvane-backup/new/BGM",
                                   ".kelvane-backup/new/BGM/BGMData01.dat", ".kelvane-stage-backup",
                                   ".kelvane-stages"}));
}

// A second updater started while one runs says so and touches nothing: not
// the first one's download, its staging folder or the package.
TEST_F(UpdaterFlow, ASecondUpdaterLeavesTheFirstOnesFilesAlone) {
  InstallEditor();
  const std::string random(kRandomNameLength, 'r');
  const fs::path part = install / (std::string(kAtomicWritePrefix) + random);
  const fs::path stage = install / (std::string(StagingFolderPrefix) + random);
  WriteFileText(part, "the first one's download");
  WriteFileText(install / "Update.zip", "the first one's package");
  fs::create_directories(stage / "new");
  WriteFileText(stage / std::string(StagingMarkerFile), std::string(StagingMarkerText));
  WriteFileText(stage / "new" / "Kelvane", "staged editor");
  const std::set<std::string> before = Installed();

  // The first updater: another process holding the lock until told to end.
  int go[2], ready[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(ready), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    char c = TakeUpdaterLock(install.string()) == LockResult::Taken ? 1 : 0;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    if (read(go[0], &c, 1) < 0) _exit(1);
    _exit(0);
  }
  char locked = 0;
  ASSERT_EQ(read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 1);

  Serve("versionupd.txt", "804");
  Run();
  EXPECT_TRUE(ui.Asked("The Updater is already running!"));
  EXPECT_TRUE(ui.Ended);
  EXPECT_FALSE(ui.Asked(kNewVersionQuestion));
  EXPECT_EQ(Installed(), before);
  EXPECT_EQ(ReadFileText(part), "the first one's download");
  EXPECT_EQ(ReadFileText(install / "Update.zip"), "the first one's package");

  // Once the first has ended, the next one cleans up and goes on.
  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  for (int fd : {go[0], go[1], ready[0], ready[1]}) close(fd);
  ResetUpdater();
  ui = TScriptedUi();
  Run();
  EXPECT_FALSE(ui.Asked("The Updater is already running!"));
  EXPECT_TRUE(ui.Asked(kNewVersionQuestion));
  EXPECT_FALSE(fs::exists(part));
  EXPECT_FALSE(fs::exists(stage));
}

// An installation killed after its moves, before its end; the user then
// edits one of the new files. The next start rolls it back with its window
// served all along, and a close request then ends that start at once,
// asking the server nothing: the start after it finishes the recovery,
// names the edited file (which it leaves) and goes on.
TEST_F(UpdaterFlow, TheRecoveryAtStartServesTheWindowAndACloseEndsIt) {
  InstallEditor();
  fs::create_directory(install / "BGM");
  WriteFileText(install / "BGM" / "BGMData01.dat", "old music");
  WriteFileText(install / "a.txt", "old a");
  WriteZip(work.Path() / "p.zip", {{"BGM/", ""},
                                   {"BGM/BGMData01.dat", "new music"},
                                   {"Kelvane", "new editor"},
                                   {"a.txt", "new a"}});
  const int status = RunInChild([&] {
    static int moved = 0;
    TArchive::StepHook = [](const char* step) {
      if (std::strcmp(step, "moved") == 0 && ++moved == 3) kill(getpid(), SIGKILL);
    };
    auto a = TArchive::OpenArchive((work.Path() / "p.zip").string());
    a->ExtractAll(install.string());
  });
  ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << "status " << status;
  ASSERT_EQ(ReadFileText(install / "Kelvane"), "new editor");
  {
    std::ofstream edit(install / "a.txt", std::ios::app);
    edit << " edited";
  }
  Serve("versionupd.txt", "803");

  int pumpsWhileRecovering = 0;
  ui.OnPump = [&](TScriptedUi& u) {
    if (!UpdaterGlobals.Installing) return;
    ++pumpsWhileRecovering;
    TUpdaterEvent close;
    close.Type = UpdaterEventType::CloseWindow;
    u.Hook(close);
  };
  Run();
  EXPECT_TRUE(ui.WindowShown);
  EXPECT_GT(pumpsWhileRecovering, 0);
  EXPECT_TRUE(ui.Ended);
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_EQ(ReadFileText(install / "Kelvane"), "new editor") << "the close came first";

  ResetUpdater();
  ui = TScriptedUi();
  Run();
  EXPECT_TRUE(ui.Asked(RecoveryLeftText({"a.txt"})));
  EXPECT_EQ(ReadFileText(install / "Kelvane"), "old editor");
  EXPECT_EQ(ReadFileText(install / "BGM" / "BGMData01.dat"), "old music");
  EXPECT_EQ(ReadFileText(install / "a.txt"), "new a edited");
  EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
  EXPECT_EQ(Installed(),
            (std::set<std::string>{"BGM", "BGM/BGMData01.dat", "Config.dat", "Kelvane", "a.txt"}));
  EXPECT_EQ(ui.Text(Gadget::MessageLabel), "You're already up to date.");
}

// Names the user is shown go through the file-name display conversion: a
// program folder whose name is not UTF-8 is shown with a replacement
// character, never raw.
TEST_F(UpdaterFlow, AFolderNameThatIsNotUtf8IsShownConverted) {
  EXPECT_EQ(ui.DisplayFileName("K\xE9lvane dir"), "K\xEF\xBF\xBDlvane dir");
  EXPECT_EQ(ui.DisplayFileName("K\xC3\xA9lvane"), "K\xC3\xA9lvane");
  const fs::path odd = root.Path() / "K\xE9lvane dir";
  fs::create_directories(odd);
  fs::create_symlink(root.Path() / "nowhere", odd / std::string(UpdaterLockFile));
  WorkIn in(odd);
  UpdaterStart(ui, odd.string());
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_NE(ui.Boxes[0].Text.find("K\xEF\xBF\xBDlvane dir"), std::string::npos) << ui.Boxes[0].Text;
  EXPECT_EQ(ui.Boxes[0].Text.find("K\xE9"), std::string::npos);
}

// Closing the window while the package is being extracted stops the
// installation: the old one stays, nothing is recorded and the program ends.
TEST_F(UpdaterFlow, ClosingTheWindowDuringTheExtractionKeepsTheOldInstallation) {
  InstallEditor();
  fs::create_directory(install / "BGM");
  WriteFileText(install / "BGM" / "BGMData01.dat", "old music");
  Serve("versionupd.txt", "804");
  std::vector<std::pair<std::string, std::string>> files = {{"Kelvane", "new editor"},
                                                            {"BGM/", ""}};
  for (int i = 0; i < 50; ++i)
    files.push_back({"BGM/BGMData" + std::to_string(10 + i) + ".dat", "m"});
  ServeZip("update.php", files);
  int pumpsWhileInstalling = 0;
  ui.OnPump = [&](TScriptedUi& u) {
    if (!UpdaterGlobals.Installing) return;
    ++pumpsWhileInstalling;
    TUpdaterEvent close;
    close.Type = UpdaterEventType::CloseWindow;
    u.Hook(close);
  };
  ui.Answers = {true};
  Run();
  EXPECT_GT(pumpsWhileInstalling, 0);
  EXPECT_TRUE(ui.Ended);
  EXPECT_FALSE(ui.Asked(kApplyErrorQuestion));
  EXPECT_EQ(ReadFileText(install / "Kelvane"), "old editor");
  EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
  EXPECT_EQ(Installed(),
            (std::set<std::string>{"BGM", "BGM/BGMData01.dat", "Config.dat", "Kelvane"}));
}

TEST_F(UpdaterFlow, AlreadyUpToDate) {
  InstallEditor();
  Serve("versionupd.txt", "803");
  Run();
  EXPECT_FALSE(ui.Asked(kNewVersionQuestion));
  EXPECT_EQ(ui.Text(Gadget::MessageLabel), "You're already up to date.");
  EXPECT_TRUE(ui.Visible(Gadget::OkButton));
  EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
}

TEST_F(UpdaterFlow, DecliningTheUpdateChangesNothing) {
  InstallEditor();
  Serve("versionupd.txt", "65535");  // the largest version
  ServeZip("update.php", {{"Kelvane", "new editor"}});
  ui.Answers = {false};
  Run();
  EXPECT_TRUE(ui.Asked(kNewVersionQuestion));
  ExpectResult("", "Update available!");
  EXPECT_FALSE(ui.Timer) << "the timer stays stopped";
  EXPECT_EQ(ReadFileText(install / "Kelvane"), "old editor");
  EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
}

TEST_F(UpdaterFlow, AMissingEditorGetsTheFullPackage) {
  Serve("version.txt", "900\n");
  ServeZip("download.php", {{"Kelvane", "full editor"}, {"BGM/", ""}, {"BGM/BGMData02.dat", "m2"}});
  ui.Answers = {true};
  Run();
  ASSERT_TRUE(ui.Asked(kQuestionA));
  EXPECT_TRUE(ui.Boxes.front().Serious);
  EXPECT_FALSE(ui.Asked(kNewVersionQuestion)) << "the full package comes without a question";
  ExpectResult("", "Update finished successfully!");
  EXPECT_EQ(ReadFileText(install / "Kelvane"), "full editor");
  EXPECT_EQ(ReadFileText(install / "Config.dat"), ConfigImage({0x03, 0x84}));
  EXPECT_FALSE(fs::exists(install / "Kelvane.rar"));
}

TEST_F(UpdaterFlow, AMissingFullPackageEndsInNoConnection) {
  // The version check succeeds and starts the package transfer, which fails
  // and leaves the list of transfers inside the tick.
  Serve("version.txt", "900");
  ui.Answers = {true};
  Run();
  ExpectResult("Error", "Can't connect to server!");
  EXPECT_TRUE(Transfers.ActiveTransfers.size() == 2u) << "the two update transfers stay idle";
  EXPECT_FALSE(fs::exists(install / "Config.dat"));
}

TEST_F(UpdaterFlow, APackageThatIsNotAZipKeepsTheRecordedVersion) {
  InstallEditor();
  Serve("versionupd.txt", "804");
  Serve("update.php", "<html>An error page</html>");
  ui.Answers = {true, false};  // download; then no manual download
  Run();
  ExpectResult("Error", "Error occured while applying patch!");
  ASSERT_TRUE(ui.Asked(kApplyErrorQuestion));
  EXPECT_FALSE(ui.Boxes.back().Serious);
  EXPECT_TRUE(ui.Ended);
  EXPECT_TRUE(ui.OpenedUrls.empty());
  EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
  EXPECT_EQ(Installed(), (std::set<std::string>{"Config.dat", "Kelvane"}));
}

TEST_F(UpdaterFlow, ATraversalEntryWritesNothingAndOffersTheManualDownload) {
  InstallEditor();
  Serve("versionupd.txt", "804");
  WriteZip(work.Path() / "evil.zip", {{"Kelvane", "new editor"}, {"../evil.txt", "evil"}});
  fs::copy_file(work.Path() / "evil.zip", Files() / "update.php");
  ui.Answers = {true, true};
  Run();
  ExpectResult("Error", "Error occured while applying patch!");
  EXPECT_TRUE(ui.Ended);
  EXPECT_EQ(ui.OpenedUrls, std::vector<std::string>{
                               "http://127.0.0.1/Priv/Downloads/Projects/Kelvane/update.php"});
  EXPECT_FALSE(fs::exists(root.Path() / "evil.txt"));
  EXPECT_EQ(ReadFileText(install / "Kelvane"), "old editor");
  EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
}

// A package without a file to install is refused and records nothing.
TEST_F(UpdaterFlow, AnEmptyPackageIsRefusedAndRecordsNothing) {
  InstallEditor();
  Serve("versionupd.txt", "804");
  WriteZip(work.Path() / "empty.zip", {});
  fs::copy_file(work.Path() / "empty.zip", Files() / "update.php");
  ui.Answers = {true, false};
  Run();
  ExpectResult("Error", "Error occured while applying patch!");
  EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
  EXPECT_EQ(Installed(), (std::set<std::string>{"Config.dat", "Kelvane"}));
}

TEST_F(UpdaterFlow, ServerDownAndMissingFilesShowNoConnection) {
  struct Case {
    const char* what;
    bool serverDown;
    bool served;
    const char* host;
  } cases[] = {
      {"server down", true, true, "127.0.0.1"},
      {"404", false, false, "127.0.0.1"},
      {"a host setting with other characters", false, true, "127.0.0.1;x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetUpdater();
    ui = TScriptedUi();
    InstallEditor();
    fs::remove(Files() / "versionupd.txt");
    if (c.served) Serve("versionupd.txt", "804");
    setenv("KELVANE_UPDATE_SERVER_HOST", c.host, 1);
    TClosedPort closed;
    THTTP::Port = c.serverDown ? closed.Port() : server->Port();
    Run();
    ExpectResult("Error", "Can't connect to server!");
    EXPECT_FALSE(ui.Asked(kNewVersionQuestion));
  }
}

// A program folder the updater cannot write (here mounted read-only) is
// found out before the package is asked for. Where even its lock file
// cannot be made, the updater says so, naming the file and the reason, and
// asks the server nothing; where the lock file can be used (here a
// writable file mounted in its place), the package's file cannot be made:
// a notice naming the folder, then the error display with its OK button.
// No manual download is offered and nothing changes.
TEST_F(UpdaterFlow, AFolderThatCannotBeWrittenIsReportedBeforeTheDownload) {
  InstallEditor();
  Serve("versionupd.txt", "804");
  ServeZip("update.php", {{"Kelvane", "new editor"}});
  const fs::path lock = install / std::string(UpdaterLockFile);
  const fs::path writableLock = root.Path() / "lock";
  for (const bool lockUsable : {false, true}) {
    SCOPED_TRACE(lockUsable ? "the lock file can be used" : "no lock file");
    WriteFileText(writableLock, "");
    const size_t requestsBefore = server->Requests().size();
    const std::string failure = RunWithPrivateMounts([&]() -> std::string {
      if (mount(install.c_str(), install.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          mount(nullptr, install.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return std::string("can't mount the folder read-only: ") + std::strerror(errno);
      if (lockUsable) {
        if (!fs::exists(lock)) return "the lock file should be there from the first round";
        if (mount(writableLock.c_str(), lock.c_str(), nullptr, MS_BIND, nullptr) != 0)
          return std::string("can't mount a lock file: ") + std::strerror(errno);
      }
      fs::current_path(install);  // into the mount
      ui.Answers = {true};
      Run();
      std::string report;
      const std::string notice = lockUsable ? FolderNotWritableText(install.string(), EROFS)
                                            : LockFileText(lock.string(), std::strerror(EROFS));
      if (!ui.Asked(notice)) report += "no notice naming the file or folder and the reason; ";
      for (const auto& b : ui.Boxes)
        if (b.Text == notice && (!b.Serious || b.Question)) report += "not a serious notice; ";
      if (lockUsable && (ui.Text(Gadget::StatusPanel) != "Error" ||
                         ui.Text(Gadget::MessageLabel) != "Can't write to the program folder!" ||
                         !ui.Visible(Gadget::OkButton) || ui.Visible(Gadget::ProgressBar)))
        report += "the display shows " + ui.Text(Gadget::MessageLabel) + "; ";
      if (!lockUsable && !ui.Ended) report += "the updater without its lock did not end; ";
      if (ui.Asked(kApplyErrorQuestion)) report += "a manual download was offered; ";
      return report;
    });
    EXPECT_EQ(failure, "");
    const auto requests = server->Requests();
    EXPECT_EQ(std::vector<std::string>(requests.begin() + requestsBefore, requests.end()),
              lockUsable
                  ? std::vector<std::string>{"/Priv/Downloads/Projects/Kelvane/versionupd.txt"}
                  : std::vector<std::string>{})
        << "the package was never asked for";
    EXPECT_EQ(Installed(), (std::set<std::string>{"Config.dat", "Kelvane"}));
    EXPECT_EQ(ReadFileText(install / "Config.dat"), kEditorConfig);
    // The second round needs a lock file to mount a writable one over.
    WriteFileText(lock, "");
    ResetUpdater();
    ui = TScriptedUi();
  }
}

// A lock file that is no lock: one of another user (as a "sudo" run
// leaves it), a link in its place (to a file or to nowhere), something
// that is no file. The updater says which file and why, changes nothing
// (not the first one's download, its staging folder or the package) and
// asks the server nothing.
TEST_F(UpdaterFlow, WithoutItsLockTheUpdaterChangesNothingAndAsksNoServer) {
  InstallEditor();
  const std::string random(kRandomNameLength, 's');
  const fs::path part = install / (std::string(kAtomicWritePrefix) + random);
  const fs::path stage = install / (std::string(StagingFolderPrefix) + random);
  WriteFileText(part, "another updater's download");
  WriteFileText(install / "Update.zip", "another updater's package");
  fs::create_directories(stage / "new");
  WriteFileText(stage / std::string(StagingMarkerFile), std::string(StagingMarkerText));
  WriteFileText(stage / "new" / "Kelvane", "staged editor");
  Serve("versionupd.txt", "804");
  const fs::path lock = install / std::string(UpdaterLockFile);
  const fs::path elsewhere = root.Path() / "elsewhere";
  WriteFileText(elsewhere, "a file the link points to");
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: the case cannot be made here
    const char* reason;
  } cases[] = {
      {"another user's",
       [&] {
         WriteFileText(lock, "");
         fs::permissions(lock, fs::perms(0644));
         const uid_t other = geteuid() == 0 ? 65534 : 0;
         return chown(lock.c_str(), other, other) == 0;
       },
       geteuid() == 0 ? "it belongs to another user" : "Permission denied"},
      {"a link to a file",
       [&] {
         fs::create_symlink(elsewhere, lock);
         return true;
       },
       "it is a symbolic link"},
      {"a link to nowhere",
       [&] {
         fs::create_symlink(root.Path() / "nowhere", lock);
         return true;
       },
       "it is a symbolic link"},
      {"a folder",
       [&] {
         fs::create_directory(lock);
         return true;
       },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(lock);
    if (!c.make()) {
      ADD_FAILURE() << "can't make the case here";
      continue;
    }
    const auto before = Installed();
    ResetUpdater();
    ui = TScriptedUi();
    Run();
    EXPECT_TRUE(ui.Asked(LockFileText(lock.string(), c.reason)));
    EXPECT_TRUE(ui.Ended);
    EXPECT_EQ(Installed(), before);
    EXPECT_EQ(ReadFileText(part), "another updater's download");
    EXPECT_EQ(ReadFileText(install / "Update.zip"), "another updater's package");
    EXPECT_EQ(ReadFileText(elsewhere), "a file the link points to");
    EXPECT_FALSE(fs::exists(root.Path() / "nowhere"));
    EXPECT_TRUE(server->Requests().empty());
    fs::remove(lock);
  }
}

// A disk that fills up during the download (here a small file system of its
// own for the folder) says so, naming the folder, instead of a bare
// "Download Failed!"; the part written is removed and nothing changes.
TEST_F(UpdaterFlow, AFullDiskDuringTheDownloadSaysSo) {
  Serve("versionupd.txt", "804");
  std::string package(1024 * 1024, 'p');
  for (size_t i = 0; i < package.size(); i += 7) package[i] = static_cast<char>(i % 251);
  Serve("update.php", package);
  const std::string failure = RunWithPrivateMounts([&]() -> std::string {
    if (mount("kelvane-test", install.c_str(), "tmpfs", 0, "size=256k") != 0)
      return std::string("can't mount a small file system: ") + std::strerror(errno);
    fs::current_path(install);  // into the mount
    InstallEditor();
    ui.Answers = {true};
    Run();
    std::string report;
    const std::string notice = DiskFullText(install.string());
    if (notice.find(install.string()) == std::string::npos) report += "the folder is not named; ";
    if (!ui.Asked(notice)) report += "no notice of the full disk; ";
    if (ui.Asked("Download Failed!")) report += "a bare \"Download Failed!\"; ";
    if (ReadFileText(install / "Kelvane") != "old editor" ||
        ReadFileText(install / "Config.dat") != kEditorConfig)
      report += "the installation changed; ";
    if (Installed() != std::set<std::string>{"Config.dat", "Kelvane"})
      report += "the part of the package written was left; ";
    return report;
  });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(server->Requests().size(), 2u) << "the version, then the package";
}

TEST_F(UpdaterFlow, AnEmptyVersionTextIsANotice) {
  InstallEditor();
  Serve("versionupd.txt", "");
  Run();
  ASSERT_TRUE(ui.Asked("Can't connect to Server!"));
  EXPECT_EQ(ui.Text(Gadget::MessageLabel), "Checking versions ...");
  EXPECT_FALSE(ui.Visible(Gadget::OkButton));
}

TEST_F(UpdaterFlow, TheStartDecision) {
  struct Case {
    const char* what;
    bool editor;
    std::string config;
    std::vector<std::string> asked;
  } cases[] = {
      {"no editor", false, "", {kQuestionA}},
      {"no settings file", true, "", {kQuestionA, kQuestionB}},
      {"a damaged settings file", true, "damaged!!!!", {kQuestionA, kQuestionB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetUpdater();
    ui = TScriptedUi();
    for (const auto& e : fs::directory_iterator(install)) fs::remove_all(e.path());
    if (c.editor) InstallEditor(c.config);
    ui.Answers = {false, false};
    Run();
    std::vector<std::string> asked;
    for (const auto& b : ui.Boxes) {
      asked.push_back(b.Text);
      EXPECT_TRUE(b.Question && b.Serious);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ui.Text(Gadget::StatusPanel), "Error - Can't find the Kelvane!");
    EXPECT_EQ(ui.Text(Gadget::MessageLabel),
              "Please download the Kelvane first\nand run it at least once.");
    EXPECT_FALSE(ui.Visible(Gadget::OkButton));
  }
  // The window's close request ends the program and removes an update package.
  WriteFileText(install / "Update.zip", "x");
  TUpdaterEvent close;
  close.Type = UpdaterEventType::CloseWindow;
  UpdaterEventHook(close);
  EXPECT_TRUE(ui.Ended);
  EXPECT_FALSE(fs::exists(install / "Update.zip"));
}

TEST_F(UpdaterFlow, TheOkButtonEndsTheProgram) {
  InstallEditor();
  Serve("versionupd.txt", "1");
  Run();
  ASSERT_TRUE(ui.Visible(Gadget::OkButton));
  TUpdaterEvent press;
  press.Type = UpdaterEventType::GadgetPressed;
  press.Source = Gadget::OkButton;
  UpdaterEventHook(press);
  EXPECT_TRUE(ui.Ended);
}

// A package whose server closes the connection early: one notice, the
// transfer ends, and the display stays as it was. The notice's own ticks do
// not poll the transfer again.
TEST(UpdaterTransfer, APackageCutShortIsADownloadFailure) {
  RawServer raw({"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", std::string(700, 'x')},
                /*keepOpen=*/false, 0, /*gated=*/true);
  ResetUpdater();
  TScratchDir dir;  // where the package's file would go
  WorkIn cwd(dir.Path());
  TScriptedUi ui;
  UpdaterGlobals.Ui = &ui;
  ui.Timer = true;
  ui.Hook = UpdaterEventHook;
  UpdaterGlobals.SERVER = "http://127.0.0.1/";
  THTTP::Port = raw.Port();
  Transfers.GetUpdate = TGetFile::Create("update.php", 1);
  Transfers.GetUpdate->Start();
  ASSERT_EQ(Transfers.GetUpdate->State, 1);
  EXPECT_EQ(ui.Text(Gadget::StatusPanel), "Downloading Update");
  raw.Release();  // the 700 bytes come after the header block, then the end
  ui.RunTicks();
  int notices = 0;
  for (const auto& b : ui.Boxes)
    notices += b.Text == "Download Failed!" && b.Serious && !b.Question;
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(Transfers.ActiveTransfers.empty());
  EXPECT_EQ(ui.Text(Gadget::StatusPanel), "Downloading Update");
  EXPECT_EQ(ui.Text(Gadget::SizeLabel), "0kb / 4kb");
  EXPECT_EQ(ui.Text(Gadget::SpeedLabel), "1400b/s");
  EXPECT_DOUBLE_EQ(ui.Progress, 700.0 / 5000.0);
  EXPECT_TRUE(fs::is_empty(dir.Path())) << "the part of the package that came is removed";
  THTTP::Port = 80;
  ResetUpdater();
}

namespace {

struct TransferSeam {
  TScriptedUi ui;
  TransferSeam(uint16_t port, int headerTimeoutMs) {
    ResetUpdater();
    UpdaterGlobals.Ui = &ui;
    ui.Timer = true;
    ui.Hook = UpdaterEventHook;
    UpdaterGlobals.SERVER = "http://127.0.0.1/";
    THTTP::Port = port;
    THTTP::HeaderTimeoutMs = headerTimeoutMs;
  }
  ~TransferSeam() {
    THTTP::Port = 80;
    THTTP::HeaderTimeoutMs = 30000;
    ResetUpdater();
  }
};

}  // namespace

// Servers that never end their headers: the check ends in "Can't connect to
// server!" within the header block's limits, and the window was served all
// along (pumped between the waits).
TEST(UpdaterTransfer, AHeaderBlockWithoutEndEndsInNoConnection) {
  std::string flood = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 20000; ++i) flood += "X-A: b\r\n";
  std::vector<std::string> trickle = {"HTTP/1.1 200 OK\r\n"};
  for (int i = 0; i < 2000; ++i) trickle.push_back(i % 2 ? "\n" : "X-A: b\r");
  for (const auto& parts : {std::vector<std::string>{flood}, trickle}) {
    RawServer raw(parts, /*keepOpen=*/true, 5);
    TransferSeam seam(raw.Port(), 300);
    Transfers.GetUpdateVersion = TGetFile::Create("versionupd.txt", 0);
    Transfers.GetUpdateVersion->Start();
    EXPECT_EQ(Transfers.GetUpdateVersion->State, 255);
    EXPECT_EQ(seam.ui.Text(Gadget::StatusPanel), "Error");
    EXPECT_EQ(seam.ui.Text(Gadget::MessageLabel), "Can't connect to server!");
    EXPECT_GT(seam.ui.Pumps, 0);
  }
}

// A server that accepts and never answers: the window shows "Connecting to
// Server ..." meanwhile, and its close request ends the program at once,
// removing an update package. The close comes a few waits after the server
// has the request, however slowly the machine gets there, and long before
// the answer's own time limit.
TEST(UpdaterTransfer, TheWindowClosesWhileTheServerSaysNothing) {
  RawServer raw({}, /*keepOpen=*/true);
  TransferSeam seam(raw.Port(), 120000);
  TScratchDir dir;
  WorkIn cwd(dir.Path());
  WriteFileText("Update.zip", "x");
  std::string shown;
  int waitsAfterRequest = 0, closedAt = -1;
  seam.ui.OnPump = [&](TScriptedUi& ui) {
    if (closedAt >= 0 || !raw.HasRequest() || ++waitsAfterRequest < 3) return;
    shown = ui.Text(Gadget::MessageLabel);
    closedAt = ui.Pumps;
    TUpdaterEvent close;
    close.Type = UpdaterEventType::CloseWindow;
    UpdaterEventHook(close);
  };
  Transfers.GetUpdate = TGetFile::Create("update.php", 1);
  Transfers.GetUpdate->Start();
  ASSERT_GE(closedAt, 0) << "the request never reached the server";
  EXPECT_EQ(shown, "Connecting to Server ...");
  EXPECT_TRUE(seam.ui.Ended);
  EXPECT_EQ(seam.ui.Pumps, closedAt) << "the request stopped at the close";
  EXPECT_NE(seam.ui.Text(Gadget::MessageLabel), "Can't connect to server!");
  EXPECT_TRUE(Transfers.ActiveTransfers.empty());
  EXPECT_FALSE(fs::exists("Update.zip"));
}

// A name lookup that never gets an answer (the system's resolver asks a
// name server that replies nothing): the window is served meanwhile,
// showing "Connecting to Server ...", and its close request a second after
// it was first served ends the program at once, long before the resolver
// would give up.
TEST(UpdaterTransfer, TheWindowClosesDuringAHangingNameLookup) {
  using Clock = std::chrono::steady_clock;
  const std::string failure = RunWithPrivateMounts([]() -> std::string {
    if (std::string e = UseSilentNameServer(); !e.empty()) return e;
    TScratchDir dir;
    WorkIn cwd(dir.Path());
    WriteFileText("Kelvane", "old editor");
    WriteFileText("Config.dat", kEditorConfig);
    setenv("KELVANE_UPDATE_SERVER_HOST", "update.kelvane.test", 1);
    ResetUpdater();
    TScriptedUi ui;
    Clock::time_point closeAt{}, closed{};
    std::string shown;
    ui.OnPump = [&](TScriptedUi& u) {
      if (closeAt == Clock::time_point{}) closeAt = Clock::now() + std::chrono::seconds(1);
      if (u.Ended || Clock::now() < closeAt) return;
      shown = u.Text(Gadget::MessageLabel);
      closed = Clock::now();
      TUpdaterEvent close;
      close.Type = UpdaterEventType::CloseWindow;
      UpdaterEventHook(close);
    };
    UpdaterStart(ui, dir.Path().string());
    const double after = std::chrono::duration<double>(Clock::now() - closed).count();
    std::string report;
    if (closed == Clock::time_point{}) report += "the window was never closed; ";
    if (!ui.Ended) report += "the program did not end; ";
    if (shown != "Connecting to Server ...") report += "the window showed " + shown + "; ";
    if (ui.Pumps < 2) report += "the window was not served during the lookup; ";
    if (after > 5) report += "it ended " + std::to_string(after) + " s after the close; ";
    if (ui.Text(Gadget::MessageLabel) == "Can't connect to server!")
      report += "an error was shown on the way out; ";
    return report;
  });
  EXPECT_EQ(failure, "");
}

TEST(UpdaterTransfer, ProgressTexts) {
  EXPECT_EQ(SpeedText(700), "1400b/s");
  EXPECT_EQ(SpeedText(1023), "2046b/s");
  EXPECT_EQ(SpeedText(5000), "8kb/s");
  EXPECT_EQ(SizeText(1048576, 2097152), "1024kb / 2048kb");
  EXPECT_EQ(SizeText(153600, 1048576), "150kb / 1024kb");
  EXPECT_DOUBLE_EQ(ProgressFraction(1048576, 2097152), 0.5);
  EXPECT_DOUBLE_EQ(ProgressFraction(10, 0), 0.0) << "no division by a zero size";
}
