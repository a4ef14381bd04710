#include "stage/StageLoad.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Text.h"
#include "stage/BlockCatalogue.h"
#include "stage/EditorLink.h"
#include "stage/Entities.h"
#include "stage/MessageIds.h"
#include "stage/MusicTable.h"
#include "stage/PreviewImage.h"
#include "stage/StageChecksum.h"
#include "stage/StageCipher.h"
#include "stage/StageDecompress.h"
#include "stage/StageFileName.h"
#include "stage/StageFormat.h"
#include "stage/StageState.h"

namespace {

struct TLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Hex8(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

// Decrypts, verifies and (when compressed) expands the file, and returns the
// zero-extended copy of its first `total` bytes from which the fields are read.
std::vector<uint8_t> ReadStageImage(const std::string& path) {
  // A file longer than any stage is refused before it is read.
  StageBuffer plain = DecryptStageFile(path, STAGE_MAX_FILE_SIZE);
  if (!plain) throw TLoadError("Couldn't read the file");
  const int64_t plainLength = plain.Length;
  if (plainLength < STAGE_HEADER_SIZE) throw TLoadError("File too short");

  const int64_t stored = static_cast<uint32_t>(PeekBE32(plain.get(), STAGE_OFS_STORED));
  if (stored + STAGE_HEADER_SIZE > plainLength) throw TLoadError("Stored length beyond the data");
  DataLen = static_cast<int32_t>(stored + STAGE_HEADER_SIZE);
  const uint32_t storedSum = static_cast<uint32_t>(PeekBE32(plain.get(), STAGE_OFS_CHECKSUM));
  const uint32_t computed = StageChecksum(plain.get(), DataLen);
  if (storedSum != computed)
    throw TLoadError("Checksum Failed! (" + Hex8(storedSum) + " / " + Hex8(computed) + ")");

  const int64_t total = static_cast<uint32_t>(PeekBE32(plain.get(), STAGE_OFS_TOTAL));
  if (total > STAGE_MAX_TOTAL) throw TLoadError("Total length beyond any stage");
  StageBuffer expanded;
  const uint8_t* image = plain.get();
  int64_t imageLength = plainLength;
  if (total != stored) {
    expanded = DecompressStageData(plain.get());
    if (!expanded) throw TLoadError("Decompression failed");
    image = expanded.get();
    imageLength = expanded.Length;
  }
  if (total > imageLength) throw TLoadError("Total length beyond the image");
  DataLen = static_cast<int32_t>(total);
  std::vector<uint8_t> bytes = BufferToByteArray(image);
  // Every fixed field up to the block records must lie inside the copy.
  if (static_cast<int64_t>(bytes.size()) < STAGE_OFS_RECORDS) throw TLoadError("Image too short");
  return bytes;
}

void ReadStage(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadStageImage(path);
  const uint8_t* b = bytes.data();
  const int64_t length = static_cast<int64_t>(bytes.size());

  if (AsciiUpper(PeekText(b, STAGE_OFS_BASE, 4)) != u"ED01")
    throw TLoadError("Checkstring not ED01!");
  if (b[STAGE_OFS_MARK] == STAGE_MARK)
    DebugLog("Stage Version: " + std::to_string(PeekBE16(b, STAGE_OFS_VERSION)));

  const int64_t jpegStart = int64_t{STAGE_OFS_BASE} + PeekBE32(b, STAGE_OFS_JPEG_OFFSET);
  const int64_t jpegSize = PeekBE32(b, STAGE_OFS_JPEG_SIZE);
  if (jpegStart < 0 || jpegSize < 0 || jpegStart + jpegSize > length)
    throw TLoadError("JPEG outside the data");

  SetMusicFromID(PeekBE16(b, STAGE_OFS_MUSIC));
  switch (LoadPreviewFromStage(b, bytes.size(), jpegStart, jpegSize)) {
    case StoredPreview::Loaded:
      break;
    case StoredPreview::OutOfBounds:
      // The stage itself is sound: it opens with the picture of a new stage
      // shown, and its own picture is written back by the saves.
      DebugLog(
          "Stored preview beyond 640x480, too many scans or too much decoding work, or "
          "arithmetic-coded: kept, default preview shown");
      KeepUnshownPreview(b, jpegStart, jpegSize);
      break;
    case StoredPreview::Invalid:
      throw TLoadError("Preview picture doesn't decode");
  }

  Stage.StageTheme = b[STAGE_OFS_THEME];
  ReadName(b, STAGE_OFS_NAME, STAGE_NAME_CHARS, Stage.StageName);
  ReadName(b, STAGE_OFS_COMMENT, STAGE_COMMENT_CHARS, Stage.StageComment);
  Stage.StageSize = b[STAGE_OFS_SIZE];
  if (Stage.StageTheme > THEME_REMAINS || Stage.StageSize > STAGESIZE_LARGE)
    throw TLoadError("Theme or size out of range");

  for (uint8_t k = 1; k <= 4; ++k) {
    const float x = PeekBEFloat(b, STAGE_OFS_SPAWNS + 8 * (k - 1));
    const float y = PeekBEFloat(b, STAGE_OFS_SPAWNS + 8 * (k - 1) + 4);
    uint8_t column = 0, row = 0;
    SpawnCell(x, y, Stage.StageSize, column, row);
    TBlock::Create(column, row, k, BLOCKSET_SPAWN, {}, 0, 1.0f, 0);
  }

  int count = b[STAGE_OFS_COUNT];
  if (count > STAGE_MAX_BLOCKS) count = STAGE_MAX_BLOCKS;
  if (count == 0) DebugLog("No Objects!");
  if (STAGE_OFS_RECORDS + int64_t{STAGE_RECORD_SIZE} * count > length)
    throw TLoadError("Block records outside the data");
  for (int i = 0; i < count; ++i) {
    const TBlockRecord r = ReadBlockRecord(b + STAGE_OFS_RECORDS + STAGE_RECORD_SIZE * i);
    if (r.Position > STAGE_MAX_BLOCKS) continue;
    auto block =
        TBlock::Create(static_cast<uint8_t>(r.Position % 18), static_cast<uint8_t>(r.Position / 18),
                       r.ID, r.Set, {r.Width, r.Height}, r.Flipped, 1.0f, 10);
    block->Placed = 1;
    block->Available = 1;
  }

  EditorBackgroundImage.reset();
  Stage.StagePath = path;
  Stage.StageHasFile = 1;
  Stage.UnsavedChanges = 0;
  Editor().SetWindowTitle("Kelvane [" + NativePath(Stage.StagePath) + "]");

  Editor().ComputeStageLimit();
  if (Stage.PlacementValid == 0) Editor().SwitchToBlockCountLimit();
  Editor().OpenEditor();
}

}  // namespace

void LoadStage(std::string_view path) {
  // The game's name rule reads "st_castle.bin" for "castle.bin"; without
  // such a file beside it, the file named is read under its own name.
  const std::string prefixed = NormalizeStagePath(path);
  const std::string named = NormalizePathSeparators(path);
  const bool prefixedFound = FileType(prefixed) == 1;
  const bool namedFound = !prefixedFound && named != prefixed && FileType(named) == 1;
  const std::string source = namedFound ? named : prefixed;
  // When neither is there, the message names what was looked for.
  std::string missing;
  if (!prefixedFound && !namedFound) {
    missing = "'" + std::string(PathFilePart(prefixed)) + "'";
    if (named != prefixed) missing += " or '" + std::string(PathFilePart(named)) + "'";
  }
  DestroyAllBlocks();
  Editor().CloseEditorStage();
  ForgetUnshownPreview();
  Stage.StageName.clear();
  Stage.StageComment.clear();
  try {
    ReadStage(source);
  } catch (const std::exception&) {
    // The reason stays here: the user sees the one load message, which
    // names the file only when there was none to read.
    Editor().ShowMessageBox(MSG_STLOADFAIL, missing);
    DestroyAllBlocks();
    Stage.StageName.clear();
    Stage.StageComment.clear();
    Editor().ShowMainMenu();
  }
}
