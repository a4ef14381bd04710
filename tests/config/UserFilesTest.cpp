// Where the settings and the log of failed saves live, tried as a user who
// cannot write the program's folder (an installation by another user): run
// in a child process as "nobody" when the tests run as the superuser, whom
// permissions do not bind, or as the current user otherwise.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "UnprivilegedUser.h"
#include "common/ConfigFormat.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "editor/config/UserFiles.h"
#include "editor/ui/MessageBox.h"
#include "platform/core/Text.h"

namespace fs = std::filesystem;

namespace {

// The failures the child found, one per line.
using TChildBody = std::function<std::string()>;

// Runs `body` in a child process as ChildUser(), in the folder `cwd`, with
// the environment variables `env` (an empty value unsets one). Returns the
// child's failures; "skip: ..." when the child could not become the user.
std::string RunAsUser(const fs::path& cwd,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const TChildBody& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "pipe failed";
  const TUser user = ChildUser();
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(pipeFds[0]);
    std::string out;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(user.Gid) != 0 ||
                           setuid(user.Uid) != 0 || geteuid() == 0)) {
      out = "skip: cannot become an unprivileged user here";
    } else if (chdir(cwd.c_str()) != 0) {
      out = "chdir failed";
    } else {
      for (const auto& [name, value] : env) {
        if (value.empty())
          unsetenv(name.c_str());
        else
          setenv(name.c_str(), value.c_str(), 1);
      }
      out = body();
    }
    if (!out.empty() && write(pipeFds[1], out.data(), out.size()) < 0) _exit(3);
    _exit(0);
  }
  close(pipeFds[1]);
  std::string failures;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) failures.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failures += "child did not end normally\n";
  return failures;
}

// Collects failures inside the child, where the test framework's checks
// cannot report.
struct TChecks {
  std::string Failures;
  void Expect(bool ok, const std::string& what) {
    if (!ok) Failures += what + "\n";
  }
};

std::string ReadText(const fs::path& path) {
  const std::vector<uint8_t> b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const TUser user = ChildUser();
    // Folders the child can reach: the scratch folder and the program
    // folder are the superuser's (or read-only), the home is the child's.
    fs::permissions(root.Path(), fs::perms(0755));
    program = root.Path() / "program";
    home = root.Path() / "home";
    roState = root.Path() / "readonly-state";
    for (const fs::path& p : {program, home, roState}) fs::create_directory(p);
    ASSERT_EQ(chown(home.c_str(), user.Uid, user.Gid), 0);
    fs::permissions(program, fs::perms(0555));
    fs::permissions(roState, fs::perms(0555));
  }

  TScratchDir root;
  fs::path program, home, roState;
};

// What start-up and the options screen do with the settings, then a
// restart; and a failed save's report. Run in the child.
std::string SettingsSurviveARestart(const fs::path& configFile, const fs::path& logFile,
                                    const fs::path& program, bool logWritable) {
  TChecks c;
  Settings.Reset();
  ChooseUserFiles();
  c.Expect(UserFilesMoved(), "the files moved out of the read-only program folder");
  c.Expect(ConfigFilePath() == configFile.string(), "settings path " + ConfigFilePath());
  c.Expect(ErrorLogPath() == logFile.string(), "log path " + ErrorLogPath());
  LoadConfig();  // start-up: nothing there yet
  SaveConfig();
  c.Expect(fs::is_regular_file(configFile), "start-up wrote the settings");
  Settings.MasterVolume = 77;  // the options screen, then its apply button
  Settings.NoBoundaryLimits = 1;
  SaveConfig();

  Settings.Reset();  // the next start
  ChooseUserFiles();
  LoadConfig();
  c.Expect(Settings.MasterVolume == 77 && Settings.NoBoundaryLimits == 1,
           "the settings survived the restart");
  c.Expect(!fs::exists(program / "Config.dat"), "nothing in the program folder");

  ShowMessageBox(MSG_STSAVEFAIL, "disk full");
  const std::string text = U16ToUtf8(MessageBoxText(MSG_STSAVEFAIL));
  if (logWritable) {
    c.Expect(ReadText(logFile).find(" - [SAVE] disk full\r\n") != std::string::npos,
             "the failed save's line is in " + logFile.string());
    c.Expect(text.find("Saved to 'Error.log'") != std::string::npos, "box text: " + text);
  } else {
    c.Expect(!fs::exists(logFile), "no log was written");
    c.Expect(text.find("Could not write 'Error.log'") != std::string::npos &&
                 text.find("Saved to") == std::string::npos,
             "box text: " + text);
  }
  c.Expect(!fs::exists(program / "Error.log"), "no log in the program folder");
  return c.Failures;
}

TEST_F(UserFilesTest, ReadOnlyProgramFolderKeepsSettingsAndLogInTheUsersFolders) {
  const fs::path xdgConfig = home / "my config";
  const fs::path xdgState = home / "my state";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    fs::path config, log;
    bool logWritable;
  } cases[] = {
      {"the default folders under HOME",
       {{"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}},
       home / ".config/kelvane/Config.dat",
       home / ".local/state/kelvane/Error.log",
       true},
      {"absolute XDG folders",
       {{"HOME", home.string()},
        {"XDG_CONFIG_HOME", xdgConfig.string()},
        {"XDG_STATE_HOME", xdgState.string()}},
       xdgConfig / "kelvane/Config.dat",
       xdgState / "kelvane/Error.log",
       true},
      {"relative XDG folders do not count",
       {{"HOME", home.string()}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "./state"}},
       home / ".config/kelvane/Config.dat",
       home / ".local/state/kelvane/Error.log",
       true},
      {"a state folder nobody may write",
       {{"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", roState.string()}},
       home / ".config/kelvane/Config.dat",
       roState / "kelvane/Error.log",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / ".config");
    fs::remove_all(home / ".local");
    const std::string failures = RunAsUser(program, c.env, [&] {
      return SettingsSurviveARestart(c.config, c.log, program, c.logWritable);
    });
    if (failures.rfind("skip:", 0) == 0) GTEST_SKIP() << failures;
    EXPECT_EQ(failures, "");
  }
}

// A valid Config.dat of `volume` as the editor writes it.
std::vector<uint8_t> ConfigWithVolume(uint8_t volume) {
  std::vector<uint8_t> image(ConfigFileSize, 0);
  PokeBE16(image.data(), EDITOR_VERSION, 4);
  image[6] = volume;
  image[8] = 1;  // Settings.MusicOn
  image[9] = 1;  // Settings.BlockLimitMode
  PokeBE32(image.data(), ConfigChecksum(image.data(), ConfigFileSize), 0);
  return image;
}

// An installation made read-only after it was used: the settings start from
// the Config.dat beside the program while the user's own does not exist yet;
// that file is only read, the changes go to the user's file, which is read
// from then on.
TEST_F(UserFilesTest, ReadOnlyProgramFolderStartsFromTheSettingsBesideTheProgram) {
  const std::vector<uint8_t> beside = ConfigWithVolume(40);
  fs::permissions(program, fs::perms(0755));
  WriteFileBytes(program / "Config.dat", beside);
  fs::permissions(program / "Config.dat", fs::perms(0444));
  fs::permissions(program, fs::perms(0555));
  const fs::path userConfig = home / ".config/kelvane/Config.dat";
  const std::string failures = RunAsUser(
      program, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}}, [&] {
        TChecks c;
        Settings.Reset();
        ChooseUserFiles();  // start-up
        LoadConfig();
        SaveConfig();
        c.Expect(Settings.MasterVolume == 40,
                 "volume " + std::to_string(Settings.MasterVolume) + ", not 40");
        c.Expect(ReadFileBytes(userConfig) == beside, "the user's file holds the settings");
        Settings.MasterVolume = 77;  // the options screen, then its apply button
        SaveConfig();

        Settings.Reset();  // the next start reads the user's file
        ChooseUserFiles();
        LoadConfig();
        c.Expect(Settings.MasterVolume == 77,
                 "volume " + std::to_string(Settings.MasterVolume) + ", not 77");
        c.Expect(ReadFileBytes(program / "Config.dat") == beside, "the program's file changed");
        return c.Failures;
      });
  if (failures.rfind("skip:", 0) == 0) GTEST_SKIP() << failures;
  EXPECT_EQ(failures, "");
}

// A program folder the user may write keeps both files there, by their
// plain names, and touches no folder of the user's.
TEST_F(UserFilesTest, WritableProgramFolderKeepsBothFilesBesideTheProgram) {
  const TUser user = ChildUser();
  fs::permissions(program, fs::perms(0755));
  ASSERT_EQ(chown(program.c_str(), user.Uid, user.Gid), 0);
  const std::string failures = RunAsUser(
      program, {{"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}}, [&] {
        TChecks c;
        Settings.Reset();
        ChooseUserFiles();
        c.Expect(!UserFilesMoved(), "the files stay beside the program");
        c.Expect(ConfigFilePath() == "Config.dat", "settings path " + ConfigFilePath());
        c.Expect(ErrorLogPath() == "Error.log", "log path " + ErrorLogPath());
        Settings.MasterVolume = 12;
        SaveConfig();
        ShowMessageBox(MSG_STSAVEFAIL, "disk full");
        c.Expect(fs::is_regular_file(program / "Config.dat"), "settings beside the program");
        c.Expect(ReadText(program / "Error.log").find("[SAVE] disk full") != std::string::npos,
                 "log beside the program");
        c.Expect(fs::is_empty(home), "nothing in the home folder");
        return c.Failures;
      });
  if (failures.rfind("skip:", 0) == 0) GTEST_SKIP() << failures;
  EXPECT_EQ(failures, "");
}

}  // namespace
