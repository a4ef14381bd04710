// The registry of the files compiled into the program. Names are relative
// paths with "\" separators (for example "GFX\Menu\Border01.png"), compared
// exactly. Such files are opened only through OpenEmbeddedStream, with the
// prefix "IncBin::" (any letter case) in front of the name.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Stream.h"

struct TEmbeddedFile {
  std::string_view Name;
  const uint8_t* Data;
  uint32_t Length;
};

// Adds an entry and returns 1; a name already registered keeps its first
// entry and gives 0.
int RegisterEmbeddedFile(std::string_view name, const uint8_t* data, uint32_t length);

// Removes every entry (tests start from an empty registry with it).
void ClearEmbeddedFiles();

const TEmbeddedFile* FindEmbeddedFile(std::string_view name);
const std::vector<TEmbeddedFile>& EmbeddedFiles();

// "IncBin::" + a registered name opens a read-only stream at byte 0. Any
// other location, an unknown name or a request to write gives null.
std::unique_ptr<TStream> OpenEmbeddedStream(std::string_view location,
                                            FileMode mode = FileMode::Read);

// The bytes of an embedded location, or null.
const TEmbeddedFile* FindEmbeddedLocation(std::string_view location);
