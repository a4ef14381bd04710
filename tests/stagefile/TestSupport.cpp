#include "TestSupport.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "EmbeddedFiles.h"
#include "GameMusicIds.h"
#include "StageState.h"

void TRecordingLink::PlacementValidAfterLimit() {
  PlacementValid = static_cast<uint8_t>(LimitResult);
}

TScratchDir::TScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelvane-stagefile-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TScratchDir::~TScratchDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void RegisterMusicIdFixture() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    for (uint16_t v : GameMusicIds()) {
      out.push_back(static_cast<uint8_t>(v));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
  }();
  RegisterEmbeddedFile("Data\\MusicID.dat", bytes.data(), static_cast<uint32_t>(bytes.size()));
}
