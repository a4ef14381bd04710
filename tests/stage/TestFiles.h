// Small helpers of the stage tests: a temporary folder, whole-file reads and
// writes, hexadecimal texts and running openssl.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace testfiles {

// mkdtemp swaps the XXXXXX for a unique name and creates the folder; if that fails the constructor
// throws, so no TempDir exists without its folder.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelvane-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  // The error_code overload of remove_all reports failure through ec instead of throwing, so the
  // destructor cannot throw.
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Only joins the name onto the folder path; no file is created.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // trunc replaces any earlier contents, so a shorter write leaves no old bytes behind.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // The bytes are read to end of file; a file that cannot be opened gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  // Digits are read in pairs, so an odd last digit is dropped: "abc" gives {0xAB}.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  // Each byte is the low 8 bits of one generator output, so the same seed always yields the same
  // bytes.
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

inline bool HaveOpenssl() {
  // The shell's "command -v" exits with 0 only when it finds openssl on the PATH.
  return std::system("command -v openssl >/dev/null 2>&1") == 0;
}

// Runs "openssl enc <args> -in <input> -out <output>" over the bytes; nothing
// when the command fails.
inline std::optional<std::vector<uint8_t>> Openssl(const TempDir& dir, const std::string& args,
                                                   const std::vector<uint8_t>& input) {
  // The file names are fixed, so each call overwrites the files of the previous call in the same
  // folder.
  const std::string in = dir.File("openssl-in.bin"), out = dir.File("openssl-out.bin");
  WriteBytes(in, input);
  const std::string cmd =
      "openssl enc " + args + " -in '" + in + "' -out '" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  return ReadBytes(out);
}

}  // namespace testfiles
