// Helpers shared by the fuzz targets: a scratch folder of the process, file
// writes, and a check that stops the run with a report.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz {

// A folder of this process (in memory where the system offers it), removed
// when it ends.
inline const std::string& ScratchFolder() {
  static const std::string* dir = [] {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    auto* t = new std::string((base / "kelvane-fuzz-XXXXXX").string());
    if (!mkdtemp(t->data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
    return t;
  }();
  return *dir;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// The stage code prints short lines on standard output; libFuzzer reports on
// standard error.
inline void SilenceStandardOutput() {
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

// A broken promise of the code under test: reported like a crash.
inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
