/*
 * Implements the recording link's limit hook and registers a music-identifier table, built from
 * GameMusicIds, as an embedded file.
 */
#include "TestSupport.h"

#include "GameMusicIds.h"
#include "platform/core/EmbeddedFiles.h"
#include "stage/StageState.h"

void TRecordingLink::PlacementValidAfterLimit() {
  Stage.PlacementValid = static_cast<uint8_t>(LimitResult);
}

void RegisterMusicIdFixture() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    for (uint16_t v : GameMusicIds()) {
      // Each identifier is written as two bytes, low byte first, so 0x0102 becomes 02 01.
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
  }();
  RegisterEmbeddedFile("Data\\MusicID.dat", bytes.data(), static_cast<uint32_t>(bytes.size()));
}
