/*
 * Keeps one process-wide registry of embedded files: a vector of entries in registration order and
 * a map from each exact name to its vector position. Location lookups require the part before "::"
 * to lower-case to "incbin", then look up the rest exactly. Found bytes are served as a read-only
 * memory stream.
 */
#include "platform/core/EmbeddedFiles.h"

#include <string>
#include <unordered_map>

#include "platform/core/Text.h"

namespace {

struct Registry {
  std::vector<TEmbeddedFile> files;
  std::unordered_map<std::string, size_t> index;
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

int RegisterEmbeddedFile(std::string_view name, const uint8_t* data, uint32_t length) {
  Registry& r = TheRegistry();
  // The entry's Name views the map's own key string, which stays in place while its node lives, so
  // the caller's name need not outlive the call. A duplicate name leaves both containers
  // unchanged.
  const auto [it, added] = r.index.emplace(std::string(name), r.files.size());
  if (!added) return 0;
  r.files.push_back({it->first, data, length});
  return 1;
}

void ClearEmbeddedFiles() {
  Registry& r = TheRegistry();
  r.index.clear();
  r.files.clear();
}

const TEmbeddedFile* FindEmbeddedFile(std::string_view name) {
  Registry& r = TheRegistry();
  const auto it = r.index.find(std::string(name));
  return it == r.index.end() ? nullptr : &r.files[it->second];
}

const std::vector<TEmbeddedFile>& EmbeddedFiles() {
  return TheRegistry().files;
}

const TEmbeddedFile* FindEmbeddedLocation(std::string_view location) {
  const auto sep = location.find("::");
  if (sep == std::string_view::npos) return nullptr;
  // For "IncBin::SFX\A.ogg" the prefix lowers to "incbin", and "SFX\A.ogg" is then matched with
  // its case kept.
  if (AsciiLower(location.substr(0, sep)) != "incbin") return nullptr;
  return FindEmbeddedFile(location.substr(sep + 2));
}

std::unique_ptr<TStream> OpenEmbeddedStream(std::string_view location, FileMode mode) {
  if (mode != FileMode::Read) return nullptr;
  const TEmbeddedFile* f = FindEmbeddedLocation(location);
  if (!f) return nullptr;
  return std::make_unique<TMemoryStream>(f->Data, f->Length);
}
