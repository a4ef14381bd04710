// Writes the seed corpora of the fuzz targets, each file made by the
// project's own writers: saved stages, hand-built and compressed stage
// images, settings files, encoded pictures, answers and entry names.
// Usage: fuzz_make_seeds <folder>; one sub-folder per target.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameMusicIds.h"
#include "OggFixtures.h"
#include "ScratchDir.h"
#include "StageFiles.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "stage/Entities.h"
#include "stage/StageCipher.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"
#include "updater/UpdaterConfig.h"
#include "updater/UpdaterGlobals.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void Put(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  WriteFileBytes(dir / name, bytes);
}

Bytes Text(const std::string& s, uint8_t first) {
  Bytes b{first};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

TPicture Gradient(int w, int h) {
  TPicture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.Pixel(x, y);
      px[0] = static_cast<uint8_t>(x * 3);
      px[1] = static_cast<uint8_t>(y * 5);
      px[2] = 77;
      px[3] = 255;
    }
  return p;
}

// A stage saved by the editor: the file on disk and its decrypted image.
void SavedStage(const fs::path& scratch, int blocks, Bytes& file, Bytes& image) {
  ResetEntities();
  Stage.StageTheme = 1;
  Stage.StageSize = STAGESIZE_MEDIUM;
  Stage.StageName = u"Seed~stage";
  Stage.StageComment = u"made by SaveStage";
  Stage.MusicIndex = 12;
  Stage.PreviewImage = ImageFromPicture(Gradient(160, 120), IMAGE_NONE);
  for (int i = 0; i < blocks; ++i) {
    auto b = TBlock::Create(static_cast<uint8_t>(i % 14), static_cast<uint8_t>(i / 14 % 11),
                            static_cast<uint8_t>(1 + i % 9), 0, {}, static_cast<uint8_t>(i & 1),
                            1.0f, static_cast<uint8_t>(i % 3));
    b->Valid = 1;
  }
  for (uint8_t k = 1; k <= 4; ++k) TBlock::Create(k, k, k, 10, {}, 0, 1.0f, 0);
  const std::string path = (scratch / "st_seed.bin").string();
  SaveStage(path);
  file = ReadFileBytes(path);
  StageBuffer plain = DecryptStageFile(path);
  image.assign(plain.get(), plain.get() + plain.Length);
  ResetEntities();
}

// A package made by the zip tool from `files` (a name ending in "/" is a
// folder) in a fresh folder below `scratch`; empty when the tool failed.
Bytes ZipPackage(const fs::path& scratch,
                 const std::vector<std::pair<std::string, std::string>>& files,
                 const std::vector<std::string>& options = {}) {
  const fs::path src = scratch / "zip_src", zip = scratch / "seed.zip";
  fs::remove_all(src);
  fs::remove(zip);
  fs::create_directories(src);
  std::vector<std::string> argv = {"zip", "-q", "-X"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(zip.string());
  for (const auto& [name, data] : files) {
    if (name.back() == '/') {
      fs::create_directories(src / name);
    } else {
      fs::create_directories((src / name).parent_path());
      WriteFileBytes(src / name, Bytes(data.begin(), data.end()));
    }
    argv.push_back(name);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(src.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return ReadFileBytes(zip);
}

// Answers of the update server beyond the plain ones: a first byte of flags
// (bit 0 a package, bit 1 a sink, bit 2 pauses with bits 4-5 their length,
// bit 3 a reset at the end; http_header reads only bit 0), the largest part,
// then the answer. The small ones join the targets' seeds; the large ones
// (64 KiB lines and bodies, at their limits and one byte past) make corpora
// of their own, run apart so that the small ones keep their speed.
void HttpSeeds(const fs::path& out) {
  const auto answer = [](uint8_t flags, uint8_t part, const std::string& s) {
    Bytes b{flags, part};
    b.insert(b.end(), s.begin(), s.end());
    return b;
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  Put(out / "http_header", "status_without_reason.bin",
      answer(1, 5,
             "HTTP/1.1 200\r\nContent-Length:\t007 \r\nTransfer-Encoding: Identity\r\n"
             "\r\nPK\x03\x04more"));
  Put(out / "http_header", "length_not_a_number.txt",
      answer(0, 9, ok + "Content-Length: 12a\r\ncontent-length: 12a\r\n\r\n804"));
  Put(out / "http_transfer", "version_reset.txt", answer(8, 0, ok + "\r\n805\r\n"));
  Put(out / "http_transfer", "package_reset_at_length.bin",
      answer(1 | 8, 3, ok + "Content-Length: 4\r\n\r\nPK12"));
  Put(out / "http_transfer", "package_paused.bin",
      answer(1 | 4 | 0x30, 7, ok + "Content-Length: 10\r\nServer: x\r\n\r\nPK\x03\x04 body"));
  Put(out / "http_transfer", "version_paused_reset.txt",
      answer(4 | 8 | 0x10, 2, ok + "Content-Length: 5\r\n\r\n804\r\n"));

  const size_t cap = 64 * 1024;
  const std::string tail = "\r\nContent-Length: 2\r\n\r\n";
  // A block of `bytes` bytes whose one long header line fills it.
  const auto longLine = [&](size_t bytes) {
    return ok + "X-Long: " + std::string(bytes - ok.size() - 8 - tail.size(), 'a') + tail + "PK";
  };
  std::string interims;
  while (interims.size() + 64 < cap) interims += "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n";
  Put(out / "http_header_large", "long_line_at_cap.bin", answer(1, 1, longLine(cap)));
  Put(out / "http_header_large", "long_line_past_cap.bin", answer(1, 255, longLine(cap + 1)));
  Put(out / "http_header_large", "interim_answers_to_cap.txt",
      answer(0, 200, interims + ok + "\r\n804"));
  const std::string text(cap, '8');
  Put(out / "http_transfer_large", "version_at_limit.txt", answer(0, 0, ok + "\r\n" + text));
  Put(out / "http_transfer_large", "version_past_limit_paused.txt",
      answer(4 | 0x10, 0, ok + "\r\n" + text + "9"));
  Put(out / "http_transfer_large", "long_line_at_cap_reset.bin",
      answer(1 | 2 | 8, 255, longLine(cap)));
  Put(out / "http_transfer_large", "package_past_window.bin",
      answer(1 | 8, 0, ok + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'z')));
}

// The game's music table, which the stage loader reads from the embedded files.
void RegisterMusicTable() {
  static Bytes musicTable;
  for (uint16_t v : GameMusicIds()) {
    musicTable.push_back(static_cast<uint8_t>(v));
    musicTable.push_back(static_cast<uint8_t>(v >> 8));
  }
  RegisterEmbeddedFile("Data\\MusicID.dat", musicTable.data(),
                       static_cast<uint32_t>(musicTable.size()));
}

// Stage files and images: saved by the editor, built by hand, compressed.
void StageSeeds(const fs::path& out, const fs::path& scratch) {
  Bytes emptyFile, emptyImage, fullFile, fullImage;
  SavedStage(scratch, 0, emptyFile, emptyImage);
  SavedStage(scratch, 60, fullFile, fullImage);
  Put(out / "stage_file", "saved_empty.bin", emptyFile);
  Put(out / "stage_file", "saved_60_blocks.bin", fullFile);
  Put(out / "stage_file", "partial_block.bin", Bytes(fullFile.begin(), fullFile.end() - 9));

  TImageSpec spec;
  spec.Theme = 2;
  spec.Size = 2;
  spec.Jpeg = SmallJpeg(16, 16);
  spec.Records = {{0x28, 0x45, 0x1D, 0xC5}, {0x00, 0x65, 0x12, 0x65}};
  for (int i = 0; i < 30; ++i) spec.Records.push_back({0, 0, 0, 0});
  spec.CountByte = 2;
  const Bytes hand = BuildStageImage(spec);
  Put(out / "stage_load", "saved_empty.img", emptyImage);
  Put(out / "stage_load", "saved_60_blocks.img", fullImage);
  Put(out / "stage_load", "hand_built.img", hand);
  Put(out / "stage_load", "compressed.img", CompressStageImage(hand));
  Put(out / "decompress", "compressed_zero_padding.img", CompressStageImage(hand));
  Put(out / "decompress", "compressed_ff_padding.img", CompressStageImage(hand, 0xFF));
  Put(out / "decompress", "compressed_saved.img", CompressStageImage(emptyImage));
}

// Settings files as both programs write them.
void ConfigSeeds(const fs::path& out, const fs::path& scratch) {
  const fs::path here = fs::current_path();
  fs::current_path(scratch);
  Settings.MasterVolume = 200;
  Settings.MusicTrack = 1;
  SaveConfig();
  Put(out / "config", "editor.dat", ReadFileBytes(CONFIG_FILE_NAME));
  ConfigByteCount = 0;
  UpdaterConfig::LoadConfig();
  DownloadedVersion = 804;
  UpdaterConfig::SaveConfig(0);
  Put(out / "config", "updater.dat", ReadFileBytes(CONFIG_FILE_NAME));
  UpdaterConfig::SaveConfig(1);
  Put(out / "config", "updater_full.dat", ReadFileBytes(CONFIG_FILE_NAME));
  fs::current_path(here);
}

// Pictures: the first byte picks png (0), jpg (1) or jpeg (2).
void PreviewSeeds(const fs::path& out) {
  Bytes png, jpeg, small;
  EncodePng(Gradient(160, 120), png);
  EncodeJpeg(Gradient(160, 120), 90, jpeg);
  EncodeJpeg(Gradient(16, 16), 90, small);
  png.insert(png.begin(), 0);
  jpeg.insert(jpeg.begin(), 1);
  small.insert(small.begin(), 2);
  Put(out / "preview", "preview.png", png);
  Put(out / "preview", "preview.jpg", jpeg);
  Put(out / "preview", "small.jpeg", small);
  // Small files of huge frames or endless scans, as "Open Image" may meet them.
  const auto picture = [](uint8_t kind, Bytes bytes) {
    bytes.insert(bytes.begin(), kind);
    return bytes;
  };
  Put(out / "preview", "hidden_frame.jpg", picture(1, ProgressiveJpegBytes(23000, 23000, 0, true)));
  Put(out / "preview", "progressive.jpg", picture(1, ProgressiveJpegBytes(640, 480, 2, false)));
  Put(out / "preview", "many_scans.jpg", picture(2, ProgressiveJpegBytes(160, 120, 600, false)));
  Put(out / "preview", "wide.png", picture(0, ZeroPngBytes(131088, 1)));
  // CMYK as Adobe's programs write it, and arithmetic coding.
  TLibjpegSpec cmyk;
  cmyk.Width = 32;
  cmyk.Height = 24;
  cmyk.Components = 4;
  Put(out / "preview", "cmyk.jpg", picture(1, LibjpegEncode(NoiseSamples(32, 24, 4), cmyk)));
  cmyk.Ycck = true;
  Put(out / "preview", "ycck.jpg", picture(1, LibjpegEncode(NoiseSamples(32, 24, 4), cmyk)));
  Put(out / "preview", "arithmetic.jpg",
      picture(1, ConstantCoefficientJpeg(64, 48, 16385, true, 2)));
}

// Music tracks: the first byte drives the run, the rest is the file. A
// mono and a stereo track, a chain of the two, and a track whose first
// audio page is damaged (its segment count).
void OggSeeds(const fs::path& out) {
  const Bytes mono = MakeOggVorbis(1, 8000, 4000);
  const Bytes stereo = MakeOggVorbis(2, 22050, 11025);
  Bytes chain = mono;
  chain.insert(chain.end(), stereo.begin(), stereo.end());
  Bytes damaged = stereo;
  size_t page = 0;
  for (int seen = 0; page + 27 <= damaged.size(); ++page)
    if (std::memcmp(&damaged[page], "OggS", 4) == 0 && seen++ == 2) break;
  if (page + 27 <= damaged.size()) damaged[page + 26] = 0xFF;
  const auto track = [](uint8_t plan, const Bytes& file) {
    Bytes b{plan};
    b.insert(b.end(), file.begin(), file.end());
    return b;
  };
  Put(out / "ogg", "mono.ogg", track(0x00, mono));
  Put(out / "ogg", "stereo.ogg", track(0xFF, stereo));
  Put(out / "ogg", "chain.ogg", track(0x55, chain));
  Put(out / "ogg", "damaged.ogg", track(0xAA, damaged));
}

// The plain answers of the update server: bit 0 of the first byte, a
// package; the second byte, the largest part the answer arrives in.
void PlainHttpSeeds(const fs::path& out) {
  const auto answer = [](const std::string& s, uint8_t typ, uint8_t part) {
    Bytes b = Text(s, typ);
    b.insert(b.begin() + 1, part);
    return b;
  };
  Put(out / "http_header", "version.txt",
      answer("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n"
             "Connection: close\r\n\r\n804",
             0, 255));
  Put(out / "http_header", "package.bin",
      answer("HTTP/1.1 200 OK\r\nContent-Length: 52340\r\nContent-Type: application/zip\r\n\r\nPK",
             1, 7));
  Put(out / "http_header", "chunked.bin",
      answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", 1, 1));
  Put(out / "http_header", "not_found.txt", answer("HTTP/1.0 404 Not Found\nServer: x\n\n", 0, 16));
  Put(out / "http_header", "interim.bin",
      answer("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n"
             "Content-Length: 2\r\n\r\nPK",
             1, 13));

  // Whole answers played through the transfer: bit 0 of the first byte, a
  // package; bit 1, the body goes to a sink; the second byte, the largest
  // part the server sends at a time.
  Put(out / "http_transfer", "version.txt",
      answer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n804\r\n", 0, 0));
  Put(out / "http_transfer", "version_without_length.txt",
      answer("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n\r\n805\r\n", 0, 9));
  Put(out / "http_transfer", "package_in_parts.bin",
      answer("HTTP/1.1 200 OK\r\nContent-Length: 24\r\nContent-Type: application/zip\r\n\r\n"
             "PK\x03\x04 the package's bytes",
             1, 5));
  Put(out / "http_transfer", "package_to_sink.bin",
      answer("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nPK\x05\x06 and more past the length", 3,
             3));
  Put(out / "http_transfer", "package_cut_short.bin",
      answer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nPK", 1, 0));
  Put(out / "http_transfer", "interim_answers.bin",
      answer("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
             "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nPK12",
             1, 11));
  Put(out / "http_transfer", "two_lengths.bin",
      answer("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 40\r\n\r\nPK12", 1, 0));
  Put(out / "http_transfer", "same_length_twice.bin",
      answer("HTTP/1.1 200 OK\r\nContent-Length: 4\r\ncontent-length: 4\r\n\r\nPK12", 3, 0));
  Put(out / "http_transfer", "not_found.txt",
      answer("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found", 0, 0));
  Put(out / "http_transfer", "chunked.txt",
      answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n804\r\n0\r\n\r\n", 0, 1));
}

// Entry names: the package's name (its length first), then the entry.
void EntryNameSeeds(const fs::path& out) {
  const std::string package = "update.php";
  for (const std::string& name :
       {std::string("Kelvane"), std::string("GFX/"), std::string("GFX/Menu/Border01.png"),
        std::string("BGM/BGMData01.dat"), std::string("UPDATER.EXE"), std::string("../x"),
        std::string("Config.dat")}) {
    Bytes b{static_cast<uint8_t>(package.size())};
    b.insert(b.end(), package.begin(), package.end());
    b.insert(b.end(), name.begin(), name.end());
    std::string file = name;
    for (char& c : file)
      if (c == '/' || c == '.') c = '_';
    Put(out / "entry_name", file, b);
  }
}

// Packages: two bytes naming the file-system call that fails (for
// extract_faults; 0 none), then the package. False when the zip tool failed.
bool PackageSeeds(const fs::path& out, const fs::path& scratch) {
  const std::string music(3000, 'm');
  const std::vector<std::pair<std::string, std::string>> update = {
      {"Kelvane", "new editor"},   {"BGM/", ""},    {"BGM/BGMData01.dat", music},
      {"BGM/BGMData02.dat", "m2"}, {"Stages/", ""}, {"Stages/s.dat", "stage"}};
  const std::vector<std::pair<std::string, Bytes>> packages = {
      {"update", ZipPackage(scratch, update)},
      {"zip64", ZipPackage(scratch, update, {"-fz"})},
      {"stored", ZipPackage(scratch, update, {"-0"})},
      {"updater_and_config",
       ZipPackage(scratch, {{"updater", "x"}, {"UPDATER.EXE", "y"}, {"readme.txt", "r"}})},
      {"through_link", ZipPackage(scratch, {{"outside/", ""}, {"outside/file", "x"}})},
      {"empty", Bytes{'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& [name, zip] : packages) {
    if (zip.empty()) {
      std::fprintf(stderr, "the zip tool failed for %s\n", name.c_str());
      return false;
    }
    for (uint16_t failAt : {0, 1, 4, 9, 15, 22, 30}) {
      Bytes b{static_cast<uint8_t>(failAt), static_cast<uint8_t>(failAt >> 8)};
      b.insert(b.end(), zip.begin(), zip.end());
      if (failAt == 0) Put(out / "extract", name + ".bin", b);
      Put(out / "extract_faults", name + "_fail" + std::to_string(failAt) + ".bin", b);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  const fs::path scratch =
      fs::temp_directory_path() / ("kelvane-seeds-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  RegisterMusicTable();
  StageSeeds(out, scratch);
  ConfigSeeds(out, scratch);
  PreviewSeeds(out);
  OggSeeds(out);
  PlainHttpSeeds(out);
  HttpSeeds(out);
  EntryNameSeeds(out);
  if (!PackageSeeds(out, scratch)) return 1;
  fs::remove_all(scratch);
  return 0;
}
