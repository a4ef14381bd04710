// Writes the seed corpora of the fuzz targets, each file made by the
// project's own writers: saved stages, hand-built and compressed stage
// images, settings files, encoded pictures, answers and entry names.
// Usage: fuzz_make_seeds <folder>; one sub-folder per target.
#include <minizip/zip.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "ExtractSetup.h"
#include "GameMusicIds.h"
#include "OggFixtures.h"
#include "ScratchDir.h"
#include "StageFiles.h"
#include "editor/config/ConfigFile.h"
#include "editor/config/Settings.h"
#include "platform/core/EmbeddedFiles.h"
#include "platform/core/Image.h"
#include "platform/core/Picture.h"
#include "stage/BlockCatalogue.h"
#include "stage/Entities.h"
#include "stage/StageCipher.h"
#include "stage/StageFormat.h"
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

// Compressed stage images of hand-written tokens for the decompressor: every
// token form, copies that overlap, reach into the header, grow the output or
// run past the payload's end, and the refusals. A token is a literal (one
// byte) or a back-reference (its bytes); they go in groups of eight behind
// their flag byte.
struct TLzToken {
  bool Ref;
  Bytes Code;
};

TLzToken Lit(uint8_t b) {
  return {false, {b}};
}

// count 3 to 16, 17 to 272 or 273 to 65808; displacement 1 to 4096.
TLzToken Ref(uint32_t count, uint32_t displacement) {
  const uint32_t d = displacement - 1;
  if (count <= 16)
    return {true, {static_cast<uint8_t>((count - 1) << 4 | d >> 8), static_cast<uint8_t>(d)}};
  if (count <= 272) {
    const uint32_t c = count - 17;
    return {true,
            {static_cast<uint8_t>(c >> 4), static_cast<uint8_t>((c & 15) << 4 | d >> 8),
             static_cast<uint8_t>(d)}};
  }
  const uint32_t c = count - 273;
  return {true,
          {static_cast<uint8_t>(0x10 | c >> 12), static_cast<uint8_t>(c >> 4),
           static_cast<uint8_t>((c & 15) << 4 | d >> 8), static_cast<uint8_t>(d)}};
}

// The header announces `total` payload bytes; `cut` bytes are dropped from
// the end of the token stream.
Bytes LzImage(uint32_t total, const std::vector<TLzToken>& tokens, size_t cut = 0) {
  Bytes image(32, 0);
  image[1] = 0xED;
  for (uint8_t skipped : {0x11, 0x22, 0x33, 0x44}) image.push_back(skipped);
  for (size_t g = 0; g < tokens.size(); g += 8) {
    uint8_t flags = 0;
    for (size_t k = 0; k < 8 && g + k < tokens.size(); ++k)
      if (tokens[g + k].Ref) flags |= static_cast<uint8_t>(0x80 >> k);
    image.push_back(flags);
    for (size_t k = 0; k < 8 && g + k < tokens.size(); ++k)
      image.insert(image.end(), tokens[g + k].Code.begin(), tokens[g + k].Code.end());
  }
  image.resize(image.size() - cut);
  const uint32_t stored = static_cast<uint32_t>(image.size() - 32);
  for (int k = 0; k < 4; ++k) {
    image[24 + k] = static_cast<uint8_t>(total >> (24 - 8 * k));
    image[28 + k] = static_cast<uint8_t>(stored >> (24 - 8 * k));
  }
  return image;
}

void DecompressSeeds(const fs::path& dir) {
  // From the start of the header, overlapping runs, each form at its bounds.
  Put(dir, "token_forms.img",
      LzImage(5645, {Ref(16, 32), Lit('A'), Lit('B'), Lit('C'), Ref(3, 1), Ref(16, 2), Ref(17, 5),
                     Lit(0xFF), Ref(1000, 1), Ref(4000, 37), Ref(272, 4096), Ref(273, 7),
                     Ref(40, 300), Lit(0), Ref(3, 4096)}));
  // Past 95984 bytes the capacity grows, twice.
  Put(dir, "growth.img", LzImage(140000, {Lit('x'), Lit('y'), Ref(65808, 2), Ref(65808, 1000)}));
  // The last byte at 95984, where the capacity stays, and one more, which
  // grows it; both literals, so the check comes right at them.
  Put(dir, "growth_edge_below.img",
      LzImage(95953, {Lit('x'), Ref(65808, 1), Ref(30143, 1), Lit('z')}));
  Put(dir, "growth_edge_at.img",
      LzImage(95954, {Lit('x'), Ref(65808, 1), Ref(30143, 1), Lit('z'), Lit('w')}));
  // A copy running past the payload's end, and tokens behind it.
  Put(dir, "past_total.img", LzImage(20, {Lit('a'), Ref(40, 1), Lit('b'), Ref(3, 1)}));
  // A stream that ends inside a group, before the payload is complete.
  Put(dir, "short_group.img", LzImage(400, {Lit('a'), Lit('b'), Ref(5, 2)}));
  // Refused: a copy from before the image, and a back-reference cut short.
  Put(dir, "before_start.img", LzImage(100, {Ref(3, 33)}));
  Put(dir, "cut_reference.img", LzImage(100, {Lit('a'), Lit('b'), Ref(300, 2)}, 2));
}

// Stage images for the loader: every block the catalogue knows in each
// theme and some it does not, at the last positions and past them; texts that
// fill their fields with every kind of pair; spawn points off the stage; and
// images that fail at each step of a load. The checksum is the target's to
// write, except behind a first byte 0xC5.
std::array<uint8_t, 4> Record(uint8_t position, uint8_t set, uint8_t id, uint8_t sizeClass,
                              uint8_t flipped, uint8_t theme) {
  TBlockRecord r;
  r.Position = position;
  r.Set = set;
  r.ID = id;
  r.Flipped = flipped;
  r.Width = r.Height = r.SmallestWidth = r.SmallestHeight = 1;
  const TCatalogueTable* table = CatalogueTable(set, theme);
  const uint8_t row = CatalogueRow(set, id, theme);
  if (table && row < table->Rows) {
    r.Width = UnpackWidth(table->Row[row].Sizes[sizeClass]);
    r.Height = UnpackHeight(table->Row[row].Sizes[sizeClass]);
    r.SmallestWidth = UnpackWidth(table->Row[row].Smallest);
    r.SmallestHeight = UnpackHeight(table->Row[row].Smallest);
    r.Extension = table->Row[row].Extension;
  }
  std::array<uint8_t, 4> out;
  WriteBlockRecord(out.data(), r);
  return out;
}

void StageLoadSeeds(const fs::path& dir) {
  for (uint8_t theme = 0; theme < 3; ++theme) {
    TImageSpec stage;
    stage.Theme = theme;
    stage.Size = static_cast<uint8_t>(2 - theme);
    stage.MusicId = GameMusicIds()[100 + theme];
    stage.Spawns = {-90.0f, 60.0f, -10.0f, 0.0f, 0.0f, -10.0f, 30.0f, 20.0f};
    uint8_t position = 0;
    const auto add = [&](uint8_t set, uint8_t id) {
      stage.Records.push_back(Record(position, set, id, position % 3, position & 1, theme));
      position = static_cast<uint8_t>(position + 7);
    };
    for (uint8_t id = 1; id <= 9; ++id) add(BLOCKSET_BASIC, id);
    for (uint8_t id = 1; id <= 13; ++id) add(BLOCKSET_FIX, id);
    for (uint8_t id = 17; id <= 25; ++id) add(BLOCKSET_GIMMICK, id);
    add(1, 3);  // a set no block belongs to
    for (int p : {252, 253, 254, 255})
      stage.Records.push_back(Record(static_cast<uint8_t>(p), BLOCKSET_BASIC, 2, 1, 0, theme));
    const Bytes image = BuildStageImage(stage);
    Put(dir, "every_block_theme" + std::to_string(theme) + ".img", image);
    if (theme == 1) Put(dir, "every_block_compressed.img", CompressStageImage(image, 0xFF));
  }

  TImageSpec texts;
  texts.Name = u"~Full\uFF01\uFF5E\u3000\u3001\u3002\u30FB\u2190\u2193\u2032!xyz";  // 17
  texts.Comment = u"\u3005\u2194\u2033\u0100\u4E00\uFFFF~~comment here!";           // 21
  texts.Spawns = {1e30f, -1e30f, -2555.0f, 2565.0f, -0.5f, 9.99f, 0.0f, 0.0f};
  std::memcpy(texts.Spawns.data() + 6, "\x7F\xC0\x00\x00\xFF\x80\x00\x00", 8);  // NaN, -inf
  texts.MusicId = 1;  // no song of the game
  texts.CheckText = "eD01";
  Put(dir, "texts_and_spawns.img", BuildStageImage(texts));

  TImageSpec many;
  many.CountByte = 255;
  for (int i = 0; i < 255; ++i)
    many.Records.push_back(Record(static_cast<uint8_t>(i), BLOCKSET_BASIC, 1, 0, 0, 0));
  Put(dir, "count_255.img", BuildStageImage(many));

  // Failures, each at its own step.
  TImageSpec failing;
  failing.Records = {Record(10, BLOCKSET_BASIC, 1, 0, 0, 0)};
  failing.Theme = 3;
  Put(dir, "theme_3.img", BuildStageImage(failing));
  failing.Theme = 0;
  failing.Size = 3;
  Put(dir, "size_3.img", BuildStageImage(failing));
  failing.Size = 0;
  failing.CountByte = 250;
  failing.Jpeg = SmallJpeg(16, 16);
  Put(dir, "records_outside.img", BuildStageImage(failing));
  failing.CountByte = -1;
  failing.CheckText = "ED02";
  Put(dir, "check_text.img", BuildStageImage(failing));
  failing.CheckText = "ED01";
  failing.Jpeg = Bytes(300, 0x55);
  Put(dir, "not_a_jpeg.img", BuildStageImage(failing));
  failing.Jpeg.clear();
  Bytes outside = BuildStageImage(failing);
  outside[96] = 0x7F;  // a JPEG size past the image
  Put(dir, "jpeg_outside.img", outside);
  Bytes damaged = BuildStageImage(failing);
  damaged[0] = 0xC5;  // the checksum stays as it is: wrong
  damaged[19] ^= 1;
  Put(dir, "checksum_wrong.img", damaged);
}

// The Ogg file with every page moved to another logical stream number (its
// page checksums made again), so that it can follow another file in a chain.
Bytes WithSerial(Bytes ogg, uint32_t serial) {
  for (size_t page = 0; page + 27 <= ogg.size() && std::memcmp(&ogg[page], "OggS", 4) == 0;) {
    const size_t segments = ogg[page + 26];
    size_t length = 27 + segments;
    for (size_t k = 0; k < segments; ++k) length += ogg[page + 27 + k];
    for (int k = 0; k < 4; ++k) {
      ogg[page + 14 + k] = static_cast<uint8_t>(serial >> (8 * k));
      ogg[page + 22 + k] = 0;
    }
    uint32_t crc = 0;
    for (size_t k = 0; k < length; ++k) {
      crc ^= static_cast<uint32_t>(ogg[page + k]) << 24;
      for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k) ogg[page + 22 + k] = static_cast<uint8_t>(crc >> (8 * k));
    page += length;
  }
  return ogg;
}

// Music tracks of 4 and 6 channels, whose channels the player hands over in
// the audio layer's order, each channel its own tone; chains that change the
// channel count; and counts the player refuses.
void OggSeeds(const fs::path& dir) {
  const auto track = [](uint8_t plan, const std::vector<Bytes>& parts) {
    Bytes b{plan};
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
  };
  const Bytes quad = MakeOggVorbis(4, 11025, 30000);
  const Bytes surround = MakeOggVorbis(6, 8000, 20000);
  const Bytes stereo = MakeOggVorbis(2, 11025, 50000);
  Put(dir, "quad.ogg", track(0x02, {quad}));
  Put(dir, "surround.ogg", track(0x01, {surround}));
  Put(dir, "surround_seeks.ogg", track(0xE4, {surround}));
  Put(dir, "stereo_then_surround.ogg", track(0x03, {stereo, WithSerial(surround, 99)}));
  Put(dir, "surround_then_quad.ogg", track(0x00, {surround, WithSerial(quad, 7)}));
  Put(dir, "stereo_then_stereo.ogg",
      track(0x01, {stereo, WithSerial(MakeOggVorbis(2, 22050, 3000), 5)}));
  Put(dir, "three_channels.ogg", track(0x00, {MakeOggVorbis(3, 8000, 2000)}));
  Put(dir, "five_channels.ogg", track(0x00, {MakeOggVorbis(5, 8000, 2000)}));
}

// A package written entry by entry with minizip, for the names and the
// sizes the zip tool will not write: (name, bytes, Unix mode or 0 for none,
// declared size or -1 for the true one).
struct RawEntry {
  std::string Name, Data;
  unsigned Mode = 0;
  int64_t Declared = -1;
};
Bytes RawPackage(const fs::path& scratch, const std::vector<RawEntry>& entries) {
  const fs::path path = scratch / "raw.zip";
  fs::remove(path);
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return {};
  for (const RawEntry& e : entries) {
    zip_fileinfo info{};
    info.external_fa = static_cast<uLong>(e.Mode) << 16;
    const uLong made = e.Mode ? (3u << 8) | 20 : 20;  // Unix, or the default
    const bool lie = e.Declared >= 0;
    if (zipOpenNewFileInZip4_64(zip, e.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                e.Name.back() == '/' ? 0 : Z_DEFLATED, 6, lie ? 1 : 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, made, 0,
                                0) != ZIP_OK)
      return {};
    if (lie) {  // the data stored raw, deflated here, and a false size declared
      std::string deflated(compressBound(e.Data.size()) + 64, '\0');
      z_stream z{};
      deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.Data.data()));
      z.avail_in = static_cast<uInt>(e.Data.size());
      z.next_out = reinterpret_cast<Bytef*>(deflated.data());
      z.avail_out = static_cast<uInt>(deflated.size());
      deflate(&z, Z_FINISH);
      deflated.resize(z.total_out);
      deflateEnd(&z);
      zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size()));
      zipCloseFileInZipRaw64(zip, static_cast<ZPOS64_T>(e.Declared),
                             crc32(0, reinterpret_cast<const Bytef*>(e.Data.data()),
                                   static_cast<uInt>(e.Data.size())));
    } else {
      zipWriteInFileInZip(zip, e.Data.data(), static_cast<unsigned>(e.Data.size()));
      zipCloseFileInZip(zip);
    }
  }
  zipClose(zip, nullptr);
  return ReadFileBytes(path);
}

// The calls of an installation of `zip` into the extract targets' folder
// (counted as their fault hook counts them): those before its first move,
// and those up to its end (the journal's removal); 0, 0 when it is refused.
uint32_t gSeedCalls = 0, gJournalAt = 0, gDoneAt = 0;
void CountedCommit(const fs::path& scratch, const Bytes& zip, uint32_t* journal, uint32_t* done) {
  const fuzz::ExtractFolders f = fuzz::MakeExtractFolders(scratch / "commit");
  WriteFileBytes(f.Package, zip);
  gSeedCalls = gJournalAt = gDoneAt = 0;
  TArchive::FaultHook = [] { return ++gSeedCalls, false; };
  TArchive::StepHook = [](const char* step) {
    if (std::strcmp(step, "journal") == 0) gJournalAt = gSeedCalls;
    if (std::strcmp(step, "done") == 0) gDoneAt = gSeedCalls;
  };
  try {
    TArchive::OpenArchive(f.Package.string())->ExtractAll(f.Install.string());
  } catch (const ArchiveError&) {
  }
  TArchive::FaultHook = nullptr;
  TArchive::StepHook = nullptr;
  *journal = gJournalAt;
  *done = gDoneAt;
  fs::remove_all(f.Root);
}

// The music identifiers the stage loader looks songs up in, as the editor
// registers them.
void RegisterMusicTable() {
  static Bytes musicTable;
  for (uint16_t v : GameMusicIds()) {
    musicTable.push_back(static_cast<uint8_t>(v));
    musicTable.push_back(static_cast<uint8_t>(v >> 8));
  }
  RegisterEmbeddedFile("Data\\MusicID.dat", musicTable.data(),
                       static_cast<uint32_t>(musicTable.size()));
}

void StageSeeds(const fs::path& out, const fs::path& scratch) {
  // Stage files and images.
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
  StageLoadSeeds(out / "stage_load");
  Put(out / "decompress", "compressed_zero_padding.img", CompressStageImage(hand));
  Put(out / "decompress", "compressed_ff_padding.img", CompressStageImage(hand, 0xFF));
  Put(out / "decompress", "compressed_saved.img", CompressStageImage(emptyImage));
  DecompressSeeds(out / "decompress");
}

void ConfigSeeds(const fs::path& out, const fs::path& scratch) {
  // Settings files as both programs write them.
  const fs::path here = fs::current_path();
  fs::current_path(scratch);
  Settings.MasterVolume = 200;
  Settings.MusicTrack = 1;
  SaveConfig();
  Put(out / "config", "editor.dat", ReadFileBytes(CONFIG_FILE_NAME));
  UpdaterGlobals.ConfigByteCount = 0;
  UpdaterConfig::LoadConfig();
  UpdaterGlobals.DownloadedVersion = 804;
  UpdaterConfig::SaveConfig(0);
  Put(out / "config", "updater.dat", ReadFileBytes(CONFIG_FILE_NAME));
  UpdaterConfig::SaveConfig(1);
  Put(out / "config", "updater_full.dat", ReadFileBytes(CONFIG_FILE_NAME));
  fs::current_path(here);
}

void PreviewSeeds(const fs::path& out) {
  // Pictures: the first byte picks png (0), jpg (1) or jpeg (2).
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

void MusicSeeds(const fs::path& out) {
  // Music tracks: the first byte drives the run, the rest is the file. A
  // mono and a stereo track, a chain of the two, and a track whose first
  // audio page is damaged (its segment count).
  {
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
  OggSeeds(out / "ogg");
}

void PlainHttpSeeds(const fs::path& out) {
  // Answers of the update server: bit 0 of the first byte, a package; the
  // second byte, the largest part the answer arrives in.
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
  HttpSeeds(out);
}

void EntryNameSeeds(const fs::path& out) {
  // Entry names: the package's name (its length first), then the entry.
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

// False when a package could not be written.
bool PackageSeeds(const fs::path& out, const fs::path& scratch) {
  // Packages: two bytes naming the file-system call that fails, one naming
  // a second one counted on from it, one naming the call of the recovery
  // that fails (for extract_faults; 0 none), then the package.
  const std::string music(3000, 'm');
  const std::vector<std::pair<std::string, std::string>> update = {
      {"Kelvane", "new editor"},   {"BGM/", ""},    {"BGM/BGMData01.dat", music},
      {"BGM/BGMData02.dat", "m2"}, {"Stages/", ""}, {"Stages/s.dat", "stage"}};
  std::string deep;
  std::vector<RawEntry> deepEntries;
  for (int i = 0; i < 24; ++i) {
    deep += "d" + std::to_string(i % 3) + "/";
    deepEntries.push_back({deep, "", 040755});
  }
  deepEntries.push_back({deep + "f", "deep"});
  deepEntries.push_back({"Kelvane", "editor", 0100600});
  const std::string stage = ".kelvane-stage-QQQQQQQQQQQQQQQQ/";
  const std::vector<std::pair<std::string, Bytes>> packages = {
      {"update", ZipPackage(scratch, update)},
      {"zip64", ZipPackage(scratch, update, {"-fz"})},
      {"stored", ZipPackage(scratch, update, {"-0"})},
      {"updater_and_config",
       ZipPackage(scratch, {{"updater", "x"}, {"UPDATER.EXE", "y"}, {"readme.txt", "r"}})},
      {"through_link", ZipPackage(scratch, {{"outside/", ""}, {"outside/file", "x"}})},
      {"empty", Bytes{'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"modes", RawPackage(scratch, {{"Kelvane", "e", 0100640},
                                     {"BGM/", "", 040700},
                                     {"BGM/BGMData01.dat", "new music", 0100600},
                                     {"BGM/link.dat", "a file where a link was", 0100644},
                                     {"tool.sh", "#!/bin/sh\n", 0100755},
                                     {"plain.txt", "no mode"}})},
      {"deep", RawPackage(scratch, deepEntries)},
      {"size_lie",
       RawPackage(scratch, {{"a.txt", "A"}, {"big.bin", std::string(100000, 'z'), 0100644, 1000}})},
      {"dotdot", RawPackage(scratch, {{"a.txt", "A"}, {"../evil", "x"}})},
      {"absolute", RawPackage(scratch, {{"a.txt", "A"}, {"/tmp/evil", "x"}})},
      {"backslash", RawPackage(scratch, {{"a.txt", "A"}, {"d\\evil", "x"}})},
      {"colon", RawPackage(scratch, {{"a.txt", "A"}, {"c:evil", "x"}})},
      {"config", RawPackage(scratch, {{"a.txt", "A"}, {"Config.dat", "x"}})},
      {"own_names", RawPackage(scratch, {{"a.txt", "A"},
                                         {stage, ""},
                                         {stage + "kelvane-updater-stage", "marker"},
                                         {stage + "journal", "kelvane-updater-journal 2\nend\n"},
                                         {".kelvane-updater.lock", ""}})},
      {"link", RawPackage(scratch, {{"a.txt", "A"}, {"my-stage.bin", "../disk/file", 0120777}})},
      {"link_then_file", RawPackage(scratch, {{"l", "disk", 0120777}, {"l/file", "x", 0100644}})},
      {"folder_file", RawPackage(scratch, {{"BGM", "a file where a folder is"}, {"x/", ""}})},
      {"file_folder", RawPackage(scratch, {{"Kelvane/", ""}, {"Kelvane/x", "x"}})},
      {"duplicate", RawPackage(scratch, {{"a.txt", "A"}, {"a.txt", "B"}})},
      {"replace_user_file", RawPackage(scratch, {{"my-stage.bin", "the package's stage"},
                                                 {"BGM/", ""},
                                                 {"BGM/BGMData02.dat", "new"}})},
  };
  for (const auto& package : packages) {
    const std::string& name = package.first;
    const Bytes& zip = package.second;
    if (zip.empty()) {
      std::fprintf(stderr, "the package %s could not be written\n", name.c_str());
      return false;
    }
    auto put = [&](const std::string& file, uint32_t first, uint8_t second, uint8_t recovery,
                   bool both) {
      Bytes b{static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8), second, recovery};
      b.insert(b.end(), zip.begin(), zip.end());
      if (both) Put(out / "extract", name + ".bin", b);
      Put(out / "extract_faults", name + "_" + file + ".bin", b);
    };
    put("none", 0, 0, 0, true);
    for (uint32_t at : {1u, 4u, 9u}) put("fail" + std::to_string(at), at, 0, 0, false);
    // Faults in the moves of the commit, a second one in the roll-back they
    // start, and one in the next start's recovery.
    uint32_t journal = 0, done = 0;
    CountedCommit(scratch, zip, &journal, &done);
    if (done > journal + 1) {
      const uint32_t mid = journal + (done - journal) / 2;
      for (const auto& [at, second, recovery] :
           std::vector<std::tuple<uint32_t, uint8_t, uint8_t>>{{journal + 1, 0, 0},
                                                               {journal + 2, 2, 0},
                                                               {mid, 1, 1},
                                                               {mid, 3, 2},
                                                               {done - 1, 0, 0},
                                                               {done - 1, 2, 1},
                                                               {done, 0, 0},
                                                               {done + 2, 1, 0}})
        put("move" + std::to_string(at) + "_" + std::to_string(second) + "_" +
                std::to_string(recovery),
            at, second, recovery, false);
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
  MusicSeeds(out);
  PlainHttpSeeds(out);
  EntryNameSeeds(out);
  const bool written = PackageSeeds(out, scratch);
  fs::remove_all(scratch);
  return written ? 0 : 1;
}
