/*
 * Saves the open stage by building the whole file in memory and then replacing the old file.
 * SaveStage first checks the normalized name. WriteStage then clamps the header in Stage, counts
 * the blocks to save and encodes the preview. It writes the header, spawn points, block records
 * and JPEG into one zero-filled image, checksums it, encrypts it and writes it atomically. Every
 * failure inside WriteStage is thrown and caught in SaveStage. IsBlockToSave must give the same
 * answer when counting and when writing, so the stored count matches the records.
 */
#include "stage/StageSave.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Picture.h"
#include "stage/BlockCatalogue.h"
#include "stage/EditorLink.h"
#include "stage/Entities.h"
#include "stage/MessageIds.h"
#include "stage/MusicTable.h"
#include "stage/PreviewImage.h"
#include "stage/StageChecksum.h"
#include "stage/StageCipher.h"
#include "stage/StageFileName.h"
#include "stage/StageFormat.h"
#include "stage/StageState.h"

namespace {

struct TSaveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The catalogue row of a block in the tables of its set, or null when the
// set has no tables there (such a block has no image and is not saved).
const TCatalogueTable* TableOf(const TBlock& block) {
  const TCatalogueTable* table = CatalogueTable(block.BlockSet, Stage.StageTheme);
  // A BlockRID past the table's rows gives null, so the block is skipped instead of reading past
  // the table.
  return table && block.BlockRID < table->Rows ? table : nullptr;
}

// Spawn points and any set from BLOCKSET_SPAWN up are left out here; WriteSpawnPoints writes the
// spawn points.
bool IsBlockToSave(const TBlock& block) {
  return block.Valid == 1 && block.Spawn == 0 && block.BlockSet < BLOCKSET_SPAWN &&
         TableOf(block) != nullptr;
}

// The preview as a complete JPEG file of quality 90 (the encoder writes into
// a buffer that grows, so a large picture is never cut short); a stored
// preview the editor could not show goes back as it was.
std::vector<uint8_t> EncodePreview() {
  if (StoredPreviewKept()) return Stage.KeptPreviewJpeg;
  // The default replaces a missing or empty preview in Stage itself, so the editor also shows the
  // default after saving.
  if (!Stage.PreviewImage || Stage.PreviewImage->Frames.empty() ||
      Stage.PreviewImage->Frames[0].Empty())
    Stage.PreviewImage = DefaultPreviewImage;
  std::vector<uint8_t> jpeg;
  if (Stage.PreviewImage && !Stage.PreviewImage->Frames.empty())
    EncodeJpeg(Stage.PreviewImage->Frames[0], STAGE_JPEG_QUALITY, jpeg);
  // A missing end marker is only logged, and the save goes on.
  if (jpeg.size() < 2 || jpeg[jpeg.size() - 2] != 0xFF || jpeg[jpeg.size() - 1] != 0xD9)
    DebugLog("Warning: Invalid JPEG EOI-Token (FF D9)");
  if (jpeg.empty()) throw TSaveError("[JPEG] Couldn't allocate enough memory.");
  // The size is later cast to int32_t and added to offsets, so this bound keeps the total length
  // within int32_t.
  if (jpeg.size() > static_cast<size_t>(INT32_MAX - 4096))
    throw TSaveError("[JPEG] Invalid JPEG size.");
  return jpeg;
}

void WriteRecords(uint8_t* image, int count) {
  int written = 0;
  ForEachBlock([&](std::shared_ptr<TBlock>& block) {
    if (!IsBlockToSave(*block)) return true;
    // More blocks to save than counted: nothing is written past the space reserved for count
    // records.
    if (written == count) {
      DebugLog("ERROR [SaveStage]: Valid Elements > Block Count");
      return false;
    }
    // The clamp is made on the entity itself, so the editor keeps the value that was saved.
    if (block->Flipped > 1) block->Flipped = 1;
    const TBlockRow& row = TableOf(*block)->Row[block->BlockRID];
    // An OSize above 2 takes the third size; for example, OSize 5 reads Sizes[2].
    const uint8_t size = row.Sizes[std::min<uint8_t>(block->OSize, 2)];
    const uint8_t smallest = row.Smallest;
    TBlockRecord r;
    r.Position = static_cast<uint8_t>(block->OPos);
    r.Width = UnpackWidth(size);
    r.Height = UnpackHeight(size);
    r.SmallestWidth = UnpackWidth(smallest);
    r.SmallestHeight = UnpackHeight(smallest);
    r.Set = block->BlockSet;
    r.ID = block->BlockID;
    r.Flipped = block->Flipped;
    r.Extension = row.Extension;
    WriteBlockRecord(image + STAGE_OFS_RECORDS + STAGE_RECORD_SIZE * written, r);
    ++written;
    return true;
  });
}

void WriteSpawnPoints(uint8_t* image) {
  // A spawn point with no block stays 0.0. A later block with the same BlockID overwrites an
  // earlier one. BlockID k fills the pair at 2(k-1); for example, k = 3 fills values[4] and
  // values[5].
  float values[8] = {};
  ForEachBlock([&](std::shared_ptr<TBlock>& block) {
    if (block->Spawn != 1 || block->BlockSet != BLOCKSET_SPAWN || block->BlockID < 1 ||
        block->BlockID > 4)
      return;
    const int k = block->BlockID;
    SpawnCoordinates(block->OPos, Stage.StageSize, values[2 * (k - 1)], values[2 * (k - 1) + 1]);
  });
  for (int i = 0; i < 8; ++i) {
    PokeBEFloat(image, values[i], STAGE_OFS_SPAWNS + 4 * i);
    PokeBEFloat(image, values[i], STAGE_OFS_SPAWNS_AGAIN + 4 * i);
  }
}

void WriteStage(const std::string& path) {
  // The clamps change Stage itself, so after saving the editor shows what the file holds.
  if (Stage.StageName.size() > STAGE_NAME_CHARS) Stage.StageName.resize(STAGE_NAME_CHARS);
  if (Stage.StageComment.size() > STAGE_COMMENT_CHARS)
    Stage.StageComment.resize(STAGE_COMMENT_CHARS);
  Stage.StageTheme = std::min<uint8_t>(Stage.StageTheme, 2);
  Stage.StageSize = std::min<uint8_t>(Stage.StageSize, STAGESIZE_LARGE);
  Stage.MusicIndex = std::min<uint16_t>(Stage.MusicIndex, MUSIC_SONG_COUNT - 1);
  const uint16_t musicId = GetMusicID(Stage.MusicIndex);

  int count = 0;
  ForEachBlock([&](std::shared_ptr<TBlock>& block) {
    if (IsBlockToSave(*block)) ++count;
  });
  // The count is one byte and positions above 252 are not read back.
  if (count > STAGE_MAX_BLOCKS)
    throw TSaveError("[BLOCKS] Too many blocks on the stage: " + std::to_string(count) +
                     " (at most " + std::to_string(STAGE_MAX_BLOCKS) + ").");

  // The preview is encoded before the image is allocated, because the total length depends on both
  // the JPEG size and the block count.
  const std::vector<uint8_t> jpeg = EncodePreview();
  const int32_t jpegSize = static_cast<int32_t>(jpeg.size());
  const int32_t jpegOffset = StageJpegOffset(count);
  const int32_t total = StageTotalLength(jpegOffset, jpegSize);
  const int32_t imageLength = total + STAGE_HEADER_SIZE;
  // Zero-filled, so every field not written below reads 0.
  std::vector<uint8_t> image(static_cast<size_t>(imageLength), 0);
  uint8_t* p = image.data();

  p[STAGE_OFS_MARK] = STAGE_MARK;
  PokeBE16(p, STAGE_VERSION, STAGE_OFS_VERSION);
  // The checksum is computed over the image with these placeholder bytes in its field; it replaces
  // them only at the end.
  std::memcpy(p + STAGE_OFS_CHECKSUM, StageChecksumPlaceholder, 4);
  std::memcpy(p + STAGE_OFS_HEADER_TAG, STAGE_HEADER_TAG, 4);
  PokeBE32(p, static_cast<uint32_t>(total), STAGE_OFS_TOTAL);
  PokeBE32(p, static_cast<uint32_t>(total), STAGE_OFS_STORED);

  WriteName(p, Stage.StageComment, STAGE_OFS_COMMENT);
  PokeText(p, u"ED01", STAGE_OFS_BASE);
  PokeBE32(p, static_cast<uint32_t>(total - 52), STAGE_OFS_REST_LENGTH);
  PokeBE32(p, static_cast<uint32_t>(jpegOffset), STAGE_OFS_JPEG_OFFSET);
  PokeBE32(p, static_cast<uint32_t>(jpegSize), STAGE_OFS_JPEG_SIZE);
  PokeBE32(p, STAGE_RECORD_BASE, STAGE_OFS_RECORD_START);
  p[STAGE_OFS_THEME] = Stage.StageTheme;
  p[STAGE_OFS_SIZE] = Stage.StageSize;
  p[STAGE_OFS_COUNT] = static_cast<uint8_t>(count);
  PokeBE16(p, musicId, STAGE_OFS_MUSIC);
  WriteName(p, Stage.StageName, STAGE_OFS_NAME);

  WriteSpawnPoints(p);
  WriteRecords(p, count);
  std::memcpy(p + STAGE_OFS_BASE + jpegOffset, jpeg.data(), jpeg.size());

  // This must follow every write to the image, or the stored checksum would not match the file.
  const uint32_t checksum = StageChecksum(p, imageLength);
  PokeBE32(p, checksum, STAGE_OFS_CHECKSUM);

  // EncryptStageData takes only the pointer and reads the length from EncryptLen, so this must be
  // set first.
  EncryptLen = imageLength;
  const StageBuffer cipher = EncryptStageData(p);
  if (!cipher) throw TSaveError("[CRYPT] Couldn't encrypt the stage.");
  image.clear();

  // The old file is replaced only by a complete new one. The error names
  // the system's cause, for example "Error writing to stream: No space left
  // on device".
  std::string error;
  if (!WriteFileAtomic(path, cipher.get(), static_cast<size_t>(imageLength), &error))
    throw TSaveError(error);

  // These are set only after a successful write, so a failed save leaves the path, title and
  // unsaved flag unchanged.
  Stage.StagePath = path;
  Editor().SetWindowTitle("Kelvane [" + NativePath(Stage.StagePath) + "]");
  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 0;
}

}  // namespace

uint8_t SaveStage(std::string_view path) {
  const std::string normalized = NormalizeStagePath(path);
  // A refused name returns its code before anything is built or written.
  switch (ValidateStageFileName(normalized)) {
    case STAGE_NAME_TOO_LONG:
      Editor().ShowMessageBox(MSG_STFILENAMETOOLONG, "");
      return STAGE_NAME_TOO_LONG;
    case STAGE_NAME_INVALID:
      Editor().ShowMessageBox(MSG_STFILENAMEINVALID, "");
      return STAGE_NAME_INVALID;
    default:
      break;
  }
  try {
    WriteStage(normalized);
  } catch (const std::bad_alloc&) {
    const std::string text = "[BUFFER] Couldn't allocate enough memory.";
    DebugLog("ERROR (Saving Stage): " + text);
    Editor().ShowMessageBox(MSG_STSAVEFAIL, text);
    Editor().KeepEditorStage();
  } catch (const std::exception& e) {
    DebugLog(std::string("ERROR (Saving Stage): ") + e.what());
    Editor().ShowMessageBox(MSG_STSAVEFAIL, e.what());
    Editor().KeepEditorStage();
  }
  // Returns 0 both on success and after a caught failure, so callers cannot tell them apart by the
  // result.
  return 0;
}
