// The editor installed into a folder its user may not write (as root
// installs it for everyone) and started by that user: its settings go to the
// user's folder and survive a restart, and nothing is written beside the
// program. Run as "nobody" when the tests run as the superuser, whom
// permissions do not bind, on a private X server.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PrivateDisplay.h"
#include "ScratchDir.h"
#include "UnprivilegedUser.h"
#include "common/BigEndian.h"
#include "common/ConfigFormat.h"
#include "common/Crc32.h"

namespace fs = std::filesystem;

namespace {

// Starts the program as ChildUser() with a small environment of its own.
pid_t StartAs(const TUser& user, const fs::path& program, const fs::path& home,
              const std::string& display) {
  std::vector<std::string> env = {"HOME=" + home.string(), "DISPLAY=" + display,
                                  "PATH=/usr/bin:/bin", "SDL_AUDIODRIVER=dummy",
                                  "ALSOFT_DRIVERS=null"};
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(user.Gid) != 0 || setuid(user.Uid) != 0))
    _exit(120);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  if (chdir("/") != 0) _exit(121);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  execve(path.c_str(), argv, envp.data());
  _exit(122);
}

void Kill(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Polls until `done` holds, for at most a generous minute.
template <typename F>
bool WaitFor(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

ino_t Inode(const fs::path& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(InstalledProgram, ReadOnlyInstallKeepsTheUsersSettingsInTheUsersFolder) {
  InitCrc32Table();
  const TUser user = ChildUser();
  TScratchDir root;
  fs::permissions(root.Path(), fs::perms(0755));
  const fs::path install = root.Path() / "opt";
  const fs::path home = root.Path() / "home";
  fs::create_directories(install);
  fs::create_directories(home);
  ASSERT_EQ(chown(home.c_str(), user.Uid, user.Gid), 0);
  const fs::path built = KELVANE_PROGRAM;
  fs::copy_file(built, install / "Kelvane");
  fs::copy(built.parent_path() / "BGM", install / "BGM", fs::copy_options::recursive);
  fs::permissions(install, fs::perms(0555));

  std::string display;
  pid_t xvfb = testdisplay::StartXvfb(display);
  if (xvfb < 0) FAIL() << "no Xvfb (scripts/setup installs it)";
  const fs::path config = home / ".config/kelvane/Config.dat";

  // First start: the settings file is made in the user's folder.
  pid_t editor = StartAs(user, install / "Kelvane", home, display);
  const bool written = WaitFor([&] { return fs::exists(config) && fs::file_size(config) == 11; });
  int status = 0;
  const bool endedEarly = waitpid(editor, &status, WNOHANG) == editor;
  if (endedEarly && WIFEXITED(status) && WEXITSTATUS(status) == 120) {
    testdisplay::Stop(xvfb);
    GTEST_SKIP() << "cannot become an unprivileged user here";
  }
  if (endedEarly) editor = -1;
  Kill(editor);
  ASSERT_TRUE(written) << "no settings file in " << config;

  // The options screen's work: a volume of 77, sealed as the editor seals it.
  std::vector<uint8_t> image = ReadFileBytes(config);
  ASSERT_EQ(image.size(), 11u);
  image[6] = 77;
  PokeBE32(image.data(), ConfigChecksum(image.data(), 11), 0);
  WriteFileBytes(config, image);
  ASSERT_EQ(chown(config.c_str(), user.Uid, user.Gid), 0);
  const ino_t before = Inode(config);

  // Second start: the editor reads the file and writes it back (a new file
  // in its place), keeping the volume.
  editor = StartAs(user, install / "Kelvane", home, display);
  const bool rewritten = WaitFor([&] { return Inode(config) != 0 && Inode(config) != before; });
  Kill(editor);
  testdisplay::Stop(xvfb);
  ASSERT_TRUE(rewritten) << "the editor did not rewrite its settings at start";
  const std::vector<uint8_t> after = ReadFileBytes(config);
  ASSERT_EQ(after.size(), 11u);
  EXPECT_EQ(after[6], 77);
  EXPECT_EQ(static_cast<uint32_t>(PeekBE32(after.data(), 0)),
            ConfigChecksum(after.data(), static_cast<int32_t>(after.size())));
  EXPECT_FALSE(fs::exists(install / "Config.dat"));
  EXPECT_FALSE(fs::exists(install / "Error.log"));
}

}  // namespace
