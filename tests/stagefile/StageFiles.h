// Stage images built by hand for the loader tests, and the tools that check
// what the saver writes independently of our own reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TImageSpec {
  uint8_t Theme = 0;
  uint8_t Size = 0;
  int CountByte = -1;  // -1: the number of records
  uint16_t MusicId = 9977;
  std::string CheckText = "ED01";
  std::u16string Name = u"Hand";
  std::u16string Comment = u"Built";
  std::array<float, 8> Spawns{};  // x1, y1, ... x4, y4
  std::vector<std::array<uint8_t, 4>> Records;
  std::vector<uint8_t> Jpeg;  // empty: a small picture of our own
};

// The uncompressed image laid out by the writer's length rules, checksum in place.
std::vector<uint8_t> BuildStageImage(const TImageSpec& spec);
// The payload of `image` compressed into literal and back-reference tokens
// (all three back-reference forms occur for long zero runs), followed by at
// least three bytes `pad` so that the image is a multiple of 16 bytes;
// header lengths and checksum updated.
std::vector<uint8_t> CompressStageImage(const std::vector<uint8_t>& image, uint8_t pad = 0x00);
// Stores the checksum over the first 32 + stored bytes.
void SealStageImage(std::vector<uint8_t>& image);
// Encrypts the image (a multiple of 16 bytes) with the stage key and writes it.
void WriteStageFile(const std::string& path, const std::vector<uint8_t>& image);

// The key and IV of the build, as openssl wants them.
std::string CipherKeyHex();
std::string CipherIvHex();
bool HaveOpenssl();
bool HaveDjpeg();
// Decrypts with the openssl program (AES-128-CBC, no padding); false on failure.
bool OpensslDecrypt(const std::string& in, std::vector<uint8_t>& plain);
// Decodes a JPEG with djpeg; the size of the picture it reports.
bool DjpegDecode(const std::vector<uint8_t>& jpeg, const std::string& scratch, int& w, int& h);

uint32_t ReadBE32(const std::vector<uint8_t>& b, size_t at);
std::vector<uint8_t> SmallJpeg(int w = 160, int h = 120);
// The JPEG with the frame size in its baseline frame marker replaced: a
// picture that claims a frame of w x h pixels but holds the data of its own.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int w, int h);

// A grey progressive JPEG of a frame of w x h made of bytes alone: a DC scan
// and `extraScans` AC scans, none with entropy data (the decoder reads the
// missing data as zeros and decodes the whole frame), so a file of a few
// hundred bytes stands for any size. With `hiddenFrame`, a comment holding a
// progressive frame marker of 160 x 120 comes first, and the real frame
// marker follows a fill byte FF, which a plain marker scan steps over.
std::vector<uint8_t> ProgressiveJpegBytes(int w, int h, int extraScans, bool hiddenFrame);
// A grey 8-bit PNG of w x h whose rows are all zeros, compressed.
std::vector<uint8_t> ZeroPngBytes(uint32_t w, uint32_t h);

// A JPEG written by libjpeg from `samples` (Width x Height pixels of
// Components bytes each: grey, RGB or, with four, CMYK as stored: Adobe
// files hold the inverted values).
struct TLibjpegSpec {
  int Width = 160;
  int Height = 120;
  int Components = 3;
  bool Ycck = false;         // four components stored as YCCK instead of CMYK
  bool AdobeMarker = true;   // with four components: libjpeg's Adobe marker
  bool Progressive = false;  // libjpeg's standard progression
  bool Arithmetic = false;   // arithmetic instead of Huffman coding
  bool FullSize = false;     // every component at full resolution (no chroma subsampling)
  int Quality = 90;
  int ExtraCopiesOfLastScan = 0;  // the last scan repeated behind itself
};
std::vector<uint8_t> LibjpegEncode(const std::vector<uint8_t>& samples, const TLibjpegSpec& spec);
// Samples that JPEG cannot squeeze (components bytes per pixel), the same for every seed.
std::vector<uint8_t> NoiseSamples(int w, int h, int components, uint32_t seed = 12345);
// A grey progressive JPEG of w x h written from coefficients: every block
// holds the DC value 0 and the AC value `ac` (up to 16385 arithmetic-coded,
// 1023 Huffman-coded, in the tables of quality 100), in a DC scan and an
// AC scan of all 63 coefficients that is then repeated `extraCopies` times.
// Arithmetic-coded, such constant data costs next to nothing per block.
std::vector<uint8_t> ConstantCoefficientJpeg(int w, int h, int ac, bool arithmetic,
                                             int extraCopies);
