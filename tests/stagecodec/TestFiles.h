// Small helpers of the stage tests: hexadecimal texts, random bytes and
// running openssl (the scratch folder and file helpers are ScratchDir.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ScratchDir.h"

namespace testfiles {

inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

inline bool HaveOpenssl() {
  return std::system("command -v openssl >/dev/null 2>&1") == 0;
}

// Runs "openssl enc <args> -in <input> -out <output>" over the bytes; nothing
// when the command fails.
inline std::optional<std::vector<uint8_t>> Openssl(const TScratchDir& dir, const std::string& args,
                                                   const std::vector<uint8_t>& input) {
  const std::string in = dir.File("openssl-in.bin"), out = dir.File("openssl-out.bin");
  WriteFileBytes(in, input);
  const std::string cmd =
      "openssl enc " + args + " -in '" + in + "' -out '" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  return ReadFileBytes(out);
}

}  // namespace testfiles
