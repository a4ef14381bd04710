// ZIP entry names as a downloaded package lists them, through the check the
// extraction makes before writing anything. The first byte gives the length
// of the package's own file name that follows it; the rest is the entry name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "updater/Archive.h"

namespace {

// What an accepted name must never be, checked part by part.
bool StaysInside(std::string_view name, std::string_view package) {
  if (name.empty() || name.front() == '/') return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
  if (name.back() == '/') name.remove_suffix(1);
  bool first = true;
  for (;;) {
    const size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (first && (part == "Config.dat" || (!package.empty() && part == package))) return false;
    first = false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t n = data[0] % 32;
  if (size - 1 < n) return 0;
  const std::string_view package(reinterpret_cast<const char*>(data + 1), n);
  const std::string_view name(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);
  if (IsSafeEntryName(name, package))
    fuzz::Check(StaysInside(name, package), "an accepted name stays inside the folder");
  return 0;
}
