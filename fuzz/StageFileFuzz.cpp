// A stage file as it lies on disk, through DecryptStageFile, and the same
// bytes as a plaintext through the encryption. Each result is checked against
// a second statement: ciphertext stealing written out here as the addendum to
// SP 800-38A defines it (CBC-CS2), answers of the openssl program for the
// build's key and IV (made when the target starts), and a plain CRC-32.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PlainCrc32.h"
#include "stage/StageChecksum.h"
#include "stage/StageCipher.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::string& path) {
  Bytes out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
    out.insert(out.end(), chunk, chunk + n);
  std::fclose(f);
  return out;
}

// CBC over whole blocks, through EncryptStageData.
Bytes CbcEncrypt(const uint8_t* data, size_t size) {
  EncryptLen = static_cast<int32_t>(size);
  StageBuffer c = EncryptStageData(data);
  fuzz::Check(static_cast<bool>(c) && c.Length == static_cast<int32_t>(size) && EncryptLen == 0,
              "whole blocks encrypt, EncryptLen back to 0");
  return Bytes(c.get(), c.get() + size);
}

// CBC-CS2: the plaintext zero-padded to whole blocks and encrypted in CBC;
// when its last block was partial, the final cipher block moves ahead of the
// one before it, and that one is cut to the partial block's length. A
// plaintext of 1 to 15 bytes has no such ciphertext.
Bytes StealingEncrypt(const uint8_t* data, size_t size) {
  const size_t m = size % 16;
  if (m == 0) return CbcEncrypt(data, size);
  Bytes padded(data, data + size);
  padded.resize(size - m + 16, 0);
  const Bytes cbc = CbcEncrypt(padded.data(), padded.size());
  Bytes out(cbc.begin(), cbc.end() - 32);
  out.insert(out.end(), cbc.end() - 16, cbc.end());
  out.insert(out.end(), cbc.end() - 32, cbc.end() - 32 + static_cast<long>(m));
  return out;
}

// DecryptStageFile over a file of these bytes.
StageBuffer DecryptBytes(const uint8_t* data, size_t size) {
  const std::string path = fuzz::ScratchFolder() + "/st_input.bin";
  fuzz::WriteFile(path, data, size);
  return DecryptStageFile(path);
}

bool Holds(const StageBuffer& b, const uint8_t* data, size_t size) {
  return b && b.Length == static_cast<int32_t>(size) && DataLen == b.Length &&
         (size == 0 || std::memcmp(b.get(), data, size) == 0);
}

// --- Answers of openssl ---------------------------------------------------------

// One plaintext of whole blocks and, for every length from 16 up to its own
// (and 0), the stage file of its prefix of that length as openssl encrypts
// it: CBC for whole blocks; for a partial last block the CBC of the zero-padded
// prefix (the blocks before the last are a prefix of the whole plaintext's
// CBC, the last one openssl encrypts alone in ECB) with the last two blocks
// stolen as above.
constexpr size_t kAnswerBlocks = 8;
Bytes g_answerPlain;
std::vector<Bytes> g_answerFiles;  // by length; lengths 1 to 15 stay empty
bool g_answersChecked = false;

bool Openssl(const std::string& args, const Bytes& in, Bytes& out) {
  const std::string dir = fuzz::ScratchFolder();
  const std::string inPath = dir + "/openssl_in.bin", outPath = dir + "/openssl_out.bin";
  fuzz::WriteFile(inPath, in.data(), in.size());
  const std::string command = std::string(FUZZ_OPENSSL_PROGRAM) + " enc " + args + " -in '" +
                              inPath + "' -out '" + outPath + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  out = ReadAll(outPath);
  return out.size() == in.size();
}

void MakeAnswers() {
  g_answerPlain.resize(16 * kAnswerBlocks);
  uint32_t x = 0x2545F491u;
  for (uint8_t& b : g_answerPlain) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 23);
  }
  const std::string key = std::string("-K ") + FUZZ_STAGE_CIPHER_KEY_HEX;
  Bytes cbc;
  fuzz::Check(Openssl("-aes-128-cbc -nopad " + key + " -iv " + FUZZ_STAGE_CIPHER_IV_HEX,
                      g_answerPlain, cbc),
              "openssl encrypts the answers (scripts/setup installs it)");
  // The last block of each stolen prefix: its zero-padded plaintext XOR the
  // cipher block before it, all encrypted by one openssl run.
  Bytes lastIn;
  for (size_t b = 1; b < kAnswerBlocks; ++b)
    for (size_t m = 1; m < 16; ++m)
      for (size_t k = 0; k < 16; ++k)
        lastIn.push_back((k < m ? g_answerPlain[16 * b + k] : 0) ^ cbc[16 * (b - 1) + k]);
  Bytes last;
  fuzz::Check(Openssl("-aes-128-ecb -nopad " + key, lastIn, last),
              "openssl encrypts the answers (scripts/setup installs it)");

  g_answerFiles.assign(16 * kAnswerBlocks + 1, Bytes());
  for (size_t b = 1; b <= kAnswerBlocks; ++b)
    g_answerFiles[16 * b].assign(cbc.begin(), cbc.begin() + static_cast<long>(16 * b));
  size_t at = 0;
  for (size_t b = 1; b < kAnswerBlocks; ++b)
    for (size_t m = 1; m < 16; ++m, at += 16) {
      Bytes& file = g_answerFiles[16 * b + m];
      file.assign(cbc.begin(), cbc.begin() + static_cast<long>(16 * (b - 1)));
      file.insert(file.end(), last.begin() + static_cast<long>(at),
                  last.begin() + static_cast<long>(at + 16));
      file.insert(file.end(), cbc.begin() + static_cast<long>(16 * (b - 1)),
                  cbc.begin() + static_cast<long>(16 * (b - 1) + m));
    }
}

void CheckAnswers() {
  for (size_t length = 0; length < g_answerFiles.size(); ++length) {
    if (length > 0 && length < 16) continue;
    const Bytes& file = g_answerFiles[length];
    fuzz::Check(file.size() == length, "an answer for every length");
    fuzz::Check(Holds(DecryptBytes(file.data(), length), g_answerPlain.data(), length),
                "openssl's ciphertext decrypts to its plaintext");
    fuzz::Check(StealingEncrypt(g_answerPlain.data(), length) == file,
                "the plaintext encrypts to openssl's ciphertext");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  MakeAnswers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answers are checked inside a run, so that a failure leaves an input
  // that replays it.
  if (!g_answersChecked) {
    CheckAnswers();
    g_answersChecked = true;
  }
  if (size > (1u << 20)) return 0;

  // The input as a file: its plaintext encrypts back to it.
  DataLen = -1;
  const StageBuffer plain = DecryptBytes(data, size);
  if (size > 0 && size < 16) {
    fuzz::Check(!plain && plain.Error == -1, "a file of 1 to 15 bytes fails");
    fuzz::Check(DataLen == -1, "a failure keeps DataLen");
  } else {
    fuzz::Check(plain && plain.Length == static_cast<int32_t>(size) && DataLen == plain.Length,
                "the plaintext has the file's length, and so has DataLen");
    fuzz::Check(StealingEncrypt(plain.get(), size) == Bytes(data, data + size),
                "the plaintext encrypts back to the file");
  }

  // The input as a plaintext: its ciphertext decrypts back to it.
  if (size == 0 || size >= 16) {
    const Bytes file = StealingEncrypt(data, size);
    fuzz::Check(file.size() == size, "the ciphertext has the plaintext's length");
    fuzz::Check(Holds(DecryptBytes(file.data(), file.size()), data, size),
                "the ciphertext decrypts back to the plaintext");
  }
  if (size % 16 != 0) {
    EncryptLen = static_cast<int32_t>(size);
    const StageBuffer refused = EncryptStageData(data);
    fuzz::Check(!refused && refused.Error == -7 && EncryptLen == static_cast<int32_t>(size),
                "a partial block is refused with -7, EncryptLen kept");
    EncryptLen = 0;
  }

  // The checksums.
  fuzz::Check(Crc32(data, static_cast<int32_t>(size)) == fuzz::PlainCrc32(data, size),
              "Crc32 is the standard CRC-32");
  Bytes image(data, data + size), expected(data, data + size);
  if (image.size() < 20) {
    image.resize(20, 0);
    expected.resize(20, 0);
  }
  std::memcpy(expected.data() + 16, "\xDE\xAD\xBE\xEF", 4);
  const uint32_t sum = StageChecksum(image.data(), static_cast<int32_t>(size));
  fuzz::Check(image == expected, "StageChecksum leaves DE AD BE EF at 16 and nothing else");
  fuzz::Check(sum == fuzz::PlainCrc32(expected.data(), size),
              "StageChecksum is the CRC-32 with the placeholder in place");
  return 0;
}
