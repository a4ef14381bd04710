// The stage loader behind valid encryption and checksum: the input is the
// decrypted image; the checksum is written into it (unless its first byte,
// which no reader looks at, is 0xC5) and it is encrypted into a stage file,
// which LoadStage then reads over an open stage of other values.
//
// What the load leaves is held against a plain reading of the image
// (PlainStage.h): a load that succeeds holds its values, a load that fails
// leaves no block, empty texts, the main menu, the values read before the
// failure and the old file's path and flags. A stage that loads is saved,
// its file checked against the writer's rules and loaded again: every value
// as the format keeps it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GameMusicIds.h"
#include "PlainStage.h"
#include "platform/core/EmbeddedFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Image.h"
#include "stage/BlockCatalogue.h"
#include "stage/BlockGraphics.h"
#include "stage/EditorLink.h"
#include "stage/Entities.h"
#include "stage/MessageIds.h"
#include "stage/PreviewImage.h"
#include "stage/StageCipher.h"
#include "stage/StageFileName.h"
#include "stage/StageLoad.h"
#include "stage/StageSave.h"
#include "stage/StageState.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<uint8_t> g_musicTable;

// The editor's side: the calls in order ("close", "message <id> <text>",
// "menu", "editor", "title <text>", "limit", "keep"); the theme block images
// on demand. The placement limit passes while 100 blocks or fewer are in the
// list, standing for the editor's.
class TLink final : public TEditorLink {
 public:
  void ShowMessageBox(uint8_t id, const std::string& text) override {
    Calls.push_back("message " + std::to_string(id) + " " + text);
  }
  void CloseEditorStage() override { Calls.push_back("close"); }
  void OpenEditor() override { Calls.push_back("editor"); }
  void ShowMainMenu() override { Calls.push_back("menu"); }
  void KeepEditorStage() override { Calls.push_back("keep"); }
  void ComputeStageLimit() override {
    Calls.push_back("limit");
    size_t blocks = 0;
    ForEachBlock([&](std::shared_ptr<TBlock>&) { ++blocks; });
    Stage.PlacementValid = blocks <= 100 ? 1 : 0;
  }
  void SetWindowTitle(const std::string& title) override { Calls.push_back("title " + title); }
  void LoadThemeBlockImages(uint8_t theme) override;
  // The editor's block-limit setting, which a load over the standard limit
  // switches to the block count.
  void SwitchToBlockCountLimit() override { BlockLimitMode = 0; }

  std::vector<std::string> Calls;
  uint8_t BlockLimitMode = 1;
};
TLink g_link;

// Block images of every size class, so that every block the catalogue knows
// has an image, and a placeholder of its own for the others.
ImageArray SizeImages() {
  return std::make_shared<const std::vector<ImageRef>>(
      std::vector<ImageRef>{CreateImage(32, 32), CreateImage(64, 32), CreateImage(96, 32)});
}

void TLink::LoadThemeBlockImages(uint8_t theme) {
  for (ImageArray& a : BlockImages.FixBlockImages) a = SizeImages();
  BlockImages.LoadedFixTheme = theme;
}

ImageRef g_oldPreview, g_oldBackdrop;

// The open stage before a load: everything differs from what a load sets.
void OpenOldStage() {
  ResetEntities();
  (void)NewEntity<TEntity>();  // stands for a shelf entry
  PrevBlock = NewEntity<TPrevBlock>();
  Stage.StageTheme = THEME_FACTORY;
  Stage.StageSize = STAGESIZE_LARGE;
  Stage.MusicIndex = 77;
  Stage.StageName = u"Old stage";
  Stage.StageComment = u"open before the load";
  Stage.PreviewImage = g_oldPreview;
  Stage.StagePath = "C:\\old\\st_old.bin";
  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 1;
  g_link.BlockLimitMode = 1;
  Stage.PlacementValid = 1;
  EditorBackgroundImage = g_oldBackdrop;
  TBlock::Create(2, 3, 1, BLOCKSET_BASIC, {2, 1}, 0, 1.0f, 10);
  TBlock::Create(5, 1, 17, BLOCKSET_GIMMICK, {2, 1}, 1, 1.0f, 10);
  for (uint8_t k = 1; k <= 4; ++k) TBlock::Create(k, 2 * k, k, BLOCKSET_SPAWN, {}, 0, 1.0f, 0);
  HeldBlock = TBlock::Create(1, 1, 3, BLOCKSET_BASIC, {1, 1}, 0, 1.0f, 10);
}

// The state a load starts from.
struct TBefore {
  uint8_t Theme, Size, HasFile, Unsaved, LimitMode;
  uint16_t Music;
  ImageRef Preview, Backdrop;
  std::string Path;
  std::vector<std::shared_ptr<TEntity>> Others;  // shelf entries and PrevBlock
  std::vector<std::shared_ptr<TEntity>> Blocks;
};

TBefore Snapshot() {
  TBefore b{Stage.StageTheme,
            Stage.StageSize,
            Stage.StageHasFile,
            Stage.UnsavedChanges,
            g_link.BlockLimitMode,
            Stage.MusicIndex,
            Stage.PreviewImage,
            EditorBackgroundImage,
            Stage.StagePath,
            {},
            {}};
  ForEachEntity([&](std::shared_ptr<TEntity>& e) {
    (dynamic_cast<TBlock*>(e.get()) ? b.Blocks : b.Others).push_back(e);
  });
  return b;
}

uint16_t MusicIndexOf(uint16_t id) {
  const std::vector<uint16_t>& ids = GameMusicIds();
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return static_cast<uint16_t>(i);
  return 0;
}

std::vector<std::shared_ptr<TBlock>> ListedBlocks() {
  std::vector<std::shared_ptr<TBlock>> out;
  ForEachBlock([&](std::shared_ptr<TBlock>& b) { out.push_back(b); });
  return out;
}

std::vector<std::shared_ptr<TEntity>> ListedOthers() {
  std::vector<std::shared_ptr<TEntity>> out;
  ForEachEntity([&](std::shared_ptr<TEntity>& e) {
    if (!dynamic_cast<TBlock*>(e.get())) out.push_back(e);
  });
  return out;
}

bool PreviewFromFile() {
  if (Stage.PreviewImage == DefaultPreviewImage) return true;  // out of the decoder's bounds
  if (!Stage.PreviewImage || Stage.PreviewImage->Width != PREVIEW_WIDTH ||
      Stage.PreviewImage->Height != PREVIEW_HEIGHT || Stage.PreviewImage->Frames.size() != 1)
    return false;
  const TPicture& p = Stage.PreviewImage->Frames[0];
  return !p.Empty() && p.Width <= PREVIEW_MAX_WIDTH && p.Height <= PREVIEW_MAX_HEIGHT;
}

// Loads the stage file at `path`, whose decrypted image is `plain`, over the
// open stage and checks what the load leaves. True when it loaded.
bool LoadAndCheck(const std::string& path, const Bytes& plain) {
  const fuzz::TPlainStage s = fuzz::PlainReadStage(plain.data(), plain.size());
  const TBefore before = Snapshot();
  g_link.Calls.clear();
  LoadStage(path);
  const std::vector<std::string>& calls = g_link.Calls;

  for (const auto& b : before.Blocks)
    fuzz::Check(!b->InList(), "the blocks of the old stage are gone");
  fuzz::Check(ListedOthers() == before.Others, "shelf entries and PrevBlock stay, in order");

  // The preview is read after the music and before the theme; its decoding
  // is the preview target's. A new preview tells that the load got past it.
  const bool previewRead = Stage.PreviewImage != before.Preview;
  if (previewRead)
    fuzz::Check(s.Reach != fuzz::TPlainStage::kUnread, "no preview read from a refused file");
  const bool loads = previewRead && s.Reach == fuzz::TPlainStage::kLoads;

  if (!loads) {
    fuzz::Check(calls == std::vector<std::string>{"close", "message 20 ", "menu"},
                "a failed load: the load message alone, then the main menu");
    fuzz::Check(ListedBlocks().empty(), "a failed load leaves no block or spawn point");
    fuzz::Check(Stage.StageName.empty() && Stage.StageComment.empty(),
                "a failed load empties the texts");
    fuzz::Check(Stage.StagePath == before.Path && Stage.StageHasFile == before.HasFile &&
                    Stage.UnsavedChanges == before.Unsaved,
                "a failed load keeps the old file's path and flags");
    fuzz::Check(
        EditorBackgroundImage == before.Backdrop && g_link.BlockLimitMode == before.LimitMode,
        "a failed load keeps the backdrop and the limit mode");
    const bool musicRead = s.Reach != fuzz::TPlainStage::kUnread;
    fuzz::Check(Stage.MusicIndex == (musicRead ? MusicIndexOf(s.MusicId) : before.Music),
                "the music index read before the failure, or the old one");
    if (previewRead) {
      fuzz::Check(PreviewFromFile(), "the preview read before the failure");
      fuzz::Check(Stage.StageTheme == s.Theme && Stage.StageSize == s.Size,
                  "theme and size read before the failure");
    } else {
      fuzz::Check(Stage.PreviewImage == before.Preview && Stage.StageTheme == before.Theme &&
                      Stage.StageSize == before.Size,
                  "preview, theme and size as they were when the load failed before them");
    }
    return false;
  }

  const std::string title = "Kelvane [" + NativePath(NormalizeStagePath(path)) + "]";
  fuzz::Check(calls == std::vector<std::string>{"close", "title " + title, "limit", "editor"},
              "a load: the title, the limit, then the editor");
  fuzz::Check(Stage.StagePath == NormalizeStagePath(path) && Stage.StageHasFile == 1 &&
                  Stage.UnsavedChanges == 0,
              "a loaded stage has its file and no changes");
  fuzz::Check(!EditorBackgroundImage, "the backdrop of the new theme is loaded afresh");
  fuzz::Check(g_link.BlockLimitMode == (Stage.PlacementValid == 0 ? 0 : before.LimitMode),
              "the 252-block mode when the limit is broken");
  fuzz::Check(PreviewFromFile(), "the preview read from the file");
  fuzz::Check(Stage.StageTheme == s.Theme && Stage.StageSize == s.Size, "theme and size");
  fuzz::Check(Stage.MusicIndex == MusicIndexOf(s.MusicId), "the music index of the identifier");
  fuzz::Check(Stage.StageName == s.Name && Stage.StageComment == s.Comment, "name and comment");

  const std::vector<std::shared_ptr<TBlock>> blocks = ListedBlocks();
  std::vector<fuzz::TPlainBlock> records;
  for (const fuzz::TPlainBlock& r : s.Records)
    if (r.Position <= 252) records.push_back(r);
  fuzz::Check(blocks.size() == 4 + records.size(), "four spawn points and a block per record");
  for (int k = 0; k < 4; ++k) {
    const TBlock& b = *blocks[k];
    fuzz::Check(b.Spawn == 1 && b.BlockSet == BLOCKSET_SPAWN && b.BlockID == k + 1,
                "spawn points 1 to 4 first");
    fuzz::Check(b.OPos == s.SpawnColumn[k] + 36 * s.SpawnRow[k], "the spawn point's cell");
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const TBlock& b = *blocks[4 + i];
    const fuzz::TPlainBlock& r = records[i];
    fuzz::Check(b.Spawn == 0 && b.OPos == r.Position && b.BlockSet == r.Set && b.BlockID == r.Id,
                "the block's position, set and identifier");
    fuzz::Check(b.GFXSize == std::vector<uint8_t>{r.Width, r.Height} && b.Flipped == r.Flipped,
                "the block's size in cells and flip");
    fuzz::Check(b.Placed == 1 && b.Available == 1, "a loaded block is placed and available");
  }
  return true;
}

// The values of a loaded stage that a save and a load again keep.
struct TKept {
  uint8_t Theme, Size;
  uint16_t Music;
  std::u16string Name, Comment;
  int PreviewWidth, PreviewHeight;
  std::vector<int> Spawns;  // cells
  struct TSaved {
    int Position;
    uint8_t Set, Id, Flipped, SizeClass, Width, Height, SmallestWidth, SmallestHeight, Extension;
  };
  std::vector<TSaved> Blocks;
  // A stored preview the loader could not show, which a save writes back as
  // it was; empty when the preview shown is the one saved.
  Bytes StoredPreview;
};

TKept KeptOfLoaded() {
  TKept k{Stage.StageTheme,
          Stage.StageSize,
          Stage.MusicIndex,
          fuzz::KeptName(Stage.StageName, 16),
          fuzz::KeptName(Stage.StageComment, 20),
          Stage.PreviewImage->Frames[0].Width,
          Stage.PreviewImage->Frames[0].Height,
          {},
          {},
          StoredPreviewKept() ? Stage.KeptPreviewJpeg : Bytes()};
  for (const auto& b : ListedBlocks()) {
    if (b->Spawn) {
      // Written from the half-cell grid's column and row of its position;
      // the row is read back modulo 256.
      k.Spawns.push_back(b->OPos % 36 + 36 * (b->OPos / 36 % 256));
      continue;
    }
    // Saved: the blocks with an image (the stage view would find them all
    // inside). Their size is the catalogue's for the size class.
    if (b->Valid != 1) continue;
    const TCatalogueTable* t = CatalogueTable(b->BlockSet, Stage.StageTheme);
    fuzz::Check(t && b->BlockRID < t->Rows, "a block with an image has a catalogue row");
    const uint8_t size = t->Row[b->BlockRID].Sizes[b->OSize];
    const uint8_t smallest = t->Row[b->BlockRID].Smallest;
    k.Blocks.push_back({b->OPos, b->BlockSet, b->BlockID, b->Flipped, b->OSize, UnpackWidth(size),
                        UnpackHeight(size), UnpackWidth(smallest), UnpackHeight(smallest),
                        static_cast<uint8_t>(t->Row[b->BlockRID].Extension & 7)});
  }
  return k;
}

// The saved file by the writer's rules, and the kept values in it.
void CheckSavedFile(const Bytes& plain, const TKept& k) {
  using fuzz::Be16;
  using fuzz::Be32;
  const uint8_t* p = plain.data();
  fuzz::Check(plain.size() >= 212 && plain.size() % 16 == 0, "a saved image of whole blocks");
  const uint32_t total = Be32(p + 24);
  fuzz::Check(Be32(p + 28) == total && total + 32 == plain.size(),
              "uncompressed: total and stored are the image less its header");
  fuzz::Check(p[0] == 0 && p[1] == 0xED && Be16(p + 2) == 803 &&
                  std::all_of(p + 4, p + 16, [](uint8_t b) { return b == 0; }) &&
                  std::memcmp(p + 20, "\xED\x03\x00\xDB", 4) == 0,
              "the header's mark, version and tag");
  Bytes covered = plain;
  std::memcpy(covered.data() + 16, "\xDE\xAD\xBE\xEF", 4);
  fuzz::Check(Be32(p + 16) == fuzz::PlainCrc32(covered.data(), covered.size()),
              "the checksum over the image with the placeholder");
  const size_t count = p[106];
  const uint32_t jpegOffset = Be32(p + 92), jpegSize = Be32(p + 96);
  fuzz::Check(count == k.Blocks.size(), "the count of blocks saved");
  fuzz::Check(jpegOffset == (128 + 4 * count + 15) / 16 * 16, "the JPEG offset rounded up");
  fuzz::Check(total == (84 + jpegOffset + jpegSize + 15) / 16 * 16, "the total rounded up");
  fuzz::Check(
      Be32(p + 88) == total - 52 && Be32(p + 100) == 128 && p[107] == 0 && Be16(p + 110) == 0,
      "the lengths behind the check text");
  const auto zero = [&](size_t from, size_t to) {
    return std::all_of(p + from, p + to, [](uint8_t b) { return b == 0; });
  };
  fuzz::Check(zero(32, 42) && zero(82, 84) && zero(144, 148), "the zero fields");
  fuzz::Check(std::memcmp(p + 84, "ED01", 4) == 0, "the check text");
  fuzz::Check(std::memcmp(p + 148, p + 180, 32) == 0, "the spawn points twice");
  const size_t jpegStart = 84 + jpegOffset, jpegEnd = jpegStart + jpegSize;
  fuzz::Check(jpegSize >= 4 && jpegEnd <= total, "the JPEG inside the payload");
  if (!k.StoredPreview.empty())
    fuzz::Check(Bytes(p + jpegStart, p + jpegEnd) == k.StoredPreview,
                "the stored preview that could not be shown, written back as it was");
  else
    fuzz::Check(p[jpegStart] == 0xFF && p[jpegStart + 1] == 0xD8 && p[jpegEnd - 2] == 0xFF &&
                    p[jpegEnd - 1] == 0xD9,
                "a whole JPEG file");
  fuzz::Check(zero(212 + 4 * count, jpegStart) && zero(jpegEnd, plain.size()),
              "zeros between the records and the JPEG and behind it");
  const fuzz::TPlainStage s = fuzz::PlainReadStage(p, plain.size());
  fuzz::Check(s.Reach == fuzz::TPlainStage::kLoads, "the saved file reads");
  fuzz::Check(s.Theme == k.Theme && s.Size == k.Size && MusicIndexOf(s.MusicId) == k.Music,
              "theme, size and music saved");
  fuzz::Check(s.Name == k.Name && s.Comment == k.Comment,
              "name and comment as the fields keep them");
  for (int i = 0; i < 4; ++i)
    fuzz::Check(s.SpawnColumn[i] + 36 * s.SpawnRow[i] == k.Spawns[i], "the spawn points saved");
  for (size_t i = 0; i < count; ++i) {
    const fuzz::TPlainBlock& r = s.Records[i];
    const TKept::TSaved& b = k.Blocks[i];
    fuzz::Check(
        r.Position == b.Position && r.Set == b.Set && r.Id == b.Id && r.Flipped == b.Flipped,
        "the block's position, set, identifier and flip saved");
    fuzz::Check(r.Width == b.Width && r.Height == b.Height && r.SmallestWidth == b.SmallestWidth &&
                    r.SmallestHeight == b.SmallestHeight && r.Extension == b.Extension,
                "the catalogue's sizes and extension for the block saved");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  for (uint16_t v : GameMusicIds()) {
    g_musicTable.push_back(static_cast<uint8_t>(v));
    g_musicTable.push_back(static_cast<uint8_t>(v >> 8));
  }
  RegisterEmbeddedFile("Data\\MusicID.dat", g_musicTable.data(),
                       static_cast<uint32_t>(g_musicTable.size()));
  SetEditorLink(&g_link);
  for (ImageArray* series : {BlockImages.NatureBasicImages, BlockImages.FactoryBasicImages,
                             BlockImages.RemainsBasicImages})
    for (int i = 0; i < 8; ++i) series[i] = SizeImages();
  for (ImageArray& a : BlockImages.GimmickImages) a = SizeImages();
  BlockImages.UnknownBlockImage = SizeImages();
  DefaultPreviewImage = ImageFromPicture(TPicture(PREVIEW_WIDTH, PREVIEW_HEIGHT), IMAGE_NONE);
  g_oldPreview = ImageFromPicture(TPicture(PREVIEW_WIDTH, PREVIEW_HEIGHT), IMAGE_NONE);
  g_oldBackdrop = CreateImage(640, 480);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (8u << 20)) return 0;
  // Whole cipher blocks of at least a header.
  Bytes image(data, data + size);
  image.resize(std::max<size_t>(32, (size + 15) / 16 * 16), 0);
  if (image[0] != 0xC5) {
    const int64_t stored = fuzz::Be32(image.data() + 28);
    const size_t covered = static_cast<size_t>(std::min<int64_t>(stored + 32, image.size()));
    std::memcpy(image.data() + 16, "\xDE\xAD\xBE\xEF", 4);
    const uint32_t sum = fuzz::PlainCrc32(image.data(), covered);
    for (int k = 0; k < 4; ++k) image[16 + k] = static_cast<uint8_t>(sum >> (24 - 8 * k));
  }
  EncryptLen = static_cast<int32_t>(image.size());
  StageBuffer cipher = EncryptStageData(image.data());
  fuzz::Check(static_cast<bool>(cipher), "whole blocks encrypt");
  const std::string path = fuzz::ScratchFolder() + "/st_load.bin";
  fuzz::WriteFile(path, cipher.get(), image.size());

  OpenOldStage();
  if (LoadAndCheck(path, image)) {
    // Saved and loaded again over itself.
    const TKept kept = KeptOfLoaded();
    const std::string again = fuzz::ScratchFolder() + "/st_again.bin";
    g_link.Calls.clear();
    fuzz::Check(SaveStage(again) == 0, "a loaded stage saves");
    fuzz::Check(
        g_link.Calls == std::vector<std::string>{"title Kelvane [" +
                                                 NativePath(NormalizeStagePath(again)) + "]"},
        "a save: the title alone");
    fuzz::Check(Stage.StagePath == NormalizeStagePath(again) && Stage.StageHasFile == 1 &&
                    Stage.UnsavedChanges == 0,
                "a saved stage has its file and no changes");
    const StageBuffer saved = DecryptStageFile(again);
    fuzz::Check(static_cast<bool>(saved), "the saved file decrypts");
    const Bytes plain(saved.get(), saved.get() + saved.Length);
    CheckSavedFile(plain, kept);
    // A preview that cannot be shown is shown as the default one again: the
    // old stage's picture in its place tells that the load read it.
    if (!kept.StoredPreview.empty()) Stage.PreviewImage = g_oldPreview;
    fuzz::Check(LoadAndCheck(again, plain), "the saved stage loads");
    const TKept back = KeptOfLoaded();
    fuzz::Check(back.Theme == kept.Theme && back.Size == kept.Size && back.Music == kept.Music &&
                    back.Name == kept.Name && back.Comment == kept.Comment &&
                    back.Spawns == kept.Spawns,
                "loaded again: theme, size, music, texts and spawn points");
    fuzz::Check(back.PreviewWidth == kept.PreviewWidth && back.PreviewHeight == kept.PreviewHeight,
                "loaded again: the preview picture's size");
    fuzz::Check(back.Blocks.size() == kept.Blocks.size(), "loaded again: every saved block");
    for (size_t i = 0; i < kept.Blocks.size(); ++i) {
      const TKept::TSaved &a = kept.Blocks[i], &b = back.Blocks[i];
      fuzz::Check(a.Position == b.Position && a.Set == b.Set && a.Id == b.Id &&
                      a.Flipped == b.Flipped && a.SizeClass == b.SizeClass && a.Width == b.Width &&
                      a.Height == b.Height,
                  "loaded again: the block's position, set, identifier, flip and size");
    }
  }
  ResetEntities();
  HeldBlock.reset();
  Stage.PreviewImage.reset();
  EditorBackgroundImage.reset();
  return 0;
}
