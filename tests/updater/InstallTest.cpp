// The installation's safety against a crash and a stop: the updater is
// killed (SIGKILL, from the test) at chosen steps of an installation run by
// a forked child, then the start-up clean-up runs; and an installation is
// stopped by its owner. Either way the folder is wholly the old or wholly
// the new version, Config.dat intact, and nothing of the updater's is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "platform/core/FileSystem.h"
#include "updater/Archive.h"

namespace {

// Every file and folder below `dir` with its mode and content.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    lstat(e.path().c_str(), &st);
    std::string what = std::to_string(st.st_mode & 0170777) + ":";
    if (S_ISREG(st.st_mode)) what += ReadFileText(e.path());
    tree[fs::relative(e.path(), dir).string()] = what;
  }
  return tree;
}

bool HasStagingFolder(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(StagingFolderPrefix, 0) == 0) return true;
  return false;
}

// The installations of these tests flush a great many times; in memory
// where the system offers it.
fs::path MemoryFolder() {
  return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}

class Install : public ::testing::Test {
 protected:
  TScratchDir work, target{MemoryFolder()};
  fs::path zip = work.Path() / "p.zip";

  void SetUp() override {
    WriteOldVersion();
    WriteZip(zip, {{"BGM/", ""},
                   {"BGM/BGMData01.dat", "new music"},
                   {"BGM/BGMData02.dat", "more music"},
                   {"Kelvane", "new editor"},
                   {"Stages/", ""},
                   {"Stages/s.dat", "stage"},
                   {"a.txt", "new a"},
                   {"z.txt", "Z"}});
  }
  // The installed old version, in a fresh target folder.
  void WriteOldVersion() {
    fs::remove_all(target.Path());
    fs::create_directory(target.Path());
    WriteFileText(target.Path() / "Kelvane", "old editor");
    fs::permissions(target.Path() / "Kelvane", fs::perms(0755));
    WriteFileText(target.Path() / "Config.dat", std::string("\x01\x02\x03\x04\x03\x23\x00", 7));
    WriteFileText(target.Path() / "a.txt", "old a");
    fs::create_directory(target.Path() / "BGM");
    WriteFileText(target.Path() / "BGM" / "BGMData01.dat", "old music");
  }
  void TearDown() override {
    TArchive::StepHook = nullptr;
    TArchive::FaultHook = nullptr;
    TArchive::ListingHook = nullptr;
  }

  void Extract(std::function<bool()> keepGoing = nullptr) {
    auto a = TArchive::OpenArchive(zip.string());
    a->KeepGoing = std::move(keepGoing);
    a->ExtractAll(target.Path().string());
  }

  // The new version, as a complete installation leaves it.
  std::map<std::string, std::string> NewVersion() {
    TScratchDir copy;
    fs::copy(target.Path(), copy.Path(), fs::copy_options::recursive);
    fs::path saved = target.Path();
    Extract();
    auto tree = Snapshot(target.Path());
    fs::remove_all(target.Path());
    fs::copy(copy.Path(), saved, fs::copy_options::recursive);
    return tree;
  }
};

// The rename or removal at which a child kills itself, counted from 1.
int gKillAt = 0, gCallsSoFar = 0;
void KillAtCall(const char* step) {
  if (std::strcmp(step, "renameat") != 0 && std::strcmp(step, "unlinkat") != 0) return;
  if (++gCallsSoFar == gKillAt) kill(getpid(), SIGKILL);
}

// Runs `body` in a child that kills itself (SIGKILL) just before its n-th
// rename or removal; true when it was killed, false when the body ended
// first.
bool RunKilledAt(int n, const std::function<void()>& body) {
  const int status = RunInChild([&] {
    gKillAt = n;
    gCallsSoFar = 0;
    TArchive::StepHook = KillAtCall;
    body();
  });
  if (status == -1) {
    ADD_FAILURE() << "the child did not start or end";
    return false;
  }
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
  return false;
}

// The number of renames and removals `body` makes.
int CountCalls(const std::function<void()>& body) {
  static int calls;
  calls = 0;
  TArchive::StepHook = [](const char* step) {
    if (std::strcmp(step, "renameat") == 0 || std::strcmp(step, "unlinkat") == 0) ++calls;
  };
  body();
  TArchive::StepHook = nullptr;
  return calls;
}

// The orders in which the tests have the folders listed: the file system's
// order is its hash's, so each test takes it in every order that matters.
void ListSorted(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
}
void ListReversed(std::vector<std::string>& names) {
  std::sort(names.rbegin(), names.rend());
}
void ListShuffled(std::vector<std::string>& names) {
  static std::mt19937 random(29);
  std::shuffle(names.begin(), names.end(), random);
}

int gStepPipe = -1;
const char* gStopStep = nullptr;
int gStopAt = 0;

// In the child: at the chosen step, tells the test and waits to be killed.
void StopHere(const char* step) {
  if (std::strcmp(step, gStopStep) != 0 || --gStopAt != 0) return;
  if (write(gStepPipe, "k", 1) != 1) _exit(3);
  for (;;) pause();
}

}  // namespace

// Killed before the installation is complete, the next start rolls it
// back; killed after, it keeps the new version.
TEST_F(Install, AKillAtAnyStepLeavesOneWholeVersionAfterTheNextStart) {
  const auto before = Snapshot(target.Path());
  const auto after = NewVersion();
  ASSERT_NE(before, after);
  struct Case {
    const char* step;
    int at;
    bool complete;
  } cases[] = {
      {"staged", 2, false},   // during the staging
      {"journal", 1, false},  // the journal is written, nothing moved yet
      {"moved", 1, false},    // between the first and the second move
      {"moved", 4, false},    // between two later moves
      {"moved", 6, false},    // after the last move, before the installation is complete
      {"done", 1, true},      // complete, the staging folder not yet removed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.at));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      gStepPipe = fds[1];
      gStopStep = c.step;
      gStopAt = c.at;
      TArchive::StepHook = StopHere;
      try {
        Extract();
      } catch (...) {
        _exit(2);
      }
      _exit(0);  // the step never came
    }
    close(fds[1]);
    char byte = 0;
    const bool reached = read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(reached) << "the child ended before the step";
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(HasStagingFolder(target.Path()));
    if (std::strcmp(c.step, "moved") == 0) {
      EXPECT_NE(Snapshot(target.Path()), before) << "the kill came after a move";
    }

    RemoveLeftOvers(target.Path().string());  // what the next start does first
    EXPECT_EQ(Snapshot(target.Path()), c.complete ? after : before);
    EXPECT_FALSE(HasStagingFolder(target.Path()));
    if (c.complete) {  // the old version again, for the next case
      fs::remove_all(target.Path());
      fs::create_directory(target.Path());
      SetUp();
      ASSERT_EQ(Snapshot(target.Path()), before);
    }
  }
}

// Stopped by its owner (the window was closed), at any step: everything is
// put back and nothing of the installation is left.
TEST_F(Install, AStopAtAnyStepPutsEverythingBack) {
  const auto before = Snapshot(target.Path());
  for (const char* step : {"staged", "journal", "moved"}) {
    SCOPED_TRACE(step);
    static const char* stopAfter;
    static bool stop;
    stopAfter = step;
    stop = false;
    TArchive::StepHook = [](const char* s) {
      if (std::strcmp(s, stopAfter) == 0) stop = true;
    };
    EXPECT_THROW(Extract([] { return !stop; }), ArchiveCancelled);
    EXPECT_EQ(Snapshot(target.Path()), before);
    EXPECT_FALSE(HasStagingFolder(target.Path()));
  }
}

// On a disk slow to free files (each removal takes 20 ms here) the staging
// folder of a large package: after a stop while it is staged, it is removed
// for half a second, and what is left then goes at the next start, the old
// version as it was throughout; after a complete installation (whose old
// copies it holds) the window is served while it is removed.
TEST_F(Install, AStagingFolderSlowToRemoveNeitherHoldsAStopNorTheWindow) {
  const auto before = Snapshot(target.Path());
  std::vector<ZipEntry> entries{{"data/", ""}};
  for (int f = 0; f < 200; ++f) entries.push_back({"data/" + std::to_string(f), "x"});
  WriteZip(zip, entries);
  static int staged, removed;
  static bool slow;
  staged = removed = 0;
  slow = false;
  TArchive::StepHook = [](const char* step) {
    if (std::strcmp(step, "staged") == 0 && ++staged == 150) slow = true;
    if (std::strcmp(step, "done") == 0) slow = true;
    if (std::strcmp(step, "unlinkat") == 0 && slow) {
      ++removed;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  EXPECT_THROW(Extract([] { return staged < 150; }), ArchiveCancelled);
  EXPECT_GT(removed, 0);
  EXPECT_LE(removed, 30);  // half a second's worth
  ASSERT_TRUE(HasStagingFolder(target.Path()));
  TArchive::StepHook = nullptr;
  RemoveLeftOvers(target.Path().string());
  EXPECT_EQ(Snapshot(target.Path()), before);

  // Installed once, then again: the second installation moves the 200 old
  // files aside and removes them at its end.
  Extract();
  staged = removed = 0;
  slow = false;
  static int asked;
  asked = 0;
  TArchive::StepHook = [](const char* step) {
    if (std::strcmp(step, "done") == 0) slow = true;
    if (std::strcmp(step, "unlinkat") == 0 && slow) {
      ++removed;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  Extract([] {
    asked += slow ? 1 : 0;
    return true;
  });
  EXPECT_GE(removed, 200);
  EXPECT_GE(asked, 200);
  EXPECT_FALSE(HasStagingFolder(target.Path()));
}

// A file-system call of the installation failing, each in turn, alone or
// with a second one a few calls later (in the roll-back): the folder is
// wholly the old version, at once or, where the failure cut the roll-back
// short, after the next start's clean-up, or (where the failure did no
// harm) wholly the new one.
TEST_F(Install, FailingCallsLeaveOneWholeVersion) {
  const auto before = Snapshot(target.Path());
  const auto after = NewVersion();
  static int first, second, calls;
  TArchive::FaultHook = [] { return ++calls == first || calls == second; };
  first = second = calls = 0;
  Extract();  // counts the calls
  const int total = calls;
  EXPECT_GT(total, 30);
  auto restore = [&] {
    fs::remove_all(target.Path());
    fs::create_directory(target.Path());
    SetUp();
  };
  restore();
  int failed = 0, kept = 0;
  for (first = 1; first <= total; ++first) {
    for (int later : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::to_string(first) + " and " + std::to_string(later) + " later");
      second = later ? first + later : 0;
      calls = 0;
      try {
        Extract();
        // A failure while the staging folder is removed leaves it to the
        // next start, which removes it and nothing else.
        if (HasStagingFolder(target.Path())) {
          auto hook = TArchive::FaultHook;
          TArchive::FaultHook = nullptr;
          RemoveLeftOvers(target.Path().string());
          TArchive::FaultHook = hook;
        }
        ASSERT_EQ(Snapshot(target.Path()), after);
        restore();
      } catch (const ArchiveError&) {
        ++failed;
        if (HasStagingFolder(target.Path())) {
          ++kept;
          auto hook = TArchive::FaultHook;
          TArchive::FaultHook = nullptr;
          RemoveLeftOvers(target.Path().string());
          TArchive::FaultHook = hook;
        }
        ASSERT_EQ(Snapshot(target.Path()), before);
        ASSERT_FALSE(HasStagingFolder(target.Path()));
      }
    }
  }
  EXPECT_GT(failed, total);
  EXPECT_GT(kept, 0) << "a roll-back cut short was left to the next start";
}

// Killed before any rename or removal of the installation and of its
// clean-up, and then again before any one of the next start's recovery
// (or not), with the folders listed in every order: after a start that runs to its
// end the folder is wholly the old or wholly the new version (every file
// compared byte for byte, with its mode), the new one exactly when the kill
// came after the installation's end, and nothing of the updater's is left.
TEST_F(Install, AKillAtEveryRenameOrRemovalOfTheInstallationAndTheRecovery) {
  const auto before = Snapshot(target.Path());
  const auto after = NewVersion();
  const int installCalls = CountCalls([&] { Extract(); });
  WriteOldVersion();
  // The end of the installation is its journal's removal, just before "done".
  static int endAt, callsSoFar;
  callsSoFar = 0;
  TArchive::StepHook = [](const char* step) {
    if (std::strcmp(step, "renameat") == 0 || std::strcmp(step, "unlinkat") == 0) ++callsSoFar;
    if (std::strcmp(step, "done") == 0) endAt = callsSoFar;
  };
  Extract();
  TArchive::StepHook = nullptr;
  ASSERT_GT(endAt, 5);
  ASSERT_GT(installCalls, endAt) << "the staging folder's removal comes after the end";
  for (auto order : {ListSorted, ListReversed, ListShuffled}) {
    TArchive::ListingHook = order;
    for (int n = 1; n <= installCalls; ++n) {
      SCOPED_TRACE("installation killed at call " + std::to_string(n));
      const auto expected = n > endAt ? after : before;
      const auto recover = [&] { RemoveLeftOvers(target.Path().string()); };
      // The recovery killed at its m-th call (the file identities of the
      // installation must stay as they are, so it is killed again each
      // time), then one run to its end.
      // (every call in one order of the listings; in the others, none).
      for (int m = order == ListReversed ? 1 : 1000;; ++m) {
        SCOPED_TRACE("recovery killed at call " + std::to_string(m));
        WriteOldVersion();
        ASSERT_TRUE(RunKilledAt(n, [&] { Extract(); }));
        const bool killed = RunKilledAt(m, recover);
        if (killed) recover();
        ASSERT_EQ(Snapshot(target.Path()), expected);
        ASSERT_FALSE(HasStagingFolder(target.Path()));
        if (!killed) break;  // it ran to its end
      }
    }
  }
}

// What changed between a kill and the next start is left as it is and
// named: a file of the new version that the user edited in place, and one
// that a package unpacked by hand put there (the same bytes, another file).
// Everything else is the old version again.
TEST_F(Install, TheRecoveryLeavesFilesChangedSinceTheKill) {
  auto expected = Snapshot(target.Path());
  // Killed just before the last file (z.txt, new) goes in.
  static int lastMove, moves;
  moves = 0;
  TArchive::StepHook = [](const char* step) {
    if (std::strcmp(step, "renameat") == 0) ++moves;
    if (std::strcmp(step, "moved") == 0) lastMove = moves;
  };
  Extract();
  TArchive::StepHook = nullptr;
  WriteOldVersion();
  const int renamesBeforeLast = lastMove - 1;  // the calls before z.txt's rename
  static int renames;
  static int killAt;
  killAt = renamesBeforeLast + 1;
  renames = 0;
  const int status = RunInChild([&] {
    TArchive::StepHook = [](const char* step) {
      if (std::strcmp(step, "renameat") == 0 && ++renames == killAt) kill(getpid(), SIGKILL);
    };
    Extract();
  });
  ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << "status " << status;
  ASSERT_EQ(ReadFileText(target.Path() / "a.txt"), "new a");
  ASSERT_FALSE(fs::exists(target.Path() / "z.txt"));

  {  // The user's edit, in place.
    std::ofstream edit(target.Path() / "a.txt", std::ios::app);
    edit << " and the user's line";
  }
  // The new editor unpacked by hand.
  fs::remove(target.Path() / "Kelvane");
  WriteFileText(target.Path() / "Kelvane", "new editor");
  fs::permissions(target.Path() / "Kelvane", fs::perms(0755));
  expected["a.txt"] = "33188:new a and the user's line";
  expected["Kelvane"] = "33261:new editor";

  TArchive::ListingHook = ListReversed;
  const TRecovery recovery = RemoveLeftOvers(target.Path().string());
  EXPECT_EQ(Snapshot(target.Path()), expected);
  EXPECT_FALSE(HasStagingFolder(target.Path()));
  EXPECT_EQ(std::set<std::string>(recovery.Left.begin(), recovery.Left.end()),
            (std::set<std::string>{"Kelvane", "a.txt"}));
  EXPECT_FALSE(recovery.Stopped);
}

// A journal that cannot be read (its last line cut, or a line damaged),
// after a kill between moving the old editor aside and moving the new one
// in: every old copy whose target is missing comes back, the editor first
// of all; nothing is left missing and the folder goes.
TEST_F(Install, ADamagedJournalLeavesNoFileMissingThatItsOldCopyCanRestore) {
  const auto before = Snapshot(target.Path());
  for (const char* damage : {"last line cut", "a line damaged"}) {
    SCOPED_TRACE(damage);
    WriteOldVersion();
    const int status = RunInChild([&] {
      // Once the old editor is in the staging folder, the next rename is
      // the new one going in: killed there.
      TArchive::StepHook = [](const char* step) {
        if (std::strcmp(step, "renameat") == 0 && !fs::exists("Kelvane")) kill(getpid(), SIGKILL);
      };
      fs::current_path(target.Path());
      Extract();
    });
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << "status " << status;
    ASSERT_FALSE(fs::exists(target.Path() / "Kelvane"));
    fs::path journal;
    for (const auto& e : fs::directory_iterator(target.Path()))
      if (e.path().filename().string().rfind(StagingFolderPrefix, 0) == 0)
        journal = e.path() / "journal";
    ASSERT_TRUE(fs::exists(journal));
    std::string text = ReadFileText(journal);
    if (std::strcmp(damage, "last line cut") == 0)
      text.resize(text.size() - 2);
    else
      text[text.find("\nF ") + 3] = 'X';
    WriteFileText(journal, text);

    const TRecovery recovery = RemoveLeftOvers(target.Path().string());
    const auto now = Snapshot(target.Path());
    for (const auto& [name, what] : before) EXPECT_TRUE(now.count(name)) << name << " is missing";
    EXPECT_EQ(now.at("Kelvane"), before.at("Kelvane"));
    EXPECT_EQ(now.at("Config.dat"), before.at("Config.dat"));
    EXPECT_FALSE(HasStagingFolder(target.Path()));
    EXPECT_FALSE(recovery.Left.empty()) << "the files of the new version it left are named";
  }
}

// A staging folder that names what no package may install: the running
// updater, Config.dat, a user's files with identities that are not theirs.
// The recovery touches none of them, whether its journal reads or not.
TEST_F(Install, TheRecoveryActsOnlyOnTargetsAPackageMayName) {
  WriteFileText(target.Path() / "updater", "the running updater");
  WriteFileText(target.Path() / "my-stage.bin", "the user's stage");
  TArchive::ProtectedFile = (target.Path() / "updater").string();
  fs::remove(target.Path() / "Config.dat");
  const auto before = Snapshot(target.Path());
  const std::string head = "kelvane-updater-journal 2\n";
  for (const std::string& journal :
       {head + "F 1 1 2 3 4 5 updater\nF 0 1 2 3 4 5 my-stage.bin\nF 0 1 2 16 4 5 "
               "BGM/BGMData01.dat\nF 1 1 2 3 4 5 Kelvane\nend\n",
        head + "F 1 1 2 3 4 5 Config.dat\nend\n", head + "F 1 1 2 3 4 5 ../outside\nend\n"}) {
    SCOPED_TRACE(journal);
    const fs::path stage = target.Path() / (std::string(StagingFolderPrefix) + "QQQQQQQQQQQQQQQQ");
    fs::create_directories(stage / "old" / "BGM");
    WriteFileText(stage / std::string(StagingMarkerFile), std::string(StagingMarkerText));
    WriteFileText(stage / "journal", journal);
    for (const char* name : {"updater", "Config.dat", "my-stage.bin", "BGM/BGMData01.dat"})
      WriteFileText(stage / "old" / name, "planted");
    RemoveLeftOvers(target.Path().string());
    EXPECT_EQ(Snapshot(target.Path()), before);
  }
  TArchive::ProtectedFile.clear();
}

// A package can never plant such a folder: every name in the updater's
// own name space refuses it, as ".." does.
TEST_F(Install, APackageNamingTheUpdatersOwnNamesIsRefused) {
  const auto before = Snapshot(target.Path());
  const std::string stage = std::string(StagingFolderPrefix) + "QQQQQQQQQQQQQQQQ";
  for (const std::vector<ZipEntry>& entries : std::vector<std::vector<ZipEntry>>{
           {{"a.txt", "A"},
            {stage + "/", ""},
            {stage + "/" + std::string(StagingMarkerFile), std::string(StagingMarkerText)},
            {stage + "/journal", "kelvane-updater-journal 2\nF 1 1 2 3 4 5 updater\nend\n"},
            {stage + "/old/", ""},
            {stage + "/old/updater", "planted"}},
           {{"a.txt", "A"}, {".kelvane-updater.lock", ""}},
           {{"a.txt", "A"}, {std::string(kAtomicWritePrefix) + "AAAAAAAAAAAAAAAA", "x"}},
           {{"a.txt", "A"}, {"BGM/", ""}, {"BGM/.kelvane-anything", "x"}}}) {
    SCOPED_TRACE(entries.back().Name);
    fs::remove(zip);
    WriteZip(zip, entries);
    EXPECT_THROW(Extract(), ArchiveError);
    EXPECT_EQ(Snapshot(target.Path()), before);
  }
}

// A package of many more files and folders than the process may have open
// at a time installs whole: the flushes of the staged files never hold
// more descriptors than the limit allows.
TEST_F(Install, APackageOfMoreFilesThanTheDescriptorLimitInstallsWhole) {
  std::vector<ZipEntry> entries{{"data/", ""}};
  for (int d = 0; d < 150; ++d) {
    const std::string folder = "data/f" + std::to_string(d) + "/";
    entries.push_back({folder, ""});
    for (int f = 0; f < 4; ++f)
      entries.push_back({folder + std::to_string(f) + ".txt", std::to_string(d * 10 + f)});
  }
  WriteZip(zip, entries);
  const int status = RunInChild([&] {
    const rlimit few{48, 48};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(3);
    Extract();
  });
  ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the installation failed";
  for (int d = 0; d < 150; ++d)
    for (int f = 0; f < 4; ++f)
      EXPECT_EQ(ReadFileText(target.Path() / "data" / ("f" + std::to_string(d)) /
                             (std::to_string(f) + ".txt")),
                std::to_string(d * 10 + f));
  EXPECT_FALSE(HasStagingFolder(target.Path()));
}
