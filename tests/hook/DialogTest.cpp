// The file-dialog and donation requests of the hook, with scripted dialogs:
// the nesting inside the repaint, the dimmed frames, the dropped input, the
// stage and picture actions on the chosen path, and the filters.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "HookFixture.h"
#include "editor/app/FrameLoop.h"
#include "editor/core/EditorState.h"
#include "editor/core/Input.h"
#include "editor/ui/FileDialogs.h"
#include "editor/ui/MessageBox.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "platform/core/Text.h"
#include "platform/gui/Draw.h"
#include "platform/gui/DrawTesting.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

// Builds a fully opaque w by h picture by setting every fourth byte from index 3, the alpha of
// each RGBA pixel, to 255, and encodes it as PNG. A failed encoding is recorded as a test failure,
// but the possibly empty buffer is still returned.
std::vector<uint8_t> PngOf(int w, int h) {
  TPicture p(w, h);
  for (size_t i = 3; i < p.Rgba.size(); i += 4) p.Rgba[i] = 255;
  std::vector<uint8_t> out;
  EXPECT_TRUE(EncodePng(p, out));
  return out;
}

// The unnamed stream is destroyed at the end of this statement, so the file is closed and complete
// before the path is returned for the dialog backend to hand out.
std::string Put(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

TEST_F(HookTest, TheDialogRunsAfterTheFrameWhileTicksGoOnAndInputIsDropped) {
  // A pending load request makes the next frame open the "Load Stage" dialog after the frame is
  // drawn.
  App.PendingDialog = PENDING_LOADSTAGE;
  Fade.ScreenFade = 200;  // the fade shows whether ticks arrive during the dialog
  // This extra timer keeps producing ticks while the dialog holds the loop. It is stopped right
  // after the frame.
  TTimer* timer = CreateTimer(50);
  ASSERT_NE(timer, nullptr);
  TFileDialogRequest seen;
  int pendingInside = -1;
  bool enabledInside = true;
  bool dimmed = false;
  uint8_t fadeInside = 0;
  // The scripted dialog records the request, the pending value and whether the main window was
  // enabled. The test checks all three after the frame returns.
  SetFileDialogBackend([&](const TFileDialogRequest& request) {
    seen = request;
    pendingInside = App.PendingDialog;
    enabledInside = WindowEnabled(MainWindow);
    // The user clicks, presses Escape, closes and drops on the editor window.
    auto post = [](int kind, void* source, int32_t data, std::string extra = "") {
      TGuiEvent e;
      e.Kind = kind;
      e.Source = source;
      e.Data = data;
      e.Extra = std::move(extra);
      PostEvent(e);
    };
    // None of these four events may reach the editor. The expectations below check that no mouse,
    // Escape or quit state was set, and that nothing was loaded from the dropped path.
    post(EVENT_MOUSEDOWN, MainCanvas, 1);
    post(EVENT_KEYDOWN, MainCanvas, 27);
    post(EVENT_WINDOWCLOSE, MainWindow, 0);
    post(EVENT_WINDOWDROP, MainWindow, 0, "/nowhere/st_x.bin");
    // The dialog's loop serves the window until a tick has come and a frame
    // behind the dialog was drawn dimmed (a generous limit for a slow machine).
    DrawCallRecorder recorder;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The loop serves the window as a real dialog loop would. It ends once a tick has lowered the
    // fade below 200 and a dimmed frame was drawn, or after the 120 s limit.
    while (!(dimmed && Fade.ScreenFade < 200) && std::chrono::steady_clock::now() < until) {
      request.WhileOpen();
      // A dimmed frame shows up as a 640 by 480 rectangle with red 0 and alpha 0.5 among the
      // recorded draw calls.
      for (const TDrawCall& c : recorder.Calls())
        if (c.Op == DrawOp::Rect && c.Width == 640 && c.Height == 480 && c.State.Red == 0 &&
            c.State.Alpha == 0.5f)
          dimmed = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fadeInside = Fade.ScreenFade;
    EXPECT_EQ(Input.MouseLeft, 0);
    EXPECT_EQ(Input.KeyEsc, 0);
    EXPECT_EQ(App.Quitting, 0);
    // An empty path is a cancelled dialog, so the editor stays on the main menu.
    return std::string();  // cancelled
  });
  // Ctrl goes down before the dialog opens. Its release never reaches the editor, so KeyCtrl must
  // be cleared when the dialog closes.
  Send(EVENT_KEYDOWN,
       KEY_LCONTROL);  // Ctrl held when the dialog opens; its release goes to the dialog
  Frame();
  StopTimer(timer);
  EXPECT_EQ(Input.KeyCtrl, 0);  // nothing stays held from before the dialog

  EXPECT_EQ(pendingInside, 11);
  EXPECT_FALSE(enabledInside);
  EXPECT_LT(fadeInside, 200);  // ticks kept coming
  EXPECT_TRUE(dimmed);         // and the frames behind the dialog were dimmed
  EXPECT_EQ(App.PendingDialog, PENDING_NONE);
  EXPECT_TRUE(WindowEnabled(MainWindow));
  EXPECT_EQ(App.AppState, STATE_MAINMENU);  // nothing was loaded
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(seen.Title, "Load Stage");
  EXPECT_FALSE(seen.Save);
  ASSERT_EQ(seen.Filters.size(), 1u);
  EXPECT_EQ(seen.Filters[0].Name, "Brawl Stage (*.bin)");
  EXPECT_EQ(seen.Filters[0].Patterns, std::vector<std::string>{"*.bin"});
  EXPECT_EQ(seen.DefaultExtension, "bin");
}

// A second request from inside the open dialog must not open a second one. The message box that
// was open before the dialog is gone afterwards.
TEST_F(HookTest, ADialogOpensOnceAndDropsAnOpenBox) {
  ShowMessageBox(MSG_STLOADFAIL, "");
  App.PendingDialog = PENDING_PREVIEWIMAGE;
  TFileDialogRequest seen;
  SetFileDialogBackend([&](const TFileDialogRequest& request) {
    seen = request;
    EmitEvent(FileDialogEvent);  // a second request while open does nothing
    return std::string();
  });
  Frame();
  EXPECT_EQ(seen.Title, "Open Image");
  ASSERT_EQ(seen.Filters.size(), 1u);
  EXPECT_EQ(seen.Filters[0].Name, "Stage Image (*.jpg, *.png)");
  // The filter name lists two extensions, but the patterns hold three: "*.jpeg" is accepted as
  // well.
  EXPECT_EQ(seen.Filters[0].Patterns, (std::vector<std::string>{"*.jpg", "*.jpeg", "*.png"}));
  EXPECT_EQ(seen.DefaultExtension, "jpg");
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(App.PendingDialog, PENDING_NONE);
}

TEST_F(HookTest, TheSaveDialogsPathKeepsEveryCharacter) {
  // The folder name mixes an umlaut with Japanese characters, so any lossy conversion of the
  // chosen path would make the save miss the folder.
  const std::filesystem::path folder = Dir() / "Bühne ステージ";
  std::filesystem::create_directory(folder);
  Stage.PreviewImage = CreateImage(160, 120, 1, IMAGE_NONE);
  SetImageFrame(*Stage.PreviewImage, 0, TPicture(160, 120));
  Stage.StageName = u"Saved";
  App.PendingDialog = PENDING_SAVESTAGE;
  TFileDialogRequest seen;
  SetFileDialogBackend([&](const TFileDialogRequest& request) {
    seen = request;
    return (folder / "mine.bin").string();
  });
  Frame();
  EXPECT_TRUE(seen.Save);
  EXPECT_EQ(seen.Title, "Save Stage");
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  // The dialog returned "mine.bin", but the save writes it under the "st_" name.
  EXPECT_TRUE(std::filesystem::exists(folder / "st_mine.bin"));
  Stage.PreviewImage.reset();
}

// Reads a whole file as bytes. A file that cannot be opened gives an empty vector.
std::vector<char> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The save writes the "st_" name of what was typed: the question about an
// existing file is asked for that file, whatever name the dialog saw. NO
// writes nothing; YES replaces it. Names differing in letter case are other
// files here.
TEST_F(HookTest, SavingOverAnExistingStageFileAsksForTheFileThatIsWritten) {
  // Typed is the name given to the dialog, Written is the file the save must name and write, and
  // Asked says whether the replace question must appear.
  struct TCase {
    const char* Typed;
    const char* Written;
    bool Asked;
  };
  const std::vector<char> old = {'o', 'l', 'd'};
  // Two answers times four typed names make eight runs. Each run starts from a fresh folder
  // holding only the 3-byte "old" st_x.bin.
  for (const bool yes : {false, true}) {
    // For example, "x" gets ".bin" from the dialog, becomes "st_x.bin" and hits the existing file.
    // "ST_X.BIN" already has an extension and the prefix, so it is written as typed, and since
    // letter case counts it is a new file and no question is asked.
    for (const TCase& c : {TCase{"x", "st_x.bin", true}, TCase{"x.bin", "st_x.bin", true},
                           TCase{"st_x", "st_x.bin", true}, TCase{"ST_X.BIN", "ST_X.BIN", false}}) {
      SCOPED_TRACE(testing::Message() << c.Typed << (yes ? " YES" : " NO"));
      std::filesystem::remove_all(Dir() / "stages");
      const std::filesystem::path folder = Dir() / "stages";
      std::filesystem::create_directory(folder);
      std::ofstream(folder / "st_x.bin", std::ios::binary).write(old.data(), 3);
      Stage.PreviewImage = CreateImage(160, 120, 1, IMAGE_NONE);
      SetImageFrame(*Stage.PreviewImage, 0, TPicture(160, 120));
      // Each run begins with no message box open.
      ActiveMessageBox = TMessageBox();
      Ticks(10);
      App.PendingDialog = PENDING_SAVESTAGE;
      std::string toldWritten;
      SetFileDialogBackend([&](const TFileDialogRequest& request) {
        // The dialog adds the default extension to a name without one.
        const std::string chosen =
            WithDefaultExtension((folder / c.Typed).string(), request.DefaultExtension);
        // WrittenAs is optional. When it is set, it maps the chosen path to the path the save will
        // really write, which is the name a dialog's own replace question should show.
        toldWritten = request.WrittenAs ? request.WrittenAs(chosen) : chosen;
        return chosen;
      });
      Frame();
      // The backend is cleared so that no later frame can open a scripted dialog.
      SetFileDialogBackend(nullptr);
      // The dialog's own replace question names the file that is written.
      EXPECT_EQ(toldWritten, (folder / c.Written).string());
      if (!c.Asked) {
        EXPECT_EQ(ActiveMessageBox.SID, 0);
        // In the not-asked case the new file is written beside the old one. That is why this
        // branch skips the one-file count below.
        EXPECT_TRUE(std::filesystem::exists(folder / c.Written));
        EXPECT_EQ(Bytes(folder / "st_x.bin"), old);
        continue;
      }
      ASSERT_EQ(ActiveMessageBox.SID, MSG_REPLACESTAGE);
      EXPECT_EQ(ActiveMessageBox.Typ, BTN_ASK);
      EXPECT_NE(MessageBoxText(MSG_REPLACESTAGE).find(u"'st_x.bin'\\nalready exists"),
                std::u16string::npos);
      EXPECT_EQ(Bytes(folder / "st_x.bin"), old);  // nothing written before the answer
      Ticks(10);
      // 245 and 395 on row 290 hit the YES and NO buttons of the box. The click comes one tick
      // after the move, and its answer is taken on the next tick.
      MoveMouse(yes ? 245 : 395, 290);
      Tick();
      Click();
      Tick();
      EXPECT_EQ(ActiveMessageBox.SID, 0);
      if (yes) {
        EXPECT_NE(Bytes(folder / "st_x.bin"), old);
        // A size over 1000 bytes tells a real stage apart from the 3-byte placeholder.
        EXPECT_GT(Bytes(folder / "st_x.bin").size(), 1000u);
        EXPECT_EQ(Stage.UnsavedChanges, 0);
      } else {
        EXPECT_EQ(Bytes(folder / "st_x.bin"), old);
      }
      // Only the one stage file is in the folder: no other name, no temporary file.
      int files = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
      EXPECT_EQ(files, 1);
    }
  }
  Stage.PreviewImage.reset();
}

// A save onto a full disk (a small file system of its own, mounted in a
// child process with mounts of its own) names the cause in the box and in
// Error.log, and keeps the old file byte for byte. Needs the right to mount
// (root, as the tests run in CI).
TEST_F(HookTest, ASaveOntoAFullDiskNamesTheCause) {
  // Without root, mounting fails, so the test is skipped rather than failed.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::filesystem::path full = Dir() / "full";
  std::filesystem::create_directory(full);
  Stage.PreviewImage = CreateImage(160, 120, 1, IMAGE_NONE);
  SetImageFrame(*Stage.PreviewImage, 0, TPicture(160, 120));
  // The editor is shown with an unsaved change, so the test can check that a failed save leaves
  // the change counted as unsaved.
  App.AppState = STATE_EDITOR;
  EditorOpen = EDITOR_SHOWN;
  Stage.UnsavedChanges = 1;
  // The expected cause is taken from strerror, so the check matches the wording of the C library
  // in use.
  const std::string cause = std::strerror(ENOSPC);
  // The child cannot report through gtest, so it gathers its failed checks into a string and sends
  // them back to the parent through this pipe.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(out[0]);
    std::string failures;
    auto expect = [&](bool ok, const std::string& what) {
      if (!ok) failures += what + "\n";
    };
    // The private mount namespace, with "/" made recursively private, keeps the 64 KiB tmpfs
    // invisible outside the child. If any step fails, the reason becomes a failure in the parent
    // rather than a skip.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("kelvane-test", full.c_str(), "tmpfs", 0, "size=64k") != 0) {
      failures = std::string("can't mount a small file system: ") + std::strerror(errno);
    } else {
      std::ofstream(full / "st_x.bin", std::ios::binary) << "old";
      {  // fill the disk
        // Up to 64 blocks of 4096 bytes, 256 KiB in all, are far more than the 64 KiB limit. Each
        // block is flushed so the stream fails as soon as the disk is full, and that failure ends
        // the loop.
        std::ofstream filler(full / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), block.size()).flush();
      }
      App.PendingDialog = PENDING_SAVESTAGE;
      SetFileDialogBackend([&](const TFileDialogRequest&) { return (full / "x.bin").string(); });
      Frame();
      expect(ActiveMessageBox.SID == MSG_REPLACESTAGE, "no replace question");
      // Enter takes the default answer, YES, to the replace question.
      Key(KEY_ENTER);  // YES
      Tick();
      const std::string text = U16ToUtf8(MessageBoxText(MSG_STSAVEFAIL));
      expect(ActiveMessageBox.SID == MSG_STSAVEFAIL, "no save failure shown");
      expect(text.find("'Error writing to stream: " + cause + "'") != std::string::npos,
             "box text: " + text);
      const std::vector<char> logBytes = Bytes(Dir() / "Error.log");
      const std::string log(logBytes.begin(), logBytes.end());
      // The log line must carry the " - [SAVE] " tag and end in CR LF.
      expect(log.find(" - [SAVE] Error writing to stream: " + cause + "\r\n") != std::string::npos,
             "Error.log: " + log);
      expect(Bytes(full / "st_x.bin") == std::vector<char>{'o', 'l', 'd'}, "the old file changed");
      int files = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(full)) ++files;
      // Two entries are expected: the untouched st_x.bin and the filler. A third would be a
      // leftover temporary file.
      expect(files == 2, "a temporary file was left: " + std::to_string(files) + " files");
      expect(Stage.UnsavedChanges == 1, "the changes counted as saved");
    }
    // _exit ends the child without running exit handlers or flushing stdio buffers inherited from
    // the parent. Exit code 2 marks a failed write to the pipe.
    if (write(out[1], failures.data(), failures.size()) < 0) _exit(2);
    _exit(0);
  }
  // The parent must close its own write end, or the read loop below would never see end of file.
  close(out[1]);
  std::string failures;
  char buffer[512];
  // Reads until the child's write end closes, which happens when it exits.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    failures.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // An empty string means every check in the child held.
  EXPECT_EQ(failures, "");
  Stage.PreviewImage.reset();
}

// Escape answers NO, and a later YES to another question does not save.
TEST_F(HookTest, EscapeAtTheReplaceQuestionWritesNothing) {
  const std::vector<char> old = {'o', 'l', 'd'};
  std::ofstream(Dir() / "st_y.bin", std::ios::binary).write(old.data(), 3);
  App.PendingDialog = PENDING_SAVESTAGE;
  SetFileDialogBackend([&](const TFileDialogRequest&) { return (Dir() / "y.bin").string(); });
  Frame();
  SetFileDialogBackend(nullptr);
  ASSERT_EQ(ActiveMessageBox.SID, MSG_REPLACESTAGE);
  Ticks(10);
  Key(KEY_ESCAPE);
  Tick();
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  // With no pending save path left, a YES given later to any other question has nothing to write.
  EXPECT_TRUE(App.PendingSavePath.empty());
  EXPECT_EQ(Bytes(Dir() / "st_y.bin"), old);
}

TEST_F(HookTest, AnOpenDialogReturnsOnlyExistingFiles) {
  DebugLogCapture log;
  SetFileDialogBackend([&](const TFileDialogRequest&) { return (Dir() / "gone.bin").string(); });
  // The last argument 0 selects open mode, where a path that does not exist gives an empty result
  // and a log line.
  EXPECT_EQ(RequestFilePath(u"Load Stage", StageFileFilter, 0), "");
  EXPECT_TRUE(log.Contains("File doesn't exist: "));
  SetFileDialogBackend([&](const TFileDialogRequest&) { return Dir().string(); });
  // A folder also yields an empty result in open mode.
  EXPECT_EQ(RequestFilePath(u"Load Stage", StageFileFilter, 0), "");  // a folder
  const std::string file = Put(Dir() / "é.bin", {1, 2, 3});
  SetFileDialogBackend([&](const TFileDialogRequest&) { return file; });
  // An existing file is returned unchanged, non-ASCII name included.
  EXPECT_EQ(RequestFilePath(u"Load Stage", StageFileFilter, 0), file);
  // Save mode returns the path as the dialog gave it.
  SetFileDialogBackend([&](const TFileDialogRequest&) { return (Dir() / "new.bin").string(); });
  EXPECT_EQ(RequestFilePath(u"Save Stage", StageFileFilter, 1), (Dir() / "new.bin").string());
}

// A whole stage picked in Load under a name without "st_", with no such
// file beside it, opens as it is and the title names it; a dropped one too.
TEST_F(HookTest, AStagePickedOrDroppedUnderAnotherNameOpens) {
  // The editor writes a complete stage as st_full.bin. Copies of it under names without "st_" then
  // play the files picked or dropped in the test.
  Stage.PreviewImage = CreateImage(160, 120, 1, IMAGE_NONE);
  SetImageFrame(*Stage.PreviewImage, 0, TPicture(160, 120));
  Stage.StageName = u"Whole";
  ASSERT_EQ(SaveStage((Dir() / "st_full.bin").string()), 0);
  std::filesystem::copy_file(Dir() / "st_full.bin", Dir() / "castle.bin");
  std::filesystem::copy_file(Dir() / "st_full.bin", Dir() / "dropped.bin");
  // The name is cleared, so finding "Whole" afterwards proves the stage was read from the picked
  // file.
  Stage.StageName.clear();
  App.PendingDialog = PENDING_LOADSTAGE;
  SetFileDialogBackend([&](const TFileDialogRequest&) { return (Dir() / "castle.bin").string(); });
  Frame();
  SetFileDialogBackend(nullptr);
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(App.AppState, STATE_EDITOR);
  EXPECT_EQ(Stage.StageName, u"Whole");
  EXPECT_EQ(WindowTitle(MainWindow), "Kelvane [" + (Dir() / "castle.bin").string() + "]");

  Ticks(2);
  Drop((Dir() / "dropped.bin").string());
  EXPECT_EQ(ActiveMessageBox.SID, 0);
  EXPECT_EQ(WindowTitle(MainWindow), "Kelvane [" + (Dir() / "dropped.bin").string() + "]");

  // A dropped file that is gone: the message names what was looked for.
  std::filesystem::remove(Dir() / "dropped.bin");
  Ticks(2);
  Drop((Dir() / "dropped.bin").string());
  ASSERT_EQ(ActiveMessageBox.SID, MSG_STLOADFAIL);
  EXPECT_EQ(MessageBoxText(MSG_STLOADFAIL),
            u"Error while loading stage!\\n\\nFile not found:\\n'st_dropped.bin' or 'dropped.bin'");
  Stage.PreviewImage.reset();
}

// The initial path is split at its last separator, and a backslash counts as one. A bare name
// gives an empty folder.
TEST_F(HookTest, TheInitialPathIsSplitIntoFolderAndName) {
  TFileDialogRequest seen;
  SetFileDialogBackend([&](const TFileDialogRequest& request) {
    seen = request;
    return std::string();
  });
  RequestFileNative(u"Save Stage", StageFileFilter, 1, "/home/u/stages\\st_a.bin");
  EXPECT_EQ(seen.InitialFolder, "/home/u/stages");
  EXPECT_EQ(seen.InitialName, "st_a.bin");
  RequestFileNative(u"Save Stage", StageFileFilter, 1, "plain.bin");
  EXPECT_EQ(seen.InitialFolder, "");
  EXPECT_EQ(seen.InitialName, "plain.bin");
}

// The backend throws. The error is logged with the request prefix, the pending request is cleared
// and the window is enabled again.
TEST_F(HookTest, AFailingDialogLeavesTheEditorUsable) {
  DebugLogCapture log;
  App.PendingDialog = PENDING_LOADSTAGE;
  SetFileDialogBackend(
      [](const TFileDialogRequest&) -> std::string { throw std::runtime_error("no dialog"); });
  Frame();
  EXPECT_TRUE(log.Contains("Error while requesting File: no dialog"));
  EXPECT_EQ(App.PendingDialog, PENDING_NONE);
  EXPECT_TRUE(WindowEnabled(MainWindow));
}

// WantBox 0 means the picture is imported. A null WantReason or WantText skips that check.
struct TPictureCase {
  const char* Name;
  std::string File;
  std::vector<uint8_t> Bytes;
  uint8_t WantBox;
  const char* WantReason;
  const char16_t* WantText;
};

TEST_F(HookTest, APreviewPictureIsCheckedAndImportedFromOneRead) {
  // A valid PNG is padded with zeros to 400000 bytes. 400000 / 1024 = 390.6, shown truncated as
  // "390 kb", and rejected on file size alone.
  std::vector<uint8_t> big = PngOf(160, 120);
  big.resize(400000, 0);
  std::vector<uint8_t> exact = PngOf(160, 120);
  // 307200 bytes is exactly 300 * 1024, and it is accepted, so the size limit includes its bound.
  exact.resize(307200, 0);
  const TPictureCase cases[] = {
      {"not a picture", "notes.txt", std::vector<uint8_t>(100, 'x'), MSG_INVALIDIMAGE,
       "Invalid Filetype!", u"File invalid or damaged"},
      {"too short", "tiny.png", {1, 2, 3}, MSG_INVALIDIMAGE, "Invalid Filetype!", nullptr},
      {"400000 bytes", "big.png", big, MSG_IMAGESIZETOOBIG, "File too big!", u"390 kb"},
      {"700 x 300", "wide.png", PngOf(700, 300), MSG_IMAGETOOBIG, "Image too large!", u"700x300"},
      {"damaged", "bad.png",
       [] {
         std::vector<uint8_t> b = PngOf(160, 120);
         b.resize(60);
         return b;
       }(),
       MSG_INVALIDIMAGE, nullptr, nullptr},
      {"exactly 300 kb", "exact.PNG", exact, 0, nullptr, nullptr},
      {"640 x 480", "full.png", PngOf(640, 480), 0, nullptr, nullptr},
  };
  for (const TPictureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DebugLogCapture log;
    ActiveMessageBox = TMessageBox();
    // Any rejection must leave this very image in place. A success replaces it with one whose
    // first frame is 160 wide.
    ImageRef before = CreateImage(160, 120, 1, IMAGE_NONE);
    Stage.PreviewImage = before;
    const std::string path = Put(Dir() / c.File, c.Bytes);
    App.PendingDialog = PENDING_PREVIEWIMAGE;
    SetFileDialogBackend([&](const TFileDialogRequest&) { return path; });
    Frame();
    EXPECT_EQ(App.PendingDialog, PENDING_NONE);
    EXPECT_EQ(ActiveMessageBox.SID, c.WantBox);
    if (c.WantReason) {
      EXPECT_TRUE(log.Contains(std::string("Error while requesting File: ") + c.WantReason));
    }
    if (c.WantText) {
      EXPECT_NE(MessageBoxText(ActiveMessageBox.SID).find(c.WantText), std::u16string::npos);
    }
    if (c.WantBox == 0) {
      ASSERT_NE(Stage.PreviewImage, before);
      EXPECT_EQ(Stage.PreviewImage->Frames[0].Width, 160);
    } else {
      EXPECT_EQ(Stage.PreviewImage, before);
    }
  }
  Stage.PreviewImage.reset();
}

TEST(FileFilterTest, FiltersSplitIntoNamesAndPatternsWithTheFirstExtensionAsDefault) {
  const auto stage = ParseFileFilter(StageFileFilter);
  ASSERT_EQ(stage.size(), 1u);
  EXPECT_EQ(DefaultExtensionOf(StageFileFilter), "bin");
  using namespace std::string_view_literals;
  // The sv literal keeps the embedded NUL characters that separate names from pattern lists.
  // Patterns within a list are split at ';'.
  const auto two = ParseFileFilter(u"A\0*.a;*.b\0B\0*.c;\0"sv);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].Patterns, (std::vector<std::string>{"*.a", "*.b"}));
  EXPECT_EQ(two[1].Name, "B");
  // The default extension comes from the first pattern, and "*.*" gives none.
  EXPECT_EQ(DefaultExtensionOf(u"All\0*.*\0"sv), "");
}

TEST(FileFilterTest, PatternsMatchInAnyLetterCase) {
  // Matching ignores letter case but must cover the whole name. "photo.jpg.txt" fails, and "bin"
  // lacks the dot that "*.bin" needs. '?' stands for exactly one character.
  EXPECT_TRUE(FileNameMatches("st_stage.bin", "*.bin"));
  EXPECT_TRUE(FileNameMatches("ST_STAGE.BIN", "*.bin"));
  EXPECT_TRUE(FileNameMatches("Photo.JpEg", "*.jpeg"));
  EXPECT_FALSE(FileNameMatches("photo.jpg.txt", "*.jpg"));
  EXPECT_FALSE(FileNameMatches("bin", "*.bin"));
  EXPECT_TRUE(FileNameMatches("a.b.bin", "*.bin"));
  EXPECT_TRUE(FileNameMatches("x1.png", "x?.png"));
}

TEST(FileFilterTest, TheDefaultExtensionIsAddedOnlyToANameWithoutOne) {
  EXPECT_EQ(WithDefaultExtension("/d/stage", "bin"), "/d/stage.bin");
  // A trailing dot counts as no extension, and the result gets one dot, not two.
  EXPECT_EQ(WithDefaultExtension("/d/stage.", "bin"), "/d/stage.bin");
  EXPECT_EQ(WithDefaultExtension("/d/stage.bin", "bin"), "/d/stage.bin");
  EXPECT_EQ(WithDefaultExtension("/d/stage.txt", "bin"), "/d/stage.txt");
  // A dot in a folder name does not count. Only the last path element is examined.
  EXPECT_EQ(WithDefaultExtension("/d.x/stage", "jpg"), "/d.x/stage.jpg");
  // A name that only starts with a dot counts as having no extension.
  EXPECT_EQ(WithDefaultExtension("/d/.hidden", "bin"), "/d/.hidden.bin");
  EXPECT_EQ(WithDefaultExtension("/d/Bühne", "bin"), "/d/Bühne.bin");
}

}  // namespace
