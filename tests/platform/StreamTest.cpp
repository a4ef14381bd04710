/*
 * Checks the stream and file layer: fixed memory blocks and growing buffers, line reading,
 * backslash paths reaching the real file system inside a per-process temporary folder, atomic
 * replacement, date and time text, and lookup of embedded files by their prefixed names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/EmbeddedFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Stream.h"

namespace fs = std::filesystem;

TEST(MemoryStream, WritesPastTheEndAreCutOff) {
  uint8_t block[4] = {};
  TMemoryStream s(block, sizeof block, true);
  const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
  // A bulk Write stops at the block's end and returns the count it wrote, 4 of 6. A single
  // WriteByte at the end throws StreamError instead.
  EXPECT_EQ(s.Write(data, 6), 4u);
  EXPECT_EQ(s.Pos(), 4);
  EXPECT_THROW(s.WriteByte(9), StreamError);
  EXPECT_EQ(block[3], 4);
  ASSERT_TRUE(s.Seek(0));
  // Reads are big-endian. A read past the end gives 0 and sets Eof.
  EXPECT_EQ(s.ReadBE32(), 0x01020304);
  EXPECT_EQ(s.ReadByte(), 0);  // past the end
  EXPECT_TRUE(s.Eof());
}

TEST(MemoryStream, ReadOnlyStreamRefusesWrites) {
  const uint8_t block[2] = {0xAB, 0xCD};
  // Without the third argument the block is read-only: Write returns 0 and leaves the position at
  // 0.
  TMemoryStream s(block, sizeof block);
  EXPECT_EQ(s.Write(block, 1), 0u);
  EXPECT_EQ(s.ReadByte(), 0xAB);
  EXPECT_EQ(s.ReadByte(), 0xCD);
}

TEST(Stream, ReadLineDropsTheCarriageReturnBeforeLineFeed) {
  // Bytes are read as Latin-1, so 0xE9 becomes U+00E9. A last line with no line feed is still
  // returned, and a read after the end gives an empty string.
  const std::string text = "one\r\ntwo\n\xE9t\xE9\r\r\nlast";
  TMemoryStream s(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(s.ReadLine(), u"one");
  EXPECT_EQ(s.ReadLine(), u"two");
  EXPECT_EQ(s.ReadLine(), u"\u00E9t\u00E9\r");  // only the CR right before the LF goes
  EXPECT_EQ(s.ReadLine(), u"last");
  EXPECT_TRUE(s.Eof());
  EXPECT_EQ(s.ReadLine(), u"");
}

TEST(BufferStream, GrowsAsItIsWritten) {
  TBufferStream s;
  const uint8_t first[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  s.WriteBytes(first, sizeof first);
  s.WriteByte(0x01);
  s.WriteByte(0x02);
  EXPECT_EQ(s.Size(), 6);
  ASSERT_TRUE(s.Seek(2));
  // After six writes, position 2 reads BE EF 01 02 as one big-endian value.
  EXPECT_EQ(s.ReadBE32(), static_cast<int32_t>(0xBEEF0102));
  EXPECT_EQ(s.Data()[0], 0xDE);
}

class FileLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running in parallel out of each other's folders.
    // TearDown removes the folder with everything in it.
    dir_ = fs::temp_directory_path() / ("kelvane-fs-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Turns every '/' into '\\', so the file layer must map program-style paths back itself.
  std::string ProgramPath(const std::string& name) const {
    std::string p = (dir_ / name).string();
    for (auto& c : p)
      if (c == '/') c = '\\';
    return p;
  }
  fs::path dir_;
};

TEST_F(FileLayer, BackslashPathsReachTheFileSystem) {
  const std::string path = ProgramPath("a.bin");
  {
    auto out = OpenFileStream(path, FileMode::Write);
    ASSERT_TRUE(out);
    out->WriteBytes("AB", 2);
  }
  EXPECT_EQ(FileSize(path), 2);
  // FileType gives 1 for a file and 2 for a folder. FileSize gives -1 for a missing path.
  EXPECT_EQ(FileType(path), 1);
  EXPECT_EQ(FileType(ProgramPath("")), 2);
  EXPECT_EQ(FileSize(ProgramPath("missing")), -1);
  auto in = OpenFileStream(path, FileMode::Read);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->Size(), 2);
  EXPECT_EQ(in->ReadByte(), 'A');
  EXPECT_EQ(in->ReadByte(), 'B');
  EXPECT_FALSE(OpenFileStream(ProgramPath(""), FileMode::Read));  // a directory
  // IncBin:: names are served only by OpenEmbeddedStream, not by the file opener.
  EXPECT_FALSE(OpenFileStream("IncBin::GFX\\Cursor.png", FileMode::Read));
}

TEST_F(FileLayer, AtomicWriteReplacesOrLeavesTheOldFile) {
  const std::string path = ProgramPath("c.dat");
  ASSERT_TRUE(WriteFileAtomic(path, "old", 3));
  ASSERT_TRUE(WriteFileAtomic(path, "newer", 5));
  EXPECT_EQ(FileSize(path), 5);
  std::string error;
  // A missing folder makes the write fail with a message. Afterwards the folder must hold c.dat
  // alone, with no temporary file.
  EXPECT_FALSE(WriteFileAtomic(ProgramPath("nofolder\\x.dat"), "x", 1, &error));
  EXPECT_FALSE(error.empty());
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(FileLayer_, DateUsesEnglishMonthNames) {
  const std::string d = CurrentDateText();
  ASSERT_EQ(d.size(), 11u);
  // Offsets 3 to 5 of the 11-character date hold a three-letter English month.
  const std::string month = d.substr(3, 3);
  EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(month), std::string::npos);
  EXPECT_EQ(CurrentTimeText().size(), 8u);
}

TEST(EmbeddedFiles, PrefixMatchesInAnyCaseAndTheNameOnlyExactly) {
  static const uint8_t bytes[3] = {'a', 'b', 'c'};
  static const uint8_t other[1] = {'z'};
  // The shared table is emptied first, so the first registration returns 1. Registering the same
  // name again returns 0 and keeps the first bytes.
  ClearEmbeddedFiles();
  EXPECT_EQ(RegisterEmbeddedFile("Test\\Embedded.txt", bytes, 3), 1);
  EXPECT_EQ(RegisterEmbeddedFile("Test\\Embedded.txt", other, 1), 0);
  for (const char* ok :
       {"IncBin::Test\\Embedded.txt", "Incbin::Test\\Embedded.txt", "INCBIN::Test\\Embedded.txt"}) {
    auto s = OpenEmbeddedStream(ok);
    ASSERT_TRUE(s) << ok;
    EXPECT_EQ(s->Size(), 3);
    EXPECT_EQ(s->ReadByte(), 'a');  // the first registration stays
  }
  // The prefix matches in any case, the rest byte for byte. Changed case, a forward slash, no
  // prefix or another prefix all fail.
  for (const char* bad : {"IncBin::test\\embedded.txt", "IncBin::Test/Embedded.txt",
                          "Test\\Embedded.txt", "File::Test\\Embedded.txt"}) {
    EXPECT_FALSE(OpenEmbeddedStream(bad)) << bad;
  }
  EXPECT_FALSE(OpenEmbeddedStream("IncBin::Test\\Embedded.txt", FileMode::Write));
  EXPECT_FALSE(OpenEmbeddedStream("IncBin::Test\\Embedded.txt", FileMode::ReadWrite));
}
