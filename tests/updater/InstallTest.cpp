// The installation's safety against a crash and a stop: the updater is
// killed (SIGKILL, from the test) at chosen steps of an installation run by
// a forked child, then the start-up clean-up runs; and an installation is
// stopped by its owner. Either way the folder is wholly the old or wholly
// the new version, Config.dat intact, and nothing of the updater's is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>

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

class Install : public ::testing::Test {
 protected:
  TScratchDir work, target;
  fs::path zip = work.Path() / "p.zip";

  void SetUp() override {
    WriteFileText(target.Path() / "Kelvane", "old editor");
    fs::permissions(target.Path() / "Kelvane", fs::perms(0755));
    WriteFileText(target.Path() / "Config.dat", std::string("\x01\x02\x03\x04\x03\x23\x00", 7));
    WriteFileText(target.Path() / "a.txt", "old a");
    fs::create_directory(target.Path() / "BGM");
    WriteFileText(target.Path() / "BGM" / "BGMData01.dat", "old music");
    WriteZip(zip, {{"BGM/", ""},
                   {"BGM/BGMData01.dat", "new music"},
                   {"BGM/BGMData02.dat", "more music"},
                   {"Kelvane", "new editor"},
                   {"Stages/", ""},
                   {"Stages/s.dat", "stage"},
                   {"a.txt", "new a"},
                   {"z.txt", "Z"}});
  }
  void TearDown() override {
    TArchive::StepHook = nullptr;
    TArchive::FaultHook = nullptr;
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
